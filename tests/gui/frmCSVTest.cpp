/*
 * Checks the dialog that chooses where a list is exported, either to a CSV file or to the web
 * folder. The tests build it with a list title, work its controls and read the choice back through
 * Target(). Closing it without saving leaves the target's path empty.
 */
#include <gtest/gtest.h>

#include "groups/gui/frmCSV.h"
#include "store/Workspace.h"
#include "store/records/DayCode.h"
#include "store/records/SchoolYear.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen::test {
namespace {

struct frmCSVTest : ::testing::Test {
    frmCSVTest() {
        ws.platform = fakes.Wire();
        ws.dates.StartUpDate = NamesForSchoolYear(2026).StartUpDate;
        EXPECT_TRUE(TODAY(ws.dates, *ws.platform.clock));
        ws.paths.WorkingDir = dir.Path();
        // Progress is showing before each dialog is built, so the first test can see that building
        // the dialog hides it.
        fakes.progress.Show("Printing", 10);
    }
    TempDir dir;
    FakePlatform fakes;
    Workspace ws;
};

TEST_F(frmCSVTest, OpensForACsvFileAndTheCloseBoxChoosesNothing) {
    frmCSV dialog(ws, "Roll Group: smit");
    EXPECT_FALSE(fakes.progress.shown);
    EXPECT_EQ(dialog.windowTitle(), "Export to CSV format file");
    EXPECT_TRUE(dialog.optCSV->isChecked());
    EXPECT_FALSE(dialog.optHTML->isEnabled());  // no web folder
    // The title becomes a file name: the blank in "Roll Group" is dropped and the colon with its
    // blank turns into a dash.
    EXPECT_EQ(dialog.Text1->text(), "RollGroup-smit");
    EXPECT_EQ(dialog.Dir1->text().toStdString(), dir.Path().string());
    dialog.show();
    EXPECT_FALSE(dialog.DeleteDays->isVisible());
    EXPECT_TRUE(dialog.cmdSave->isDefault());

    dialog.close();
    EXPECT_TRUE(dialog.Target().path.empty());
}

TEST_F(frmCSVTest, AWebListTakesTheStoredDaysAndIsHandedBack) {
    // The folder, its path and the stored days must exist before the dialog is built, or the web
    // choice would be disabled as in the test above.
    std::filesystem::create_directories(dir / "web");
    ws.paths.WebPath = (dir / "web/").string();
    dir.Write("htmlDeleteDays.txt", "3\r\n");
    frmCSV dialog(ws, "W-Withdrawn Students");
    dialog.show();
    ASSERT_TRUE(dialog.optHTML->isEnabled());
    dialog.optHTML->click();
    EXPECT_EQ(dialog.windowTitle(), "Export to Web");
    EXPECT_TRUE(dialog.DeleteDays->isVisible());
    EXPECT_FALSE(dialog.Dir1->isVisible());
    EXPECT_EQ(dialog.DeleteDays->text(), "3");

    dialog.cmdSave->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Target().kind, ListExportKind::Web);
    // The name carries a day code three days after today's, from the stored "3"; the title loses
    // its "W-" and its blank.
    const std::string code = EncodeDayNumber(DecodeDayNumber(ws.dates.dj) + 3);
    EXPECT_EQ(dialog.Target().path, dir / "web" / ("flag." + code + "WithdrawnStudents.txt"));
}

}  // namespace
}  // namespace varsen::test
