#pragma once
// Test hook: the writes of one action. A change of many records or files is
// made whole through the change journal (store/ChangeJournal.h); an action
// that writes two files, or two records, any other way leaves part of itself
// on the disk when the program is stopped between them. While a
// CheckActionWritesForTesting lives, every write the file helpers make
// (FileSystem.h, RecordFile) is noted against the action running, with the
// kind of write the writer declared (WriteKindForTesting), and handed to the
// guard's report when the action ends. The report judges them: the test
// programs keep the one table of writes that stand alone by nature, each
// with its reason (tests/support/ActionWritesCheck.cpp), and fail the test
// whose action wrote two or more files or records besides.
//
// An action is what the user asks for: one call from outside the program
// into a routine of a feature subsystem or a window (a test calling it, Qt
// calling a window's handler or a timer's tick). The test build marks those
// functions with the compiler's entry and exit hooks (VARSEN_WRITE_CHECK),
// so the outermost of them running is the action; the store's routines run
// inside the action that called them. A window's handler run guarded
// (RunGuarded) is an action of its own even inside another one's modal
// dialog (ActionForTesting), since the user chose it apart from the window
// that opened the dialog.
#include <filesystem>
#include <functional>
#include <vector>

namespace varsen {

// What a writer declares of the writes it makes while a WriteKindForTesting
// lives; the check's table says why each kind stands alone.
enum class WriteKind {
    // Declared nothing: judged by the file it writes.
    Plain,
    // A change being written, or finished at a start, by its journal.
    ChangeJournal,
    // Files staged under other names and switched into place in an order the next start takes up.
    CopySwitch,
    // The steps of a batch's "Done", each marked in the batch's journal.
    BatchJournal,
    // A student record's own state written back, each record by itself.
    RecordState,
    // A student appended: the end marker one record on first, then the student.
    AppendedStudent,
    // The files the folder-rights test makes and removes.
    FolderProbe,
    // The shared folder's copy of a file of the working folder, once it is written.
    SharedCopy,
    // A list or document made for the user (an export), read by no part of the program.
    Output,
    // Housekeeping that keeps what the files mean: old lines pruned, leftovers cleared.
    Housekeeping,
    // A message to other workstations, staged under another name and handed over whole.
    Message,
    // A year's or a data set's files installed from a source that stays as it was.
    InstallFromSource,
    // Students' pictures and the link file that names them.
    Photos,
};

// One write as the file helpers make it.
struct ActionWrite {
    std::filesystem::path path;
    long first = 0;  // the records written, for a record file; 0 for a whole file, an append,
    long last = 0;   // a rename (`path` is the new name) or a removal
    WriteKind kind = WriteKind::Plain;
};

// The writes of one action that wrote more than one file or record.
struct ActionWrites {
    const void* entry = nullptr;      // the routine the action ran
    const void* callSite = nullptr;   // where it was called from
    std::vector<ActionWrite> writes;  // in the order made, each file or record once
};

class CheckActionWritesForTesting {
public:
    using Report = std::function<void(const ActionWrites&)>;
    explicit CheckActionWritesForTesting(Report report);
    ~CheckActionWritesForTesting();
    CheckActionWritesForTesting(const CheckActionWritesForTesting&) = delete;
    CheckActionWritesForTesting& operator=(const CheckActionWritesForTesting&) = delete;

private:
    Report report_;
    const Report* previous_;
};

// An action of its own while it lives, inside whatever runs: `entry` names
// it in a report. Inert without a CheckActionWritesForTesting.
class ActionForTesting {
public:
    explicit ActionForTesting(const void* entry);
    ~ActionForTesting();
    ActionForTesting(const ActionForTesting&) = delete;
    ActionForTesting& operator=(const ActionForTesting&) = delete;

private:
    void* outer_;
    void* own_;
};

// The writes made while it lives are of `kind` (the innermost guard's).
class WriteKindForTesting {
public:
    explicit WriteKindForTesting(WriteKind kind);
    ~WriteKindForTesting();
    WriteKindForTesting(const WriteKindForTesting&) = delete;
    WriteKindForTesting& operator=(const WriteKindForTesting&) = delete;

private:
    WriteKind previous_;
};

// For the file helpers: one write of `path` (of its records `first` to
// `last`, for a record file; 0 for anything else).
void NoteActionWrite(const std::filesystem::path& path, long first = 0, long last = 0);

}  // namespace varsen
