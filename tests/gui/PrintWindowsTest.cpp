// The small windows of printing: the notice that closes by itself, the
// progress window of a long printout, the cancel overlay and the printer
// quality window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

#include "app/gui/frmMain.h"
#include "printing/gui/frmCancelOverlay.h"
#include "printing/gui/frmPrintCancel.h"
#include "printing/gui/frmPrintQuality.h"
#include "printing/gui/frmQuicky.h"
#include "support/Fakes.h"

namespace varsen {
namespace {

using namespace std::chrono_literals;

class PrintWindowsTest : public ::testing::Test {
protected:
    PrintWindowsTest() {
        ws.platform = fakes.Wire();
        ws.StartUpTrace = false;
    }

    // Wired into ws.platform, so it is declared before the workspace and destroyed after it.
    test::FakePlatform fakes;
    Workspace ws;
};

// Finds a visible top-level window by its object name, or gives null. The cast is unchecked, so
// `Window` has to be the class that carries this name.
template <typename Window>
Window* ShownWindow(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return static_cast<Window*>(w);
    }
    return nullptr;
}

// Sends press and release straight to the target, which therefore needs neither the focus nor an
// active window.
void PressKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Should a notice not close while this lives, this closes it, so that the
// test fails rather than hangs; `closed` tells that it had to.
class NoticeCloser {
public:
    NoticeCloser() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* notice = ShownWindow<frmQuicky>("frmQuicky")) {
                closed = true;
                // Ends the notice's own event loop, so the blocked call in the test returns.
                notice->done(QDialog::Rejected);
            }
        });
        // Started before the notice's own timer, so even against a notice shown for 60 seconds
        // this one is due first. A missed Enter is then reported through `closed` and does not
        // pass as the notice closing by itself.
        timer_.start(60000);
    }
    bool closed = false;

private:
    QTimer timer_;
};

TEST_F(PrintWindowsTest, TheNoticeClosesByItselfOrOnEnterAndBeepsTwice) {
    struct Case {
        const char* how;
        std::chrono::milliseconds shownFor;
        bool pressEnter;
    };
    for (const Case& c : {Case{"by itself", 200ms, false}, Case{"on Enter", 60s, true}}) {
        SCOPED_TRACE(c.how);
        // The beeps are counted afresh for each case.
        fakes.prompter.beeps = 0;
        if (c.pressEnter) {
            // ShowQuicky returns only once the notice has closed, so the key press is queued
            // beforehand and runs inside the notice's event loop.
            QTimer::singleShot(0, [] {
                auto* notice = ShownWindow<frmQuicky>("frmQuicky");
                ASSERT_NE(notice, nullptr);
                // Without an active window no control may have the focus; the key then goes to the
                // notice itself.
                PressKey(notice->focusWidget() ? notice->focusWidget() : notice, Qt::Key_Return);
            });
        }
        NoticeCloser closer;
        QElapsedTimer shown;
        shown.start();
        ShowQuicky(fakes.prompter, "A network file is being held by another user, please wait one moment",
                   nullptr, c.shownFor);
        EXPECT_FALSE(closer.closed) << "the notice did not close";
        if (!c.pressEnter) {
            EXPECT_GE(shown.elapsed(), 150);  // timers may fire a little early
        }
        EXPECT_EQ(fakes.prompter.beeps, 2);
        EXPECT_EQ(ShownWindow<frmQuicky>("frmQuicky"), nullptr);
    }
}

TEST_F(PrintWindowsTest, TheMainWindowShowsTheStoresTimedNoticeForFourSeconds) {
    frmMain window(ws);
    QString title, text;
    int interval = 0;
    // Runs while ShowTimedNotice is blocked, and copies what the notice shows because the window
    // is gone when the checks below run.
    QTimer::singleShot(0, [&] {
        auto* notice = ShownWindow<frmQuicky>("frmQuicky");
        ASSERT_NE(notice, nullptr);
        title = notice->windowTitle();
        text = notice->Label1->text();
        // Reading the timer's interval and then clicking the button spares the test the four
        // seconds of waiting.
        interval = notice->Timer1->interval();
        notice->Command1->click();
    });
    NoticeCloser closer;
    StoreWindows& windows = window;
    windows.ShowTimedNotice(ws, "Directory changed relaunch program.");
    EXPECT_EQ(title, "Please Note");
    EXPECT_EQ(text, "Directory changed relaunch program.");
    EXPECT_EQ(interval, 4000);
    EXPECT_EQ(fakes.prompter.beeps, 2);
}

TEST_F(PrintWindowsTest, TheProgressWindowFollowsThePrintoutAndEscapeOnlyBeeps) {
    frmPrintCancel window(fakes.prompter);
    Progress& progress = window;
    progress.Show("Printing report for abc", 40);
    EXPECT_TRUE(window.isVisible());
    // Show returns at once and the window blocks nothing, so the printout can go on and report its
    // progress.
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.windowTitle(), "Printing report for abc");
    EXPECT_EQ(window.progressBar1->minimum(), 0);
    EXPECT_EQ(window.progressBar1->maximum(), 40);
    progress.SetValue(12);
    EXPECT_EQ(window.progressBar1->value(), 12);

    PressKey(&window, Qt::Key_Escape);
    EXPECT_EQ(fakes.prompter.beeps, 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.Command1->isHidden());

    progress.Hide();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(PrintWindowsTest, TheOverlayCancelsTheDocumentAndClosesAfterAQuarterSecond) {
    for (const bool pressed : {true, false}) {
        SCOPED_TRACE(pressed ? "pressed" : "not pressed");
        // A fresh surface for each round. The earlier document is already ended, so the cancel may
        // only take away the slip still being printed.
        test::RecordingPrintSurface printer;
        printer.PrintLine("Earlier printout");
        printer.EndDocument();
        printer.PrintLine("Detention slip");

        QElapsedTimer shown;
        shown.start();
        frmCancelOverlay overlay(printer);
        overlay.show();
        if (pressed)
            PressKey(&overlay, Qt::Key_Escape);
        // The overlay has no event loop of its own here, so the test keeps the events going until
        // it closes. The limit of a minute stops an endless wait.
        while (overlay.isVisible() && shown.elapsed() < 60000)
            QApplication::processEvents();
        EXPECT_FALSE(overlay.isVisible());
        // Escape does not close the overlay early: both rounds last the quarter second, less some
        // allowance for a timer that fires early.
        EXPECT_GE(shown.elapsed(), 200);

        const std::vector<std::string> kept =
            pressed ? std::vector<std::string>{"Earlier printout"}
                    : std::vector<std::string>{"Earlier printout", "Detention slip"};
        EXPECT_EQ(printer.TextsOnPage(1), kept);
        EXPECT_EQ(printer.cancelled, pressed ? 1 : 0);
        // A cancelled document counts as ended, which makes two with the earlier one. Left alone,
        // the overlay closes without ending the document, so the count stays at one.
        EXPECT_EQ(printer.documentsEnded, pressed ? 2 : 1);
    }
}

TEST_F(PrintWindowsTest, TheQualityWindowSetsTheChosenQualityOnDone) {
    frmPrintQuality window(ws);
    window.show();
    EXPECT_TRUE(window.Option4->isChecked());
    window.Command2->click();
    // Command2 alone ends four documents, before another quality has been chosen.
    EXPECT_EQ(fakes.printer.documentsEnded, 4);

    window.Option1->click();
    window.Command1->click();
    EXPECT_FALSE(window.isVisible());
    // The option by itself is not checked to change anything; the quality is looked at after
    // Command1, which also ends one more document: 4 + 1 = 5.
    EXPECT_EQ(fakes.printer.Quality(), kQualityDraft);
    EXPECT_EQ(fakes.printer.TextsOnPage(1).back(), "this is simply a test");
    EXPECT_EQ(fakes.printer.documentsEnded, 5);
}

}  // namespace
}  // namespace varsen
