#pragma once
// The direct administrative assignment window's rules, for the student of
// the record window: an assignment (an offence of the site's direct-assign
// list, a consequence and a level to hold the student to), Bravo points,
// forcing a level as of a date, a fresh start, and the lock on level Four.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/WorkFiles.h"
#include "store/changes/StudentWrites.h"

namespace varsen {

struct Workspace;

inline constexpr std::string_view kDirectAssignCaption = "Direct Administrative Assignment";
inline constexpr std::string_view kStaffBoxPrompt = "Enter Staff Code Here";
inline constexpr std::string_view kNoStaffWarning =
    "Please highlight an item in the staff list box or enter a staff code.";
inline constexpr std::string_view kAssignDateWarning =
    "Please enter a valid date in the small box above the student and teacher image.";
inline constexpr std::string_view kBravoDateMessage = "Please correct the date before awarding Bravo Points.";
inline constexpr std::string_view kForceDateMessage =
    "Please correct the date before attempting to FORCE a level change";
inline constexpr std::string_view kFreshStartDateMessage =
    "Please correct the date before attempting to give a FRESH START";
inline constexpr std::string_view kAboutBravoText =
    "Bravo Points can be optionally subtracted from a student's total demerits.";
inline constexpr std::string_view kForceCaption = "Force to VR 4";
inline constexpr std::string_view kLockCaption = "Lock on VR 4";
inline constexpr std::string_view kRelockCaption = "Lock on VR4";
inline constexpr std::string_view kUnlockCaption = "Unlock VR4";
// The most lines of the direct-assign list the window offers.
inline constexpr std::size_t kMaxDirectAssignLines = 26;
inline constexpr int kMaxBravoPoints = 5;

// What the window shows when it opens for the current student.
struct DirectAssignView {
    std::string caption;                    // NameWork + " - Direct Administrative Assignment"
    std::string name;                       // TextName
    std::string date;                       // TextDate: today's date text
    std::vector<std::string> infractions;   // ListInfraction, sorted
    std::vector<std::string> consequences;  // ListCons
    std::vector<std::string> staffCodes;    // ListStaff
    std::array<std::string, 4> levels;      // optVR(0 to 3): levels One to Four
    std::string lockCaption;                // "Unlock VR4" when the student is locked on Four
};
// Stops the network timers and builds the view.
DirectAssignView OpenDirectAssign(Workspace& ws);

// The window's controls as its buttons read them.
struct DirectAssignForm {
    std::string infraction;  // the chosen ListInfraction line; empty when none
    int consequence = -1;    // the ListCons position; -1 when none
    std::string staffBox = std::string(kStaffBoxPrompt);
    std::string dateBox;
    int holdLevel = 4;        // optVR: 1 to 4
    bool holdWindow = false;  // chkHoldWindow: OK stores and the window stays open
};

// The staff box after a change: a code holding anything but letters and
// digits loses its last character, with a beep.
struct StaffBoxEdit {
    std::string text;
    bool beep = false;
};
StaffBoxEdit StaffBoxChanged(std::string text);
// The staff list line a box text selects; -1 when none.
int StaffListIndex(const std::vector<std::string>& staffCodes, std::string_view boxText);

// The text of an offence line that TextInfraction shows (from its third character).
std::string InfractionText(std::string_view line);
// The Force button's caption for a hold-to level (1 to 4).
std::string ForceCaption(int level);

// The entries each action writes.
std::string AssignmentEntry(std::string_view staffKey, char offence, char consequence, int level,
                            std::string_view dayCode);
std::string BravoEntry(std::string_view staffKey, int points, std::string_view dayCode);
std::string ForceEntry(int level, std::string_view dayCode);

// OK: stores the assignment. With holdWindow the window stays open.
DialogResult DirectAssignOk(Workspace& ws, DirectAssignForm& form);
// A click on "1 point" to "5 points" (0 does nothing). The window chooses
// "0 points" again whenever it stays open.
DialogResult AwardBravoPoints(Workspace& ws, const DirectAssignForm& form, int points);
// Force to VR n (n = form.holdLevel). A chosen offence is stored first, and
// the force goes on only once it is.
DialogResult ForceLevel(Workspace& ws, DirectAssignForm& form);
// Fresh Start, as of the date box.
DialogResult GiveFreshStart(Workspace& ws, DirectAssignForm& form);

struct LockResult {
    DialogResult result;
    std::string lockCaption;  // the lock button's new caption
};
// Lock on VR 4 / Unlock VR4, by the button's caption.
LockResult ToggleLockOnFour(Workspace& ws, std::string_view lockCaption);

// Set Restart Marker: the restart-marker window for the current student.
void ShowRestartMarkerFor(Workspace& ws);

// However the window closes, the data count as changed for the next publish.
void DirectAssignClosed(Workspace& ws);

}  // namespace varsen
