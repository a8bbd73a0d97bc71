/*
 * Keeps the call-home list as a text file and decides, after a new history entry, which lines go
 * onto it. CheckCallHome tests the newest entry's code first and returns on a match; otherwise it
 * walks back through the history counting recent entries, then adds an alert, a request, both or
 * neither. Lines are built at fixed widths so that equal requests are equal text, which
 * ReadCallHomeList relies on to drop repeats.
 */
#include "store/formats/CallHome.h"

#include <algorithm>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "store/formats/SiteState.h"
#include "store/formats/StaffTable.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"
#include "store/records/StudentRecord.h"
#include "store/records/TextFiles.h"

namespace varsen {

namespace {

// The option letter of SpecialRequest that turns counselor alerts on.
constexpr char kCounselorOption = 'o';
// Detention and minor entries in the window that raise a counselor alert.
constexpr int kCounselorAlertEntries = 3;
// Kinds that are part of an event already counted (M, m), or no event by a
// staff member at all (parent contacts, fresh starts).
constexpr std::string_view kUncountedKinds = "MmCF";

// At width 2, "abc" becomes "ab", and "a" becomes "a" followed by one blank.
std::string Fixed(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// A key that is not in the staff table counts as not exempt, so its entries are still checked.
bool IsExempt(const StaffTable& table, std::string_view staffKey) {
    const StaffRow* row = table.FindKey(staffKey);
    return row && row->code.find(kStaffExemptMark) != std::string::npos;
}

// A minor entry is checked against the minor call-home codes, any other
// against the infraction call-home codes.
bool IsCallHomeCode(const SiteState& site, std::string_view entry) {
    // The kind is at offset 0, the staff key at 1 and 2, and the code at 3, so the entry must hold
    // at least four characters.
    const char kind = entry[0];
    const std::string& codes = (kind == kKindMinor || kind == kKindFurtherMinor)
                                   ? site.CallHomeMinorCodes
                                   : site.CallHomeInfractionCodes;
    return codes.find(entry[3]) != std::string::npos;
}

}  // namespace

std::string CallHomeRequestLine(std::string_view staffKey, std::string_view storedName) {
    return Fixed(staffKey, kStaffKeyLength) + Fixed(storedName, kStudentNameWidth);
}

std::string CounselorAlertLine(std::string_view storedName) {
    return std::string(kCounselorAlertKey) + Fixed(storedName, kStudentNameWidth);
}

int AppendCallHome(const std::filesystem::path& workingDir, const std::vector<std::string>& lines) {
    const OwnFile file = ResolveOwnFileName(workingDir, kCallHomeFile);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        std::vector<std::string> fresh{std::string(kCallHomeEndLine)};
        fresh.insert(fresh.end(), lines.begin(), lines.end());
        return AppendTextLines(file, fresh);
    }
    return AppendTextLines(file, lines);
}

std::vector<std::string> ReadCallHomeList(const std::filesystem::path& workingDir) {
    auto lines = ReadTextLines(ResolveFileName(workingDir, kCallHomeFile));
    if (!lines)
        return {};
    std::stable_sort(lines->begin(), lines->end(), SortTextLess);
    std::vector<std::string> list;
    for (std::string& line : *lines) {
        if (line == kCallHomeEndLine)
            break;
        // Sorting has put equal lines side by side, so comparing with the last line kept is
        // enough.
        if (!list.empty() && list.back() == line)
            continue;
        list.push_back(std::move(line));
    }
    return list;
}

int CallHomeRequestCount(const std::filesystem::path& workingDir) {
    auto lines = ReadTextLines(ResolveFileName(workingDir, kCallHomeFile));
    if (!lines)
        return 0;
    return static_cast<int>(std::count_if(lines->begin(), lines->end(), [](const std::string& line) {
        return !line.empty() && line != kCallHomeEndLine;
    }));
}

int ClearCallHomeList(const std::filesystem::path& workingDir) {
    return WriteTextFileAtomic(ResolveFileName(workingDir, kCallHomeFile), {std::string(kCallHomeEndLine)});
}

CallHomeResult CheckCallHome(const CallHomeInputs& in) {
    CallHomeResult result;
    const StudentRecord& student = in.student;
    const std::string newest = student.Cell(0);
    result.StaffLookupResult = newest.substr(1, kStaffKeyLength);
    const std::string& staffKey = result.StaffLookupResult;
    if (IsExempt(in.staff, staffKey))
        return result;

    const std::string name = student.StudentName();
    auto append = [&](std::string line) {
        // After one failed append, later lines are not tried, so the first error is kept and
        // appended lists only lines that went in.
        if (result.fileError != kFileOk)
            return;
        result.fileError = in.append ? in.append({line}) : AppendCallHome(in.workingDir, {line});
        if (result.fileError == kFileOk)
            result.appended.push_back(std::move(line));
    };

    // A match ends the check here: the history is not walked, so no counselor alert is considered
    // and chainDamaged stays false.
    if (!HistoryWalk::IsEmptyCell(newest) && IsCallHomeCode(in.site, newest)) {
        append(CallHomeRequestLine(staffKey, name));
        return result;
    }

    const int today = DecodeDayNumber(in.today);
    const bool counselor = in.optionLetters.find(kCounselorOption) != std::string_view::npos;
    int staffCount = 0;
    int otherCount = 0;

    // An extension record is read only when its newest entry is no later than
    // the last entry walked; one out of that order is passed over, and the
    // walk goes on at the record its own link names.
    long record = HistoryWalk::kStudentRecord;
    bool passOver = false;
    bool walkedAny = false;
    int lastDay = 0;

    HistoryWalk walk(student, in.extensions);
    while (walk.Next()) {
        const std::string_view cell = walk.Cell();
        const int day = DecodeDayNumber(cell);
        if (walk.Record() != record) {
            record = walk.Record();
            // If the last entry walked was day 120, a record starting at day 130 is passed over
            // and one starting at 120 is read. While no entry has been walked lastDay means
            // nothing, hence walkedAny.
            passOver = walkedAny && day > lastDay;
        }
        if (passOver)
            continue;
        // With CallHomeDays 30, an entry 29 days old can be counted and one 30 days old ends the
        // walk. The count is tested before the current cell is added, and reaching CallHomeEvents
        // also stops the counting for the counselor alert.
        if (staffCount == in.site.CallHomeEvents || today - day >= in.site.CallHomeDays)
            break;
        walkedAny = true;
        lastDay = day;
        const char kind = cell[0];
        // Uncounted kinds have already moved lastDay, so they still serve the order test for the
        // next record.
        if (kUncountedKinds.find(kind) != std::string_view::npos)
            continue;
        if (cell.substr(1, kStaffKeyLength) == staffKey)
            ++staffCount;
        if (counselor && (kind == kKindDetention || kind == kKindMinor))
            ++otherCount;
    }
    result.chainDamaged = walk.ChainDamaged();

    // The alert goes first, so if it cannot be appended the request is not tried either.
    if (counselor && otherCount >= kCounselorAlertEntries)
        append(CounselorAlertLine(name));
    if (staffCount >= in.site.CallHomeEvents)
        append(CallHomeRequestLine(staffKey, name));
    return result;
}

}  // namespace varsen
