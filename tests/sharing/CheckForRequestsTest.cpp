#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include "SharedFolderClock.h"
#include "SharingFixture.h"
#include "base/ProgramEndRequested.h"
#include "base/WorkFiles.h"
#include "entry/EntryWindow.h"
#include "sharing/FolderClock.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/StationMarkers.h"
#include "sharing/UserTable.h"
#include "sharing/requests/PublisherRequestCheck.h"
#include "sharing/requests/RequestFile.h"
#include "sharing/requests/RequestsSeen.h"
#include "store/ChangeJournal.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentRequests.h"
#include "store/changes/StudentWrites.h"
#include "store/opening/RecordLookup.h"
#include "store/records/CurrentStudent.h"
#include "support/Workstations.h"

namespace varsen::test {
namespace {

using CheckForRequestsTest = SharingFixture;

// The refusals written for `user` hold these reasons, in order.
void ExpectRefusals(const std::vector<std::string>& refusals, const std::vector<std::string>& reasons) {
    ASSERT_EQ(refusals.size(), reasons.size()) << ::testing::PrintToString(refusals);
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        EXPECT_TRUE(refusals[i].starts_with("REJ,")) << refusals[i];
        EXPECT_NE(refusals[i].find(reasons[i]), std::string::npos) << refusals[i];
        EXPECT_EQ(refusals[i].find(',', 4), std::string::npos) << refusals[i];
    }
}

TEST_F(CheckForRequestsTest, AnEditorsRequestsAreEachAppliedOnceAndPublishedOnce) {
    MakeCurrent(editor.store, 1);
    ASSERT_TRUE(PutStudentEntry(editor, Entry(), ChangeRoute::Request).added);
    SendBioChange(editor, editor.store.CurrentStudent, kBioPhone, "555-0000");
    SendRequest(editor, kAddRequestCode, "ed", {"Zorn Al", "7", "", "3001", "abc", "def", ""});
    SendRequest(editor, kEditRequestCode, "ed", {"[1001]", Entry(), Entry("Dcd2 .")});
    editor.store.CurrentRecordNumber = 0;

    sharing.CheckForRequests(ws);
    EXPECT_FALSE(InShared("ed.req"));
    EXPECT_FALSE(InShared("ed.rxx"));
    EXPECT_FALSE(InShared("ed.ack"));
    EXPECT_EQ(sharing.publishes, 1);
    EXPECT_EQ(timers.calls, "stop ");
    const StudentRecord ann = OnDisk(1);
    EXPECT_EQ(ann.Cell(0), Entry("Dcd2 ."));
    EXPECT_EQ(ann.Cell(1), std::string(kHistoryCellLength, '/'));
    EXPECT_EQ(TrimBlanks(ann.Phone()), "555-0000");
    EXPECT_EQ(ann.EditMark(), "W");
    EXPECT_EQ(ws.store.RecordCount, 4);
    EXPECT_EQ(TrimBlanks(OnDisk(4).StudentName()), "Zorn Al");

    const std::string files = dir.Read("maindata.dat");
    sharing.CheckForRequests(ws);
    EXPECT_EQ(sharing.publishes, 1);
    EXPECT_EQ(dir.Read("maindata.dat"), files);
}

// A file of record lines waits for the disk as one change does, however
// many lines it holds: twice, not twice a line.
TEST_F(CheckForRequestsTest, AFileOfRecordLinesWaitsForTheDiskAsOneChange) {
    std::vector<std::string> request{"Request"};
    for (const char* entry : {"Dab1 .", "Dcd2 .", "Dab3 .", "Dcd4 ."})
        request.push_back(EditorLine("EVE", "ed", {Entry(entry) + "[1001]"}));
    request.push_back(EditorLine("BIO", "ed", {"p[1003]555-0101"}));
    request.push_back(EditorLine("ADD", "ed", {"Zorn Al", "7", "", "3001", "abc", "def", ""}));
    request.push_back(EditorLine("EDI", "ed", {"[1001]", Entry("Dab1 ."), Entry("Dab5 .")}));
    Leave("ed.req", request);

    CountFlushesForTesting flushes;
    sharing.CheckForRequests(ws);
    EXPECT_EQ(flushes.Flushes(), 2u);
    ExpectRefusals(Refusals("ed"), {});
    const StudentRecord ann = OnDisk(FindRecordByNumber(ws, "1001"));
    EXPECT_EQ(ann.Cell(0), Entry("Dcd4 ."));
    EXPECT_EQ(ann.Cell(3), Entry("Dab5 ."));
    EXPECT_EQ(TrimBlanks(OnDisk(FindRecordByNumber(ws, "1003")).Phone()), "555-0101");
    EXPECT_NE(FindRecordByNumber(ws, "3001"), 0);
    EXPECT_FALSE(InShared("ed.rxx"));
}

// Lines of one file "ed.req": a refused line is answered and the next line
// is still read as its own request.
TEST_F(CheckForRequestsTest, EachLineIsCheckedForItsSenderAndShapeWithoutTouchingTheNext) {
    Leave("ed.req", {"Request", EditorLine("EVE", "ed", {Entry() + "[1001]"}),
                     EditorLine("EVE", "E1", {Entry() + "[1001]"}),  // the alternative id is not the file's
                     EditorLine("EDI", "ed", {"[1001]", Entry()}),
                     EditorLine("EDI", "ed", {"[1001]", Entry(), Entry("Dcd2 ."), "extra"}),
                     EditorLine("XYZ", "ed", {"a"}), EditorLine("EVE", "pat", {Entry() + "[1003]"}),
                     "",                                                     // no request: passed over
                     EditorLine("EVE", "ED", {Entry("Dcd2 .") + "[1003]"}),  // letter case ignored
                     EditorLine("EVE", "ed", {Entry() + "[9999]"})});

    sharing.CheckForRequests(ws);
    ExpectRefusals(Refusals("ed"),
                   {"the sender id E1 is not the file's",
                    "line 4 was not applied by the "
                    "publisher: the line holds 8 fields where 9 belong",
                    "line 5 was not applied by the publisher: the line holds 10 fields where 9",
                    "line 6 was not applied by the publisher: the request code is unknown",
                    "the sender id pat is not the file's", "no student has the number 9999"});
    EXPECT_EQ(OnDisk(1).Cell(0), Entry());
    EXPECT_EQ(OnDisk(1).Cell(1), std::string(kHistoryCellLength, '/'));
    EXPECT_EQ(OnDisk(3).Cell(0), Entry("Dcd2 ."));
    EXPECT_EQ(OnDisk(3).Cell(1), std::string(kHistoryCellLength, '/'));
    EXPECT_EQ(Logged("Request not applied").size(), 6u);
    EXPECT_FALSE(InShared("ed.req"));
}

// Who may send what: the user table's level word read by the one role table.
TEST_F(CheckForRequestsTest, TheUserTableAndItsLevelsDecideWhoMaySendWhat) {
    struct Case {
        const char* user;
        const char* code;
        std::vector<std::string> payload;
        const char* refusal;  // nullptr: applied
    };
    const std::vector<Case> cases{
        {"stranger", "EVE", {Entry() + "[1001]"}, "not in the user table"},
        {"Unknown User", "EVE", {Entry() + "[1001]"}, "not in the user table"},
        {"sub", "EVE", {Entry() + "[1001]"}, "level Subscribe does not allow it"},
        {"sub", "LOG", {"sub"}, nullptr},  // past the check: logged
        // A subscriber's parent contacts are kept: the publisher applies them.
        {"sub", "EVE", {Entry("Cab3..") + "[1001]"}, nullptr},
        {"sub", "BIO", {"p[1003]555-0199"}, "level Subscribe does not allow it"},
        // A contributor records parent contacts and edits biographic data,
        // but neither changes a discipline history nor removes a student.
        {"con", "EVE", {Entry() + "[1001]"}, "level Contribute does not allow it"},
        {"con", "EVE", {Entry("So11.-") + "[1001]"}, "level Contribute does not allow it"},
        {"con", "EVE", {Entry("Cab3..") + "[1001]"}, nullptr},
        {"con", "BIO", {"p[1003]555-0101"}, nullptr},
        {"con", "BIO", {"X[1003]1003"}, "level Contribute does not allow it"},
        {"con", "EDI", {"[1001]", Entry(), Entry("Dcd2 .")}, "level Contribute does not allow it"},
        {"sta", "EVE", {Entry("Cab3..") + "[1001]"}, nullptr},  // a subscriber's rights
        {"sta", "EVE", {Entry() + "[1001]"}, "level Staff does not allow it"},
        {"ed", "EVE", {Entry() + "[1001]"}, nullptr},
        {"ed", "EDI", {"[1001]", Entry(), Entry("Dcd2 .")}, nullptr},
        {"pat", "EDI", {"[1001]", Entry("Dcd2 ."), Entry()}, nullptr},
    };
    WriteUserTable(
        "pat,p1,p1,Publish\r\ned,e1,e1,Edit\r\ncon,c1,c1,Contribute\r\nsub,s1,s1,Subscribe\r\n"
        "sta,t1,t1,Staff\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.code);
        Leave(std::string(c.user) + ".req", {"Request", EditorLine(c.code, c.user, c.payload)});
        sharing.CheckForRequests(ws);
        ExpectRefusals(Refusals(c.user),
                       c.refusal ? std::vector<std::string>{c.refusal} : std::vector<std::string>{});
        EXPECT_FALSE(InShared(std::string(c.user) + ".req"));
        RemoveFile(shared() / (std::string(c.user) + ".ack"));
    }
    // The contacts of the contributor, the subscriber and the staff user
    // and the editor's entry arrived; the student the contributor asked to
    // remove is there, with the phone it gave.
    EXPECT_EQ(OnDisk(1).Cell(0), Entry());
    for (int cell = 1; cell <= 3; ++cell)
        EXPECT_EQ(OnDisk(1).Cell(cell), Entry("Cab3..")) << cell;
    EXPECT_EQ(OnDisk(1).Cell(4), std::string(kHistoryCellLength, '/'));
    EXPECT_EQ(ws.store.RecordCount, 3);
    EXPECT_EQ(TrimBlanks(OnDisk(3).Phone()), "555-0101");
}

TEST_F(CheckForRequestsTest, RequestsWaitWhileTheUserTableCannotBeRead) {
    Leave("ed.req", {"Request", EditorLine("EVE", "ed", {Entry() + "[1001]"})});
    fs::remove(shared() / "cntrl.csv");
    sharing.CheckForRequests(ws);
    EXPECT_TRUE(InShared("ed.req"));
    EXPECT_FALSE(InShared("ed.ack"));
    EXPECT_EQ(sharing.publishes, 0);
    EXPECT_EQ(Logged("the user table cntrl.csv of the shared folder cannot be read").size(), 1u);

    // Held by a workstation that logs on: read without the lock.
    dir.Write("shared/cntrl.hld", "ed,e1,e1,Edit\r\n");
    sharing.CheckForRequests(ws);
    EXPECT_FALSE(InShared("ed.req"));
    EXPECT_EQ(OnDisk(1).Cell(0), Entry());
    EXPECT_EQ(sharing.publishes, 1);
}

// A file without the header whose lines are no requests of this version
// (here without the reply flag) comes from an older version.
TEST_F(CheckForRequestsTest, AFileOfAnOlderVersionIsRefusedWholeWithItsMessage) {
    Leave("ed.req", {"EVE,10/15/2008,9:00:00 AM,ed,Ed Smith,Dabc0001[1001]"});
    fakes.prompter.answers = {MsgAnswer::Cancel};
    sharing.CheckForRequests(ws);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    const MessageRequest& shown = fakes.prompter.messages[0];
    EXPECT_EQ(shown.title, "VRS Networking compatibility");
    EXPECT_EQ(shown.buttons, MsgButtons::OkCancel);
    EXPECT_EQ(
        shown.text,
        "Ed Smith is running an older version of the Varsen Software. Your new version can not handle the "
        "requests sent from his/her computer. Ed Smith will need to update the Varsen Software and "
        "re-enter any changes to student records.");
    EXPECT_FALSE(InShared("ed.req"));
    const std::vector<std::string> refusals = Refusals("ed");
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find("older version"), std::string::npos);
    EXPECT_EQ(sharing.publishes, 1);
}

TEST_F(CheckForRequestsTest, NothingIsTakenOffThePublisherOrWhileARecordIsOpen) {
    Leave("ed.req", {"Request", EditorLine("EVE", "ed", {"Dabc0001[1001]"})});
    struct Case {
        const char* role;
        const char* userId;
        long open;
        const char* timerCalls;
    };
    for (const Case& c :
         {Case{"Publish", "pat", 5, "stop "}, Case{"Edit", "pat", 0, "stop "}, Case{"Publish", "", 0, ""}}) {
        SCOPED_TRACE(c.role);
        timers.calls.clear();
        ws.paths.NetUserStatus = c.role;
        ws.paths.UserId = c.userId;
        ws.store.CurrentRecordNumber = c.open;
        sharing.CheckForRequests(ws);
        EXPECT_TRUE(InShared("ed.req"));
        EXPECT_EQ(timers.calls, c.timerCalls);
        EXPECT_EQ(ws.store.CurrentRecordNumber, c.open);
    }
    EXPECT_EQ(sharing.publishes, 0);
}

// A station asked for its copy of a posted student gets until the next call
// to answer: the first call leaves a hold marker and restarts the timers.
TEST_F(CheckForRequestsTest, SequenceRequestsHoldTheRequestsForOneCall) {
    Leave("ed.pgg", {"AJ5"});
    Leave("ed.req", {"Request", EditorLine("EVE", "ed", {"Dabc0001[1001]"})});
    sharing.CheckForRequests(ws);
    EXPECT_TRUE(ws.WorkFileExists("hold.s0s"));
    EXPECT_TRUE(InShared("ed.pgg"));
    EXPECT_TRUE(InShared("ed.req"));
    EXPECT_EQ(timers.calls, "stop start ");

    sharing.CheckForRequests(ws);
    EXPECT_FALSE(ws.WorkFileExists("hold.s0s"));
    EXPECT_FALSE(InShared("ed.pgg"));
    EXPECT_FALSE(InShared("ed.req"));
    EXPECT_EQ(timers.calls, "stop start stop ");
}

TEST_F(CheckForRequestsTest, RecoveryRecordsAddOnlyStudentsThePublisherLacks) {
    StudentRecord kept = Student("Baker Ann", "1001");
    kept.SetPhone("posted copy");
    dir.Write("shared/1001.s0s", std::string(kStudentRecordLength, 'x') + kept.Bytes());
    const StudentRecord lost = Student("Ng Lee", "2002");
    dir.Write("shared/2002.s0s", std::string(kStudentRecordLength, 'x') + lost.Bytes());
    dir.Write("shared/old.sos", "x");

    sharing.CheckForRequests(ws);
    EXPECT_EQ(ws.store.RecordCount, 4);
    EXPECT_EQ(NamesOnDisk(),
              (std::vector<std::string>{"Baker Ann", "Lane Mary", "Moss Theo", "Ng Lee", "zzz zzz"}));
    EXPECT_NE(OnDisk(1).Phone(), kept.Phone());
    EXPECT_TRUE(ws.store.RecordAddedFlag);
    EXPECT_EQ(Logged("Ng Lee                      recovered in DDRS").size(), 1u);
    EXPECT_TRUE(FilesWithExtension(shared(), ".s0s").empty());
    EXPECT_FALSE(InShared("old.sos"));
    EXPECT_EQ(sharing.publishes, 1);
}

// A workstation posts a student it holds under a number the publisher's
// student file lacks: a copy older than the publisher's own change of that
// student (a comparison that raced with the change, or another workstation's
// copy given in answer to the question). A student the publisher removed or
// renumbered, as its exceptions file says, is not added again under the
// number it left; a student the publisher never held still is.
TEST_F(CheckForRequestsTest, ARecoveryRecordOfAStudentThePublisherRemovedOrRenumberedIsNotAdded) {
    // The students before the end marker.
    const auto students = [&] {
        std::vector<std::string> names = NamesOnDisk();
        names.erase(std::find(names.begin(), names.end(), "zzz zzz"), names.end());
        return names;
    };
    Leave("ed.req",
          {"Request", EditorLine("BIO", "ed", {"i[1001]5001"}), EditorLine("BIO", "ed", {"X[1003]1003"})});
    sharing.CheckForRequests(ws);
    ASSERT_TRUE(Refusals("ed").empty()) << ::testing::PrintToString(Refusals("ed"));
    ASSERT_EQ(students(), (std::vector<std::string>{"Baker Ann", "Lane Mary"}));
    for (const auto& [number, name] :
         {std::pair{"1001", "Baker Ann"}, std::pair{"1003", "Moss Theo"}, std::pair{"2002", "Ng Lee"}})
        dir.Write("shared/" + std::string(number) + ".s0s",
                  std::string(kStudentRecordLength, 'x') + Student(name, number).Bytes());
    sharing.CheckForRequests(ws);
    EXPECT_EQ(students(), (std::vector<std::string>{"Baker Ann", "Lane Mary", "Ng Lee"}));
    EXPECT_EQ(TrimBlanks(OnDisk(FindRecordByNumber(ws, "5001")).StudentName()), "Baker Ann");
    EXPECT_TRUE(FilesWithExtension(shared(), ".s0s").empty());
    EXPECT_EQ(Logged("not added").size(), 2u);
}

TEST_F(CheckForRequestsTest, RecoveryRecordsAreDroppedUnreadWhileRecoveryIsSwitchedOff) {
    dir.Write("shared/2002.s0s", std::string(kStudentRecordLength, 'x') + Student("Ng Lee", "2002").Bytes());
    dir.Write("shared/ddrs.off", "10/15/2008\r\n");
    sharing.CheckForRequests(ws);
    EXPECT_EQ(ws.store.RecordCount, 3);
    EXPECT_FALSE(InShared("2002.s0s"));
    EXPECT_EQ(sharing.publishes, 0);
}

// A notice beside this workstation's own marker is an old one; without its
// marker, or with the marker another workstation posted under the same id,
// the notice ends the program and no request is taken.
TEST_F(CheckForRequestsTest, ABumpOffNoticeEndsTheProgramUnlessThePublisherMarkerIsBack) {
    Leave("pat.off", {"kim,10/15/2008"});
    EXPECT_FALSE(Ends([&] { sharing.CheckForRequests(ws); }));
    EXPECT_FALSE(InShared("pat.off"));

    for (const bool otherMarker : {false, true}) {
        SCOPED_TRACE(otherMarker ? "another workstation's marker" : "no marker");
        Leave("pat.off", {"kim,10/15/2008"});
        Leave("ed.req", {"Request", EditorLine("EVE", "ed", {Entry() + "[1001]"})});
        fs::remove(shared() / "pat.pub");
        if (otherMarker)
            Leave("pat.pub", {"OTHERHOST,/srv/vrs,4242"});
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_TRUE(Ends([&] { sharing.CheckForRequests(ws); }));
        EXPECT_EQ(MessageTexts(),
                  std::vector<std::string>{"A user at kim has bumped you off as Publisher. VRS is "
                                           "shutting down."});
        EXPECT_FALSE(InShared("pat.off"));
        EXPECT_TRUE(InShared("ed.req"));
    }
    // Without a notice, the requests wait for the workstation that holds the
    // role, and the user is told so once.
    fakes.prompter.messages.clear();
    fakes.prompter.answers = {MsgAnswer::Ok};
    sharing.CheckForRequests(ws);
    sharing.CheckForRequests(ws);
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"pat is now signed on as Publisher in the shared folder. This "
                                       "workstation no longer applies the changes the other workstations "
                                       "send, and its own work is not published. Relaunch VRS to work with "
                                       "the publisher's data."});
    EXPECT_TRUE(InShared("ed.req"));
    EXPECT_EQ(sharing.publishes, 0);
}

TEST_F(CheckForRequestsTest, KnownSendersAreTheUsersOfTheUserTable) {
    for (const char* id : {"ed", "PAT"})
        EXPECT_TRUE(sharing.KnownSender(ws, id)) << id;
    // An alternative id is for the log-on: no request or batch is sent under it.
    for (const char* id : {"", "stranger", "Unknown User", "E1"})
        EXPECT_FALSE(sharing.KnownSender(ws, id)) << id;
    fs::remove(shared() / "cntrl.csv");
    EXPECT_FALSE(sharing.KnownSender(ws, "ed"));
}

// "Done" and "Cancel" both end the entry window through its closing steps,
// which stop the timers: on an editor as on the publisher they run again.
TEST_F(CheckForRequestsTest, ClosingTheEntryWindowStartsTheTimersAgain) {
    for (Workspace* station : {&editor, &ws}) {
        SCOPED_TRACE(station->paths.NetUserStatus);
        timers.calls.clear();
        EntryWindowClosing(*station);
        EXPECT_TRUE(timers.calls.starts_with("stop ")) << timers.calls;
        EXPECT_TRUE(timers.calls.ends_with("start ")) << timers.calls;
    }
}

TEST_F(CheckForRequestsTest, ThePublisherIsToldHowManyWorkstationsChangesWait) {
    EXPECT_EQ(RequestsWaitingNotice(ws), "");
    Leave("ed.req", {"Request"});
    EXPECT_EQ(
        RequestsWaitingNotice(ws),
        "Changes from 1 workstation wait. They are applied when this program has been left alone for 30 "
        "seconds.");
    Leave("con.rxx", {"Request"});  // taken by a check that stopped
    EXPECT_EQ(RequestsWaitingNotice(ws).substr(0, 32), "Changes from 2 workstations wait");
    EXPECT_EQ(RequestsWaitingNotice(editor), "");
}

// Entry batches and requests are judged by the same table: the sender's
// line in the user table and its level.
TEST_F(CheckForRequestsTest, ASendersLevelDecidesWhichChangesItMaySend) {
    using enum ChangeKind;
    struct Case {
        const char* id;
        ChangeKind kind;
        bool may;
    };
    const Case cases[] = {
        {"pat", Discipline, true}, {"P1", StudentRemoval, false}, {"ed", Discipline, true},
        {"con", Entry, true},      {"con", Discipline, false},    {"C1", StudentRemoval, false},
        {"sub", Entry, false},     {"stranger", Entry, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sharing.SenderMaySend(ws, c.id, c.kind), c.may) << c.id << " " << static_cast<int>(c.kind);
}

TEST_F(CheckForRequestsTest, TheNetworkPollAppliesRequestsOnThePublisherOnly) {
    SharedFolderTimerWork work;
    for (const char* role : {"Edit", "Subscribe", "Publish"}) {
        Leave("ed.req", {"Request", EditorLine("EVE", "ed", {"Dabc0001[1001]"})});
        ws.paths.NetUserStatus = role;
        work.PollSharedFolder(ws);
        EXPECT_EQ(InShared("ed.req"), std::string(role) != "Publish") << role;
    }
}

// A request's sender is the user whose name it bears, and that user's level
// decides: another line whose alternative id happens to be that name lends
// it nothing, for requests as for entry batches.
TEST_F(CheckForRequestsTest, ASenderIsFoundByItsUserNameOnly) {
    WriteUserTable("kim,zed,k1,Publish\r\nzed,z1,z1,Contribute\r\n");
    Leave("zed.req", {"Request", EditorLine("EVE", "zed", {Entry() + "[1001]"})});
    sharing.CheckForRequests(ws);
    ExpectRefusals(Refusals("zed"), {"level Contribute does not allow it"});
    EXPECT_EQ(OnDisk(1).Cell(0), std::string(kHistoryCellLength, '/'));
    EXPECT_FALSE(sharing.SenderMaySend(ws, "zed", ChangeKind::Discipline));

    // A name that is only some line's alternative id names no sender.
    WriteUserTable("kim,zed,k1,Publish\r\n");
    Leave("zed.req", {"Request", EditorLine("EVE", "zed", {Entry() + "[1001]"})});
    RemoveFile(shared() / "zed.ack");
    sharing.CheckForRequests(ws);
    ExpectRefusals(Refusals("zed"), {"not in the user table"});
    EXPECT_EQ(OnDisk(1).Cell(0), std::string(kHistoryCellLength, '/'));
    EXPECT_FALSE(sharing.SenderMaySend(ws, "zed", ChangeKind::Entry));
    EXPECT_FALSE(sharing.KnownSender(ws, "zed"));
}

// Runs `work` in a child process, as another run of the program, and waits
// for it. True when the child ended by itself.
bool RunInChild(const std::function<void()>& work) {
    return Workstations::Run([&](std::ostream&) {
               work();
               return 0;
           })
        .Passed();
}

// The publisher is stopped at each write of its check (in a process of its
// own), then started again. The file mixes runs of record lines with
// refusals among them, shared notes inside a run, a new group applied by
// itself and edits of entries the file adds. Every request is applied
// exactly once (a shared note copied once more is the same note; an edit
// applied twice would be refused the second time), a refusal is told (again,
// where the stop fell between telling it and marking it told) and never
// lost, a refused line is never applied later (the entry for a student the
// file adds after it stays refused), and nothing is left: no file of the
// check, no note of an applied line.
TEST_F(CheckForRequestsTest, ACheckStoppedAtAnyWriteIsFinishedByTheNextExactlyOnce) {
    ws.dates.VRSDIR = "vrs08";
    const std::vector<std::string> entries{Entry("Dab1 ."), Entry("Dcd2 ."), Entry("Dab3 ."), Entry("Dcd4 ."),
                                           Entry("Dab5 ."), Entry("Dcd6 ."), Entry("Dab7 .")};
    const std::vector<std::string> request{
        "Request",
        EditorLine("EVE", "ed", {entries[0] + "[1001]"}),
        EditorLine("EVE", "ed", {entries[1] + "[1003]"}),
        EditorLine("EVE", "ed", {entries[2] + "[9999]"}),  // refused: no such student
        EditorLine("CMT", "ed", {"1001", "1001\\note.txt"}),
        EditorLine("EVE", "ed", {entries[4] + "[3001]"}),  // refused: the student comes later
        EditorLine("ADD", "ed", {"Zorn Al", "7", "", "3001", "abc", "def", ""}),
        EditorLine("EVE", "ed", {entries[3] + "[1001]"}),
        EditorLine("BIO", "ed", {"p[1003]555-0101"}),
        EditorLine("FLG", "ed", {"+Q-Quiet corner"}),  // a new group: applied by itself
        EditorLine("EDI", "ed", {"[1001]", entries[3], entries[5]}),
        EditorLine("EDI", "ed", {"[1003]", entries[6], entries[5]}),  // refused: no such entry
        EditorLine("EVE", "ed", {entries[6] + "[3001]"}),
    };
    const std::string students = dir.Read("maindata.dat");
    const std::string extensions = dir.Read("extend.dat");
    const std::string groups = "1\r\nB-Band\r\n";
    // The next start: what a change stopped part way left is finished first.
    const auto restart = [&] {
        ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        ASSERT_EQ(ws.store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
        ws.store.RecordCount = 3;
        FinishInterruptedChanges(ws);
        ws.store.RecordCount = ws.store.students.Count() - 1;
    };
    const auto begin = [&] {
        ws.store.students.Close();
        ws.store.extensions.Close();
        dir.Write("maindata.dat", students);
        dir.Write("extend.dat", extensions);
        dir.Write("flag.dat", groups);
        for (const char* left : {"ed.rxx", "ed.rxp", "ed.ack", "ed.req"})
            RemoveFile(shared() / left);
        for (const std::string_view left : {kChangeJournalFile, kAppliedRequestsFile})
            RemoveFile(dir / std::string(left));
        RemoveFile(dir / "Log.dat");
        fs::remove_all(dir / "NetNotes");
        dir.Write("shared/NotesVRS08/1001/note.txt", "a shared note\r\n");
        Leave("ed.req", request);
        restart();
    };
    // Entry n's copies in the history of the student numbered `number`.
    const auto copies = [&](const std::string& number, std::size_t n) {
        const std::string history = OnDisk(FindRecordByNumber(ws, number)).History();
        int found = 0;
        for (std::size_t at = 0; at + kHistoryCellLength <= history.size(); at += kHistoryCellLength)
            found += history.compare(at, kHistoryCellLength, entries[n]) == 0;
        return found;
    };
    begin();
    const std::size_t writes = WritesOf([&] { sharing.CheckForRequests(ws); });
    ASSERT_GE(writes, 8u);

    for (std::size_t k = 0; k < writes; ++k) {
        SCOPED_TRACE("stopped after write " + std::to_string(k));
        begin();
        // The stopped run is the publisher's own (its log-on stamped the
        // marker) and must reach the stop: a run that took nothing would
        // leave the whole file to the next check and prove nothing.
        ASSERT_TRUE(RunInChild([&] {
            if (PostPublisherMarker(ws, shared() / "pat.pub") != kFileOk)
                ::_exit(3);
            CrashAfterWritesForTesting crash(k);
            fakes.prompter.answers.assign(3, MsgAnswer::Ok);
            try {
                sharing.CheckForRequests(ws);
            } catch (const ProgramEndRequested&) {
                // A write that fails inside a change ends the program: as
                // a kill would, it leaves the rest to the next start.
            }
            if (!crash.Crashed())
                ::_exit(4);
        }));
        // One note of a file's applied lines is kept, its last: a change
        // as small at the file's last line as at its first.
        EXPECT_LE(ReadTextLines(dir / std::string(kAppliedRequestsFile))
                      .value_or(std::vector<std::string>{})
                      .size(),
                  1u);
        restart();
        fakes.prompter.answers.clear();
        fakes.prompter.messages.clear();
        sharing.CheckForRequests(ws);

        // Each refusal told once, or twice where the stop fell between
        // telling it and marking it told; no other.
        const std::vector<std::string> reasons{"no student has the number 9999",
                                               "no student has the number 3001",
                                               "is not in the history of the student"};
        std::vector<int> told(reasons.size(), 0);
        for (const std::string& refusal : Refusals("ed")) {
            const auto reason = std::find_if(reasons.begin(), reasons.end(), [&](const std::string& r) {
                return refusal.find(r) != std::string::npos;
            });
            ASSERT_NE(reason, reasons.end()) << refusal;
            ++told[static_cast<std::size_t>(reason - reasons.begin())];
        }
        for (std::size_t r = 0; r < reasons.size(); ++r) {
            EXPECT_GE(told[r], 1) << reasons[r];
            EXPECT_LE(told[r], 2) << reasons[r];
        }
        // The trace of each refusal stays in the event log.
        EXPECT_GE(Logged("Request not applied").size(), reasons.size());
        EXPECT_TRUE(fakes.prompter.messages.empty());
        EXPECT_EQ(copies("1001", 0), 1);
        EXPECT_EQ(copies("1001", 3), 0);
        EXPECT_EQ(copies("1001", 5), 1);
        EXPECT_EQ(copies("1003", 1), 1);
        EXPECT_EQ(copies("3001", 4), 0);
        EXPECT_EQ(copies("3001", 6), 1);
        EXPECT_EQ(TrimBlanks(OnDisk(FindRecordByNumber(ws, "1003")).Phone()), "555-0101");
        const std::vector<std::string> names = NamesOnDisk();
        EXPECT_EQ(std::count(names.begin(), names.end(), "Zorn Al"), 1);
        EXPECT_EQ(Lines("flag.dat"), (std::vector<std::string>{" 2", "Q-Quiet corner", "B-Band"}));
        for (const char* left : {"ed.req", "ed.rxx", "ed.rxp", "ed.rxx.old"})
            EXPECT_FALSE(InShared(left)) << left;
        EXPECT_EQ(dir.Read("NetNotes/1001/note.txt"), "a shared note\r\n");
        const fs::path notes = dir / std::string(kAppliedRequestsFile);
        EXPECT_TRUE(!fs::exists(notes) || Lines(std::string(kAppliedRequestsFile)).empty());
    }
}

// What a stopped check left goes with the next one: a progress file it was
// writing through its temporary file, and the note of a file it finished.
TEST_F(CheckForRequestsTest, ACheckRemovesWhatAStoppedOneLeft) {
    Leave(".ed.rxp.tmp4242", {"taken 1-2-3"});
    dir.Write(std::string(kAppliedRequestsFile), "9-9-9 4\r\n");
    Leave("ed.req", {"Request", EditorLine("EVE", "ed", {Entry() + "[1001]"})});
    sharing.CheckForRequests(ws);
    EXPECT_EQ(OnDisk(1).Cell(0), Entry());
    EXPECT_FALSE(InShared(".ed.rxp.tmp4242"));
    EXPECT_TRUE(Lines(std::string(kAppliedRequestsFile)).empty());
}

// A shared note that a stopped check began to copy (one that kept progress
// but no notes) is copied again by the next one: a second copy is the same
// note, so nothing is in doubt and nobody is asked to look at it.
TEST_F(CheckForRequestsTest, ASharedNoteBegunByAStoppedCheckIsCopiedAgain) {
    ws.dates.VRSDIR = "vrs08";
    dir.Write("shared/NotesVRS08/1001/note.txt", "a shared note\r\n");
    Leave("ed.rxx", {"Request", EditorLine("CMT", "ed", {"1001", "1001\\note.txt"})});
    Leave("ed.rxp", {"B 2"});
    sharing.CheckForRequests(ws);
    EXPECT_EQ(dir.Read("NetNotes/1001/note.txt"), "a shared note\r\n");
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_TRUE(Refusals("ed").empty());
    for (const char* left : {"ed.rxx", "ed.rxp"})
        EXPECT_FALSE(InShared(left)) << left;
}

// A notes folder's move to a new number that a stopped check began: moved
// already or not yet, the next check leaves the student's notes under the
// new number, moves nothing else aside, and asks nobody to enter anything
// again (there is nothing to enter for a move of notes). So also where the
// stopped check had noted the request's identity before it began the move:
// the line is applied again, not skipped as a request sent again.
TEST_F(CheckForRequestsTest, ANotesFolderMoveBegunByAStoppedCheckIsFinishedUntold) {
    int run = 0;
    for (const bool noted : {false, true}) {
        for (const bool movedAlready : {false, true}) {
            SCOPED_TRACE(std::string(movedAlready ? "moved already" : "not moved yet") +
                         (noted ? ", its identity noted" : ""));
            std::filesystem::remove_all(dir / "NetNotes");
            dir.Write(movedAlready ? "NetNotes/2001/General.txt" : "NetNotes/1001/General.txt",
                      "the student's\r\n");
            std::string line = EditorLine("CID", "ed", {"1001", "2001"});
            if (noted) {
                const std::string id = "stoppedrun" + std::to_string(++run) + "-1";
                line.replace(line.find(",no,"), 4, ",\"no\"#" + id + ",");
                RequestsSeen seen = RequestsSeen::Read(ws);
                seen.Note("ed", id);
                ASSERT_EQ(seen.WriteNow(ws), kFileOk);
            }
            Leave("ed.rxx", {"Request", line});
            Leave("ed.rxp", {"B 2"});
            sharing.CheckForRequests(ws);
            EXPECT_EQ(dir.Read("NetNotes/2001/General.txt"), "the student's\r\n");
            EXPECT_FALSE(std::filesystem::exists(dir / "NetNotes" / "1001"));
            EXPECT_FALSE(std::filesystem::exists(dir / "NetNotes" / "2001x"));
            EXPECT_TRUE(MessageTexts().empty());
            EXPECT_TRUE(Refusals("ed").empty());
            for (const char* left : {"ed.rxx", "ed.rxp"})
                EXPECT_FALSE(InShared(left)) << left;
            std::filesystem::remove(shared() / "ed.rxa");
        }
    }
}

// A number change made while the shared folder was out of reach could not
// move the student's shared notes: the publisher moves them with its own
// copy when it applies the change ("CID"), also when it is its own and its
// data holds it. A folder of the new number there already is left alone.
TEST_F(CheckForRequestsTest, ANotesFolderTheSenderCouldNotMoveIsMovedInTheSharedFolder) {
    ws.dates.VRSDIR = "vrs08";
    for (const std::string sender : {"ed", "pat"}) {
        SCOPED_TRACE(sender);
        std::filesystem::remove_all(shared() / "NotesVRS08");
        dir.Write("shared/NotesVRS08/1001/General.txt", "the student's\r\n");
        std::string line = EditorLine("CID", sender, {"1001", "2001"});
        const std::string id = sender + "run-1";
        line.replace(line.find(",no,"), 4, ",\"no\"#" + id + ",");
        if (sender == "pat") {
            // The publisher's own: its data holds the change.
            RequestsSeen seen = RequestsSeen::Read(ws);
            seen.Note(sender, id);
            ASSERT_EQ(seen.WriteNow(ws), kFileOk);
        }
        Leave(sender + ".req", {"Request", line});
        sharing.CheckForRequests(ws);
        EXPECT_EQ(dir.Read("shared/NotesVRS08/2001/General.txt"), "the student's\r\n");
        EXPECT_FALSE(std::filesystem::exists(shared() / "NotesVRS08" / "1001"));
        EXPECT_TRUE(Refusals(sender).empty());
    }
    dir.Write("shared/NotesVRS08/1001/General.txt", "the old number's\r\n");
    Leave("ed.req", {"Request", EditorLine("CID", "ed", {"1001", "2001"})});
    sharing.CheckForRequests(ws);
    EXPECT_EQ(dir.Read("shared/NotesVRS08/1001/General.txt"), "the old number's\r\n");
    EXPECT_EQ(dir.Read("shared/NotesVRS08/2001/General.txt"), "the student's\r\n");
}

// One reading of an identity: a line whose identity no memory can hold (a
// number that is no number, none at all, 0, above the bound, no run) is
// damage, refused and told once; it is never applied, nor applied again at
// each later check of the applied file it is kept in.
TEST_F(CheckForRequestsTest, ALineWhoseIdentityDoesNotReadIsToldOnceAndNeverApplied) {
    const std::vector<std::string> damaged{"abc123-1q",          "abc123", "abc123-0", "abc123-1000000001",
                                           "abc123-99999999999", "-5",     "abc123-+7"};
    std::vector<std::string> lines{"Request"};
    for (const std::string& id : damaged) {
        std::string line = EditorLine("EVE", "ed", {Entry() + "[1001]"});
        line.replace(line.find(",no,"), 4, ",\"no\"#" + id + ",");
        lines.push_back(line);
    }
    Leave("ed.req", lines);
    const StudentRecord before = OnDisk(1);
    for (int check = 0; check < 3; ++check)
        sharing.CheckForRequests(ws);
    EXPECT_EQ(OnDisk(1).Bytes(), before.Bytes()) << "a damaged line was applied";
    ExpectRefusals(Refusals("ed"),
                   std::vector<std::string>(damaged.size(), "the identity of the request is damaged"));
}

// An editor killed inside the append of a request (in a process of its own)
// leaves its request file under the name of an append under way: the
// request sent before whole, the cut one half-written. Once it has stood
// so for the stale age, the publisher's next check gives its whole lines
// back under the waiting name and applies them, once; until then it may be
// an append under way and is left alone.
TEST_F(CheckForRequestsTest, ARequestFileCutByAKillInItsAppendIsPutBackForThePublisherOnce) {
    // The folder's clock stands still until the test moves it: the cut file
    // is young at the first check, however long after the kill it comes.
    const MovableFolderClock clock(dir / "clock");
    const FolderClockAheadForTesting ahead = clock.Follow();
    clock.StandStill();
    ASSERT_TRUE(RunInChild([&] {
        SendRequest(editor, "EVE", "ed", {Entry("Dab1 .") + "[1001]"});
        // Put in the outbox and renamed for the append, then killed inside
        // it (what the program still tells after that moment nobody sees).
        fakes.prompter.answers = {MsgAnswer::Ok};
        CrashAfterWritesForTesting kill(2);
        SendRequest(editor, "EVE", "ed", {Entry("Dcd2 .") + "[1003]"});
    }));
    ASSERT_TRUE(InShared("ed.rex"));
    ASSERT_FALSE(InShared("ed.req"));

    sharing.CheckForRequests(ws);
    EXPECT_TRUE(InShared("ed.rex"));
    EXPECT_EQ(sharing.publishes, 0);

    clock.MoveTo(2 * std::chrono::duration_cast<std::chrono::milliseconds>(kStaleHold));
    sharing.CheckForRequests(ws);
    sharing.CheckForRequests(ws);
    EXPECT_EQ(OnDisk(1).Cell(0), Entry("Dab1 ."));
    EXPECT_EQ(OnDisk(1).Cell(1), std::string(kHistoryCellLength, '/'));
    EXPECT_EQ(OnDisk(3).Cell(0), std::string(kHistoryCellLength, '/'));
    EXPECT_EQ(sharing.publishes, 1);
    EXPECT_TRUE(Refusals("ed").empty());
    EXPECT_EQ(Logged("put back for the publisher").size(), 1u);
    for (const char* left : {"ed.req", "ed.rex", "ed.rxx", "ed.rxp"})
        EXPECT_FALSE(InShared(left)) << left;
}

// A file an older check set aside, whose progress nobody kept: its sender
// is told of each request in it, and so is the publisher's user, once.
TEST_F(CheckForRequestsTest, AFileSetAsideWithoutProgressIsAnsweredAndRemoved) {
    Leave("ed.rxx.old", {"Request", EditorLine("EVE", "ed", {Entry() + "[1001]"}),
                         EditorLine("BIO", "ed", {"p[1003]555-0000"})});
    fakes.prompter.answers = {MsgAnswer::Ok};
    sharing.CheckForRequests(ws);
    const std::vector<std::string> refusals = Refusals("ed");
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_NE(refusals[0].find("EVE request of 10/15/2008 9:30:00 AM (" + Entry() + "[1001]) may not have"),
              std::string::npos)
        << refusals[0];
    EXPECT_NE(refusals[1].find("BIO request"), std::string::npos);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"An earlier check of requests was stopped part way. 2 "
                                                       "request(s) of ed may not have been applied; ed is "
                                                       "asked to look at them."});
    EXPECT_FALSE(InShared("ed.rxx.old"));
    EXPECT_EQ(OnDisk(1).Cell(0), std::string(kHistoryCellLength, '/'));
    EXPECT_EQ(sharing.publishes, 1);
}

}  // namespace
}  // namespace varsen::test
