/*
 * Rewrites a range of student records through a journal file, so that the range ends up either
 * wholly moved or repairable. MoveStudentRecord builds both images of the range in memory, saves
 * them with JournalBytes, writes the records, flushes and then deletes the journal. The journal's
 * presence in the working folder is thus the sign of an unfinished move. FinishInterruptedMove
 * reads it back through ParseJournal and either completes the writes or sets the journal aside.
 * File errors on the way go to StudentFileNotWritten, which does not return.
 */
#include "store/opening/MoveJournal.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/WorkFiles.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLineEnd = "\r\n";

// The records first .. first + before.size() - 1 as they stood when the move
// began and as it leaves them. On disk: the line "first,count" and then the
// records, those before the move first.
struct Journal {
    long first = 0;
    // Index k in either vector is record first + k, so both always have the same size.
    std::vector<std::string> before;
    std::vector<std::string> after;
};

// Nothing separates the records; ParseJournal cuts them apart by kStudentRecordLength alone.
// Moving record 5 to 8 gives "5,4", the line end, and then eight records.
std::string JournalBytes(const Journal& journal) {
    std::string bytes = std::to_string(journal.first) + "," + std::to_string(journal.before.size());
    bytes += kLineEnd;
    for (const std::string& record : journal.before)
        bytes += record;
    for (const std::string& record : journal.after)
        bytes += record;
    return bytes;
}

// The whole text must be one number of 1 or more: "", "12x", "0", "-3" and a value too large for
// long all give nullopt.
std::optional<long> ParseNumber(std::string_view text) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

// nullopt for bytes that are no whole journal.
std::optional<Journal> ParseJournal(std::string_view bytes) {
    // Only the first line end counts, so one inside a record does no harm.
    const std::size_t lineEnd = bytes.find(kLineEnd);
    if (lineEnd == std::string_view::npos)
        return std::nullopt;
    const std::string_view header = bytes.substr(0, lineEnd);
    const std::size_t comma = header.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const std::optional<long> first = ParseNumber(header.substr(0, comma));
    const std::optional<long> count = ParseNumber(header.substr(comma + 1));
    const std::string_view records = bytes.substr(lineEnd + kLineEnd.size());
    // The size is divided rather than the count multiplied, as a damaged header may hold a count
    // whose product would overflow. With a count of 4, seven records give 3 and fail; eight
    // records and 10 stray bytes give 4, but the remainder fails.
    if (!first || !count || records.size() / 2 / kStudentRecordLength != static_cast<std::size_t>(*count) ||
        records.size() % (2 * kStudentRecordLength) != 0)
        return std::nullopt;
    Journal journal;
    journal.first = *first;
    for (long k = 0; k < 2 * *count; ++k) {
        std::string record(
            records.substr(static_cast<std::size_t>(k) * kStudentRecordLength, kStudentRecordLength));
        (k < *count ? journal.before : journal.after).push_back(std::move(record));
    }
    return journal;
}

std::string RangeText(const Journal& journal) {
    return "records" + NumberText(journal.first) + " to" +
           NumberText(journal.first + static_cast<long>(journal.before.size()) - 1);
}

// The rename takes the journal away from the name FinishInterruptedMove looks for, so the next
// opening does not stop at it again. A journal set aside earlier is replaced.
MoveJournalOutcome SetAside(Workspace& ws, const std::string& why) {
    std::error_code ec;
    fs::rename(ws.WorkFile(kMoveJournalFile), ws.WorkFile(kMoveJournalSetAsideFile), ec);
    AppendEvent(ws, "Name order: an interrupted move was not finished, " + why + "; it was kept as " +
                        std::string(kMoveJournalSetAsideFile));
    return MoveJournalOutcome::SetAside;
}

}  // namespace

// Callers rely on this not returning: FinishInterruptedMove dereferences its bytes right after the
// call.
void StudentFileNotWritten(Workspace& ws, const std::string& where, int error) {
    Trace(ws, "--- ERROR TRAP - " + where + "/" + std::to_string(error));
    Tell(ws.platform,
         "The student file could not be written (file error " + std::to_string(error) +
             "). Please relaunch your program.",
         std::string(kFileErrorTitle), MsgIcon::Critical);
    EndProgram(ws);
}

// When from equals to nothing is written, even if the bytes of `record` differ from those in the
// file.
void MoveStudentRecord(Workspace& ws, long from, long to, const StudentRecord& record) {
    if (from == to)
        return;
    RecordFile& file = ws.store.students;
    Journal journal;
    journal.first = std::min(from, to);
    const long last = std::max(from, to);
    for (long n = journal.first; n <= last; ++n)
        journal.before.push_back(file.Read(n));
    // The records passed over close up behind the one that moves.
    journal.after = journal.before;
    const auto at = [&](long n) { return journal.after.begin() + (n - journal.first); };
    if (to > from) {
        // Moving 5 to 8 turns 5 6 7 8 into 6 7 8 5.
        std::rotate(at(from), at(from) + 1, at(to) + 1);
    } else {
        // Moving 8 to 5 turns 5 6 7 8 into 8 5 6 7.
        std::rotate(at(to), at(from), at(from) + 1);
    }
    *at(to) = record.Bytes();

    // No record has been touched yet, so a failure here leaves the student file as it was.
    if (int error = WriteFileAtomic(ws.WorkFile(kMoveJournalFile), JournalBytes(journal)); error != kFileOk)
        StudentFileNotWritten(ws, "NameOrder/MoveJournal", error);
    for (long n = journal.first; n <= last; ++n) {
        const std::string& bytes = journal.after[static_cast<std::size_t>(n - journal.first)];
        if (file.View(n) == bytes)
            continue;
        if (int error = file.Write(n, bytes); error != kFileOk)
            StudentFileNotWritten(ws, "NameOrder/WriteRecord", error);
    }
    // The records must be on disk before the journal that could finish them goes.
    if (int error = file.Flush(); error != kFileOk)
        StudentFileNotWritten(ws, "NameOrder/Flush", error);
    // A journal left behind would be compared with records edited later, so the program does not
    // go on while it is still there.
    std::error_code ec;
    fs::remove(ws.WorkFile(kMoveJournalFile), ec);
    if (ec)
        StudentFileNotWritten(ws, "NameOrder/RemoveMoveJournal", FileErrorFromErrno(ec.value()));
}

// The first loop only reads and the second writes, so a mismatch anywhere leaves the file
// untouched. The journal goes last, so a repair that is itself cut short can simply be run again.
MoveJournalOutcome FinishInterruptedMove(Workspace& ws) {
    if (!FileExistsCi(ws.paths.WorkingDir, kMoveJournalFile))
        return MoveJournalOutcome::None;
    int error = kFileOk;
    const std::optional<std::string> bytes = ReadFileBytes(ws.WorkFile(kMoveJournalFile), error);
    if (!bytes)
        StudentFileNotWritten(ws, "NameOrder/ReadMoveJournal", error);
    const std::optional<Journal> journal = ParseJournal(*bytes);
    if (!journal)
        return SetAside(ws, "its journal is damaged");
    // Tested before Open, which would start a new file under a missing name, as the rebuild does
    // for its draft.
    if (!FileExistsCi(ws.paths.WorkingDir, kStudentFile))
        return SetAside(ws, "there is no student file");

    RecordFile file;
    if (error = file.Open(ws.WorkFile(kStudentFile), kStudentRecordLength); error != kFileOk)
        StudentFileNotWritten(ws, "NameOrder/FinishMove", error);
    // A move cut short leaves each record of its range as it was or as the
    // move leaves it; anything else was written since, by another hand.
    const std::size_t count = journal->before.size();
    // If a move of 5 to 8 stopped after two writes, 5 and 6 match `after`, 7 and 8 match `before`,
    // and the move can be finished.
    for (std::size_t k = 0; k < count; ++k) {
        const std::string_view now = file.View(journal->first + static_cast<long>(k));
        if (now != journal->before[k] && now != journal->after[k]) {
            file.Close();
            return SetAside(ws, RangeText(*journal) + " no longer hold what it moved");
        }
    }
    for (std::size_t k = 0; k < count; ++k) {
        const long n = journal->first + static_cast<long>(k);
        if (file.View(n) == journal->after[k])
            continue;
        if (error = file.Write(n, journal->after[k]); error != kFileOk)
            StudentFileNotWritten(ws, "NameOrder/FinishMove", error);
    }
    if (error = file.Flush(); error != kFileOk)
        StudentFileNotWritten(ws, "NameOrder/FinishMove", error);
    file.Close();
    std::error_code ec;
    // If the program stops just before this, the next opening finds every record already matching
    // `after`, writes none and only removes the journal.
    fs::remove(ws.WorkFile(kMoveJournalFile), ec);
    if (ec)
        StudentFileNotWritten(ws, "NameOrder/RemoveMoveJournal", FileErrorFromErrno(ec.value()));
    AppendEvent(ws, "Name order: a move of " + RangeText(*journal) + " that was interrupted was finished");
    return MoveJournalOutcome::Finished;
}

}  // namespace varsen
