#pragma once
// Adding a new student: the add window's boxes checked and turned into a new
// record behind the last student, which goes to the publisher from an editor
// or contributor workstation.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/formats/StaffTable.h"

namespace varsen {

struct Workspace;

inline constexpr std::string_view kAddStudentCaption = "Add a New Student";
inline constexpr std::string_view kNoNameWarning = "You must first enter a student name.";
inline constexpr std::string_view kNoBlankWarning = "Student name must have one space in it.";
inline constexpr std::string_view kTwoBlanksWarning = "Student name may not have more than one space in it.";
inline constexpr std::string_view kEthnicWarning = "Ethnic code may only be two characters";
inline constexpr std::string_view kDataSinceWarning =
    "Please enter a valid date in the Data Collected Since box";
inline constexpr std::string_view kDataSinceAfterTodayWarning =
    "The date in the Data Collected Since box cannot be later than today.";
inline constexpr std::string_view kDataSinceOutsideYearWarning =
    "Please enter a date inside the current school year in the Data Collected Since box";
// What an empty roll or advisor box stands for; the staff file always holds it.
inline constexpr std::string_view kNoStaffCode = kNoneStaffCode;
inline constexpr std::string_view kEmptyFlags = "??????";
inline constexpr std::string_view kNoEthnicCode = "??";

// What the window shows when it opens.
struct AddStudentView {
    std::string date;                 // today's date text for the data-since box
    std::vector<std::string> groups;  // the group lines, sorted as the list box sorts them
};
// Stops the timers and reads the group list (creating a missing group file
// with its two default groups). A group file that cannot be read is told to
// the user and ends the program.
AddStudentView OpenAddStudent(Workspace& ws);
// However the window closes: the timers run again.
void AddStudentClosed(Workspace& ws);

// The boxes of the window, as typed. Add writes back what it changes in them:
// the name trimmed, the staff boxes filled with "none" and the codes found.
struct NewStudentForm {
    std::string name;
    std::string phone;
    std::string roll;
    std::string advisor;
    std::string grade;
    std::string ethnic{kNoEthnicCode};
    std::string flags{kEmptyFlags};
    std::string number;
    std::string date;
};

// The box whose text was refused, for the window to mark.
enum class NewStudentBox { None, Name, Roll, Advisor, Grade, Ethnic, Date };

struct NewStudentResult {
    bool added = false;   // the new student is current, in the file, and the window closes
    std::string warning;  // why nothing was added, for the warning label; empty when added
    NewStudentBox box = NewStudentBox::None;
};

// The name box as it is stored: one blank required, the two words swapped
// (family name first) with their initials in capitals; nullopt and the
// warning when the name is refused.
struct StoredNameReading {
    std::optional<std::string> name;
    std::string warning;
};
StoredNameReading StoredNameOf(std::string_view nameBox);

// The grade code of the grade box, or nullopt when it is not one of the
// school's grades. "K", "A", "B" and "C" stand for themselves in either
// case; otherwise the box's leading number 0 to 12 names the grade. A box
// without a number is refused rather than read as kindergarten.
std::optional<char> GradeCodeOf(std::string_view gradeBox, std::string_view gradeSpan);
// The refusal of a grade outside the school's grades.
std::string GradeSpanWarning(std::string_view schoolName, std::string_view gradeSpan);

// Looks a staff box up as the record stores it. The box is cut to its first
// four characters and checked before the look-up; the look-up may ask the
// staff-code window, so its answer is taken only when the staff table holds
// that key. On success the box shows the key's code.
std::optional<std::string> StaffKeyOf(Workspace& ws, std::string& box);

// A staff box the user leaves: empty becomes "none", anything else keeps its
// first four characters in lower case.
std::string StaffBoxLeft(std::string_view box);
// The flag register after a double click on a group line: the group's letter
// taken out where the register holds it, else put into the first free "?".
std::string ToggleGroupFlag(std::string_view flags, std::string_view groupLine);

// "Add": checks the boxes in the window's order (name, staff codes, grade,
// ethnic code, flags, date), then asks whether this workstation may add a
// student. A refusal changes nothing in the files. An accepted student is
// written behind the last one (end marker first), becomes the current
// student, and on the Request route goes to the publisher as "ADD" once it
// is in the file.
NewStudentResult AddNewStudent(Workspace& ws, NewStudentForm& form);

// Shows the student just added in the record window, in place of any
// student it showed.
void ShowAddedStudent(Workspace& ws);

}  // namespace varsen
