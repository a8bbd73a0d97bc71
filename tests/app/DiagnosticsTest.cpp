/*
 * Runs the diagnostics check against a temporary folder and compares the words, looks and
 * visibility in the view it returns. The fixture points the workspace at that folder, and each
 * test then leaves the pointer file out, writes it, or write-protects it before the check runs.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Diagnostics.h"
#include "store/Workspace.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

struct DiagnosticsTest : ::testing::Test {
    DiagnosticsTest() { ws.paths.BasePath = dir.Path(); }
    // Declared before ws, so the folder is destroyed after the workspace that points into it.
    test::TempDir dir;
    Workspace ws;
};

TEST_F(DiagnosticsTest, AMissingPointerFileIsAnAlarmAndHidesTheWriteLabel) {
    const DiagnosticsView view = RunDiagnostics(ws);
    EXPECT_EQ(view.vrsPathExists, " is MISSING !!! ");
    EXPECT_EQ(view.existsLook, DiagnosticLook::Alarm);
    EXPECT_FALSE(view.rwVisible);
    EXPECT_EQ(view.WorkingIs, "");
}

TEST_F(DiagnosticsTest, TheNamedFolderIsGoodOnlyWhenItIsThisYearsFolder) {
    struct Case {
        std::string firstLine;
        DiagnosticLook look;
    };
    // Folder names come from ws.dates, so the cases hold in whichever year the tests run.
    const Case cases[] = {
        {"/home/office/vrs/" + ws.dates.VRSDIR, DiagnosticLook::Good},
        {"/home/office/vrs/" + ws.dates.LastYearFolder, DiagnosticLook::Doubtful},
        {"Redirect", DiagnosticLook::Doubtful},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        // The second line and the CRLF must not reach WorkingIs, which is compared with the first
        // line alone.
        const std::string bytes = c.firstLine + "\r\n/second/line\r\n";
        dir.Write("VrsPath", bytes);  // found without regard to letter case
        const DiagnosticsView view = RunDiagnostics(ws);
        EXPECT_EQ(view.vrsPathExists, "is present");
        EXPECT_EQ(view.vrsPathRW, "and not write protected");
        EXPECT_TRUE(view.rwVisible);
        EXPECT_EQ(view.WorkingIs, c.firstLine);
        EXPECT_EQ(view.workingLook, c.look);
        // The check changes nothing and leaves nothing behind.
        EXPECT_EQ(dir.Read("VrsPath"), bytes);
        // One entry is the pointer file itself; a leftover probe file or a second spelling such as
        // "vrspath" would make two.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    }
}

TEST_F(DiagnosticsTest, AReadOnlyPointerFileIsWriteProtectedAndItsFolderLineStaysEmpty) {
    // The line names this year's folder, so WorkingIs stays empty because of the write protection,
    // not the content.
    dir.Write("vrspath", "/home/office/vrs/" + ws.dates.VRSDIR + "\r\n");
    fs::permissions(dir / "vrspath",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const DiagnosticsView view = RunDiagnostics(ws);
    EXPECT_EQ(view.vrsPathExists, "is present");
    EXPECT_EQ(view.vrsPathRW, "file is write protected!");
    EXPECT_EQ(view.rwLook, DiagnosticLook::Alarm);
    EXPECT_EQ(view.WorkingIs, "");
    fs::permissions(dir / "vrspath", fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace
}  // namespace varsen
