/*
 * Reads site.dat into ws.site and settles what happens when that fails. LoadSiteData loads,
 * reports problems that leave the file usable and hands back a status; SITEdata returns to its
 * caller only for Loaded and sends the other statuses to a routine that ends the program. In those
 * routines a file to be written is written first, then the user is told, and EndProgram comes
 * last, so a repair takes effect at the next start.
 */
#include "store/opening/SiteData.h"

#include <string>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/Secrets.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFirstRunTitle = "First Run Data Update";
constexpr const char* kSiteDataTitle = "Site Data";
constexpr const char* kDamagedCodeEvent = "site.dat: the stored verification code is a damaged hash";

// A failed write ends the program just as a good one does; rc only picks the message.
[[noreturn]] void FirstRunUpdate(Workspace& ws) {
    CloseAllFiles(ws);
    int rc = WriteFirstRunUpdate(ws.paths.WorkingDir);
    if (rc == kFileOk) {
        Tell(ws.platform, "site.dat has been updated. Please relaunch your program.", kFirstRunTitle,
             MsgIcon::Information);
    } else {
        Tell(
            ws.platform,
            "site.dat could not be updated (error " + std::to_string(rc) + "). Please relaunch your program.",
            kFirstRunTitle, MsgIcon::Exclamation);
    }
    EndProgram(ws);
}

// A working folder other than the default one is given up for the default folder, whose path goes
// into kDataPathFile. When the default folder itself fails there is nowhere left to switch to, so
// a file of default settings is offered instead.
[[noreturn]] void SiteDataErrorOpen(Workspace& ws, int error) {
    Trace(ws, "--- ERROR TRAP - SITEdata/SiteDataErrorOpen/" + std::to_string(error));
    std::string folder = FolderText(ws.paths.WorkingDir);
    fs::path home = ws.DefaultWorkingDir();
    if (!SameFolder(ws.paths.WorkingDir, home)) {
        std::string homeText = FolderText(home);
        // The path file lies under BasePath, so without one there is no place to write it.
        if (!ws.paths.BasePath.empty()) {
            int rc = WriteTextFileAtomic(ws.BaseFile(kDataPathFile), {homeText});
            if (rc != kFileOk)
                Trace(ws, std::string(kSitePathNotRewrittenTrace) + std::to_string(rc));
        }
        Tell(ws.platform,
             "Error opening SITE.DAT in " + folder + ". Switching directory to " + homeText +
                 ". Please relaunch VRS.",
             "VRS", MsgIcon::Exclamation);
    } else {
        MsgAnswer answer =
            Ask(ws.platform,
                {"Fatal error opening SITE.DAT in " + folder +
                     " Would you like to launch VRS with a limited file containing default settings?",
                 std::string(kRepairTitle), MsgButtons::YesNo, MsgIcon::Critical, 0});
        // A Yes does not come back from this call, so the EndProgram below serves the other answer
        // and the folder switch.
        if (answer == MsgAnswer::Yes)
            WriteDefaultSiteData(ws);
    }
    EndProgram(ws);
}

}  // namespace

SiteLoadResult LoadSiteData(Workspace& ws) {
    SiteLoadResult result = LoadSiteFile(ws.paths, ws.site);
    // Handed back without a message, because SITEdata's routines have their own for each failure.
    if (result.status != SiteLoadStatus::Loaded)
        return result;
    if (!result.refused.empty())
        Tell(ws.platform, RefusedSiteLinesText(result.refused), kSiteDataTitle, MsgIcon::Exclamation);
    // Goes to the event log only; the load still counts as good.
    if (result.codeRewriteError != 0) {
        AppendEvent(ws, "site.dat: the verification code could not be stored as a hash (error " +
                            std::to_string(result.codeRewriteError) + ").");
    }
    // A damaged hash locks out every deletion and utility that asks for the
    // code; the user must hear of it before asking why the code is refused.
    if (IsMalformedVerificationHash(ws.site.VerificationCode)) {
        AppendEvent(ws, kDamagedCodeEvent);
        Tell(ws.platform,
             "The verification code stored in site.dat is damaged: no code you type can match it, so "
             "deletions and the utilities that ask for the code cannot be used. Please restore site.dat "
             "from a backup copy.",
             kSiteDataTitle, MsgIcon::Exclamation);
    }
    return result;
}

void SITEdata(Workspace& ws) {
    SiteLoadResult result = LoadSiteData(ws);
    switch (result.status) {
        case SiteLoadStatus::Loaded:
            return;
        // No break is needed after a [[noreturn]] call; if FirstRunUpdate ever returned, control
        // would run on into the error case.
        case SiteLoadStatus::NeedsFirstRunUpdate:
            FirstRunUpdate(ws);
        case SiteLoadStatus::OpenError:
        case SiteLoadStatus::ReadError:
            SiteDataErrorOpen(ws, result.error);
    }
}

void WriteDefaultSiteData(Workspace& ws) {
    CloseAllFiles(ws);
    int rc = WriteDefaultSiteFile(ws.paths.WorkingDir);
    if (rc == kFileOk) {
        Tell(ws.platform,
             "The file Site.Dat has been recreated with default settings. Re-launch your program and use the "
             "Site Editor to re-enter your infractions and custom settings.",
             "VRS", MsgIcon::Information);
    } else {
        Tell(ws.platform,
             "The file Site.Dat could not be recreated in " + PathShown(ws.paths.WorkingDir) + " (error " +
                 std::to_string(rc) + ").",
             "VRS", MsgIcon::Critical);
    }
    EndProgram(ws);
}

}  // namespace varsen
