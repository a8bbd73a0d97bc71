#include "store/formats/StaffTable.h"

#include <algorithm>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"

namespace varsen {

namespace {

constexpr std::string_view kStaffCodeCharacters = "abcdefghijklmnopqrstuvwxyz0123456789";
// The second character of a key, in the order new keys take them (which is
// also their sort order). After "?" the sequence goes on in lower-case
// letters: the loader lower-cases every key it reads, so a capital written
// today would come back as another key after the next start.
constexpr std::string_view kKeySequence = "123456789:;<=>?abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kErrorText = "error";

std::string_view CutBeforeExempt(std::string_view text) {
    return text.substr(0, text.find(kStaffExemptMark));
}

bool IsStaffCodeText(std::string_view text) {
    return text.find_first_not_of(kStaffCodeCharacters) == std::string_view::npos;
}

// Staff lines as the loader reads them: lower case, without leading blanks.
// The end test ignores trailing blanks too, which an editor may leave.
bool IsStaffEndLine(std::string_view item) {
    return TrimRight(item) == kStaffFileEndLine;
}

}  // namespace

const StaffRow* StaffTable::FindCode(std::string_view code) const {
    const std::string wanted(TrimRight(CutBeforeExempt(LowerAscii(code))));
    for (const StaffRow& row : rows) {
        if (TrimRight(CutBeforeExempt(row.code)) == wanted)
            return &row;
    }
    return nullptr;
}

const StaffRow* StaffTable::FindKey(std::string_view key) const {
    for (const StaffRow& row : rows) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

StaffFileStatus LoadStaffTable(StaffTable& table, const std::filesystem::path& workingDir) {
    table.rows.clear();
    auto lines = ReadTextLines(ResolveFileName(workingDir, kStaffFile));
    if (!lines)
        return StaffFileStatus::NotFound;
    return ParseStaffLines(table, *lines);
}

StaffFileStatus ParseStaffLines(StaffTable& table, const std::vector<std::string>& lines) {
    table.rows.clear();
    for (const std::string& line : lines) {
        std::string item = LowerAscii(TrimLeft(line));
        if (item.empty())
            continue;
        if (IsStaffEndLine(item))
            return StaffFileStatus::Complete;
        // Row 275 is the end row's; a file that fills it with a staff member
        // cannot be mended by adding an end line behind, so it is read as far
        // as the table goes and left as it is.
        if (table.rows.size() == kMaxStaffMembers)
            return StaffFileStatus::Overfull;
        StaffRow row;
        row.key = item.substr(0, kStaffKeyLength);
        if (item.size() > kStaffKeyLength)
            row.code = item.substr(kStaffKeyLength);
        table.rows.push_back(std::move(row));
    }
    return StaffFileStatus::EndLineMissing;
}

void ValidateStaffCode(std::string& code) {
    code = LowerAscii(code);
    if (!IsStaffCodeText(code))
        code = kBadStaffCode;
}

std::string LookUpStaff(const StaffTable& table, std::string_view text, StaffLookup direction,
                        const StaffKeyQuestion& askForKey) {
    std::string lowered = LowerAscii(text);
    if (lowered == kErrorText)
        return lowered;

    if (direction == StaffLookup::KeyToCode) {
        if (const StaffRow* row = table.FindKey(lowered)) {
            std::string code = row->code.substr(0, kStaffCodeLength);
            code.resize(kStaffCodeLength, ' ');
            return code;
        }
        return "!" + lowered + "!";
    }

    // The exempt mark and the padding are cut before the trim, so that a
    // padded code marked exempt ("ab  *") is still found as "ab".
    std::string wanted(TrimRight(CutBeforeExempt(lowered)));
    if (const StaffRow* row = table.FindCode(wanted))
        return row->key;
    // An empty code names nobody; there is nothing to ask about.
    if (!wanted.empty() && IsStaffCodeText(wanted) && askForKey) {
        if (std::optional<std::string> key = askForKey(wanted))
            return *key;
    }
    return wanted;
}

std::optional<std::string> NewStaffKey(const StaffTable& table, std::string_view code) {
    std::string lowered = LowerAscii(TrimLeft(code));
    if (lowered.empty())
        return std::nullopt;
    const char initial = lowered[0];
    for (char next : kKeySequence) {
        std::string key{initial, next};
        if (key == kStaffEndKey)
            continue;
        if (!table.FindKey(key))
            return key;
    }
    return std::nullopt;
}

std::string StaffCodeTooLongMessage(std::string_view typed) {
    return "Staff codes can be no more than " + std::to_string(kStaffCodeLength) +
           " letters long. Please type a shorter code than " + std::string(typed) + ".";
}

bool IsReservedStaffCode(std::string_view code) {
    const std::string trimmed = TrimRight(code);
    return trimmed == kNoneStaffCode || trimmed == kOfficeStaffCode || trimmed == kRemovedStaffCode;
}

StaffAddResult AddStaffMember(StaffTable& table, std::string_view code) {
    StaffAddResult result;
    // A tab, line break or other control byte in a code would split its line
    // of teacher.dat, or hide in it, and the next start would read another table.
    if (HasControlCharacter(code)) {
        result.message =
            "A staff code cannot hold a tab, a line break or another control character. "
            "Please type the code again.";
        return result;
    }
    std::string shown(TrimRight(TrimLeft(code)));
    if (table.rows.size() >= kMaxStaffMembers) {
        result.message = "Your staff list is full: it holds " + std::to_string(kMaxStaffMembers) +
                         " staff codes, the most it can hold. Remove a staff code that is no longer in use "
                         "before you add " +
                         shown + ".";
        return result;
    }
    if (shown.empty()) {
        result.message = "Please enter a staff code to add.";
        return result;
    }
    std::string checked = shown;
    ValidateStaffCode(checked);
    if (checked == kBadStaffCode) {
        result.message = shown + " contains an illegal character, please use only letters of the alphabet.";
        result.title = "Please try again.";
        return result;
    }
    // Cut, the code would stand for another one than typed.
    if (checked.size() > kStaffCodeLength) {
        result.message = StaffCodeTooLongMessage(shown);
        result.title = "Please try again.";
        return result;
    }
    const std::string_view stored = checked;
    // The end row's code would read as the end of the list to every reader.
    if (stored == kStaffEndCode) {
        result.message = shown + " is reserved for the end of the staff list, please choose another code.";
        result.title = "Please try again.";
        return result;
    }
    if (table.FindCode(stored)) {
        result.message = shown + " is already in your list of staff codes.";
        result.title = "PLEASE NOTE:";
        return result;
    }
    if (IsReservedStaffCode(stored)) {
        result.message = "\"" + std::string(stored) +
                         "\" has special meaning to the VRS software. Please choose another code.";
        result.title = "Please try again.";
        return result;
    }
    std::optional<std::string> key = NewStaffKey(table, shown);
    if (!key) {
        result.message = "Every staff key for codes beginning with \"" + LowerAscii(shown.substr(0, 1)) +
                         "\" is in use. Please choose a staff code that begins with another letter.";
        return result;
    }
    StaffRow row;
    row.key = *key;
    row.code = std::string(stored);
    row.code.resize(kStaffCodeLength, ' ');
    auto at = std::upper_bound(table.rows.begin(), table.rows.end(), row.key,
                               [](const std::string& k, const StaffRow& r) { return k < r.key; });
    table.rows.insert(at, row);
    result.added = true;
    result.key = row.key;
    return result;
}

std::vector<std::string> StaffFileLines(const StaffTable& table) {
    std::vector<std::string> lines;
    lines.reserve(table.rows.size() + 1);
    for (const StaffRow& row : table.rows)
        lines.push_back(row.key + row.code);
    lines.emplace_back(kStaffFileEndLine);
    return lines;
}

int WriteStaffFile(const StaffTable& table, const std::filesystem::path& workingDir) {
    return WriteTextFileAtomic(ResolveFileName(workingDir, kStaffFile), StaffFileLines(table));
}

int RepairTeacherFile(const std::filesystem::path& workingDir) {
    const auto file = ResolveFileName(workingDir, kStaffFile);
    auto lines = ReadTextLines(file);
    if (!lines)
        return kFileNotFound;
    std::vector<std::string> kept;
    kept.reserve(lines->size() + 1);
    for (std::string& line : *lines) {
        if (!TrimLeft(line).empty())
            kept.push_back(std::move(line));
    }
    if (kept.empty() || !IsStaffEndLine(LowerAscii(TrimLeft(kept.back()))))
        kept.emplace_back(kStaffFileEndLine);
    // The new file replaces the old one in a single rename: there is never a
    // moment without a teacher.dat, whatever happens during the rewrite.
    return WriteTextFileAtomic(file, kept);
}

}  // namespace varsen
