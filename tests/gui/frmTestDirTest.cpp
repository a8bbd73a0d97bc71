/*
 * Builds a working folder with two of its data files left out, opens the check window on it, and
 * expects those two ticked for reloading and the others unticked and marked as found.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/DataFileCheck.h"
#include "app/gui/frmTestDir.h"
#include "base/FileSystem.h"
#include "platform/gui/WindowHelpers.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

TEST(frmTestDirTest, TicksTheMissingFilesAndMarksTheFoundOnesOk) {
    test::TempDir dir;
    test::FakePlatform fakes;
    Workspace ws;
    ws.platform = fakes.Wire();
    ws.StartUpTrace = false;
    ws.paths.WorkingDir = dir / "work";
    // Going through the program's own list of names keeps the folder complete if the list grows;
    // one byte is enough for a file to count as found.
    for (std::string_view name : kDataFileNames) {
        if (name != "extend.dat" && name != "teacher.dat")
            dir.Write("work/" + std::string(name), "x");
    }

    frmTestDir window(ws);
    window.show();

    EXPECT_EQ(window.windowTitle(), "VRS verification of Data Files");
    EXPECT_EQ(window.WorkingDirectory->text().toStdString(),
              "Working Directory   " + FolderText(ws.paths.WorkingDir));
    // A restore may come from the hard disk as well: no drive is named.
    EXPECT_EQ(window.Command1->text(), "Reload checked files from the backup");
    // Positions are given in twips and converted by the same helper family the windows use.
    EXPECT_EQ(window.Command3->geometry(), TwipsRect(360, 3000, 2775, 375));
    EXPECT_EQ(window.chkMaindata->geometry(), TwipsRect(4680, 1320, 1575, 495));
    // A missing file is ticked beforehand, ready for the reload button, and its text stays the
    // bare name.
    EXPECT_TRUE(window.chkExtend->isChecked());
    EXPECT_EQ(window.chkExtend->text(), "extend.dat");
    EXPECT_TRUE(window.chkTeacher->isChecked());
    for (QCheckBox* box : {window.chkVRS, window.chkSite, window.chkMaindata, window.chkList, window.chkFlag,
                           window.chkMaker, window.chkDate, window.chkCallhome}) {
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_TRUE(box->text().endsWith(" [ok]")) << box->text().toStdString();
    }
    EXPECT_EQ(window.chkCallhome->text(), "callhome.dat [ok]");

    // Looking again marks no box twice.
    window.testFiles();
    // A second look must not add another mark, giving "vrs.dat [ok] [ok]".
    EXPECT_EQ(window.chkVRS->text(), "vrs.dat [ok]");
}

}  // namespace
}  // namespace varsen
