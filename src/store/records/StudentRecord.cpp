/*
 * Decides what a name field holds, builds new student and extension records, and converts between
 * numbers and their text in fixed-width records and cells. The link writer and link parser must
 * agree on the mark and its four digits, as the counter's writer and reader must on its leading
 * text. All of it works on bytes in memory and leaves reading and writing files to the callers.
 */
#include "store/records/StudentRecord.h"

#include <algorithm>
#include <cstdio>

#include "base/Text.h"

namespace varsen {

namespace {

std::string_view TrimmedView(std::string_view s) {
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

bool IsEndMarkerName(std::string_view nameField) {
    // Asked of every name the order check compares: most differ in their
    // first letter, so the marker is matched where it begins.
    nameField = nameField.substr(0, kStudentNameWidth);
    std::size_t at = 0;
    while (at < nameField.size() && nameField[at] == ' ')
        ++at;
    if (nameField.substr(at, kEndMarkerName.size()) != kEndMarkerName)
        return false;
    at += kEndMarkerName.size();
    // Only blanks may follow the marker text, so "zzz zzzz" is still a student's name.
    return nameField.find_first_not_of(' ', at) == std::string_view::npos;
}

bool IsStudentName(std::string_view nameField) {
    nameField = nameField.substr(0, kStudentNameWidth);
    // The cast keeps bytes of 128 and above from turning negative where char is signed, which
    // would reject names that begin with an accented letter.
    if (nameField.empty() || static_cast<unsigned char>(nameField[0]) < 32)
        return false;
    // Asked of every record at every opening: a name that begins with neither
    // a blank nor the marker's first letter holds text and is not the marker.
    if (nameField[0] != ' ' && nameField[0] != kEndMarkerName[0])
        return true;
    // Names that begin with a blank or "z" need the full test: "zoe" passes, "  zzz zzz" and an
    // all-blank field do not.
    const std::string_view trimmed = TrimmedView(nameField);
    return !trimmed.empty() && trimmed != kEndMarkerName;
}

StudentRecord StudentRecord::NewStudent(std::string_view name, std::string_view dataSinceCode,
                                        std::uint8_t defaultStageMask, bool editorWorkstation) {
    // The default constructor fills the record with blanks, so a field not set below, such as the
    // student number, reads as blank.
    StudentRecord r;
    r.SetStudentName(name);
    r.SetDataSinceCode(dataSinceCode);
    r.SetRestartCode(kNoRestart);
    r.SetSlipState(0);
    r.SetGradeCode("#");
    r.SetConsequenceMask(defaultStageMask);
    r.SetConsequenceByte(0);
    r.SetFlags("??????");
    r.SetEthnicCode("??");
    r.SetEditMark(editorWorkstation ? "X" : "C");
    r.SetReserved16(kReserved16Mark);
    r.SetStageMarks("..4");
    r.SetHistory(std::string(kHistoryLength, '/'));
    return r;
}

bool StudentRecord::IsEndMarker() const {
    return IsEndMarkerName(StudentName());
}

ExtensionRecord ExtensionRecord::FromSpill(std::string_view cells112, std::string_view nameField) {
    std::string raw(cells112.substr(0, 112));
    // Fewer than 14 cells are filled up with "/", which keeps the owner's name at position 114;
    // the parts add up to 112 + 1 + 13 + 2 = 128 bytes.
    raw.resize(112, '/');
    raw += '/';
    std::string owner(nameField.substr(0, kExtensionOwnerLength));
    owner.resize(kExtensionOwnerLength, ' ');
    raw += owner;
    raw += "\r\n";
    return ExtensionRecord(raw);
}

ExtensionRecord ExtensionRecord::Counter(long lastUsed) {
    std::string text(kExtensionRecordLength, ' ');
    std::string digits = std::to_string(lastUsed);
    // A number prints with a blank where a plus sign would stand.
    std::size_t at = lastUsed < 0 ? 0 : 1;
    // Replacing as many characters as are inserted keeps the text at 128.
    text.replace(at, digits.size(), digits);
    return ExtensionRecord(text);
}

long ExtensionRecord::CounterValue() const {
    std::size_t i = 0;
    const std::string& b = bytes_;
    while (i < b.size() && (b[i] == ' ' || b[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < b.size() && (b[i] == '-' || b[i] == '+')) {
        negative = b[i] == '-';
        ++i;
    }
    long value = 0;
    while (i < b.size() && b[i] >= '0' && b[i] <= '9') {
        // Past nine significant digits the rest are skipped without being added, so the value
        // stays below 1000000000 and fits a 32-bit long.
        if (value < 100000000)
            value = value * 10 + (b[i] - '0');
        ++i;
    }
    return negative ? -value : value;
}

std::string ExtensionLinkCell(long recordNumber) {
    char buf[16];
    // Zero padding makes the cell exactly eight characters: 57 becomes "EXTE0057". A fifth digit
    // would overrun the cell.
    std::snprintf(buf, sizeof buf, "%04ld", recordNumber);
    return std::string(kExtensionLinkMark) + buf;
}

long ExtensionLinkTarget(std::string_view cell) {
    constexpr std::size_t kDigits = 4;
    if (cell.size() < kExtensionLinkMark.size() + kDigits || !HasExtensionLinkMark(cell))
        return 0;
    long n = 0;
    for (char c : cell.substr(kExtensionLinkMark.size(), kDigits)) {
        // One bad digit voids the whole link, so a cell can bear the mark and still give 0, as
        // "EXTE00x7" and "EXTE0000" both do.
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::string ExtensionCellsText(std::string_view cells) {
    std::string text(cells);
    // Compared as unsigned, bytes of 128 and above are kept.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; }, ' ');
    return text;
}

std::string ExtensionOwnerText(std::string_view nameField) {
    std::string owner(nameField.substr(0, kExtensionOwnerLength));
    owner.resize(kExtensionOwnerLength, ' ');
    // Only NUL is replaced here; other bytes below 32 stay, unlike in ExtensionCellsText.
    std::replace(owner.begin(), owner.end(), '\0', ' ');
    return owner;
}

std::string StudentIdent(const StudentRecord& student) {
    const std::string number = TrimRight(student.StudentNumber());
    if (number.empty())
        return student.StudentName();
    return "[" + number + "]";
}

}  // namespace varsen
