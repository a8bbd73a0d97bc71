/*
 * These tests drive the web engine settings against real files in a scratch folder, while page
 * building is replaced by a recorder. Checking typed key words needs no workspace and runs from a
 * table. The other tests share a fixture that makes the web folder and hooks the recorder into the
 * workspace, then check both the workspace's paths and what is left on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/WebPages.h"
#include "site/WebEngineSettings.h"
#include "store/StoreFilesFixture.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

TEST(NewsKeyTest, TypedWordsAreQuotedAndChecked) {
    using Outcome = NewsKeyEdit::Outcome;
    // Quotes go around each piece between commas exactly as typed, so the blank before science
    // ends up inside its quotes. Refused words still come back in quoted form, but a lone quote
    // gives no text.
    const std::vector<std::tuple<std::string, Outcome, std::string>> cases{
        {"classroom,teacher", Outcome::Store, "\"classroom\",\"teacher\""},
        {"teacher, science", Outcome::Store, "\"teacher\",\" science\""},
        {"reading", Outcome::Store, "\"reading\""},
        {"\"math\",\"art\"", Outcome::Store, "\"math\",\"art\""},
        {"", Outcome::Delete, ""},
        {"\"math,art", Outcome::OneQuote, ""},
        {"math,<script>", Outcome::BadWords, "\"math\",\"<script>\""},
        {"\"a\"\"b\"", Outcome::BadWords, "\"a\"\"b\""},
    };
    for (const auto& [typed, outcome, text] : cases) {
        SCOPED_TRACE(typed);
        const NewsKeyEdit edit = NormalizeNewsKey(typed);
        EXPECT_EQ(edit.outcome, outcome);
        EXPECT_EQ(edit.text, text);
    }
}

// Stands in for the page builder: it writes no page, reports success and keeps the requested names
// in order, so a test can tell a rebuild from none.
class CountingPages : public WebPages {
public:
    bool HTML(Workspace&, const std::string& name, const std::vector<std::string>&) override {
        made.push_back(name);
        return true;
    }
    std::vector<std::string> made;
};

class WebEngineSettingsTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        fs::create_directories(web());
        ws.webPages = &pages;
        // This becomes the first line of htmlpath, ahead of the folder.
        ws.dates.VRSDIR = "vrs08";
    }
    fs::path web() const { return dir / "web"; }
    CountingPages pages;
};

TEST_F(WebEngineSettingsTest, SetPathWritesTheFileAndEngineOffRenamesIt) {
    // A leftover from an earlier switch-off, which setting a path must clear away.
    dir.Write("htmlpath.txt", "old");
    EXPECT_TRUE(SetWebPath(ws, dir / "missing").folderRefused);
    EXPECT_TRUE(SetWebPath(ws, "web").folderRefused) << "a relative folder";
    EXPECT_TRUE(ws.paths.WebPath.empty());

    const SetWebPathResult set = SetWebPath(ws, web());
    EXPECT_EQ(set.error, 0);
    EXPECT_TRUE(set.needsSeedFiles);
    EXPECT_EQ(ws.paths.WebPath, web().string() + "/");
    EXPECT_EQ(Lines("htmlpath"), (std::vector<std::string>{"vrs08", web().string() + "/"}));
    EXPECT_FALSE(fs::exists(dir / "htmlpath.txt"));
    // Once index.txt is in the folder, setting the same path no longer asks for seed files.
    dir.Write("web/index.txt", "");
    EXPECT_FALSE(SetWebPath(ws, web()).needsSeedFiles);

    SwitchWebEngineOff(ws);
    EXPECT_TRUE(ws.paths.WebPath.empty());
    EXPECT_FALSE(fs::exists(dir / "htmlpath"));
    EXPECT_EQ(Lines("htmlpath.txt"), (std::vector<std::string>{"vrs08", web().string() + "/"}));
    SwitchWebEngineOff(ws);  // nothing left to rename: no error
}

// The web engine's file and a web folder in a shared folder whose network
// drive dropped out: neither is written, and the shared folder is not made
// anew for them.
TEST_F(WebEngineSettingsTest, NothingIsMadeInASharedFolderThatIsGone) {
    ws.paths.SharingPath = (dir / "shared").string() + "/";
    EXPECT_EQ(SetWebPath(ws, web()).error, kDeviceUnavailable);
    EXPECT_TRUE(ws.paths.WebPath.empty());
    ws.paths.BasePath = dir / "program";
    // The source of the copy exists, so the failure below comes from the missing destination.
    dir.Write("program/html/index.txt", "");
    ws.paths.WebPath = (dir / "shared" / "web").string() + "/";
    EXPECT_EQ(CopyWebSeedFiles(ws).outcome, SeedCopyOutcome::Failed);
    EXPECT_FALSE(fs::exists(dir / "shared"));
}

TEST_F(WebEngineSettingsTest, TheHomePageMessageIsWrittenDeletedAndTheIndexRebuilt) {
    ws.paths.WebPath = web().string() + "/";
    dir.Write("web/homepagetext.txt", "older\r\n");
    ASSERT_EQ(PublishHomeMessage(ws, "Picture day\nis Friday"), 0);
    // Each line feed is stored as CR LF and the last line gets one too; loading turns this back
    // into the text as typed.
    EXPECT_EQ(dir.Read("web/homepagetext.txt"), "Picture day\r\nis Friday\r\n")
        << "the existing file, any case";
    EXPECT_EQ(LoadHomeMessage(ws), "Picture day\nis Friday");
    EXPECT_EQ(pages.made, (std::vector<std::string>{"Index"}));

    ASSERT_EQ(PublishHomeMessage(ws, ""), 0);
    EXPECT_FALSE(fs::exists(dir / "web" / "homepagetext.txt"));
    EXPECT_EQ(pages.made.size(), 1u) << "an empty box only deletes the file";

    // Unlike publishing an empty text, this deletion also rebuilds a page, taking the count from 1
    // to 2.
    dir.Write("web/HomePageText.txt", "x\r\n");
    DeleteHomeMessage(ws);
    EXPECT_FALSE(LoadHomeMessage(ws));
    EXPECT_EQ(pages.made.size(), 2u);
}

}  // namespace
}  // namespace varsen::test
