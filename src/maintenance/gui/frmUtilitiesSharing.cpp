// The sharing tools of the utilities window. The work is core's
// (maintenance/SharingTools.h); the handlers keep the buttons as the files
// now stand. The tools that publish or end the program hold the network
// timers still while they run.
#include "base/FileSystem.h"
#include "base/NetworkTimers.h"
#include "maintenance/SharingTools.h"
#include "maintenance/gui/frmUtilities.h"
#include "platform/gui/Guard.h"

namespace varsen {

void frmUtilities::ConnectSharingTools() {
    connect(cmdUpdate, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            TimerGuard timers(ws_.Timers());
            setWindowTitle(QString::fromStdString(FolderText(ws_.paths.BasePath) + "/"));
            UpdateSoftware(ws_, mainCaption_.toStdString());
        });
    });
    connect(cmdForceDownload, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            TimerGuard timers(ws_.Timers());
            ForceDownload(ws_);
        });
    });
    connect(cmdBumpPub, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            TimerGuard timers(ws_.Timers());
            BumpPublisher(ws_);
        });
    });
    // Turn DDRS On stands in front of Turn DDRS Off while the switch is off.
    auto recoverySwitch = [this](bool off) {
        RunGuarded([this, off] {
            const RecoverySwitchOutcome outcome = SwitchRecoveryRecords(ws_, off);
            if (outcome == RecoverySwitchOutcome::TurnedOff)
                cmdDDRSon->show();
            else if (outcome == RecoverySwitchOutcome::TurnedOn)
                cmdDDRSon->hide();
        });
    };
    connect(cmdDDRSoff, &QPushButton::clicked, this, [recoverySwitch] { recoverySwitch(true); });
    connect(cmdDDRSon, &QPushButton::clicked, this, [recoverySwitch] { recoverySwitch(false); });
    connect(ClearLog, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            if (ClearEventLog(ws_))
                ClearLog->hide();
        });
    });
}

}  // namespace varsen
