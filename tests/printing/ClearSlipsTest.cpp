/*
 * Runs the clearing of detention slips on record files and checks what the student records, the
 * extension file and list.dat hold afterwards. Students are set up in memory, Open() writes them
 * out, and OnDisk reads the results back, so a test sees what was really saved. Answers to the
 * program's questions are queued in the prompter before each call. The later tests stop the
 * clearing at each write and let a new start finish it, then reverse a clearing with the undo.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/ConsequenceDialogs.h"
#include "entry/EncoderFixture.h"
#include "entry/UndoClearSlips.h"
#include "printing/ClearSlips.h"
#include "printing/SlipList.h"
#include "store/ChangeJournal.h"
#include "store/changes/Requests.h"

namespace varsen::test {
namespace {

// Students are made with stages 1 to 4 allowed (top stage 4); stage 3 is a
// credit-mask stage and automatic fresh starts are on.
class ClearSlipsTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        ws.settings.SchoolName = "Lakeside";
        ws.settings.AutoStageMask = 1 << 3;
        ws.settings.AutoFreshStart = "on";
        // The first line must not be "done" here, or the clearing asks a second question, whether
        // to clear again.
        dir.Write("list.dat", "abc c1001\r\n");
    }
    std::string Cell(const std::string& head, int age = 1) const { return head + Day(age); }
    StudentRecord Owing(const std::string& name, int stage, const std::vector<std::string>& cells) const {
        StudentRecord r = Student(name);
        // The low bit says a consequence is owed and the bit at the stage number says which, so
        // stage 2 gives 4 + 1 = 5. Crediting takes the low bit away and leaves 4.
        r.SetConsequenceByte(static_cast<std::uint8_t>((1 << stage) | 1));
        r.SetHistory(History(cells));
        return r;
    }
    std::string FirstListLine() const { return dir.Read("list.dat").substr(0, 4); }
};

TEST_F(ClearSlipsTest, EachStudentIsClearedByTheRulesOfItsStage) {
    struct Case {
        const char* why;
        StudentRecord record;
        int byteAfter;
        std::string flagsAfter;
        bool freshStart;
        std::string marksAfter;
    };
    std::vector<std::string> full;
    for (int i = 0; i < 22; ++i)
        full.push_back(Cell("TabP.-", 2));
    // The newest cell is the first, so this puts a stage 4 detention on top of a history whose 22
    // cells are all taken.
    full[0] = Cell("DabA4X");
    StudentRecord creditMask = Owing("Credit Mask", 3, {Cell("DabA3X")});
    // Each ? is a free slot. The repeat mark goes into the first one, the third here, and the
    // stage byte stays 8 + 1 = 9.
    creditMask.SetFlags("AB????");
    StudentRecord nonProgressive = Student("Non Progressive");
    // A backslash in the marks is a consequence still owed and a slash one served, so clearing
    // turns \.4 into /.4.
    nonProgressive.SetStageMarks("\\.4");
    std::vector<Case> cases = {
        {"owes at stage 2: credited", Owing("Stage Two", 2, {Cell("DabA2X")}), 4, "??????", false, "..4"},
        {"credit-mask stage: the repeat mark only", creditMask, 9, "AB\x02???", false, "..4"},
        {"served the top stage: a fresh start", Owing("Top Stage", 4, {Cell("TabP.-"), Cell("DabA4X")}), 16,
         "??????", true, "..4"},
        {"the newest detention below the top stage",
         Owing("Below Top", 4, {Cell("DabA2X"), Cell("DabA4X", 5)}), 16, "??????", false, "..4"},
        {"owes through an assignment, no detention: credited", Owing("Assigned Only", 2, {Cell("AabA2X")}), 4,
         "??????", false, "..4"},
        {"full history: spilled, then the fresh start", Owing("Full History", 4, full), 16, "??????", true,
         "..4"},
        {"a non-progressive consequence owed: marked served", nonProgressive, 0, "??????", false, "/.4"},
    };
    students.clear();
    for (const Case& c : cases)
        students.push_back(c.record);
    students.push_back(Owing("Zyyy Placeholder", 2, {Cell("DabA2X")}));
    Open();

    fakes.prompter.answers = {MsgAnswer::Yes};
    const ClearSlipsResult result = ClearDetentionSlips(ws);

    EXPECT_EQ(result.status, ClearSlipsStatus::Done);
    // Fresh starts are counted among the credited: stage two, top stage, below top, assigned only
    // and full history make five, and two of those got a fresh start. The non-progressive student
    // is in none of the three counts.
    EXPECT_EQ(result.credited, 5);
    EXPECT_EQ(result.freshStarts, 2);
    EXPECT_EQ(result.repeatMarked, 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.why);
        // Records are numbered from 1 in the order the students were added, so case 0 is record 1.
        const StudentRecord after = OnDisk(static_cast<long>(i) + 1);
        EXPECT_EQ(after.ConsequenceByte(), c.byteAfter);
        EXPECT_EQ(after.Flags(), c.flagsAfter);
        EXPECT_EQ(after.StageMarks(), c.marksAfter);
        EXPECT_EQ(after.Cell(0) == FreshStartEntry(ws.dates.dj), c.freshStart) << after.Cell(0);
        if (!c.freshStart) {
            EXPECT_EQ(after.History(), c.record.History());
        }
    }
    // The full history's oldest cells went to a new extension record first.
    const StudentRecord spilled = OnDisk(6);
    // The fresh start entry took cell 0 and moved the detention to cell 1.
    EXPECT_EQ(spilled.Cell(1), Cell("DabA4X"));
    // Record 1 of the extension file is its counter, so the first spill lands in record 2.
    EXPECT_EQ(ExtensionRecord(ws.store.extensions.Read(2)).Cell(0), Cell("TabP.-", 2));
    EXPECT_EQ(OnDisk(8).ConsequenceByte(), 5);  // placeholders are passed over
    EXPECT_EQ(FirstListLine(), "done");
    // Stopped and left stopped for the caller to start again.
    EXPECT_TRUE(timers.calls.starts_with("stop "));
    EXPECT_EQ(timers.calls.find("start"), std::string::npos);
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    EXPECT_FALSE(fakes.progress.shown);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text,
              "Are you sure you want to clear detention slips at this time?");
    EXPECT_EQ(fakes.prompter.messages[0].title, "Lakeside");
}

TEST_F(ClearSlipsTest, CreditMaskStageKeepsOwingAndTheSlipStateIsMaskedOnlyWithTheOption) {
    students = {Owing("Stage Two", 2, {Cell("DabA2X")}), Owing("No Slot", 3, {Cell("DabA3X")})};
    students[0].SetSlipState(0x0C);
    students[1].SetFlags("ABCDEF");
    ws.settings.SpecialRequest = "xh";
    Open();
    fakes.prompter.answers = {MsgAnswer::Yes};
    ClearDetentionSlips(ws);
    // Only bit 0x04 goes: 0x0C is 0x08 + 0x04, and the 0x08 stays.
    EXPECT_EQ(OnDisk(1).SlipState(), 0x08);
    EXPECT_EQ(OnDisk(2).Flags(), "ABCDEF");  // no free slot: still owing, no mark
    EXPECT_EQ(OnDisk(2).ConsequenceByte(), 9);
}

TEST_F(ClearSlipsTest, RefusalsAndCancelsChangeNothing) {
    struct Case {
        const char* why;
        const char* role;
        std::string list;
        std::vector<MsgAnswer> answers;
        ClearSlipsStatus status;
        std::string lastMessage;
    };
    const std::vector<Case> cases = {
        {"No to the question",
         "",
         "abc c1001\r\n",
         {MsgAnswer::No},
         ClearSlipsStatus::Cancelled,
         "Are you sure you want to clear detention slips at this time?"},
        {"already cleared, Cancel",
         "",
         "done\r\n",
         {MsgAnswer::Yes, MsgAnswer::Cancel},
         ClearSlipsStatus::Cancelled,
         "Detention Slips Already Cleared. Try again anyway?"},
        {"a workstation that keeps no changes",
         "Subscribe",
         "abc c1001\r\n",
         {MsgAnswer::Ok},
         ClearSlipsStatus::Refused,
         PrivilegeExceededText("Subscribe")},
    };
    // This student owes, so a clearing that ran despite the answer would change maindata.dat and
    // be noticed.
    students[0] = Owing("Baker Ann", 2, {Cell("DabA2X")});
    Open();
    const std::string before = dir.Read("maindata.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ws.paths.NetUserStatus = c.role;
        dir.Write("list.dat", c.list);
        fakes.prompter.messages.clear();
        // Each row queues its own answers. The Subscribe row has only an Ok, for the refusal comes
        // before the question is asked.
        fakes.prompter.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(ClearDetentionSlips(ws).status, c.status);
        ASSERT_FALSE(fakes.prompter.messages.empty());
        EXPECT_EQ(fakes.prompter.messages.back().text.substr(0, c.lastMessage.size()), c.lastMessage);
        EXPECT_EQ(dir.Read("maindata.dat"), before);
        EXPECT_EQ(dir.Read("list.dat"), c.list);
    }
    // Already cleared, OK: cleared again.
    ws.paths.NetUserStatus = "";
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    EXPECT_EQ(ClearDetentionSlips(ws).status, ClearSlipsStatus::Done);
    EXPECT_EQ(OnDisk(1).ConsequenceByte(), 4);
}

// Stopped at any write, the clearing is none or all of it at the next start:
// the records and the list's "done" together. The start that completes it
// tells the user so, once.
TEST_F(ClearSlipsTest, AClearingStoppedAtAnyWriteIsCompletedWholeOrLeftUndone) {
    std::vector<std::string> full;
    for (int i = 0; i < 22; ++i)
        full.push_back(Cell("TabP.-", 2));
    full[0] = Cell("DabA4X");
    students = {Owing("Stage Two", 2, {Cell("DabA2X")}), Owing("Full History", 4, full),
                Owing("Stage One", 1, {Cell("DabA1X")})};
    // Puts the files back to one starting state. Both stores are closed before their files are
    // replaced, and extend.dat goes back to its counter alone, since a spill left from the last
    // round would make the comparison of whole files fail.
    auto reset = [&] {
        ws.store.students.Close();
        ws.store.extensions.Close();
        dir.Write("extend.dat", ExtensionRecord::Counter(1).Bytes());
        dir.Write("list.dat", "abc b1001\r\nabc d1002\r\n");
        Open();
    };
    auto files = [&] { return dir.Read("maindata.dat") + dir.Read("extend.dat") + dir.Read("list.dat"); };
    auto clear = [&] { ClearDetentionSlips(ws); };
    reset();
    const std::string before = files();
    fakes.prompter.answers = {MsgAnswer::Yes};
    // This first full run does two jobs: it counts the writes to stop at, and it leaves the files
    // in the finished state that is read next.
    const std::size_t writes = WritesOf(clear);
    const std::string after = files();
    ASSERT_EQ(FirstListLine(), "done");
    ASSERT_GE(writes, 5u);  // the journal, three students, the spill, the list, the removal

    // With stop at 0 not one write gets through, and with writes - 1 only the last is missing, so
    // each point of the sequence is tried once.
    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped at write " + std::to_string(stop + 1) + " of " + std::to_string(writes));
        reset();
        StoppedAfter(stop, {MsgAnswer::Yes}, clear);
        // A new workspace stands for the program started again: it has nothing in memory from the
        // stopped run and must work from the files.
        Workspace next;
        WireWorkspace(next);
        fakes.prompter.answers = {MsgAnswer::Ok};
        const InterruptedChanges done = FinishInterruptedChanges(next);
        fakes.prompter.answers.clear();
        // A count of 0 means no interrupted clearing was taken up, and then the three files must
        // be byte for byte as they were.
        if (done.finished == 0) {
            EXPECT_EQ(files(), before);
            EXPECT_TRUE(fakes.prompter.messages.empty());
        } else {
            EXPECT_EQ(files(), after);
            // Stage Two, Full History and Stage One are the 3 credited, and Full History is the 1
            // with a fresh start.
            EXPECT_EQ(MessageTexts(),
                      std::vector<std::string>{
                          "The program stopped while it was clearing the detention slips. The clearing was "
                          "completed when the program started again: 3 students were credited with the "
                          "consequence they owed (1 of them given a fresh start), 0 were marked to be listed "
                          "again, and the slip list was marked done. There is no need to clear the slips "
                          "again."});
        }
        fakes.prompter.messages.clear();
        EXPECT_FALSE(std::filesystem::exists(dir / "maindata.journal"));
        // A second start finds nothing left to do, and tells nothing.
        EXPECT_EQ(FinishInterruptedChanges(next).finished, 0);
    }
}

TEST_F(ClearSlipsTest, UndoingTheClearingMakesTheCreditedStudentOweAgain) {
    // The detention is dated today, because the undo below is given today's date.
    students[0] = Owing("Baker Ann", 1, {Cell("DabA1X", 0)});
    Open();
    fakes.prompter.answers = {MsgAnswer::Yes};
    ClearDetentionSlips(ws);
    ASSERT_EQ(OnDisk(1).ConsequenceByte(), 2);

    const std::string date = ConvertDateCode(ws.dates, Day(0), fakes.clock.Now().date);
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};  // reactivate; the count
    EXPECT_EQ(UndoClearSlips(ws, date).reactivated, 1);
    // Stage 1 owed is 2 + 1 = 3, credited is 2, and the undo brings the low bit back.
    EXPECT_EQ(OnDisk(1).ConsequenceByte(), 3);
}

}  // namespace
}  // namespace varsen::test
