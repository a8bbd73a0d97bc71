/*
 * Supplies the help text for the main window: given a control's name, it returns the finished text
 * as one string, with carriage returns as its line breaks. Most texts are fixed. A few take in the
 * caller's term or web site, and the archive notice takes in the current school year, so these are
 * put together on each call. Nothing is stored between calls, and no order of calls is needed. A
 * separate helper cuts a page address down to its site, the shorter form that suits the web site
 * slot in the background text.
 */
#include "app/MainWindowHelp.h"

#include "store/records/SchoolYear.h"

namespace varsen {

namespace {

// A lone carriage return with no line feed. Two in a row end a paragraph and leave an empty line,
// so whatever shows the text must treat this character as a line break.
constexpr std::string_view kCR = "\r";

// Built up with += because a string_view can be appended to a string that way. The site goes in
// exactly as passed, with no shortening here.
std::string BackgroundHelp(std::string_view webSite) {
    std::string text = "Make use of the ";
    text += '"';
    text += "help";
    text += '"';
    text +=
        " check boxes that you will find throughout"
        " VRS.  Experiment by moving the pointer over all the objects.  You will discover extra features"
        " that might not otherwise be obvious.";
    text += kCR;
    text += kCR;
    text += "Also check out: ";
    text += webSite;
    text += " on the web for more information.";
    return text;
}

// The archive notice's help names the current school year and the two digits
// its folder names end in, as this release counts them.
std::string ArchiveHelp(const std::string& crcr) {
    // Asked for again on each call and not kept, so the digits and the year text in one message
    // come from the same set of names.
    const SchoolYearNames year = NamesForSchoolYear();
    // Needs a folder name of at least two characters. With a shorter one the unsigned subtraction
    // wraps round and substr throws std::out_of_range. A name ending in "25" gives "25", and the
    // example in the text then reads "Upper25 and Lower25".
    const std::string digits = year.VRSDIR.substr(year.VRSDIR.size() - 2);
    return "The data you are accessing is an archive of a previous school year."
           " The buttons you normally see here are disabled. You can look up records and print"
           " reports. Please note, those reports will show today's date with today's year." +
           crcr +
           "Your software looks at the name of the directory where the"
           " data is stored to determine when to treat data as an archive. The last two characters"
           " of the directory name need to be the last two digits of the current school year (September "
           "date)."
           " If you have multiple installations and want the computer to recognize this as current data, add"
           " these digits to the end of the directory names. For example, if you have directories called"
           " Upper and Lower, change them to Upper" +
           digits + " and Lower" + digits + " for the current " + year.YearText + " school year. ";
}

}  // namespace

// Compares the name with each known control in turn and returns at the first match. The comparison
// is exact, including case, so "cmdreport" finds nothing. A control renamed in the window must be
// renamed here too, or its help goes empty.
std::string MainWindowHelp(std::string_view control, std::string_view varsenTerm, std::string_view webSite) {
    // A string copy, because the texts below join it to literals with +, which needs a std::string
    // on one side.
    const std::string term(varsenTerm);
    const std::string crcr = std::string(kCR) + std::string(kCR);
    if (control == kMainBackground)
        return BackgroundHelp(webSite);
    if (control == "cmdReport")
        return "Click here to enter a student name and access his or her record.  This is a good starting "
               "place."
               " Many more options appear on the window with the student's record.  When you enter a "
               "student's name"
               " always type the first name first, capital letters are not required.";
    if (control == "Command11")
        return "Each student record includes a flag"
               " register that allows you to create groups of students for many purposes.  Once a"
               " group has been created, it is easy to print lists and all the reports for a group.";
    if (control == "Command10")
        return "Click here when you want to add a new student to your data base.  If you want to delete"
               " a student click on: Student Record and then Edit Biographical";
    // Neighbouring literals are joined before the + applies and without any separator, so each
    // piece must carry its own space at the joint.
    if (control == "Command6")
        return "Clicking here will clear the flag that tells the computer to print slips for kids who"
               " must report to detention.  You should only clear slips when you are satisfied"
               " that you would not need to reprint the slips that were printed last. If you enter"
               " some infractions, clear the slips, and then enter more infractions, when you"
               " print you will only get slips for the last infractions entered.  Slips will not be printed"
               " for the first batch.  If you forget to clear slips you will get yesterday's slips"
               " printed again with today's. It is recommended that you clear slips only once a day"
               " when you first start up VRS. " +
               crcr + "Note: this item used to be named: Credit Detentions";
    if (control == "TimeOuts")
        return "TimeOuts or Minor Infractions are entered the same as regular infractions.  Many schools"
               " do not use this feature.  The difference between the two is that a consequence is not"
               " assigned to students when this entry is made.  However, your computer can be set up to"
               " assign a consequence when more than one Time Out has been entered.  This feature may be"
               " something to add after your staff and students have become used to VRS";
    if (control == "Infractions")
        return "Click here to enter the slips that teachers have brought in during the day.";
    if (control == "Command3")
        return "Click here when you are ready to print the slips that tell students to report for their "
               "assigned "
               "consequences.";
    if (control == "Command4")
        return "Click here to print lists of those students who are assigned to various consequences.  The "
               "lists "
               "can be used for attendance.";
    if (control == "Command7")
        return "Auto 30 reports are reports for students who have been assigned your higher stages of "
               "consequence."
               " This feature allows you to print reports daily on many kids with a single click of the "
               "mouse."
               " If you have credited your detentions and not entered new infractions, no reports will be "
               "printed."
               " We can edit your site specific data files to determine which consequences will trigger "
               "these "
               "reports.";
    if (control == "Command9")
        return "You program can be configured to watch for reocurring problems between the same teacher"
               " and student.  Click here to print reports for those teachers and a list of teachers"
               " and students who have been flagged by this routine.";
    // The term is used twice just as passed, with no plural or change of case: "Team" gives "on
    // each Team" and "Team lists".
    if (control == "Command5")
        return "Clicking here will display a table of the number of kids on each " + term +
               ".  If you want, you will be able to print the table and/or " + term + " lists.";
    if (control == "cmdSlipMaker")
        return "Create your own award slips with this easy to use slip editor.  Then print them for any "
               "group by " +
               term + ".";
    if (control == "Command13")
        return "Use this button to access many data analysis routines.";
    if (control == "cmdUtilities")
        return "Use this to access Site Editor, Working Directory, BackUp/Restore, and Dr. VRS";
    if (control == "cmdGuide")
        return "If your computer has Microsoft Word and The Operator's Guide to VRS has been installed. "
               "Click here "
               "to load and view the manual." +
               crcr + "If the guide does not appear. Check to see if Word is minimized on your task bar.";
    if (control == "Label2")
        return ArchiveHelp(crcr);
    // An unknown name gives an empty string and not an error, so a caller can tell that there is
    // no help for that control.
    return {};
}

std::string WebSiteOf(std::string_view pageAddress) {
    const std::size_t scheme = pageAddress.find("://");
    // With no "://" there is no sure place where the host starts, so the text comes back whole,
    // any path included.
    if (scheme == std::string_view::npos)
        return std::string(pageAddress);
    const std::size_t pathStart = pageAddress.find('/', scheme + 3);
    return std::string(pageAddress.substr(0, pathStart));
}

}  // namespace varsen
