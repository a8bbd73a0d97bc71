#include <gtest/gtest.h>

#include <filesystem>

#include "base/FileSystem.h"
#include "store/PointerFile.h"
#include "store/Workspace.h"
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

}  // namespace
}  // namespace varsen
