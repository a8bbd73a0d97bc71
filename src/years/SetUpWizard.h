#pragma once
// The rules of the set-up wizard, which prepares a new installation: the
// first staff code made from the user's name, the checks of the staff codes
// and grades, the answers read back from an earlier set-up, and Finish, which
// writes the starter files into this school year's default working folder
// as one change and then points the program there. Nothing is written
// before Finish, and a school already in that folder is kept only on purpose.
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "store/formats/StaffTable.h"
#include "store/formats/StarterFiles.h"

namespace varsen {

struct Workspace;

inline constexpr std::size_t kWizardStaffBoxes = 8;
// The grade boxes: kindergarten, then grades 1 to 12.
inline constexpr std::string_view kWizardGradeLetters = "K123456789ABC";
inline constexpr std::size_t kWizardGradeBoxes = 13;

// Everything the wizard's pages hold.
struct SetUpAnswers {
    SchoolCalendar calendar = SchoolCalendar::AugToJul;
    std::string school;
    std::string name;
    std::array<std::string, kWizardStaffBoxes> staffCodes;
    std::array<bool, kWizardGradeBoxes> grades{};
    StarterSiteAnswers site = DefaultStarterSiteAnswers();
};

// The first staff code made from a name: the name trimmed and lower-cased, a
// leading "mrs", then "mr", "dr", "ms" and ". " taken off, everything but
// letters and blanks dropped, the first word and then the second dropped
// while a blank is left, and the first four characters of the rest.
// "Mrs. Ann Baker" gives "bake", "Carl Smith" "smit".
std::string FirstStaffCode(std::string_view name);

// The staff codes checked and keyed: the table of the staff file, or the
// box (0-based) that holds a code it cannot take, with the message to show.
struct StaffCodesCheck {
    StaffTable table;
    std::optional<std::size_t> badBox;
    std::string message;
    std::string title;
};
StaffCodesCheck CheckStaffCodes(const std::array<std::string, kWizardStaffBoxes>& boxes);

// The grade letters of the ticked boxes, in "K123456789ABC" order.
std::string GradeSpanOf(const std::array<bool, kWizardGradeBoxes>& ticked);

// The calendar the year-start file of `workingDir` names (August without it).
SchoolCalendar CurrentCalendar(const std::filesystem::path& workingDir);
// Fills the answers from the settings and site files of `folder` when they
// are there: school and name (when line 1 joins them as the wizard writes
// it), the grades, the infraction items 1 to 9 and the consequences. Reads
// only; the files stay as they are.
void ReadEarlierAnswers(const std::filesystem::path& folder, SetUpAnswers& answers);

enum class SetUpStatus {
    Written,
    NoGrades,     // no grade box is ticked
    BadAnswers,   // an answer the files cannot hold; `message` says which
    Declined,     // the folder holds a school that was not to be kept; `message` says so
    WriteFailed,  // a file could not be written; `message` says which
};
struct SetUpResult {
    SetUpStatus status = SetUpStatus::Written;
    std::string message;
};

// What a folder holds of a school already: students other than the
// wizard's sample student, and staff codes other than none, offi and rmvd.
struct SchoolInFolder {
    long students = 0;
    std::size_t staffCodes = 0;
    bool Holds() const { return students > 0 || staffCodes > 0; }
};
SchoolInFolder SchoolIn(const std::filesystem::path& folder);

// Finish: into the default working folder of this school year (made when
// missing) go the year-start, settings, site and staff files as one change
// (a journalled change of the folder, which a start after a stop finishes),
// then the sample student and extension files when the folder has none, and
// last the pointer file names the folder. A folder that holds a school
// already (SchoolIn) is written into only after a question and its own
// verification code: its students and staff codes stay, and the wizard's new
// staff codes join them; otherwise nothing is written (Declined). A failure
// stops before the pointer is changed.
SetUpResult FinishSetUp(Workspace& ws, const SetUpAnswers& answers);

}  // namespace varsen
