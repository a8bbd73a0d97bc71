#include "student/VideoHelp.h"

#include <array>
#include <utility>

#include "base/LogFormat.h"

namespace varsen {

namespace {

constexpr std::string_view kMarker = "\xBB";  // », character 187 of the code page

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The two sentences the date, type and demerits columns share.
std::string RolloverSentences(int nonProgDays) {
    return " Highlighted rows are within the 14 day rollover window, but some " + NumberText(nonProgDays) +
           " day items may no longer be current." + " Current rows are marked with the  " + Quoted(kMarker) +
           " symbol.";
}

}  // namespace

std::string VideoGridHelp(int x, int nonProgDays) {
    if (x > 180 && x < 825)
        return "Date of Entry.  If date cell is empty, this item is part of a multiple line entry. Use the date "
               "printed in the cell above." +
               RolloverSentences(nonProgDays);
    if (x > 825 && x < 1440)
        return "The code of the staff member associated with this entry. An empty cell indicates that the "
               "staff member has marked more than one item on the infraction slip.  Use the code that appears "
               "in the cell above.";
    if (x > 1440 && x < 2640)
        return "This indicates what type of entry was made. An empty cell indicates that multiple items were "
               "checked on the infraction slip and that this row is additional information about the event "
               "listed above.  The computer treats this as a single event, no extra demerits or consequences "
               "have been assigned." +
               RolloverSentences(nonProgDays);
    if (x > 2640 && x < 3150)
        return "Used only for infractions. A dot appears for all other entries.  This number indicates the "
               "stage of consequence assigned for this infraction.  Parenthesis indicate more than one "
               "infraction was entered on this date, this stage was not assigned.  The symbol: " +
               Quoted("@") +
               " indicates a non-progressive detention because infraction was less than 3 demerits and "
               "lowest consequece was assigned. If a non-prog. and a regular infraction are entered on the "
               "same day (or two non-progs.) the consequence is served concurrently.";
    if (x > 3150 && x < 3570)
        return "This was the code letter used to enter this item.";
    if (x > 3570 && x < 7620)
        return "Discription of the entry made. For administrative direct assignments, this includes the "
               "consequence assigned.";
    if (x > 7620 && x < 8265)
        return "This is the number of demerits assigned with this entry, if any.  Only demerits currently "
               "active within 14 day window will be shown. These are the demerits that still count against "
               "the student." +
               RolloverSentences(nonProgDays);
    if (x > 8265 && x < 8700)
        return "Click the note pad icon in this collumn to enter and edit comments about any event";
    return "Items currently counted in the 14 day rollover window are marked here with the symbol: " +
           Quoted(kMarker) + " Highlighted rows are within the same window, but some " + NumberText(nonProgDays) +
           " day items may no longer be current.";
}

std::string VideoControlHelp(std::string_view control, const VideoHelpFacts& facts) {
    // The texts that read nothing from the window.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kFixed{{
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
        {"grade", "This is the student's grade level."},
    }};
    for (const auto& [name, text] : kFixed) {
        if (name == control)
            return std::string(text);
    }

    if (control == "Phone") {
        std::string text = "Home Phone number.";
        if (facts.phoneLabel.find('U') != std::string::npos)
            text += " This is an unlisted number.";
        return text;
    }
    if (control == "status") {
        if (facts.statusLabel == "free")
            return "This student has a clear rollover window.  The next infraction will result in your lowest "
                   "stage of consequence:" +
                   facts.firstStageTitle + ".";
        if (facts.statusLabel == "Withdrawn")
            return "This student has been marked as " + Quoted("withdrawn") +
                   " (Note the W in the flag register. You may still print reports for this student, but "
                   "detention or reward slips will not be printed. This student will not appear on printed "
                   "lists.";
        return "This is the student's current status.  If a check appears below, a slip assigning the student "
               "to this consequence will be printed.";
    }
    if (control == "DataCollectedDate")
        return "This is the date when student was added to this year's data base.  If you have zeroed out "
               "student records since adding this student, then it was on this date.";
    if (control == "roll")
        return "This the student's roll or home room code.  It is the code for the staff member that hands "
               "out " +
               Quoted("report to detetion") + " slips.";
    if (control == "Advisor") {
        std::string text = "This field is often used for the student's advisor's code.";
        if (facts.advisorLabel == "none")
            text += " No advisor is specified for this student.";
        return text;
    }
    if (control == "numDemerits") {
        std::string text =
            "This is the number of demerits currently counted within this child's 14 day rollover window.";
        if (facts.storedDemerits == 99)
            text += " Note: this program will not display more than 99 demerits per child, however all "
                    "demerits are still part of the student's record.";
        text += " --- ";
        text += facts.ShowTotalDemerits ? "The number in brackets is the total demerits earned."
                                        : "To show total demerits, check item 2 in Site Editor Option #3";
        return text;
    }
    if (control == "Varsen")
        return "This the student's " + facts.VarsenTerm + " as calculated for today's date.";
    if (control == "DayBack") {
        if (facts.varsenLabel.find("One") != std::string::npos)
            return "";
        return "If no new entries are made, this student will be back on " + facts.VarsenTerm +
               " One on this date.";
    }
    if (control == "chkowes")
        return "If a check appears here, your computer will print a " + Quoted("report to detention") +
               " slip for this student the next time you print the slips.  If a box here is not checked, the "
               "slip will not be printed. When you credit yesterday's detentions, these check marks are "
               "cleared from all records.";
    if (control == "chkowesNonProg")
        return "If a checkmark appears here, this student has been assigned a non-progressive detention for an "
               "infraction of less than 3 demerits.  These infractions will always result in your lowest "
               "stage of consequence:" +
               facts.firstStageTitle + " and will be marked with an " + Quoted("@") + " in the " +
               Quoted("cons") + " column above. Non-progressive infractions only remain current for " +
               NumberText(facts.NonProgDays) + " days.";
    return "";
}

}  // namespace varsen
