// A workstation's own changes across a change of publisher. Each change a
// workstation's user makes is noted in the memory beside its data in the
// change that makes it, whatever its role, and a download replaces data and
// memory together (sharing/requests/RequestsSeen.h). So, for every kind of change
// the windows send:
// - an editor that takes the publisher's role (Bump Publisher and its
//   log-on as publisher, or the sharing set-up as publisher) before the old
//   publisher applied its requests holds each of its changes once;
// - a change that waits in an editor's outbox, which a download then took
//   out of its data, is applied once when that editor takes the role;
// - a change made at the publisher arms the publication, and reaches the
//   workstation that takes the role over (the publisher bumped off, or
//   stopped before it published) once, and its publication.
// Every workstation runs in a process of its own, started as the program
// starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ExactlyOnceSchool.h"
#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/DirectAssign.h"
#include "maintenance/SharingTools.h"
#include "sharing/SharingSetUp.h"
#include "store/opening/RecordLookup.h"
#include "store/records/CurrentStudent.h"
#include "student/VideoWindow.h"

namespace varsen::test::once {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kVerificationCode = "617";

StationUser As(const std::string& station, const std::string& id, RoleOption role) {
    return {station, id, id + "-secret", role, role == RoleOption::Publisher ? "Publish" : "Edit"};
}

// How a workstation takes the publisher's role from a running one.
enum class TakeOver { Bump, SetUp };

class OwnChangesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        school_ = new SchoolFolders;
        ASSERT_EQ(MakeSchool(*school_), "");
        // The lab has worked as an editor: it holds the school's first publication.
        AddStation(*school_, As("lab", "ed", RoleOption::Editor));
        ASSERT_TRUE(Run(As("lab", "ed", RoleOption::Editor)).Passed());
        school_->Save(Saved());
    }
    static void TearDownTestSuite() {
        delete school_;
        school_ = nullptr;
    }
    static fs::path Saved() { return school_->stations.Shared().parent_path() / "saved-own"; }
    static fs::path Shared() { return school_->stations.Shared(); }

    // `user`'s program started, `work` done, and closed when `close`, in a
    // process of its own; one that ends the program (a bump) ends it so.
    using Work = std::function<int(LaunchedWorkstation&, std::ostream&)>;
    static ChildEnd Run(const StationUser& user, const Work& work = {}, bool close = true) {
        return Workstations::Run([&](std::ostream& report) {
            LaunchedWorkstation launch(school_->stations[user.station], user);
            if (const std::string stopped = Start(launch); !stopped.empty()) {
                report << user.id << " at " << user.station << ": " << stopped;
                return 2;
            }
            try {
                const int code = work ? work(launch, report) : 0;
                if (close)
                    launch.Close();
                return code;
            } catch (const ProgramEndRequested&) {
                report << launch.Messages();
                return 0;
            }
        });
    }

    // Polls of the shared folder, as the network timer's idle ticks make them.
    static Work Polls(int count) {
        return [count](LaunchedWorkstation& launch, std::ostream&) {
            for (int poll = 0; poll < count; ++poll)
                launch.ws.TickWork().PollSharedFolder(launch.ws);
            return 0;
        };
    }

    // `user` (a publisher) takes the role from the running publisher, then
    // (after `between`) starts as the publisher and checks `checks` times.
    static void TakeRole(const StationUser& user, TakeOver how, int checks,
                         const std::function<void()>& between = {}) {
        const ChildEnd taken = Workstations::Run([&](std::ostream& report) {
            StationUser asEditor = user;
            asEditor.role = RoleOption::Editor;
            asEditor.roleWord = "Edit";
            LaunchedWorkstation launch(school_->stations[user.station],
                                       how == TakeOver::Bump ? user : asEditor);
            const std::optional<std::string> stopped = launch.Start();
            // Bump Publisher: held back as an editor while the other's marker stands.
            if (how == TakeOver::Bump && !(stopped && launch.loggedOn)) {
                report << "not held back as an editor: " << stopped.value_or("") << launch.Messages();
                return 1;
            }
            if (how == TakeOver::SetUp && stopped) {
                report << *stopped;
                return 1;
            }
            try {
                if (how == TakeOver::Bump) {
                    launch.prompter.answers = {MsgAnswer::Yes};
                    launch.prompter.typed = {std::string(kVerificationCode)};
                    BumpPublisher(launch.ws);
                    report << "the bump did not end the program: " << launch.Messages();
                    return 1;
                }
                launch.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
                launch.prompter.typed = {"Station " + user.station, std::string(kVerificationCode)};
                const SharingSetUpResult result =
                    SetUpSharing(launch.ws, Shared(), ShareAs::Publisher, false);
                if (!result.written) {
                    report << "not set up: " << launch.Messages();
                    return 1;
                }
            } catch (const ProgramEndRequested&) {
            }
            return 0;
        });
        ASSERT_TRUE(taken.Passed()) << taken.report;
        if (between)
            between();
        const ChildEnd started = Run(user, Polls(checks), false);
        ASSERT_TRUE(started.Passed()) << started.report;
    }

    // The change held exactly once by the workstation's data (its notes,
    // for a publisher, its own copy) and by the last publication.
    static void ExpectOnce(const ChangeKind& kind, const StationUser& publisher) {
        const fs::path home = school_->Home(publisher);
        const Held held = HeldIn(home, home / std::string(kNetNotesFolder));
        EXPECT_EQ(kind.times(held), 1) << "in the data of " << publisher.id << " at " << publisher.station
                                       << "; its event log ends " << ::testing::PrintToString(LastLog(home));
        const std::optional<Held> published = HeldInPublication(Shared());
        ASSERT_TRUE(published);
        if (!kind.outsideTheData) {
            EXPECT_EQ(kind.times(*published), 1) << "in the last publication";
        }
        EXPECT_EQ(static_cast<int>(held.students.size()), kStudentCount + kind.studentsEach);
        // Nobody was told a change that stands was not applied.
        for (const char* answered : {"ed.ack", "pat.ack"}) {
            const std::vector<std::string> answers =
                ReadTextLines(Shared() / answered).value_or(std::vector<std::string>{});
            EXPECT_TRUE(std::none_of(answers.begin(), answers.end(),
                                     [](const std::string& line) { return line.starts_with("REJ"); }))
                << answered << ": " << ::testing::PrintToString(answers);
        }
    }

    static std::vector<std::string> LastLog(const fs::path& home) {
        std::vector<std::string> lines = ReadTextLines(home / "Log.dat").value_or(std::vector<std::string>{});
        if (lines.size() > 10)
            lines.erase(lines.begin(), lines.end() - 10);
        return lines;
    }

    static SchoolFolders* school_;
};

SchoolFolders* OwnChangesTest::school_ = nullptr;

// The editor's requests wait in "ed.req", not applied by the publisher at
// the office, when the editor's workstation takes the role with its data.
TEST_F(OwnChangesTest, AnEditorTakingTheRoleHoldsItsOwnWaitingChangesOnce) {
    const NoDiskWaitsForTesting noDiskWaits;
    for (const ChangeKind& kind : ChangeKinds()) {
        for (const TakeOver how : {TakeOver::Bump, TakeOver::SetUp}) {
            SCOPED_TRACE(std::string(kind.name) +
                         (how == TakeOver::Bump ? ", Bump Publisher" : ", the set-up"));
            school_->PutBack(Saved());
            // The office publishes (its marker stands: it runs, or was stopped for good).
            ASSERT_TRUE(Run(Publisher(), {}, false).Passed());
            const ChildEnd made = Run(Editor(), [&kind](LaunchedWorkstation& editor, std::ostream&) {
                kind.make(editor);
                return 0;
            });
            ASSERT_TRUE(made.Passed()) << made.report;
            ASSERT_TRUE(fs::exists(Shared() / "ed.req"));
            TakeRole(As(Editor().station, "ed", RoleOption::Publisher), how, 2);
            ExpectOnce(kind, As(Editor().station, "ed", RoleOption::Publisher));
        }
    }
}

// The shared folder refuses the editor's request (a folder stands where its
// append goes), so the change waits in its outbox and its user is told so;
// the office then publishes with an entry of the same day. The editor's next
// start would keep its data, which holds a change the publication lacks;
// its user forces the download (Utilities, Force Download), which takes the
// publication in place of its data. When the editor's workstation later
// takes the role (the shared folder taking writes again once it was set up,
// or before the start that Bump Publisher holds back), the change is
// applied there once.
TEST_F(OwnChangesTest, AWaitingChangeADownloadTookAwayIsAppliedOnceWhenItsWorkstationTakesTheRole) {
    const NoDiskWaitsForTesting noDiskWaits;
    const fs::path refusing = Shared() / "ed.rex";
    for (const ChangeKind& kind : ChangeKinds()) {
        for (const TakeOver how : {TakeOver::SetUp, TakeOver::Bump}) {
            if (kind.outsideTheData || kind.mayBeInDoubt)
                continue;
            SCOPED_TRACE(std::string(kind.name) +
                         (how == TakeOver::Bump ? ", Bump Publisher" : ", the set-up"));
            school_->PutBack(Saved());
            fs::create_directories(refusing);
            const ChildEnd made = Run(Editor(), [&kind](LaunchedWorkstation& editor, std::ostream&) {
                kind.make(editor);
                return 0;
            });
            ASSERT_TRUE(made.Passed()) << made.report;
            ASSERT_TRUE(fs::exists(school_->Home(Editor()) / std::string(kRequestOutboxFile)));
            const ChildEnd published = Run(
                Publisher(),
                [](LaunchedWorkstation& office, std::ostream&) {
                    Workspace& ws = office.ws;
                    MakeCurrent(ws.store, FindRecordByNumber(ws, "1004"));
                    OpenDirectAssign(ws);
                    DirectAssignForm form;
                    form.infraction = "a fighting";
                    form.consequence = 0;
                    form.staffBox = "abc";
                    form.dateBox = ws.dates.dt;
                    DirectAssignOk(ws, form);
                    RecordWindowUnloaded(ws);
                    ws.Sharing().PublishNow(ws, PublishMoment::Running);
                    return 0;
                },
                false);
            ASSERT_TRUE(published.Passed()) << published.report;
            ASSERT_EQ(WriteFileAtomic(school_->Home(Editor()) / std::string(kDownloadAnywayFile), ""),
                      kFileOk);
            ASSERT_TRUE(Run(Editor()).Passed());
            // The download took the change away (a group file, which the
            // publication does not carry while the office has none, stays).
            const fs::path home = school_->Home(Editor());
            EXPECT_EQ(kind.times(HeldIn(home, home / std::string(kNetNotesFolder))),
                      kind.name == std::string("a new group") ? 1 : 0)
                << ::testing::PrintToString(LastLog(home));
            ASSERT_TRUE(fs::exists(home / std::string(kRequestOutboxFile)));
            if (how == TakeOver::Bump)
                fs::remove(refusing);
            TakeRole(As(Editor().station, "ed", RoleOption::Publisher), how, 2,
                     [&] { fs::remove(refusing); });
            ExpectOnce(kind, As(Editor().station, "ed", RoleOption::Publisher));
        }
    }
}

// The publisher's own change, not yet published: the office is bumped off
// by "pat" at the lab while it runs (its next look ends it), or the lab
// takes the role over from an office stopped for good after the change.
// The office's next start is an editor's.
TEST_F(OwnChangesTest, APublishersOwnChangeReachesTheNextPublisherOnce) {
    const NoDiskWaitsForTesting noDiskWaits;
    const StationUser labPublisher = As("lab", "pat", RoleOption::Publisher);
    for (const ChangeKind& kind : ChangeKinds()) {
        for (const bool running : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) +
                         (running ? ", bumped while it runs" : ", stopped for good"));
            school_->PutBack(Saved());
            RunningChild office = Workstations::Start([&kind, running](std::ostream& report) {
                LaunchedWorkstation launch(school_->stations[Publisher().station], Publisher());
                if (const std::string stopped = Start(launch); !stopped.empty()) {
                    report << stopped;
                    return 2;
                }
                launch.ws.DataChanged = false;
                kind.make(launch);
                // A change of the data arms the web timer's publication (a
                // shared note is in the shared folder at once).
                if (!launch.ws.DataChanged && !kind.outsideTheData)
                    report << "the change did not arm the publication; ";
                if (!running)
                    return 0;
                StopThisProcess();
                // Its next looks: the poll's check, the web timer's publication.
                try {
                    launch.ws.TickWork().PollSharedFolder(launch.ws);
                    launch.ws.TickWork().PublishOnWebTimer(launch.ws);
                } catch (const ProgramEndRequested&) {
                }
                return 0;
            });
            if (running) {
                ASSERT_TRUE(office.WaitStopped()) << office.Wait().report;
            } else {
                const ChildEnd end = office.Wait();
                ASSERT_TRUE(end.Passed()) << end.report;
                EXPECT_EQ(end.report, "");
            }
            TakeRole(labPublisher, TakeOver::Bump, 1);
            if (running) {
                office.Continue();
                const ChildEnd end = office.Wait();
                ASSERT_TRUE(end.Passed()) << end.report;
                EXPECT_EQ(end.report, "");
            }
            ASSERT_TRUE(Run(As("office", "pat", RoleOption::Editor), Polls(1)).Passed());
            ASSERT_TRUE(Run(labPublisher, Polls(2), false).Passed());
            ExpectOnce(kind, labPublisher);
        }
    }
}

}  // namespace
}  // namespace varsen::test::once
