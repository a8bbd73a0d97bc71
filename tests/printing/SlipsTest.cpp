/*
 * Runs PrintSlips with a recording printer, a scripted prompter and a student store, and checks
 * the slips, the improved-level list, the web copies and the marks left on the records. A test
 * fills students, calls Open, runs the printout with the shared choice, then reads back the
 * printed items, list.dat, better.tmp or the stored record. Printed items pile up over a test, so
 * tests that print in several rounds clear them in between. Stage marks pass from one run to the
 * next through the store, so a repeated run can give a different result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "base/WebPages.h"
#include "entry/EncoderFixture.h"
#include "printing/AttendanceLists.h"
#include "printing/Slips.h"
#include "store/opening/OpenFiles.h"

namespace varsen::test {
namespace {

// The stage bit alone says that a stage was reached; without the owed bit beside it the student
// does not count as owing.
constexpr std::uint8_t kOwedAtStage3 = kOwedBit | (1 << 3);

class SlipsTest : public EncoderFixture {
protected:
    void SetUp() override {
        // The base setup goes first so that the values set here stand. With all grades and stages
        // ticked, a slip that fails to print is down to the student's record, not to a filter.
        EncoderFixture::SetUp();
        ws.settings.GradeSpan = "678";
        ws.site.ImprovedVarsenOption = "yes";
        choice.slips = true;
        choice.grades.gradeSpan = "678";
        choice.grades.ticked.fill(true);
        choice.stages.fill(true);
    }
    StudentRecord Owing(const std::string& name, const std::vector<std::string>& cells) {
        StudentRecord r = Student(name);
        r.SetGradeCode("7");
        r.SetRollStaffKey("ab");
        r.SetHistory(History(cells));
        r.SetConsequenceByte(kOwedAtStage3);
        // The last mark holds the level last seen, counted down from five: 4 is level One, 3 is
        // Two, 2 is Three. Starting at 4 leaves nothing to better, so no welcome-back slip is
        // added.
        r.SetStageMarks("..4");
        return r;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& it : fakes.printer.items)
            if (it.kind != "rule")
                out.push_back(it.text);
        return out;
    }
    bool Printed(const std::string& text) const {
        const auto t = Texts();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    int CountOf(const std::string& text) const {
        const auto t = Texts();
        return static_cast<int>(std::count(t.begin(), t.end(), text));
    }
    PrintTaskChoice choice;
};

TEST_F(SlipsTest, EventLinesShowFourAndCountTheFurtherProgressiveOnes) {
    std::vector<std::string> six;
    // Newest entry first, as in the other histories here. Four of the six get a line of their own
    // and 6 - 4 = 2 go into the closing count.
    for (int age = 1; age <= 6; ++age)
        six.push_back("DabB1-" + Day(age));
    students = {Owing("Able Ann", six)};
    Open();
    const SlipRun run = PrintSlips(ws, choice);
    EXPECT_EQ(run.end, SlipRunEnd::Printed);
    EXPECT_EQ(run.slipsPrinted, 1);
    EXPECT_TRUE(Printed("And 2 more progressive infractions!"));
    EXPECT_EQ(CountOf("Infraction +"), 4);
}

TEST_F(SlipsTest, MinorsShowOnlyWhenAskedAndAFreshStartEndsTheLines) {
    struct Case {
        std::string includeMinors;
        int minors;
    };
    for (const Case& c : {Case{"no", 0}, Case{"yes", 1}}) {
        fakes.printer.items.clear();
        ws.settings.IncludeMinorsOnSlips = c.includeMinors;
        // From newest to oldest: a minor, an infraction, a fresh start, an older infraction. The
        // walk stops at the fresh start, so the entry of four days ago is not printed in either
        // case.
        students = {
            Owing("Able Ann", {"TabP1-" + Day(1), "DabB1-" + Day(2), "F-----" + Day(3), "DabB1-" + Day(4)})};
        Open();
        PrintSlips(ws, choice);
        EXPECT_EQ(CountOf("Minor +"), c.minors) << c.includeMinors;
        EXPECT_EQ(CountOf("Infraction +"), 1) << "the fresh start ends the lines";
        EXPECT_EQ(CountOf("Fresh Start!"), 1);
    }
}

TEST_F(SlipsTest, BackOnLevelOneGivesOneWelcomeBackSlipADayAndAFailedPrinterRecordsNothing) {
    // An entry of no demerits: the student stands on level One.
    students = {Owing("Able Ann", {"Dab01-" + Day(1)})};
    students[0].SetStageMarks("..3");
    Open();

    fakes.printer.accepted = false;
    fakes.prompter.answers.push_back(MsgAnswer::Ok);
    EXPECT_EQ(PrintSlips(ws, choice).end, SlipRunEnd::PrinterFailed);
    EXPECT_EQ(fakes.prompter.messages.back().text, std::string(kPrinterTrouble));
    // The mark must survive a failed print: had it moved to 4 here, the repeat run would see no
    // step up and the welcome-back slip would be lost.
    EXPECT_EQ(StudentRecord(ws.store.students.Read(1)).StageMarks(), "..3") << "nothing recorded";

    fakes.printer.accepted = true;
    fakes.printer.items.clear();
    const SlipRun run = PrintSlips(ws, choice);
    EXPECT_EQ(run.end, SlipRunEnd::Printed);
    EXPECT_EQ(run.slipsPrinted, 2) << "the detention slip and the welcome-back slip";
    EXPECT_TRUE(Printed("Welcome Back!"));
    EXPECT_EQ(Lines("better.tmp"), (std::vector<std::string>{"131001"}));
    EXPECT_TRUE(run.betteredListPrinted);
    EXPECT_TRUE(Printed("Our Varsen is up today"));
    EXPECT_EQ(StudentRecord(ws.store.students.Read(1)).StageMarks(), "..4");

    fakes.printer.items.clear();
    // The run before stored mark 4, which already stands for level One, so nothing is bettered
    // now, and better.tmp keeps no line from that earlier run.
    EXPECT_EQ(PrintSlips(ws, choice).slipsPrinted, 1) << "a second run the same day: no welcome back";
    EXPECT_FALSE(Printed("Welcome Back!"));
    EXPECT_TRUE(Lines("better.tmp").empty());
}

TEST_F(SlipsTest, ALevelBetteredIsTrackedWithDefaultAndSiteDefinedLevelNames) {
    struct Case {
        std::string cell, demerits, marksBefore;  // the level now, the level last seen
        bool siteNames;
        // Level now, mark before the run, then record number plus 1000: 221001 is level 2, mark 2,
        // record 1. Mark 2 stands for level 5 - 2 = 3, the level the printed text names as left.
        std::string betterLine;
        int slips;
        std::string printed, marksAfter;
    };
    const std::vector<Case> cases = {
        // An entry of no demerits: back on level One, with its welcome-back slip.
        {"Dab01-", "0", "..3", true, "131001", 2, "TIER ONE", "..4"},
        // An entry of five demerits: up from level Three to Two, no welcome back;
        // the improved-level list names the level left (two blanks before its digit).
        {"DabB1-", "5", "..2", false, "221001", 1, "from Varsen  3", "..3"},
        {"DabB1-", "5", "..2", true, "221001", 1, "from Tier  3", "..3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.demerits + " " + c.marksBefore + (c.siteNames ? " site names" : " default names"));
        fakes.printer.items.clear();
        // ws lives through all the cases, so the default term and aliases are put back from a
        // fresh SettingsState; otherwise the first case's site names would leak into the second.
        ws.settings.VarsenTerm = c.siteNames ? "Tier" : SettingsState().VarsenTerm;
        ws.settings.VarsenAliases = c.siteNames
                                        ? std::array<std::string, 5>{"", "Gold", "Silver", "Bronze", "Iron"}
                                        : SettingsState().VarsenAliases;
        students = {Owing("Able Ann", {c.cell + Day(1)})};
        students[0].SetDemerits(c.demerits);
        students[0].SetStageMarks(c.marksBefore);
        Open();
        const SlipRun run = PrintSlips(ws, choice);
        EXPECT_EQ(run.slipsPrinted, c.slips);
        EXPECT_EQ(Lines("better.tmp"), (std::vector<std::string>{c.betterLine}));
        EXPECT_TRUE(run.betteredListPrinted);
        EXPECT_TRUE(Printed(c.printed));
        EXPECT_EQ(StudentRecord(ws.store.students.Read(1)).StageMarks(), c.marksAfter);
    }
}

// A school outside the USA names its levels "Varsenne": the slip's level
// and its footer write the rating term alike.
TEST_F(SlipsTest, TheRatingTermHasOneFormOnASlip) {
    ws.dates.USA = false;
    ws.settings.VarsenTerm = "Varsenne";
    LoadRatingTitles(ws);
    students = {Owing("Able Ann", {"DabB1-" + Day(1)})};
    students[0].SetDemerits("5");
    Open();
    ASSERT_EQ(PrintSlips(ws, choice).slipsPrinted, 1);
    EXPECT_TRUE(Printed("Varsenne Two"));
    const std::vector<std::string> texts = Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
        return text.starts_with("You could be back on Varsenne One on ");
    }));
    for (const std::string& text : texts) {
        // Visits each occurrence of the six-letter stem and demands the full eight letters there.
        // A text that ends in the bare stem yields a shorter substring and fails too.
        for (std::size_t at = text.find("Varsen"); at != std::string::npos; at = text.find("Varsen", at + 1))
            EXPECT_EQ(text.substr(at, 8), "Varsenne") << text;
    }
}

TEST_F(SlipsTest, NobodyOwingIsToldAndNothingPrints) {
    students = {Owing("Able Ann", {"DabB1-" + Day(1)})};
    students[0].SetConsequenceByte(1 << 3);
    Open();
    fakes.prompter.answers.push_back(MsgAnswer::Ok);
    EXPECT_EQ(PrintSlips(ws, choice).end, SlipRunEnd::NobodyOwes);
    EXPECT_EQ(fakes.prompter.messages.back().text, std::string(kNoSlipsMessage));
    EXPECT_TRUE(fakes.printer.items.empty());
}

class SlipWebPages : public WebPages {
public:
    // Keeps each page's lines joined under the page name instead of writing them out. Text is
    // appended, so a test that prints a page twice must clear the map in between.
    bool HTML(Workspace&, const std::string& name, const std::vector<std::string>& body) override {
        for (const std::string& line : body)
            text[name] += line;
        return true;
    }
    std::map<std::string, std::string> text;
};

// From record 9000 on a record number plus 1000 has five digits: the slip,
// its stage note, the improved-level list, the attendance lists and the web
// copy all find the student, with the list sorted by grade (a digit before
// the number) or not.
TEST_F(SlipsTest, AStudentFromRecord9000OnIsFoundByEveryReaderOfTheDaysLists) {
    // The fillers owe nothing and stay off the list; they push Zoe to record 9001, whose number
    // plus 1000 is 10001.
    students.assign(9000, Student("Filler Pat"));
    students.push_back(Owing("Zeller Zoe", {"DabB1-" + Day(1)}));
    students.back().SetDemerits("5");
    Open();
    ws.site.StageNoteMessage = "a:Bring your planner";
    ws.site.ConsequenceTable[1][0] = "Lunch Detention";
    SlipWebPages web;
    ws.webPages = &web;
    ws.paths.WebPath = dir.Path().string();
    for (const bool byGrade : {false, true}) {
        SCOPED_TRACE(byGrade ? "sorted by grade" : "not sorted by grade");
        fakes.printer.items.clear();
        web.text.clear();
        choice.style.sortByGrade = byGrade;
        // The first pass stores mark 3 for level Two. Without setting it back to 2, the second
        // pass would find no level bettered and better.tmp would be empty.
        StudentRecord last(ws.store.students.Read(9001));
        last.SetStageMarks("..2");
        ASSERT_EQ(ws.store.students.Write(9001, last.Bytes()), 0);

        const SlipRun run = PrintSlips(ws, choice);
        EXPECT_EQ(run.slipsPrinted, 1);
        EXPECT_EQ(Lines("list.dat"), (std::vector<std::string>{byGrade ? "abc 7a10001" : "abc a10001"}));
        EXPECT_TRUE(Printed("Zoe Zeller"));
        EXPECT_TRUE(Printed("Bring your planner")) << "the stage note of stage 1";
        EXPECT_EQ(Lines("better.tmp"), (std::vector<std::string>{"2210001"}));
        EXPECT_TRUE(Printed("Zeller, Zoe")) << "the improved-level list";

        // The improved-level list has printed the same name, so it must be cleared before the name
        // can prove anything about the attendance list.
        fakes.printer.items.clear();
        PrintDetentionAttendanceLists(ws);
        EXPECT_TRUE(Printed("List for Lunch Detention"));
        EXPECT_TRUE(Printed("Zeller, Zoe")) << "the attendance list";
        EXPECT_NE(web.text["detention"].find("Zeller, Zoe"), std::string::npos);
    }
}

// A name is text on every web copy that lists it: the improved-level list
// and the detention lists.
TEST_F(SlipsTest, AStudentsNameIsEscapedInTheWebCopies) {
    const std::string name = "<b>Ann & \"Co\"</b>";
    students = {Owing(name, {"DabB1-" + Day(1)})};
    students.back().SetDemerits("5");
    students.back().SetStageMarks("..2");
    Open();
    ws.site.ConsequenceTable[1][0] = "Lunch Detention";
    SlipWebPages web;
    ws.webPages = &web;
    ws.paths.WebPath = dir.Path().string();
    PrintSlips(ws, choice);
    PrintDetentionAttendanceLists(ws);
    // The first word is taken as the last name and a comma follows it, giving <b>Ann, & "Co"</b>
    // before the escaping.
    const std::string escaped = "&lt;b&gt;Ann, &amp; &quot;Co&quot;&lt;/b&gt;";
    for (const char* page : {"better", "detention"}) {
        SCOPED_TRACE(page);
        EXPECT_NE(web.text[page].find(escaped), std::string::npos) << web.text[page];
        EXPECT_EQ(web.text[page].find("<b>"), std::string::npos);
    }
}

}  // namespace
}  // namespace varsen::test
