/*
 * Sets restart markers through the real windows and checks both places they are kept: a numbered
 * line in restart.dat and the first cell of the student records. The marker window is reached
 * either from direct assignment, where it marks one student, or from the utilities window, where
 * it marks the whole school. Each test opens it with a button click and then looks it up among the
 * top-level widgets, since no call hands it back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <filesystem>

#include "entry/EncoderFixture.h"
#include "entry/gui/frmDirectAssign.h"
#include "maintenance/gui/frmRestartMarker.h"
#include "maintenance/gui/frmUtilities.h"

namespace varsen::test {
namespace {

// The marker window as the school-year services show it.
class MarkerWindowYears : public YearServices {
public:
    // Passes the request on to the real window, so a click in another window ends in the one under
    // test.
    void ShowRestartMarker(Workspace& ws, const std::string& caption) override {
        ShowRestartMarkerWindow(ws, caption);
    }
};

class frmRestartMarkerTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        ws.yearServices = &years;
        Open();
    }
    // The windows that close themselves later, left by a test that failed.
    void TearDown() override {
        // deleteLater() only posts an event, so the deferred deletions are sent at once and no
        // window reaches the next test.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<frmRestartMarker*>(window) || qobject_cast<frmDirectAssign*>(window))
                window->deleteLater();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Returns the first visible marker window, or null when there is none. A window that has
    // closed but is not yet deleted does not count.
    static frmRestartMarker* MarkerWindow() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* marker = qobject_cast<frmRestartMarker*>(window); marker && marker->isVisible())
                return marker;
        }
        return nullptr;
    }

    MarkerWindowYears years;
};

TEST_F(frmRestartMarkerTest, SetRestartMarkerOfTheDirectAssignmentMarksThatStudentOnly) {
    // Record number and current student are set together, so that the direct assignment works on
    // Mary Ann Lane, record 2.
    ws.store.CurrentRecordNumber = 2;
    ws.store.CurrentStudent = OnDisk(2);
    frmDirectAssign* assign = ShowDirectAssign(ws);
    assign->cmdRestartMarker->click();

    frmRestartMarker* window = MarkerWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Set Restart Marker for Mary Ann Lane");
    EXPECT_FALSE(window->cmdRemoveMarkers->isEnabled());
    window->RestartText->setText("Lane only");
    window->cmdNewMarker->click();

    // The entry ends in the marker's number and the day. The line in restart.dat repeats the
    // number in front: "001", then "Ro1001" and the day, then the text.
    const std::string entry = "Ro1001" + ws.dates.dj;
    EXPECT_EQ(dir.Read("restart.dat"), "001" + entry + "Lane only\r\n");
    EXPECT_EQ(OnDisk(2).Cell(0), entry);
    // The neighbours on both sides keep their slashes, which shows that only record 2 was written.
    EXPECT_EQ(OnDisk(1).Cell(0), "////////");
    EXPECT_EQ(OnDisk(3).Cell(0), "////////");
    QApplication::processEvents();
    EXPECT_EQ(MarkerWindow(), nullptr);
    for (QWidget* open : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmDirectAssign*>(open) && open->isVisible());
}

TEST_F(frmRestartMarkerTest, AnArrowAfterChoosingALineMakesANewMarkerForTheWholeSchool) {
    // Marker 001 already exists, so the new one must become 002 and leave the old line as it was.
    dir.Write("restart.dat", "001Ro1001" + Day(30) + "Old\r\n");
    frmUtilities utilities(ws, QStringLiteral("VRS"));
    utilities.frameSemester->findChild<QPushButton*>("cmdRestartMarker")->click();
    frmRestartMarker* window = MarkerWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Semester/Quarter Restart Markers");
    EXPECT_TRUE(window->cmdRemoveMarkers->isEnabled());

    window->CurrentMarkers->setCurrentRow(0);
    EXPECT_EQ(window->RestartDate->text().toStdString(), GridDate(30) + "-08");
    EXPECT_EQ(window->RestartText->text(), "Old");
    // Day numbers count backwards: one step up goes from Day(30) to Day(29), the following date.
    // The step also clears the selection but keeps the text "Old", so the next click adds a marker
    // instead of changing the chosen one.
    window->cmdDateUp->click();
    EXPECT_EQ(window->RestartDate->text().toStdString(), GridDate(29) + "-08");
    EXPECT_TRUE(window->CurrentMarkers->selectedItems().isEmpty());

    fakes.prompter.answers = {MsgAnswer::No};  // the detention slips are left
    window->cmdNewMarker->click();
    const std::string entry = "Ro1002" + Day(29);
    EXPECT_EQ(dir.Read("restart.dat"), "001Ro1001" + Day(30) + "Old\r\n002" + entry + "Old\r\n");
    // All three records carry the new entry, unlike the marker of a single student.
    for (long n = 1; n <= 3; ++n)
        EXPECT_EQ(OnDisk(n).Cell(0), entry);
    EXPECT_TRUE(ws.DataChanged);
}

// The arrows step the marker's date through the open year by its full date,
// past the half year too, and stay on its first and last days, saying where
// the year begins or ends as the entry window does; a day typed before the
// year is refused with the year's start, and no marker is set.
TEST_F(frmRestartMarkerTest, TheArrowsKeepToTheOpenYearAndADayBeforeItIsRefused) {
    ws.dates.OpenYear = 2008;
    frmUtilities utilities(ws, QStringLiteral("VRS"));
    utilities.frameSemester->findChild<QPushButton*>("cmdRestartMarker")->click();
    frmRestartMarker* window = MarkerWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->RestartDate->text(), "10-15-08");
    struct Step {
        const char* from;
        QPushButton* button;
        const char* to;
        const char* told;  // empty: nothing
    };
    // The open year 2008 runs from 08-01-08 to 07-31-09. The first two steps move freely inside
    // it; the last two push against its ends, so the date stays and a message is expected.
    for (const Step& step :
         {Step{"04-14-09", window->cmdDateUp, "04-15-09", ""},
          Step{"04-15-09", window->cmdDateDown, "04-14-09", ""},
          Step{"08-01-08", window->cmdDateDown, "08-01-08", "The 2008-2009 school year begins on Aug 1."},
          Step{"07-31-09", window->cmdDateUp, "07-31-09", "The 2008-2009 school year ends on Jul 31."}}) {
        fakes.prompter.messages.clear();
        // An answer is queued for every step, though only the last two ask for one. The leftover
        // is cleared at the end of the round so that it cannot answer a later message.
        fakes.prompter.answers = {MsgAnswer::Ok};
        window->RestartDate->setText(step.from);
        step.button->click();
        EXPECT_EQ(window->RestartDate->text(), step.to) << step.from;
        EXPECT_EQ(MessageTexts(),
                  *step.told ? std::vector<std::string>{step.told} : std::vector<std::string>{})
            << step.from;
        fakes.prompter.answers.clear();
    }

    const std::string before = dir.Read("maindata.dat");
    // One day before the year's first day.
    window->RestartDate->setText("07-31-08");
    fakes.prompter.answers = {MsgAnswer::Ok};
    window->cmdNewMarker->click();
    ASSERT_FALSE(fakes.prompter.messages.empty());
    EXPECT_EQ(fakes.prompter.messages.back().text, "The 2008-2009 school year begins on Aug 1.");
    EXPECT_EQ(dir.Read("maindata.dat"), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "restart.dat"));
    // The refusal leaves the window open, so the date can be corrected.
    EXPECT_EQ(MarkerWindow(), window);
}

}  // namespace
}  // namespace varsen::test
