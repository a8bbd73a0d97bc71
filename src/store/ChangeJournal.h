#pragma once
// Changes of many records, written whole or not at all. Written record by
// record, a change of many records (or of one record several times) that the
// program is killed in leaves part of it on the disk: an entry taken out and
// not put back, part of the school credited, a student twice. So such a
// change is made in memory first: the record files hold its writes
// (RecordFile::Hold) until Commit, which then
//   1. writes the journal: every record the change writes, by check sums of
//      its bytes as it stood and as it is to stand and the bytes the change
//      puts in it, and each text file rewritten as part of the same change,
//      through a temporary file and a rename, and waits until the file and
//      its name are on the disk;
//   2. writes the records and the text files, then makes the renames the
//      change asks for (a student's notes folder following a new number),
//      and waits until they are on the disk;
//   3. removes the journal.
// A program killed before the journal is in place leaves the files as they
// were; killed after it, the next start finishes the change from the journal
// (FinishInterruptedChanges) before anything reads the record files, and the
// change is done as a whole. Finishing rather than undoing gives what the
// user asked for: the journal is written only once the whole change is
// decided. Whatever its size, a change waits for the disk twice: once for the
// journal (one flush of the working folder's file system puts the file and
// its rename there together) and once for what it writes (a flush of the one
// record file it wrote, or of the file system when it wrote both record files
// or a text file). The removal is not waited for, since a journal that
// outlives it is finished again, which writes nothing.
//
// Requests to the publisher made during the change go into the outbox
// (store/RequestOutbox.h) as part of the change, and are sent once it is
// written: the change and its requests are on the disk together or not at
// all, and the start that finishes a change finds its requests waiting.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/PublisherRequests.h"

namespace varsen {

struct Workspace;

class JournalledChange {
public:
    // Holds the writes to the student and extension files from here on.
    // `what` names the change in the event log ("Name order: the reorder of
    // the student file"). A change begun inside another joins it: its writes,
    // text files and renames are the other's, and its Commit writes nothing.
    JournalledChange(Workspace& ws, std::string what);
    // A change not committed is dropped: the record files read as they did
    // before it, its requests are not sent, the record count is as it was
    // and the current student is read again from the file.
    ~JournalledChange();
    JournalledChange(const JournalledChange&) = delete;
    JournalledChange& operator=(const JournalledChange&) = delete;

    bool Joined() const { return joined_; }

    // What the user is told, once, by the start that finishes this change
    // after the program was stopped in it. Without it, the words every
    // finished change shares (FinishedChangeText, naming the change); a
    // change that tells of itself through TellOnceWritten is told by that.
    // Empty: the start tells nothing, only the event log says so; for a
    // change the program makes of itself, which no user asked for (a repair
    // of the opening, the requests it applies for other workstations).
    // An empty message also marks the change as the program's own: no user
    // asked for it (PublisherRequests::NoteOwnChange is not told of it).
    void TellWhenFinished(std::string message) {
        asked_ = !message.empty();
        tell_ = std::move(message);
    }
    // A line of the event log that belongs to the change: appended once its
    // records are written, before its journal goes, and by the start that
    // finishes it when the program stopped first (where the log does not
    // hold it yet). Never for a change that is dropped.
    void Log(const std::string& text);
    // What the user is told of the change once it is written, when the
    // caller chooses (beside other news of the same step): it is written
    // with the change's records into the note of untold messages, which the
    // caller clears by ChangesTold once it has shown it. A program stopped
    // before that tells it at its next start (FinishInterruptedChanges).
    void TellOnceWritten(std::string message, std::string title);
    // A text file of the working folder rewritten whole as part of the
    // change: these lines, each ended by CRLF.
    void Rewrite(std::string_view fileName, const std::vector<std::string>& lines);
    // Lines appended to a text file of the working folder as part of the
    // change (after a Rewrite of it, when there is one): the file is
    // rewritten whole with them when the change is written.
    void Append(std::string_view fileName, const std::vector<std::string>& lines);
    // A file or folder renamed, never over another, once the change's
    // records and text files are written. The renames of one change are
    // apart from each other, so that the next start can tell each one done
    // or not by which of its two names exists: false, nothing noted, when
    // the change renames either path already.
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to);
    // Whether the change renames this path already, from it or to it.
    bool Renames(const std::filesystem::path& path) const;
    // A file of the working folder replaced whole, as part of the change, by
    // `staged`: a file of the same folder the caller has written before
    // Commit (without waiting for the disk: the journal's wait covers it).
    // With `keptAs`, the file replaced is kept under that name, replacing
    // what stood there. Made by renames, in the order asked, once the records
    // and text files are written, so a whole set of files changes at once:
    // the start that finishes the change makes the renames not yet made.
    void Replace(std::string_view fileName, std::string_view staged, std::string_view keptAs = {});
    // A file of the working folder removed as part of the change, or kept
    // under `keptAs` when given.
    void Remove(std::string_view fileName, std::string_view keptAs = {});
    // Whether the change replaces or removes files whole (Replace, Remove):
    // puts a set of files in place, as a roll back does.
    bool ReplacesFiles() const;
    // The same, with these bytes.
    void RewriteBytes(std::string_view fileName, std::string bytes);
    // A request to the publisher made during the change: written into the
    // outbox with the change, which then sends it; its identity is noted in
    // the memory beside the data with the change (PublisherRequests::
    // NoteOwnChange), since the data holds it from then on.
    void Queue(const PublisherRequest& request);

    // Writes the change (journal, records, removal). Returns 0 when it is on
    // the disk (or joined another change); otherwise the error of the
    // journal, with nothing written and the change dropped. Ends the program
    // when a record cannot be written once the journal is in place (the next
    // start finishes the change).
    int Commit();
    // The same, with the journal kept in `journal` after `ownerLines` for its
    // owner, who removes it once its own steps are done: the batch of "Done"
    // keeps what became of each of its entries in it. The next start
    // finishes the records from it and leaves the owner's lines, followed by
    // "Records" and "finished" or "set aside" (kRecordsFinished, kRecordsSetAside).
    int CommitInto(const std::filesystem::path& journal, const std::vector<std::string>& ownerLines);
    // After a Commit that returned `error`: FileErrorText(error), and where a
    // text file of the working folder the change writes stopped it (a
    // folder, a link, or a file that cannot be read stands under its name;
    // a file the change adds lines to is never written over unread), the
    // file's name and what to do. For the caller's message.
    std::string ErrorText(int error) const;
    // Whether such a text file stopped the last Commit.
    bool StoppedByTextFile() const { return !Outer().stoppedBy_.empty(); }

private:
    int Write(const std::filesystem::path& journal, const std::vector<std::string>* ownerLines);
    void Drop();
    // A record file it held the writes of was closed or reloaded since: the
    // change has lost them, and is dropped when it is to be written.
    bool LostItsFiles() const;
    // The change that holds the writes: this one, or the one it joined.
    JournalledChange& Outer() { return outer_ ? *outer_ : *this; }
    const JournalledChange& Outer() const { return outer_ ? *outer_ : *this; }

    Workspace& ws_;
    JournalledChange* outer_ = nullptr;
    std::string what_;
    std::string tell_;
    std::vector<std::string> logLines_;
    std::vector<std::string> untold_;  // lines of the note of untold messages
    std::vector<std::pair<std::string, std::string>> rewrites_;
    std::vector<std::pair<std::string, std::vector<std::string>>> appends_;
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> renames_;
    struct Switch {
        std::string name;
        std::optional<std::string> staged;  // nullopt: the file is removed
        std::string keptAs;
    };
    std::vector<Switch> switches_;
    bool joined_ = false;
    bool open_ = true;  // neither committed nor dropped yet
    bool holdsStudents_ = false;
    bool holdsExtensions_ = false;
    long recordCount_ = 0;
    bool sendsRequests_ = false;            // requests went into the outbox with it
    std::vector<PublisherRequest> queued_;  // those requests
    bool asked_ = true;                     // a user asked for it (TellWhenFinished)
    std::string stoppedBy_;                 // the words of ErrorText past the error's own
};

// The name a file of the working folder is written under before a change
// switches it in (JournalledChange::Replace): a temporary file's name, so
// that one a stopped program leaves before its journal is cleared at the
// next start.
std::string StagedFileName(std::string_view file);

// The mark the next start leaves in an owner's journal after its records.
inline constexpr std::string_view kRecordsMark = "Records";
inline constexpr std::string_view kRecordsFinished = "finished";
inline constexpr std::string_view kRecordsSetAside = "set aside";

struct InterruptedChanges {
    int finished = 0;  // changes completed from their journal
    int setAside = 0;  // journals that no longer fit the files: nothing written, kept as ".bad"
    int damaged = 0;   // of those, the journals that could not be trusted as they are read
};

// Finishes every change of many records a killed program left a journal of
// (and a move into name order an earlier version left in "maindata.move"):
// when every record and text file the journal names holds either what it
// held before the change or what the change puts there, each is written as
// the change leaves it, the event log gets the change's lines and says so,
// and the user is told once that it was finished (TellWhenFinished). Then
// tells the messages of written changes that a stopped program never
// showed, and what became of a note save it was stopped in
// (store/NoteSaveMark.h). A journal that does not fit the files (they were
// written since, by another hand) or cannot be read is set aside under its
// name and ".bad", nothing written, logged, and the user is told which
// change did not happen. Works on the files by their names and then
// refreshes the workspace's open record files. Ends the program when a
// record file cannot be written (the journal stays for the next launch).
InterruptedChanges FinishInterruptedChanges(Workspace& ws);

// The check sum a journal's closing line carries, of every byte before that
// line; also what a journal keeps of a record as it stood and as the change
// leaves it. Sixteen hexadecimal digits.
std::string JournalSum(std::string_view bytes);

// An event-log line of what the change open now does (ws.store.openChange):
// JournalledChange::Log of it; without an open change, appended at once.
void AppendChangeEvent(Workspace& ws, const std::string& text);

// The messages of written changes (JournalledChange::TellOnceWritten) were
// shown: their note goes.
void ChangesTold(Workspace& ws);

// Tells that the student file could not be written and ends the program.
[[noreturn]] void StudentFileNotWritten(Workspace& ws, const std::string& where, int error);

}  // namespace varsen
