#pragma once
// "Done" of the entry window: the publisher's log of the batch, the entry
// lines sorted oldest first, exactly one encoder run, and the entries that
// could not be entered kept in the working folder for entering again.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/EncoderSteps.h"
#include "entry/EntryBatch.h"

namespace varsen {

struct Workspace;

// Batch logs older than this many days are deleted by the next batch.
inline constexpr int kBatchLogKeepDays = 7;

enum class FinishStatus {
    Done,               // the batch went through its encoder (some entries may not have been entered)
    InvalidDate,        // an entry's date is not a date: nothing was written
    JournalWaiting,     // the journal of a batch stopped part way is still there: nothing was written
    JournalNotWritten,  // the batch's journal could not be written: nothing was written
};

struct FinishResult {
    FinishStatus status = FinishStatus::Done;
    int entered = 0;  // entries written into a student's record
    // Entries not written (a student no longer found, a staff code no longer
    // in the table, a record that could not take them). They were appended
    // to "Not Entered.txt" unless notEnteredError says otherwise.
    std::vector<NotEnteredEntry> notEntered;
    int notEnteredError = 0;
    // What went wrong beside the entries that were written.
    std::vector<std::string> problems;
    std::filesystem::path batchLog;  // the publisher's new batch log; empty when none was written
    int batchLogError = 0;           // the batch log could not be written
    // On a workstation that shares without publishing: the batch left for
    // the publisher in the shared folder, or why it could not be left (then
    // nothing was encoded, and every entry was kept as not entered).
    std::filesystem::path sharedBatch;
    int sharedBatchError = 0;
    // The text the window shows when something needs the user's attention;
    // empty when every entry went in as it should.
    std::string message;
};

// Finishes a batch. Checks every entry's date first (InvalidDate and the
// message "Please enter a valid date." change nothing), keeps the batch in
// its journal (BatchJournal.h) until the end (JournalWaiting or
// JournalNotWritten and their message change nothing), stops the network
// timers (the caller restarts them), keeps the publisher's batch log or, on
// another workstation that shares, leaves the batch for the publisher in the
// shared folder (when that fails, nothing is encoded and the entries are kept
// as not entered), builds and sorts the entry lines, runs EncodeTimeouts in minor mode or
// EncodeDetentions otherwise, keeps the entries not entered, deletes on the
// publisher the other users' batches loaded into this one (".del" in the
// mode's shared folder), removes the journal and leaves no current student.
// The journal is the first thing written: `journalled` (the window's check
// for messages, which may write) runs once it is there, before anything else.
FinishResult FinishBatch(Workspace& ws, const EntryBatch& batch, bool minorMode,
                         const std::function<void()>& journalled = {});

// The batch as the publisher's log and the shared batch files hold it: per
// grid row the date, student, staff code, code and description, separated by
// tabs; a continuation row has only the code and description.
std::vector<std::string> BatchFileLines(const Workspace& ws, const EntryBatch& batch, bool minorMode);

// The publisher's log of a batch in "Entered Infractions": deletes the logs
// more than seven days old, then writes the batch (when it holds an entry)
// under today's day code and the time "hhmmss" + ".txt", adding "-2", "-3"
// ... when that name is taken, so that no log is ever replaced. Does nothing
// on a workstation that is not the sharing publisher. Sets batchLog or
// batchLogError in `result`.
void KeepBatchLog(Workspace& ws, const EntryBatch& batch, bool minorMode, FinishResult& result);

// Appends the entries to "Not Entered.txt" in the working folder under a
// heading line naming the date, the time and the mode; one line per entry:
// date, student, staff code, codes and the reason, separated by tabs.
// Returns 0 or a file error number.
int KeepNotEntered(Workspace& ws, const std::vector<NotEnteredEntry>& entries, bool minorMode);
// The heading KeepNotEntered writes now.
std::string NotEnteredHeading(const Workspace& ws, bool minorMode);
// KeepNotEntered under a heading chosen before.
int KeepNotEnteredUnder(Workspace& ws, std::string_view heading, const std::vector<NotEnteredEntry>& entries);
// The entries "Not Entered.txt" keeps under exactly this heading line.
std::vector<NotEnteredEntry> NotEnteredUnder(const Workspace& ws, std::string_view heading);

// Chooses which kept entries are taken; an empty filter takes every one.
using NotEnteredFilter = std::function<bool(const NotEnteredEntry&)>;

// The entries of the mode in "Not Entered.txt" that `take` accepts, without
// changing the file; an empty list when the file is missing.
std::vector<NotEnteredEntry> ReadNotEntered(const Workspace& ws, bool minorMode,
                                            const NotEnteredFilter& take = {});

// Takes the entries of the mode (those `take` accepts) out of
// "Not Entered.txt" so that the entry window can enter them again: returns
// them and rewrites the file without them (removing it when nothing is
// left; an entry left behind keeps its heading). Returns an empty list when
// the file is missing; fileError is set when it could not be rewritten, and
// then nothing is taken out.
struct TakenEntries {
    std::vector<NotEnteredEntry> entries;
    int fileError = 0;
};
TakenEntries TakeNotEntered(Workspace& ws, bool minorMode, const NotEnteredFilter& take = {});

}  // namespace varsen
