#pragma once
// The files a new installation begins with: the school-year start file, the
// settings, site and staff files, a student file holding one sample student
// and an empty extension file. Each is built from one table of its lines (or
// from the layout's own writer) and written through a temporary file, so a
// failed write leaves the file it would replace as it was.
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/WorkFiles.h"
#include "store/formats/SiteState.h"
#include "store/formats/StaffTable.h"
#include "store/records/StudentRecord.h"

namespace varsen {

// The months a school year runs through.
enum class SchoolCalendar {
    AugToJul,  // the usual year; no year-start file
    JanToDec,
    DecToNov,
};

// The start of the school year of a calendar, as the date text the year-start
// file holds, for the school year that begins in `firstYear` (a January or
// December year is dated one year back).
std::string CalendarStartDate(SchoolCalendar calendar, int firstYear);
// The calendar a start date text names: January or December in any letter
// case, else August.
SchoolCalendar CalendarOfStartDate(std::string_view startDate);
// Writes NZ.dat into `folder` with the calendar's start date, or deletes it
// for an August year (which the start-up takes when the file is absent).
// Returns 0 or a file error number.
int WriteYearStartFile(const std::filesystem::path& folder, SchoolCalendar calendar, int firstYear);

// The answers a starter settings file is written from.
struct StarterSettingsAnswers {
    std::string school;       // the school's name as typed
    std::string name;         // the user's name as typed
    std::string stageDigits;  // the consequence stages in use, "12345"
    std::string gradeSpan;    // the grade letters, "678"
};

// The starter settings file's lines, line 1 first.
std::vector<std::string> StarterSettingsLines(const StarterSettingsAnswers& answers);
// What a settings line the file lacks stands for when the file is loaded:
// the starter file's value, except where the starter file holds an answer
// (the school, no stages, every grade) or a contact text that the loader
// replaces by its default.
std::string StarterSettingsValue(std::size_t line);
// Why the answers cannot be written into the settings file: a school or user
// name that is empty, reads as a comment line, or holds a line break, a NUL
// or another control character (which would split or cut its line and
// shift every later setting); nullopt when they can.
std::optional<std::string> StarterSettingsProblem(const StarterSettingsAnswers& answers);
// Writes the starter settings file as `file`. Returns 0 or a file error number.
int WriteStarterSettingsFile(const std::filesystem::path& file, const StarterSettingsAnswers& answers);

// The editable infraction items 1 to 9 of a new site file, and the
// consequences 1 to 7 a school may begin with.
inline constexpr std::size_t kStarterInfractionItems = 9;
inline constexpr std::size_t kStarterConsequenceBoxes = kStageCount;

struct StarterInfraction {
    std::string demerits;  // one digit 0-9
    std::string text;
};

struct StarterSiteAnswers {
    std::string personInCharge;
    std::array<StarterInfraction, kStarterInfractionItems> infractions;  // items 1 to 9
    std::array<std::string, kStarterConsequenceBoxes> consequences;      // empty boxes allowed
    std::string verificationCode = "617";                                // typed in clear
};

// The suggested items and consequences a new school starts from.
StarterSiteAnswers DefaultStarterSiteAnswers();
// The stages in use: one digit for each consequence that is not empty. The
// consequences take the stages in order, empty boxes left out, so the digits
// run from 1 without a gap and every stage in use has its text.
std::string StarterStageDigits(const std::array<std::string, kStarterConsequenceBoxes>& consequences);
// The site values of the answers: the defaults of a new site file with the
// person in charge, the items, the consequences and the verification code.
SiteState StarterSiteState(const StarterSiteAnswers& answers);
// Why the answers cannot be written: a demerit box that is not one digit, no
// consequence at all, an empty verification code, or a text the site file
// would not read back; nullopt when they can.
std::optional<std::string> StarterSiteProblem(const StarterSiteAnswers& answers);
// The starter site file's lines, the verification code hashed; nullopt when
// StarterSiteProblem finds a problem or the code cannot be hashed.
std::optional<std::vector<std::string>> StarterSiteLines(const StarterSiteAnswers& answers);
// Writes the starter site file as `file`, the verification code hashed.
// Returns 0, a file error number, or kSiteNotWritable (nothing is written).
int WriteStarterSiteFile(const std::filesystem::path& file, const StarterSiteAnswers& answers);

// The staff table every staff file begins with: none, offi and rmvd.
StaffTable StarterStaffTable();
// Writes the staff table as the staff file `file`, closed by "zzzzzz".
// Returns 0 or a file error number.
int WriteStarterStaffFile(const std::filesystem::path& file, const StaffTable& table);

// The sample student a new student file holds, in the first grade of the span.
StudentRecord StarterSampleStudent(std::string_view gradeSpan);
// The bytes of a new school's maindata.dat: the sample student and the end marker.
std::string StarterStudentFileBytes(std::string_view gradeSpan);
// The bytes of a new school's extend.dat: its counter record alone, no
// extension in use.
std::string StarterExtensionFileBytes();

}  // namespace varsen
