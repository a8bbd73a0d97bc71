/*
 * Exercises loading, checking and writing the site settings file, where each value is known by its
 * place in the line order. Tests start from golden lines, change a few, and compare the parsed
 * state, the messages shown and the bytes left on disk. Parsing tests hand lines straight to the
 * parser, while fixture tests put a real file in a temporary folder and go through the workspace
 * with a fake platform. Answers for the fake prompter are set before the call that asks, and its
 * messages pile up until a test clears them. The verification code needs its own comparison,
 * because its stored hash cannot be known beforehand.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "store/Workspace.h"
#include "store/formats/Secrets.h"
#include "store/formats/SiteFile.h"
#include "store/opening/SiteData.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using test::FakePlatform;
using test::TempDir;
using Lines = std::vector<std::string>;

// Counts setting lines only. A comment line placed above the code in a test file moves its raw
// place down by one, so such a test has to add 1.
constexpr std::size_t kCodeLine = 11;  // line 12, 0-based

// A site file as the site editor writes it: every value in the form the
// writer gives it, so that load and write give the same bytes.
Lines GoldenSiteLines() {
    // Several tests rely on these places: the header is indexes 0 to 12, infractions start at 13,
    // the minor items at 18, "free" is at 21 and the tail is the last six lines. Adding or
    // removing a line here means adjusting the fixed offsets in the tests below.
    return {"Mr. Okafor", "1", "3012", "25", "26", "yes", "14:4", "no", "7:3", "yes", "no", "617", "2",
            // infractions
            "A1 Tardy to class", "B2+Gum", "C3^Fighting", "D3 Defiance", "done",
            // minor infractions
            "M1 No pencil", "N2+Hall pass missing", "done",
            // consequences
            "free", "Detention:Report to room 12 after school", "Saturday School", "Parent conference",
            "done", "additional directs", "Suspension", "In-School Suspension", "Saturday School",
            "School Service", "Lunch Room Duty", "Situation Report (see student folder)",
            "Conference with administrator", "Smoking Clinic", "Counselor referral", "done",
            // direct-assignment offences
            "a fighting", "b disruptive behavior", "done",
            // tail
            "Tardies", "y3prog", "yes", "yes", "AB:Bring your planner", "14"};
}

// The golden file with its infraction section replaced.
Lines WithInfractions(const Lines& items) {
    // Index 13 follows the 13 header lines. The "done" that closes the section stays in place, so
    // the items passed in must not bring their own.
    Lines lines = GoldenSiteLines();
    auto first = lines.begin() + 13;
    auto done = std::find(first, lines.end(), "done");
    lines.erase(first, done);
    // The position is computed afresh because the erase above invalidated the iterator `first`.
    lines.insert(lines.begin() + 13, items.begin(), items.end());
    return lines;
}

// Splits at the CR LF pair only, so a lone CR or LF stays inside its line and shows up as a
// difference. A last piece without CR LF is not returned; the check after the loop reports it
// instead.
Lines SplitCrlf(const std::string& bytes) {
    Lines out;
    std::size_t start = 0, end;
    while ((end = bytes.find("\r\n", start)) != std::string::npos) {
        out.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, bytes.size()) << "every line ends in CR LF";
    return out;
}

// Parses in memory, without files or prompts. The status is checked with EXPECT because the ASSERT
// macros cannot be used in a function that returns a value. Tests that care about refused lines
// pass `result` to get them.
SiteState Parse(const Lines& lines, SiteLoadResult* result = nullptr) {
    SiteState site;
    SiteLoadResult r = ParseSiteLines(lines, site);
    EXPECT_EQ(r.status, SiteLoadStatus::Loaded);
    if (result)
        *result = r;
    return site;
}

// Checks a written file against the expected lines; line 12 must be a hash of
// `code`, never the code itself.
void ExpectFileWithHashedCode(const std::string& bytes, Lines expected, std::size_t codeLine,
                              const std::string& code) {
    // `expected` is taken by value because its code line is blanked further down. `codeLine` must
    // lie inside it; the size check then makes the same index valid in `written`. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    Lines written = SplitCrlf(bytes);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_NE(written[codeLine], code);
    EXPECT_TRUE(written[codeLine].starts_with("$argon2id$")) << written[codeLine];
    // The hash is salted, so the same code gives a different text each time and cannot be compared
    // with a fixed string. The stored text is put into an empty workspace and asked whether it
    // accepts the code.
    Workspace probe;
    probe.site.VerificationCode = written[codeLine];
    EXPECT_TRUE(CheckVerificationCode(probe.site, code));
    // With the code line proved separately, it is blanked on both sides so that one comparison
    // covers all the other lines.
    written[codeLine] = expected[codeLine] = "";
    EXPECT_EQ(written, expected);
}

// Gives each test its own folder tree with a wired workspace. Members are destroyed in reverse
// order, so the workspace goes first, then the fakes it was wired to, then the folder.
class SiteFileTest : public ::testing::Test {
protected:
    SiteFileTest() {
        // The working folder and the program folder are created here; the data root is only named.
        // A test that needs the default working folder creates it itself.
        ws.platform = fakes.Wire();
        ws.paths.WorkingDir = dir.Path() / "work";
        ws.paths.BasePath = dir.Path() / "prog";
        ws.paths.DataRoot = dir.Path() / "root";
        std::filesystem::create_directories(ws.paths.WorkingDir);
        std::filesystem::create_directories(ws.paths.BasePath);
    }

    // Runs a routine that must end the program.
    template <typename F>
    void ExpectEnd(F f) {
        // Ending the program is signalled by an exception, which lets a test go on and look at the
        // messages and files left behind.
        EXPECT_THROW(f(), ProgramEndRequested);
    }

    TempDir dir;
    FakePlatform fakes;
    Workspace ws;
};

// Round trip in two steps: the first write may differ from its source only in the code line, and a
// second load and write must not differ at all.
TEST_F(SiteFileTest, LoadThenWriteGivesTheSameBytesWithTheCodeHashed) {
    dir.Write("work/site.dat", JoinCrlf(GoldenSiteLines()));
    SiteLoadResult r = LoadSiteData(ws);
    ASSERT_EQ(r.status, SiteLoadStatus::Loaded);
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_EQ(ws.site.PersonInCharge, "Mr. Okafor");
    EXPECT_TRUE(ws.site.SaveTime);
    // The leading "0" is not in the file: the loader puts the absence entry in front, so the first
    // infraction read from the file has index 1.
    EXPECT_EQ(ws.site.InfractionCodes, "0ABCD");
    EXPECT_EQ(ws.site.MinorNames, (Lines{"No pencil", "Hall pass missing"}));
    EXPECT_EQ(ws.site.ConsequenceTable[1][1], "Report to room 12 after school");
    // Stages take rows 0 to 7 of the table and the nine special entries rows 8 to 16, so the ninth
    // one, "Counselor referral", lands in row 16 although the golden file has only four stages.
    EXPECT_EQ(ws.site.ConsequenceTable[16][0], "Counselor referral");
    EXPECT_EQ(ws.site.DirectCodes, "ab");
    EXPECT_EQ(ws.site.MinorTypeText, "Tardies");
    EXPECT_EQ(ws.site.FadingDays, 14);
    EXPECT_TRUE(CheckVerificationCode(ws.site, "617"));  // a plain code of an older file still serves

    ASSERT_EQ(WriteSiteData(ws.site, dir / "work/out.dat"), 0);
    ExpectFileWithHashedCode(dir.Read("work/out.dat"), GoldenSiteLines(), kCodeLine, "617");

    // A hash read back is written back as it is.
    Workspace again;
    again.paths.WorkingDir = ws.paths.WorkingDir;
    // The written file takes the place of the source, so the second workspace loads a file that
    // already holds a hash.
    std::filesystem::rename(dir / "work/out.dat", dir / "work/site.dat");
    ASSERT_EQ(LoadSiteData(again).status, SiteLoadStatus::Loaded);
    ASSERT_EQ(WriteSiteData(again.site, dir / "work/out2.dat"), 0);
    // Equal bytes also prove that the hash was not hashed again, since a new hash would differ in
    // its salt.
    EXPECT_EQ(dir.Read("work/out2.dat"), dir.Read("work/site.dat"));
}

TEST(SiteFileParse, HeaderNumbers) {
    struct Case {
        std::size_t index;
        std::string text;
        int first, second;
    };
    // Line 3: level One and Two maxima; line 7: call-home days and events;
    // line 9: non-progressive days and the short window.
    const Case cases[] = {
        {2, "3012", 3, 12}, {2, "1000", 0, 1000}, {2, "10", 0, 10}, {2, "2000", 1, 1000}, {2, "x12", 0, 0},
        {6, "21", 21, 3},   {6, "14:4", 14, 4},   {8, "7", 7, 7},   {8, "7:3", 7, 3},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh golden file, so only the one line under test differs.
        Lines lines = GoldenSiteLines();
        lines[c.index] = c.text;
        SiteState s = Parse(lines);
        std::pair<int, int> got = c.index == 2   ? std::pair{s.VarsenOneMax, s.VarsenTwoMax}
                                  : c.index == 6 ? std::pair{s.CallHomeDays, s.CallHomeEvents}
                                                 : std::pair{s.NonProgDays, s.ShortWindowDays};
        EXPECT_EQ(got, std::pair(c.first, c.second)) << "line " << c.index + 1 << " " << c.text;
    }
}

TEST(SiteFileParse, ItemsSortByDemeritDigitKeepingFileOrderAndNames) {
    // The digit after the code is the demerit and orders the items, with ties kept in file order:
    // b1, D2, A3, C3 after the absence entry with its 0. The lower-case "b" is stored as "B". The
    // sign after the digit, "+" or "^", puts the code in the fading or the call-home list, so a
    // flag stays with its code when the items are sorted.
    SiteState s = Parse(WithInfractions({"A3 First three", "b1+One", "C3^Second three", "D2 Two"}));
    EXPECT_EQ(s.InfractionCodes, "0BDAC");
    EXPECT_EQ(s.InfractionDemerits, "01233");
    EXPECT_EQ(s.InfractionNames,
              (Lines{"Absent/Excused-Reprint the Slip", "One", "Two", "First three", "Second three"}));
    EXPECT_EQ(s.FadingInfractionCodes, "B");
    EXPECT_EQ(s.CallHomeInfractionCodes, "C");
}

TEST_F(SiteFileTest, CommentAndReservedCodesAreNotLoadedAndNamedOnce) {
    // Items start on line 14.
    Lines lines =
        WithInfractions({"A1 Tardy", "!2 Bang", "# note", ".2 Dot", "B2 Gum", "/3 Slash", "01 Zero"});
    // A direct-assignment line has no demerit digit, so this covers a refused code in the other
    // line form. The entries around it must still load as "ab".
    lines.insert(std::find(lines.begin(), lines.end(), "b disruptive behavior"), "@ at the wrong place");
    dir.Write("work/site.dat", JoinCrlf(lines));
    // A single answer is enough because all refused lines are gathered into one message.
    fakes.prompter.answers = {MsgAnswer::Ok};
    ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded);
    EXPECT_EQ(ws.site.InfractionCodes, "0AB");
    EXPECT_EQ(ws.site.InfractionNames.back(), "Gum");
    EXPECT_EQ(ws.site.DirectCodes, "ab");
    EXPECT_EQ(ws.site.MinorCodes, "MN");
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    const std::string& text = fakes.prompter.messages[0].text;
    EXPECT_NE(text.find("Line 15 (\"!2 Bang\"): the code \"!\" makes the line read as a comment."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Line 17 (\".2 Dot\"): the code \".\" is a character the program's files reserve."),
              std::string::npos);
    EXPECT_NE(text.find("Line 19 (\"/3 Slash\")"), std::string::npos);
    // "0" belongs to the built-in absence entry, so a file line may not claim it.
    EXPECT_NE(text.find("Line 20 (\"01 Zero\")"), std::string::npos);
    EXPECT_NE(text.find("(\"@ at the wrong place\")"), std::string::npos);
    // An ordinary comment in the same section must be skipped without being reported, although "!2
    // Bang", which has the form of an item, is.
    EXPECT_EQ(text.find("# note"), std::string::npos);
}

// ":" is the code of a triggered detention; a school may give it an item in
// either list, which loads without a word and writes back unchanged.
TEST_F(SiteFileTest, TheTriggeredDetentionCodeIsLoadedAndWrittenBack) {
    Lines lines = WithInfractions({"A1 Tardy", ":3 Triggered"});
    // With two infractions their "done" is at index 15 and the minor items start at 16. Searching
    // from 17 therefore passes the first "done" and finds the one that closes the minor section.
    auto minorDone = std::find(lines.begin() + 17, lines.end(), "done");
    lines.insert(minorDone, ":1 Minor trigger");
    dir.Write("work/site.dat", JoinCrlf(lines));
    ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded);
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_EQ(ws.site.InfractionCodes, "0A:");
    EXPECT_EQ(ws.site.InfractionNames.back(), "Triggered");
    // Only the presence of the code is checked here, because its place depends on sorting by
    // demerit.
    EXPECT_NE(ws.site.MinorCodes.find(':'), std::string::npos);

    ASSERT_EQ(WriteSiteData(ws.site, dir / "work/site.dat"), 0);
    // A failed read becomes an empty list, so the searches below fail as ordinary expectations
    // instead of reading an empty optional.
    const Lines written = ReadTextLines(dir / "work/site.dat").value_or(Lines{});
    EXPECT_NE(std::find(written.begin(), written.end(), ":3 Triggered"), written.end());
    EXPECT_NE(std::find(written.begin(), written.end(), ":1 Minor trigger"), written.end());
    SiteState again;
    // Reads the file into a separate state without the workspace, so nothing from the first load
    // can hide a loss in the written file.
    EXPECT_EQ(LoadSiteFile(ws.paths, again).refused.size(), 0u);
    EXPECT_EQ(again.InfractionCodes, "0A:");
}

// The first line to use a code keeps it, and case makes no difference: "B2 Late" clashes with "b1
// Tardy". The refused "A3 Fight" must not disturb the "+" of "A2+Gum", so the fading list is still
// "A" after sorting has moved that item to the end.
TEST_F(SiteFileTest, DuplicateCodesAreNotLoadedAndLeaveTheFlagsWithTheirItems) {
    // Items start on line 14; minors follow the infractions' "done".
    Lines lines = WithInfractions({"A2+Gum", "A3 Fight", "b1 Tardy", "B2 Late"});
    // Four infractions put their "done" at index 17, so a search from 18 finds the end of the
    // minor items.
    auto minorDone = std::find(lines.begin() + 18, lines.end(), "done");
    lines.insert(minorDone, "M3 Repeat");
    dir.Write("work/site.dat", JoinCrlf(lines));
    fakes.prompter.answers = {MsgAnswer::Ok};
    ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded);
    EXPECT_EQ(ws.site.InfractionCodes, "0BA");
    EXPECT_EQ(ws.site.InfractionNames, (Lines{"Absent/Excused-Reprint the Slip", "Tardy", "Gum"}));
    EXPECT_EQ(ws.site.FadingInfractionCodes, "A");
    EXPECT_EQ(ws.site.MinorCodes, "MN");
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    const std::string& text = fakes.prompter.messages[0].text;
    EXPECT_NE(text.find("Line 15 (\"A3 Fight\"): the code \"A\" is already taken by an earlier line."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Line 17 (\"B2 Late\")"), std::string::npos) << text;
    EXPECT_NE(text.find("(\"M3 Repeat\")"), std::string::npos) << text;

    // What was loaded writes back and reads back as it is.
    ASSERT_EQ(WriteSiteData(ws.site, dir / "work/site.dat"), 0);
    SiteState again;
    ASSERT_EQ(LoadSiteFile(ws.paths, again).refused.size(), 0u);
    EXPECT_EQ(again.InfractionCodes, "0BA");
    EXPECT_EQ(again.FadingInfractionCodes, "A");
}

TEST(SiteFileParse, CapacitiesRefuseTheExtraLines) {
    // Fifty distinct codes: upper case, digits and the signs that are no
    // comment and not reserved.
    Lines items;
    // Lower-case letters are left out because they would be folded to capitals and refused as
    // duplicates, which would hide the capacity limit this test is after.
    for (char c = '$'; items.size() < 50; ++c) {
        if (!IsReservedSiteCode(c) && !(c >= 'a' && c <= 'z') && c != kAbsenceCode)
            items.push_back(std::string(1, c) + "1 Item");
    }
    Lines lines = WithInfractions(items);
    auto free = std::find(lines.begin(), lines.end(), "free");
    // "free" and the three golden stages fill rows 0 to 3, so stages 4 to 7 take the remaining
    // rows and "Stage 8" is one too many. It is inserted before the section's "done".
    lines.insert(free + 4, {"Stage 4", "Stage 5", "Stage 6", "Stage 7", "Stage 8"});
    SiteLoadResult r;
    SiteState s = Parse(lines, &r);
    // 49 items from the file plus the absence entry make 50 codes.
    EXPECT_EQ(s.InfractionCodes.size(), 50u);
    EXPECT_EQ(s.ConsequenceTable[7][0], "Stage 7");
    ASSERT_EQ(r.refused.size(), 2u);
    EXPECT_EQ(r.refused[0].lineNumber, 14 + 49);
    EXPECT_EQ(r.refused[0].reason, "more than 49 infractions");
    EXPECT_EQ(r.refused[1].text, "Stage 8");
    EXPECT_EQ(r.refused[1].reason, "more than 7 consequence stages");
}

// A stage line is cut into title and text at ":", and each part is then limited to 35 characters
// on its own. Without ":" the same text serves as both.
TEST(SiteFileParse, StageLinesSplitAtColonAndCutTo35) {
    Lines lines = GoldenSiteLines();
    auto free = std::find(lines.begin(), lines.end(), "free");
    free[1] = "Lunch detention with the assistant principal";  // 44 characters, no ':'
    free[2] = "After school detention in room 101:Bring homework and a book to read quietly";
    SiteState s = Parse(lines);
    EXPECT_EQ(s.ConsequenceTable[0][0], "free");
    // The 35th character is the blank after "assistant", and it is kept: cutting does not trim.
    EXPECT_EQ(s.ConsequenceTable[1][0], "Lunch detention with the assistant ");
    EXPECT_EQ(s.ConsequenceTable[1][1], s.ConsequenceTable[1][0]);
    // This title has 34 characters and survives whole; the text behind the colon is cut after the
    // "q" of "quietly".
    EXPECT_EQ(s.ConsequenceTable[2][0], "After school detention in room 101");
    EXPECT_EQ(s.ConsequenceTable[2][1], "Bring homework and a book to read q");
    EXPECT_EQ(SiteDataWriteProblem(s), std::nullopt) << "what was loaded can be written";
}

// The fourth tail line decides how the rest is read. After "yes" comes a note line and then the
// fading days; after "no", in either case, the fading days follow at once and the note is stored
// as "no". The word "xxx", in either case, stands for the default "Minor". If the last two lines
// are absent, the load still succeeds with "no" and 0.
TEST(SiteFileParse, TailWithAndWithoutStageNote) {
    struct Case {
        Lines tail;
        std::string word, note;
        int fading;
        std::size_t refused = 0;
    };
    const Case cases[] = {
        {{"XXX", "no", "no", "yes", "AB:Bring your planner", "14"}, "Minor", "AB:Bring your planner", 14},
        {{"xxx", "no", "no", "no", "14"}, "Minor", "no", 14},
        {{"Tardies", "no", "no", "No", "5"}, "Tardies", "no", 5},
        {{"xxx", "no", "no"}, "Minor", "no", 0},  // an older file without the last two lines
        // A note without ":" is kept as written, and the load tells of it.
        {{"xxx", "no", "no", "yes", "Bring your planner", "14"}, "Minor", "Bring your planner", 14, 1},
    };
    for (const Case& c : cases) {
        Lines lines = GoldenSiteLines();
        // Removes the six golden tail lines so that each case supplies a whole tail, which may be
        // shorter.
        lines.erase(lines.end() - 6, lines.end());
        lines.insert(lines.end(), c.tail.begin(), c.tail.end());
        SiteLoadResult r;
        SiteState s = Parse(lines, &r);
        ASSERT_EQ(r.refused.size(), c.refused) << c.tail[0];
        if (c.refused) {
            // In this one case a line listed as refused is nevertheless stored; the entry serves
            // to tell the user about it.
            EXPECT_EQ(r.refused[0].text, c.note);
        }
        EXPECT_EQ(s.MinorTypeText, c.word);
        EXPECT_EQ(s.StageNoteMessage, c.note);
        EXPECT_EQ(s.FadingDays, c.fading) << c.tail[0];
        EXPECT_EQ(s.WindowCutoff, 0);
    }
}

TEST_F(SiteFileTest, FileEndingInsideASectionIsAReadErrorAndChangesNothing) {
    Lines lines = GoldenSiteLines();
    // Keeps indexes 0 to 19, which ends with the last minor item and cuts off the "done" that
    // should follow.
    lines.resize(20);  // inside the minor infractions
    dir.Write("work/site.dat", JoinCrlf(lines));
    ws.site.PersonInCharge = "kept";
    SiteLoadResult r = LoadSiteData(ws);
    EXPECT_EQ(r.status, SiteLoadStatus::ReadError);
    EXPECT_EQ(r.error, kInputPastEnd);
    // A load that fails midway must leave the earlier state whole, not a mix of old values and the
    // lines read so far.
    EXPECT_EQ(ws.site.PersonInCharge, "kept");
}

// A file without the "additional directs" section gets it with default entries, a backup is made,
// and the program ends so that the next launch reads the new file.
TEST_F(SiteFileTest, FirstRunUpdateAddsTheSpecialSectionOnceAndEnds) {
    Lines golden = GoldenSiteLines();
    auto special = std::find(golden.begin(), golden.end(), "additional directs");
    Lines old(golden.begin(), special);
    // The section takes 11 lines: its heading, nine entries and "done". Skipping them gives a file
    // of the older form.
    old.insert(old.end(), special + 11, golden.end());
    Lines withComments = old;
    withComments.insert(withComments.begin() + 1, "! printing");
    // The inserted comment has moved the maxima from index 2 to 3. The blanks around the number
    // must be gone in the rewritten file but kept in the backup.
    withComments[3] = "  3012  ";
    dir.Write("work/site.dat", JoinCrlf(withComments));

    fakes.prompter.answers = {MsgAnswer::Ok};
    ExpectEnd([&] { SITEdata(ws); });
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, "site.dat has been updated. Please relaunch your program.");
    EXPECT_EQ(fakes.prompter.messages[0].title, "First Run Data Update");

    Lines expected = old;
    // "free", three stages and "done" are five lines, so this index is just behind the stage
    // section; the next check confirms it.
    std::size_t at = std::find(expected.begin(), expected.end(), "free") - expected.begin() + 5;
    ASSERT_EQ(expected[at - 1], "done");
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at),
                    {"additional directs", "Suspension", "In-School Suspension", "Saturday School",
                     "School Service", "Lunch Room Duty", "Situation Report (see student folder)",
                     "Conference with administrator", "Smoking Clinic", "Intervention", "done"});
    // The expected lines are built from `old`, so the update is also shown to drop the comment and
    // the extra blanks.
    ExpectFileWithHashedCode(dir.Read("work/site.dat"), expected, kCodeLine, "617");
    // The backup keeps the old file's lines, comments included, but not the clear code.
    ExpectFileWithHashedCode(dir.Read("work/site.bak"), withComments, kCodeLine + 1, "617");

    fakes.prompter.messages.clear();
    // The second run finds the section, so it neither asks nor ends. The ninth entry is now the
    // default "Intervention" and not the golden file's own wording.
    SITEdata(ws);
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_EQ(ws.site.ConsequenceTable[16][0], "Intervention");
    EXPECT_TRUE(CheckVerificationCode(ws.site, "617"));
}

TEST_F(SiteFileTest, DefaultFileIsWrittenAsSpareAndEnds) {
    fakes.prompter.answers = {MsgAnswer::Ok};
    ExpectEnd([&] { WriteDefaultSiteData(ws); });
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(
        fakes.prompter.messages[0].text,
        "The file Site.Dat has been recreated with default settings. Re-launch your program and use the Site "
        "Editor to re-enter your infractions and custom settings.");
    // Two "done" lines in a row are the empty infraction and minor sections; they must be present,
    // since sections are told apart by order alone. The stages fill all seven rows after "free".
    // The tail has five lines because the "no" in its fourth place means that no note line
    // follows.
    Lines expected{"Principal",
                   "0",
                   "10",
                   "20",
                   "21",
                   "yes",
                   "21",
                   "yes",
                   "7",
                   "yes",
                   "yes",
                   "617",
                   "1",
                   "done",
                   "done",
                   "free",
                   "Stage 1",
                   "Stage 2",
                   "Stage 3",
                   "Stage 4",
                   "Stage 5",
                   "Stage 6",
                   "Stage 7",
                   "done",
                   "additional directs",
                   "Suspension",
                   "In-School Suspension",
                   "Saturday School",
                   "School Service",
                   "Lunch Room Duty",
                   "Situation Report (see student folder)",
                   "Conference with administrator",
                   "Smoking Clinic",
                   "Intervention",
                   "done",
                   "a fighting",
                   "b disruptive behavior",
                   "c theft",
                   "d vandalism",
                   "e possession of a weapon",
                   "f use of an illegal substance",
                   "g possession of an illegal substance",
                   "h threats to staff or student",
                   "z << see student folder >>",
                   "done",
                   "xxx",
                   "no",
                   "no",
                   "no",
                   "0"};
    ExpectFileWithHashedCode(dir.Read("work/site.prv"), expected, kCodeLine, "617");
    // The defaults go to site.prv only; the call must not create site.dat itself.
    EXPECT_FALSE(std::filesystem::exists(dir / "work/site.dat"));
}

// When the working folder is not the default one, nothing is created in it. The default folder is
// written to vrspath in the program folder, the error is logged, and the program ends.
TEST_F(SiteFileTest, MissingFileOutsideTheDefaultFolderPointsBackToIt) {
    fakes.prompter.answers = {MsgAnswer::Ok};
    ExpectEnd([&] { SITEdata(ws); });
    std::string home = ws.DefaultWorkingDir().string();
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, "Error opening SITE.DAT in " + ws.paths.WorkingDir.string() +
                                                   ". Switching directory to " + home +
                                                   ". Please relaunch VRS.");
    EXPECT_EQ(dir.Read("prog/vrspath"), home + "\r\n");
    EXPECT_NE(dir.Read("prog/StartUp.log").find("--- ERROR TRAP - SITEdata/SiteDataErrorOpen/53"),
              std::string::npos);
}

TEST_F(SiteFileTest, MissingFileInTheDefaultFolderOffersTheDefaultFile) {
    // Here the working folder already is the default one, so there is nowhere to switch to and the
    // user is asked about a default file instead.
    ws.paths.WorkingDir = ws.DefaultWorkingDir();
    std::filesystem::create_directories(ws.paths.WorkingDir);
    const std::string ask = "Fatal error opening SITE.DAT in " + ws.paths.WorkingDir.string() +
                            " Would you like to launch VRS with a limited file containing default settings?";

    fakes.prompter.answers = {MsgAnswer::No};
    ExpectEnd([&] { SITEdata(ws); });
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, ask);
    EXPECT_EQ(fakes.prompter.messages[0].title, "Dr. VRS");
    EXPECT_EQ(fakes.prompter.messages[0].buttons, MsgButtons::YesNo);
    // Answering No must leave no trace: neither a default file nor a changed folder setting.
    EXPECT_FALSE(FileExistsCi(ws.paths.WorkingDir, "site.prv"));
    EXPECT_FALSE(std::filesystem::exists(dir / "prog/vrspath"));

    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    ExpectEnd([&] { SITEdata(ws); });
    // The messages of the first attempt were not cleared: one from it, then the question again and
    // the notice about the new file make three, so the notice has index 2.
    ASSERT_EQ(fakes.prompter.messages.size(), 3u);
    EXPECT_TRUE(fakes.prompter.messages[2].text.starts_with("The file Site.Dat has been recreated"));
    EXPECT_TRUE(FileExistsCi(ws.paths.WorkingDir, "site.prv"));
}

TEST_F(SiteFileTest, MissingFileIsCopiedFromTheSharedFolder) {
    Lines shared = GoldenSiteLines();
    // A code other than the shipped "617" is needed here. The shipped one would stay plain after
    // loading, and the check for a hash in the copied file would fail.
    shared[kCodeLine] = "4821";
    dir.Write("shared/SITE.DAT", JoinCrlf(shared));
    ws.paths.SharingPath = (dir / "shared").string();
    ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded);
    EXPECT_EQ(ws.site.PersonInCharge, "Mr. Okafor");
    ExpectFileWithHashedCode(dir.Read("work/site.dat"), shared, kCodeLine, "4821");
}

TEST_F(SiteFileTest, APlainCodeIsHashedInTheFileAtLoadKeepingEveryOtherByte) {
    const Lines golden = GoldenSiteLines();
    // A comment, a line ended by LF alone and a last line without its end
    // must all come through the rewrite as they were.
    std::string before = "# kept comment\r\n" + JoinCrlf(Lines(golden.begin(), golden.begin() + kCodeLine));
    std::string after =
        "\n" + JoinCrlf(Lines(golden.begin() + kCodeLine + 1, golden.end() - 1)) + golden.back();
    dir.Write("work/site.dat", before + "4821" + after);
    ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded);
    EXPECT_TRUE(fakes.prompter.messages.empty());
    // The hash is taken from the loaded state because it cannot be predicted. Finding the same
    // text in the file shows that memory and disk agree.
    const std::string stored = ws.site.VerificationCode;
    EXPECT_TRUE(stored.starts_with("$argon2id$")) << stored;
    EXPECT_TRUE(CheckVerificationCode(ws.site, "4821"));
    EXPECT_EQ(dir.Read("work/site.dat"), before + stored + after);

    // A hash is left as it is.
    ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded);
    EXPECT_EQ(ws.site.VerificationCode, stored);
    EXPECT_EQ(dir.Read("work/site.dat"), before + stored + after);
}

// The code a new site file ships with is no secret: it is left as it stands
// at load (the next write of the site file hashes it) and still checked.
TEST_F(SiteFileTest, TheShippedCodeIsLeftPlainAtLoadAndHashedByTheNextWrite) {
    const std::string plain = JoinCrlf(GoldenSiteLines());
    dir.Write("work/site.dat", plain);
    ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded);
    EXPECT_EQ(ws.site.VerificationCode, "617");
    EXPECT_TRUE(CheckVerificationCode(ws.site, "617"));
    // A wrong code must fail too, or the check above would also pass if every code were accepted.
    EXPECT_FALSE(CheckVerificationCode(ws.site, "618"));
    EXPECT_EQ(dir.Read("work/site.dat"), plain);

    ASSERT_EQ(WriteSiteData(ws.site, dir / "work/site.dat"), kFileOk);
    ExpectFileWithHashedCode(dir.Read("work/site.dat"), GoldenSiteLines(), kCodeLine, "617");
}

TEST_F(SiteFileTest, ADamagedHashIsToldAndLoggedAndChangesNothing) {
    // The lowest cost keeps the test quick, and it makes the hash one with other costs for the
    // last part of this test.
    std::optional<std::string> hash = HashVerificationCode("617", HashCost::Minimum);
    ASSERT_TRUE(hash);
    // Four kinds of damage: a cut end, nothing behind the prefix, a body that cannot be decoded,
    // and a tail that is too long. All keep the prefix that marks a hash, so none may be taken for
    // a plain code and hashed again.
    const std::string damaged[] = {
        hash->substr(0, hash->size() - 6),
        "$argon2id$",
        "$argon2id$v=19$m=65536,t=2,p=1$not base64!$x",
        *hash + std::string(200, 'A'),
    };
    for (const std::string& code : damaged) {
        Lines lines = GoldenSiteLines();
        lines[kCodeLine] = code;
        dir.Write("work/site.dat", JoinCrlf(lines));
        // The log is removed before each round so that an entry from an earlier round cannot
        // satisfy the check below. Removing a file that does not exist is no error.
        std::filesystem::remove(dir / "work/Log.dat");
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded) << code;
        EXPECT_EQ(ws.site.VerificationCode, code);
        EXPECT_EQ(dir.Read("work/site.dat"), JoinCrlf(lines)) << code;
        ASSERT_EQ(fakes.prompter.messages.size(), 1u) << code;
        EXPECT_NE(fakes.prompter.messages[0].text.find("verification code stored in site.dat is damaged"),
                  std::string::npos);
        EXPECT_NE(dir.Read("work/Log.dat").find("the stored verification code is a damaged hash"),
                  std::string::npos)
            << code;
    }

    // A whole hash, even of other costs, says nothing.
    Lines lines = GoldenSiteLines();
    lines[kCodeLine] = *hash;
    dir.Write("work/site.dat", JoinCrlf(lines));
    fakes.prompter.messages.clear();
    ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded);
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_TRUE(CheckVerificationCode(ws.site, "617"));
}

// The check before a save and the writer read a damaged code line one way:
// what the check lets through is written and reads back the same, and what
// the writer would refuse the check tells first, naming the code.
TEST_F(SiteFileTest, TheCheckAndTheWriterAgreeOnADamagedCodeLine) {
    std::optional<std::string> hash = HashVerificationCode("617", HashCost::Minimum);
    ASSERT_TRUE(hash);
    // Splitting the hash in the middle lets one row place a lone CR inside the code rather than at
    // its end.
    const std::string half = hash->substr(0, hash->size() / 2);
    struct Row {
        std::string line;  // as the file holds it, before its CR LF
        bool writable;
    };
    // Damage alone does not prevent writing, not even a control character such as 0x01. A CR left
    // in the value does, because it is part of a line end and the line would not come back as it
    // was.
    const Row rows[] = {
        {hash->substr(0, hash->size() - 6), true},
        {"$argon2id$", true},
        {"$argon2id$v=19$m=65536,t=2,p=1$not base64!$x", true},
        {*hash + std::string(200, 'A'), true},
        {"$argon2id$v=19$m=65536,t=2,p=1$" + std::string(1, '\x01') + "x", true},
        {half + "\r" + hash->substr(half.size()), false},
        {*hash + "\r\r", false},
        {"$argon2\r", false},
    };
    for (const Row& row : rows) {
        // Prints the row with its control characters escaped, so that a failure shows which CR
        // variant it came from.
        SCOPED_TRACE(::testing::PrintToString(row.line));
        Lines lines = GoldenSiteLines();
        lines[kCodeLine] = row.line;
        const std::string bytes = JoinCrlf(lines);
        dir.Write("work/site.dat", bytes);
        fakes.prompter.answers = {MsgAnswer::Ok};
        ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded);
        // The load may have told of a damaged hash; that message is not the subject here.
        fakes.prompter.messages.clear();

        const std::optional<std::string> problem = SiteDataWriteProblem(ws.site);
        const int written = WriteSiteData(ws.site, dir / "work/site.dat");
        // Ties the two together in both directions: a problem is reported exactly when the writer
        // refuses.
        EXPECT_EQ(problem.has_value(), written == kSiteNotWritable) << problem.value_or("no problem");
        EXPECT_EQ(problem.has_value(), !row.writable) << problem.value_or("no problem");
        if (problem) {
            EXPECT_NE(problem->find("verification code"), std::string::npos) << *problem;
            // A refused write must leave the existing file byte for byte as it was, since the
            // target here is the file just loaded.
            EXPECT_EQ(dir.Read("work/site.dat"), bytes);
        } else {
            EXPECT_EQ(written, kFileOk);
            const std::string code = ws.site.VerificationCode;
            fakes.prompter.answers = {MsgAnswer::Ok};
            ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded);
            EXPECT_EQ(ws.site.VerificationCode, code);
        }
    }
}

// Each case is a value that can sit in memory but would come back different from the file. For
// instance, a title "Room 5: lunch" would be split at its colon, and a title "done" would end the
// section early.
TEST_F(SiteFileTest, WriterRefusesValuesThatWouldNotReadBack) {
    dir.Write("work/site.dat", JoinCrlf(GoldenSiteLines()));
    ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded);
    // A copy of the good state, restored before each case so that changes do not add up and each
    // refusal has one cause.
    const SiteState loaded = ws.site;
    EXPECT_EQ(SiteDataWriteProblem(loaded), std::nullopt);

    struct Case {
        const char* what;
        void (*change)(SiteState&);
    };
    const Case cases[] = {
        {"comment-like header", [](SiteState& s) { s.PersonInCharge = "#1 Principal"; }},
        {"empty header", [](SiteState& s) { s.CallHomeOn = ""; }},
        {"colon in a title",
         [](SiteState& s) {
             s.ConsequenceTable[2] = {"Room 5: lunch", "Eat quietly"};
         }},
        {"title ending the section",
         [](SiteState& s) { s.ConsequenceTable[2][0] = s.ConsequenceTable[2][1] = "done"; }},
        {"reserved code", [](SiteState& s) { s.MinorCodes[0] = '/'; }},
        {"comment code", [](SiteState& s) { s.InfractionCodes[1] = '!'; }},
        {"packed maxima",
         [](SiteState& s) {
             // Packed, these give 2 * 1000 + 0 = 2000, which reads back as 1 and 1000.
             s.VarsenOneMax = 2;
             s.VarsenTwoMax = 0;
         }},
        {"line break in a name", [](SiteState& s) { s.InfractionNames[1] = "Tardy\r\nX"; }},
        {"duplicate infraction code", [](SiteState& s) { s.InfractionCodes[2] = s.InfractionCodes[1]; }},
        {"duplicate minor code", [](SiteState& s) { s.MinorCodes[1] = s.MinorCodes[0]; }},
    };
    for (const Case& c : cases) {
        ws.site = loaded;
        c.change(ws.site);
        EXPECT_NE(SiteDataWriteProblem(ws.site), std::nullopt) << c.what;
        EXPECT_EQ(WriteSiteData(ws.site, dir / "work/new.dat"), kSiteNotWritable) << c.what;
        // The refusal has to come before the file is created, so not even an empty one may remain.
        EXPECT_FALSE(std::filesystem::exists(dir / "work/new.dat")) << c.what;
    }
}

}  // namespace
}  // namespace varsen
