/*
 * Checks how the settings file vrs.dat is loaded, mended and rewritten, and how the photo set is
 * exchanged during a load. A test changes some lines of a complete sample file, writes it to a
 * temporary folder, runs the load and then looks at the settings in memory, the file, the messages
 * and the logs. Settings are known by their position among the lines that are not comments or
 * blanks, so many tests mix in such lines to show that positions hold. A load that succeeds goes
 * on to open the data files, which the fixture replaces with a recorder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "store/Workspace.h"
#include "store/formats/SettingLineReader.h"
#include "store/formats/SettingsFile.h"
#include "store/opening/SettingsData.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;
using test::FakePlatform;
using test::TempDir;

// A complete settings file; index i holds line i + 1.
std::vector<std::string> GoldenLines() {
    return {
        "Lincoln Middle School - Dr. Ames",  // 1
        "Report options:ek",                 // 2
        "Called home",                       // 3
        "Phoned",
        "Mailed",
        "Note sent",
        "Visited",
        "Shadowed",
        "Teacher called",
        "Mediation",
        "Counselor called",  // 11
        "color",             // 12
        "none",              // 13
        "none",              // 14
        "cp",                // 15
        "yes",               // 16
        "T2N 1N4",           // 17
        "yes",               // 18
        "4321",              // 19
        "6789:78",           // 20
        "12",                // 21
        "yes:yes",           // 22
        "On",                // 23
        "no",                // 24
        "3 4",               // 25
        "yes",               // 26
        "kept after the last line",
    };
}

// The program folder receives StartUp.log, while the work folder holds vrs.dat and Log.dat. Both
// are made before the paths are set, and ws.platform is wired to the fakes so that message boxes
// take their answers from a test.
struct SettingsFixture : ::testing::Test {
    SettingsFixture() {
        ws.platform = fakes.Wire();
        fs::create_directories(dir / "prog");
        fs::create_directories(dir / "work");
        ws.paths.BasePath = dir / "prog";
        ws.paths.WorkingDir = dir / "work";
        // Stands in for the opening of the data files. It reports success and notes the mode, so
        // an empty openModes proves that a load stopped before that step.
        ws.openFiles = [this](Workspace&, OpenMode mode) {
            openModes.push_back(mode);
            return 0;
        };
    }
    void WriteSettings(const std::vector<std::string>& lines) { dir.Write("work/vrs.dat", JoinCrlf(lines)); }
    std::string Settings() const { return dir.Read("work/vrs.dat"); }
    // A file that does not exist gives an empty list, so tests check the size before they look at
    // a line.
    std::vector<std::string> FileLines(const std::string& name) const {
        return ReadTextLines(dir / name).value_or(std::vector<std::string>{});
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& m : fakes.prompter.messages)
            texts.push_back(m.text);
        return texts;
    }

    TempDir dir;
    FakePlatform fakes;
    Workspace ws;
    std::vector<OpenMode> openModes;
};

TEST_F(SettingsFixture, LoadsEveryLineAndLeavesTheFileAlone) {
    WriteSettings(GoldenLines());
    SettingsLoadResult r = VRSdata(ws);
    ASSERT_EQ(r.status, SettingsLoadStatus::Loaded);
    EXPECT_EQ(r.missingLines, 0u);

    // This is a reference, so after the second load below it shows the new values without being
    // fetched again.
    const SettingsState& s = ws.settings;
    EXPECT_EQ(s.SchoolName, "Lincoln Middle School - Dr. Ames");
    EXPECT_EQ(s.SpecialRequest, "ek");
    EXPECT_EQ(s.ContactTypes[1], "Called home");
    EXPECT_EQ(s.ContactTypes[9], "Counselor called");
    EXPECT_FALSE(s.Photos);
    EXPECT_EQ(s.BodyFontSize, "11");
    EXPECT_EQ(s.PhotoFolder, "none/");
    EXPECT_EQ(s.PostalCode, "T2N 1N4");
    EXPECT_EQ(s.DefaultStageMask, 30);
    EXPECT_EQ(s.GradeSpan, "6789");
    EXPECT_EQ(s.ShortWindowGrades, "78");
    EXPECT_EQ(s.StageMaskWork, 2 + 4);
    EXPECT_EQ(s.ShowDemerits, "yes");
    EXPECT_TRUE(s.ShowTotalDemerits);
    EXPECT_EQ(s.AutoFreshStart, "on");
    EXPECT_EQ(s.IncludeMinorsOnSlips, "no");
    EXPECT_EQ(s.AutoStageMask, 8 + 16);
    EXPECT_EQ(s.SignatureRequests, -1);
    EXPECT_EQ(s.PageWidth, 11400);
    EXPECT_EQ(s.PageBottom, 14370);
    EXPECT_EQ(Settings(), JoinCrlf(GoldenLines()));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(openModes, std::vector<OpenMode>{OpenMode::Normal});
    EXPECT_EQ(
        FileLines("prog/StartUp.log"),
        (std::vector<std::string>{"SpecialRequest$=ek", "Photos=False", "VRSdata is calling sub OpenFiles",
                                  "Returned to VRSdata from sub OpenFiles", std::string(38, '=')}));

    // A second load rebuilds every set from nothing.
    ws.settings.PageBottom = 1;
    VRSdata(ws);
    EXPECT_EQ(s.DefaultStageMask, 30);
    EXPECT_EQ(s.StageMaskWork, 6);
    EXPECT_EQ(s.AutoStageMask, 24);
    // PageBottom was spoiled with 1 before this load, so its return to 14370 shows that the load
    // assigns it again and does not rely on an initial value.
    EXPECT_EQ(s.PageBottom, 14370);
}

TEST_F(SettingsFixture, OptionLettersPrinterWordsAndSignatures) {
    // The letters are what follows the first colon, and later colons belong to them. No colon at
    // all gives the default "x", but a colon with nothing behind it gives an empty set.
    EXPECT_EQ(OptionLetters("Name:ek"), "ek");
    EXPECT_EQ(OptionLetters("Name"), "x");
    EXPECT_EQ(OptionLetters("Name:"), "");
    EXPECT_EQ(OptionLetters("a:b:c"), "b:c");
    for (auto [word, size] : std::vector<std::pair<std::string, std::string>>{{"color", "11"},
                                                                              {"Brannock", "11"},
                                                                              {"hp", "13"},
                                                                              {"rev", "13"},
                                                                              {"overhead", "7"},
                                                                              {"Color", "7"}}) {
        EXPECT_EQ(BodyFontSizeFor(word), size) << word;
    }
    // Three outcomes share one number: -1 for "yes", 1 for "all" and 0 for the other words tried.
    // Case counts, so "All" falls to 0.
    for (auto [line, value] :
         std::vector<std::pair<std::string, int>>{{"yes", -1}, {"all", 1}, {"no", 0}, {"All", 0}}) {
        auto lines = GoldenLines();
        lines[25] = line;
        WriteSettings(lines);
        VRSdata(ws);
        EXPECT_EQ(ws.settings.SignatureRequests, value) << line;
    }

    // "~" takes the bottom limit from the printer's page; without a printer
    // installed (printouts going to files) the fixed limit stands.
    auto lines = GoldenLines();
    lines[1] = "x:~e";
    WriteSettings(lines);
    // The load itself asks the printer, so the height has to be set before the call; changing it
    // later would leave PageBottom as it was.
    fakes.printer.pageHeight = 15840;
    VRSdata(ws);
    EXPECT_EQ(ws.settings.PageBottom, 14614);
    fakes.printer.printerInstalled = false;
    VRSdata(ws);
    EXPECT_EQ(ws.settings.PageBottom, 14370);
}

TEST(SettingsStages, DigitsOneToSevenAreBitsOneToSeven) {
    // Digit d sets the bit worth 2 to the power d, so "4321" is 16 + 8 + 4 + 2 = 30 in whichever
    // order the digits stand. Bit 0 stays unused.
    EXPECT_EQ(StageSet("4321"), 30);
    EXPECT_EQ(StageSet("1234"), 30);
    EXPECT_EQ(StageSet("none"), 0);
    EXPECT_EQ(StageSet("7"), 128);
    EXPECT_EQ(StageSet("0 8 9 11"), 2);  // 0, 8 and 9 are no stages; a repeated digit counts once
}

TEST_F(SettingsFixture, CreditMaskIsEmptyWithAnOOrAnF) {
    // The letter outweighs the digits: "1234 off" would give 30 by its digits alone but gives 0,
    // while "12" without such a letter gives 2 + 4 = 6. Even "none" falls under this rule.
    for (auto [line, mask] : std::vector<std::pair<std::string, int>>{
             {"no mask", 0}, {"1234 off", 0}, {"F12", 0}, {"12", 6}, {"none", 0}}) {
        auto lines = GoldenLines();
        lines[24] = line;
        WriteSettings(lines);
        VRSdata(ws);
        EXPECT_EQ(ws.settings.AutoStageMask, mask) << line;
    }
}

TEST_F(SettingsFixture, CommentAndBlankLinesDoNotShiftPositions) {
    WriteSettings(GoldenLines());
    VRSdata(ws);
    // A copy is needed here, because the next load writes into ws.settings and would change a
    // reference along with it.
    SettingsState plain = ws.settings;

    auto lines = GoldenLines();
    // The insertions run from the back of the list to the front, so each index still means the
    // position in the unchanged sample lines.
    lines.insert(lines.begin() + 20, "");
    lines.insert(lines.begin() + 5, "   # an indented comment");
    lines.insert(lines.begin() + 5, "# between lines 5 and 6");
    lines.insert(lines.begin() + 1, "   ");
    lines.insert(lines.begin(), "\"quoted note");
    lines.insert(lines.begin(), "!bang note");
    WriteSettings(lines);
    VRSdata(ws);
    EXPECT_EQ(ws.settings.ContactTypes, plain.ContactTypes);
    EXPECT_EQ(ws.settings.SchoolName, plain.SchoolName);
    EXPECT_EQ(ws.settings.GradeSpan, plain.GradeSpan);
    EXPECT_EQ(ws.settings.SignatureRequests, plain.SignatureRequests);
    EXPECT_EQ(ws.settings.AutoStageMask, plain.AutoStageMask);

    // A cp1252 letter above 127 starts a value, not a comment.
    lines = GoldenLines();
    // The literal is split because a hex escape takes in every hex digit that follows, and the "c"
    // of "cole" is one. Where char is signed this byte is negative, so a test for comment marks
    // must not take it for a low character.
    lines[0] =
        "\xC9"
        "cole Sainte-Anne";
    WriteSettings(lines);
    VRSdata(ws);
    EXPECT_EQ(ws.settings.SchoolName,
              "\xC9"
              "cole Sainte-Anne");
    EXPECT_EQ(ws.settings.SpecialRequest, "ek");
}

TEST(SettingLineReaderTest, EndOfFileKeepsTheTextAndRawPositionsAreKept) {
    SettingLineReader reader({"  one  ", "# note", "", "two", "   ", "#tail"});
    std::string text;
    EXPECT_TRUE(reader.ReadSettingLine(text));
    EXPECT_EQ(text, "one");
    EXPECT_TRUE(reader.ReadSettingLine(text));
    EXPECT_EQ(text, "two");
    EXPECT_FALSE(reader.ReadSettingLine(text));  // only comments are left
    EXPECT_EQ(text, "two");
    // Setting numbers count from 1 and raw positions from 0. "two" is the second setting but
    // stands at raw index 3, behind a comment and an empty line.
    EXPECT_EQ(reader.RawIndexOf(2), 3u);
    EXPECT_FALSE(reader.RawIndexOf(3));
    reader.ReplaceRawLine(2, "between");  // a comment becomes a taken line
    EXPECT_EQ(reader.RawIndexOf(2), 2u);
    // The count follows the replaced text: "one", "between" and "two" now lie in the part already
    // read, although only two calls returned a line.
    EXPECT_EQ(reader.LinesRead(), 3u);
}

TEST_F(SettingsFixture, ContactDefaultsComeWithAPlaceholderFirstText) {
    // The first contact text decides for the whole list: a placeholder there also replaces the
    // ninth text, which was filled in. "Main" alone is no placeholder. The defaults live in memory
    // only, and the file keeps its own text.
    for (auto [first, defaults] : std::vector<std::pair<std::string, bool>>{{"xxx", true},
                                                                            {"xxx1", true},
                                                                            {"Call the main office", true},
                                                                            {"Called home", false},
                                                                            {"Main", false}}) {
        auto lines = GoldenLines();
        lines[2] = first;
        WriteSettings(lines);
        VRSdata(ws);
        EXPECT_EQ(ws.settings.ContactTypes[1], defaults ? "Parent Conference Today" : first) << first;
        EXPECT_EQ(ws.settings.ContactTypes[9],
                  defaults ? "Parent Contacted by Counselor" : "Counselor called");
        EXPECT_EQ(Settings(), JoinCrlf(lines));
    }
}

TEST_F(SettingsFixture, GradeSpanAndPostalCode) {
    auto lines = GoldenLines();
    lines[19] = "K12345:45";
    lines[16] = "101";
    WriteSettings(lines);
    VRSdata(ws);
    EXPECT_EQ(ws.settings.GradeSpan, "K12345");
    EXPECT_EQ(ws.settings.ShortWindowGrades, "45");
    EXPECT_EQ(ws.settings.PostalCode, "No Zip Code");

    // Without a colon the whole line is the grade span, and the short-window grades are emptied;
    // the "45" of the load before must not remain.
    lines[19] = "K123";
    WriteSettings(lines);
    VRSdata(ws);
    EXPECT_EQ(ws.settings.GradeSpan, "K123");
    EXPECT_EQ(ws.settings.ShortWindowGrades, "");
}

TEST_F(SettingsFixture, EmptyPostalLineIsMendedInPlaceAndTheProgramEnds) {
    // A blank comment line higher up must stay as it is: only the empty
    // line standing in for line 17 is filled.
    auto lines = GoldenLines();
    lines[16] = "";
    lines.insert(lines.begin() + 5, "");
    WriteSettings(lines);
    // The mend shows a message box, so an answer has to be waiting for it before the load runs.
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_THROW(VRSdata(ws), ProgramEndRequested);

    auto mended = lines;
    mended[17] = "No Zip Code";
    EXPECT_EQ(Settings(), JoinCrlf(mended));
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "A minor file repair has been made to vrs.dat. Please relaunch your program."});
    auto trace = FileLines("prog/StartUp.log");
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "Vrs file repair has happened. Program is closing now");
    EXPECT_TRUE(openModes.empty());

    // The next launch reads the mended file.
    fakes.prompter.messages.clear();
    VRSdata(ws);
    EXPECT_EQ(ws.settings.PostalCode, "No Zip Code");
    EXPECT_EQ(ws.settings.DefaultStageMask, 30);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SettingsFixture, TheLoaderReportsAMendAndLeavesTheEndToItsCaller) {
    auto lines = GoldenLines();
    lines[16] = "";
    WriteSettings(lines);
    SettingsState settings;
    // This goes below VRSdata, straight to the loader. The loader mends the file and hands back a
    // status and trace lines; showing the message, writing StartUp.log and ending the program are
    // left to VRSdata.
    SettingsLoadResult r =
        LoadSettingsFile(settings, {ws.platform, ws.SharedPhotos(), ws.paths, ws.dates, ws.Events()});
    EXPECT_EQ(r.status, SettingsLoadStatus::MendedForRelaunch);
    EXPECT_EQ(r.trace, (std::vector<std::string>{"SpecialRequest$=ek", "Photos=False"}));
    EXPECT_EQ(settings.PostalCode, "No Zip Code");

    auto mended = lines;
    mended[16] = "No Zip Code";
    EXPECT_EQ(Settings(), JoinCrlf(mended));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(openModes.empty());
    EXPECT_FALSE(fs::exists(dir / "prog" / "StartUp.log"));
}

TEST_F(SettingsFixture, MissingPostalLineWithoutAnEmptyLineIsReadAroundAndLeftAlone) {
    auto lines = GoldenLines();
    lines.erase(lines.begin() + 16);  // line 17 is gone; "yes" of line 18 follows line 16
    // The capital letter shows that the yes-or-no word is recognised in either case when it turns
    // up where the postal code should be.
    lines[16] = "No";
    WriteSettings(lines);
    SettingsLoadResult r = VRSdata(ws);
    EXPECT_EQ(r.status, SettingsLoadStatus::Loaded);
    EXPECT_TRUE(r.postalLineUnmended);
    EXPECT_EQ(r.missingLines, 0u);
    EXPECT_EQ(Settings(), JoinCrlf(lines));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ws.settings.PostalCode, "No Zip Code");
    EXPECT_EQ(ws.settings.DefaultStageMask, 30);
    EXPECT_EQ(ws.settings.GradeSpan, "6789");
    // Proves that no later line slipped. Had the "No" been used up as the postal code, the final
    // read would have taken the extra text at the end of the file and given 0 here.
    EXPECT_EQ(ws.settings.SignatureRequests, -1);
    auto log = FileLines("work/Log.dat");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("postal code line is missing"), std::string::npos);
    EXPECT_EQ(openModes.size(), 1u);
}

TEST_F(SettingsFixture, ShortFileTakesStarterValuesAndLogsOneWarning) {
    auto lines = GoldenLines();
    // Ten of the 26 lines remain, so 16 are missing; the comment added next does not count as one.
    // Contact text k stands on line k + 2, so text 8 is the last one from the file and text 9 is a
    // default.
    lines.resize(10);  // ends after the eighth contact text
    lines.push_back("# a trailing comment");
    WriteSettings(lines);
    SettingsLoadResult r = VRSdata(ws);
    EXPECT_EQ(r.status, SettingsLoadStatus::Loaded);
    EXPECT_EQ(r.missingLines, 16u);
    const SettingsState& s = ws.settings;
    EXPECT_EQ(s.ContactTypes[8], "Mediation");
    EXPECT_EQ(s.ContactTypes[9], "Parent Contacted by Counselor");
    EXPECT_FALSE(s.Photos);
    EXPECT_EQ(s.BodyFontSize, "7");
    EXPECT_EQ(s.PostalCode, "No Zip Code");
    EXPECT_EQ(s.DefaultStageMask, 0);
    EXPECT_EQ(s.GradeSpan, "K123456789ABC");
    EXPECT_EQ(s.ShortWindowGrades, "");
    EXPECT_EQ(s.StageMaskWork, 0);
    EXPECT_EQ(s.ShowDemerits, "no");
    EXPECT_FALSE(s.ShowTotalDemerits);
    EXPECT_EQ(s.AutoFreshStart, "no");
    EXPECT_EQ(s.AutoStageMask, 0);
    EXPECT_EQ(s.SignatureRequests, 1);
    // Starter values are used in memory and are not written back, so the same warning can be
    // expected at the next load.
    EXPECT_EQ(Settings(), JoinCrlf(lines));

    auto log = FileLines("work/Log.dat");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find((dir / "work" / "vrs.dat").string()), std::string::npos);
    EXPECT_NE(log[0].find(" 16 of its 26 lines are missing"), std::string::npos);

    // An empty file: every line takes its starter value.
    WriteSettings({});
    r = VRSdata(ws);
    EXPECT_EQ(r.missingLines, 26u);
    EXPECT_EQ(s.SpecialRequest, "x");
    EXPECT_EQ(s.ContactTypes[1], "Parent Conference Today");
}

TEST_F(SettingsFixture, MissingFileLoadsAndOpensNothing) {
    // A marker value: a missing file must leave the settings as they were and not fill them with
    // starter values.
    ws.settings.SchoolName = "kept";
    SettingsLoadResult r = VRSdata(ws);
    EXPECT_EQ(r.status, SettingsLoadStatus::MissingFile);
    EXPECT_EQ(r.fileError, kFileNotFound);
    EXPECT_EQ(ws.settings.SchoolName, "kept");
    EXPECT_TRUE(openModes.empty());
}

TEST_F(SettingsFixture, FoundPhotosRewriteExactlyTheirThreeLines) {
    dir.Write("work/Photos/IDLink.txt", "1001,1001.jpg,Ames\r\n");
    dir.Write("work/Photos/ratio.txt", " 1.25\r\n");
    auto lines = GoldenLines();
    lines[11] = "no photos1";
    lines.insert(lines.begin() + 13, "# printer notes");  // between lines 13 and 14
    lines.insert(lines.begin() + 3, "");
    lines.insert(lines.begin(), "# settings of the office workstation");
    WriteSettings(lines);
    fakes.prompter.answers = {MsgAnswer::Ok};
    VRSdata(ws);

    std::string folder = (dir / "work" / "Photos").string();
    EXPECT_TRUE(ws.settings.Photos);
    EXPECT_EQ(ws.settings.PhotoFolder, folder + "/");
    EXPECT_EQ(ws.settings.PhotoLinkFile, folder + "/IDLink.txt");
    // The count is that of the fields in the link file's line, here number, picture and name. The
    // ratio below is read from ratio.txt despite its leading blank.
    EXPECT_EQ(ws.settings.PhotoLinkColumns, 3);
    EXPECT_DOUBLE_EQ(ws.settings.PhotoRatio, 1.25);
    EXPECT_EQ(ws.settings.BodyFontSize, "7");

    auto expected = lines;
    expected[13] = "photos";                // line 12 after three comment lines
    expected[14] = folder + "/IDLink.txt";  // line 13
    expected[16] = folder;                  // line 14, after "# printer notes"
    EXPECT_EQ(Settings(), JoinCrlf(expected));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Your new photos have been detected and linked to your VRS program."});

    // Linked now: a second load finds nothing new.
    fakes.prompter.messages.clear();
    VRSdata(ws);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Settings(), JoinCrlf(expected));
}

TEST_F(SettingsFixture, LastYearsPhotoPathsMoveToThisYear) {
    std::string root = dir.Path().string();
    // The link file exists only under this year's folder, while the settings below still name last
    // year's. The load must swap the folder name within both paths and write them back.
    dir.Write(ws.dates.VRSDIR + "/pics/IDLink.txt", "1001,a.jpg\r\n");
    auto lines = GoldenLines();
    lines[11] = "photos";
    lines[12] = root + "/" + ws.dates.LastYearFolder + "/pics/IDLink.txt";
    lines[13] = root + "/" + ws.dates.LastYearFolder + "/pics";
    lines.insert(lines.begin() + 13, "#");
    WriteSettings(lines);
    VRSdata(ws);

    EXPECT_TRUE(ws.settings.Photos);
    EXPECT_EQ(ws.settings.PhotoFolder, root + "/" + ws.dates.VRSDIR + "/pics/");
    EXPECT_EQ(ws.settings.PhotoLinkFile, root + "/" + ws.dates.VRSDIR + "/pics/IDLink.txt");
    EXPECT_EQ(ws.settings.PhotoLinkColumns, 2);
    // There is no ratio.txt in this folder, and the ratio is then 0.
    EXPECT_EQ(ws.settings.PhotoRatio, 0);
    auto expected = lines;
    expected[12] = ws.settings.PhotoLinkFile;
    expected[14] = root + "/" + ws.dates.VRSDIR + "/pics";
    EXPECT_EQ(Settings(), JoinCrlf(expected));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SettingsFixture, UnreadablePhotoLinkTurnsPhotosOff) {
    std::filesystem::create_directories(dir / "pics");
    // A missing link file, and one that names the photo folder itself.
    const std::vector<std::pair<std::filesystem::path, std::filesystem::path>> cases = {
        {dir / "nowhere" / "IDLink.txt", dir / "nowhere"}, {dir / "pics", dir / "pics"}};
    for (const auto& [link, folder] : cases) {
        SCOPED_TRACE(link.string());
        auto lines = GoldenLines();
        lines[11] = "photos";
        lines[12] = link.string();
        lines[13] = folder.string();
        WriteSettings(lines);
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        SettingsLoadResult r;
        // The second case matters most here: the path exists but is a folder, so a check for
        // existence alone would pass and reading would fail later. Both cases must end in a
        // message and not in an exception.
        ASSERT_NO_THROW(r = VRSdata(ws));
        EXPECT_EQ(r.status, SettingsLoadStatus::Loaded);
        EXPECT_FALSE(ws.settings.Photos);
        EXPECT_EQ(Messages(), std::vector<std::string>{"Unable to locate photo link file " + lines[12]});
        EXPECT_EQ(ws.settings.PostalCode, "T2N 1N4");  // the load goes on
        // Photos are off in memory only. The file still says "photos", so a later load tries the
        // link file again.
        EXPECT_EQ(Settings(), JoinCrlf(lines));
    }
}

// A shared photo set kept in memory: the counter and what was asked of it.
struct FakePhotoExchange : PhotoExchange {
    bool Available() const override { return true; }
    bool SharedCounterExists() const override { return counter.has_value(); }
    // Reading a counter that does not exist yet creates it at 0, so SharedCounterExists answers
    // true from then on.
    std::optional<long> ReadSharedCounter() override {
        if (!counter)
            counter = 0;
        return counter;
    }
    int WriteSharedCounter(long value) override {
        counter = value;
        return 0;
    }
    // The comma operator notes the call first and then yields the result; push_back itself returns
    // nothing.
    int SynchPhotosUp(const fs::path&) override { return calls.push_back("up"), 0; }
    int SynchPhotosDown(const fs::path&) override { return calls.push_back("down"), 0; }
    int PutLinkFile(const fs::path&) override { return calls.push_back("put"), linkError; }
    int GetLinkFile(const fs::path&) override { return calls.push_back("get"), linkError; }
    std::optional<long> counter;
    std::vector<std::string> calls;
    int linkError = 0;  // what copying the link file either way gives
};

TEST_F(SettingsFixture, PhotoCountersDecideTheDirectionOfTheExchange) {
    FakePhotoExchange shared;
    ws.photoExchange = &shared;
    ws.paths.SharingPath = (dir / "share").string() + "/";
    dir.Write("work/Photos/IDLink.txt", "1001,a.jpg\r\n");
    auto lines = GoldenLines();
    lines[11] = "photos";
    lines[12] = (dir / "work" / "Photos" / "IDLink.txt").string();
    lines[13] = (dir / "work" / "Photos").string();
    WriteSettings(lines);
    // The local counter is a file beside the Photos folder, named "Photos" with the year's folder
    // name joined on, not a file inside it.
    const std::string counter = "work/Photos" + ws.dates.VRSDIR;

    // First load: the shared set starts at 0 and this workstation at 1, so
    // its photos go up and both counters become 2.
    VRSdata(ws);
    EXPECT_EQ(shared.calls, (std::vector<std::string>{"up", "put"}));
    EXPECT_EQ(shared.counter, 2);
    EXPECT_EQ(dir.Read(counter), "2\r\n");

    shared.calls.clear();
    // Both counters are now 2, and equal counters mean there is nothing to copy in either
    // direction.
    VRSdata(ws);
    EXPECT_TRUE(shared.calls.empty());

    shared.counter = 5;  // another workstation added photos
    VRSdata(ws);
    EXPECT_EQ(shared.calls, (std::vector<std::string>{"down", "get"}));
    // After a download the workstation takes over the shared number as it is. Adding one here
    // would make it look newer than the shared set and send the photos back up.
    EXPECT_EQ(dir.Read(counter), "5\r\n");
    EXPECT_TRUE(ws.settings.Photos);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SettingsFixture, ALinkFileThatWasNotCopiedIsCopiedAgainAtTheNextLoad) {
    FakePhotoExchange shared;
    ws.photoExchange = &shared;
    ws.paths.SharingPath = (dir / "share").string() + "/";
    dir.Write("work/Photos/IDLink.txt", "1001,a.jpg\r\n");
    auto lines = GoldenLines();
    lines[11] = "photos";
    lines[12] = (dir / "work" / "Photos" / "IDLink.txt").string();
    lines[13] = (dir / "work" / "Photos").string();
    const std::string counter = "work/Photos" + ws.dates.VRSDIR;
    struct Case {
        long sharedBefore;
        std::vector<std::string> calls;
        long sharedAfter;
        std::string localAfter;
    };
    // Up: this workstation's counter 1 is ahead of the shared 0. Down: the
    // shared set is at 5.
    for (const Case& c : {Case{0, {"up", "put"}, 2, "2\r\n"}, Case{5, {"down", "get"}, 5, "5\r\n"}}) {
        SCOPED_TRACE(c.sharedBefore);
        WriteSettings(lines);
        dir.Write(counter, "1\r\n");
        shared.counter = c.sharedBefore;
        shared.calls.clear();
        // Only the link file's copy fails; the pictures themselves still report success. The
        // counters may move only after both steps, since equal counters would hide the missing
        // link file from later loads.
        shared.linkError = kPathNotFound;
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        VRSdata(ws);
        EXPECT_EQ(shared.calls, c.calls);
        EXPECT_EQ(Messages(), std::vector<std::string>{"Unable to locate photo link file " + lines[12]});
        // Neither counter moved, so the next load sees the sides apart again.
        EXPECT_EQ(shared.counter, c.sharedBefore);
        EXPECT_EQ(dir.Read(counter), "1\r\n");

        shared.calls.clear();
        shared.linkError = 0;
        VRSdata(ws);
        // The whole exchange is repeated, pictures included. Going up, the local 1 becomes 2 on
        // both sides; going down, the local 1 becomes the shared 5.
        EXPECT_EQ(shared.calls, c.calls);
        EXPECT_EQ(shared.counter, c.sharedAfter);
        EXPECT_EQ(dir.Read(counter), c.localAfter);
        EXPECT_TRUE(ws.settings.Photos);
    }
}

}  // namespace
}  // namespace varsen
