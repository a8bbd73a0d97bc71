#pragma once
// Test hook: the writes one action makes outside a change of the change
// journal. A change of many records or files is made whole through the
// journal (store/ChangeJournal.h); an action that writes two files, or two
// records, any other way leaves part of itself on the disk when the program
// is stopped between them. While a CheckActionWritesForTesting lives, every
// write the file helpers make (FileSystem.h, RecordFile) is noted against
// the action running, and an action that wrote two or more files or records
// outside a change is handed to the guard's report when it ends. Writes that
// stand alone by nature (the logs, one file a backup copies) are listed with
// their reason in one table (ActionWrites.cpp) and not counted.
//
// An action is one call from outside the program into it: a test calling a
// routine, Qt calling a window's handler or a timer's tick. The test build
// marks every function of the program (VARSEN_WRITE_CHECK, the compiler's
// function entry and exit hooks), so the outermost of them running is the
// action. A window's handler run guarded (RunGuarded) is an action of its
// own even inside another one's modal dialog (ActionForTesting), since the
// user chose it apart from the window that opened the dialog.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace varsen {

// An action that wrote two or more files or records outside a change.
struct ActionWritesFinding {
    const void* entry = nullptr;      // the routine the action ran
    const void* callSite = nullptr;   // where it was called from
    std::vector<std::string> writes;  // each file or records written, in the order first written
};

class CheckActionWritesForTesting {
public:
    using Report = std::function<void(const ActionWritesFinding&)>;
    explicit CheckActionWritesForTesting(Report report);
    ~CheckActionWritesForTesting();
    CheckActionWritesForTesting(const CheckActionWritesForTesting&) = delete;
    CheckActionWritesForTesting& operator=(const CheckActionWritesForTesting&) = delete;

private:
    Report report_;
    const Report* previous_;
};

// An action of its own while it lives, inside whatever runs: `entry` names
// it in a finding. Inert without a CheckActionWritesForTesting.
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

// The change journal's own writes while it lives (a change being written,
// an interrupted change finished): they are the change, made whole by its
// journal, and not counted.
class JournalWritesForTesting {
public:
    JournalWritesForTesting();
    ~JournalWritesForTesting();
    JournalWritesForTesting(const JournalWritesForTesting&) = delete;
    JournalWritesForTesting& operator=(const JournalWritesForTesting&) = delete;
};

// For the file helpers: one write of `path` (of its records `first` to
// `last`, for a record file; 0 for a whole file, an append, a rename or a
// removal).
void NoteActionWrite(const std::filesystem::path& path, long first = 0, long last = 0);

// The stand-alone writes (the table of ActionWrites.cpp): whether a write
// of `path` is one of them.
bool StandsAloneForTesting(const std::filesystem::path& path);

}  // namespace varsen
