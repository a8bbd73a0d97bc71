/*
 * Drives the data analysis window as a user would, against one student on disk whose three entries
 * give known counts, and reads the results back from its lists, captions and buttons. Each test
 * builds its own window on the fixture's workspace, picks a tab, presses that tab's controls and
 * compares what is shown. The fake prompter, printer and timers record the messages, the printed
 * items and the stop and start calls. The window is shown before the checks, because Qt reports no
 * child of an unshown window as visible.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "analysis/gui/FrequentFrame.h"
#include "analysis/gui/RankOrderFrame.h"
#include "analysis/gui/frmDataAnalysis.h"
#include "analysis/gui/frmEthnicity.h"
#include "platform/gui/QtText.h"
#include "store/StoreFilesFixture.h"

namespace varsen::test {
namespace {

// The entries are few enough to count by hand: staff ab entered b and c, staff cd entered c. The
// full lists therefore hold abc 2, def 1, Cheating 2 and Bus 1, three entries in all, and a change
// to these cells shifts the expected figures below.
class frmDataAnalysisTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        // The names run parallel to the characters of InfractionCodes, so b is Bus and c is
        // Cheating. Code 0, Absent, is in none of the lists compared below.
        ws.site.InfractionCodes = "0bc";
        ws.site.InfractionNames = {"Absent", "Bus", "Cheating"};
        ws.settings.GradeSpan = "78";
        ws.staff.rows = {{"ab", "abc"}, {"cd", "def"}};
        StudentRecord a = Student("Ames Al");
        a.SetGradeCode("7");
        // The staff key comes before the code: Dabb is key ab with code b. This entry is dated
        // today, while the two after it carry fixed dates.
        a.SetCell(0, "Dabb@." + ws.dates.dj);
        a.SetCell(1, "Dcdc@.BA");
        a.SetCell(2, "Dabc@.AZ");
        OpenStudents({a, Marker()}, 1);
    }
    // Returns the row texts from top to bottom with their padding, so a comparison fixes the sort
    // order and the width of the count column as well as the names.
    static std::vector<std::string> Lines(const QListWidget* list) {
        std::vector<std::string> lines;
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }
    static std::string Enabled(const frmDataAnalysis& w) {
        return std::string(w.cmdPrintStaff->isEnabled() ? "S" : "-") +
               (w.cmdPrintBoth->isEnabled() ? "B" : "-") + (w.cmdPrintInfractions->isEnabled() ? "I" : "-") +
               (w.cmdShowAll->isVisible() ? "A" : "-");
    }
};

// One window goes through the full lists, a staff drill-down, an item drill-down and back, each
// step starting from the state the last one left. The steps cannot be reordered without changing
// the expected counts.
TEST_F(frmDataAnalysisTest, ViewListsDrillDownsAndShowAll) {
    frmDataAnalysis window(ws);
    window.show();
    window.SelectTab(kEventReportsTab);
    window.cmdViewInfractionList->click();
    EXPECT_EQ(window.windowTitle(), "Infractions for All Staff");
    EXPECT_EQ(Lines(window.sortedStaffList), (std::vector<std::string>{"   2 abc", "   1 def"}));
    EXPECT_EQ(Lines(window.sortedInfractionItemList),
              (std::vector<std::string>{"   2 Cheating", "   1 Bus"}));
    EXPECT_EQ(window.InfractionTotal->text(), " 3 entries");  // today's entry counts
    EXPECT_EQ(Enabled(window), "SBI-");

    // Selecting the row is enough to drill down. The items are recounted for def alone, and Bus
    // stays in the list with a 0 instead of dropping out.
    window.sortedStaffList->setCurrentRow(1);
    EXPECT_EQ(window.windowTitle(), "Total infractions for def");
    EXPECT_EQ(Lines(window.sortedInfractionItemList),
              (std::vector<std::string>{"   1 Cheating", "   0 Bus"}));
    EXPECT_EQ(window.InfractionTotal->text(), " 1 entries");
    EXPECT_EQ(Enabled(window), "--IA");

    // An item after a staff drill-down: the full lists first, then the item's staff.
    window.sortedInfractionItemList->setCurrentRow(0);
    EXPECT_EQ(window.windowTitle(), "Total infractions entered as: Cheating");
    // Both staff entered Cheating once, so the total is 2. Had the def filter still applied, only
    // one entry would be counted.
    EXPECT_EQ(Lines(window.sortedStaffList), (std::vector<std::string>{"   1 def", "   1 abc"}));
    EXPECT_EQ(window.InfractionTotal->text(), "   2 entries");
    EXPECT_EQ(Enabled(window), "S--A");

    window.cmdShowAll->click();
    EXPECT_EQ(window.InfractionTotal->text(), " 3 infractions");
    EXPECT_EQ(Enabled(window), "SBI-");

    // A filter change empties the lists until the next View Lists.
    window.chkGrade[0]->click();
    EXPECT_EQ(window.sortedStaffList->count(), 0);
    EXPECT_EQ(Enabled(window), "----");
    // With both grades of the span "78" clicked off there is nothing left to report on, so the
    // View List button itself is disabled.
    window.chkGrade[1]->click();
    EXPECT_FALSE(window.cmdViewInfractionList->isEnabled());
}

TEST_F(frmDataAnalysisTest, DaysAndTypedDatesFillTheRange) {
    frmDataAnalysis window(ws);
    window.show();
    window.OptRange[1]->click();
    EXPECT_TRUE(window.textDaysBack->isEnabled());
    EXPECT_FALSE(window.textFrom->isEnabled());
    // Both ends of the range count: with a To date of 10-15-08, 7 days reach back six, to
    // 10-09-08. For the same reason 1 day gives equal dates, and 0, which would be an empty range,
    // becomes 1.
    window.textDaysBack->setText("7");
    EXPECT_EQ(window.textFrom->text(), "10-09-08");
    window.textDaysBack->setText("0");
    EXPECT_EQ(window.textDaysBack->text(), "1");
    EXPECT_EQ(window.textFrom->text(), window.textTo->text());

    window.OptRange[2]->click();
    window.textFrom->setText("9-1");
    // setText moves no focus, so the tidying done on leaving the box is called by hand; it pads
    // 9-1 and adds the year. From 09-01-08 to 10-15-08 there are 30 days in September and 15 in
    // October, the 45 expected next.
    window.DateBoxLostFocus(window.textFrom);
    EXPECT_EQ(window.textFrom->text(), "09-01-08");
    EXPECT_EQ(window.textDaysBack->text(), "45");
    // The day count follows the text at once, without a lost focus, and shows ### when either end
    // is not a date.
    window.textTo->setText("nonsense");
    EXPECT_EQ(window.textDaysBack->text(), "###");

    // No report on a box that holds no date.
    fakes.prompter.answers = {MsgAnswer::Ok};
    window.SelectTab(kEventReportsTab);
    window.cmdViewInfractionList->click();
    EXPECT_EQ(window.sortedStaffList->count(), 0);
    EXPECT_EQ(fakes.prompter.messages.size(), 1u);
}

TEST_F(frmDataAnalysisTest, EthnicTabsSetUpTheirFrameAndViewDataOpensOneCountedWindow) {
    ws.settings.SchoolName = "Lake";
    frmDataAnalysis window(ws);
    window.show();
    EthnicityFrame* frame = window.frameEthnicity;
    // The tab constants count from one and the tab strip from zero, hence the subtraction;
    // SelectTab takes the constant as it is. Both ethnic tabs share one frame, which is retitled
    // on each change, so the same pointer serves for both sets of checks.
    window.DataTabStrip->setCurrentIndex(kGroupReportsTab - 1);
    EXPECT_EQ(frame->title(), "Disproportionality");
    EXPECT_EQ(frame->Frame7->title(), "View based on:");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(window.frameRange->isVisible());
    EXPECT_TRUE(window.frameGradeIncludes->isVisible());
    window.DataTabStrip->setCurrentIndex(kEthnicReportsTab - 1);
    EXPECT_EQ(window.windowTitle(), "VRS Data Analysis - Ethnic Reports");
    EXPECT_EQ(frame->title(), "Ethnicity and Disproportionality");
    EXPECT_EQ(frame->Frame7->title(), "View report on Ethnicity and:");
    EXPECT_FALSE(frame->optEthInfractions->isEnabled());

    // The count writes records back: the timers stop for it and run again after.
    timers.calls.clear();
    frame->Command7->click();
    // The click has returned while the new window is still open, so the window does not block its
    // caller.
    frmEthnicity* opened = frame->OpenWindow();
    ASSERT_NE(opened, nullptr);
    // Only the ends of the sequence are fixed: a stop comes first and a start last, whatever calls
    // lie between.
    EXPECT_TRUE(timers.calls.starts_with("stop ") && timers.calls.ends_with("start ")) << timers.calls;
    EXPECT_EQ(opened->windowTitle(), "Ethnicity and Disproportionallity at Lake");
    EXPECT_EQ(opened->CountAll[2]->text(), "1");  // the totals row under one code
    EXPECT_EQ(opened->ScrollingHelp->count(), 19);
    frame->Command7->click();  // nothing while it is open
    EXPECT_EQ(frame->OpenWindow(), opened);
    opened->close();
}

TEST_F(frmDataAnalysisTest, FrequentViewListsTheMarkedCodesWithTheTimersStoppedAndNoRecordLeftCurrent) {
    frmDataAnalysis window(ws);
    window.show();
    window.DataTabStrip->setCurrentIndex(kFrequentInfractionsTab - 1);
    FrequentFrame* frame = window.FrameFrequent;
    ASSERT_TRUE(frame->isVisible());
    EXPECT_TRUE(window.frameGradeIncludes->isVisible());
    EXPECT_EQ(Lines(frame->InfractionsList), (std::vector<std::string>{" b Bus", " c Cheating"}));
    frame->cmdMarkAll->click();
    // Mark All marked both codes, and this click takes the mark off b again. Ames has two c
    // entries, which just meets the minimum of 2 set below; with b still marked his count would be
    // 3.
    frame->InfractionsList->itemClicked(frame->InfractionsList->item(0));
    EXPECT_EQ(Lines(frame->InfractionsList), (std::vector<std::string>{" b Bus", "\u2022c Cheating"}));
    frame->MinBox->setText("2");

    // Shift held on release asks first; Cancel runs nothing.
    const auto release = [&](Qt::KeyboardModifiers modifiers) {
        // The event goes straight to the button because click() cannot carry the Shift key.
        // processEvents then runs whatever the release has queued, before the caller looks at the
        // results.
        const QPointF at(frame->Command4->width() / 2.0, frame->Command4->height() / 2.0);
        QMouseEvent event(QEvent::MouseButtonRelease, at, frame->Command4->mapToGlobal(at), Qt::LeftButton,
                          Qt::NoButton, modifiers);
        QApplication::sendEvent(frame->Command4, &event);
        QApplication::processEvents();
    };
    fakes.prompter.answers = {MsgAnswer::Cancel};
    release(Qt::ShiftModifier);
    EXPECT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_FALSE(frame->stuList->isVisible());

    timers.calls.clear();
    release(Qt::NoModifier);
    EXPECT_EQ(Lines(frame->stuList), (std::vector<std::string>{"  2 Ames, Al"}));
    EXPECT_TRUE(frame->stuList->isVisible());
    EXPECT_EQ(frame->Label4->text(), "1");
    EXPECT_EQ(frame->Command4->text(), "Refresh");
    EXPECT_EQ(timers.calls, "stop start ");
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);

    // Print goes through the same guard; a code click hides the results.
    timers.calls.clear();
    frame->cmdPrintFrequents->click();
    EXPECT_EQ(timers.calls, "stop start ");
    EXPECT_EQ(fakes.printer.documentsEnded, 1);
    // A change of marks makes the results on screen out of date, so they are hidden and the button
    // goes back from Refresh to View.
    frame->InfractionsList->itemClicked(frame->InfractionsList->item(0));
    EXPECT_FALSE(frame->stuList->isVisible());
    EXPECT_EQ(frame->Command4->text(), "View");
}

// The printout is titled for the list shown: the Bravo box ticked after
// View List changes the caption only, not the list nor its title.
TEST_F(frmDataAnalysisTest, TheRankOrderPrintoutIsTitledForTheListShown) {
    frmDataAnalysis window(ws);
    window.show();
    window.SelectTab(kRankOrderTab);
    RankOrderFrame* frame = window.DataFrame1;
    frame->cmdViewList->click();
    ASSERT_TRUE(frame->cmdPrintRankOrder->isEnabled());
    // Composed before the Bravo box is ticked, in the wording of the unfiltered list, so the last
    // check fails if the printout takes up the later caption.
    const std::string range = "Rank Order of Students by Demerits From: " + FromQt(window.textFrom->text()) +
                              " To: " + FromQt(window.textTo->text());

    frame->chkBravoOnly->click();
    ASSERT_TRUE(frame->cmdPrintRankOrder->isEnabled());
    const QPointF at(frame->cmdPrintRankOrder->width() / 2.0, frame->cmdPrintRankOrder->height() / 2.0);
    QMouseEvent release(QEvent::MouseButtonRelease, at, frame->cmdPrintRankOrder->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(frame->cmdPrintRankOrder, &release);
    QApplication::processEvents();
    std::vector<std::string> lines;
    // Items without text are passed over, so lines[0] and lines[1] are the first two texts
    // printed, whatever was drawn around them.
    for (const auto& item : fakes.printer.items)
        if (!item.text.empty())
            lines.push_back(item.text);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "=== Total Demerits ===");
    EXPECT_EQ(lines[1], range);
}

// With the results beside it the code list is narrow: a long code name
// goes on to a second line rather than being cut at the list's edge.
TEST_F(frmDataAnalysisTest, TheNarrowedCodeListShowsEveryCodeNameWhole) {
    ws.site.InfractionNames[1] = "Inappropriate language";
    StudentRecord ames = OnDisk(1);
    ames.SetStudentName("Oakley-Fairweather Josephine");
    // The long name is written to the file before the window is built, not just changed in this
    // copy. Write returns 0 on success.
    ASSERT_EQ(ws.store.students.Write(1, ames.Bytes()), 0);
    frmDataAnalysis window(ws);
    window.show();
    window.DataTabStrip->setCurrentIndex(kFrequentInfractionsTab - 1);
    FrequentFrame* frame = window.FrameFrequent;
    frame->cmdMarkAll->click();
    frame->MinBox->setText("1");
    const QPointF at(frame->Command4->width() / 2.0, frame->Command4->height() / 2.0);
    QMouseEvent release(QEvent::MouseButtonRelease, at, frame->Command4->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(frame->Command4, &release);
    QApplication::processEvents();
    ASSERT_TRUE(frame->stuList->isVisible());

    for (const QListWidget* list : {frame->InfractionsList, frame->stuList}) {
        const int room = list->viewport()->width();
        for (int i = 0; i < list->count(); ++i) {
            const QString text = list->item(i)->text();
            const QRect shown = list->visualItemRect(list->item(i));
            // Measures the text wrapped at the row's own width; 1000 is merely ample height. A
            // needed height above the row's means a line is cut off, and a needed width above it
            // means a single word too long to wrap runs over the edge.
            const QRect needed =
                list->fontMetrics().boundingRect(QRect(0, 0, shown.width(), 1000), Qt::TextWordWrap, text);
            EXPECT_LE(shown.right(), room) << text.toStdString();
            EXPECT_GE(shown.height(), needed.height()) << text.toStdString();
            EXPECT_LE(needed.width(), shown.width()) << text.toStdString();
        }
    }
}

}  // namespace
}  // namespace varsen::test
