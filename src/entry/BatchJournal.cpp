#include "entry/BatchJournal.h"

#include <charconv>

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "store/ChangeJournal.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// The first line of every journal; a file without it is no journal.
constexpr std::string_view kJournalTitle = "Varsen batch journal 1";

// Record tags.
constexpr std::string_view kMode = "Mode";
constexpr std::string_view kHeading = "Heading";
constexpr std::string_view kLeaves = "Leaves";
constexpr std::string_view kLoaded = "Loaded";
constexpr std::string_view kEntry = "Entry";
constexpr std::string_view kBegun = "Begun";
constexpr std::string_view kLeaving = "Leaving";
constexpr std::string_view kLeft = "Left";
constexpr std::string_view kNotLeft = "NotLeft";
constexpr std::string_view kLine = "Line";
constexpr std::string_view kRefused = "Refused";
constexpr std::string_view kBuilt = "Built";
constexpr std::string_view kWriting = "Writing";
constexpr std::string_view kEntered = "Entered";
constexpr std::string_view kNotEntered = "NotEntered";
constexpr std::string_view kMinorMode = "minor";
constexpr std::string_view kInfractionMode = "infractions";

// A record: its tag and fields separated by tabs. A tab or line end inside a
// field would part it, and becomes a blank.
std::string Record(std::string_view tag, const std::vector<std::string>& fields = {}) {
    std::string line(tag);
    for (const std::string& field : fields) {
        line += '\t';
        for (char c : field)
            line += c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
    }
    return line;
}

std::vector<std::string> EntryFields(const BatchEntry& entry) {
    return {entry.date, entry.student, entry.staffCode, entry.codes};
}

// The complete lines of the file: a last line without its line end was cut
// short by a stop and is left out.
std::optional<std::vector<std::string>> CompleteLines(const fs::path& file) {
    const std::optional<std::string> bytes = ReadFileBytes(file);
    if (!bytes)
        return std::nullopt;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = bytes->find('\n'); end != std::string::npos; end = bytes->find('\n', start)) {
        std::size_t length = end - start;
        if (length > 0 && (*bytes)[end - 1] == '\r')
            --length;
        lines.emplace_back(*bytes, start, length);
        start = end + 1;
    }
    return lines;
}

// Reads the created part: the header and the entries, up to "Begun".
// False when it is not whole.
bool ReadCreatedPart(const std::vector<std::string>& lines, std::size_t& at, JournalContent& content) {
    if (lines.empty() || lines[0] != kJournalTitle)
        return false;
    for (at = 1; at < lines.size(); ++at) {
        const std::vector<std::string> f = SplitFields(lines[at], '\t');
        const std::string& tag = f[0];
        if (tag == kBegun) {
            ++at;
            return true;
        }
        if (tag == kMode && f.size() == 2) {
            content.header.minorMode = f[1] == kMinorMode;
        } else if (tag == kHeading && f.size() == 2) {
            content.header.heading = f[1];
        } else if (tag == kLeaves && f.size() == 3) {
            content.header.leaves = true;
            content.header.userId = f[1];
            content.header.batchFolder = f[2];
        } else if (tag == kLoaded && f.size() == 2) {
            content.header.loaded.emplace_back(f[1]);
        } else if (tag == kEntry && f.size() == 5) {
            content.entries.push_back({f[1], f[2], f[3], f[4], ""});
        } else {
            return false;
        }
    }
    return false;
}

JournalLine* LineAt(JournalContent& content, std::string_view index) {
    const std::optional<std::size_t> i = WholeNumber<std::size_t>(index);
    return i && *i < content.lines.size() ? &content.lines[*i] : nullptr;
}

// One mark after the created part. Marks that do not parse are passed over:
// only a stop cuts a journal short, and it cuts only the last line.
void ReadMark(const std::vector<std::string>& f, JournalContent& content, JournalContent& building) {
    const std::string& tag = f[0];
    if (tag == kLeaving) {
        content.leave = JournalLeave::Leaving;
    } else if (tag == kLeft) {
        content.leave = JournalLeave::Left;
    } else if (tag == kNotLeft && f.size() == 2) {
        content.leave = JournalLeave::NotLeft;
        content.leaveError = WholeNumber<int>(f[1]).value_or(kFileIoError);
    } else if (tag == kLine && f.size() == 2) {
        const std::optional<std::size_t> entry = WholeNumber<std::size_t>(f[1]);
        if (entry && *entry < content.entries.size()) {
            JournalLine line;
            line.entry = *entry;
            building.lines.push_back(std::move(line));
        }
    } else if (tag == kRefused && f.size() == 6) {
        building.refused.push_back({{f[1], f[2], f[3], f[4], ""}, f[5]});
    } else if (tag == kBuilt && f.size() == 2) {
        // The lines count only when every one of them is there.
        if (WholeNumber<std::size_t>(f[1]) == building.lines.size()) {
            content.built = true;
            content.lines = std::move(building.lines);
            content.refused = std::move(building.refused);
        }
    } else if (tag == kWriting && f.size() == 7) {
        if (JournalLine* line = LineAt(content, f[1])) {
            line->state = JournalLine::State::Writing;
            line->recordNumber = WholeNumber<long>(f[2]).value_or(0);
            line->before = f[3];
            line->after = f[4];
            line->dayCode = f[5];
            line->ownCells = WholeNumber<std::size_t>(f[6]).value_or(0);
        }
    } else if (tag == kEntered && f.size() == 2) {
        if (JournalLine* line = LineAt(content, f[1]))
            line->state = JournalLine::State::Entered;
    } else if (tag == kNotEntered && f.size() == 3) {
        if (JournalLine* line = LineAt(content, f[1])) {
            line->state = JournalLine::State::NotEntered;
            line->reason = f[2];
        }
    } else if (tag == kRecordsMark && f.size() == 2) {
        content.records = f[1] == kRecordsFinished ? JournalRecords::Finished : JournalRecords::SetAside;
    }
}

}  // namespace

std::string RecordFingerprint(std::string_view bytes) {
    return Fingerprint(bytes);
}

int BatchJournal::Begin(const JournalHeader& header, const EntryBatch& batch) {
    std::vector<std::string> lines{std::string(kJournalTitle)};
    lines.push_back(Record(kMode, {std::string(header.minorMode ? kMinorMode : kInfractionMode)}));
    lines.push_back(Record(kHeading, {header.heading}));
    if (header.leaves)
        lines.push_back(Record(kLeaves, {header.userId, header.batchFolder.string()}));
    for (const fs::path& loaded : header.loaded)
        lines.push_back(Record(kLoaded, {loaded.string()}));
    for (const BatchEntry& entry : batch.entries)
        lines.push_back(Record(kEntry, EntryFields(entry)));
    lines.push_back(std::string(kBegun));

    // In one write, whole or not at all, so that from the first write of
    // "Done" on the batch is there for the next start to offer; it never
    // replaces a journal of another batch.
    error_ = WriteNewFileAtomic(file_, JoinCrlf(lines), Flush::Later);
    if (error_ != kFileOk)
        return error_;
    lines_ = std::move(lines);
    return kFileOk;
}

int BatchJournal::Mark(const std::vector<std::string>& lines, Durably durably) {
    // After a failed mark the file may end in a part of a line: nothing more
    // is added behind it.
    if (error_ != kFileOk)
        return error_;
    if (durably == Durably::Yes)
        error_ = AppendTextLinesDurably(file_, lines);
    else if (durably == Durably::No)
        error_ = AppendTextLines(file_, lines);
    lines_.insert(lines_.end(), lines.begin(), lines.end());
    return error_;
}

int BatchJournal::Leaving() {
    return Mark({std::string(kLeaving)}, Durably::Yes);
}

int BatchJournal::Left(const fs::path& file) {
    return Mark({Record(kLeft, {file.string()})});
}

int BatchJournal::NotLeft(int error) {
    return Mark({Record(kNotLeft, {std::to_string(error)})});
}

int BatchJournal::Built(const BuiltBatch& built) {
    std::vector<std::string> lines;
    for (std::size_t entry : built.entryOf)
        lines.push_back(Record(kLine, {std::to_string(entry)}));
    for (const NotEnteredEntry& refused : built.refused) {
        std::vector<std::string> fields = EntryFields(refused.entry);
        fields.push_back(refused.reason);
        lines.push_back(Record(kRefused, fields));
    }
    lines.push_back(Record(kBuilt, {std::to_string(built.entryOf.size())}));
    return Mark(lines, Durably::WithTheChange);
}

int BatchJournal::Writing(std::size_t, const LineWrite&) {
    // The line's write is held by the change: nothing is on the disk before Commit.
    return error_;
}

int BatchJournal::Entered(std::size_t index) {
    return Mark({Record(kEntered, {std::to_string(index)})}, Durably::WithTheChange);
}

int BatchJournal::NotEntered(std::size_t index, std::string_view reason) {
    return Mark({Record(kNotEntered, {std::to_string(index), std::string(reason)})}, Durably::WithTheChange);
}

int BatchJournal::Commit(JournalledChange& change) {
    if (error_ != kFileOk)
        return error_;
    return change.CommitInto(file_, lines_);
}

int BatchJournal::Remove() {
    return RemoveFile(file_);
}

std::optional<JournalContent> ReadBatchJournal(const fs::path& file) {
    const std::optional<std::vector<std::string>> lines = CompleteLines(file);
    if (!lines)
        return std::nullopt;
    JournalContent content;
    std::size_t at = 0;
    if (!ReadCreatedPart(*lines, at, content))
        return std::nullopt;
    JournalContent building;
    for (; at < lines->size(); ++at)
        ReadMark(SplitFields((*lines)[at], '\t'), content, building);
    return content;
}

}  // namespace varsen
