/*
 * Checks the codes typed for an entry and turns a batch of grid entries into fixed-width lines of
 * day code, note number, staff key, padded codes and student. The building pass works in grid
 * order, because a line's note number is a position in the note stack filled along the way;
 * entries that cannot become a line are set aside with a reason. Sorting comes after building and
 * may reorder lines freely, since each line already carries its note number and its entry position
 * moves with it.
 */
#include "entry/EntryBatch.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "base/Text.h"
#include "store/Workspace.h"
#include "store/WorkspaceStaff.h"
#include "store/formats/SiteState.h"
#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "store/records/TextFiles.h"

namespace varsen {

namespace {

constexpr std::string_view kMissingCode = "Missing Infraction Code";
constexpr std::string_view kInvalidInfractionCode = "Invalid Infraction Code";
constexpr std::string_view kInvalidMinorCode = "Invalid Time Out Code";
constexpr std::string_view kTooManyCodes =
    "An entry holds no more than 8 codes. Please enter the other codes as a second entry.";
constexpr std::string_view kAbsenceWithCodes =
    "An absence (code 0) is entered on its own. Please enter the other codes as a second entry.";
// The note counter starts here so that its last two digits are the note number.
constexpr int kNoteCounterStart = 100;

const std::string& ModeCodes(const Workspace& ws, bool minorMode) {
    return minorMode ? ws.site.MinorCodes : ws.site.InfractionCodes;
}

// Keeps the last two digits with leading zero, so a counter of 103 gives "03".
std::string TwoDigits(int n) {
    const int v = n % 100;
    return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

// The student as a line carries it: a tagged name gives only its number.
std::string LineStudent(std::string_view cell) {
    // "[12345] Ruth Lane" gives "12345"; without a closing bracket, everything after the opening
    // one is taken.
    if (!cell.empty() && cell.front() == '[') {
        const std::size_t close = cell.find(']');
        return std::string(
            cell.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    return std::string(cell);
}

// Blank padding is trimmed before the lookup, and a blank code returns early so that the lookup is
// not run for it. The key that comes back counts only if the staff table holds it.
std::optional<std::string> StaffKeyOf(Workspace& ws, std::string_view staffCode) {
    const std::string code = TrimBlanks(staffCode);
    if (code.empty())
        return std::nullopt;
    std::string key = LookUpStaff(ws, code, StaffLookup::CodeToKey);
    if (!ws.staff.FindKey(key))
        return std::nullopt;
    return key;
}

}  // namespace

// The trimmed, upper-cased codes are returned even when a message is set. Validity is tested
// before length, so nine codes with an unknown one among them report the unknown code.
EntryCodesCheck CheckEntryCodes(const Workspace& ws, std::string_view typed, bool minorMode) {
    EntryCodesCheck check;
    check.codes = UpperAscii(TrimBlanks(typed));
    if (check.codes.empty()) {
        check.message = kMissingCode;
        return check;
    }
    const std::string& valid = ModeCodes(ws, minorMode);
    for (char c : check.codes) {
        if (valid.find(c) == std::string::npos) {
            check.message = minorMode ? kInvalidMinorCode : kInvalidInfractionCode;
            return check;
        }
    }
    // The line that carries an entry to its encoder has room for eight codes;
    // more would be lost there.
    if (check.codes.size() > kEntryCodeCount) {
        check.message = kTooManyCodes;
    } else if (!minorMode && check.codes.size() > 1 && check.codes.front() == kAbsenceCode) {
        // The detention encoder takes an entry that leads with the absence as
        // an absence alone; the codes behind it would be lost.
        check.message = kAbsenceWithCodes;
    }
    return check;
}

std::string CodeDescription(const Workspace& ws, char code, bool minorMode) {
    const std::string& codes = ModeCodes(ws, minorMode);
    const std::vector<std::string>& names = minorMode ? ws.site.MinorNames : ws.site.InfractionNames;
    const std::size_t pos = codes.find(code);
    // Codes and names are paired by position, and the name list may be shorter than the code list.
    if (pos == std::string::npos || pos >= names.size())
        return {};
    return names[pos];
}

BuiltBatch BuildEntryLines(Workspace& ws, const EntryBatch& batch) {
    BuiltBatch built;
    const auto today = Today(ws);
    int noteCounter = kNoteCounterStart;
    for (std::size_t i = 0; i < batch.entries.size(); ++i) {
        const BatchEntry& entry = batch.entries[i];
        // Every row of an entry with a note carries the note, so each row
        // moves the counter and puts the path on the stack; the line takes
        // the number of its last row.
        std::string noteNumber = "00";
        const std::string note = TrimBlanks(entry.noteFile);
        // This runs before any refusal, so a refused entry still uses up its numbers and the stack
        // stays in step with the counter. If the first entry with a note has three codes, the path
        // is pushed three times and the line gets "03", whose stack index 2 holds that path. An
        // entry without codes still counts as one row.
        if (!note.empty()) {
            for (std::size_t row = 0; row < std::max<std::size_t>(1, entry.codes.size()); ++row) {
                ++noteCounter;
                built.NoteStack.push_back(note);
            }
            noteNumber = TwoDigits(noteCounter);
        }

        auto refuse = [&](std::string reason) { built.refused.push_back({entry, std::move(reason)}); };
        const std::string student = LineStudent(TrimBlanks(entry.student));
        // Tests again after the tag is taken off, since "[ ] Ruth Lane" leaves only a blank as its
        // number.
        if (TrimBlanks(student).empty()) {
            refuse("no student");
            continue;
        }
        if (entry.codes.empty()) {
            refuse("no code");
            continue;
        }
        const DateBoxReading date = ReadDateBox(ws.dates, today, DateBox::Entry, entry.date);
        const std::optional<std::string>& dayCode = date.code;
        // The day code must be exactly two characters, or every later column of the line would
        // shift.
        if (!dayCode || dayCode->size() != 2) {
            refuse(!date.reason.empty() ? date.reason : "not a date: " + entry.date);
            continue;
        }
        // Comes after the other refusals because the lookup may prompt the user, which would be
        // pointless for an entry already turned down.
        const auto staffKey = StaffKeyOf(ws, entry.staffCode);
        if (!staffKey) {
            refuse("staff code not in the staff table: " + TrimBlanks(entry.staffCode));
            continue;
        }

        std::string codes = entry.codes.substr(0, kEntryCodeCount);
        // "AB" becomes "AB......", which keeps the student starting at character 15.
        codes.resize(kEntryCodeCount, kCodePad);
        if (entry.codes.size() > kEntryCodeCount) {
            BatchEntry rest = entry;
            rest.codes = entry.codes.substr(kEntryCodeCount);
            // The note stays with the line built from the first eight codes, so the leftover entry
            // must not carry it too.
            rest.noteFile.clear();
            built.refused.push_back({rest, "codes past the eighth of an entry"});
        }
        built.EntryLines.push_back(*dayCode + noteNumber + *staffKey + codes + student);
        built.entryOf.push_back(i);
    }
    return built;
}

void SortEntryLines(BuiltBatch& built) {
    // Positions are sorted rather than the lines themselves, so one order can be applied to both
    // lists. Equal lines keep their grid order.
    std::vector<std::size_t> order(built.EntryLines.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return SortTextLess(built.EntryLines[a], built.EntryLines[b]);
    });
    std::vector<std::string> lines;
    std::vector<std::size_t> entryOf;
    for (std::size_t k : order) {
        // Lines are moved out only once sorting is done, because the comparison reads them in
        // place.
        lines.push_back(std::move(built.EntryLines[k]));
        entryOf.push_back(built.entryOf[k]);
    }
    built.EntryLines = std::move(lines);
    built.entryOf = std::move(entryOf);
}

}  // namespace varsen
