/*
 * Checks which character is proposed for a new code and when the user is asked to refresh the web
 * templates. The template test is one story on a single workspace: each call starts from the
 * marker file, the date and the file times that the earlier steps left, so its steps can't be
 * reordered. Messages are counted over the whole test, so an unchanged count means that no
 * question was asked.
 */
#include "site/SiteEditor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "store/StandAloneSharing.h"
#include "store/Workspace.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

TEST(ProposeNewCode, TakesTheFirstFreeCodeThatMayBeACode) {
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string lettersDigitsBrackets = letters + "123456789[]";
    struct Case {
        std::string used;
        char proposed;
    };
    // The rows fix the order of the search: capital letters first, then digits from 1, and '$'
    // once the brackets are taken too. "0ABC" gives 'D' because A, B and C are used; 0 comes back
    // when nothing is left.
    const std::vector<Case> cases = {
        {"", 'A'},
        {"0ABC", 'D'},
        {letters, '1'},
        // Separators and characters that begin a comment line are passed over.
        {lettersDigitsBrackets, '$'},
        {lettersDigitsBrackets + "$%^&*(){}<>?~", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposeNewCode(c.used), c.proposed) << c.used;
}

class RefreshCounter : public StandAloneSharing {
public:
    // Copies nothing, so the web folder stays old after an accepted offer and the test must move
    // its file time itself.
    void RefreshWeb(Workspace&) override { ++refreshed; }
    int refreshed = 0;
};

TEST(OfferNewTemplates, AsksOnceADayWhileTheWebFolderLagsADayBehind) {
    test::FakePlatform fakes;
    test::TempDir base, work, web;
    RefreshCounter sharing;
    Workspace ws;
    ws.platform = fakes.Wire();
    ws.sharingStartUp = &sharing;
    ws.paths.BasePath = base.Path();
    ws.paths.WorkingDir = work.Path();
    ws.paths.WebPath = web.Path().string() + "/";
    fs::create_directories(base / "html");
    base.Write("html/index.txt", "new");
    web.Write("index.txt", "old");
    const auto now = fs::file_time_type::clock::now();
    // Fifty hours is more than two days behind the base file, which was written just now.
    fs::last_write_time(web / "index.txt", now - std::chrono::hours(50));
    // The value of dj becomes the ending of the marker file, so a new value makes the old marker
    // stale.
    ws.dates.dj = "BC";

    fakes.prompter.answers = {MsgAnswer::No};
    EXPECT_EQ(OfferNewTemplates(ws), TemplateOffer::Declined);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, kNewTemplatesQuestion);
    EXPECT_EQ(fakes.prompter.messages[0].title, kNewTemplatesTitle);
    EXPECT_TRUE(fs::exists(work / "dontupdateweb.BC"));

    // The same day: no question.
    EXPECT_EQ(OfferNewTemplates(ws), TemplateOffer::DeclinedToday);
    EXPECT_EQ(fakes.prompter.messages.size(), 1u);

    // The next day the old marker goes and the question comes again.
    ws.dates.dj = "BD";
    fakes.prompter.answers = {MsgAnswer::Yes};
    EXPECT_EQ(OfferNewTemplates(ws), TemplateOffer::Accepted);
    EXPECT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(sharing.refreshed, 1);
    EXPECT_FALSE(fs::exists(work / "dontupdateweb.BC"));

    // Templates of the same day are not offered.
    fs::last_write_time(web / "index.txt", fs::last_write_time(base / "html/index.txt"));
    EXPECT_EQ(OfferNewTemplates(ws), TemplateOffer::UpToDate);
    ws.paths.WebPath.clear();
    EXPECT_EQ(OfferNewTemplates(ws), TemplateOffer::NoWebEngine);
    EXPECT_EQ(fakes.prompter.messages.size(), 2u);
}

}  // namespace
}  // namespace varsen
