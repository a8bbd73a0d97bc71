#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EncoderFixture.h"
#include "base/WorkFiles.h"
#include "entry/ConsequenceDialogs.h"
#include "entry/ConsequencesServed.h"
#include "entry/DirectAssign.h"
#include "entry/FreshStarts.h"
#include "store/WorkspaceRules.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentWrites.h"
#include "store/records/DayCode.h"

namespace varsen::test {
namespace {

// Ruth (record 1) with a detention of code B (5 demerits, stage 1) from
// yesterday; the site's consequence list has stages 1-7 and the specials A-C.
class ConsequenceDialogsTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        for (int i = 1; i <= 7; ++i)
            ws.site.ConsequenceTable[i][0] = "Stage " + std::to_string(i);
        ws.site.ConsequenceTable[8][0] = "Special A";
        ws.site.ConsequenceTable[9][0] = "Special B";
        ws.site.ConsequenceTable[10][0] = "Special C";
        ws.site.DirectCodes = "ca";
        ws.site.DirectAssignTable = {"c cheating", "a fighting"};
        ws.recordWindow = &recordWindow;
        ws.requests = &requests;
        students[0].SetHistory(History({Detention(1)}));
        students[0].SetConsequenceByte(3);  // stage 1, owed
        students[0].SetSlipState(10);       // slips of stages 1 and 3
    }
    std::string Detention(int age) const { return "DabB1X" + Day(age); }
    void OpenOn(long n) {
        Open();
        ws.store.CurrentRecordNumber = n;
        ws.store.CurrentStudent = OnDisk(n);
    }
    DirectAssignForm Form() const {
        DirectAssignForm form;
        form.infraction = "c cheating";
        form.consequence = 8;  // Special B
        form.staffBox = "abc";
        form.dateBox = ws.dates.dt;
        form.holdLevel = 3;
        return form;
    }
    MarkServedForm Served(int consequence, bool fresh = false) const {
        return {consequence, ws.dates.dt, fresh};
    }
    std::string Ident() const { return StudentIdent(OnDisk(1)); }

    CountingRecordWindow recordWindow;
    RecordingRequests requests;
};

// An action dated five days back on a full history spills its oldest
// entries, then puts the history into date order: several writes to both
// record files. Stopped at any of them, the next start finds the action
// wholly done or not at all, never an entry lost or kept twice.
TEST_F(ConsequenceDialogsTest, AnOlderEntryStoppedAtAnyWriteIsWholeOrNoneAtTheNextStart) {
    const std::string fiveDaysAgo = ConvertDateCode(ws.dates, Day(5), fakes.clock.Now().date);
    auto form = [&] {
        DirectAssignForm f = Form();
        f.dateBox = fiveDaysAgo;
        return f;
    };
    auto levelForm = [&](int level) {
        DirectAssignForm f = form();
        f.infraction.clear();
        f.holdLevel = level;
        return f;
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<MsgAnswer> answers;
    };
    const std::vector<Case> cases = {
        {"assignment",
         [&] {
             DirectAssignForm f = form();
             DirectAssignOk(ws, f);
         },
         {}},
        {"Bravo points", [&] { AwardBravoPoints(ws, form(), 3); }, {MsgAnswer::Yes}},
        {"forced onto level 2",
         [&] {
             DirectAssignForm f = levelForm(2);
             ForceLevel(ws, f);
         },
         {MsgAnswer::Yes}},
        {"fresh start",
         [&] {
             DirectAssignForm f = levelForm(4);
             GiveFreshStart(ws, f);
         },
         {MsgAnswer::Yes}},
        {"served with a fresh start",
         [&] {
             MarkConsServedOk(ws, {0, fiveDaysAgo, true});
         },
         {}},
    };
    std::vector<std::string> full;
    for (int age = 0; age < static_cast<int>(kHistoryCells); ++age)
        full.push_back(Detention(age));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StopPoints points = ExpectWholeOrNone(
            [&] {
                OpenFirstWith(full);
                ws.store.CurrentRecordNumber = 1;
                ws.store.CurrentStudent = OnDisk(1);
            },
            c.act, [&] { return dir.Read("maindata.dat") + dir.Read("extend.dat"); }, c.answers);
        EXPECT_GE(points.writes, 3u);
    }
}

// Each action changes the record as it should; the record on disk is read.
TEST_F(ConsequenceDialogsTest, EachActionChangesTheRecord) {
    const std::string today = Day(0);
    struct Case {
        const char* name;
        std::string flags;
        std::function<DialogResult()> act;
        std::vector<std::string> top;  // the newest cells after the action
        int slipState;
        std::string flagsAfter;
        int consequenceByte;
        char holdMark;  // character 2 of StageMarks
        std::string demerits;
        std::string question;  // the confirmation the action asks for, "" when none
    };
    const std::vector<Case> cases = {
        {"assignment held on level 3",
         "??????",
         [this] {
             DirectAssignForm form = Form();
             return DirectAssignOk(ws, form);
         },
         {"AabcB3" + today, Detention(1)},
         10,
         "??????",
         3,
         '.',
         "16",
         ""},
        {"three Bravo points",
         "??????",
         [this] { return AwardBravoPoints(ws, Form(), 3); },
         {"Bab..3" + today, Detention(1)},
         10,
         "??????",
         3,
         '.',
         "2",
         "Award 3 points to Ann Baker from abc?"},
        {"forced onto level 2",
         "??????",
         [this] {
             DirectAssignForm form = Form();
             form.infraction.clear();
             form.holdLevel = 2;
             return ForceLevel(ws, form);
         },
         {"FORCE2" + today, Detention(1)},
         10,
         "??????",
         3,
         '.',
         "1",
         "Force Ann Baker onto Varsen 2 as of " + ws.dates.dt + "?"},
        {"fresh start",
         "??????",
         [this] {
             DirectAssignForm form = Form();
             form.infraction.clear();
             return GiveFreshStart(ws, form);
         },
         {"FRESH-" + today, Detention(1)},
         10,
         "??????",
         0,
         '.',
         "5",
         "Give Ann Baker a Fresh Start effective " + ws.dates.dt + "?"},
        {"stage 3 served, marker freed",
         std::string("\x02?????"),
         [this] { return MarkConsServedOk(ws, Served(2)); },
         {"So13.-" + today, Detention(1)},
         2,
         "??????",
         2,
         '.',
         "5",
         ""},
        {"special C served, no marker",
         "??????",
         [this] { return MarkConsServedOk(ws, Served(9)); },
         {"So1C.-" + today, Detention(1)},
         10,
         "??????",
         3,
         '.',
         "5",
         ""},
        {"served with a fresh start",
         "??????",
         [this] { return MarkConsServedOk(ws, Served(0, true)); },
         {"FRESH-" + today, "So11.-" + today, Detention(1)},
         8,
         "??????",
         0,
         '.',
         "5",
         ""},
        {"locked on level 4",
         "??????",
         [this] { return ToggleLockOnFour(ws, kLockCaption).result; },
         {Detention(1)},
         10,
         "+?????",
         3,
         '.',
         "5",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        students[0].SetFlags(c.flags);
        students[0].SetStageMarks(".+4");
        OpenOn(1);
        fakes.prompter.messages.clear();
        if (!c.question.empty())
            fakes.prompter.answers = {MsgAnswer::Yes};
        const DialogResult result = c.act();
        if (c.question.empty()) {
            EXPECT_TRUE(fakes.prompter.messages.empty());
        } else {
            ASSERT_EQ(fakes.prompter.messages.size(), 1u);
            EXPECT_EQ(fakes.prompter.messages[0].text, c.question);
        }
        EXPECT_TRUE(result.warning.empty()) << result.warning;
        EXPECT_TRUE(result.problems.empty());
        EXPECT_TRUE(result.close);

        const StudentRecord r = OnDisk(1);
        for (std::size_t i = 0; i < c.top.size(); ++i)
            EXPECT_EQ(r.Cell(i), c.top[i]) << "cell " << i;
        EXPECT_EQ(r.Cell(c.top.size()), kEmptyHistoryCell);
        EXPECT_EQ(r.SlipState(), c.slipState);
        EXPECT_EQ(r.Flags(), c.flagsAfter);
        EXPECT_EQ(r.ConsequenceByte(), c.consequenceByte);
        EXPECT_EQ(r.StageMarks()[1], c.holdMark);
        EXPECT_EQ(TrimBlanks(r.Demerits()), c.demerits);
        EXPECT_EQ(ws.store.CurrentRecordNumber, 1);
        EXPECT_EQ(r.EditMark(), students[0].EditMark()) << "no request mark on a stand-alone workstation";
        EXPECT_GE(recordWindow.shown, 1);
    }
    EXPECT_TRUE(requests.sent.empty());
}

// An entry dated before the one behind it puts the history into date order.
TEST_F(ConsequenceDialogsTest, AnOlderEntryIsPutIntoDateOrder) {
    OpenOn(1);
    MarkServedForm form = Served(0);
    form.dateBox = ConvertDateCode(ws.dates, Day(5), fakes.clock.Now().date);
    ASSERT_TRUE(MarkConsServedOk(ws, form).close);
    EXPECT_EQ(OnDisk(1).Cell(0), Detention(1));
    EXPECT_EQ(OnDisk(1).Cell(1), "So11.-" + Day(5));
}

// Force with an offence still chosen stores the assignment first, then the
// force on top of it.
TEST_F(ConsequenceDialogsTest, ForceStoresAPendingAssignmentFirst) {
    OpenOn(1);
    DirectAssignForm form = Form();
    fakes.prompter.answers = {MsgAnswer::Yes};
    const DialogResult result = ForceLevel(ws, form);
    EXPECT_TRUE(result.close);
    EXPECT_TRUE(form.holdWindow);
    EXPECT_EQ(OnDisk(1).Cell(0), "FORCE3" + Day(0));
    EXPECT_EQ(OnDisk(1).Cell(1), "AabcB3" + Day(0));

    // A pending assignment that fails its checks stops the force.
    OpenOn(2);
    fakes.prompter.messages.clear();
    form = Form();
    form.consequence = -1;
    EXPECT_EQ(ForceLevel(ws, form).warning, kNoConsequenceWarning);
    EXPECT_EQ(OnDisk(2).History(), students[1].History());
    EXPECT_TRUE(fakes.prompter.messages.empty());
}

TEST_F(ConsequenceDialogsTest, ChecksComeFirstAndChangeNothing) {
    OpenOn(1);
    const std::string stored = OnDisk(1).Bytes();
    DirectAssignForm none;
    none.dateBox = ws.dates.dt;
    EXPECT_EQ(DirectAssignOk(ws, none).warning, kNoInfractionWarning);

    DirectAssignForm untouchedStaff = Form();
    untouchedStaff.staffBox = std::string(kStaffBoxPrompt);
    EXPECT_EQ(DirectAssignOk(ws, untouchedStaff).warning, kNoStaffWarning);

    DirectAssignForm unknownStaff = Form();
    unknownStaff.staffBox = "zq";  // no such code, and no window to add it
    EXPECT_EQ(DirectAssignOk(ws, unknownStaff).warning, kNoStaffWarning);

    DirectAssignForm badDate = Form();
    badDate.dateBox = "13-45-08";
    EXPECT_EQ(DirectAssignOk(ws, badDate).warning, kAssignDateWarning);
    fakes.prompter.answers = {MsgAnswer::Ok};
    const DialogResult bravo = AwardBravoPoints(ws, badDate, 2);
    EXPECT_FALSE(bravo.close);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, kBravoDateMessage);

    EXPECT_EQ(MarkConsServedOk(ws, Served(-1)).warning, kNoConsequenceWarning);
    MarkServedForm servedBadDate = Served(0);
    servedBadDate.dateBox = "someday";
    EXPECT_EQ(MarkConsServedOk(ws, servedBadDate).warning, kInvalidDateMessage);

    // Bravo answered No stays open and writes nothing.
    fakes.prompter.answers = {MsgAnswer::No};
    EXPECT_FALSE(AwardBravoPoints(ws, Form(), 4).close);
    EXPECT_EQ(fakes.prompter.messages.back().text, "Award 4 points to Ann Baker from abc?");
    EXPECT_EQ(OnDisk(1).Bytes(), stored);
}

// On an editor workstation each change is written here, marked "X" and
// sent to the publisher.
TEST_F(ConsequenceDialogsTest, AnEditorSendsEachChangeToThePublisher) {
    ws.paths.NetUserStatus = "Edit";
    ws.paths.UserId = "ed1";
    OpenOn(1);
    DirectAssignForm form = Form();
    ASSERT_TRUE(DirectAssignOk(ws, form).close);
    fakes.prompter.answers = {MsgAnswer::Yes};
    ASSERT_TRUE(AwardBravoPoints(ws, Form(), 2).close);
    ASSERT_TRUE(MarkConsServedOk(ws, Served(0, true)).close);
    ASSERT_TRUE(ToggleLockOnFour(ws, kLockCaption).result.close);

    const std::string d = Day(0);
    const std::vector<RecordingRequests::Sent> expected = {
        {"EVE", "ed1", {"AabcB3" + d + Ident()}},   {"EVE", "ed1", {"Bab..2" + d + Ident()}},
        {"EVE", "ed1", {"So11.-" + d + Ident()}},   {"EVE", "ed1", {"FRESH-" + d + Ident()}},
        {"FLG", "ed1", {">" + Ident() + "+?????"}},
    };
    EXPECT_EQ(requests.sent, expected);
    EXPECT_EQ(OnDisk(1).EditMark(), "X");
    EXPECT_EQ(OnDisk(1).Cell(0), "FRESH-" + d);
}

// A launch with the network down works on its own copy: the change is kept
// here, nothing is sent, and the user is told that it is not sent.
TEST_F(ConsequenceDialogsTest, ANetworkDownLaunchKeepsTheChangeAndSaysItIsNotSent) {
    ws.paths.NetUserStatus = "Network Down";
    ws.paths.UserId = "ed1";
    OpenOn(1);
    fakes.prompter.answers = {MsgAnswer::Ok};
    DirectAssignForm form = Form();
    const DialogResult result = DirectAssignOk(ws, form);
    EXPECT_TRUE(result.close);
    EXPECT_TRUE(result.stored);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, PrivilegeExceededText("Network Down"));
    EXPECT_EQ(OnDisk(1).Cell(0), "AabcB3" + Day(0));
    EXPECT_EQ(OnDisk(1).EditMark(), students[0].EditMark());
    EXPECT_TRUE(requests.sent.empty());
}

// A workstation that may not change records, or cannot send the change,
// is warned and writes nothing: a subscriber, a user at Staff level, an
// editor without a user id, and a contributor, who makes no change to a
// discipline history.
TEST_F(ConsequenceDialogsTest, ARoleThatCannotSendIsWarnedAndNothingIsWritten) {
    const std::vector<std::function<DialogResult()>> actions = {
        [this] {
            DirectAssignForm form = Form();
            return DirectAssignOk(ws, form);
        },
        [this] { return AwardBravoPoints(ws, Form(), 1); },
        [this] {
            DirectAssignForm form = Form();
            form.infraction.clear();
            return ForceLevel(ws, form);
        },
        [this] {
            DirectAssignForm form = Form();
            form.infraction.clear();
            return GiveFreshStart(ws, form);
        },
        [this] { return MarkConsServedOk(ws, Served(0, true)); },
        [this] { return ToggleLockOnFour(ws, kLockCaption).result; },
    };
    struct Role {
        const char* status;
        const char* userId;
    };
    for (const Role role :
         {Role{"Subscribe", "sub1"}, Role{"Staff", "sta1"}, Role{"Edit", ""}, Role{"Contribute", "con1"}}) {
        for (std::size_t i = 0; i < actions.size(); ++i) {
            SCOPED_TRACE(std::string(role.status) + " action " + std::to_string(i));
            ws.paths.NetUserStatus = role.status;
            ws.paths.UserId = role.userId;
            OpenOn(1);
            fakes.prompter.messages.clear();
            fakes.prompter.answers = {MsgAnswer::Ok};
            const DialogResult result = actions[i]();
            EXPECT_FALSE(result.close);
            EXPECT_FALSE(result.stored);
            ASSERT_EQ(fakes.prompter.messages.size(), 1u);
            EXPECT_EQ(fakes.prompter.messages[0].text, PrivilegeExceededText(role.status));
            EXPECT_EQ(OnDisk(1).Bytes(), students[0].Bytes());
        }
    }
    EXPECT_TRUE(requests.sent.empty());
}

// Giving every student a fresh start is one change, and so is the fresh
// start with level 1 when both answers are Yes: stopped at any of its
// writes, the next start finds every student given all of it or none of
// it, so that the window made again never gives a student a second fresh
// start, and the start that finishes it tells what it finished.
TEST_F(ConsequenceDialogsTest, TheWholeSchoolFreshStartStoppedAtAnyWriteIsGivenToAllOrNone) {
    ws.settings.GradeSpan = "6";
    ws.settings.VarsenTerm = "Varsen";
    for (StudentRecord& student : students) {
        student.SetGradeCode("6");
        student.SetHistory(History({Detention(2)}));
    }
    // Yes to the fresh start and the answer of the case to level 1, whether
    // or not a stop ended the program before the second question; every
    // notice taken.
    struct FreshStartAnswers : Prompter {
        std::string date;
        MsgAnswer levelOne = MsgAnswer::No;
        MsgAnswer Message(const MessageRequest& request) override {
            if (request.text.starts_with("GIVE ALL STUDENTS A FRESH START"))
                return MsgAnswer::Yes;
            return request.buttons == MsgButtons::YesNo ? levelOne : MsgAnswer::Ok;
        }
        std::optional<std::string> Input(const InputRequest&) override { return date; }
        void Beep() override {}
    } answers;
    answers.date = ws.dates.dt;
    ws.platform.prompter = &answers;
    const struct {
        MsgAnswer levelOne;
        std::string top;
        std::string told;
    } cases[] = {
        {MsgAnswer::No, "FRESH-" + Day(0),
         "The program stopped while it was giving all students a fresh start. This was completed when the "
         "program started again; there is no need to do it again."},
        {MsgAnswer::Yes, "FORCE1" + Day(0),
         "The program stopped while it was giving all students a fresh start and placing all students on "
         "Varsen 1. This was completed when the program started again; there is no need to do it again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        answers.levelOne = c.levelOne;
        const StopPoints points = ExpectWholeOrNone(
            [&] {
                ws.store.students.Close();
                ws.store.extensions.Close();
                Open();
            },
            [&] { ContinueFreshStarts(ws, {true}, fakes.progress); },
            [&] { return dir.Read("maindata.dat") + dir.Read("extend.dat"); });
        EXPECT_GE(points.writes, 3u);
        EXPECT_GT(points.finished, 0u);
        EXPECT_EQ(points.told, std::vector<std::string>{c.told});
        EXPECT_EQ(OnDisk(1).Cell(0), c.top);
    }
}

TEST_F(ConsequenceDialogsTest, TheWholeSchoolFreshStartAsksTheCodeMaskedAndSkipsWhomItShould) {
    fakes.prompter.inputs = {"618", "617"};
    EXPECT_FALSE(AskFreshAllCode(ws));
    EXPECT_TRUE(AskFreshAllCode(ws));
    ASSERT_EQ(fakes.prompter.prompts.size(), 2u);
    EXPECT_TRUE(fakes.prompter.prompts[0].masked);
    EXPECT_EQ(fakes.prompter.prompts[0].prompt, kFreshAllCodePrompt);
    EXPECT_EQ(fakes.prompter.prompts[0].title, kFreshStartTitle);

    ws.settings.GradeSpan = "678";
    ws.settings.VarsenTerm = "Varsen";
    students[0].SetGradeCode("6");
    students[1].SetGradeCode("7");
    students[1].SetHistory(History({Detention(2)}));
    students[1].SetFlags("?W????");  // withdrawn
    students[2].SetGradeCode("8");   // grade not ticked
    students[2].SetHistory(History({Detention(2)}));
    students.push_back(Student("Nash Ida", "1004"));  // no entries
    students.back().SetGradeCode("6");
    Open();
    const std::vector<bool> ticked = {true, true, false};
    const std::string d = Day(0);

    struct Run {
        MsgAnswer fresh, force;
        std::string top;
        int byte;
    };
    for (const Run& run : {Run{MsgAnswer::No, MsgAnswer::Yes, "FORCE1" + d, 3},
                           Run{MsgAnswer::Yes, MsgAnswer::No, "FRESH-" + d, 0}}) {
        fakes.prompter.inputs = {ws.dates.dt};
        fakes.prompter.answers = {run.fresh, run.force};
        fakes.prompter.messages.clear();
        const FreshStartsResult result = ContinueFreshStarts(ws, ticked, fakes.progress);
        EXPECT_TRUE(result.dateAccepted);
        EXPECT_TRUE(result.problems.empty());
        ASSERT_EQ(fakes.prompter.messages.size(), 2u);
        EXPECT_EQ(fakes.prompter.messages[0].text, "GIVE ALL STUDENTS A FRESH START AS OF 10-15?");
        EXPECT_EQ(fakes.prompter.messages[1].text,
                  "WOULD YOU ALSO LIKE TO PUT ALL STUDENTS ON VARSEN 1 AS OF 10-15?");
        EXPECT_EQ(OnDisk(1).Cell(0), run.top);
        EXPECT_EQ(OnDisk(1).ConsequenceByte(), run.byte);
        EXPECT_EQ(OnDisk(2).Cell(0), Detention(2));
        EXPECT_EQ(OnDisk(3).Cell(0), Detention(2));
        EXPECT_EQ(OnDisk(4).Cell(0), kEmptyHistoryCell);
        EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    }
    EXPECT_EQ(OnDisk(1).Cell(1), "FORCE1" + d);

    // Not a date: told, and nothing is asked or written.
    fakes.prompter.inputs = {"soon"};
    fakes.prompter.answers = {MsgAnswer::Ok};
    fakes.prompter.messages.clear();
    EXPECT_FALSE(ContinueFreshStarts(ws, ticked, fakes.progress).dateAccepted);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, "Try again with a valid date." + std::string(21, ' '));
}

}  // namespace
}  // namespace varsen::test
