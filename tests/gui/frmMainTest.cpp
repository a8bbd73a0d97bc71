#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "analysis/gui/frmDataAnalysis.h"
#include "app/MainWindowHelp.h"
#include "app/gui/frmMain.h"
#include "base/WorkingFolderLock.h"
#include "maintenance/gui/frmUtilities.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/ClearSlips.h"
#include "printing/gui/frmAwardSlip.h"
#include "printing/gui/frmVarsenTable.h"
#include "sharing/SharedFolderSharing.h"
#include "sharing/StationClaim.h"
#include "student/gui/frmContactHome.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

class frmMainTest : public ::testing::Test {
protected:
    frmMainTest() {
        ws.platform = fakes.Wire();
        ws.StartUpTrace = false;
        ws.settings.VarsenTerm = "Varsenne";
    }
    static void Enter(QWidget* control) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(control, &enter);
    }
    static void Release(QWidget* control, Qt::KeyboardModifiers modifiers) {
        const QPointF at(control->width() / 2.0, control->height() / 2.0);
        QMouseEvent release(QEvent::MouseButtonRelease, at, control->mapToGlobal(at), Qt::RightButton,
                            Qt::NoButton, modifiers);
        QApplication::sendEvent(control, &release);
        QApplication::processEvents();
    }

    test::FakePlatform fakes;
    Workspace ws;
};

TEST_F(frmMainTest, ShowsTheStartUpsStateAndOnlyTheButtonsThatWorkAreEnabled) {
    frmMain window(ws);
    MainWindowState state;
    state.caption = std::string(kDesignCaption) + " - Lakeside Middle School - Principal";
    state.workstationNotice = "Networking is not active.\rChanges made here will not be permanent.";
    state.showWorkstationNotice = true;
    window.ApplyState(state);
    window.show();

    EXPECT_EQ(window.windowTitle().toStdString(), "VRS 9.7.0 version date: " + std::string(kVersionDate) +
                                                      " - Lakeside Middle School - Principal");
    EXPECT_TRUE(window.Label3->isVisible());
    EXPECT_EQ(window.Label3->text(), "Networking is not active.\nChanges made here will not be permanent.");
    EXPECT_EQ(window.Command9->text(), "Contact Home Requests");
    EXPECT_EQ(window.Command9->geometry(), TwipsRect(5640, 2520, 2055, 375));
    EXPECT_EQ(window.Frame3->title(), "Print: ");
    for (QPushButton* button :
         {window.cmdReport, window.TimeOuts, window.Infractions, window.Command3, window.Command4,
          window.Command6, window.Command7, window.Command5, window.cmdSlipMaker, window.cmdUtilities,
          window.Command1, window.Command9, window.Command10, window.Command11, window.Command13})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();

    // A button the start-up names is disabled as well.
    state.disabledButtons = {"Command1"};
    window.ApplyState(state);
    EXPECT_FALSE(window.Command1->isEnabled());
}

TEST_F(frmMainTest, ContactHomeRequestsShowsTheCountAndOffersPrintAndClearOnlyForRequests) {
    test::TempDir dir;
    ws.paths.WorkingDir = dir.Path();
    frmMain window(ws);
    window.show();
    struct Case {
        const char* list;
        const char* text;
        bool buttons;
    };
    for (const Case& c :
         {Case{"zzzzz\r\nabLane Ruth\r\n..Moss Theo\r\n", "\nThere appears to be  2 requests.", true},
          Case{"zzzzz\r\n", "\nThere appears to be  0 requests.", false}}) {
        dir.Write("callhome.dat", c.list);
        window.Command9->click();
        QPointer<frmContactHome> home = window.findChild<frmContactHome*>();
        ASSERT_TRUE(home);
        EXPECT_TRUE(home->isVisible());
        EXPECT_FALSE(home->isModal());
        EXPECT_EQ(home->lblRequests->text(), c.text);
        EXPECT_EQ(home->cmdPrintContacts->isEnabled(), c.buttons);
        EXPECT_EQ(home->cmdClear->isEnabled(), c.buttons);
        home->cmdCancel->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(home);
    }
    // The start-up disables the button when the site does not call home.
    MainWindowState state;
    state.disabledButtons = {"Command9"};
    window.ApplyState(state);
    EXPECT_FALSE(window.Command9->isEnabled());
}

TEST_F(frmMainTest, DataAnalysisOpensOneWindowOnItsFirstTab) {
    test::TempDir dir;
    ws.paths.WorkingDir = dir.Path();
    frmMain window(ws);
    window.show();
    window.Command13->click();
    QPointer<frmDataAnalysis> analysis = window.findChild<frmDataAnalysis*>();
    ASSERT_TRUE(analysis);
    EXPECT_TRUE(analysis->isVisible());
    EXPECT_FALSE(analysis->isModal());
    EXPECT_EQ(analysis->SelectedTab(), 1);
    EXPECT_EQ(analysis->DataTabStrip->currentIndex(), 0);
    EXPECT_EQ(analysis->windowTitle(), "VRS Data Analysis");

    // A second press brings the same window forward.
    window.Command13->click();
    EXPECT_EQ(window.findChildren<frmDataAnalysis*>().size(), 1);
    EXPECT_TRUE(analysis->isVisible());
    analysis->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(analysis);
}

TEST_F(frmMainTest, ClearSlipsAsksBeforeItClears) {
    frmMain window(ws);
    window.show();
    fakes.prompter.answers = {MsgAnswer::No};
    window.Command6->click();
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, std::string(kClearSlipsQuestion));
}

TEST_F(frmMainTest, HelpBoxSetsTheHeightAndTheLabelShowsTheLastControlPassedOver) {
    frmMain window(ws);
    window.show();
    EXPECT_EQ(window.height(), twips(4890));
    EXPECT_TRUE(window.help->isHidden());
    EXPECT_EQ(window.help->text(), ToQt(std::string(kMainHelpStart)));

    // The texts follow the pointer while help is off, so turning it on shows the last one.
    Enter(window.Command5);
    Enter(window.Command13);
    window.chkHelp->click();
    EXPECT_EQ(window.height(), twips(6400));
    EXPECT_TRUE(window.help->isVisible());
    EXPECT_TRUE(window.cmdGuide->isVisible());
    EXPECT_EQ(window.help->text(), "Use this button to access many data analysis routines.");
    EXPECT_EQ(ws.LastActivityTime, std::chrono::local_seconds{});  // a button's text does not stamp

    Enter(window.Command5);
    EXPECT_EQ(window.help->text(),
              "Clicking here will display a table of the number of kids on each Varsenne.  "
              "If you want, you will be able to print the table and/or Varsenne lists.");
    // The background's text is set, and the time stamped, as the pointer moves over it.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), window.background->mapToGlobal(QPointF(5, 5)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window.background, &move);
    EXPECT_TRUE(window.help->text().startsWith("Make use of the \"help\" check boxes"));
    EXPECT_TRUE(window.help->text().endsWith(
        "\n\nAlso check out: https://varsen.example.org on the web for more information."));
    EXPECT_NE(ws.LastActivityTime, std::chrono::local_seconds{});

    window.chkHelp->click();
    EXPECT_EQ(window.height(), twips(4845));
    EXPECT_TRUE(window.help->isHidden());
    EXPECT_TRUE(window.cmdGuide->isHidden());
}

// Shift held on release turns the start-up trace on for the utilities
// window's load, which writes what it found and closes the trace again.
TEST_F(frmMainTest, UtilitiesReleasedWithShiftTracesTheUtilitiesLoadAndStamps) {
    test::TempDir base;
    ws.paths.BasePath = base.Path();
    frmMain window(ws);
    window.show();
    Release(window.cmdUtilities, Qt::NoModifier);
    EXPECT_NE(ws.LastActivityTime, std::chrono::local_seconds{});
    auto* utilities = window.findChild<frmUtilities*>();
    ASSERT_NE(utilities, nullptr);
    EXPECT_TRUE(utilities->isVisible());
    EXPECT_FALSE(std::filesystem::exists(base / "StartUp.log"));
    utilities->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    Release(window.cmdUtilities, Qt::ShiftModifier);
    EXPECT_NE(base.Read("StartUp.log").find("Log Re-Opened when User Clicked Utilities with Shift and Alt"),
              std::string::npos);
    EXPECT_FALSE(ws.StartUpTrace);

    // With the window already open nothing loads: the trace stays off.
    Release(window.cmdUtilities, Qt::AltModifier);
    EXPECT_EQ(window.findChildren<frmUtilities*>().size(), 1);
    EXPECT_FALSE(ws.StartUpTrace);
}

// A backup or restore hides the utilities window while it runs; the main
// window's button brings the same window back.
TEST_F(frmMainTest, TheUtilitiesButtonShowsTheWindowABackupHid) {
    test::TempDir base;
    ws.paths.BasePath = base.Path();
    frmMain window(ws);
    window.show();
    Release(window.cmdUtilities, Qt::NoModifier);
    auto* utilities = window.findChild<frmUtilities*>();
    ASSERT_NE(utilities, nullptr);
    utilities->hide();
    Release(window.cmdUtilities, Qt::NoModifier);
    EXPECT_EQ(window.findChildren<frmUtilities*>().size(), 1);
    EXPECT_TRUE(utilities->isVisible());
}

// On an editor with a publisher signed on, Varsen Lists first tells the user
// that the counts may miss the publisher's entries, then opens the table.
TEST_F(frmMainTest, VarsenListsShowsTheEditorNoticeAndOpensTheTable) {
    test::TempDir shared;
    shared.Write("jones.pub", "");
    ws.paths.SharingPath = shared.Path().string();
    ws.paths.NetUserStatus = "Edit";
    ws.settings.GradeSpan = "678";
    fakes.prompter.answers.push_back(MsgAnswer::Ok);
    frmMain window(ws);
    window.show();
    window.Command5->click();
    ASSERT_EQ(fakes.prompter.messages.size(), 1U);
    EXPECT_EQ(fakes.prompter.messages[0].title, "Please note:");
    EXPECT_NE(ws.LastActivityTime, std::chrono::local_seconds{});
    auto* table = window.findChild<frmVarsenTable*>();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isVisible());
    EXPECT_TRUE(table->Command1->isVisible());  // the table is complete
    EXPECT_EQ(table->VR[kHeadingStrip]->item(0, 3)->text(), "6th grade");
    // Every strip holds its cells whole, the last grade heading included, and
    // they fill it: no empty piece of a cell stands at its right end.
    for (QTableWidget* strip : table->VR) {
        int cells = 0;
        for (int c = 0; c < strip->columnCount(); ++c)
            cells += strip->columnWidth(c);
        EXPECT_EQ(cells, strip->viewport()->width()) << strip->objectName().toStdString();
        EXPECT_LE(strip->geometry().right(), table->width()) << strip->objectName().toStdString();
    }
    table->close();
}

TEST_F(frmMainTest, TimersAndArchiveNotice) {
    frmMain window(ws);
    EXPECT_FALSE(window.WebTimer->isActive());
    EXPECT_FALSE(window.NetWorkTimer->isActive());
    EXPECT_EQ(window.WebTimer->interval(), 6000);
    EXPECT_EQ(window.NetWorkTimer->interval(), 1000);
    ws.DataChanged = true;
    ws.paths.NetUserStatus = "Publish";
    window.StartNetworking();
    EXPECT_TRUE(window.WebTimer->isActive());
    EXPECT_TRUE(window.NetWorkTimer->isActive());
    window.StopNetworkTimers();
    EXPECT_FALSE(window.WebTimer->isActive());
    EXPECT_FALSE(window.NetWorkTimer->isActive());
    // The claim timer runs from the window's making, whatever stops the others.
    EXPECT_TRUE(window.ClaimTimer->isActive());
    EXPECT_EQ(window.ClaimTimer->interval(), 30000);

    window.show();
    window.ShowArchiveNotice(ws, "[Archived Data 2025-2026]\rclose this program");
    EXPECT_TRUE(window.Frame5->isVisible());
    EXPECT_EQ(window.Frame5->geometry().topLeft(), TwipsRect(3840, 2280, 0, 0).topLeft());
    EXPECT_EQ(window.Label2->text(), "[Archived Data 2025-2026]\nclose this program");
    // Red on grey, so the notice stands out from the white panel it fills.
    EXPECT_EQ(BackColor(window.Label2), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_TRUE(window.Label2->autoFillBackground());
}

}  // namespace
}  // namespace varsen

namespace varsen {
namespace {

// The publisher's window says that changes of other workstations wait, as
// long as they wait; the shared folder is looked at every few ticks.
TEST_F(frmMainTest, ThePublisherIsToldThatRequestsWait) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "shared");
    dir.Write("shared/ed.req", "Request\r\n");
    ws.paths.SharingPath = (dir / "shared").string() + "/";
    ws.paths.NetUserStatus = "Publish";
    frmMain window(ws);
    window.show();
    EXPECT_TRUE(window.lblRequestsWait->isHidden());
    for (int tick = 0; tick < 5; ++tick)
        QMetaObject::invokeMethod(window.NetWorkTimer, "timeout", Qt::DirectConnection);
    ASSERT_TRUE(window.lblRequestsWait->isVisible());
    EXPECT_EQ(
        window.lblRequestsWait->text(),
        "Changes from 1 workstation wait. They are applied when this program has been left alone for 30 "
        "seconds.");
    if (const char* shot = std::getenv("VARSEN_SHOT"))
        window.grab().save(QString::fromLocal8Bit(shot));

    std::filesystem::remove(dir / "shared" / "ed.req");
    for (int tick = 0; tick < 5; ++tick)
        QMetaObject::invokeMethod(window.NetWorkTimer, "timeout", Qt::DirectConnection);
    EXPECT_TRUE(window.lblRequestsWait->isHidden());
}

// The claim of the station id is renewed at the claim timer's tick while
// the user is at work, the network timer stopped by a window and put off by
// the user's last action.
TEST_F(frmMainTest, TheClaimTimerRenewsTheClaimWhateverTheUserDoes) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "shared");
    std::filesystem::create_directories(dir / "work");
    ws.paths.WorkingDir = dir / "work";
    ws.paths.SharingPath = (dir / "shared").string() + "/";
    ws.paths.NetUserStatus = "Publish";
    SharedFolderTimerWork work;
    ws.timerWork = &work;
    ASSERT_EQ(ws.folderLock.Take(ws.paths.WorkingDir), WorkingFolderLock::Outcome::Taken);
    ASSERT_EQ(ClaimStation(ws, dir / "shared"), StationClaim::Held);
    const std::filesystem::path claim = ws.stationClaim.file;
    const auto old = std::filesystem::last_write_time(claim) - std::chrono::hours(1);
    std::filesystem::last_write_time(claim, old);
    frmMain window(ws);
    window.StopNetworkTimers();
    StampLastActivity(ws);
    QMetaObject::invokeMethod(window.ClaimTimer, "timeout", Qt::DirectConnection);
    EXPECT_GT(std::filesystem::last_write_time(claim), old + std::chrono::minutes(59));
    ReleaseStationClaim(ws, dir / "shared");
}

// A publisher bumped off learns of it at the claim timer's next tick, also
// while a modal window stands in front of the main window (the network
// timer's poll waits for it): it is told who bumped it, and the program
// ends, closing the modal window.
TEST_F(frmMainTest, TheClaimTimerEndsABumpedPublisherWhateverWindowIsOpen) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "shared");
    std::filesystem::create_directories(dir / "work");
    dir.Write("shared/pat.off", "Library\r\n");
    ws.paths.WorkingDir = dir / "work";
    ws.paths.SharingPath = (dir / "shared").string() + "/";
    ws.paths.NetUserStatus = "Publish";
    ws.paths.UserId = "pat";
    SharedFolderTimerWork work;
    ws.timerWork = &work;
    fakes.prompter.answers.push_back(MsgAnswer::Ok);
    frmMain window(ws);
    window.show();
    QDialog open(&window);
    bool closedByTheEnd = false;
    QTimer::singleShot(0, &open, [&] {
        QMetaObject::invokeMethod(window.ClaimTimer, "timeout", Qt::DirectConnection);
        closedByTheEnd = !open.isVisible();
        // A program that ran on leaves the test its window to close.
        if (!closedByTheEnd)
            open.reject();
    });
    open.exec();
    EXPECT_EQ(
        fakes.prompter.Texts(),
        std::vector<std::string>{"A user at Library has bumped you off as Publisher. VRS is shutting down "
                                 "without publishing your work!"});
    EXPECT_TRUE(closedByTheEnd) << "the program runs on";
    EXPECT_FALSE(std::filesystem::exists(dir / "shared" / "pat.off"));
    // The end left every event loop; the application's own, run once,
    // lets the next test's windows run theirs.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

TEST_F(frmMainTest, SlipMakerOpensTheAwardSlipMakerAfterTheEditorNoticeAndStamps) {
    test::TempDir working;
    test::TempDir shared;
    shared.Write("Pat.pub", "");
    ws.paths.WorkingDir = working.Path();
    ws.paths.SharingPath = shared.Path().string();
    ws.paths.NetUserStatus = "Editor";
    ws.settings.SchoolName = "Hill School";
    frmMain window(ws);
    window.show();
    fakes.prompter.answers.push_back(MsgAnswer::Ok);  // the editor notice

    QString opened;
    QString school;
    QTimer::singleShot(0, [&] {
        if (auto* slips = qobject_cast<frmAwardSlip*>(QApplication::activeModalWidget())) {
            opened = slips->windowTitle();
            school = slips->Label[7]->text();
            slips->reject();
        }
    });
    window.cmdSlipMaker->click();
    EXPECT_EQ(opened, "VRS - Award Slip Maker");
    EXPECT_EQ(school, "Hill School");
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text,
              "Pat is logged on as publisher. Student Varsennes may not be up to date if the publisher is "
              "currently entering infractions.");
    EXPECT_EQ(fakes.prompter.messages[0].title, "Please note:");
    EXPECT_NE(ws.LastActivityTime, std::chrono::local_seconds{});

    // Not on a contributor, with the same marker.
    ws.paths.NetUserStatus = "Contribute";
    QTimer::singleShot(0, [] {
        if (auto* slips = qobject_cast<frmAwardSlip*>(QApplication::activeModalWidget()))
            slips->reject();
    });
    window.cmdSlipMaker->click();
    EXPECT_EQ(fakes.prompter.messages.size(), 1u);
}

TEST_F(frmMainTest, AnUnreadableMakerFileIsKeptAsideAndTheSlipMakerOpensAgainWithItsDefaults) {
    test::TempDir working;
    // A two-line text as it was once written: over two lines of the file.
    working.Write("maker.dat", "last slip\r\none\r\ntwo\r\nBIG\r\nTrue\r\n 0\r\n 0\r\n 0\r\n 0\r\n 0\r\n");
    ws.paths.WorkingDir = working.Path();
    fakes.prompter.answers.push_back(MsgAnswer::Ok);  // the file kept aside

    int shown = 0;
    QString large;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* slips = qobject_cast<frmAwardSlip*>(QApplication::activeModalWidget());
        if (slips && !slips->ReopenRequested()) {
            ++shown;
            large = slips->Text2->toPlainText();
            slips->reject();
        }
    });
    poll.start();
    OpenSlipMaker(ws, nullptr);
    poll.stop();

    EXPECT_EQ(shown, 1);
    EXPECT_EQ(large, "KEEP UP THE GOOD WORK.\n");
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_NE(fakes.prompter.messages[0].text.find("maker.bad"), std::string::npos);
    EXPECT_EQ(working.Read("maker.bad").substr(0, 9), "last slip");
}

}  // namespace
}  // namespace varsen
