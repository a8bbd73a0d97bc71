#include "printing/SlipList.h"

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

constexpr std::size_t kStaffCodeWidth = 4;
constexpr char kNonProgressiveOwed = '\\';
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
    std::string field = TrimBlanks(line.substr(0, line.find(',')));
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
        field = field.substr(1, field.size() - 2);
    return field;
}

}  // namespace

std::string FormatSlipListLine(const SlipListLine& line) {
    std::string text = line.staffCode;
    if (line.grade != '\0')
        text += line.grade;
    text += line.stage;
    text += std::to_string(line.recordNumber + kSlipRecordOffset);
    return text;
}

std::optional<SlipListLine> ParseSlipListLine(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
        line.remove_suffix(1);
    // Read from the end: the number, then the stage letter before it, then
    // the staff code and, when one stands between them, the grade.
    std::size_t digits = line.size();
    while (digits > 0 && IsDigit(line[digits - 1]))
        --digits;
    const std::string_view number = line.substr(digits);
    if (number.empty() || number.size() > 9 || digits == 0)
        return std::nullopt;
    const std::size_t stageAt = digits - 1;
    if (!IsStageLetter(line[stageAt]) || (stageAt != kStaffCodeWidth && stageAt != kStaffCodeWidth + 1))
        return std::nullopt;
    const long value = std::stol(std::string(number));
    if (value <= kSlipRecordOffset)
        return std::nullopt;

    SlipListLine parsed;
    parsed.staffCode = std::string(line.substr(0, kStaffCodeWidth));
    if (stageAt == kStaffCodeWidth + 1)
        parsed.grade = line[kStaffCodeWidth];
    parsed.stage = line[stageAt];
    parsed.recordNumber = value - kSlipRecordOffset;
    return parsed;
}

char SlipGradeCharacter(const StudentRecord& student) {
    const char grade = student.GradeCode()[0];
    return grade == kKindergarten ? '0' : grade;
}

std::optional<char> SlipStageLetter(const StudentRecord& student, std::string_view optionLetters) {
    const std::uint8_t byte = student.ConsequenceByte();
    if (byte & kOwedBit) {
        for (int stage = kStageCount; stage >= 1; --stage) {
            if (byte & (1 << stage))
                return static_cast<char>('a' + stage - 1);
        }
    }
    // Owed without a stage reached counts with the non-progressive ones.
    if ((byte & kOwedBit) || student.StageMarks().find(kNonProgressiveOwed) != std::string::npos)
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
    if (style.sortByGrade)
        line.grade = SlipGradeCharacter(student);
    line.stage = *stage;
    line.recordNumber = recordNumber;
    return line;
}

bool SlipListFile::Cleared() const {
    return !lines.empty() && FirstField(lines.front()) == kSlipsClearedMark;
}

std::vector<SlipListLine> SlipListFile::Students() const {
    std::vector<SlipListLine> students;
    for (const std::string& line : lines) {
        if (std::optional<SlipListLine> parsed = ParseSlipListLine(line))
            students.push_back(std::move(*parsed));
    }
    return students;
}

SlipListFile ReadSlipList(const std::filesystem::path& workingDir) {
    SlipListFile list;
    if (std::optional<std::vector<std::string>> lines =
            ReadTextLines(ResolveFileName(workingDir, kSlipListFile))) {
        list.exists = true;
        list.lines = std::move(*lines);
    }
    return list;
}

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
    return !list.lines.empty() && !list.Cleared();
}

}  // namespace varsen
