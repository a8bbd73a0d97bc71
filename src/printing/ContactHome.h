#pragma once
// Printing the contact-home requests of the call-home list: a student report
// for each distinct request, headed with the staff member who should call
// and titled with a message asking them to, then a checklist of all
// requests; the list is emptied only once every page was accepted by the
// printer. And emptying the list without printing.
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;

inline constexpr std::string_view kContactHomeCaption = "VRS - Contact Home Requests";
inline constexpr std::string_view kClearCallHomeQuestion =
    "List will be empty and rebuilt with your next entries";
inline constexpr std::string_view kClearCallHomeTitle = "Are you sure?";
inline constexpr std::string_view kPrintCallHomeTitle = "VRS Print Call Home Requests";
inline constexpr std::string_view kPrintingCallHomeCaption = "Printing Contact Home Requests";
inline constexpr std::string_view kCounselorAlertTitle = "Counselor Alert";
// Above this many lines of the list (the end line counted) Print warns first.
inline constexpr int kCallHomeWarnItems = 20;

// The count line the main window writes on the window: "There appears to be
// N requests."
std::string ContactHomeCountText(int requests);

// The report title asking the staff member to contact the home; its
// sentences are separated by carriage returns.
std::string ContactHomeMessage(const Workspace& ws);

enum class ContactHomeOutcome {
    Printed,      // the reports and the checklist printed; the list is empty
    Cleared,      // the list was emptied without printing
    Cancelled,    // nothing printed, the list unchanged
    NotAccepted,  // a document did not reach the printer: the list is kept
    FileError,    // the list could not be rewritten; the user was told
};

// Asks "List will be empty ..." and on OK rewrites the list as its end line.
ContactHomeOutcome ClearContactHomeRequests(Workspace& ws);

// The Print button: the warning over a long list, the reports, the
// checklist, then the emptied list. The caller holds the network timers
// stopped while it runs.
ContactHomeOutcome PrintContactHomeRequests(Workspace& ws);

}  // namespace varsen
