#include "entry/BatchRecovery.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/BatchJournal.h"
#include "entry/FinishBatch.h"
#include "entry/SharedBatches.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/records/CurrentStudent.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDamagedExtension = ".damaged";

enum class Fate { Entered, NotEntered, Unknown };

// Where the record of a line's write stands now, and whether the write went
// in: the record holds what the write put there, or still what it held
// before. It is looked for at its number and then through the whole file,
// which the start may have rebuilt in another order.
struct WriteFound {
    Fate fate = Fate::Unknown;
    long recordNumber = 0;
};

WriteFound FindWrite(const Workspace& ws, const JournalLine& line) {
    const RecordFile& students = ws.store.students;
    auto fateOf = [&](long n) -> std::optional<WriteFound> {
        const std::string fingerprint = RecordFingerprint(students.View(n));
        if (fingerprint == line.after)
            return WriteFound{Fate::Entered, n};
        if (fingerprint == line.before)
            return WriteFound{Fate::NotEntered, n};
        return std::nullopt;
    };
    if (line.recordNumber > 0 && line.recordNumber <= students.Count()) {
        if (std::optional<WriteFound> found = fateOf(line.recordNumber))
            return *found;
    }
    for (long n = 1; n <= students.Count(); ++n) {
        if (std::optional<WriteFound> found = fateOf(n))
            return *found;
    }
    return {};
}

// Whether `folder`, as the journal names it, is the batch folder of the
// mode in this workstation's shared folder: the only folder whose files a
// stopped batch left or loaded, and so the only one the journal's names
// are trusted in.
bool IsOwnBatchFolder(const Workspace& ws, const JournalContent& journal, const fs::path& folder) {
    const fs::path own = BatchFolder(ws, journal.header.minorMode);
    return !own.empty() && SameFolder(folder, own);
}

// The entry as its line was built: no more codes than a line holds.
BatchEntry LineEntry(const JournalContent& journal, const JournalLine& line) {
    BatchEntry entry = journal.entries[line.entry];
    entry.codes.resize(std::min(entry.codes.size(), kEntryCodeCount));
    return entry;
}

void AllEntries(const JournalContent& journal, const std::string& reason, std::vector<NotEnteredEntry>& due) {
    for (const BatchEntry& entry : journal.entries)
        due.push_back({entry, reason});
}

// Sorts the batch's entries into those entered, those due in "Not Entered.txt"
// and those that cannot be told.
void SortEntries(const Workspace& ws, const JournalContent& journal, StoppedBatch& result,
                 std::vector<NotEnteredEntry>& due) {
    const std::string stopped(kStoppedReason);
    if (journal.header.leaves) {
        JournalLeave leave = journal.leave;
        if (leave == JournalLeave::Leaving) {
            EntryBatch batch{journal.entries};
            const fs::path& folder = journal.header.batchFolder;
            switch (IsOwnBatchFolder(ws, journal, folder)
                        ? FindLeftBatch(folder, journal.header.userId,
                                        BatchFileLines(ws, batch, journal.header.minorMode))
                        : LeftState::Unknown) {
                case LeftState::Left:
                    leave = JournalLeave::Left;
                    break;
                case LeftState::NotLeft:
                    leave = JournalLeave::NotTried;
                    break;
                case LeftState::Unknown:
                    result.uncertain = journal.entries;
                    result.maybeWithPublisher = true;
                    return;
            }
        }
        switch (leave) {
            case JournalLeave::Left:
                result.leftForPublisher = true;
                return;
            case JournalLeave::NotLeft:
                AllEntries(journal, "not left for the publisher: " + FileErrorText(journal.leaveError), due);
                return;
            case JournalLeave::NotTried:
            case JournalLeave::Leaving:
                AllEntries(journal, stopped, due);
                return;
        }
    }
    if (!journal.built) {
        // No line was written before the lines were in the journal.
        AllEntries(journal, stopped, due);
        return;
    }
    due = journal.refused;
    for (const JournalLine& line : journal.lines) {
        switch (line.state) {
            case JournalLine::State::Entered:
                // Records that no longer fit the change may or may not hold it.
                if (journal.records == JournalRecords::SetAside)
                    result.uncertain.push_back(LineEntry(journal, line));
                break;
            case JournalLine::State::NotEntered:
                due.push_back({LineEntry(journal, line), line.reason});
                break;
            case JournalLine::State::Waiting:
                due.push_back({LineEntry(journal, line), stopped});
                break;
            case JournalLine::State::Writing:
                switch (FindWrite(ws, line).fate) {
                    case Fate::Entered:
                        break;
                    case Fate::NotEntered:
                        due.push_back({LineEntry(journal, line), stopped});
                        break;
                    case Fate::Unknown:
                        result.uncertain.push_back(LineEntry(journal, line));
                        break;
                }
                break;
        }
    }
}

// In a journal of an earlier version, which wrote each line on its own, the
// line written last may have been stopped between its write and the steps
// that follow it. Those that change nothing when they had been run are run
// again on its record; the call-home list and the question about two equal
// entries are left as the stop left them. (A batch written as one change has
// every step in the change.)
void FinishLastLine(Workspace& ws, const JournalContent& journal) {
    if (journal.records != JournalRecords::NotWritten)
        return;
    const JournalLine* last = nullptr;
    for (const JournalLine& line : journal.lines) {
        if (line.state != JournalLine::State::Waiting)
            last = &line;
    }
    if (!last || last->state == JournalLine::State::NotEntered)
        return;
    const WriteFound found = FindWrite(ws, *last);
    if (last->state == JournalLine::State::Writing && found.fate != Fate::Entered)
        return;
    const long n = found.fate == Fate::Entered ? found.recordNumber : last->recordNumber;
    if (n < 1 || n > ws.store.students.Count())
        return;
    ScopedCurrentStudent borrowed(ws.store);
    borrowed.MakeCurrent(n);
    for (const std::string& problem : RepeatStepsAfterWrite(ws, last->dayCode, last->ownCells))
        AppendEvent(ws, problem);
}

bool SameEntry(const BatchEntry& a, const BatchEntry& b) {
    return a.date == b.date && a.student == b.student && a.staffCode == b.staffCode && a.codes == b.codes;
}

// The entries due that the stopped "Done" (or an earlier start) has not put
// under the batch's heading yet.
std::vector<NotEnteredEntry> NotYetKept(const std::vector<NotEnteredEntry>& due,
                                        std::vector<NotEnteredEntry> already) {
    std::vector<NotEnteredEntry> missing;
    for (const NotEnteredEntry& kept : due) {
        const auto there = std::find_if(already.begin(), already.end(), [&](const NotEnteredEntry& other) {
            return SameEntry(kept.entry, other.entry);
        });
        if (there != already.end())
            already.erase(there);
        else
            missing.push_back(kept);
    }
    return missing;
}

// A stop in the middle of appending to "Not Entered.txt" leaves it ending in
// part of a line. Part of the batch's own heading or of a line under it is
// cut off, so that no cut entry is offered; any other unended last line is
// ended, so that nothing added joins it.
int MendLastLine(const OwnFile& file, std::string_view heading) {
    int error = kFileOk;
    const std::optional<std::string> bytes = ReadFileBytes(file, error);
    if (!bytes)
        return error == kFileNotFound ? kFileOk : error;
    if (bytes->empty() || bytes->back() == '\n')
        return kFileOk;
    const std::size_t end = bytes->rfind('\n');
    const std::size_t tailStart = end == std::string::npos ? 0 : end + 1;
    const std::string_view whole = std::string_view(*bytes).substr(0, tailStart);
    // The last heading above the tail tells whose lines it stands among.
    std::string_view lastHeading;
    for (std::size_t at = 0; at < whole.size();) {
        const std::size_t next = whole.find('\n', at);
        std::string_view line = whole.substr(at, next - at);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.starts_with("--- ") && line.ends_with(" ---"))
            lastHeading = line;
        at = next + 1;
    }
    if (lastHeading == heading || heading.starts_with(std::string_view(*bytes).substr(tailStart)))
        return WriteFileAtomic(file, whole);
    return AppendTextLines(file, {""});
}

std::string Describe(const BatchEntry& entry) {
    return "    " + entry.date + "  " + entry.student + "  " + TrimBlanks(entry.staffCode) + "  " +
           entry.codes + "\n";
}

std::string Message(const StoppedBatch& result) {
    std::string message = std::string("The program stopped while a batch of ") +
                          (result.minorMode ? "minor infractions" : "infractions") + " was being entered.";
    if (!result.kept.empty()) {
        const std::size_t n = result.kept.size();
        message += " " + std::to_string(n) + " of its " + std::to_string(result.entries) + " entries " +
                   (n == 1 ? "was" : "were") + " not entered";
        if (result.fileError == kFileOk) {
            message += ": " + std::string(n == 1 ? "it is" : "they are") + " kept in \"" +
                       std::string(kNotEnteredFile) + "\", and the entry window offers " +
                       (n == 1 ? "it" : "them") + " when it next opens.";
        } else {
            message += " and could not be kept in \"" + std::string(kNotEnteredFile) + "\" (" +
                       FileErrorText(result.fileError) + "). The next start tries again.";
        }
        message += "\n";
        for (const NotEnteredEntry& kept : result.kept)
            message += Describe(kept.entry);
    }
    if (!result.uncertain.empty()) {
        const bool one = result.uncertain.size() == 1;
        message += result.kept.empty() ? " " : "\n";
        if (result.maybeWithPublisher) {
            message += std::string(one ? "This entry" : "These entries") +
                       " may have reached the publisher already. Please ask the publisher before entering " +
                       (one ? "it" : "them") + " again:\n";
        } else {
            message +=
                std::string(one ? "Whether this entry went in cannot be told. Please look at the student's "
                                : "Whether these entries went in cannot be told. Please look at the "
                                  "students' ") +
                "record before entering " + (one ? "it" : "them") + " again:\n";
        }
        for (const BatchEntry& entry : result.uncertain)
            message += Describe(entry);
    }
    if (result.loadedLeft > 0) {
        message +=
            "\nThe other users' batches it had loaded could not be removed from the shared folder yet; "
            "the next start tries again.\n";
    }
    return message;
}

void LogResult(Workspace& ws, const StoppedBatch& result) {
    AppendEvent(ws, "Batch stopped part way completed: " + std::to_string(result.kept.size()) +
                        " entries kept as not entered, " + std::to_string(result.uncertain.size()) +
                        " that cannot be told" + (result.leftForPublisher ? ", left for the publisher" : ""));
    for (const BatchEntry& entry : result.uncertain) {
        AppendEvent(ws, "Cannot be told whether entered: " + entry.date + " " + entry.student + " " +
                            TrimBlanks(entry.staffCode) + " " + entry.codes);
    }
}

StoppedBatch PutAside(Workspace& ws, const fs::path& file) {
    StoppedBatch result;
    result.found = true;
    result.damaged = true;
    fs::path aside = file;
    aside += kDamagedExtension;
    const int error = RenameNoReplace(file, aside);
    AppendEvent(ws, "The batch journal could not be read" +
                        (error == kFileOk ? std::string(" and was put aside") : std::string()));
    result.message = "The journal of a batch that was stopped part way, \"" + std::string(kBatchJournalFile) +
                     "\", could not be read. ";
    result.message += error == kFileOk ? "It was kept as \"" + aside.filename().string() + "\"."
                                       : "It stays where it is (" + FileErrorText(error) + ").";
    result.message += " Some entries of that batch may be missing from the students' records.";
    return result;
}

// The other users' batches the stopped batch had loaded go, as its "Done"
// would have removed them: their entries are entered or kept. A batch whose
// folder cannot be reached counts as not removed; a name of another folder
// is no batch of it, and is left alone.
std::size_t RemoveLoaded(Workspace& ws, const JournalContent& journal) {
    std::size_t left = 0;
    for (const fs::path& loaded : journal.header.loaded) {
        std::error_code ec;
        if (LowerAscii(loaded.extension().string()) != kBatchLoadedExtension)
            continue;
        if (!IsOwnBatchFolder(ws, journal, loaded.parent_path())) {
            AppendEvent(ws, "The journal of a batch stopped part way names " +
                                PrintableText(loaded.string()) +
                                ", which is no batch of the shared folder; it was left alone");
            continue;
        }
        if (!fs::is_directory(loaded.parent_path(), ec) || RemoveFile(loaded) != kFileOk)
            ++left;
    }
    return left;
}

}  // namespace

StoppedBatch CompleteStoppedBatch(Workspace& ws) {
    const WriteKindForTesting steps(WriteKind::BatchJournal);
    const fs::path file = ws.WorkFile(kBatchJournalFile);
    std::error_code ec;
    if (!fs::exists(file, ec))
        return {};
    // Without the student file nothing can be told of the records: the
    // journal waits for a start that opens it.
    StoppedBatch result;
    result.found = true;
    if (!ws.store.students.IsOpen())
        return result;
    // The records of its change are finished first, as the opening does
    // (which has done so already when the program starts).
    FinishInterruptedChanges(ws);
    const std::optional<JournalContent> journal = ReadBatchJournal(file);
    if (!journal)
        return PutAside(ws, file);

    result.minorMode = journal->header.minorMode;
    result.entries = journal->entries.size();
    std::vector<NotEnteredEntry> due;
    SortEntries(ws, *journal, result, due);
    FinishLastLine(ws, *journal);

    // The stopped "Done" may have been keeping its entries not entered.
    const std::string& heading = journal->header.heading;
    result.fileError = MendLastLine(ws.WorkFile(kNotEnteredFile), heading);
    if (result.fileError == kFileOk && !due.empty())
        result.fileError = KeepNotEnteredUnder(ws, heading, NotYetKept(due, NotEnteredUnder(ws, heading)));
    result.kept = std::move(due);
    result.loadedLeft = RemoveLoaded(ws, *journal);
    if (result.fileError == kFileOk && result.loadedLeft == 0)
        result.completed = RemoveFile(file) == kFileOk;

    LogResult(ws, result);
    if (!result.kept.empty() || !result.uncertain.empty() || result.loadedLeft > 0)
        result.message = Message(result);
    return result;
}

}  // namespace varsen
