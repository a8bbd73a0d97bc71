/*
 * Maps the name of a control or frame to the help text shown for it. TaskManagerHelp compares the
 * name with each known one in turn and returns the first match; two small builders assemble the
 * texts that differ only in a few words. Nothing is stored between calls.
 */
#include "printing/TaskManagerHelp.h"

namespace varsen {

namespace {

// Starts with a space because the words before it, "Also use this", end without one. It has no
// full stop, since the note joined after it opens with line breaks.
constexpr std::string_view kBatchesPieceThree =
    " feature to print slips sorted for different teachers because you want to hand them out during "
    "different periods";
// Two CRs, so that an empty line separates the note from the text above it.
constexpr std::string_view kBatchesNote =
    "\r\rNote: DO NOT clear the slips between printing the separate batches!";

// `what` names the thing being pointed at, "box" or "frame", and is the sole difference between
// the two texts.
std::string CallHomeHelp(std::string_view what) {
    return "Check this " + std::string(what) +
           " to include reports requesting that staff call parents. If it has been a long time since you have"
           " printed these, it would be better to clear the list and print tomorrow.";
}

// The two nouns are separate because the sentence needs different wording in each place: for the
// stages it reads "slips and lists for different consequences" and later "boxes for the stages of
// consequence". For grades both are "grade levels".
std::string BatchesHelp(std::string_view what, std::string_view skipped) {
    return "If you would like to print slips and lists for different " + std::string(what) +
           " at different times during the day," + " you can uncheck boxes for the " + std::string(skipped) +
           " you want to skip at this time. Also use this" + std::string(kBatchesPieceThree) +
           std::string(kBatchesNote);
}

}  // namespace

// Names must match exactly, including case, so a control renamed in the window needs the same
// change here or it loses its help. Controls that belong together, such as a box and its frame,
// can share one test and one text.
std::string TaskManagerHelp(std::string_view control) {
    if (control == kTaskManagerBackground)
        return "Move your pointer over an object on this window to view help.";
    if (control == "Command2")
        return "Click Cancel, close the window, or press [Esc] to exit without printing.";
    if (control == "chkSlips" || control == "FrameSlips")
        return "Check this frame to include slips telling students which consequence they must report to.";
    if (control == "chkAttendance" || control == "FrameAttendance")
        return "Check this frame to include attendance check lists. The number to be printed is shown here.";
    if (control == "Command1")
        return "First mark the frames above. Then click here and your marked tasks will be printed in top to "
               "bottom order.";
    if (control == "FrameReminder")
        return "Click the white dot in the lower left corner of a colored box to edit text and/or dates for "
               "any "
               "consequence.";
    if (control == "optByRoll" || control == "Option2")
        return "Normally slips are sorted and printed by the roll teacher's staff code. If your school uses "
               "an "
               "alternating day schedule, change these options to use the second staff code.";
    if (control == "NumLists" || control == "Label1")
        return "Select the number of attendance lists you require here (maximum 12.)"
               " To permanently change this value, go to the Site Data Editor from Utilities and click the "
               "tab "
               "for Options #1";
    if (control == "chkCallHome")
        return CallHomeHelp("box");
    if (control == "FrameCallHome")
        return CallHomeHelp("frame");
    if (control == "optContactsYes" || control == "optContactClear")
        return "If the number shown here is very large, it may be that you have not printed these requests "
               "in a "
               "long time. Most of the requests will be outdated."
               " Click the next option to clear this list and then print the requests tomorrow.";
    if (control == "FrameAutoRpt")
        return "Check this frame to include 30 day reports for students assigned to the marked consequences."
               " To permanently change these marks, click on Site Data Editor from Utilities and"
               " then click the Consequences tab.";
    if (control == "FrameGrades")
        return BatchesHelp("grade levels", "grade levels");
    if (control == "FrameStages")
        return BatchesHelp("consequences", "stages of consequence");
    // An unknown name is not an error; the caller gets an empty string and can tell from it that
    // there is no help.
    return {};
}

}  // namespace varsen
