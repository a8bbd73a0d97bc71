#pragma once
// The hub window from which every other window is opened. It also holds the
// two timers of the sharing subsystem, the workstation notice in its banner
// and the archive notice panel, and a help mode in which moving the pointer
// over a control explains it.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>

#include "app/StartUp.h"
#include "base/NetworkTimers.h"
#include "base/StoreWindows.h"
#include "store/Workspace.h"

namespace varsen {

class HelpTexts;
class frmInfractions;
class frmTaskManager;
class frmUtilities;
class frmDataAnalysis;
class frmFlags;

class frmMain : public QMainWindow, public NetworkTimers, public StoreWindows {
    Q_OBJECT
public:
    explicit frmMain(Workspace& ws, QWidget* parent = nullptr);

    // What the start-up decided: the caption, the workstation notice and the
    // buttons this workstation may not use.
    void ApplyState(const MainWindowState& state);

    // The folder window the utilities window's Sharing Setup opens
    // (frmUtilities::SetSharingSetUpWindow), handed to each one it opens.
    void SetSharingSetUpWindow(std::function<void(Workspace&, bool sharingSetUp, QWidget* parent)> open) {
        sharingSetUpWindow_ = std::move(open);
    }
    const std::function<void(Workspace&, bool, QWidget*)>& SharingSetUpWindow() const {
        return sharingSetUpWindow_;
    }

    // The timers, as the routines that change records stop and restart them.
    void StopNetworkTimers() override;
    void StartNetworking() override;

    // The panel over the Print frame that says an earlier year's data are open.
    void ShowArchiveNotice(Workspace& ws, const std::string& text) override;
    // The data file verification window, modal; ends the program when the
    // window ended it.
    void ShowVerificationWindow(Workspace& ws) override;
    // The roll back to a daily backup, modal.
    void ShowRollBackWindow(Workspace& ws) override;
    void ShowNewYearWindow(Workspace& ws, const std::string& caption) override;
    // The "Please Note" notice (frmQuicky), modal; it closes by itself.
    void ShowTimedNotice(Workspace& ws, const std::string& text) override;
    // Command9 follows the call-home option as the site editor switches it.
    void EnableContactHomeRequests(Workspace& ws, bool enabled) override;

    QWidget* background;  // the window's own surface
    QWidget* Picture1;
    QLabel* Label3;
    // On the publisher: changes of other workstations wait to be applied.
    QLabel* lblRequestsWait;
    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QGroupBox* Frame3;
    QGroupBox* Frame4;
    QPushButton* cmdReport;
    QPushButton* Command11;
    QPushButton* Command10;
    QPushButton* Command6;
    QPushButton* TimeOuts;
    QPushButton* Infractions;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command7;
    QPushButton* Command9;
    QPushButton* Command5;
    QPushButton* cmdSlipMaker;
    QPushButton* Command13;
    QPushButton* cmdUtilities;
    QPushButton* Command1;
    QCheckBox* chkHelp;
    QLabel* help;
    QPushButton* cmdGuide;
    QGroupBox* Frame5;
    QLabel* Label2;
    QTimer* WebTimer;
    QTimer* NetWorkTimer;
    // Renews this run's claim of its station id, from the window's making to
    // its end: StopNetworkTimers leaves it running, and no user action puts
    // it off.
    QTimer* ClaimTimer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The program ends only through the Close button.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildBanner();
    void BuildButtons();
    void BuildHelp();
    void BuildArchivePanel();
    QPushButton* MakeButton(const char* name, const char* caption, int left, int top, int width);
    QString HelpFor(const char* control) const;

    // What every button does before it acts: the web timer off, then the stamp.
    void FirstSteps();
    void cmdUtilitiesRelease(bool hidden);
    // Student Record: asks for a student and shows the record.
    void cmdReportClick();
    void TimeOutsClick();
    void InfractionsClick();
    // Shows the entry window without blocking, in mode 1 (minor infractions)
    // or 0 (infractions).
    void OpenEntryWindow(int minorMode);
    // "Clear Slips": credits the students on the last slips.
    void Command6Click();
    // The print buttons: the task manager with its boxes as it loads, with
    // only the attendance lists, or with only the automatic reports.
    void Command3Click();
    void Command4Click();
    void Command7Click();
    void Command10Click();
    void Command11Click();
    // Varsen Lists: the editor notice, then the table of the whole school.
    void Command5Click();
    void Command9Click();
    void cmdSlipMakerClick();
    // Data Analysis: the analysis window on its first tab, without blocking.
    void Command13Click();
    // The task manager loaded (or the one open); null when its loading was cancelled.
    frmTaskManager* LoadTaskManager();
    void ShowTaskManager(frmTaskManager* window);
    void Command1Click();
    void cmdGuideClick();
    void chkHelpClick();
    void WebTimerTimer();
    void NetWorkTimerTimer();
    void ClaimTimerTimer();

    Workspace& ws_;
    HelpTexts* helpTexts_ = nullptr;
    // A tick's work is under way; a tick that comes meanwhile (from a window
    // the work shows) waits for the next one.
    bool inTick_ = false;
    // Network ticks since the waiting requests were last counted.
    int ticksSinceCount_ = 0;
    void ShowRequestsWaiting();
    QPointer<frmInfractions> entryWindow_;
    QPointer<frmTaskManager> taskManager_;
    QPointer<frmUtilities> utilities_;
    std::function<void(Workspace&, bool, QWidget*)> sharingSetUpWindow_;
    QPointer<frmDataAnalysis> analysis_;
    QPointer<frmFlags> groups_;
};

}  // namespace varsen
