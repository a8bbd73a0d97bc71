/*
 * Turns the state of the record window into help sentences. Callers pass in the label's text, the
 * student record, the settings or the pointer's position, and get back a finished string; nothing
 * is stored between calls, so their order does not matter. Some functions pick a sentence by what
 * a label reads, so a changed label wording changes the help shown. The grid's texts are picked by
 * comparing the pointer's x with a row of column bounds.
 */
#include "student/RecordViewHelp.h"

#include "store/records/StudentFlags.h"
#include "store/rules/HistoryText.h"
#include "student/RecordView.h"

namespace varsen {

namespace {

// The demerits a record shows no more than.
constexpr int kDemeritsCap = 99;

// A number in a help text: written with room for a sign.
std::string Spaced(int n) {
    // The blank stands where a minus sign would: 14 becomes " 14" and -3 becomes "-3". Sentences
    // that already end in a blank before the number therefore show two.
    return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Stage 1 is the lowest stage of consequence, so the help names it as the site has it set up
// instead of with fixed words.
std::string FirstStageTitle(const SiteState& site) {
    return GetConsequenceName(site, 1);
}

// The two sentences on highlighted and current rows that several columns share.
std::string WindowRowsNote(const SiteState& site) {
    // The text opens with a blank because it is appended straight after a column's own sentence.
    // With NonProgDays at 10 it reads "but some  10 day items".
    return " Highlighted rows are within the 14 day rollover window, but some " + Spaced(site.NonProgDays) +
           " day items may no longer be current." + " Current rows are marked with the  " +
           Quoted(kWindowMarker) + " symbol.";
}

// Where each column ends, in twips from the grid's left edge.
constexpr int kMarkerEnd = 180;
// Each bound is both the right edge of its own column and the left edge of the next, so the values
// must keep rising. Widening one column means moving all the later bounds too, and they have to
// match the grid as it is drawn.
constexpr int kDateEnd = 825;
constexpr int kStaffEnd = 1440;
constexpr int kTypeEnd = 2640;
constexpr int kConsEnd = 3150;
constexpr int kCodeEnd = 3570;
constexpr int kDescriptionEnd = 7620;
constexpr int kDemeritsEnd = 8265;
constexpr int kNotesEnd = 8700;

}  // namespace

// The label is compared whole and case-sensitively: "Free" or "free " would get the general text
// at the end, which also serves for every consequence name.
std::string StatusHelpText(const SiteState& site, std::string_view statusLabel) {
    if (statusLabel == "free")
        return "This student has a clear rollover window.  The next infraction will result"
               " in your lowest stage of consequence:" +
               FirstStageTitle(site) + ".";
    if (statusLabel == "Withdrawn")
        return "This student has been marked as " + Quoted("withdrawn") +
               " (Note the W in the flag register."
               " You may still print reports for this student, but detention or reward slips will not be "
               "printed."
               " This student will not appear on printed lists.";
    return "This is the student's current status.  If a check appears below, a slip assigning the student"
           " to this consequence will be printed.";
}

// Joins up to three parts: the fixed sentence, the note on the display limit, and a closing part
// on total demerits that is present in either setting.
std::string DemeritsHelpText(const StudentRecord& student, const SettingsState& settings) {
    std::string text =
        "This is the number of demerits currently counted within this child's 14 day rollover "
        "window.";
    // The test is for equality with the cap: a stored 98 gets no note, 99 does. The number in the
    // sentence is typed out, so a new cap needs the text changed as well.
    if (FieldNumber(student.Demerits()) == kDemeritsCap)
        text +=
            " Note: this program will not display more than 99 demerits per child, however all"
            " demerits are still part of the student's record.";
    text += " --- ";
    text += settings.ShowTotalDemerits ? "The number in brackets is the total demerits earned."
                                       : "To show total demerits, check item 2 in Site Editor Option #3";
    return text;
}

std::string PhoneHelpText(std::string_view phoneLabel) {
    std::string text = "Home Phone number.";
    // One capital "U" anywhere in the label is enough; a lower-case "u" does not count.
    if (phoneLabel.find('U') != std::string_view::npos)
        text += " This is an unlisted number.";
    return text;
}

std::string AdvisorHelpText(std::string_view advisorLabel) {
    std::string text = "This field is often used for the student's advisor's code.";
    // Matches the label's exact wording for a missing advisor; an empty label gets the first
    // sentence alone.
    if (advisorLabel == "none")
        text += " No advisor is specified for this student.";
    return text;
}

std::string DayBackHelpText(const SettingsState& settings, std::string_view varsenLabel) {
    // A label holding "One" means the student is already at the level this date would bring back,
    // so there is nothing to explain. The search is case-sensitive and finds "One" inside a longer
    // text too.
    if (varsenLabel.find("One") != std::string_view::npos)
        return {};
    return "If no new entries are made, this student will be back on " + settings.VarsenTerm + " One" +
           " on this date.";
}

std::string VarsenHelpText(const SettingsState& settings) {
    return "This the student's " + settings.VarsenTerm + " as calculated for today's date.";
}

std::string OwesNonProgHelpText(const SiteState& site) {
    // The stage name and the number of days come from the site, while the limit of 3 demerits is
    // fixed in the wording.
    return "If a checkmark appears here, this student has been assigned a non-progressive"
           " detention for an infraction of less than 3 demerits.  These infractions will always"
           " result in your lowest stage of consequence:" +
           FirstStageTitle(site) + " and will be marked with an " + Quoted("@") + " in the " +
           Quoted("cons") + " column above." + " Non-progressive infractions only remain current for " +
           Spaced(site.NonProgDays) + " days.";
}

// The ranges do not overlap, so at most one test holds and their order has no effect on the
// result. For example, x = 1000 lies between 825 and 1440 and gives the staff text, while x = 825
// fails both neighbouring tests and drops to the last return.
std::string GridColumnHelpText(int x, const SiteState& site) {
    if (x > kMarkerEnd && x < kDateEnd)
        return "Date of Entry.  If date cell is empty, this item is part of a multiple line entry. Use the "
               "date "
               "printed in the cell above." +
               WindowRowsNote(site);
    if (x > kDateEnd && x < kStaffEnd)
        return "The code of the staff member associated with this entry. An empty cell indicates that the "
               "staff "
               "member has marked more than one"
               " item on the infraction slip.  Use the code that appears in the cell above.";
    if (x > kStaffEnd && x < kTypeEnd)
        return "This indicates what type of entry was made. An empty cell indicates that multiple items were "
               "checked on the infraction slip"
               " and that this row is additional information about the event listed above.  The computer "
               "treats this as a single event,"
               " no extra demerits or consequences have been assigned." +
               WindowRowsNote(site);
    // This column's text leaves out the shared note on highlighted rows and explains the signs
    // found in its own cells instead: the dot, the parentheses and "@".
    if (x > kTypeEnd && x < kConsEnd)
        return "Used only for infractions. A dot appears for all other entries.  This number indicates the "
               "stage of consequence assigned"
               " for this infraction.  Parenthesis indicate more than one infraction was entered on this "
               "date, "
               "this stage was"
               " not assigned.  The symbol: " +
               Quoted("@") +
               " indicates a non-progressive detention because infraction was less than 3 demerits and lowest"
               " consequece was assigned. If a non-prog. and a regular infraction are entered on the same "
               "day "
               "(or two non-progs.) the consequence is served concurrently.";
    if (x > kConsEnd && x < kCodeEnd)
        return "This was the code letter used to enter this item.";
    if (x > kCodeEnd && x < kDescriptionEnd)
        return "Discription of the entry made. For administrative direct assignments, this includes the "
               "consequence assigned.";
    if (x > kDescriptionEnd && x < kDemeritsEnd)
        return "This is the number of demerits assigned with this entry, if any.  Only demerits currently "
               "active within 14 day window will be shown."
               " These are the demerits that still count against the student." +
               WindowRowsNote(site);
    if (x > kDemeritsEnd && x < kNotesEnd)
        return "Click the note pad icon in this collumn to enter and edit comments about any event";
    // Reached by whatever no range took: x up to 180, x from 8700 on, and the exact bounds between
    // columns. It words the window note itself because here the symbol is the main subject.
    return "Items currently counted in the 14 day rollover window are marked here with the symbol: " +
           Quoted(kWindowMarker) + " Highlighted rows are within the same window, but some " +
           Spaced(site.NonProgDays) + " day items may no longer be current.";
}

}  // namespace varsen
