#include "store/formats/StarterFiles.h"

#include "base/FileSystem.h"
#include "base/Text.h"
#include "store/formats/SettingLineReader.h"
#include "store/formats/SettingsFile.h"
#include "store/formats/SiteFile.h"
#include "store/records/History.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr const char* kAllGrades = "K123456789ABC";

// The starter settings file, line 1 first. An empty entry is a line the
// set-up fills from its answers (StarterSettingsLines).
constexpr std::array<const char*, kSettingsLineCount> kStarterSettings{
    "",            // 1 school - user
    "no options",  // 2 no special requests (no ':'); not empty, so that it is not read as a comment
    "xxx",         // 3 calls up the nine default contact texts
    "",            // 4 the school as typed, read back by the set-up
    "",            // 5 the user as typed, read back by the set-up
    "xxx 1",       // 6-11 contact texts, replaced at load
    "xxx 2",
    "xxx 3",
    "xxx 4",
    "xxx 5",
    "xxx 6",
    "no photos 1",  // 12 no photos, the standard printer
    "no photos 2",  // 13 photo link file
    "no photos 3",  // 14 photo folder
    "no photos 4",  // 15
    "yes",          // 16
    "101",          // 17 no postal code
    "yes",          // 18
    "",             // 19 the stages in use
    "",             // 20 the grade span
    "no mask",      // 21 no second stage list
    "no",           // 22 no demerits next to infractions
    "no",           // 23 no automatic fresh start
    "no",           // 24 no minor infractions on slips
    "no mask",      // 25 automatic stage mask off
    "all",          // 26 signature requests on every report
};

struct StarterInfractionDefault {
    const char* demerits;
    const char* text;
};

constexpr std::array<StarterInfractionDefault, kStarterInfractionItems> kStarterInfractionDefaults{{
    {"1", "Arrive to class on time"},
    {"1", "Come to class with all necessary materials"},
    {"3", "Move through the building in an orderly manner."},
    {"5", "Use appropriate language"},
    {"5", "Respect school property and the property of others"},
    {"5", "Settle conflicts appropriately"},
    {"5", "Treat peers with respect"},
    {"5", "Treat staff with respect"},
    {"5", "Report to detention as assigned."},
}};

constexpr std::array<const char*, kStarterConsequenceBoxes> kStarterConsequenceDefaults{
    "15 Minute Lunch Detention",
    "30 Minute Lunch Detention",
    "After School Detention",
    "In-School Suspension",
    "Administrative Action",
    "",
    "",
};

// The sample student's day of joining: the first day of the school year.
constexpr const char* kSampleDataSince = "AA";
constexpr const char* kSampleStudentName = "Student Sample";
constexpr const char* kNoTeacherKey = "n1";

bool ReadsAsComment(std::string_view text) {
    return TrimBlanks(text).empty() || SettingLineReader::IsComment(text);
}

}  // namespace

std::string CalendarStartDate(SchoolCalendar calendar, int firstYear) {
    switch (calendar) {
        case SchoolCalendar::JanToDec:
            return "JAN 1, " + std::to_string(firstYear - 1);
        case SchoolCalendar::DecToNov:
            return "DEC 1, " + std::to_string(firstYear - 1);
        case SchoolCalendar::AugToJul:
            break;
    }
    return "AUG 1, " + std::to_string(firstYear);
}

SchoolCalendar CalendarOfStartDate(std::string_view startDate) {
    const std::string upper = UpperAscii(startDate);
    if (upper.find("JAN") != std::string::npos)
        return SchoolCalendar::JanToDec;
    if (upper.find("DEC") != std::string::npos)
        return SchoolCalendar::DecToNov;
    return SchoolCalendar::AugToJul;
}

int WriteYearStartFile(const fs::path& folder, SchoolCalendar calendar, int firstYear) {
    const fs::path file = ResolveFileName(folder, kYearStartFile);
    if (calendar == SchoolCalendar::AugToJul)
        return RemoveFile(file);
    return WriteTextFileAtomic(file, {CalendarStartDate(calendar, firstYear)});
}

std::vector<std::string> StarterSettingsLines(const StarterSettingsAnswers& answers) {
    std::vector<std::string> lines(kStarterSettings.begin(), kStarterSettings.end());
    lines[0] = answers.school + " - " + answers.name;
    lines[3] = answers.school;
    lines[4] = answers.name;
    lines[18] = answers.stageDigits;
    lines[19] = answers.gradeSpan;
    return lines;
}

std::string StarterSettingsValue(std::size_t line) {
    if (line >= 4 && line <= 11)
        return kDefaultContactTypes[line - 3];
    if (line == 20)
        return kAllGrades;  // every grade, so that no student drops out of the lists
    if (line < 1 || line > kStarterSettings.size())
        return "";
    return kStarterSettings[line - 1];
}

std::optional<std::string> StarterSettingsProblem(const StarterSettingsAnswers& answers) {
    // Lines 4 and 5 hold the texts alone: one that reads as a comment would
    // shift every later line of the file, and so would a line break.
    if (ReadsAsComment(answers.school))
        return "The school name cannot be empty or begin with a blank, \"!\", a quote or \"#\".";
    if (ReadsAsComment(answers.name))
        return "Your name cannot be empty or begin with a blank, \"!\", a quote or \"#\".";
    if (HasControlCharacter(answers.school))
        return "The school name cannot hold a line break, a tab or another control character.";
    if (HasControlCharacter(answers.name))
        return "Your name cannot hold a line break, a tab or another control character.";
    return std::nullopt;
}

int WriteStarterSettingsFile(const fs::path& file, const StarterSettingsAnswers& answers) {
    return WriteTextFileAtomic(file, StarterSettingsLines(answers));
}

StarterSiteAnswers DefaultStarterSiteAnswers() {
    StarterSiteAnswers answers;
    answers.personInCharge = "Principal";
    for (std::size_t i = 0; i < kStarterInfractionItems; ++i)
        answers.infractions[i] = {kStarterInfractionDefaults[i].demerits, kStarterInfractionDefaults[i].text};
    for (std::size_t i = 0; i < kStarterConsequenceBoxes; ++i)
        answers.consequences[i] = kStarterConsequenceDefaults[i];
    return answers;
}

std::string StarterStageDigits(const std::array<std::string, kStarterConsequenceBoxes>& consequences) {
    std::string digits;
    for (const std::string& text : consequences) {
        if (!TrimBlanks(text).empty())
            digits += static_cast<char>('1' + digits.size());
    }
    return digits;
}

SiteState StarterSiteState(const StarterSiteAnswers& answers) {
    SiteState s = DefaultSiteState();
    s.PersonInCharge = TrimBlanks(answers.personInCharge);
    s.VerificationCode = answers.verificationCode;
    s.InfractionCodes = std::string(1, kAbsenceCode);
    s.InfractionDemerits = "0";
    s.InfractionNames = {kAbsenceName};
    for (std::size_t i = 0; i < kStarterInfractionItems; ++i) {
        const StarterInfraction& item = answers.infractions[i];
        s.InfractionCodes += static_cast<char>('1' + i);
        s.InfractionDemerits += item.demerits.empty() ? '0' : item.demerits[0];
        s.InfractionNames.push_back(TrimBlanks(item.text));
    }
    std::size_t stage = 1;
    for (const std::string& text : answers.consequences) {
        const std::string trimmed = TrimBlanks(text);
        if (!trimmed.empty())
            s.ConsequenceTable[stage++] = {trimmed, trimmed};
    }
    for (; stage <= kStarterConsequenceBoxes; ++stage)
        s.ConsequenceTable[stage] = {};
    return s;
}

std::optional<std::string> StarterSiteProblem(const StarterSiteAnswers& answers) {
    for (std::size_t i = 0; i < kStarterInfractionItems; ++i) {
        const std::string& digits = answers.infractions[i].demerits;
        // The digit has one place in the item's line: a second one, or none,
        // would shift the item's text.
        if (digits.size() != 1 || digits[0] < '0' || digits[0] > '9') {
            return "The demerits of item " + std::to_string(i + 1) + " must be one digit from 0 to 9.";
        }
    }
    // A school without a stage would have no consequence to give.
    if (StarterStageDigits(answers.consequences).empty())
        return "Please enter at least one consequence.";
    if (answers.verificationCode.empty())
        return "The verification code cannot be empty: it guards the deletion of records.";
    return SiteDataWriteProblem(StarterSiteState(answers));
}

std::optional<std::vector<std::string>> StarterSiteLines(const StarterSiteAnswers& answers) {
    if (StarterSiteProblem(answers))
        return std::nullopt;
    return SiteDataLines(StarterSiteState(answers));
}

int WriteStarterSiteFile(const fs::path& file, const StarterSiteAnswers& answers) {
    if (StarterSiteProblem(answers))
        return kSiteNotWritable;
    return WriteSiteData(StarterSiteState(answers), file);
}

StaffTable StarterStaffTable() {
    StaffTable table;
    table.rows = {{std::string(kNoTeacherKey), std::string(kNoneStaffCode)},
                  {std::string(kSystemStaffKey), std::string(kOfficeStaffCode)},
                  {"r1", std::string(kRemovedStaffCode)}};
    return table;
}

int WriteStarterStaffFile(const fs::path& file, const StaffTable& table) {
    return WriteTextFileAtomic(file, StaffFileLines(table));
}

StudentRecord StarterSampleStudent(std::string_view gradeSpan) {
    StudentRecord student = StudentRecord::NewStudent(kSampleStudentName, kSampleDataSince, 0, false);
    student.SetGradeCode(gradeSpan.substr(0, 1));
    student.SetRollStaffKey(kNoTeacherKey);
    student.SetAdvisorStaffKey(kNoTeacherKey);
    return student;
}

std::string StarterStudentFileBytes(std::string_view gradeSpan) {
    StudentRecord student = StarterSampleStudent(gradeSpan);
    std::string bytes = student.Bytes();
    student.MakeEndMarker();
    bytes += student.Bytes();
    return bytes;
}

std::string StarterExtensionFileBytes() {
    return ExtensionRecord::Counter(1).Bytes();
}

}  // namespace varsen
