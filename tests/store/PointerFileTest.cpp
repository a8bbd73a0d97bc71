#include <gtest/gtest.h>

#include <filesystem>

#include "base/FileSystem.h"
#include "store/PointerFile.h"
#include "store/Workspace.h"
#include "store/formats/SettingsFile.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

// Moving the working folder rewrites the pointer: a direct pointer in place,
// a redirect by its target, so every workstation sent there moves with it.
TEST(PointerFileTest, ARewriteKeepsARedirectAndRewritesItsTarget) {
    test::TempDir dir;
    Workspace ws;
    ws.paths.BasePath = dir.Path();
    const fs::path target = dir / "school-pointer";

    dir.Write("vrspath", "/old/vrs26\r\n");
    ASSERT_EQ(WritePointerFile(ws, "/new/vrs26"), kFileOk);
    EXPECT_EQ(dir.Read("vrspath"), "/new/vrs26\r\n");

    dir.Write("vrspath", "Redirect\r\n" + target.string() + "\r\n");
    dir.Write("school-pointer", "/old/vrs26\r\n/old/default\r\n");
    ASSERT_EQ(WritePointerFile(ws, "/moved/vrs26"), kFileOk);
    EXPECT_EQ(dir.Read("vrspath"), "Redirect\r\n" + target.string() + "\r\n");
    EXPECT_EQ(dir.Read("school-pointer"), "/moved/vrs26\r\n");
    const PointerFileContents read = ReadPointerFile(ws);
    EXPECT_EQ(read.error, kFileOk);
    EXPECT_EQ(read.file, target);
    EXPECT_EQ(read.workingFolder, "/moved/vrs26");
}

// A folder line ending in a separator names the folder without it, so that
// the folders beside it are found beside it and not inside it.
TEST(PointerFileTest, AFolderIsReadWithoutItsTrailingSeparators) {
    test::TempDir dir;
    Workspace ws;
    ws.paths.BasePath = dir.Path();
    const struct {
        std::string lines, folder, defaultDir;
    } cases[]{
        {"/data/vrs25/\r\n", "/data/vrs25", ""},
        {"/data/vrs25//\r\n/data/home\\\r\n", "/data/vrs25", "/data/home"},
        {"c:\\vrs\\vrs25\\\r\n", "c:\\vrs\\vrs25", ""},
        {"/\r\n", "/", ""},
        {"/data/vrs25\r\n", "/data/vrs25", ""},
    };
    for (const auto& c : cases) {
        dir.Write("vrspath", c.lines);
        const PointerFileContents read = ReadPointerFile(ws);
        EXPECT_EQ(read.workingFolder, c.folder) << c.lines;
        EXPECT_EQ(read.defaultDir, c.defaultDir) << c.lines;
    }
}

// Each writer that moves a pointer into another school year names its rule.
TEST(PointerFileTest, EachYearRuleMovesTheLineItsOwnWay) {
    const struct {
        std::string rule, line, expected;
    } cases[]{
        {"last five", "c:/data/vrs25", "c:/data/vrs26"},
        {"last five", "/srv/vrs25/vrs25", "/srv/vrs25/vrs26"},
        {"last five", "vrs", "vrs26"},
        {"first occurrence", "/srv/vrs25/school/vrs25", "/srv/vrs26/school/vrs25"},
        {"first occurrence", "/srv/school", "/srv/school"},
        {"cut at this year", "/srv/vrs26/school", "/srv/vrs25"},
        {"cut at this year", "/srv/school", "(none)"},
    };
    for (const auto& c : cases) {
        std::string result;
        if (c.rule == "last five") {
            result = ReplaceLastFiveCharacters(c.line, "vrs26");
        } else if (c.rule == "first occurrence") {
            result = c.line;
            MoveYearFolderIn(result, "vrs25", "vrs26");
        } else {
            result = CutAtYearFolder(c.line, "vrs26", "vrs25").value_or("(none)");
        }
        EXPECT_EQ(result, c.expected) << c.rule << ": " << c.line;
    }
}

// An open archive set the pointer file in use aside as "X" + its name;
// reading keeps the copy, giving it back puts it in place once.
TEST(PointerFileTest, TheSavedCopyIsKeptUntilGivenBackOnce) {
    test::TempDir dir;
    Workspace ws;
    ws.paths.BasePath = dir.Path() / "prog";
    dir.Write("prog/vrspath", "Redirect\r\n" + (dir / "school" / "VrsPath").string() + "\r\n");
    dir.Write("school/VrsPath", "/data/vrs23\r\n/data/vrs26\r\n");
    dir.Write("school/XVrsPath", "/data/vrs26\r\n");

    PointerFileContents pointer = ReadPointerFile(ws);
    EXPECT_EQ(pointer.workingFolder, "/data/vrs23");
    EXPECT_EQ(pointer.savedCopy, dir / "school" / "XVrsPath");
    EXPECT_EQ(dir.Read("school/XVrsPath"), "/data/vrs26\r\n");

    EXPECT_EQ(GiveBackSavedPointer(pointer), GiveBackResult::GivenBack);
    EXPECT_EQ(dir.Read("school/VrsPath"), "/data/vrs26\r\n");
    EXPECT_FALSE(fs::exists(dir / "school" / "XVrsPath"));
    EXPECT_EQ(dir.Read("prog/vrspath"), "Redirect\r\n" + (dir / "school" / "VrsPath").string() + "\r\n");

    pointer = ReadPointerFile(ws);
    EXPECT_TRUE(pointer.savedCopy.empty());
    EXPECT_EQ(GiveBackSavedPointer(pointer), GiveBackResult::NoSavedCopy);
    EXPECT_EQ(dir.Read("school/VrsPath"), "/data/vrs26\r\n");
}

}  // namespace
}  // namespace varsen
