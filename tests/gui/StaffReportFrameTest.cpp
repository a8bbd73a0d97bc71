/*
 * Runs the staff report tab inside the data analysis window over two students and two staff codes,
 * and checks how its lists, boxes and buttons depend on one another. Codes move between StaffList
 * and JobList, and a code in the job enables printing and the cross reference box. Ticking that
 * box swaps the codes in StaffList for student names, one of which is then chosen and printed.
 * Fakes record the printed items, messages, beeps and timer calls.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/StaffReport.h"
#include "analysis/gui/StaffReportFrame.h"
#include "analysis/gui/frmDataAnalysis.h"
#include "store/StoreFilesFixture.h"

namespace varsen::test {
namespace {

class StaffReportFrameTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ws.site.InfractionCodes = "0bc";
        ws.site.InfractionNames = {"Absent", "Bus", "Cheating"};
        ws.settings.GradeSpan = "78";
        ws.staff.rows = {{"ab", "abc"}, {"cd", "def"}};
        ws.platform.printer = &fakes.printer;
        StudentRecord gold = Student("Goldsmith Ann"), smith = Student("Smith Ann");
        gold.SetGradeCode("7");
        smith.SetGradeCode("8");
        // Both cells hold ab, the key of abc, and neither holds cd, so a cross reference on abc
        // offers both students.
        gold.SetCell(0, "Dabb@." + EncodeDayNumber(40));
        smith.SetCell(0, "Dabc@." + EncodeDayNumber(30));
        OpenStudents({gold, smith, Marker()}, 2);
    }
    static std::vector<std::string> Texts(const QListWidget* list) {
        std::vector<std::string> texts;
        for (int i = 0; i < list->count(); ++i)
            texts.push_back(list->item(i)->text().toStdString());
        return texts;
    }
    // Compares whole items, so the heading that ends in "Ann Smith" cannot pass for the item
    // "Smith, Ann".
    bool Printed(const std::string& text) const {
        return std::any_of(fakes.printer.items.begin(), fakes.printer.items.end(),
                           [&](const auto& item) { return item.text == text; });
    }
};

TEST_F(StaffReportFrameTest, ListsMoveCodesAndTheButtonsFollow) {
    frmDataAnalysis window(ws);
    window.show();
    StaffReportFrame& tab = *window.DataFrame0;
    EXPECT_TRUE(tab.isVisible());
    EXPECT_TRUE(tab.frameStaffIncludes->isVisible());
    EXPECT_FALSE(window.frameGradeIncludes->isVisible());
    EXPECT_EQ(Texts(tab.StaffList), (std::vector<std::string>{"abc", "def"}));
    EXPECT_FALSE(tab.chkXREF->isEnabled());
    EXPECT_FALSE(tab.Command2->isEnabled());

    // The double-click handler is called directly and works on the current row, so the row is set
    // first.
    tab.StaffList->setCurrentRow(1);
    tab.StaffListDblClick();
    EXPECT_EQ(Texts(tab.StaffList), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(Texts(tab.JobList), (std::vector<std::string>{"def"}));
    EXPECT_TRUE(tab.chkXREF->isEnabled());
    EXPECT_TRUE(tab.Command2->isEnabled());
    tab.JobList->setCurrentRow(0);
    tab.JobListDblClick();
    EXPECT_EQ(Texts(tab.StaffList), (std::vector<std::string>{"abc", "def"}));
    EXPECT_FALSE(tab.Command2->isEnabled());

    // The two clicks on Command1 take one answer apiece: Cancel leaves the job empty, Ok moves
    // both codes into it.
    fakes.prompter.answers = {MsgAnswer::Cancel, MsgAnswer::Ok};
    tab.Command1->click();
    EXPECT_EQ(tab.JobList->count(), 0);
    tab.Command1->click();
    EXPECT_EQ(fakes.prompter.messages.back().title, kAddAllTitle);
    EXPECT_EQ(Texts(tab.JobList), (std::vector<std::string>{"abc", "def"}));
    EXPECT_EQ(tab.StaffList->count(), 0);
    tab.cmdClearAll->click();
    EXPECT_EQ(Texts(tab.StaffList), (std::vector<std::string>{"abc", "def"}));
    EXPECT_FALSE(tab.chkXREF->isEnabled());

    for (QCheckBox* box : {tab.IncludeInfractions, tab.IncludeAdmins, tab.IncludeContacts})
        box->click();
    EXPECT_EQ(tab.IncludeTally->text(), "Tally Sheets Only");
    // A click toggles the box, and changing one of the three is enough to turn the label from
    // tally sheets only to full.
    tab.IncludeAdmins->click();
    EXPECT_EQ(tab.IncludeTally->text(), "Full Tally Sheets");
}

TEST_F(StaffReportFrameTest, CrossReferencePrintsTheChosenStudentAndLeavesTheProgramAsFound) {
    frmDataAnalysis window(ws);
    window.show();
    StaffReportFrame& tab = *window.DataFrame0;
    // A code has to be in the job first: chkXREF is disabled while the job is empty, and click()
    // on a disabled button does nothing.
    tab.StaffList->setCurrentRow(0);
    tab.StaffListDblClick();
    tab.chkXREF->click();
    EXPECT_EQ(tab.Frame1->title(), "Click on name for Xref Report");
    EXPECT_FALSE(tab.IncludeTally->isChecked());
    EXPECT_FALSE(tab.Command1->isEnabled());
    EXPECT_EQ(Texts(tab.StaffList), (std::vector<std::string>{"Goldsmith, Ann", "Smith, Ann"}));

    tab.StaffList->setCurrentRow(1);
    tab.StaffListClick();
    ASSERT_TRUE(tab.Command2->isEnabled());
    // Empties the log so that it holds just the calls of the print run, which has to stop the
    // timers first and start them again last.
    timers.calls.clear();
    tab.Command2->click();
    EXPECT_TRUE(Printed(" Cross Reference to: Ann Smith"));
    EXPECT_TRUE(Printed("Smith, Ann"));
    EXPECT_FALSE(Printed("Goldsmith, Ann"));
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    EXPECT_TRUE(timers.calls.starts_with("stop ") && timers.calls.ends_with("start ")) << timers.calls;

    // Unchecking returns to the starting state with an empty job list.
    tab.chkXREF->click();
    EXPECT_EQ(tab.JobList->count(), 0);
    EXPECT_EQ(Texts(tab.StaffList), (std::vector<std::string>{"abc", "def"}));
    EXPECT_TRUE(tab.Command1->isEnabled());
    EXPECT_FALSE(tab.chkXREF->isEnabled());

    // No code in the job: a beep and nothing printed.
    const std::size_t printed = fakes.printer.items.size();
    // An empty job disables this button, so it is enabled by hand to let the click reach the
    // handler.
    tab.Command2->setEnabled(true);
    tab.Command2->click();
    EXPECT_EQ(fakes.prompter.beeps, 1);
    EXPECT_EQ(fakes.printer.items.size(), printed);
}

}  // namespace
}  // namespace varsen::test
