// Wires the Qt implementations of the seam into the workspace, runs the
// start-up sequence and shows the main window.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/SoftwareUpdates.h"
#include "app/StartUp.h"
#include "app/StartUpRepairs.h"
#include "app/gui/StartCheck.h"
#include "app/gui/frmMain.h"
#include "app/gui/frmNetworkDown.h"
#include "app/gui/frmWait.h"
#include "base/MemoryReuse.h"
#include "base/ProgramEndRequested.h"
#include "base/WorkFiles.h"
#include "entry/gui/frmWrongTeach.h"
#include "maintenance/Backups.h"
#include "maintenance/PrinterOrientation.h"
#include "maintenance/gui/frmLostRecordSearch.h"
#include "maintenance/gui/frmRestartMarker.h"
#include "maintenance/gui/frmUtilities.h"
#include "maintenance/gui/frmWelcome.h"
#include "platform/gui/QtPlatform.h"
#include "platform/gui/QtPrintSurface.h"
#include "platform/gui/WindowHelpers.h"
#include "sharing/CopyEngine.h"
#include "sharing/NotesSync.h"
#include "sharing/SharedFolderSharing.h"
#include "sharing/WebPageEngine.h"
#include "sharing/gui/frmCopyDataFiles.h"
#include "sharing/gui/frmLogOn.h"
#include "sharing/gui/frmWorkingDirectoryFixed.h"
#include "sharing/gui/vrsMessage.h"
#include "sharing/requests/SharedFolderRequests.h"
#include "store/Workspace.h"
#include "store/gui/QtLookupDialogs.h"
#include "store/opening/OpenFiles.h"
#include "student/gui/frmComments.h"
#include "student/gui/frmPhotos.h"
#include "student/gui/frmVideo.h"
#include "years/BumpUp.h"
#include "years/SchoolYears.h"
#include "years/gui/frmArchives.h"
#include "years/gui/frmLastYearGone.h"
#include "years/gui/frmMultiDir.h"

namespace {

// The program folder: $VARSEN_HOME, or the per-user data folder.
std::filesystem::path ProgramFolder() {
    if (const char* home = std::getenv("VARSEN_HOME"); home && *home)
        return home;
    const char* user = std::getenv("HOME");
    return std::filesystem::path(user && *user ? user : ".") / ".local" / "share" / "varsen";
}

}  // namespace

int main(int argc, char** argv) {
    varsen::KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    varsen::UseProgramLook();
    varsen::Workspace ws;
    varsen::QtPrompter prompter;
    varsen::QtClock clock;
    varsen::QtKeyState keys;
    varsen::QtLauncher launcher;
    ws.platform.prompter = &prompter;
    ws.platform.clock = &clock;
    ws.platform.keys = &keys;
    ws.platform.launcher = &launcher;
    // Before the start-up: the settings loader reads the printer's page. With
    // no printer installed, printouts become PDF files in the working folder.
    const std::unique_ptr<varsen::QtPrintSurface> printer = varsen::QtPrintSurface::ForDefaultPrinter(
        {[&ws] {
             std::error_code ec;
             const std::filesystem::path work =
                 ws.paths.WorkingDir.empty() ? std::filesystem::current_path(ec) : ws.paths.WorkingDir;
             return work / std::string(varsen::kPrintoutsFolderName);
         },
         &clock, &launcher, &prompter});
    ws.platform.printer = printer.get();
    varsen::QtStaffCodePrompt staffCodePrompt;
    ws.staffCodePrompt = &staffCodePrompt;
    varsen::QtLookupDialogs lookupDialogs;
    ws.lookupDialogs = &lookupDialogs;
    // Opened over the window that is active: the entry window's grid.
    varsen::QtNotesWindow notesWindow;
    ws.notesWindow = &notesWindow;
    varsen::QtRecordWindow recordWindow;
    ws.recordWindow = &recordWindow;
    // The conversation a received message opens, answered through the shared folder.
    varsen::QtMessageWindow messageWindow;
    ws.messageWindow = &messageWindow;
    varsen::SharedFolderRequests requests;
    ws.requests = &requests;
    varsen::SharedFolderSharing sharing;
    ws.sharingStartUp = &sharing;
    // The start-up's sharing set-up, before the main window shows.
    sharing.openSharingSetUp = [](varsen::Workspace& w, bool publishWhenDone) {
        varsen::ShowWorkingDirectoryWindow(w, true, nullptr, publishWhenDone);
    };
    // The start-up's log-on under full networking.
    sharing.openLogOn = [](varsen::Workspace& w) { varsen::ShowLogOnWindow(w); };
    varsen::SharedFolderTimerWork tickWork;
    ws.timerWork = &tickWork;
    // Every copy of a data set between folders; its window comes with the main window.
    varsen::CopyEngine copyEngine;
    ws.downloads = &copyEngine;
    // The shared photo set the settings loader keeps in step with this workstation's photos.
    varsen::SharedPhotoExchange photoExchange(ws);
    ws.photoExchange = &photoExchange;
    // The daily backup, the recovery copy and the backup reminder of the start-up.
    varsen::MaintenanceBackups backups;
    ws.backupServices = &backups;
    varsen::DroppedFileRepairs repairs;
    ws.startUpRepairs = &repairs;
    // Last year's folder, the new-year check and last year's archive; the
    // data-folder chooser opens on its own, before the main window shows.
    varsen::SchoolYears years;
    years.chooseDataFolder = [](varsen::Workspace& w, const std::filesystem::path& hub) {
        return varsen::ChooseDataFolder(w, hub);
    };
    ws.yearServices = &years;
    varsen::SoftwareUpdates updates;
    ws.startUpUpdates = &updates;
    // The publisher's web pages: the printouts' web copies and the exported lists.
    varsen::WebPageEngine webPages;
    ws.webPages = &webPages;
    ws.paths.GuideFolder = (QCoreApplication::applicationDirPath() + "/docs").toStdString();
    ws.paths.InstalledSeedFolder = (QCoreApplication::applicationDirPath() + "/html").toStdString();

    ws.paths.BasePath = ProgramFolder();
    std::error_code ec;
    std::filesystem::create_directories(ws.paths.BasePath, ec);
    varsen::WireOpenFiles(ws);
    varsen::ApplyKeptPrinterOrientation(ws);

    // A start check stops at a question asked before the main window.
    varsen::StopAtPromptsBeforeMainWindow();
    try {
        // The main window exists before the start-up runs: the start-up stops
        // and starts its timers and may put the archive notice on it.
        varsen::frmMain window(ws);
        // Shown over the main window, which keeps it in front; the start-up
        // may show it already (a duplicate entry of a batch handed back).
        recordWindow.SetParent(&window);
        messageWindow.SetParent(&window);
        lookupDialogs.SetPhotoWindow([&window](varsen::Workspace& w, const varsen::FoundPhotos& found) {
            varsen::ShowFoundPhotos(w, found, &window);
        });
        // The restart markers, from the utilities window (the whole school)
        // and from a student's direct assignments (that student only).
        years.showRestartMarker = [&window](varsen::Workspace& w, const std::string& caption) {
            varsen::ShowRestartMarkerWindow(w, caption, &window);
        };
        // The school-year tools of the utilities window.
        varsen::frmUtilities::SetYearTools(
            [](varsen::Workspace& w, QWidget* parent) { varsen::ShowArchives(w, parent); },
            [](varsen::Workspace& w, QWidget*) { varsen::BumpUpGrades(w); });
        // The roll-over's window when last year's folder holds no settings.
        years.showLastYearGone = [&window](varsen::Workspace& w, const std::filesystem::path& lastYear) {
            varsen::frmLastYearGone gone(
                w, lastYear,
                [&window](varsen::Workspace& ww, bool publishWhenDone) {
                    varsen::ShowWorkingDirectoryWindow(ww, true, &window, publishWhenDone);
                },
                &window);
            gone.ShowModal();
        };
        lookupDialogs.SetLostRecordSearch(
            [&window](varsen::Workspace& w) { varsen::OpenLostRecordSearch(w, &window); });
        // The utilities window's Sharing Setup. A workstation set up as
        // publisher, which published at once, says so in the main caption.
        window.SetSharingSetUpWindow([&window](varsen::Workspace& w, bool sharingSetUp, QWidget* parent) {
            if (!varsen::ShowWorkingDirectoryWindow(w, sharingSetUp, parent))
                return;
            window.Label3->hide();
            QString caption = window.windowTitle();
            if (const qsizetype at = caption.indexOf(QStringLiteral("Subscriber")); at >= 0)
                caption.remove(std::max<qsizetype>(0, at - 3), at - std::max<qsizetype>(0, at - 3) + 10);
            window.setWindowTitle(caption + QStringLiteral(" - Publisher"));
        });
        varsen::frmWait wait(&window);
        varsen::frmCopyDataFiles copyWindow(&window);
        copyEngine.SetView(&copyWindow);
        ws.platform.progress = &wait;
        ws.timers = &window;
        ws.storeWindows = &window;

        // Shown by full networking when the shared folder holds no user table.
        varsen::QtNetworkDownWindow networkDown(&window);
        const varsen::StartUpResult started =
            varsen::RunStartUp(ws, std::filesystem::current_path(ec), varsen::StartUpWindows{&networkDown});
        if (started.end != varsen::StartUpEnd::ShowMainWindow)
            return started.exitCode;
        window.ApplyState(started.main);
        prompter.SetMainWindow(&window);
        staffCodePrompt.SetMainWindow(&window);
        window.show();
        varsen::CentreOnScreen(&window);
        // The welcome window over the main window for two seconds: F11 opens
        // the utilities, F12 the quick backup. The start-up has given the
        // backup reminder already.
        auto* welcome = new varsen::frmWelcome(ws, window.windowTitle(), &window);
        welcome->setAttribute(Qt::WA_DeleteOnClose);
        welcome->SetUtilitiesSetUp([&window](varsen::frmUtilities& utilities) {
            utilities.SetSharingSetUpWindow(window.SharingSetUpWindow());
        });
        welcome->show();
        varsen::CloseOnceShown(window, *window.Command1);
        const int code = app.exec();
        // Nothing may reach the windows once they are gone.
        ws.platform.progress = nullptr;
        copyEngine.SetView(nullptr);
        ws.timers = nullptr;
        ws.storeWindows = nullptr;
        ws.recordWindow = nullptr;
        lookupDialogs.SetPhotoWindow({});
        lookupDialogs.SetLostRecordSearch({});
        ws.webPages = nullptr;
        ws.platform.printer = nullptr;
        return code;
    } catch (const varsen::ProgramEndRequested& end) {
        // A routine ended the program before the event loop ran.
        return end.exitCode;
    }
}
