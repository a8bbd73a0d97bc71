// The contact-home requests printout and the emptying of the call-home list.
#include "printing/ContactHome.h"

#include <vector>

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "platform/Platform.h"
#include "printing/PagePrinter.h"
#include "printing/Printout.h"
#include "printing/StudentReport.h"
#include "store/Workspace.h"
#include "store/formats/CallHome.h"
#include "store/formats/StaffTable.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/CurrentStudent.h"
#include "store/records/Names.h"

namespace varsen {

namespace {

constexpr double kAlertPoints = 14;
constexpr double kBodyPoints = 12;
// The checklist's columns (the tab stops of its lines).
constexpr int kCheckBoxX = 720;
constexpr int kCheckStaffX = 1440;
constexpr int kCheckNameX = 2640;
constexpr std::string_view kNoRequestsLine = "NO CALL HOME REQUESTS TODAY ";
// A request whose key looks up to this staff code gets the counselor alert title on its report
// instead of the contact message.
constexpr std::string_view kCounselorStaffCode = "....";

bool AskClear(Workspace& ws) {
    return Ask(ws.platform, {std::string(kClearCallHomeQuestion), std::string(kClearCallHomeTitle),
                             MsgButtons::OkCancel, MsgIcon::None, 0}) == MsgAnswer::Ok;
}

// Empties the list without asking, so callers ask first where a question is wanted. A failure is
// told to the user here, and callers only pass the outcome on.
ContactHomeOutcome Clear(Workspace& ws) {
    if (const int error = ClearCallHomeList(ws.paths.WorkingDir); error != kFileOk) {
        Tell(ws.platform,
             "The call-home list could not be emptied (" + FileErrorText(error) + "); it stands as it was.",
             "VRS", MsgIcon::Exclamation);
        return ContactHomeOutcome::FileError;
    }
    return ContactHomeOutcome::Cleared;
}

// Only the x position moves; Y is kept, so successive calls fill the columns of one line.
void PrintAt(PrintSurface& printer, int x, const std::string& text) {
    printer.SetPosition(x, printer.Y());
    printer.PrintText(text);
}

// The checklist as a document of its own; true when the printer accepted it.
bool PrintChecklist(Workspace& ws, const std::vector<std::string>& list) {
    // The printer is dereferenced unchecked: PrintContactHomeRequests has already returned when
    // there is none.
    PrintSurface& printer = *ws.platform.printer;
    PagePrinter pages(printer, ws.settings);
    printer.SetDocumentName("Call home list");
    pages.PrintCallHomeListHeader(ws.dates.dt);
    // Counts the page breaks made so far, and stays 0 while the checklist fits on one page.
    int page = 0;
    if (list.empty())
        pages.PrintLine(kNoRequestsLine);
    for (const std::string& request : list) {
        PrintAt(printer, kCheckBoxX, "[  ]");
        PrintAt(printer, kCheckStaffX, LookUpStaff(ws.staff, request.substr(0, 2), StaffLookup::KeyToCode));
        printer.SetPosition(kCheckNameX, printer.Y());
        // A request is a two-character key followed by the name. The size test gives a short
        // request an empty name, where substr(2) on fewer than two characters would throw.
        pages.PrintLine(NameToLastCommaFirst(request.size() > 2 ? request.substr(2) : std::string()));
        if (printer.Y() > ws.settings.PageBottom) {
            ++page;
            pages.PrintPageFooter(page, false);
            pages.PrintCallHomeListHeader(ws.dates.dt);
        }
    }
    // After two breaks the footers 1 and 2 are out and the last page becomes 3; a checklist
    // without a break passes 0 to its only footer.
    if (page > 0)
        ++page;
    pages.PrintPageFooter(page, true);
    return printer.DocumentAccepted();
}

}  // namespace

std::string ContactHomeCountText(int requests) {
    // The text has no blank before the number and relies on NumberText to bring it, as do the
    // other messages here.
    return "There appears to be " + NumberText(requests) + " requests.";
}

std::string ContactHomeMessage(const Workspace& ws) {
    const std::string days = NumberText(ws.site.CallHomeDays);
    std::string message =
        ws.settings.SchoolName.find("Marrowick") != std::string::npos
            ? "You have issued several detention slips to this student in the last" + days + " days."
            : "You have referred this student for discipline many times in the last" + days + " days.";
    // The extra line appears only when the site has infraction codes set. Lines of the message are
    // parted by a bare CR.
    if (!ws.site.CallHomeInfractionCodes.empty())
        message += "\r(Or cited a tagged infraction)";
    return message + "\rPlease contact his/her home and discuss the situation.";
}

ContactHomeOutcome ClearContactHomeRequests(Workspace& ws) {
    return AskClear(ws) ? Clear(ws) : ContactHomeOutcome::Cancelled;
}

// Prints a report for each student found, then the checklist, and empties the list only after the
// whole printout was accepted. Any earlier return without a clearing leaves the requests for
// another run.
ContactHomeOutcome PrintContactHomeRequests(Workspace& ws) {
    if (!ws.platform.printer)
        return ContactHomeOutcome::Cancelled;
    const int requests = CallHomeRequestCount(ws.paths.WorkingDir);
    // The warning already appears when the count equals kCallHomeWarnItems: with a limit of 20, 20
    // requests ask and 19 do not.
    if (requests + 1 > kCallHomeWarnItems) {
        const MsgAnswer answer =
            Ask(ws.platform, {"Warning: there are" + NumberText(requests) + " call homes. " +
                                  "It would be better to clear the call home list " +
                                  "and print again tomorrow. " + "Would you like to clear them now?",
                              std::string(kPrintCallHomeTitle), MsgButtons::YesNoCancel, MsgIcon::None, 0});
        // Yes leads to a second question and clears without printing, No goes on to print, and
        // Cancel leaves the list alone.
        if (answer == MsgAnswer::Yes)
            return AskClear(ws) ? Clear(ws) : ContactHomeOutcome::Cancelled;
        if (answer != MsgAnswer::No)
            return ContactHomeOutcome::Cancelled;
    }

    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show(std::string(kPrintingCallHomeCaption), requests + 1);
    const std::vector<std::string> list = ReadCallHomeList(ws.paths.WorkingDir);
    PrintSurface& printer = *ws.platform.printer;
    const std::string message = ContactHomeMessage(ws);
    bool accepted = true;
    int read = 0;
    // Each student found is current for its report only.
    ScopedCurrentStudent borrowed(ws.store);
    for (const std::string& request : list) {
        if (progress)
            progress->SetValue(++read);
        const std::string key = request.substr(0, 2);
        const std::string name = TrimBlanks(request.size() > 2 ? request.substr(2) : std::string());
        // A student no longer on file has no report to print; the checklist
        // still names the request.
        if (!FindStudentByName(ws, name).found)
            continue;
        printer.SetDocumentName(StudentReportName(ws.store.CurrentStudent.StudentName()));
        if (key == kCounselorAlertKey) {
            printer.SetFontSize(kAlertPoints);
            printer.PrintLine(std::string(kCounselorAlertTitle));
            printer.SetFontSize(kBodyPoints);
        }
        const std::string staff = LookUpStaff(ws.staff, key, StaffLookup::KeyToCode);
        printer.PrintLine(staff);
        const std::string title = staff == kCounselorStaffCode ? std::string(kCounselorAlertTitle) : message;
        // The call stands left of && so that a report refused earlier does not keep the later ones
        // from being printed. The checklist below follows the same order.
        accepted = PrintStudentReport(ws, title, ws.site.CallHomeDays).accepted && accepted;
    }
    accepted = PrintChecklist(ws, list) && accepted;
    if (progress)
        progress->Hide();
    // EndPrintout comes before the test of accepted, so the printout is ended even when a document
    // was refused.
    if (!EndPrintout(ws.platform,
                     "The contact-home requests did not all reach the printer, so the list was kept. "
                     "Print them again when the printer is ready.") ||
        !accepted)
        return ContactHomeOutcome::NotAccepted;
    if (list.empty())
        return ContactHomeOutcome::Printed;
    // No question is asked here. A successful clearing is returned as Printed, while FileError
    // passes through: the pages are out but the list was not emptied.
    const ContactHomeOutcome cleared = Clear(ws);
    return cleared == ContactHomeOutcome::Cleared ? ContactHomeOutcome::Printed : cleared;
}

}  // namespace varsen
