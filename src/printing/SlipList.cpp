/*
 * Turns slip list entries, attendance sort lines and improved-level lines into text and back, and
 * reads and rewrites the list file in the working folder. For a student, SlipListLineFor takes the
 * stage from SlipStageLetter and adds staff code, grade and record number; FormatSlipListLine then
 * makes the text that ParseSlipListLine can take apart. The three line forms share the number
 * handling, so the offset is added in ListedNumber and taken off in RecordNumberAfter. Parsers
 * answer a line of the wrong form with nullopt, and a cleared list is told from a filled one by
 * its first line alone.
 */
#include "printing/SlipList.h"

#include <algorithm>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"
#include "store/formats/StaffTable.h"

namespace varsen {

namespace {

// Looked for anywhere in a student's stage marks by SlipStageLetter.
constexpr char kSlipListNonProgressiveOwed = '\\';
constexpr char kKindergarten = 'K';

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsStageLetter(char c) {
    return (c >= 'a' && c <= 'g') || c == kNonProgressiveStage || c == kWelcomeBackStage;
}

// The first field of a line as the list's writer leaves it: up to the first
// comma, without the blanks and quotes around it.
std::string FirstField(std::string_view line) {
    // Without a comma find gives npos, and substr then takes the whole line.
    std::string field = TrimBlanks(line.substr(0, line.find(',')));
    // The size test keeps a field that is one lone quote from being taken as both the opening and
    // the closing one.
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
        field = field.substr(1, field.size() - 2);
    return field;
}

// The record number written after `at`: the whole number, so that records
// from 9000 on (five digits) read back as they went in.
std::optional<long> RecordNumberAfter(std::string_view line, std::size_t at) {
    const std::string_view number = line.substr(at);
    // At most nine digits are let through, so std::stol cannot overflow even where long has 32
    // bits, and the digit test keeps it from throwing on other text.
    if (number.empty() || number.size() > 9 || !std::ranges::all_of(number, IsDigit))
        return std::nullopt;
    const long value = std::stol(std::string(number));
    // A number of 1000 or less would give record 0 or below; records count from 1, so the smallest
    // number taken is 1001.
    if (value <= kSlipRecordOffset)
        return std::nullopt;
    return value - kSlipRecordOffset;
}

std::string_view WithoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

std::string ListedNumber(long recordNumber) {
    return std::to_string(recordNumber + kSlipRecordOffset);
}

}  // namespace

// The staff code is written as it stands, neither padded nor cut, so it must already have
// kStaffCodeLength characters for ParseSlipListLine to read the line back.
std::string FormatSlipListLine(const SlipListLine& line) {
    std::string text = line.staffCode;
    if (line.grade != '\0')
        text += line.grade;
    text += line.stage;
    return text + ListedNumber(line.recordNumber);
}

std::optional<SlipListLine> ParseSlipListLine(std::string_view line) {
    line = WithoutLineEnd(line);
    // Read from the end: the number, then the stage letter before it, then
    // the staff code and, when one stands between them, the grade.
    std::size_t digits = line.size();
    // Staff code and grade may hold digits too, but the stage letter stops the count before them:
    // in "smit0c1017" it ends at index 6, so the stage is at 5 and the "0" at 4 is the grade.
    while (digits > 0 && IsDigit(line[digits - 1]))
        --digits;
    // An empty line or one of digits only has no character before the number, and digits - 1 below
    // would wrap round.
    if (digits == 0)
        return std::nullopt;
    const std::optional<long> record = RecordNumberAfter(line, digits);
    const std::size_t stageAt = digits - 1;
    // The stage letter's place also tells whether there is a grade: index 4 means none, index 5
    // means one. The mark "done" fails already because no number follows it.
    if (!record || !IsStageLetter(line[stageAt]) ||
        (stageAt != kStaffCodeLength && stageAt != kStaffCodeLength + 1))
        return std::nullopt;

    SlipListLine parsed;
    parsed.staffCode = std::string(line.substr(0, kStaffCodeLength));
    if (stageAt == kStaffCodeLength + 1)
        parsed.grade = line[kStaffCodeLength];
    parsed.stage = line[stageAt];
    parsed.recordNumber = *record;
    return parsed;
}

bool IsSlipsClearedLine(std::string_view line) {
    return FirstField(line) == kSlipsClearedMark;
}

std::string FormatAttendanceSortLine(const SlipListLine& line) {
    std::string text(1, line.stage);
    if (line.grade != '\0')
        text += line.grade;
    return text + ListedNumber(line.recordNumber);
}

// The staff code of the result stays empty, since the work file does not carry it. withGrade must
// match how the lines were written, or the grade digit would be read as part of the number.
std::optional<SlipListLine> ParseAttendanceSortLine(std::string_view line, bool withGrade) {
    line = WithoutLineEnd(line);
    const std::size_t numberAt = withGrade ? 2 : 1;
    if (line.size() <= numberAt || !IsStageLetter(line[0]))
        return std::nullopt;
    const std::optional<long> record = RecordNumberAfter(line, numberAt);
    if (!record)
        return std::nullopt;
    SlipListLine parsed;
    parsed.stage = line[0];
    if (withGrade)
        parsed.grade = line[1];
    parsed.recordNumber = *record;
    return parsed;
}

std::string FormatImprovedLevelLine(const ImprovedLevelLine& line) {
    // The braces make a string of exactly these two characters; the number follows from index 2,
    // where the parser looks for it.
    return std::string{line.level, line.markBefore} + ListedNumber(line.recordNumber);
}

std::optional<ImprovedLevelLine> ParseImprovedLevelLine(std::string_view line) {
    line = WithoutLineEnd(line);
    // Two characters and at least one digit; this also keeps the reads of line[0] and line[1] in
    // range. Both are passed on without a check of their values.
    if (line.size() < 3)
        return std::nullopt;
    const std::optional<long> record = RecordNumberAfter(line, 2);
    if (!record)
        return std::nullopt;
    return ImprovedLevelLine{line[0], line[1], *record};
}

char SlipGradeCharacter(const StudentRecord& student) {
    const char grade = student.GradeCode()[0];
    return grade == kKindergarten ? '0' : grade;
}

// Stage bits count only while the owed bit is set. With the bits of stages 1 and 3 set the loop
// meets 3 first and gives 'a' + 3 - 1, which is "c".
std::optional<char> SlipStageLetter(const StudentRecord& student, std::string_view optionLetters) {
    const std::uint8_t byte = student.ConsequenceByte();
    if (byte & kOwedBit) {
        for (int stage = kStageCount; stage >= 1; --stage) {
            if (byte & (1 << stage))
                return static_cast<char>('a' + stage - 1);
        }
    }
    // Owed without a stage reached counts with the non-progressive ones.
    if ((byte & kOwedBit) || student.StageMarks().find(kSlipListNonProgressiveOwed) != std::string::npos)
        return optionLetters.find(kKeepNonProgressiveOption) != std::string_view::npos ? kNonProgressiveStage
                                                                                       : 'a';
    return std::nullopt;
}

std::optional<SlipListLine> SlipListLineFor(const StudentRecord& student, long recordNumber,
                                            const StaffTable& staff, const SlipLineStyle& style,
                                            std::string_view optionLetters) {
    const std::optional<char> stage = SlipStageLetter(student, optionLetters);
    if (!stage)
        return std::nullopt;
    SlipListLine line;
    line.staffCode = LookUpStaff(staff, style.byRoll ? student.RollStaffKey() : student.AdvisorStaffKey(),
                                 StaffLookup::KeyToCode);
    // Otherwise the grade stays '\0', which the formatters take as the sign to leave it out.
    if (style.sortByGrade)
        line.grade = SlipGradeCharacter(student);
    line.stage = *stage;
    line.recordNumber = recordNumber;
    return line;
}

bool SlipListFile::Cleared() const {
    // The empty test comes first because front() on an empty vector is undefined.
    return !lines.empty() && IsSlipsClearedLine(lines.front());
}

std::vector<SlipListLine> SlipListFile::Students() const {
    std::vector<SlipListLine> students;
    for (const std::string& line : lines) {
        if (std::optional<SlipListLine> parsed = ParseSlipListLine(line))
            students.push_back(std::move(*parsed));
    }
    return students;
}

// A file that cannot be read gives exists false and no lines, while an empty file gives exists
// true and no lines.
SlipListFile ReadSlipList(const std::filesystem::path& workingDir) {
    SlipListFile list;
    if (std::optional<std::vector<std::string>> lines =
            ReadTextLines(ResolveFileName(workingDir, kSlipListFile))) {
        list.exists = true;
        list.lines = std::move(*lines);
    }
    return list;
}

// Lines are written in the order given; sorting them is the caller's part.
int WriteSlipList(const std::filesystem::path& workingDir, const std::vector<SlipListLine>& lines) {
    std::vector<std::string> text;
    text.reserve(lines.size());
    for (const SlipListLine& line : lines)
        text.push_back(FormatSlipListLine(line));
    return WriteTextFileAtomic(ResolveFileName(workingDir, kSlipListFile), text);
}

int MarkSlipListCleared(const std::filesystem::path& workingDir) {
    return WriteTextFileAtomic(ResolveFileName(workingDir, kSlipListFile), {std::string(kSlipsClearedMark)});
}

bool SlipsMayNotBeCleared(const Workspace& ws) {
    const SlipListFile list = ReadSlipList(ws.paths.WorkingDir);
    // A missing list and an empty one both answer false here, as neither holds slips to clear.
    return !list.lines.empty() && !list.Cleared();
}

}  // namespace varsen
