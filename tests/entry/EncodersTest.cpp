/*
 * Runs typed batches of infractions and minors through to the files and checks what ends up on
 * disk. FinishBatch turns the grid's entries into history cells, demerits, consequence byte,
 * notes, work list and call-home lines, and returns what it could not enter; a few cases call
 * SameDaySlip, DoubleMinorTrigger or EncodeDetentions directly. Students must be set up before the
 * files are opened. Checks usually reload a record first, and some then read further fields from
 * the current student that this leaves behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EncoderFixture.h"
#include "entry/DetentionEncoder.h"
#include "entry/FinishBatch.h"
#include "entry/MinorEncoder.h"
#include "store/formats/CallHome.h"
#include "store/rules/VarsenRules.h"

namespace varsen::test {
namespace {

class EncodersTest : public EncoderFixture {
protected:
    // The parts of a record that an encoded entry can change, gathered so that one read serves
    // several checks.
    struct Written {
        std::vector<std::string> cells;
        std::string demerits;
        int byte = 0;
        int level = 0;
    };
    // The record as it stands on disk, with the level read from it.
    Written OnDiskNow(long n) {
        // Replaces the workspace's current student. Checks that read CurrentStudent directly, such
        // as those of StageMarks and EditMark, must follow the call for the right record.
        ws.store.CurrentStudent = OnDisk(n);
        Written w;
        for (std::size_t i = 0; i < kHistoryCells; ++i)
            w.cells.push_back(ws.store.CurrentStudent.Cell(i));
        w.demerits = TrimBlanks(ws.store.CurrentStudent.Demerits());
        w.byte = ws.store.CurrentStudent.ConsequenceByte();
        w.level = ComputeVarsenLevel(ws.store.CurrentStudent, ws.site, ws.settings).level;
        return w;
    }
};

class NamingRecordWindow : public RecordWindow {
public:
    // Notes the name at the moment of showing, since the current student may be another one by the
    // time the test looks.
    void Video(Workspace& ws) override { shown.push_back(TrimBlanks(ws.store.CurrentStudent.StudentName())); }
    void CloseRecordWindow(Workspace&) override { ++closed; }
    std::vector<std::string> shown;
    int closed = 0;
};

TEST_F(EncodersTest, ABatchOfThreeStudentsWritesEntriesDemeritsLevelAndStage) {
    // Theo Moss's history is full: its 14 oldest cells go to extension record 2.
    std::vector<std::string> old;
    // Twenty-two cells leave no room. With the new entry on top, the eight newest old cells stay,
    // a link follows, and the other 14 fill one extension record.
    for (int i = 0; i < 22; ++i)
        old.push_back("Cab1.." + Day(50 + i));
    students[2].SetHistory(History(old));
    Open();
    const std::filesystem::path notes = dir / "NotesVRS08" / "1001";
    std::filesystem::create_directories(notes);
    dir.Write("NotesVRS08/1001/1001At.tmp", "Kept arguing.\r\n");

    EntryBatch batch;
    batch.entries = {
        {GridDate(0), "Theo Moss", "abc ", "A", ""},
        {GridDate(0), "Mary Ann Lane", "def ", "C", ""},  // stored "Lane Mary Ann"
        {GridDate(0), "Ann Baker", "abc ", "AB", (notes / "1001At.tmp").string()},
    };
    // The last argument selects the kind of batch: false for infractions, true for minors.
    const FinishResult result = FinishBatch(ws, batch, false);

    EXPECT_EQ(result.status, FinishStatus::Done);
    EXPECT_EQ(result.entered, 3);
    EXPECT_TRUE(result.notEntered.empty());
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    EXPECT_NE(timers.calls.find("stop"), std::string::npos);

    // B (weight 5) stands later in the list than A: it leads; A is a further code.
    const Written baker = OnDiskNow(1);
    EXPECT_EQ(baker.cells[0], "DabB1XDB");
    EXPECT_EQ(baker.cells[1], "MabA .DB");
    EXPECT_EQ(baker.cells[2], "////////");
    // Only the leading code counts: B gives 5, and the further code A adds nothing.
    EXPECT_EQ(baker.demerits, "5");
    EXPECT_EQ(baker.byte, 3);  // owed, stage 1
    EXPECT_EQ(baker.level, 2);
    // The temporary note is renamed after the leading entry, not after the further code's cell.
    EXPECT_EQ(dir.Read("NotesVRS08/1001/" + NoteFileStem("DabB1XDB") + ".txt"), "Kept arguing.\r\n");
    EXPECT_FALSE(std::filesystem::exists(notes / "1001At.tmp"));

    // C weighs 2: non-progressive, no stage, the pending mark in StageMarks.
    const Written lane = OnDiskNow(2);
    EXPECT_EQ(lane.cells[0], "DcdC@XDB");
    EXPECT_EQ(lane.demerits, "2");
    EXPECT_EQ(lane.byte, 0);
    EXPECT_EQ(lane.level, 2);
    // Reads the record that OnDiskNow(2) has just loaded, so it must stay ahead of the load of
    // record 3.
    EXPECT_EQ(ws.store.CurrentStudent.StageMarks(), "\\.4");

    const Written moss = OnDiskNow(3);
    EXPECT_EQ(moss.cells[0], "DabA1XDB");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(moss.cells[static_cast<std::size_t>(i) + 1], old[static_cast<std::size_t>(i)]);
    // Record 1 of the extension file is its counter, so the first spill goes to record 2.
    EXPECT_EQ(moss.cells[9], "EXTE0002");
    EXPECT_EQ(moss.cells[10], "////////");
    EXPECT_EQ(moss.demerits, "3");
    EXPECT_EQ(moss.byte, 3);
    EXPECT_EQ(moss.level, 2);
    const ExtensionRecord spilled(ws.store.extensions.Read(2));
    EXPECT_EQ(spilled.Cell(0), old[8]);
    EXPECT_EQ(spilled.Cell(13), old[21]);
    EXPECT_EQ(spilled.OwnerName(), "Moss Theo    ");
}

TEST_F(EncodersTest, SameDayInfractionsShareOneSlipWhateverTheDayCodeHolds) {
    // "CT": a day code with a "T" in it, as every 25th day has.
    ASSERT_EQ(Day(7), "CT");
    // "T" is also the kind letter of a minor, so a search for it anywhere in a cell would take
    // these detentions for minors.
    Open();
    EntryBatch batch;
    batch.entries = {
        {GridDate(7), "Ann Baker", "abc", "B", ""},
        {GridDate(7), "Ann Baker", "abc", "A", ""},
    };
    ASSERT_EQ(FinishBatch(ws, batch, false).entered, 2);
    const Written baker = OnDiskNow(1);
    // B was typed first but ends up on top: A is encoded before it and takes stage 1, then B takes
    // stage 2.
    EXPECT_EQ(baker.cells[0], "DabB2XCT");
    EXPECT_EQ(baker.cells[1], "DabA1xCT");  // the older slip is shared
    EXPECT_EQ(baker.demerits, "8");
    // Bit 1 is owed and bit 4 is stage 2; bit 2, stage 1, is not set.
    EXPECT_EQ(baker.byte, 5);  // owed, stage 2
}

TEST(SameDaySlipTest, PassesOverEntriesByTheirKindLetter) {
    struct Case {
        std::vector<std::string> cells;
        char stage;
        char expected;           // character 6 of the new entry
        std::string olderAfter;  // the progressive detention afterwards, when there is one
    };
    // In the first case a stage 2 entry meets a stage 1 slip of the same day: the new entry gets
    // "X" and the older cell's "X" drops to "x". With stage "@" it is the new entry that gets "x",
    // and the older cell stays as it was. In the long case the slip found is another staff
    // member's, so the staff key plays no part.
    const std::vector<Case> cases = {
        {{"DabA1XCT"}, '2', 'X', "DabA1xCT"},
        {{"DabA1XCT"}, '@', 'x', "DabA1XCT"},
        // Minors, further codes, deleted entries and non-progressive slips are passed over.
        {{"TmnP.-CT", "mmnQ .CT", "MabB .CT", "YabP.-CT", "XabA1XCT", "DabC@XCT", "DmnA1XCT"},
         '3',
         'X',
         "DmnA1xCT"},
        {{"Cab1..CT", "DabA1XCT"}, '2', 'X', "DabA1XCT"},  // a parent contact ends the search
        {{"DabA1XCS"}, '2', 'X', "DabA1XCS"},              // another day
        {{"EXTE0002", "DabA1XCT"}, '2', 'X', "DabA1XCT"},  // the slip lies behind a link
    };
    for (const Case& c : cases) {
        std::string history;
        for (const std::string& cell : c.cells)
            history += cell;
        history.resize(kHistoryLength, '/');
        SCOPED_TRACE(history.substr(0, 8 * c.cells.size()));
        // Returns the new entry's slip character and may rewrite the older slip inside the history
        // passed in, hence the second check.
        EXPECT_EQ(SameDaySlip(history, "CT", c.stage), c.expected);
        // The detention of interest is the last cell of each case; cells are 8 characters long.
        EXPECT_EQ(history.substr(8 * (c.cells.size() - 1), 8), c.olderAfter);
    }
}

TEST_F(EncodersTest, EnoughMinorsTriggerADetentionAndEveryThirdAlertsTheCounselor) {
    ws.site.DoubleMinorRule = "y2prog";
    ws.site.CounselorAlert = "yes";
    ws.paths.NetUserStatus = "Edit";
    // Two minors inside the 21 days; the one entered below makes three, enough for both the
    // trigger of 2 and the counselor alert.
    students[1].SetHistory(History({"TcdP.@" + Day(3), "TcdP.@" + Day(5)}));
    Open();
    EntryBatch batch;
    batch.entries = {
        {GridDate(1), "Mary Ann Lane", "abc", "P", ""},
        // Alone and outside the call-home window: a count of 0 is no third minor.
        {GridDate(30), "Ann Baker", "abc", "P", ""},
    };
    const FinishResult result = FinishBatch(ws, batch, true);
    ASSERT_EQ(result.entered, 2);
    EXPECT_TRUE(result.problems.empty());

    // The triggered detention is dated today, above the minor of yesterday.
    const Written lane = OnDiskNow(2);
    // The detention carries the key "o1" and the code ":", not the staff member's key and the
    // minor's code.
    EXPECT_EQ(lane.cells[0], "Do1:1XDB");
    EXPECT_EQ(lane.cells[1], "TabP.@" + Day(1));
    EXPECT_EQ(lane.cells[2], "TcdP.@" + Day(3));
    EXPECT_EQ(lane.demerits, "5");  // ":" 2, three minors of 1
    EXPECT_EQ(lane.byte, 3);
    EXPECT_EQ(ws.store.CurrentStudent.EditMark(), "E");

    const Written baker = OnDiskNow(1);
    EXPECT_EQ(baker.cells[0], "TabP.@" + Day(30));
    EXPECT_EQ(baker.cells[1], "////////");

    EXPECT_EQ(ReadCallHomeList(ws.paths.WorkingDir),
              std::vector<std::string>{CounselorAlertLine("Lane Mary Ann")});
    // Numbers are padded to ten characters, one line for each student changed.
    EXPECT_EQ(Lines("MyWork.txt"), (std::vector<std::string>{"1001      ", "1002      "}));
}

TEST_F(EncodersTest, DoubleMinorRuleSetsTheTrigger) {
    // A digit after the "y" is the trigger; without one it is 2, and a trailing "prog" does not
    // alter the number.
    const std::vector<std::pair<std::string, int>> cases = {{"yes", 2}, {"y", 2}, {"y3", 3}, {"y4prog", 4}};
    for (const auto& [rule, trigger] : cases)
        EXPECT_EQ(DoubleMinorTrigger(rule), trigger) << rule;
}

TEST_F(EncodersTest, AStudentDeletedBeforeDoneIsListedAndKeptWhileTheOthersAreWritten) {
    Open();
    EntryBatch batch;
    batch.entries = {
        {GridDate(0), "Theo Moss", "abc ", "A", ""},
        {GridDate(0), "Mary Ann Lane", "def ", "C", ""},
        {GridDate(0), "[1001] Ann Baker", "abc ", "A", ""},
    };
    // Deleted in the record window after the entry was typed.
    StudentRecord deleted = OnDisk(2);
    // Changes the file behind the batch's back: the name typed in the entry now belongs to no
    // record.
    deleted.SetStudentName("zzz zzz");
    ASSERT_EQ(ws.store.students.Write(2, deleted.Bytes()), 0);

    const FinishResult result = FinishBatch(ws, batch, false);
    EXPECT_EQ(result.entered, 2);
    // The entry comes back exactly as typed, together with the reason, so that it can be entered
    // again.
    ASSERT_EQ(result.notEntered, (std::vector<NotEnteredEntry>{{batch.entries[1], "student not found"}}));
    EXPECT_NE(result.message.find("Mary Ann Lane"), std::string::npos);
    EXPECT_NE(result.message.find("\"Not Entered.txt\""), std::string::npos);
    EXPECT_EQ(OnDisk(1).Cell(0), "DabA1XDB");
    EXPECT_EQ(OnDisk(2).Cell(0), "////////");
    EXPECT_EQ(OnDisk(3).Cell(0), "DabA1XDB");

    const std::vector<std::string> kept = Lines("Not Entered.txt");
    // One heading line with the date, then one tab-separated line per entry; the blank after "def"
    // is kept.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(kept[0].starts_with("--- " + ws.dates.dt)) << kept[0];
    EXPECT_EQ(kept[1], "10-15\tMary Ann Lane\tdef \tC\tstudent not found");

    // Taken back for entering again; minor entries are not among them.
    EXPECT_TRUE(TakeNotEntered(ws, true).entries.empty());
    // Taking the matching kind removes the file. The request for minors above had to come first
    // and leave it in place.
    const TakenEntries taken = TakeNotEntered(ws, false);
    EXPECT_EQ(taken.entries, result.notEntered);
    EXPECT_FALSE(std::filesystem::exists(dir / "Not Entered.txt"));
}

TEST_F(EncodersTest, AnAbsenceLineAsksForNoCallHome) {
    ws.site.CallHomeEvents = 1;  // every entry asks its staff member to call home
    // An earlier detention by the same staff member, inside the 21 days: if the absence were
    // checked for a call home, this one event would reach the limit of 1.
    students[2].SetHistory(History({"DabA1X" + Day(2)}));
    Open();
    EntryBatch batch;
    batch.entries = {
        {GridDate(0), "Theo Moss", "abc", "0", ""},
        {GridDate(1), "Ann Baker", "abc", "A", ""},  // encoded first: older
    };
    // The absence counts as entered although it writes no cell.
    ASSERT_EQ(FinishBatch(ws, batch, false).entered, 2);
    EXPECT_EQ(ReadCallHomeList(ws.paths.WorkingDir),
              std::vector<std::string>{CallHomeRequestLine("ab", "Baker Ann")});
    const Written moss = OnDiskNow(3);
    EXPECT_EQ(moss.cells[0], "DabA1X" + Day(2));  // no entry for an absence
    EXPECT_EQ(moss.byte, 3);                      // owed again
}

TEST_F(EncodersTest, TwoIdenticalTopEntriesAskWhetherToDeleteOne) {
    for (MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {answer};
        NamingRecordWindow window;
        ws.recordWindow = &window;
        // Laid afresh in each round, because the round before has rewritten the record.
        students[0].SetHistory(History({"DabA1X" + Day(0)}));
        Open();
        // The encoder's own line format: the day code first, the staff key and code from the fifth
        // character, and the name from the fifteenth.
        const EncodeResult result = EncodeDetentions(ws, {"DB00abA.......Ann Baker"});
        ASSERT_EQ(result.entered, 1);

        ASSERT_EQ(fakes.prompter.messages.size(), 1u);
        EXPECT_EQ(fakes.prompter.messages[0].text,
                  " Your top two entries are exactly the same, shall we delete one?");
        EXPECT_EQ(fakes.prompter.messages[0].title, "Warning...");
        // The student is shown under the stored name for the question, and the window is closed
        // once afterwards.
        EXPECT_EQ(window.shown, std::vector<std::string>{"Baker Ann"});
        EXPECT_EQ(window.closed, 1);
        const StudentRecord baker = OnDisk(1);
        if (answer == MsgAnswer::Yes) {
            // Yes leaves a single entry, still at stage 1 with its own slip.
            EXPECT_EQ(baker.Cell(0), "DabA1XDB");
            EXPECT_EQ(baker.Cell(1), "////////");
        } else {
            // No keeps both: the new one moves to stage 2, and the older one's "x" marks the
            // shared slip.
            EXPECT_EQ(baker.Cell(0), "DabA2XDB");
            EXPECT_EQ(baker.Cell(1), "DabA1xDB");
        }
        // The window lives only for this round, so the workspace must not keep pointing at it.
        ws.recordWindow = nullptr;
    }
}

}  // namespace
}  // namespace varsen::test
