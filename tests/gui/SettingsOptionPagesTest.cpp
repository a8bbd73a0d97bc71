/*
 * Tests the third and fourth options pages of the site editor against a working folder written
 * afresh for each test. The fixture loads the settings first and a test then builds its editor
 * over the shared workspace, so what the editor should find has to be set before it is built or
 * its tab is opened. Queued prompter answers stand in for the user, and the checks read widgets,
 * recorded messages and files. Page() counts from 1 while the tab widget counts from 0, so page 10
 * is opened with index 9.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "site/gui/SettingsOptionPages.h"
#include "site/gui/frmsiteeditor.h"
#include "store/StandAloneSharing.h"
#include "store/StoreFilesFixture.h"
#include "store/formats/SettingsFile.h"
#include "student/gui/frmResPhotoLinks.h"
#include "support/WorkingFolder.h"

namespace varsen {
namespace {

// Takes the place of real sharing and keeps the moments in call order, so a test can compare the
// whole sequence; an empty list means that nothing was published.
class MomentRecorder : public StandAloneSharing {
public:
    void PublishNow(Workspace&, PublishMoment moment) override { moments.push_back(moment); }
    std::vector<PublishMoment> moments;
};

class OptionPages34Test : public test::StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        test::WriteWorkingFolder(dir.Path());
        ws.sharingStartUp = &sharing;
        // The folder has to be written before this load. A failed load ends the set-up here, since
        // the pages would otherwise not show the folder's settings.
        ASSERT_EQ(
            LoadSettingsFile(ws.settings, {ws.platform, ws.SharedPhotos(), ws.paths, ws.dates, ws.Events()})
                .status,
            SettingsLoadStatus::Loaded);
    }

    MomentRecorder sharing;
};

TEST_F(OptionPages34Test, HelpShowsATopicsTextOnlyWhileTheHelpBoxIsTicked) {
    frmsiteeditor editor(ws);
    auto* three = static_cast<Options3Page*>(editor.Page(9));
    auto* four = static_cast<Options4Page*>(editor.Page(10));
    const QString resting3 = three->helpOption3->text();

    three->Option3Help("Legend");
    EXPECT_EQ(three->helpOption3->text(), resting3);

    three->chkHelpOption3->click();
    EXPECT_TRUE(three->helpOption3->isVisibleTo(three));
    // Topics match by exact case, so "legend" finds nothing, and "School" has no text on this
    // page; both leave the resting text in place.
    three->Option3Help("legend");
    three->Option3Help("School");
    EXPECT_EQ(three->helpOption3->text(), resting3);
    three->Option3Help("Legend");
    EXPECT_EQ(three->helpOption3->text(),
              "If checked, the consequence codes will be explained at the bottom of each report.");
    // An unknown topic does not clear the box: the last text found stays.
    three->Option3Help("nothing");
    EXPECT_EQ(three->helpOption3->text(),
              "If checked, the consequence codes will be explained at the bottom of each report.");

    four->chkHelpOption4->click();
    // Even with help ticked, the network topic depends on the networking box: its text tells how
    // to turn sharing off, which makes sense only while sharing is on.
    four->chkNet->setChecked(false);
    const QString resting4 = four->helpOption4->text();
    four->Option4Help("network");
    EXPECT_EQ(four->helpOption4->text(), resting4);
    four->chkNet->setChecked(true);
    four->Option4Help("network");
    EXPECT_EQ(four->helpOption4->text(), "Uncheck this box to turn network sharing off");
}

TEST_F(OptionPages34Test, ActivatingNetworkingRenamesTheOldSharingFileAndEndsTheProgram) {
    struct Case {
        const char* role;
        std::vector<PublishMoment> published;
    };
    for (const Case& c : std::vector<Case>{{"", {}}, {"Publish", {PublishMoment::ShutDown}}}) {
        SCOPED_TRACE(c.role);
        // Both rounds share one folder. The first leaves sharing.txt behind and uses up
        // OldSharing.txt, so without this reset the second round could not prove the rename.
        std::filesystem::remove(dir / "sharing.txt");
        dir.Write("OldSharing.txt", "Publish\r\n");
        ws.paths.NetUserStatus = c.role;
        sharing.moments.clear();
        frmsiteeditor editor(ws);
        editor.tabSiteData->setCurrentIndex(9);
        auto* four = static_cast<Options4Page*>(editor.Page(10));
        ASSERT_FALSE(four->chkNet->isChecked());
        four->textSchool->setText("Okafor High");

        // setChecked does not emit the clicked signal that a user's click does, so the handler is
        // called by hand below, inside Ends.
        four->chkNet->setChecked(true);
        fakes.prompter.answers.push_back(MsgAnswer::Ok);  // "Relaunch your program"
        EXPECT_TRUE(Ends([&] { four->chkNetClick(); }));

        EXPECT_TRUE(std::filesystem::exists(dir / "sharing.txt"));
        EXPECT_FALSE(std::filesystem::exists(dir / "OldSharing.txt"));
        EXPECT_EQ(MessageTexts().back(), "Relaunch your program");
        // The school name was typed but not yet saved; it has to reach the first line of vrs.dat
        // before the program ends.
        EXPECT_EQ(Lines("vrs.dat").front(), "Okafor High");
        EXPECT_EQ(sharing.moments, c.published);
    }
}

// Resolve Photo Links works only with photos on as the tab opens, and a
// link file that is not there is named in a message instead of opening the
// resolver.
TEST_F(OptionPages34Test, ResolvePhotoLinksNeedsPhotosOnAndItsLinkFile) {
    const auto resolvers = [] {
        int open = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            open += window->isVisible() && qobject_cast<frmResPhotoLinks*>(window) ? 1 : 0;
        return open;
    };
    {
        frmsiteeditor editor(ws);
        editor.tabSiteData->setCurrentIndex(9);
        auto* four = static_cast<Options4Page*>(editor.Page(10));
        EXPECT_FALSE(four->cmdResPhotoLinks->isEnabled());
        four->chkPhotos->click();
        EXPECT_FALSE(four->cmdResPhotoLinks->isEnabled());
    }
    ws.SiteDataChanged = false;  // that editor's tick is not saved

    const std::filesystem::path link = dir / "photos" / "IDlink.txt";
    // The settings go in before the next editor opens the tab, because the button's state is
    // settled at that moment.
    ws.settings.Photos = true;
    ws.settings.PhotoFolder = (dir / "photos").string() + "/";
    ws.settings.PhotoLinkFile = link.string();
    frmsiteeditor editor(ws);
    editor.tabSiteData->setCurrentIndex(9);
    auto* four = static_cast<Options4Page*>(editor.Page(10));
    ASSERT_TRUE(four->cmdResPhotoLinks->isEnabled());
    fakes.prompter.answers = {MsgAnswer::Ok};
    four->cmdResPhotoLinks->click();
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, "Unable to locate the file " + link.string());
    EXPECT_EQ(fakes.prompter.messages[0].title, "Resolving Photo Links");
    EXPECT_EQ(fakes.prompter.messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(resolvers(), 0);

    dir.Write("photos/IDlink.txt", "\"~1\",\"a.jpg\"\r\n");
    four->cmdResPhotoLinks->click();
    // The count still includes the message of the first click, so 1 means that the second click
    // added none.
    EXPECT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(resolvers(), 1);
    // The resolver is a top-level window, so it is closed here rather than left visible to later
    // code that counts such windows.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<frmResPhotoLinks*>(window))
            window->close();

    // Turning photos off disables the button at once, unlike turning them on, which waits for the
    // tab to open again.
    four->chkPhotos->click();
    EXPECT_FALSE(four->cmdResPhotoLinks->isEnabled());
}

}  // namespace
}  // namespace varsen
