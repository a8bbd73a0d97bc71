#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>

#include "entry/EncoderFixture.h"
#include "groups/gui/frmGroupReports.h"

namespace varsen::test {
namespace {

constexpr int kDateColumn = 150;

// The mouse events a click, or a double-click, brings to a widget.
void MouseAt(QWidget* widget, QPoint at, std::initializer_list<QEvent::Type> events) {
    for (QEvent::Type type : events) {
        const bool up = type == QEvent::MouseButtonRelease;
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          up ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}
void Click(QWidget* widget, QPoint at) {
    MouseAt(widget, at, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
}
void DoubleClick(QWidget* widget, QPoint at) {
    MouseAt(widget, at,
            {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
             QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease});
}

// Baker Ann: an infraction, a restart marker behind it, an older infraction.
class frmGroupReportsTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        ws.settings.PageWidth = fakes.printer.pageWidth;
        students[0].SetHistory(History({"DabA1." + Day(2), "Ro1..." + Day(4), "DabA1." + Day(6)}));
        Open();
    }
    // Prints the one marked report and gives its entry lines' dates.
    std::vector<std::string> Print(frmGroupReports& window) {
        fakes.printer.items.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        window.Command3->click();
        std::vector<std::string> dates;
        for (const auto& it : fakes.printer.items)
            if (it.x == kDateColumn && it.kind == "text" && it.text != "date")
                dates.push_back(it.text);
        return dates;
    }
    std::vector<ReportListItem> items = {{1, "Baker, Ann"}, {2, "Lane, Mary Ann", false}};
};

TEST_F(frmGroupReportsTest, BeyondRestartMarkersIsReadFromItsBoxAtEveryPrint) {
    frmGroupReports window(ws, items);
    ASSERT_EQ(Print(window).size(), 1u);
    EXPECT_EQ(fakes.prompter.messages.back().text, "Print only one report on Ann Baker.");
    window.chkBeyondRestart->click();
    EXPECT_EQ(Print(window).size(), 3u);  // the infractions and the restart between them
    window.chkBeyondRestart->click();
    EXPECT_EQ(Print(window).size(), 1u);
}

TEST_F(frmGroupReportsTest, AClickTogglesAMarkAndADoubleClickKeepsIt) {
    frmGroupReports window(ws, items);
    window.show();
    QListWidget* list = window.ListPrintJob;
    const QPoint second = list->visualItemRect(list->item(1)).center();
    Click(list->viewport(), second);
    EXPECT_EQ(window.counter->text(), "2");
    EXPECT_TRUE(window.Items()[1].marked);
    DoubleClick(list->viewport(), second);
    EXPECT_EQ(window.counter->text(), "2");
    EXPECT_TRUE(window.Items()[1].marked);
    Click(list->viewport(), second);
    EXPECT_EQ(window.counter->text(), "1");
    EXPECT_EQ(list->item(1)->text(), " Lane, Mary Ann");
}

// Any date is taken, an end after today too (today is 10-15).
TEST_F(frmGroupReportsTest, AReportBetweenTwoDatesTakesOnlyDatesItCanRead) {
    frmGroupReports window(ws, items);
    EXPECT_FALSE(window.textStart->isEnabled());
    window.Option3->click();
    ASSERT_TRUE(window.textStart->isEnabled());

    window.textStart->setText("13-45");
    emit window.textStart->editingFinished();
    EXPECT_EQ(window.warning->text(), "Warning: Start date does not make sense");
    EXPECT_FALSE(window.warning->isHidden());
    EXPECT_FALSE(window.Command3->isEnabled());

    window.textStart->setText("10/3");
    emit window.textStart->editingFinished();
    window.textEnd->setText("10/31");
    emit window.textEnd->editingFinished();
    EXPECT_EQ(window.textStart->text(), "10-03");
    EXPECT_EQ(window.textEnd->text(), "10-31");
    EXPECT_TRUE(window.warning->isHidden());
    ASSERT_TRUE(window.Command3->isEnabled());
    // Only the infraction two days old lies between the dates.
    EXPECT_EQ(Print(window), std::vector<std::string>{GridDate(2)});

    window.Option1->click();
    EXPECT_FALSE(window.textEnd->isEnabled());
}

// Before its year begins (1 August 2009), the year's days typed with their
// year are shown as their months and days and printed for those days.
TEST_F(frmGroupReportsTest, DatesTypedWithTheirYearBeforeTheYearBeginsPrint) {
    ws.dates.OpenYear = 2009;
    fakes.clock.Set(2009, 7, 20);
    ASSERT_TRUE(TODAY(ws.dates, fakes.clock));
    frmGroupReports window(ws, items);
    window.Option3->click();
    window.textStart->setText("8/1/2009");
    emit window.textStart->editingFinished();
    window.textEnd->setText("7/31/2010");
    emit window.textEnd->editingFinished();
    // Tabbing through the boxes leaves them again as they show.
    emit window.textStart->editingFinished();
    emit window.textEnd->editingFinished();
    EXPECT_EQ(window.textStart->text(), "08-01");
    EXPECT_EQ(window.textEnd->text(), "07-31");
    ASSERT_TRUE(window.Command3->isEnabled());
    Print(window);
    ASSERT_FALSE(fakes.prompter.messages.empty());
    EXPECT_EQ(fakes.prompter.messages.back().text, "Print only one report on Ann Baker.");
    EXPECT_TRUE(std::any_of(fakes.printer.items.begin(), fakes.printer.items.end(),
                            [](const auto& item) { return item.text.starts_with("From: 08-01 to 07-31"); }));
}

}  // namespace
}  // namespace varsen::test
