/*
 * Checks that one part of site.dat, or single lines of vrs.dat, can be replaced while the rest of
 * the file stays as it was. Each test writes a hand-kept file, saves through SaveSiteSection or
 * SaveSettingsLines and compares the result with an expected file put together from parts. A
 * successful save also clears SiteDataChanged and calls the reload once; a refused or failed one
 * must leave the file, the flag and the reload count alone. The workspace never loads the site
 * file here, so the saves have to work from the file itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "site/SiteRoll.h"
#include "store/Workspace.h"
#include "store/formats/Secrets.h"
#include "store/formats/SiteFile.h"
#include "store/formats/SiteState.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using test::FakePlatform;
using test::TempDir;
using Lines = std::vector<std::string>;

// Ends the last line too, so the result can be compared byte for byte with what is read from the
// folder.
std::string Crlf(const Lines& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

Lines Join(const std::vector<Lines>& parts) {
    Lines out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Hashed once and then reused, so every SiteFixture holds the same text whatever a second hashing
// would return.
const std::string& HashedCode() {
    static const std::string code = *StoredVerificationCode("617");
    return code;
}

// A site file as schools keep it by hand: comments in the header and the
// sections, blank header lines, an empty line among the offences, a "done"
// with blanks around it, and a comment opening the tail. The parts are kept
// apart; Part(k) is what part k must read after any save of another part
// (the header without its blank lines).
struct SiteFixture {
    // Thirteen of these seventeen lines count; the two comments and the two blank lines don't. The
    // hash is therefore the twelfth setting, although it stands sixteenth here.
    Lines header{"# Site settings of Okafor High",
                 "Mr. Okafor",
                 "1",
                 "",
                 "3012",
                 "25",
                 "26",
                 "   ",
                 "# call home after 14 days or 4 events",
                 "yes",
                 "14:4",
                 "no",
                 "7:3",
                 "yes",
                 "no",
                 HashedCode(),
                 "2"};
    // Kept in file order, so sections[k] belongs to the SiteSection whose value is k + 1, the
    // header being 0 and the tail 6.
    std::vector<Lines> sections{
        {"# the teachers' slips", "A1 Tardy to class", "B2+Gum", "C3^Fighting", "done"},
        {"M1 No pencil", "# hall passes", "N2+Hall pass missing", "done"},
        {"free", "Detention:Report to room 12 after school", "Saturday School", "done"},
        {"additional directs", "Suspension", "In-School Suspension", "Saturday School", "School Service",
         "Lunch Room Duty", "Situation Report (see student folder)", "Conference with administrator",
         "Smoking Clinic", "Counselor referral", "done"},
        {"a fighting", "", "b disruptive behavior", " done "},
    };
    Lines tail{"# closing options", "Tardies", "y3prog", "yes", "yes", "AB:Bring your planner", "14"};

    Lines File() const {
        std::vector<Lines> parts{header};
        parts.insert(parts.end(), sections.begin(), sections.end());
        parts.push_back(tail);
        return Join(parts);
    }
    // Drops only lines that are empty or all blanks. The comments stay where they stand, since a
    // save of another part keeps them.
    Lines HeaderAsRolled() const {
        Lines out;
        for (const auto& l : header) {
            if (l.find_first_not_of(' ') != std::string::npos)
                out.push_back(l);
        }
        return out;
    }
};

class SiteRollTest : public ::testing::Test {
protected:
    SiteRollTest() {
        ws.platform = fakes.Wire();
        ws.paths.WorkingDir = dir.Path() / "work";
        std::filesystem::create_directories(ws.paths.WorkingDir);
        dir.Write("work/site.dat", Crlf(fixture.File()));
        // Starts as true so that a save which clears it can be told from one that leaves it alone.
        ws.SiteDataChanged = true;
    }

    Lines SiteLines() const { return *ReadTextLines(dir / "work/site.dat"); }

    TempDir dir;
    FakePlatform fakes;
    Workspace ws;
    SiteFixture fixture;
    int reloads = 0;
    // Counts the calls and loads nothing, so ws.site stays empty through these tests.
    SiteReload reload = [this](Workspace&) { ++reloads; };
};

TEST_F(SiteRollTest, SavingEachPartInTurnKeepsEveryOtherPartAndEveryCommentLine) {
    struct Case {
        SiteSection part;
        Lines lines;     // what the page hands in
        Lines expected;  // what the part then reads in the file
    };
    const Lines specials{"Suspension", "ISS",        "Saturday School", "School Service", "Lunch Duty",
                         "Report",     "Conference", "Clinic",          "Mediation"};
    // The page hands in just the nine names; the heading and the closing "done" are added by the
    // save. For the consequences, by contrast, "free" comes from the page.
    Lines specialsPart{"additional directs"};
    specialsPart.insert(specialsPart.end(), specials.begin(), specials.end());
    specialsPart.push_back("done");
    const std::vector<Case> cases{
        {SiteSection::Infractions,
         {"A2 Tardy to class", "E4 Cheating"},
         {"A2 Tardy to class", "E4 Cheating", "done"}},
        {SiteSection::Minors, {"M2 No pencil"}, {"M2 No pencil", "done"}},
        {SiteSection::Consequences,
         {"free", "Detention", "Parent conference:Call home"},
         {"free", "Detention", "Parent conference:Call home", "done"}},
        {SiteSection::Additionals, specials, specialsPart},
        {SiteSection::Directs, {"c theft"}, {"c theft", "done"}},
        {SiteSection::Tail, {"xxx", "no", "no", "no", "7"}, {"xxx", "no", "no", "no", "7"}},
    };
    // The expected file is kept as seven parts and updated along with the saves. The header stands
    // without its blank lines from the start, because the very first save drops them.
    Lines header = fixture.HeaderAsRolled();
    std::vector<Lines> parts{header};
    parts.insert(parts.end(), fixture.sections.begin(), fixture.sections.end());
    parts.push_back(fixture.tail);

    for (const auto& c : cases) {
        SCOPED_TRACE(SiteSectionName(c.part));
        ws.SiteDataChanged = true;
        SiteSaveResult result = SaveSiteSection(ws, c.part, c.lines, reload);
        ASSERT_TRUE(result.Saved()) << result.message;
        // The part's value doubles as its index. Comments inside a replaced section or tail go
        // with it, so the expected lines hold none, while those of the other parts stay.
        parts[static_cast<std::size_t>(c.part)] = c.expected;
        EXPECT_EQ(SiteLines(), Join(parts));
        EXPECT_FALSE(ws.SiteDataChanged);
        SiteState site;
        // The file must load after each step and not just at the end, with no line refused.
        SiteLoadResult loaded = ParseSiteLines(SiteLines(), site);
        EXPECT_EQ(loaded.status, SiteLoadStatus::Loaded);
        EXPECT_TRUE(loaded.refused.empty());
    }
    EXPECT_EQ(reloads, static_cast<int>(cases.size()));

    // The header last: its comment lines stay ahead of the 13 new lines, and
    // the code typed in clear is stored as a hash.
    Lines newHeader{"Ms. Lindqvist", "0",   "2010", "20",  "21",   "no", "21",
                    "yes",           "7:7", "no",   "yes", "4242", "3"};
    ASSERT_TRUE(SaveSiteSection(ws, SiteSection::Header, newHeader, reload).Saved());
    Lines written = SiteLines();
    ASSERT_GT(written.size(), 13u);
    // A reference into the written lines: two comments come first, then the code as the twelfth
    // setting, which gives index 13.
    std::string& code = written[2 + 11];  // after the two comment lines
    // A separate workspace lets the stored hash be checked without putting it into ws.
    Workspace probe;
    probe.site.VerificationCode = code;
    EXPECT_TRUE(IsHashedVerificationCode(code));
    EXPECT_TRUE(CheckVerificationCode(probe.site, "4242"));
    // Once the hash has been checked, the typed code takes its place, so the whole file can be
    // compared with the lines handed in.
    code = "4242";
    parts[0] = {"# Site settings of Okafor High", "# call home after 14 days or 4 events"};
    parts[0].insert(parts[0].end(), newHeader.begin(), newHeader.end());
    EXPECT_EQ(written, Join(parts));
}

TEST_F(SiteRollTest, LinesThatWouldNotReadBackAreRefusedAndTheFileIsKept) {
    struct Case {
        const char* what;
        Lines file;
        SiteSection part;
        Lines lines;
        const char* message;
    };
    SiteFixture noLastDone = fixture;
    noLastDone.sections[4].pop_back();
    // Nine entries is the right number, so only the empty fifth one can be the reason for the
    // refusal.
    Lines nineSpecials(9, "Suspension");
    nineSpecials[4] = "";
    // The first six rows are bad input for a good file, the last three good input for a damaged
    // one. Six raw lines hold just four settings, so that file ends inside its header. Without the
    // last "done" the start of the tail can't be found; in the last row the infractions could be
    // replaced, but the result is checked as a whole and would not load.
    const std::vector<Case> cases{
        {"a done among the items",
         fixture.File(),
         SiteSection::Infractions,
         {"A1 Tardy", "done", "B2 Gum"},
         "would end the section early"},
        {"a code read as a comment", fixture.File(), SiteSection::Minors, {"#1 Hash code"}, "at or below"},
        {"an empty special consequence", fixture.File(), SiteSection::Additionals, nineSpecials,
         "at or below"},
        {"an item without its digit",
         fixture.File(),
         SiteSection::Infractions,
         {"Q Quiet"},
         "no demerit digit"},
        {"a short header", fixture.File(), SiteSection::Header, Lines(12, "yes"), "12 lines were given"},
        {"eight special consequences", fixture.File(), SiteSection::Additionals, Lines(8, "Suspension"),
         "8 lines were given for its 9"},
        {"a file ending in its header",
         Lines(fixture.header.begin(), fixture.header.begin() + 6),
         SiteSection::Infractions,
         {"A1 Tardy"},
         "ends inside its 13 header lines"},
        {"a part whose done is missing",
         noLastDone.File(),
         SiteSection::Tail,
         {"xxx", "no", "no", "no", "7"},
         "no \"done\" line after its direct-assignment section"},
        {"a save that leaves a later part without its end",
         noLastDone.File(),
         SiteSection::Infractions,
         {"A1 Tardy"},
         "would not load"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each row, as the damaged files differ, and compared byte for byte after
        // the refusal.
        dir.Write("work/site.dat", Crlf(c.file));
        ws.SiteDataChanged = true;
        SiteSaveResult result = SaveSiteSection(ws, c.part, c.lines, reload);
        EXPECT_FALSE(result.Saved());
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
        EXPECT_EQ(dir.Read("work/site.dat"), Crlf(c.file));
        EXPECT_TRUE(ws.SiteDataChanged);
    }
    EXPECT_EQ(reloads, 0);
}

TEST_F(SiteRollTest, AFailedWriteLeavesBothFilesAsTheyWereAndSaysSo) {
    const std::string settings = Crlf({"Okafor High", "", "x:e", "# contact texts follow"});
    dir.Write("work/vrs.dat", settings);
    {
        // Writes fail only while this object lives, so the block ends before the files are read
        // again.
        FailWritesAfterForTesting failing(10);
        SiteSaveResult site = SaveSiteSection(ws, SiteSection::Minors, {"M2 No pencil"}, reload);
        // Position 0 means that the message must begin with the name of the file, so the user sees
        // at once which one failed.
        EXPECT_EQ(site.message.find("site.dat could not be written"), 0u) << site.message;
        SiteSaveResult vrs = SaveSettingsLines(ws, {{1, "Lindqvist Middle"}}, reload);
        EXPECT_EQ(vrs.message.find("vrs.dat could not be written"), 0u) << vrs.message;
    }
    EXPECT_EQ(dir.Read("work/site.dat"), Crlf(fixture.File()));
    EXPECT_EQ(dir.Read("work/vrs.dat"), settings);
    EXPECT_TRUE(ws.SiteDataChanged);
    EXPECT_EQ(reloads, 0);
}

TEST_F(SiteRollTest, SettingsLinesTheLoaderWouldMissAreRefused) {
    const std::string settings = Crlf({"Okafor High", "x:e", "xxx"});
    dir.Write("work/vrs.dat", settings);
    struct Case {
        SettingsLineChange change;
        const char* message;
    };
    const std::vector<Case> cases{
        {{4, "Home Visit"}, "Line 4 of vrs.dat is missing"},
        {{3, ""}, "cannot be empty"},
        {{3, "#main office"}, "cannot be empty or begin with a character at or below"},
        {{1, "Okafor\r\nHigh"}, "line break"},
    };
    for (const auto& c : cases) {
        SiteSaveResult result = SaveSettingsLines(ws, {{1, "Lindqvist Middle"}, c.change}, reload);
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
        EXPECT_EQ(dir.Read("work/vrs.dat"), settings);
    }
    EXPECT_EQ(reloads, 0);
    // The same good change goes through by itself, so the refusals above were due to the other
    // change.
    ASSERT_TRUE(SaveSettingsLines(ws, {{1, "Lindqvist Middle"}}, reload).Saved());
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(ws.SiteDataChanged);
}

}  // namespace
}  // namespace varsen
