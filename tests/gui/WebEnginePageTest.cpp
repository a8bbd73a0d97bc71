#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/WebFolder.h"
#include "site/gui/WebEnginePage.h"
#include "site/gui/frmsiteeditor.h"
#include "store/StoreFilesFixture.h"
#include "store/opening/SiteData.h"
#include "support/WorkingFolder.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

constexpr int kWebEngineIndex = 11;

class WebEnginePageTest : public test::StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        test::WriteWorkingFolder(dir.Path());
        ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded);
    }
    WebEnginePage* Open() {
        editor = std::make_unique<frmsiteeditor>(ws);
        editor->show();
        editor->tabSiteData->setCurrentIndex(kWebEngineIndex);
        return static_cast<WebEnginePage*>(editor->Page(kWebEngineIndex + 1));
    }

    std::unique_ptr<frmsiteeditor> editor;
};

// The start-up found the web folder gone and left the pages off: the tab
// says so as it opens and offers a new folder.
TEST_F(WebEnginePageTest, AWebFolderThatIsGoneIsToldWhenTheTabOpensWithTheFolderChoice) {
    const fs::path gone = dir / "gone";
    dir.Write(std::string(kWebEngineFileName), "vrs08\r\n" + gone.string() + "/\r\n");
    ws.paths.WebPath.clear();
    fakes.prompter.answers = {MsgAnswer::Ok};
    WebEnginePage* page = Open();

    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Unable to locate " + gone.string() +
                                                       "/ - Please set a new web directory."});
    EXPECT_TRUE(page->chkActivate->isChecked());
    for (QWidget* shown :
         std::initializer_list<QWidget*>{page->Frame21, page->cmdSetWebPath, page->WebDir, page->cmdRefresh})
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    EXPECT_FALSE(page->cmdViewWeb->isEnabled()) << "no pages to view";

    // A new folder is chosen and set: the pages are on again.
    fs::create_directories(dir / "web");
    dir.Write("web/index.txt", "");
    page->ChooseFolder(dir / "web");
    fakes.prompter.answers = {MsgAnswer::Ok};
    page->cmdSetWebPath->click();
    EXPECT_EQ(ws.paths.WebPath, (dir / "web").string() + "/");
    EXPECT_EQ(MessageTexts().back(), "Web Engine path has been set to: " + (dir / "web").string());
    EXPECT_TRUE(page->cmdViewWeb->isEnabled());
}

// A publisher that set the web engine up before it shared its data keeps the
// engine's file in its working folder, where nothing looks while it shares:
// the tab says why the engine is off and has that folder ready for Set Path
// Now, which makes it the shared folder's setting.
TEST_F(WebEnginePageTest, AWebEngineLeftInTheWorkingFolderIsToldAndSetAgainForTheSharedFolder) {
    fs::create_directories(dir / "shared");
    fs::create_directories(dir / "web");
    dir.Write("web/index.txt", "");
    const std::string web = (dir / "web").string() + "/";
    dir.Write(std::string(kWebEngineFileName), "vrs26\r\n" + web + "\r\n");
    ws.paths.SharingPath = (dir / "shared").string() + "/";
    ws.paths.NetUserStatus = "Publish";
    ws.paths.WebPath.clear();
    fakes.prompter.answers = {MsgAnswer::Ok};
    WebEnginePage* page = Open();

    EXPECT_EQ(
        MessageTexts(),
        std::vector<std::string>{
            "The web pages were made in " + web +
            " before this workstation shared its data. A workstation that shares takes the web engine's "
            "setting from the shared folder, which has none, so the pages are not made now. Tick "
            "\"Activate Web Page Engine now\" and click \"Set Path Now\" to make them again."});
    EXPECT_FALSE(page->chkActivate->isChecked());
    page->chkActivate->click();
    fakes.prompter.answers = {MsgAnswer::Ok};
    page->cmdSetWebPath->click();
    EXPECT_EQ(ws.paths.WebPath, web);
    EXPECT_EQ(ReadTextLines(dir / "shared" / std::string(kWebEngineFileName)),
              std::optional(std::vector<std::string>{ws.dates.VRSDIR, web}));

    // Set so, the tab opens without a word.
    fakes.prompter.messages.clear();
    Open();
    EXPECT_TRUE(MessageTexts().empty());
}

}  // namespace
}  // namespace varsen
