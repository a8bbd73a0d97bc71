#include "maintenance/UtilitiesLoad.h"

#include <filesystem>
#include <system_error>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "maintenance/SharingTools.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// The shared folder, or the working folder on a workstation that does not share.
// A check whose folder cannot be reached is passed over; the trace says why.
void NetworkingTrouble(Workspace& ws, const std::error_code& ec) {
    Trace(ws, "ERROR TRAP - NetWorkingTrouble called with: " + ec.message());
    TraceIndented(ws, "SharingPath = " + ws.paths.SharingPath);
    TraceIndented(ws, "We will Resume Next");
}

// Whether `name` stands in `folder`, letter case ignored. An unreachable
// folder answers false after the trace has said so.
bool Present(Workspace& ws, const fs::path& folder, std::string_view name) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        if (ec && ec != std::errc::no_such_file_or_directory)
            NetworkingTrouble(ws, ec);
        return false;
    }
    return FileExistsCi(folder, name);
}

// Whether a publisher's sign-on marker ("*.pub", letter case ignored) stands in `folder`.
bool PublisherMarkerIn(Workspace& ws, const fs::path& folder) {
    std::error_code ec;
    const bool found = FirstPublisherMarker(folder, ec).has_value();
    if (ec && ec != std::errc::no_such_file_or_directory)
        NetworkingTrouble(ws, ec);
    return found;
}

void TraceVisible(Workspace& ws, std::string_view control, bool visible) {
    Trace(ws, std::string(control) + ".Visible = " + BoolText(visible));
}

}  // namespace

UtilitiesView LoadUtilities(Workspace& ws, const UtilitiesSurroundings& around) {
    UtilitiesView view;
    for (const std::string& line :
         {std::string(), RuleLine(60),
          std::string("Log Re-Opened when User Clicked Utilities with Shift and Alt"), RuleLine(60),
          std::string(" "), std::string("Testing for ddrs.off")})
        Trace(ws, line);

    const fs::path shared = SharedOrWorkingFolder(ws);
    const fs::path& work = ws.paths.WorkingDir;
    view.ddrsOn = Present(ws, shared, kRecoveryOffFile);
    TraceVisible(ws, "cmdDDRSon", view.ddrsOn);

    view.bumpPublisher =
        around.mainCaption.find("Editor") != std::string::npos && PublisherMarkerIn(ws, shared);
    TraceVisible(ws, "cmdBumpPub", view.bumpPublisher);

    view.dorvanFix = ws.settings.SchoolName.find(kDorvanSchoolWord) != std::string::npos &&
                     !Present(ws, work, kDorvanFixedFile);
    TraceVisible(ws, "cmdDorvan", view.dorvanFix);

    view.forceDownload = Present(ws, work, kDataRefusedFile);
    TraceVisible(ws, "cmdForceDownLoad", view.forceDownload);

    view.screenNote = around.screenWidthTwips < kNarrowScreenTwips;
    TraceVisible(ws, "ScreenNote", view.screenNote);

    if (Present(ws, ws.paths.BasePath, kMaintenanceMarkerFile)) {
        Trace(ws, "This computer is configured as myComputer");
        view.maintenance = true;
    }

    view.clearLog = Present(ws, work, kEventLogFile);
    TraceVisible(ws, "ClearLog", view.clearLog);

    Trace(ws, "NetUserStatus = " + ws.paths.NetUserStatus);
    // Only the publisher (or a workstation that does not share) keeps the
    // tools that change the whole data set.
    view.publisherTools =
        ws.paths.NetUserStatus.empty() || NetRoleOf(ws.paths.NetUserStatus) == NetRole::Publisher;

    if (Present(ws, work, kBumperFile)) {
        view.bumpPublisher = true;
        Trace(ws, "bumper.txt exists");
    }
    TraceVisible(ws, "cmdBumpPub", view.bumpPublisher);

    PrintSurface* printer = ws.platform.printer;
    if (printer && printer->PrinterInstalled()) {
        view.landscape = printer->Landscape();
        Trace(ws, "optPortrait = " + BoolText(!*view.landscape));
        Trace(ws, "optLandscape = " + BoolText(*view.landscape));
        Trace(ws, " ");
        Trace(ws, "frmUtilities as been loaded");
    } else {
        Trace(ws, "ERROR TRAP - NoPrinterHookedUp called with: There is no printer installed");
    }
    ws.StartUpTrace = false;
    return view;
}

}  // namespace varsen
