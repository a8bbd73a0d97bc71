/*
 * Looks up the fixed help text for a control of the record window by the control's name, in a
 * table built at compile time.
 */
#include "student/VideoHelp.h"

#include <array>
#include <utility>

namespace varsen {

// Names are compared exactly, including case: "roll" finds its text and "Roll" does not. The
// result is a copy, so the caller may keep or change it freely.
std::string VideoControlHelp(std::string_view control) {
    // The size is written out and has to follow the entries. One entry too many does not compile,
    // while one too few compiles and leaves a blank pair at the end. "background" and "Frame1"
    // share one text, so moving between the window's surface and that frame shows the same help.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kTexts{{
        {"background", kVideoBackgroundHelp},
        {"Frame1", kVideoBackgroundHelp},
        {"cmdDone", "Close this window."},
        {"cmdQuickReport", "Print this student's full report."},
        {"cmdReports",
         "Print full report, short report containing only current roll over window, or specify beginning "
         "and ending dates."},
        {"Command1",
         "Use this button to directly assign a student to a specific consequence. These Administrative "
         "Assignments are usually used for significant discipline situations where major action is taken."},
        {"Command2", "Click here to edit or delete events in the student record."},
        {"Command3",
         "Use this button to mark that the student has served a specific consequence. This should probably "
         "only be used with major consequences.  You can assume that regular detentions have been served if "
         "no\"Failure to Report to detention assigned\" entry is made the next day."},
        {"Command4",
         "Use this button to record any special contact that has been made with this student's family."},
        {"Command5",
         "Click here to edit the data in the upper frame of this record. You will also find a button here to "
         "remove this record."},
        {"Command6", "Click here to switch to another student's record."},
        {"Command7", "Click here to view the 14 day rollover window as a calendar."},
        {"StuNumber",
         "This optional field may contain a student id number or any other data you choose up to 8 "
         "characters. If you are viewing archived data it may contain the phone number."},
        {"flags",
         "This flag register identifies the groups that this student is a member of.  The first or last "
         "character may indicate the student's gender"},
        {"ethnic", "This is a one or two character ethnic code."},
        {"DataCollectedDate",
         "This is the date when student was added to this year's data base.  If you have zeroed out student "
         "records since adding this student, then it was on this date."},
        {"roll",
         "This the student's roll or home room code.  It is the code for the staff member that hands out "
         "\"report to detetion\" slips."},
        {"grade", "This is the student's grade level."},
        {"chkowes",
         "If a check appears here, your computer will print a \"report to detention\" slip for this student "
         "the next time you print the slips.  If a box here is not checked, the slip will not be printed. "
         "When you credit yesterday's detentions, these check marks are cleared from all records."},
    }};
    // A plain scan from the top, so if a name were entered twice the first entry would win.
    for (const auto& [name, text] : kTexts) {
        if (name == control)
            return std::string(text);
    }
    // An unlisted name is a normal outcome and not an error. The caller has to take the empty text
    // as the sign to look for a help text elsewhere or show none.
    return "";
}

}  // namespace varsen
