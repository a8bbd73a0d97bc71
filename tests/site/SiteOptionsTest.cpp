/*
 * Exercises the two option pages of the site file from the values in their boxes to the lines on
 * disk and back. A test takes a page's values from the workspace, changes some, saves them with
 * ReloadSiteSettings and then looks at site.dat, at the reloaded workspace or at a page built
 * afresh. Because the reload runs inside the save, a page built afterwards shows what the file
 * says and not what was typed. Other tests cover the corrections made when a box is left, the
 * printed page, the serve-date files and the shortening of captions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Text.h"
#include "printing/PagePrinter.h"
#include "site/SiteEditorReload.h"
#include "site/SiteHeaderOptions.h"
#include "site/SiteTailOptions.h"
#include "store/StoreFilesFixture.h"
#include "store/formats/Secrets.h"
#include "store/formats/SiteFile.h"
#include "store/opening/OpenFiles.h"
#include "store/opening/SiteData.h"
#include "support/WorkingFolder.h"

namespace varsen {
namespace {

// The sample working folder with its site file loaded (its plain code "617"
// hashed on the way, as at start-up).
class SiteOptionsTest : public test::StoreFilesFixture {
protected:
    // The order matters: the working folder must be written before LoadSiteData can read it.
    // Loading also rewrites the plain code as a hash, so a test that compares site.dat before and
    // after takes its copy once this is done.
    void SetUp() override {
        StoreFilesFixture::SetUp();
        test::WriteWorkingFolder(dir.Path());
        ws.storeWindows = &windows;
        ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded);
        LoadRatingTitles(ws);
    }
    // Built from the workspace and the folder on each call; the welcome text, for one, is read
    // back from its file. Call it again after a save, since an older copy still holds what was
    // typed.
    Options1Values Page1() const { return Options1From(ws.site, ws.settings, dir.Path()); }
    // The header line n (1-based) of site.dat as it stands.
    std::string HeaderLine(std::size_t n) const {
        // Only lines that CountsInHeader accepts raise the count, so other lines in the header
        // don't shift the numbers used by the tests. A number past the last counted line gives an
        // empty string.
        SiteFileLines file(Lines("site.dat"));
        auto [first, last] = *file.Range(SiteSection::Header);
        std::size_t counted = 0;
        for (std::size_t i = first; i < last; ++i) {
            if (SiteFileLines::CountsInHeader(file.RawLines()[i]) && ++counted == n)
                return file.RawLines()[i];
        }
        return {};
    }
    // Gives the raw lines of the last section, so a comparison also notices a line too many or too
    // few.
    std::vector<std::string> Tail() const {
        SiteFileLines file(Lines("site.dat"));
        auto [first, last] = *file.Range(SiteSection::Tail);
        return {file.RawLines().begin() + static_cast<std::ptrdiff_t>(first),
                file.RawLines().begin() + static_cast<std::ptrdiff_t>(last)};
    }
};

TEST_F(SiteOptionsTest, HeaderEncodingsSaveAndReadBackAsTheSameValues) {
    struct Case {
        const char *max1, *max2, *max3, *events, *days;
        std::vector<std::pair<std::size_t, std::string>> lines;
    };
    const std::vector<Case> cases{
        {"0", "12", "30", "3", "21", {{3, "12"}, {4, "30"}, {5, "31"}, {7, "21"}}},
        {"2", "12", "30", "5", "21", {{3, "2012"}, {7, "21:5"}}},
        {"0", "10", "20", "4", "14", {{3, "10"}, {5, "21"}, {7, "14:4"}}},
    };
    for (const Case& c : cases) {
        Options1Values v = Page1();
        v.max1 = c.max1, v.max2 = c.max2, v.max3 = c.max3, v.callHomeEvents = c.events,
        v.callHomeDays = c.days;
        ASSERT_TRUE(SaveOptions1(ws, v, ReloadSiteSettings).Saved()) << c.max2;
        for (const auto& [n, text] : c.lines)
            EXPECT_EQ(HeaderLine(n), text) << "line " << n;
        // Taken from the reloaded workspace, so this checks the decoding as well as the encoding.
        const Options1Values back = Page1();
        EXPECT_EQ(back.max1, c.max1);
        EXPECT_EQ(back.max2, c.max2);
        EXPECT_EQ(back.max3, c.max3);
        EXPECT_EQ(back.callHomeEvents, c.events);
        EXPECT_EQ(back.callHomeDays, c.days);
    }
    // All three rows are within range, so no save may have raised the reset warning.
    EXPECT_TRUE(fakes.prompter.messages.empty());
}

TEST_F(SiteOptionsTest, SaveResetsOutOfRangeValuesWithOneWarningAndBeepsOnlyForTheMaxima) {
    Options1Values v = Page1();
    // The maxima run downwards, so all three go back to their defaults 0, 10 and 20 instead of
    // being sorted.
    v.max1 = "30", v.max2 = "20", v.max3 = "10";
    v.numberOfLists = "13";
    v.nonProgDays = "15";
    v.shortWindow = "-2";
    v.aliases[3] = "";
    // One answer is queued for several bad values, because the save gathers them into a single
    // warning.
    fakes.prompter.answers = {MsgAnswer::Ok};
    ASSERT_TRUE(SaveOptions1(ws, v, ReloadSiteSettings).Saved());

    EXPECT_EQ(fakes.prompter.beeps, 1);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, kResetWarning);
    EXPECT_EQ(fakes.prompter.messages[0].title, kResetWarningTitle);
    EXPECT_EQ(ws.site.VarsenOneMax, 0);
    EXPECT_EQ(ws.site.VarsenTwoMax, 10);
    EXPECT_EQ(ws.site.VarsenThreeMax, 20);
    // At the save a bad value becomes the default, not the nearest limit: 13 lists turn into 2,
    // whereas leaving the box turns 13 into 12.
    EXPECT_EQ(ws.site.NumberOfLists, 2);
    EXPECT_EQ(ws.site.NonProgDays, 7);
    EXPECT_EQ(ws.site.ShortWindowDays, 0);
    EXPECT_EQ(ws.settings.VarsenAliases[3], "Varsen Three");
    EXPECT_EQ(Lines("VRalias.dat")[3], "Varsen Three");
    EXPECT_FALSE(ws.SiteDataChanged);

    // Lists 0 are reset at save too, without the beep of the maxima.
    v = Page1();
    v.numberOfLists = "0";
    fakes.prompter.answers = {MsgAnswer::Ok};
    ASSERT_TRUE(SaveOptions1(ws, v, ReloadSiteSettings).Saved());
    EXPECT_EQ(HeaderLine(13), "2");
    // The beep count runs on from the first save, so 1 means that this save made no sound.
    EXPECT_EQ(fakes.prompter.beeps, 1);
}

// Leaving a box pulls a number to the nearest end of its range, 1 to 12 for the lists and 0 to 14
// for the days. An empty events box becomes 3, the same number the site file leaves unwritten.
TEST(Options1Boxes, LeftAreCorrectedToTheirOwnRanges) {
    struct Case {
        std::string (*leave)(std::string_view);
        const char *typed, *shown;
    };
    const std::vector<Case> cases{
        {LeaveNumberOfLists, "0", "1"}, {LeaveNumberOfLists, "13", "12"}, {LeaveNumberOfLists, "5", "5"},
        {LeaveNonProgDays, "15", "14"}, {LeaveNonProgDays, "-3", "0"},    {LeaveNonProgDays, "0", "0"},
        {LeaveCallHomeEvents, "", "3"}, {LeaveCallHomeEvents, "4", "4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.leave(c.typed), c.shown) << c.typed;
    bool clear = false;
    EXPECT_EQ(LeaveCallHomeDays("-1", clear), "0");
    EXPECT_TRUE(clear);
    // The flag is still true from the call before, so this also shows that the function sets it to
    // false itself when nothing had to be corrected.
    EXPECT_EQ(LeaveCallHomeDays("0", clear), "0");
    EXPECT_FALSE(clear);
    EXPECT_EQ(LeaveMaximum("0", 10), "10");
    // Equal maxima count as out of order too, since the level between them would be empty. The
    // last argument only chooses which of the two boxes the sentence speaks about.
    EXPECT_EQ(MaximaOrderNotice("20", "20", false), "VR 2 should be lower than VR 3");
    EXPECT_EQ(MaximaOrderNotice("20", "20", true), "VR 3 should be higher than VR 2");
    EXPECT_EQ(MaximaOrderNotice("10", "20", true), "");
}

TEST_F(SiteOptionsTest, ANewVerificationCodeIsStoredOnlyAsItsHashAndAnEmptyBoxKeepsTheOldOne) {
    Options1Values v = Page1();
    EXPECT_TRUE(v.newCode.empty());
    v.newCode = "4471";
    v.newCodeAgain = "4471";
    ASSERT_TRUE(SaveOptions1(ws, v, ReloadSiteSettings).Saved());
    EXPECT_TRUE(IsHashedVerificationCode(HeaderLine(12)));
    EXPECT_EQ(dir.Read("site.dat").find("4471"), std::string::npos);
    EXPECT_TRUE(CheckVerificationCode(ws.site, "4471"));
    EXPECT_FALSE(CheckVerificationCode(ws.site, "617"));
    // The save empties the box in the caller's own values, so the typed code does not linger there
    // and a second save with them keeps the stored hash.
    EXPECT_TRUE(v.newCode.empty());

    const std::string stored = HeaderLine(12);
    v = Page1();
    v.principal = "Dr. Amadi";
    ASSERT_TRUE(SaveOptions1(ws, v, ReloadSiteSettings).Saved());
    // The line is compared as text: with an empty box the stored hash is carried over unchanged
    // while the principal's name is replaced.
    EXPECT_EQ(HeaderLine(12), stored);
    EXPECT_TRUE(CheckVerificationCode(ws.site, "4471"));

    // A repeat that differs saves nothing.
    const std::string before = dir.Read("site.dat");
    v = Page1();
    v.newCode = "1111";
    v.newCodeAgain = "1112";
    EXPECT_FALSE(SaveOptions1(ws, v, ReloadSiteSettings).Saved());
    EXPECT_EQ(dir.Read("site.dat"), before);
}

TEST_F(SiteOptionsTest, TextsTheSiteFileWouldMisreadAreRefusedAndNothingIsWritten) {
    const std::string site = dir.Read("site.dat");
    // A blank, '!' or '#' at the start would make the line read as a comment, and "done" and
    // "free" are words the section format uses itself. Both pages refuse all five, although each
    // text goes into a different part of the file.
    for (const char* text : {" Mr. Lee", "#Lee", "done", "free", "!Lee"}) {
        Options1Values v = Page1();
        v.principal = text;
        const SiteSaveResult first = SaveOptions1(ws, v, ReloadSiteSettings);
        EXPECT_FALSE(first.Saved()) << text;
        EXPECT_NE(first.message.find("Nothing was saved"), std::string::npos) << first.message;
        Options2Values w = Options2From(ws.site);
        w.minorWord = text;
        EXPECT_FALSE(SaveOptions2(ws, w, ReloadSiteSettings).Saved()) << text;
    }
    EXPECT_EQ(dir.Read("site.dat"), site);
    // A successful save writes VRalias.dat as well, so its absence shows that the texts are
    // checked before the first file is touched.
    EXPECT_FALSE(std::filesystem::exists(dir / "VRalias.dat"));
}

// A maximum box that holds no whole number of demerits the site file keeps
// is refused at the save with nothing written; a text below 1 is the
// default's, as leaving the box makes it.
TEST_F(SiteOptionsTest, AMaximumThatDoesNotFitIsRefusedAndNeverSaved) {
    const std::string site = dir.Read("site.dat");
    const std::string two = "The VR 2 maximum must be a whole number of demerits from 1 to 999.";
    const std::string three = "The VR 3 maximum must be a whole number of demerits from 1 to 999.";
    struct Case {
        std::string typed;
        bool refused;
    };
    // The start of the text decides. Once a digit has been read, only more digits and blanks
    // around them are allowed, so "12abc", "1 2" and "5" with a tab after it are refused. Text
    // that yields no number, such as "%s%n" or a tab before the 5, counts as below 1 and takes the
    // default, as do "0" and "-5".
    const std::vector<Case> cases = {
        {"1e9", true},   {std::string(20, '9'), true},
        {"1000", true},  {"12abc", true},
        {"1 2", true},   {"5\t", true},
        {"5\r\n", true}, {"12", false},
        {" 15 ", false}, {"999", false},
        {"0", false},    {"", false},
        {"-5", false},   {"%s%n", false},
        {"\xe9", false}, {"\t5", false},
    };
    for (const Case& c : cases) {
        // Some rows hold control characters or a byte outside ASCII, so the trace shows them in
        // printable form.
        SCOPED_TRACE(PrintableText(c.typed));
        EXPECT_EQ(MaximumProblem(c.typed, 2), c.refused ? std::optional<std::string>(two) : std::nullopt);
        EXPECT_EQ(MaximumProblem(c.typed, 3), c.refused ? std::optional<std::string>(three) : std::nullopt);
        if (!c.refused)
            continue;
        // Puts the same bad text into one box at a time, each time on fresh values, so the message
        // must name the box that is at fault.
        for (std::string Options1Values::*box : {&Options1Values::max2, &Options1Values::max3}) {
            Options1Values v = Page1();
            v.max1 = "0";
            v.*box = c.typed;
            const SiteSaveResult saved = SaveOptions1(ws, v, ReloadSiteSettings);
            EXPECT_FALSE(saved.Saved());
            EXPECT_EQ(saved.message, (box == &Options1Values::max2 ? two : three) + " Nothing was saved.");
            EXPECT_EQ(dir.Read("site.dat"), site);
        }
    }
}

TEST_F(SiteOptionsTest, CallHomeIsSavedOffWhileTheNonProgressiveWindowIsNothing) {
    Options1Values v = Page1();
    v.callHome = true;
    v.nonProgDays = "0";
    ASSERT_TRUE(SaveOptions1(ws, v, ReloadSiteSettings).Saved());
    EXPECT_EQ(HeaderLine(6), "no");
    EXPECT_FALSE(ContactHomeRequestsOn(ws.site));
    v = Page1();
    v.nonProg = false;
    v.nonProgDays = NonProgDaysFor(false, v.nonProgDays);
    v.callHome = true;
    ASSERT_TRUE(SaveOptions1(ws, v, ReloadSiteSettings).Saved());
    EXPECT_EQ(HeaderLine(8), "no");
    EXPECT_EQ(HeaderLine(9).substr(0, 3), "14:");
    EXPECT_TRUE(ContactHomeRequestsOn(ws.site));
    EXPECT_EQ(Page1().nonProgDays, "14");
}

TEST_F(SiteOptionsTest, TheWelcomeLineMovesWithTheImprovedLevelOption) {
    Options1Values v = Page1();
    v.better = false;
    v.extraText = "Welcome back!";
    ASSERT_TRUE(SaveOptions1(ws, v, ReloadSiteSettings).Saved());
    EXPECT_FALSE(std::filesystem::exists(dir / "ExtraWelcome.txt"));
    EXPECT_EQ(Lines("OldExtraWelcome.txt"), std::vector<std::string>{"Welcome back!"});
    v = Page1();
    EXPECT_EQ(v.extraText, "Welcome back!");
    v.better = true;
    ASSERT_TRUE(SaveOptions1(ws, v, ReloadSiteSettings).Saved());
    EXPECT_FALSE(std::filesystem::exists(dir / "OldExtraWelcome.txt"));
    EXPECT_EQ(Lines("ExtraWelcome.txt"), std::vector<std::string>{"Welcome back!"});
}

TEST_F(SiteOptionsTest, PrintOptions1PrintsTheLevelRangesFromTheRealMaximaAndMasksTheCode) {
    test::RecordingPrintSurface printer;
    PagePrinter page(printer, ws.settings);
    Options1Values v = Page1();
    // These values are never saved, so the printout must come from the boxes and not from the
    // workspace.
    v.max1 = "3", v.max2 = "12", v.max3 = "30";
    v.newCode = "9999";
    PrintOptions1(page, v, "Varsen");
    std::vector<std::string> texts;
    for (const auto& item : printer.items)
        texts.push_back(item.text);
    // Each range starts one above the maximum before it: 3, 12 and 30 give 0-3, 4-12 and 13-30.
    // The last level has no upper end, so only its start, 31, is printed.
    const std::vector<std::string> expected{"0-3",   "\tdemerits for VR1 - can not be changed",
                                            "4-12",  "\tdemerits for VR2",
                                            "13-30", "\tdemerits for VR3",
                                            "31",    "\tdemerits for VR4"};
    const auto first = std::find(texts.begin(), texts.end(), "0-3");
    ASSERT_LE(first + 8, texts.end());
    EXPECT_EQ(std::vector<std::string>(first, first + 8), expected);
    // The typed code may not appear in any printed item, not even inside a longer text.
    for (const std::string& text : texts)
        EXPECT_EQ(text.find("9999"), std::string::npos);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Person in charge of displine: " + v.principal),
              texts.end());
}

TEST_F(SiteOptionsTest, TheTailRoundTrips) {
    struct Case {
        bool doubleMinor;
        const char* number;
        bool prog;
        std::vector<int> stages;  // empty: no message
        std::vector<std::string> tail;
    };
    // The second tail line joins the trigger and its number: "no", "yes" for 2, or "y3prog" for 3
    // with the progressive option. Stages are letters counted from a = 1, so 2 and 5 become "be"
    // before the colon. Without a message that line is left out and the tail has five lines
    // instead of six.
    const std::vector<Case> cases{
        {false, "2", false, {}, {"Time Out", "no", "yes", "no", "5"}},
        {true, "2", false, {2, 5}, {"Time Out", "yes", "yes", "yes", "be:See me", "5"}},
        {true, "3", true, {1, 3, 7}, {"Time Out", "y3prog", "yes", "yes", "@acg:See me", "5"}},
    };
    for (const Case& c : cases) {
        Options2Values v = Options2From(ws.site);
        v.minorWord = "Time Out";
        v.doubleMinor = c.doubleMinor;
        v.numberToTrigger = c.number;
        v.triggeredProg = c.prog;
        v.counselorAlert = true;
        v.none = c.stages.empty();
        // Cleared first, because the values come from the workspace and still carry the stages of
        // the row before.
        v.stages = {};
        for (int stage : c.stages)
            v.stages[static_cast<std::size_t>(stage)] = true;
        v.message = v.none ? std::string(kNoMessageText) : "See me";
        v.fading = "5";
        ASSERT_TRUE(SaveOptions2(ws, v, ReloadSiteSettings).Saved());
        EXPECT_EQ(Tail(), c.tail);
        const Options2Values back = Options2From(ws.site);
        EXPECT_EQ(back.minorWord, "Time Out");
        EXPECT_EQ(back.doubleMinor, c.doubleMinor);
        EXPECT_EQ(back.numberToTrigger, c.number);
        EXPECT_EQ(back.triggeredProg, c.prog);
        EXPECT_EQ(back.none, v.none);
        EXPECT_EQ(back.stages, v.stages);
        EXPECT_EQ(back.message, v.message);
        EXPECT_EQ(back.fading, "5");
    }
    // A blank word and an empty message with "none" clear are reset once.
    Options2Values v = Options2From(ws.site);
    v.minorWord = " ";
    v.none = false;
    v.message = "";
    fakes.prompter.answers = {MsgAnswer::Ok};
    ASSERT_TRUE(SaveOptions2(ws, v, ReloadSiteSettings).Saved());
    // The rows above raised no message, so this single one covers both resets.
    EXPECT_EQ(fakes.prompter.messages.size(), 1u);
    // A blank word is stored as "xxx" and shown as "Minor" when read back, so the stored line and
    // the box differ on purpose.
    EXPECT_EQ(Tail()[0], "xxx");
    EXPECT_EQ(Tail()[3], "no");
    EXPECT_EQ(Options2From(ws.site).minorWord, "Minor");
}

TEST_F(SiteOptionsTest, TheServeDateSwitchRenamesItsFilesAndDropsTheSharedCopy) {
    test::TempDir shared;
    ws.paths.SharingPath = shared.Path().string() + "/";
    ws.dates.VRSDIR = "vrs08";
    // The kept file is found although its name is in capitals, and its contents must survive both
    // renames.
    dir.Write("DTBS.OLD", "kept settings\r\n");
    ASSERT_EQ(SwitchServeDatesOn(ws), 0);
    EXPECT_TRUE(ServeDatesOn(ws));
    EXPECT_EQ(dir.Read("dtbs.dat"), "kept settings\r\n");

    // The shared copy carries the value of VRSDIR as its ending; switching off removes it along
    // with renaming the local file.
    shared.Write("DTBS.vrs08", "copy");
    ASSERT_EQ(SwitchServeDatesOff(ws), 0);
    EXPECT_FALSE(ServeDatesOn(ws));
    EXPECT_EQ(dir.Read("dtbs.old"), "kept settings\r\n");
    EXPECT_FALSE(std::filesystem::exists(shared / "DTBS.vrs08"));

    // With no kept file to rename, switching on has to write a new one, which has seven lines.
    std::filesystem::remove(dir / "dtbs.old");
    ASSERT_EQ(SwitchServeDatesOn(ws), 0);
    EXPECT_EQ(Lines("dtbs.dat").size(), 7u);
}

TEST(StageCaptions, AreCutByFourAndEndInDotsUntilTheyFit) {
    // The caller supplies the test of whether a text fits. "Saturda..." is seven letters and three
    // dots, exactly the ten allowed here; "Detention" fits with nine and stays whole.
    auto fitsTen = [](const std::string& s) { return s.size() <= 10; };
    EXPECT_EQ(ShortenedCaption("Detention", fitsTen), "Detention");
    EXPECT_EQ(ShortenedCaption("Saturday School", fitsTen), "Saturda...");
    EXPECT_EQ(ShortenedCaption("", fitsTen), "");
}

}  // namespace
}  // namespace varsen
