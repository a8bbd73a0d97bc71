// The record repair and merge tools of the utilities window.
#include <QEvent>

#include "base/FileSystem.h"
#include "maintenance/ExtensionLinkRepair.h"
#include "maintenance/RecordMerge.h"
#include "maintenance/RecordRepair.h"
#include "maintenance/gui/frmUtilities.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HiddenActions.h"
#include "platform/gui/QtText.h"
#include "store/EndProgram.h"
#include "store/WorkspaceRules.h"

namespace varsen {

// Wires the repair buttons in two ways: on() takes free functions that need only the workspace,
// run() takes member handlers that do more around the core call. Both copy the function pointer
// into the slot, because the click comes long after this method has returned, and both run the
// tool inside RunGuarded.
void frmUtilities::ConnectRepairTools() {
    auto on = [this](QPushButton* button, void (*tool)(Workspace&)) {
        connect(button, &QPushButton::clicked, this,
                [this, tool] { RunGuarded([this, tool] { tool(ws_); }); });
    };
    on(cmdSetJ, &ResetEndMarker);
    on(Command2, &RemoveBlankNames);
    on(cmdFixGrades, &KeepOnlyGrades);
    on(cmdDorvan, &RenumberStudents);
    on(cmdNamedPhotos, &WritePhotoLinks);
    on(cmdMergeRecord, &MergeData);
    auto run = [this](QPushButton* button, void (frmUtilities::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    run(cmdExtensionLinking, &frmUtilities::cmdExtensionLinkingClick);
    run(cmdLostRecordRecovery, &frmUtilities::cmdLostRecordRecoveryClick);
    run(cmdDeleteWithdrawn, &frmUtilities::cmdDeleteWithdrawnClick);
    run(cmdMergeAll, &frmUtilities::cmdMergeAllClick);
    // With Shift or Alt held, Unwanted Grades shows and the blind delete starts.
    ConnectReleaseActions(Picture1, {}, [this] { Picture1HiddenRelease(); });
    // The counts are read afresh whenever the repair frame comes into view.
    frameDR->installEventFilter(this);
}

void frmUtilities::ShowRecordCounts() {
    StampLastActivity(ws_);
    const RecordCounts counts = CountRecords(ws_);
    jLabel->setText(QString::number(counts.current));
    eofLabel->setText(ToQt(PossibleCountText(counts.possible)));
    zzzLabel->setText(QString::number(counts.endMarkers));
}

void frmUtilities::cmdExtensionLinkingClick() {
    // Lives until the method returns, so it also covers the closing message, not just the repair.
    TimerGuard timers(ws_.Timers());
    const LinkRepairResult result = RepairExtensionLinks(ws_);
    // Any one kind of repair is enough: 2 relinked and 0 of the rest gives 2, which sets the flag.
    // This is done before fileError is looked at, so repairs counted in a run that then failed are
    // flagged too.
    if (result.relinked + result.copiesEmptied + result.chainsSynchronised + result.recordsEmptied +
            result.duplicatesBlanked >
        0)
        ws_.DataChanged = true;
    if (result.fileError != 0)
        Tell(ws_.platform,
             "The extension links could not be repaired (" + FileErrorText(result.fileError) +
                 "); the file as it stood is kept as " + std::string(kExtensionRepairCopyFile) + ".",
             "Check Extension Linking", MsgIcon::Exclamation);
    else
        Tell(ws_.platform, LinkRepairSummary(result), "Check Extension Linking", MsgIcon::Information);
}

void frmUtilities::cmdLostRecordRecoveryClick() {
    // The window closes only when the recovery answers true; otherwise it stays open for another
    // tool.
    if (LostRecordRecovery(ws_))
        close();
}

void frmUtilities::cmdDeleteWithdrawnClick() {
    // The labels are read afresh only when the deletion ran; otherwise the figures on screen stay.
    if (DeleteWithdrawnStudents(ws_).ran)
        ShowRecordCounts();
}

void frmUtilities::Picture1HiddenRelease() {
    // The button was wired in ConnectRepairTools, so showing it is enough to make KeepOnlyGrades
    // reachable. The blind delete follows in the same release, without waiting for that button.
    cmdFixGrades->show();
    BlindDelete(ws_);
}

void frmUtilities::cmdMergeAllClick() {
    // A merge that could not be made changed nothing: the program goes on.
    if (MergeAll(ws_).fileError != 0)
        return;
    // Reached only when fileError is 0. The files are closed first, while the program still runs,
    // and ending it comes last.
    CloseAllFiles(ws_);
    EndProgram(ws_);
}

}  // namespace varsen
