/*
 * Finishes one batch from the entry window and manages the text files that go with it. FinishBatch
 * checks the dates, opens a journal, then logs the batch or leaves it for the publisher, and only
 * then encodes the sorted lines and commits them as one change. Entries that fail at some step are
 * gathered in one result and appended to a text file, from which they can be read back or taken
 * out. The journal is removed after those entries are kept, and one heading text, made once per
 * run, ties the journal to the lines kept in that file.
 */
#include "entry/FinishBatch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <system_error>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/BatchJournal.h"
#include "entry/DetentionEncoder.h"
#include "entry/MinorEncoder.h"
#include "entry/SharedBatches.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// These two marks are both written and searched for: NotEnteredHeading builds with them and
// IsHeading recognises by them. Changing either would make headings in files already written read
// as ordinary lines.
constexpr std::string_view kHeadingStart = "--- ";
constexpr std::string_view kHeadingEnd = " ---";
constexpr std::string_view kInfractionsWord = "infractions";
// Besides naming the kind in the heading, this word tells a kept section of
// minor infractions when the file is read back, so it must stay as files
// already written spell it, whatever wording the messages use.
constexpr std::string_view kMinorWord = "minor infractions";
// Enough names for every batch one publisher could finish in one second.
constexpr int kMaxLogNameTries = 1000;

// The time of day as "hhmmss", or with `separator` between the parts.
std::string TimeText(const Workspace& ws, std::string_view separator = {}) {
    LocalDateTime now;
    if (ws.platform.clock)
        now = ws.platform.clock->Now();
    // With a one-character separator the text takes 8 characters and the terminator, as in
    // "14:05:09"; a longer separator could be cut off by snprintf at 15 characters.
    char text[16];
    const std::string sep(separator);
    std::snprintf(text, sizeof text, "%02d%s%02d%s%02d", static_cast<int>(now.time.hours().count()),
                  sep.c_str(), static_cast<int>(now.time.minutes().count()), sep.c_str(),
                  static_cast<int>(now.time.seconds().count()));
    return text;
}

// Only the path's own extension is lowered, so `extension` must be given in lower case and with
// its dot: "LOG.TXT" matches ".txt" but not ".TXT".
bool HasExtension(const fs::path& path, std::string_view extension) {
    return LowerAscii(path.extension().string()) == extension;
}

bool IsDayCodeName(std::string_view name) {
    return name.size() >= 2 && name[0] >= 'A' && name[0] <= 'Z' && name[1] >= 'A' && name[1] <= 'Z';
}

// Deletes logs by the day code at the front of their names, not by file time. With 7 days to keep,
// a log 7 days old stays and one 8 days old goes.
void DeleteOldLogs(const Workspace& ws, const fs::path& folder) {
    const int today = DecodeDayNumber(ws.dates.dj);
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty loop instead of
    // an exception.
    for (const fs::directory_entry& file : fs::directory_iterator(folder, ec)) {
        const std::string name = file.path().filename().string();
        // The name test runs before the decoding below, so DecodeDayNumber gets two capital
        // letters from here. A file with the log extension whose name merely begins with two
        // capitals counts as a log too.
        if (!file.is_regular_file(ec) || !HasExtension(file.path(), kBatchLogExtension) ||
            !IsDayCodeName(name))
            continue;
        if (today - DecodeDayNumber(name.substr(0, 2)) > kBatchLogKeepDays)
            fs::remove(file.path(), ec);
    }
}

// The other users' batches the publisher's grid has loaded.
std::vector<fs::path> LoadedBatches(const Workspace& ws, bool minorMode) {
    std::vector<fs::path> loaded;
    if (!PublishesEntries(ws))
        return loaded;
    const fs::path folder = BatchFolder(ws, minorMode);
    std::error_code ec;
    for (const fs::directory_entry& file : fs::directory_iterator(folder, ec)) {
        if (file.is_regular_file(ec) && HasExtension(file.path(), kBatchLoadedExtension))
            loaded.push_back(file.path());
    }
    return loaded;
}

void DeleteLoadedBatches(const Workspace& ws, bool minorMode) {
    for (const fs::path& file : LoadedBatches(ws, minorMode))
        RemoveFile(file);
}

// The heading is passed in rather than made here, because it holds the time to the second and must
// equal the one the entries are later kept under. The user and the batch folder are filled in only
// when the batch is to be left for the publisher.
JournalHeader HeaderOf(const Workspace& ws, const std::string& heading, bool minorMode) {
    JournalHeader header;
    header.minorMode = minorMode;
    header.heading = heading;
    header.leaves = LeavesBatchForPublisher(ws);
    if (header.leaves) {
        header.userId = ws.paths.UserId.empty() ? std::string(kUnknownUser) : ws.paths.UserId;
        header.batchFolder = BatchFolder(ws, minorMode);
    }
    header.loaded = LoadedBatches(ws, minorMode);
    return header;
}

std::string JournalNotRemoved(int error) {
    return "The journal of the batch, \"" + std::string(kBatchJournalFile) + "\", could not be removed (" +
           FileErrorText(error) + "); the next start of the program removes it.";
}

std::string JournalMessage(int error) {
    if (error == kFileAlreadyExists) {
        return "An earlier batch that was stopped part way has not been completed yet (\"" +
               std::string(kBatchJournalFile) +
               "\" in the data folder). Please close the program and start it again, which completes it. "
               "Nothing was entered.";
    }
    return "The batch could not be entered: its journal \"" + std::string(kBatchJournalFile) +
           "\" could not be written in the data folder (" + FileErrorText(error) + "). Nothing was entered.";
}

bool IsHeading(std::string_view line) {
    return line.starts_with(kHeadingStart) && line.ends_with(kHeadingEnd);
}

// The longer word has to be the one searched for: "infractions" is also part of "minor
// infractions", so looking for the shorter one would match the headings of both modes.
bool IsMinorHeading(std::string_view line) {
    return line.find(kMinorWord) != std::string_view::npos;
}

// Reads the fields in the order KeepNotEnteredUnder writes them. The reason may be absent, so four
// fields are enough; a line with fewer gives no entry, and fields past the fifth are ignored.
std::optional<NotEnteredEntry> ParseNotEnteredLine(std::string_view line) {
    const std::vector<std::string> fields = SplitFields(line, '\t');
    if (fields.size() < 4)
        return std::nullopt;
    NotEnteredEntry kept;
    kept.entry.date = fields[0];
    kept.entry.student = fields[1];
    kept.entry.staffCode = fields[2];
    kept.entry.codes = fields[3];
    if (fields.size() > 4)
        kept.reason = fields[4];
    return kept;
}

// The lines of "Not Entered.txt" parted into the entries taken and the
// lines left; a heading stays as long as a line under it stays.
struct SplitNotEntered {
    std::vector<NotEnteredEntry> taken;
    std::vector<std::string> left;
};

// Parts the lines in one pass, holding each heading back until a line under it stays. With lines a
// and b under a heading of the mode and a filter that accepts only a, `taken` gets a and `left`
// gets the heading and b; if both are accepted, the heading disappears with them. Blank lines go
// to neither list.
SplitNotEntered SplitLines(const std::vector<std::string>& lines, bool minorMode,
                           const NotEnteredFilter& take) {
    SplitNotEntered split;
    std::optional<std::string> heading;  // the heading over the lines, until one of them stays
    // Starts false so that lines above the first heading, whose mode is unknown, are left where
    // they are.
    bool taking = false;
    for (const std::string& line : lines) {
        if (IsHeading(line)) {
            taking = IsMinorHeading(line) == minorMode;
            heading = line;
            continue;
        }
        if (line.empty())
            continue;
        // A line under a heading of the other mode, or one that does not parse, gives no entry
        // here and so falls through to the lines that stay. Nothing unreadable is lost when the
        // file is rewritten.
        std::optional<NotEnteredEntry> entry = taking ? ParseNotEnteredLine(line) : std::nullopt;
        if (entry && (!take || take(*entry))) {
            split.taken.push_back(std::move(*entry));
            continue;
        }
        // The heading goes in front of the first line that stays. It must be reset after the move,
        // since an optional that was moved from still holds a value and would be pushed again,
        // emptied, before the next line.
        if (heading) {
            split.left.push_back(std::move(*heading));
            heading.reset();
        }
        split.left.push_back(line);
    }
    return split;
}

std::string Describe(const NotEnteredEntry& kept) {
    return kept.entry.date + "  " + kept.entry.student + "  " + TrimBlanks(kept.entry.staffCode) + "  " +
           kept.entry.codes + "  (" + kept.reason + ")";
}

// Each part is added only when its own list or error calls for it, so a batch without trouble
// gives an empty text, which is how the window knows there is nothing to show.
std::string FinishMessage(const FinishResult& result) {
    std::string message;
    if (!result.notEntered.empty()) {
        message = result.notEntered.size() == 1
                      ? "This entry was not entered:\n"
                      : "These " + std::to_string(result.notEntered.size()) + " entries were not entered:\n";
        for (const NotEnteredEntry& kept : result.notEntered)
            message += "    " + Describe(kept) + "\n";
        if (result.notEnteredError == kFileOk) {
            message += "\nThey are kept in \"" + std::string(kNotEnteredFile) +
                       "\" in the data folder, from where they can be entered again.\n";
        } else {
            message += "\nThey could not be kept in \"" + std::string(kNotEnteredFile) + "\" (" +
                       FileErrorText(result.notEnteredError) + "). Please write them down.\n";
        }
    }
    if (result.sharedBatchError != kFileOk) {
        message += "\nThe entries could not be left for the publisher in the shared folder (" +
                   FileErrorText(result.sharedBatchError) + "). Nothing was entered.\n";
    }
    if (result.batchLogError != kFileOk) {
        message += "\nThe log of this batch could not be written in \"" + std::string(kBatchLogFolder) +
                   "\" (" + FileErrorText(result.batchLogError) + ").\n";
    }
    if (!result.problems.empty()) {
        message += "\n";
        for (const std::string& problem : result.problems)
            message += problem + "\n";
    }
    return message;
}

}  // namespace

// Writes one line per code, so an entry with the codes "AB" gives two: the first with date,
// student, staff code and A, the second with three tabs and then B. An entry without codes gives
// no line at all.
std::vector<std::string> BatchFileLines(const Workspace& ws, const EntryBatch& batch, bool minorMode) {
    std::vector<std::string> lines;
    for (const BatchEntry& entry : batch.entries) {
        for (std::size_t row = 0; row < entry.codes.size(); ++row) {
            const char code = entry.codes[row];
            std::string line;
            if (row == 0) {
                std::string staff = entry.staffCode;
                // Pads a short staff code with blanks to four characters, "XY" becoming "XY" and
                // two blanks; a longer code is written whole.
                if (staff.size() < 4)
                    staff.resize(4, ' ');
                line = entry.date.substr(0, 5) + "\t" + entry.student + "\t" + staff + "\t";
            } else {
                line = "\t\t\t";
            }
            line += code;
            line += "\t" + CodeDescription(ws, code, minorMode);
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

void KeepBatchLog(Workspace& ws, const EntryBatch& batch, bool minorMode, FinishResult& result) {
    if (!PublishesEntries(ws))
        return;
    const fs::path folder = ws.WorkFile(kBatchLogFolder);
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Comes before the test for an empty batch, so finishing with no entries still clears out old
    // logs.
    DeleteOldLogs(ws, folder);
    if (batch.entries.empty())
        return;

    const std::string stem = ws.dates.dj + TimeText(ws);
    const fs::path draft = folder / (stem + ".tmp");
    // The log is written in full under a draft name first, so that the final name only ever
    // appears on a complete file.
    if (int error = WriteTextFileAtomic(draft, BatchFileLines(ws, batch, minorMode)); error != kFileOk) {
        result.batchLogError = error;
        return;
    }
    // A second batch in the same second takes the next free name; a log is
    // never put over another.
    int error = kFileAlreadyExists;
    // The starting value of `error` lets the first try run. The first name is the plain stem, the
    // second ends in "-2", and so on; success or any error other than a taken name ends the loop.
    for (int n = 1; n <= kMaxLogNameTries && error == kFileAlreadyExists; ++n) {
        const fs::path name = folder / (stem + (n == 1 ? std::string() : "-" + std::to_string(n)) +
                                        std::string(kBatchLogExtension));
        error = RenameNoReplace(draft, name);
        if (error == kFileOk)
            result.batchLog = name;
    }
    // Also reached when all the names tried were taken, with `error` still saying so. The draft is
    // removed because DeleteOldLogs looks only at files with the log extension and would not clear
    // it later.
    if (error != kFileOk) {
        fs::remove(draft, ec);
        result.batchLogError = error;
    }
}

// The time is read at each call, so two calls a second apart give different headings. Code that
// must find its entries again has to make the heading once and pass it on, as FinishBatch does.
std::string NotEnteredHeading(const Workspace& ws, bool minorMode) {
    return std::string(kHeadingStart) + ws.dates.dt + " " + TimeText(ws, ":") + " " +
           std::string(minorMode ? kMinorWord : kInfractionsWord) + " not entered" + std::string(kHeadingEnd);
}

int KeepNotEntered(Workspace& ws, const std::vector<NotEnteredEntry>& entries, bool minorMode) {
    return KeepNotEnteredUnder(ws, NotEnteredHeading(ws, minorMode), entries);
}

int KeepNotEnteredUnder(Workspace& ws, std::string_view heading,
                        const std::vector<NotEnteredEntry>& entries) {
    // Returning before the heading is added keeps bare headings out of the file.
    if (entries.empty())
        return kFileOk;
    std::vector<std::string> lines{std::string(heading)};
    for (const NotEnteredEntry& kept : entries) {
        lines.push_back(kept.entry.date + "\t" + kept.entry.student + "\t" + kept.entry.staffCode + "\t" +
                        kept.entry.codes + "\t" + kept.reason);
    }
    return AppendTextLines(ws.WorkFile(kNotEnteredFile), lines);
}

// Hands the entries over only once the file no longer holds them. Otherwise they would be both in
// the caller's hands and in the file, and could be entered twice.
TakenEntries TakeNotEntered(Workspace& ws, bool minorMode, const NotEnteredFilter& take) {
    TakenEntries taken;
    const fs::path file = ws.WorkFile(kNotEnteredFile);
    const auto lines = ReadTextLines(file);
    if (!lines)
        return taken;
    SplitNotEntered split = SplitLines(*lines, minorMode, take);
    // Nothing to take means the file is not rewritten, not even to drop its blank lines.
    if (split.taken.empty())
        return taken;
    int error = kFileOk;
    if (split.left.empty()) {
        std::error_code ec;
        fs::remove(file, ec);
        if (ec)
            error = FileErrorFromErrno(ec.value());
    } else {
        error = WriteTextFileAtomic(file, split.left);
    }
    if (error != kFileOk)
        taken.fileError = error;
    else
        taken.entries = std::move(split.taken);
    return taken;
}

// Compares the whole heading line, date and time included, and does not look at the mode. Lines
// under it that do not parse are skipped, and should the same heading occur twice, the entries
// under both are returned.
std::vector<NotEnteredEntry> NotEnteredUnder(const Workspace& ws, std::string_view heading) {
    std::vector<NotEnteredEntry> entries;
    const auto lines = ReadTextLines(ws.WorkFile(kNotEnteredFile));
    if (!lines)
        return entries;
    bool under = false;
    for (const std::string& line : *lines) {
        if (IsHeading(line)) {
            under = line == heading;
        } else if (under) {
            if (std::optional<NotEnteredEntry> entry = ParseNotEnteredLine(line))
                entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

// Uses the same parting as TakeNotEntered, so with the same filter and an unchanged file both
// choose the same entries; the lines left over are simply dropped here.
std::vector<NotEnteredEntry> ReadNotEntered(const Workspace& ws, bool minorMode,
                                            const NotEnteredFilter& take) {
    const auto lines = ReadTextLines(ws.WorkFile(kNotEnteredFile));
    if (!lines)
        return {};
    return SplitLines(*lines, minorMode, take).taken;
}

// `journalled` is called once on each way through: after a bad date, after a journal that could
// not begin, or once the journal stands. A new early return before that point must call it as
// well.
FinishResult FinishBatch(Workspace& ws, const EntryBatch& batch, bool minorMode,
                         const std::function<void()>& journalled) {
    FinishResult result;
    const auto today = Today(ws);
    // All dates are checked before the first write, so one bad date in the last entry still leaves
    // everything unchanged.
    for (const BatchEntry& entry : batch.entries) {
        const DateBoxReading date = ReadDateBox(ws.dates, today, DateBox::Entry, entry.date);
        if (!date.code) {
            if (journalled)
                journalled();
            result.status = FinishStatus::InvalidDate;
            result.message = DateBoxWarning(date, kInvalidDateMessage);
            return result;
        }
    }
    // Each line's student is current while its line is entered, and only so long.
    ScopedCurrentStudent borrowed(ws.store);
    // From here until the end the batch is in its journal, so that a stop
    // on the way leaves a trace of every entry, entered or not.
    const WriteKindForTesting steps(WriteKind::BatchJournal);
    const std::string heading = NotEnteredHeading(ws, minorMode);
    // An empty batch gets no journal but still runs on, so that old logs and loaded batches are
    // cleared; the later journal steps test this flag.
    const bool journaled = !batch.entries.empty();
    BatchJournal journal(ws.WorkFile(kBatchJournalFile));
    if (journaled) {
        if (int error = journal.Begin(HeaderOf(ws, heading, minorMode), batch); error != kFileOk) {
            if (journalled)
                journalled();
            result.status =
                error == kFileAlreadyExists ? FinishStatus::JournalWaiting : FinishStatus::JournalNotWritten;
            result.message = JournalMessage(error);
            return result;
        }
    }
    if (journalled)
        journalled();
    ws.Timers().StopNetworkTimers();
    // The copy of the batch is kept before anything is encoded, so that a
    // failure on the way still leaves the batch in the log, or with the
    // publisher.
    KeepBatchLog(ws, batch, minorMode, result);
    const bool leaves = LeavesBatchForPublisher(ws) && journaled;
    if (leaves) {
        LeftBatch left;
        // The journal notes the attempt before the shared file is written and the outcome after
        // it, so a stop in between can be told from a batch not yet on its way. If the note itself
        // fails, nothing is left in the shared folder.
        left.error = journal.Leaving();
        if (left.error == kFileOk)
            left = LeaveBatchForPublisher(ws, BatchFileLines(ws, batch, minorMode), minorMode);
        result.sharedBatch = left.file;
        result.sharedBatchError = left.error;
        if (left.error != kFileOk) {
            journal.NotLeft(left.error);
            // Entries only this workstation's copy held would be lost with
            // its next download; they wait to be entered again instead.
            for (const BatchEntry& entry : batch.entries)
                result.notEntered.push_back(
                    {entry, "not left for the publisher: " + FileErrorText(left.error)});
            // The entries must be in the text file before the journal goes, since until then the
            // journal is what holds them.
            result.notEnteredError = KeepNotEnteredUnder(ws, heading, result.notEntered);
            if (int error = journal.Remove(); error != kFileOk)
                result.problems.push_back(JournalNotRemoved(error));
            // The status stays Done on this path; what tells the caller that nothing was encoded
            // is sharedBatchError.
            result.message = FinishMessage(result);
            return result;
        }
        journal.Left(left.file);
    }

    // The entries go into the records as one change, written whole once every
    // line is encoded: a stop before that leaves no entry in, after it every
    // entry the run entered.
    JournalledChange change(ws, "Done: a batch of " + std::to_string(batch.entries.size()) + " " +
                                    std::string(minorMode ? kMinorWord : kInfractionsWord));
    BuiltBatch built = BuildEntryLines(ws, batch);
    // Sorting has to come before the journal records the lines and the encoder runs, because from
    // here on a line is known by its index, and lineEntry follows that index through entryOf back
    // to the batch.
    SortEntryLines(built);
    // The publisher's copy is the one that counts for a batch left with it:
    // this workstation's copy is encoded without marks, and nothing of it is
    // offered again after a stop.
    EncodeJournal* lineJournal = nullptr;
    if (journaled && !leaves) {
        journal.Built(built);
        lineJournal = &journal;
    }
    const EncodeResult encoded = minorMode
                                     ? EncodeTimeouts(ws, built.EntryLines, built.NoteStack, lineJournal)
                                     : EncodeDetentions(ws, built.EntryLines, built.NoteStack, lineJournal);
    result.entered = encoded.entered;
    result.problems = encoded.problems;
    // Entries refused while the lines were built come first in the list; whatever the encoder or
    // the commit turns away is added behind them.
    result.notEntered = std::move(built.refused);
    // Codes past the eighth are kept already, on their own.
    auto lineEntry = [&](std::size_t index) {
        BatchEntry entry = batch.entries[built.entryOf[index]];
        // Taking the smaller size matters: resizing three codes straight to eight would add null
        // characters. An entry with ten codes comes back here with its first eight, the other two
        // being among the refused ones.
        entry.codes.resize(std::min(entry.codes.size(), kEntryCodeCount));
        return entry;
    };
    // With a journal the change is committed through it; an empty batch began none, so its change
    // commits by itself.
    const int commitError = journaled ? journal.Commit(change) : change.Commit();
    // The encoder's own list is left out in this case: its lines are among those added below, and
    // using both would keep an entry twice.
    if (commitError != kFileOk && !leaves) {
        // Nothing of the batch went into the records: every line waits to be entered again.
        result.entered = 0;
        // The batch journal, or a text file the entries change with it, that stopped them.
        const std::string reason =
            change.StoppedByTextFile()
                ? "the entries could not be written (" + change.ErrorText(commitError) + ")"
                : std::string(kJournalNotWritten) + FileErrorText(commitError) + ")";
        for (std::size_t index = 0; index < built.EntryLines.size(); ++index) {
            // An empty line has nothing to enter, so it must not turn into a kept entry.
            if (!built.EntryLines[index].empty())
                result.notEntered.push_back({lineEntry(index), reason});
        }
    } else {
        for (const NotEnteredLine& line : encoded.notEntered)
            result.notEntered.push_back({lineEntry(line.index), line.reason});
    }
    // Done before the loaded batches and the journal are deleted, so that the entries are on file
    // before the other copies of them go.
    result.notEnteredError = KeepNotEnteredUnder(ws, heading, result.notEntered);

    // Stands before the journal's removal: if the program stops among these deletions, the journal
    // is still there with the list of loaded files that HeaderOf put in it.
    if (PublishesEntries(ws))
        DeleteLoadedBatches(ws, minorMode);
    if (journaled) {
        if (int error = journal.Remove(); error != kFileOk)
            result.problems.push_back(JournalNotRemoved(error));
    }
    // Built last because removing the journal can still add a problem to report.
    result.message = FinishMessage(result);
    return result;
}

}  // namespace varsen
