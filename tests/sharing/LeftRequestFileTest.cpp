// A request file left under the name of an append under way (".rex"): its
// sender stalled inside the append (a share that stops answering for a
// while, a machine suspended) or was killed there. The sender finishes its
// own file when it goes on, or at its next start; the publisher gives the
// file back to the waiting name only once its sender is known gone. Whatever
// the moment, every request reaches the publisher once, and a user is told a
// change was not sent only when it was not.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "LoggedOnStation.h"
#include "SharedFolderClock.h"
#include "store/ChangeJournal.h"
#include "store/changes/Requests.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DayCode.h"
#include "store/records/SchoolYear.h"
#include "student/ParentContacts.h"
#include "support/StoppedRun.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The request of a new student named `name`, numbered `number`.
std::vector<std::string> NewStudent(const std::string& name, const std::string& number) {
    return {name, "7", "", number, "abc", "def", ""};
}

long TimesNamed(const std::vector<std::string>& names, const std::string& name) {
    return std::count(names.begin(), names.end(), name);
}

std::string EveryText(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& text : texts)
        all += text + "\n";
    return all;
}

class LeftRequestFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Workstation* station : {&office, &room})
            WriteWorkingFolder(station->working, {.students = kStationStudents});
        WriteStationUsers(school.Shared(), {{"pat", "Publish"}, {"ed", "Edit"}});
    }
    bool InShared(const std::string& name) const { return fs::exists(school.Shared() / name); }

    Workstations school;
    const Workstation& office = school.Add("office");
    const Workstation& room = school.Add("room12");
    const MovableFolderClock clock{school.Shared().parent_path() / "clock"};
};

enum class SenderThen { GoesOn, IsKilledAndStartsAgain };

// The editor sends one request whole, then stalls before each write of its
// next send in turn. Meanwhile the shared folder's clock passes the stale
// age (the sender may still be at work), or so far that its sign-on marker
// shows it gone, and the publisher checks; then the editor goes on, or is
// killed and starts again, and the publisher checks once more.
TEST_F(LeftRequestFileTest, EveryRequestOfASenderStalledOrKilledInItsAppendReachesThePublisherOnce) {
    const auto stale = std::chrono::duration_cast<std::chrono::milliseconds>(kStaleHold);
    const FolderClockAheadForTesting ahead = clock.Follow();
    for (const SenderThen then : {SenderThen::GoesOn, SenderThen::IsKilledAndStartsAgain}) {
        for (const std::chrono::milliseconds moved : {2 * stale, std::chrono::milliseconds(1h)}) {
            for (std::size_t write = 1;; ++write) {
                SCOPED_TRACE(
                    std::string(then == SenderThen::GoesOn ? "the sender goes on" : "the sender is killed") +
                    " after the clock moved " + std::to_string(moved.count()) + " ms; stalled before write " +
                    std::to_string(write));
                ClearSharedFolder(school.Shared());
                WriteWorkingFolder(office.working, {.students = kStationStudents});
                clock.MoveTo(0ms);
                LoggedOnStation publisher(office, school.Shared());
                ASSERT_EQ(publisher.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
                publisher.fakes.prompter.answers.assign(4, MsgAnswer::Ok);
                LoggedOnStation editor(room, school.Shared());
                ASSERT_EQ(editor.LogOnAs("ed", RoleOption::Editor), LogOnResult::LoggedOn);
                SendRequest(editor.ws, kAddRequestCode, "ed", NewStudent("Alpha Al", "3001"));

                RunningChild sender = Workstations::Start([&](std::ostream& report) {
                    editor.fakes.prompter.answers.assign(4, MsgAnswer::Ok);
                    PauseAtWriteForTesting pause(write, StopThisProcess);
                    SendRequest(editor.ws, kAddRequestCode, "ed", NewStudent("Beta Bo", "3002"));
                    report << EveryText(editor.fakes.prompter.Texts());
                    return 0;
                });
                if (!sender.WaitStopped()) {
                    const ChildEnd end = sender.Wait();
                    EXPECT_TRUE(end.Passed() && end.report.empty()) << end.report;
                    EXPECT_GT(write, 3u) << "the send makes fewer writes";
                    break;
                }
                // Whether the stalled request stands whole in the file yet,
                // or waits in the editor's outbox to be sent again.
                const bool betaWritten =
                    ReadFileBytes(school.Shared() / "ed.rex").value_or("").find("Beta Bo") !=
                    std::string::npos;
                const bool betaQueued =
                    ReadFileBytes(room.working / "RequestsToSend.txt").value_or("").find("Beta Bo") !=
                    std::string::npos;
                clock.MoveTo(moved);
                publisher.ws.Sharing().CheckForRequests(publisher.ws);

                // The next start sends what waits in the outbox; the
                // publisher applies a request it has seen once.
                long betaSent = betaWritten || betaQueued ? 1 : 0;
                if (then == SenderThen::GoesOn) {
                    sender.Continue();
                    const ChildEnd end = sender.Wait();
                    ASSERT_TRUE(end.Passed()) << end.report;
                    EXPECT_EQ(end.report, "") << "the user was told";
                    betaSent = 1;
                } else {
                    sender.Kill();
                    // The killed program's lock of its folder went with it.
                    editor.ws.folderLock.Release();
                    LoggedOnStation again(room, school.Shared());
                    ASSERT_EQ(again.LogOnAs("ed", RoleOption::Editor, {MsgAnswer::Ok}),
                              LogOnResult::LoggedOn);
                }
                publisher.ws.Sharing().CheckForRequests(publisher.ws);

                const std::vector<std::string> names = StudentNames(office.working);
                EXPECT_EQ(TimesNamed(names, "Alpha Al"), 1);
                EXPECT_EQ(TimesNamed(names, "Beta Bo"), betaSent);
                EXPECT_EQ(publisher.fakes.prompter.Texts(), std::vector<std::string>{});
                EXPECT_EQ(ReadFileBytes(school.Shared() / "ed.ack"), std::nullopt);
                for (const char* left : {"ed.req", "ed.rex", "ed.rxx"})
                    EXPECT_FALSE(InShared(left)) << left;
            }
        }
    }
}

// A parent contact, in the editor's process of its own, stopped at each
// write in turn and killed there: where the kill cut its send short with
// the request standing whole in the file under the name of an append under
// way, the editor's next start (its log-on) and a network tick, then the
// publisher's three checks, apply the contact once, however young the file
// left is on the shared folder's clock.
TEST_F(LeftRequestFileTest, AParentContactWhoseSendAKillCutShortIsAppliedOnceAfterTheNextStart) {
    const NoDiskWaitsForTesting noDiskWaits;
    const auto contacts = [&] {
        const std::string bytes = ReadFileBytes(office.working / "maindata.dat").value_or("");
        const StudentRecord adams(bytes.substr(0, kStudentRecordLength));
        long n = 0;
        for (std::size_t i = 0; i < kHistoryCells; ++i)
            n += adams.Cell(i).starts_with("Cab1") ? 1 : 0;
        return n;
    };
    std::size_t cut = 0;
    for (std::size_t write = 1;; ++write) {
        SCOPED_TRACE("killed before write " + std::to_string(write));
        ClearSharedFolder(school.Shared());
        for (const Workstation* station : {&office, &room}) {
            fs::remove_all(station->working);
            WriteWorkingFolder(station->working, {.students = kStationStudents});
        }
        RunningChild editor = Workstations::Start([&](std::ostream&) {
            LoggedOnStation ed(room, school.Shared());
            // The dates of the school, as the start-up reads them.
            ed.ws.dates.StartUpDate = NamesForSchoolYear(2026).StartUpDate;
            if (ed.LogOnAs("ed", RoleOption::Editor) != LogOnResult::LoggedOn ||
                !TODAY(ed.ws.dates, *ed.ws.platform.clock))
                return 2;
            MakeCurrent(ed.ws.store, 1);
            const ParentContactsView view = OpenParentContacts(ed.ws);
            ParentContactForm form;
            form.contact = 0;
            form.dateBox = view.date;
            form.staffBox = "abc";
            PauseAtWriteForTesting pause(write, StopThisProcess);
            ParentContactOk(ed.ws, view.recordNumber, form);
            return 0;
        });
        if (!editor.WaitStopped()) {
            EXPECT_TRUE(editor.Wait().Passed());
            break;
        }
        editor.Kill();
        if (ReadFileBytes(school.Shared() / "ed.rex").value_or("").find("EVE,") == std::string::npos)
            continue;
        ++cut;
        // The next start finishes what the kill left (telling the user so),
        // then logs on (warning that changes wait for the publisher).
        {
            FakePlatform fakes;
            GoingOnPrompter goingOn;
            Workspace finishing;
            finishing.platform = fakes.Wire();
            finishing.platform.prompter = &goingOn;
            finishing.paths.WorkingDir = room.working;
            finishing.StartUpTrace = false;
            FinishInterruptedChanges(finishing);
        }
        LoggedOnStation again(room, school.Shared());
        ASSERT_EQ(again.LogOnAs("ed", RoleOption::Editor, {MsgAnswer::Ok}), LogOnResult::LoggedOn);
        again.ws.TickWork().PollSharedFolder(again.ws);
        LoggedOnStation publisher(office, school.Shared());
        ASSERT_EQ(publisher.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
        for (int check = 0; check < 3; ++check)
            publisher.ws.Sharing().CheckForRequests(publisher.ws);
        EXPECT_EQ(contacts(), 1);
    }
    EXPECT_GT(cut, 0u) << "no kill cut the send short";
}

// A request file without its first line: one that a send of this version
// left so (its header lost when the file was given back under it), whose
// lines read as this version's requests of its sender, is applied line by
// line; one whose lines do not (an older version's) is refused whole with
// the older version's message, as before.
TEST_F(LeftRequestFileTest, AFileWithoutItsHeaderIsRefusedWholeOnlyWhereItsLinesAreAnOlderVersions) {
    struct Case {
        const char* what;
        std::string line;
        long applied;
    };
    const std::vector<Case> cases{
        {"this version's", "ADD,10/15/2008,9:30:00 AM,ed,ed,no,Gray Gus,7,,3003,abc,def,", 1},
        {"an older version's", "ADD,10/15/2008,9:30:00 AM,ed,Ed Smith,Gray Gus,7,,3003,abc,def", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearSharedFolder(school.Shared());
        WriteWorkingFolder(office.working, {.students = kStationStudents});
        LoggedOnStation publisher(office, school.Shared());
        ASSERT_EQ(publisher.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
        WriteTextFileAtomic(school.Shared() / "ed.req", {c.line});
        publisher.fakes.prompter.answers = {MsgAnswer::Ok};
        publisher.ws.Sharing().CheckForRequests(publisher.ws);
        EXPECT_EQ(TimesNamed(StudentNames(office.working), "Gray Gus"), c.applied);
        EXPECT_EQ(publisher.fakes.prompter.messages.size(), c.applied == 1 ? 0u : 1u);
        EXPECT_FALSE(InShared("ed.req"));
    }
}

}  // namespace
}  // namespace varsen::test
