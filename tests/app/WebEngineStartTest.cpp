/*
 * Checks which web folder start-up accepts from the htmlpath file, and what refreshing the web
 * folder puts into it. The first test writes that file anew for each case, runs start-up and
 * compares the web path and the messages shown. The second copies the real seed files into a
 * temporary program folder and refreshes three times on one workspace, taking seed sources away
 * between the runs. Its steps therefore depend on their order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "app/StartUpFixture.h"
#include "sharing/SharedFolderSharing.h"
#include "sharing/WebPageEngine.h"
#include "site/WebEngineSettings.h"
#include "store/StoreFilesFixture.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// The school's own workstation makes its pages: a web engine file naming no
// usable folder leaves them off, and the start-up says so once.
TEST_F(StartUpFixture, AWebEngineFileNamingNoUsableFolderLeavesThePagesOffAndSaysSo) {
    fs::create_directories(dir / "web");
    const std::string web = (dir / "web").string();
    // Each pair is the folder line written to htmlpath and the web path expected after start-up,
    // empty meaning refused. The relative "web" is refused although dir/web exists. The last two
    // cases show that a closing slash is added when missing and not doubled when present.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"web", ""}, {(dir / "gone").string(), ""}, {web, web + "/"}, {web + "/", web + "/"}};
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        // A new working folder and workspace for each case keep one case's web path from passing
        // for the next one's result. SetUp then runs again because ws has been replaced.
        fs::remove_all(Home());
        WriteWorkingFolder(Home());
        dir.Write("vrs/vrs26/htmlpath", Crlf({"vrs26", line}));
        ws = Workspace{};
        fakes.prompter.messages.clear();
        SetUp();
        if (expected.empty())
            fakes.prompter.answers = {MsgAnswer::Ok};
        ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow) << ::testing::PrintToString(MessageTexts());
        EXPECT_EQ(ws.paths.WebPath, expected);
        const std::vector<std::string> told{"Your web pages are not being made: the web folder " + line +
                                            " cannot be found or written. Please set a new web directory on "
                                            "the Web Engine tab of the Site Editor."};
        EXPECT_EQ(MessageTexts(), expected.empty() ? told : std::vector<std::string>{});
    }
}

// The shipped seed files: Refresh Web copies them into the web folder and
// every page the publisher makes from them is made.
class SeedFilesTest : public StoreFilesFixture {};

TEST_F(SeedFilesTest, RefreshWebCopiesTheSeedFilesAndEveryPageIsMade) {
    const fs::path prog = dir / "prog";
    fs::create_directories(prog);
    fs::copy(fs::path(VARSEN_SOURCE_DIR) / "html", prog / "html", fs::copy_options::recursive);
    // Written into the copy, not the source tree, to show below that this file stays out of the
    // web folder.
    dir.Write("prog/html/.hidden", "");
    ws.paths.BasePath = prog;
    fs::create_directories(dir / "web");
    // index.txt has a seed file of the same name and must be overwritten; mine.htm has none and
    // must survive.
    dir.Write("web/index.txt", "old");
    dir.Write("web/mine.htm", "kept");
    ws.paths.WebPath = (dir / "web").string() + "/";
    ws.paths.NetUserStatus = "Publish";
    ws.settings.GradeSpan = "9A";
    dir.Write("htmlpath", "vrs08\r\n" + ws.paths.WebPath + "\r\n");
    OpenStudents({Student("Baker Ann"), Marker()}, 1);
    WebPageEngine engine;
    ws.webPages = &engine;
    SharedFolderSharing sharing;
    fakes.prompter.answers = {MsgAnswer::Ok};
    sharing.RefreshWeb(ws);

    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{std::string(kWebEngineActivatedMessage)}));
    EXPECT_NE(dir.Read("web/index.txt"), "old");
    EXPECT_EQ(dir.Read("web/mine.htm"), "kept");
    EXPECT_FALSE(fs::exists(dir / "web" / ".hidden"));
    EXPECT_TRUE(fs::exists(dir / "web" / "Images" / "logo.svg"));
    EXPECT_TRUE(fs::is_directory(dir / "web" / "Bulletins"));
    for (const char* page : {"Index.htm", "vrsindex.htm", "menu.htm", "vrsnews.htm", "vrstitlebar.htm",
                             "search.htm", "GR019.htm", "GR04A.htm", "VRShtmlVR0L.htm", "VRShtmlVR4L.htm"})
        EXPECT_TRUE(fs::exists(dir / "web" / page)) << page;
    // The student stored as "Baker Ann" is listed with a comma after the last name.
    EXPECT_NE(dir.Read("web/VRShtmlVR1L.htm").find("<LI>Baker, Ann"), std::string::npos);
    EXPECT_EQ(dir.Read("web/menu.htm").find("]["), std::string::npos) << "every token is known";

    // Without the program folder's seed files those installed beside the
    // program are copied; without either the user is sent to the update.
    fs::remove_all(prog / "html");
    // Made old again, since the first refresh replaced it; otherwise the check below would pass
    // without any copying.
    dir.Write("web/index.txt", "old");
    ws.paths.InstalledSeedFolder = fs::path(VARSEN_SOURCE_DIR) / "html";
    fakes.prompter.answers = {MsgAnswer::Ok};
    fakes.prompter.messages.clear();
    sharing.RefreshWeb(ws);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{std::string(kWebEngineActivatedMessage)}));
    EXPECT_NE(dir.Read("web/index.txt"), "old");

    // Neither source exists now: prog/html was removed above and this folder was never created.
    ws.paths.InstalledSeedFolder = dir / "not installed";
    fakes.prompter.answers = {MsgAnswer::Ok};
    fakes.prompter.messages.clear();
    sharing.RefreshWeb(ws);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{std::string(kNoSeedFilesMessage)}));
}

}  // namespace
}  // namespace varsen::test
