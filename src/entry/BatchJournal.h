#pragma once
// The journal of a batch being entered: kept in the working folder from the
// moment "Done" starts until it ends, so that a batch the program was
// stopped in (killed, the power gone) can be completed at the next start,
// every entry entered exactly once or kept in "Not Entered.txt" for the entry
// window to offer again.
//
// The journal is created whole, holding the batch (a temporary file that then
// takes its name, never over another journal). Each later step appends a
// mark:
//
//   Leaving, Left or NotLeft          the batch left for the publisher
//   Line ... Built                    the entry lines as built and sorted
//   Writing, Entered or NotEntered    each line's one write into its student's record
//
// "Leaving" and "Writing" are on the disk before the write they announce is
// made, and take the marks before them along. "Writing" names the record and
// the fingerprints of what it held before and is to hold after the write, so
// that a stop between the write and its "Entered" can be told from a stop
// before the write. A last line the stop cut short is not read.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "entry/EncoderSteps.h"
#include "entry/EntryBatch.h"

namespace varsen {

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
    explicit BatchJournal(std::filesystem::path file) : file_(std::move(file)) {}

    // Creates the journal holding the header and the batch. Returns 0,
    // kFileAlreadyExists when a journal is there (it is not touched), or
    // another file error.
    int Begin(const JournalHeader& header, const EntryBatch& batch);
    // The batch is about to be left for the publisher; it was (as `file`),
    // or it was not (for `error`).
    int Leaving();
    int Left(const std::filesystem::path& file);
    int NotLeft(int error);
    // The entry lines as built and sorted, and the entries no line was built for.
    int Built(const BuiltBatch& built);
    int Writing(std::size_t index, const LineWrite& write) override;
    int Entered(std::size_t index) override;
    int NotEntered(std::size_t index, std::string_view reason) override;
    // The batch is done: the journal goes.
    int Remove();

private:
    // Only a mark that must be on the disk before a write elsewhere waits for
    // it ("Leaving", "Writing"); the marks before such a mark reach the disk
    // with it.
    enum class Durably { No, Yes };
    int Mark(const std::vector<std::string>& lines, Durably durably = Durably::No);

    std::filesystem::path file_;
    int error_ = 0;  // the first mark that failed; after it no mark is written
};

// One entry line of the batch as the journal tells its fate.
struct JournalLine {
    enum class State { Waiting, Writing, Entered, NotEntered };
    std::size_t entry = 0;  // the batch entry it was built from
    State state = State::Waiting;
    long recordNumber = 0;  // Writing: the record, and its fingerprints before and after
    std::string before;
    std::string after;
    std::string dayCode;  // Writing: what the steps after the write take
    std::size_t ownCells = 0;
    std::string reason;  // NotEntered
};

enum class JournalLeave { NotTried, Leaving, Left, NotLeft };

// A journal as read back.
struct JournalContent {
    JournalHeader header;
    std::vector<BatchEntry> entries;
    JournalLeave leave = JournalLeave::NotTried;
    int leaveError = 0;
    bool built = false;
    std::vector<JournalLine> lines;
    std::vector<NotEnteredEntry> refused;  // no line was built for these
};

// Reads a journal; nullopt when the file cannot be read or is no journal
// (its created part is not whole).
std::optional<JournalContent> ReadBatchJournal(const std::filesystem::path& file);

}  // namespace varsen
