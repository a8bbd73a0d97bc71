#pragma once
// The day's slip list, list.dat: one line per student who gets a slip or
// stands on the attendance list, or the single line "done" once the slips
// have been cleared. Every reader and writer of the file goes through here.
//
// A line is, without separators: the four-character staff code, the grade
// character (only when the list is sorted by grade; "K" written "0"), the
// stage letter ("a" to "g" for stages 1 to 7, "@" a non-progressive
// consequence only, "z" a welcome-back slip) and the record number plus 1000.
// "smitc1017" is staff smit, stage 3, record 17; "smit0c1017" the same in
// kindergarten.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/formats/StaffTable.h"
#include "store/records/StudentRecord.h"

namespace varsen {

struct Workspace;

// The slip list's first field once its slips have been cleared.
inline constexpr std::string_view kSlipsClearedMark = "done";
// Written into a line as the record number plus this.
inline constexpr long kSlipRecordOffset = 1000;
inline constexpr char kWelcomeBackStage = 'z';
inline constexpr char kNonProgressiveStage = '@';
// In the settings' option letters: "@" lines are kept apart from stage 1.
inline constexpr char kKeepNonProgressiveOption = 's';

struct SlipListLine {
    std::string staffCode;  // four characters, as LookUpStaff gives them
    char grade = '\0';      // '\0' when the list is not sorted by grade
    char stage = 'a';
    long recordNumber = 0;

    bool operator==(const SlipListLine&) const = default;
};

// The line as it is written.
std::string FormatSlipListLine(const SlipListLine& line);
// A line read back. The record number is the whole number after the stage
// letter, so students from record 9000 on (five digits) come back as they
// went in. nullopt for "done" and any line not of the form above.
std::optional<SlipListLine> ParseSlipListLine(std::string_view line);

// The line "done" (in quotes or not) that stands in a cleared list.
bool IsSlipsClearedLine(std::string_view line);

// The attendance lists sort the same lines in their work file (temp1.tmp)
// without the staff code and with the grade behind the stage letter, so that
// they group by stage, then grade: "c71017" is stage 3, grade 7, record 17.
std::string FormatAttendanceSortLine(const SlipListLine& line);
// A work-file line read back. A grade may be a digit, so only the list's
// style tells whether the character after the stage letter is one.
std::optional<SlipListLine> ParseAttendanceSortLine(std::string_view line, bool withGrade);

// A line of better.tmp, the list of students whose level went up in a slip
// run: the level reached ('1' to '3'), the level mark before the run and the
// record number plus 1000, as "231017".
struct ImprovedLevelLine {
    char level = '1';
    char markBefore = '.';
    long recordNumber = 0;

    bool operator==(const ImprovedLevelLine&) const = default;
};
std::string FormatImprovedLevelLine(const ImprovedLevelLine& line);
// nullopt for a line not of that form.
std::optional<ImprovedLevelLine> ParseImprovedLevelLine(std::string_view line);

// The grade character of the sorted list: the grade code, "K" as "0".
char SlipGradeCharacter(const StudentRecord& student);
// The stage letter of a student who owes a consequence: the highest stage
// reached ("a" to "g"); without one, a non-progressive consequence owed
// gives "@", written "a" unless the option letters hold "s". nullopt when
// the student owes neither.
std::optional<char> SlipStageLetter(const StudentRecord& student, std::string_view optionLetters);

// How the list is headed and sorted, as the print task manager's boxes say.
struct SlipLineStyle {
    bool byRoll = true;  // the roll staff member's code, else the advisor's
    bool sortByGrade = false;
};
// The line of a student who owes a consequence; nullopt when the student
// owes nothing.
std::optional<SlipListLine> SlipListLineFor(const StudentRecord& student, long recordNumber,
                                            const StaffTable& staff, const SlipLineStyle& style,
                                            std::string_view optionLetters);

// The list file of a working folder, as the readers find it.
struct SlipListFile {
    bool exists = false;
    std::vector<std::string> lines;
    // The first field of the first line is "done".
    bool Cleared() const;
    // The student lines; "done" and lines of another form are passed over.
    std::vector<SlipListLine> Students() const;
};
SlipListFile ReadSlipList(const std::filesystem::path& workingDir);

// Rewrites the list whole with these lines (an empty list leaves the file
// empty). Returns 0 or a file error number; on an error the old list stands.
int WriteSlipList(const std::filesystem::path& workingDir, const std::vector<SlipListLine>& lines);
// Rewrites the list as the single line "done".
int MarkSlipListCleared(const std::filesystem::path& workingDir);

// The list exists, is not empty, and its first field is not "done": the
// slips last printed may not have been cleared.
bool SlipsMayNotBeCleared(const Workspace& ws);

}  // namespace varsen
