#pragma once
// The journal of a batch being entered: kept in the working folder from the
// moment "Done" starts until it ends, so that a batch the program was
// stopped in (killed, the power gone) can be completed at the next start,
// every entry entered exactly once or kept in "Not Entered.txt" for the entry
// window to offer again.
//
// The journal is created whole, holding the batch (a temporary file that then
// takes its name, never over another journal). The batch then goes into the
// students' records as one change of many records (store/ChangeJournal.h),
// whose journal this file becomes when the change is written (Commit): the
// marks of what became of each entry, and the records the change writes, go
// into it in one rewrite, before any record is written. The next start
// finishes those records (or sets them aside when they no longer fit) and
// leaves the mark "Records" for CompleteStoppedBatch. The marks:
//
//   Leaving, Left or NotLeft          the batch left for the publisher
//   Line ... Built                    the entry lines as built and sorted
//   Entered or NotEntered             each line's fate in the change
//
// "Leaving" is on the disk before the batch is left, and takes the marks
// before it along. Until the change is written nothing of the batch is in the
// records, and no mark says otherwise. A journal of an earlier version also
// has "Writing" marks, one before each line's own write; they are still read.
// A last line the stop cut short is not read.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/FileSystem.h"
#include "entry/EncoderSteps.h"
#include "entry/EntryBatch.h"

namespace varsen {

class JournalledChange;

// What the journal records of the batch before any of it is entered.
struct JournalHeader {
    bool minorMode = false;
    // The heading its entries not entered are kept under in "Not Entered.txt".
    std::string heading;
    // The batch is left for the publisher in `batchFolder`, as `userId`'s.
    bool leaves = false;
    std::string userId;
    std::filesystem::path batchFolder;
    // Other users' batches loaded into it (".del"), deleted when it is done.
    std::vector<std::filesystem::path> loaded;
};

// The fingerprint "Writing" keeps of a record's bytes.
std::string RecordFingerprint(std::string_view bytes);

class BatchJournal : public EncodeJournal {
public:
    explicit BatchJournal(OwnFile file) : file_(std::move(file)) {}

    // Creates the journal holding the header and the batch. Returns 0,
    // kFileAlreadyExists when a journal is there (it is not touched), or
    // another file error. It is not waited for on the disk: it is there for a
    // program killed before the change is written, and the change waits for
    // it when it is.
    int Begin(const JournalHeader& header, const EntryBatch& batch);
    // The batch is about to be left for the publisher; it was (as `file`),
    // or it was not (for `error`).
    int Leaving();
    int Left(const std::filesystem::path& file);
    int NotLeft(int error);
    // The entry lines as built and sorted, and the entries no line was built
    // for; and each line's fate. These marks are kept for the change: only
    // Commit writes them, with the records.
    int Built(const BuiltBatch& built);
    int Writing(std::size_t index, const LineWrite& write) override;
    int Entered(std::size_t index) override;
    int NotEntered(std::size_t index, std::string_view reason) override;
    // Writes the change that takes the batch into the records, with this
    // journal and its marks as the change's journal (JournalledChange::CommitInto).
    // Returns 0, or the error of the journal (nothing of the change written).
    int Commit(JournalledChange& change);
    // The batch is done: the journal goes.
    int Remove();

private:
    // A mark that must be on the disk before a write elsewhere ("Leaving")
    // waits for it; the marks before it reach the disk with it. A mark kept
    // for the change is only added to the lines.
    enum class Durably { No, Yes, WithTheChange };
    int Mark(const std::vector<std::string>& lines, Durably durably = Durably::No);

    OwnFile file_;
    std::vector<std::string> lines_;  // the journal as it stands, and the marks kept for the change
    int error_ = 0;                   // the first mark that failed; after it no mark is written
};

// One entry line of the batch as the journal tells its fate.
struct JournalLine {
    enum class State { Waiting, Writing, Entered, NotEntered };  // Writing: an earlier version's journal
    std::size_t entry = 0;                                       // the batch entry it was built from
    State state = State::Waiting;
    long recordNumber = 0;  // Writing: the record, and its fingerprints before and after
    std::string before;
    std::string after;
    std::string dayCode;  // Writing: what the steps after the write take
    std::size_t ownCells = 0;
    std::string reason;  // NotEntered
};

enum class JournalLeave { NotTried, Leaving, Left, NotLeft };

// What the start did with the records of the batch's change.
enum class JournalRecords {
    NotWritten,  // the change was never written: nothing of the batch is in the records
    Finished,    // the records stand as the change left them
    SetAside,    // the records no longer fit the change: what went in cannot be told
};

// A journal as read back.
struct JournalContent {
    JournalHeader header;
    std::vector<BatchEntry> entries;
    JournalLeave leave = JournalLeave::NotTried;
    int leaveError = 0;
    bool built = false;
    JournalRecords records = JournalRecords::NotWritten;
    std::vector<JournalLine> lines;
    std::vector<NotEnteredEntry> refused;  // no line was built for these
};

// Reads a journal; nullopt when the file cannot be read or is no journal
// (its created part is not whole).
std::optional<JournalContent> ReadBatchJournal(const std::filesystem::path& file);

}  // namespace varsen
