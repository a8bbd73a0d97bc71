#pragma once
// What the start-up and the closing steps ask of the sharing and web
// publishing subsystem: working out the workstation's role, publishing, the
// publisher's requests and signing off. The defaults here answer as a
// stand-alone workstation: no networking option, nothing to publish or
// apply. The answers that read the workspace (the role with or without a
// sharing file, the known senders, a sign-off that simply ends the program)
// are StandAloneSharing's (store/StandAloneSharing.h), which the workspace
// answers with until the subsystem is wired in.
#include <string_view>

#include "base/MainWindowState.h"
#include "base/NetRole.h"

namespace varsen {

struct Workspace;

// Where the start-up goes on after the role was worked out.
enum class StartUpRestart {
    None,          // the next step
    FromTheTop,    // the pointer file again (after the sharing set-up window)
    LoadSiteData,  // the loading of the settings (an unreachable shared folder was ignored)
    // The next step, after the network-down window: full networking found
    // no user table in the shared folder and could restore none.
    NoControlFile,
};

// What the program is doing while the data set is published.
enum class PublishMoment {
    Running,  // an ordinary publish
    StartUp,  // the start-up's extra publish after a publisher's log-on
    // The last publish before the program ends to switch networking on: the
    // record files are closed, and the program ends right after it.
    ShutDown,
};

class SharingStartUp {
public:
    virtual ~SharingStartUp() = default;

    // The site's choice of full networking, with log-on.
    virtual bool NetworkingActivated(Workspace&) { return false; }
    // The role from the sharing file's role word alone. Sets SharedPath,
    // SharingPath and NetUserStatus, appends the role to main.caption, and may
    // end the program.
    virtual StartUpRestart SimpleNetworking(Workspace& ws, MainWindowState& main) = 0;
    // The log-on under full networking, up to the downloads. NoControlFile
    // when there is no user table to log on with.
    virtual StartUpRestart FullNetworking(Workspace& ws, MainWindowState& main) = 0;
    // The role caption and the workstation notice under full networking, once
    // the settings are loaded. May end the program.
    virtual void FullNetworkingRole(Workspace&, MainWindowState&) {}

    // Publishes the data set where this workstation publishes it, and then,
    // outside the shut-down, has the web pages made (PublishWeb) once: by the
    // publication, or where none was made, by itself. A caller never asks
    // for the pages again.
    virtual void PublishNow(Workspace&, PublishMoment) {}
    // The publisher applies the requests and recovery files other
    // workstations left in the shared folder.
    virtual void CheckForRequests(Workspace&) {}
    // Whether `userId` is a sharing user this workstation knows, letter case
    // ignored. Entry batches and messages name their sender only by their
    // file names in the shared folder, so nothing is entered or shown from a
    // sender this refuses. Until the user table is read here, the one user
    // known is this workstation's own.
    virtual bool KnownSender(Workspace& ws, std::string_view userId) = 0;
    // Whether `userId` is a known sender whose level lets it send a change of
    // `kind`, by the one role table (base/NetRole.h). Without levels to read,
    // a known sender may.
    virtual bool SenderMaySend(Workspace& ws, std::string_view userId, ChangeKind /*kind*/) {
        return KnownSender(ws, userId);
    }
    // Whether the shared folder may be written as the school's: one that is
    // missing, or holds none of the school's files (a network share that
    // dropped out leaves its mount point empty), is out of reach, and the
    // user is told once while it stays so (sharing/SharedFolderReach.h).
    // A window asks it before it writes into the shared folder, and writes
    // nothing there, nor makes a folder, while it answers false. A
    // workstation without the sharing subsystem knows no school's files: an
    // existing folder is in reach.
    virtual bool SharedFolderInReach(Workspace& ws) = 0;
    // Gives up the publisher's role where this workstation holds it: its own
    // publisher marker goes from the shared folder (never another
    // workstation's), so that another may take the role. Nothing where it
    // does not share.
    virtual void GiveUpPublisherRole(Workspace&) {}
    // Writes the web pages into ws.paths.WebPath.
    virtual void PublishWeb(Workspace&) {}
    // The site editor's Refresh Web button, pressed without showing the editor.
    virtual void RefreshWeb(Workspace&) {}
    // Signs the workstation off in the shared folder and ends the program
    // (EndProgram); never returns.
    [[noreturn]] virtual void SignOffSharing(Workspace& ws) = 0;
};

}  // namespace varsen
