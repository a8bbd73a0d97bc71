/*
 * Looks up help text by the exact name of a control or topic and returns it as a newly built
 * string. Both lookups run down a list of comparisons and return at the first match; they keep no
 * state, so calls can come in any order. The first can put wording from its context into a text
 * and choose between two texts by a switch there, while the second has fixed texts only. An
 * unknown name gives an empty string from the first and nullopt from the second.
 */
#include "site/OptionHelp.h"

#include <initializer_list>

namespace varsen {

namespace {

// Paragraph breaks use the CR pair, except in the two Frame20 texts, which use the LF pair. The
// texts of Option2HelpText use neither.
constexpr std::string_view kCrCr = "\r\r";
constexpr std::string_view kLfLf = "\n\n";

bool OneOf(std::string_view control, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        // Whole names are compared, with case: "Label2" would not match "Label28".
        if (control == name)
            return true;
    }
    return false;
}

std::string Join(std::initializer_list<std::string_view> pieces) {
    std::string text;
    // Nothing is put between pieces, so the blank between two of them must end one or begin the
    // next. The characters are copied here, so the result no longer depends on the context once it
    // is returned.
    for (std::string_view piece : pieces)
        text += piece;
    return text;
}

}  // namespace

std::string Option1HelpText(std::string_view control, const Option1HelpContext& c) {
    if (OneOf(control, {"Label28", "textPrincipal"}))
        return "This name will appear in the heading of the SECOND copy of your attendance lists.";
    // The sentence about VR4 stands here and again in the next text, so a change to it belongs in
    // both. The recommended values differ: three here, two there.
    if (control == "Frame3") {
        return Join({"VR4 does not need to be set here",
                     " because it will begin with 1 more than maximum VR3.", kCrCr,
                     "Recommended values are: 0, 10 and 20."});
    }
    if (OneOf(control, {"Label21", "Label22", "textMax2", "textMax3"})) {
        return Join({"VR1 is hard coded as 0 demerits and cannot be changed.  If you want students",
                     " to stay on VR1 when they receive only a few demerits, set your",
                     " 1 demerit items to zero demerits.  VR4 does not need to be set here",
                     " because it will begin with 1 more than maximum VR3.", kCrCr,
                     "Recommended values are: 10 and 20."});
    }
    // The frame, its labels and its boxes share one text. The suggested 3 and 21 follow the order
    // of the boxes: 3 events in the top one, 21 days in the bottom one. Fewer events or more days
    // would bring more requests, hence the advice just before.
    if (OneOf(control, {"Frame4", "Label23", "Label24", "textCallHomeEvents", "textCallHomeDays",
                        "chkIncludeCallHome"})) {
        return Join(
            {"The Call Home Option directs the computer to watch for recurring events between the same "
             "student and staff member.",
             " Enter the number of events to trigger a call home request in the top box.  Enter the "
             "number of days",
             " to scan in the bottom box.  If you are getting too many requests,",
             " increase the top box or decrease the bottom box.", kCrCr, "Suggested values are: 3 and 21"});
    }
    if (control == "chkIncludeGroupRating") {
        return Join(
            {"This group rating number is handy if you are comparing the overall behavior of groups, "
             "such as",
             " roll rooms.  It can be used to fairly compare a class of 14 with a class of 32, for "
             "example.",
             " To see the rating you must select groups from the main screen.  A rating of 10.00 "
             "means all",
             " members of that group are on VR1."});
    }
    // The term lands in mid-sentence and gets its blanks from the pieces on either side. With the
    // term "Level" the text reads "his or her Level each day".
    if (control == "chkIncludeBetter") {
        return Join(
            {"If this box is checked, you will receive a list of every student who has improved his or",
             " her ", c.varsenTerm, " each day.  It also means that students will receive a ", "\"",
             "Welcome Back Slip", "\"", " when they return to VR1."});
    }
    // An s is added straight after the term, so the context has to hold the singular: "Level"
    // gives "Levels".
    if (control == "Frame22") {
        return Join(
            {"You may put your own terms in here for the names of your ", c.varsenTerm,
             "s. Test print reports and lists to make sure that your terms will fit within the space allowed "
             "on the page.",
             kCrCr,
             "Your terms will appear on printed documents but may not appear on some of the VRS "
             "software screen windows."});
    }
    // Explains the code without showing its value; nothing from the context goes into this text.
    if (OneOf(control, {"Label27", "textVerificationCode"})) {
        return Join(
            {"If you attempt to delete a student's record from the VRS data base, you will be asked to",
             " enter this security code before the computer will do so.  If the code is not",
             " correctly entered, your request will be ignored. This same code or password",
             " is required whenever you attempt to make significant changes to student data",
             " that can not easily be undone."});
    }
    // The first stage's title is put in as given, so the sentence follows a renamed stage: "Lunch"
    // gives "consequence of: Lunch and will fall off". The 3 demerits and the suggested 7 days are
    // plain text and follow no setting.
    if (OneOf(control, {"Frame5", "Label25", "textNonProgDays", "chkIncludeNonProg"})) {
        return Join(
            {"If this box is checked, infractions of less than 3 demerits will only result in a "
             "consequence of: ",
             c.firstStageTitle, " and will fall off the student's rollover window in then number of days",
             " show here.  This number is also used for the short rollover window of",
             " students whose flag register contains an ! ... (perhaps special ed and/or", " 504).", kCrCr,
             "Suggested value: 7"});
    }
    // The limit of 12 is only mentioned here, not applied, so a different limit means changing
    // this wording by hand.
    if (OneOf(control, {"textNumberOfLists", "Label20"})) {
        return Join(
            {"You can direct the computer to print more than one set of attendance lists each day.  You "
             "probably",
             " want one for the detention supervisor and another for the person in",
             " charge of discipline.  If you want many copies, it is better to use",
             " your office copy machine (its usually faster). To prevent you from",
             " accidentally entering an unusually large number, VRS will limit you", " to 12 copies.", kCrCr,
             " Recommended value: 2"});
    }
    // Frame20 has one text for each state of saveTime. This test takes the false case, so the
    // plain name test after it is reached only when saveTime is true. The order matters: placed
    // first, the plain test would catch both states.
    if (control == "Frame20" && !c.saveTime) {
        return Join({"'Save Paper' is selected. When printing the report to detention slips,",
                     " the program will print 4 slips on each sheet of paper and may begin",
                     " printing slips for a new class in the middle of a sheet.", kLfLf,
                     "Switch to 'Save Time' if you want to start each teacher's",
                     " slips on a fresh sheet of paper."});
    }
    if (control == "Frame20") {
        return Join({"'Save Time' is selected. When printing the report to detention slips,",
                     " the program will skip to a new sheet of paper each time a",
                     " different teacher's slips begin printing.", kLfLf,
                     "Switch to 'Save Paper' if you want to use the full sheet and",
                     " allow slips for more than one class to be printed on the same page."});
    }
    return {};
}

std::optional<std::string> Option2HelpText(std::string_view topic) {
    if (topic == "TriggerFrame") {
        return Join(
            {"Triggered Detentions are assigned after the specified number of minor infractions",
             " or Time-Outs have occurred within the rollover window.  Check this box to turn this feature",
             " on.  Enter the number of minor events required to trigger the detention",
             " here.  Please note: VRS uses the code : (a colon) for the",
             " automatic infraction.  You must be sure that this code has been assigned."});
    }
    if (topic == "PhonePrefix") {
        return Join({"If you would like to change the text for Minor Infraction type, enter it here.",
                     " if only four digits of the phone number are entered, this prefix will be added to the",
                     " to the number automatically."});
    }
    if (topic == "fading") {
        return Join(
            {"It is possible to mark infractions as ", "\"", "fading", "\"",
             " which means that after the number of days",
             " specified here these entries will disappear from the student's record. There",
             " will be no way to tell that the entry was ever there.  This feature was created to allow "
             "students",
             " who have only received one or two very minor infractions to regain their All Star Status "
             "after",
             " a period of time."});
    }
    // The notice depends on a second feature that the text places on the Options #1 tab; moving
    // that option would make the last sentence untrue.
    if (topic == "counselor") {
        return Join(
            {"When this box is checked the computer will notify a counselor when 3,6,9, etc minor events "
             "such as",
             " Time Outs have been entered.  The notice will appear with the Contact Home Requests",
             " so that feature MUST be enabled for this to work. Click the Options #1 tab."});
    }
    // Three states are covered: ticked stages carry the message, the none box turns it off, and
    // with neither it goes only on slips for non-progressive infractions. Like the text for
    // "none", it ends by sending the reader to the help of the message box, the "message" topic
    // below.
    if (topic == "stages") {
        return Join(
            {"Check the stages that should have the message at the right printed on the report to "
             "detention slips.",
             " If no boxes are checked and the none box above is also not checked, the special message",
             " will appear only on slips for non-progressive infractions. It just worked out that way.",
             " View help over text box at right for more information."});
    }
    if (topic == "none") {
        return Join({"Check this box to disable the special message feature.",
                     " View help over text box at right for more information."});
    }
    if (topic == "message") {
        return Join(
            {"It is possible to add a special message that will appear on some of the report to "
             "detention slips.",
             " Enter the text of that message here after you have checked the stages of consequence",
             " that will use it.  To remain compatible with DOS and MAC versions of VRS, you may",
             " only enter one message.  That same message can be used with any number of stages."});
    }
    return std::nullopt;
}

}  // namespace varsen
