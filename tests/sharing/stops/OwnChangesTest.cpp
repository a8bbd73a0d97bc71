// A workstation's own changes across a change of publisher. Each change a
// workstation's user makes is noted in the memory beside its data in the
// change that makes it, whatever its role, and a download replaces data and
// memory together (sharing/requests/RequestsSeen.h). So, for every kind of change
// the windows send:
// - an editor that takes the publisher's role (Bump Publisher and its
//   log-on as publisher, or the sharing set-up as publisher) before the old
//   publisher applied its requests holds each of its changes once;
// - a change that waits in an editor's outbox is applied again on top of
//   each publication the editor takes, once, and once when that editor
//   takes the role; a download stopped at any write after it took the
//   publication is finished by the next start;
// - a change made at the publisher arms the publication, and reaches the
//   workstation that takes the role over (the publisher bumped off, or
//   stopped before it published) once, and its publication.
// Every workstation runs in a process of its own, started as the program
// starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ExactlyOnceSchool.h"
#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/DirectAssign.h"
#include "maintenance/RollBack.h"
#include "maintenance/SharingTools.h"
#include "sharing/SharingSetUp.h"
#include "sharing/requests/RequestFile.h"
#include "sharing/requests/RollBackRequests.h"
#include "store/JournalFormat.h"
#include "store/opening/DailyBackupSets.h"
#include "store/opening/OpenFiles.h"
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

// A user who clicks the default button of every message, and whose every
// message is kept at once in a file, one line each (not a write of the
// program's), so that the test reads what was shown before a kill.
class WritingDownPrompter : public ClickingPrompter {
public:
    explicit WritingDownPrompter(fs::path file) : file_(std::move(file)) {}
    MsgAnswer Message(const MessageRequest& request) override {
        std::string text = request.text;
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::ofstream(file_, std::ios::app) << text << "\n";
        return ClickingPrompter::Message(request);
    }

private:
    fs::path file_;
};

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

    // The office's start, an infraction of Diaz Dan entered and published.
    static Work OfficeEntersAnInfraction() {
        return [](LaunchedWorkstation& office, std::ostream&) {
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
        };
    }
    // The entries of Diaz Dan: the office's infraction.
    static int OfficesEntries(const Held& held) {
        const auto diaz = std::find_if(held.students.begin(), held.students.end(),
                                       [](const Held::Student& student) { return student.number == "1004"; });
        return diaz == held.students.end() ? 0 : static_cast<int>(diaz->cells.size());
    }
    static const ChangeKind& KindNamed(std::string_view name) {
        const std::vector<ChangeKind>& kinds = ChangeKinds();
        return *std::find_if(kinds.begin(), kinds.end(),
                             [&](const ChangeKind& kind) { return kind.name == name; });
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
// start takes that publication, the office's entry with it, and applies its
// own waiting change again on top of it, once. When the editor's
// workstation later takes the role (the shared folder taking writes again
// once it was set up, or before the start that Bump Publisher holds back),
// the change is applied there once.
TEST_F(OwnChangesTest,
       AnEditorTakesANewerPublicationWithItsWaitingChangeOnTopAndHoldsItOnceWhenItTakesTheRole) {
    const NoDiskWaitsForTesting noDiskWaits;
    const fs::path refusing = Shared() / "ed.rex";
    for (const ChangeKind& kind : ChangeKinds()) {
        for (const TakeOver how : {TakeOver::SetUp, TakeOver::Bump}) {
            if (kind.outsideTheData)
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
            ASSERT_TRUE(Run(Publisher(), OfficeEntersAnInfraction(), false).Passed());
            ASSERT_TRUE(Run(Editor()).Passed());
            const fs::path home = school_->Home(Editor());
            const Held held = HeldIn(home, home / std::string(kNetNotesFolder));
            EXPECT_EQ(kind.times(held), 1) << ::testing::PrintToString(LastLog(home));
            EXPECT_EQ(OfficesEntries(held), 1);
            EXPECT_EQ(static_cast<int>(held.students.size()), kStudentCount + kind.studentsEach);
            ASSERT_TRUE(fs::exists(home / std::string(kRequestOutboxFile)));
            if (how == TakeOver::Bump)
                fs::remove(refusing);
            TakeRole(As(Editor().station, "ed", RoleOption::Publisher), how, 2,
                     [&] { fs::remove(refusing); });
            ExpectOnce(kind, As(Editor().station, "ed", RoleOption::Publisher));
            EXPECT_EQ(OfficesEntries(HeldIn(home, home / std::string(kNetNotesFolder))), 1);
        }
    }
}

// One change of the editor waits in its outbox (a new student), another's
// request file was removed before the publisher took it (a phone); the
// office then publishes with an entry of its own. The editor's next start
// is stopped at each of its writes from the switch of the data it takes to
// the end of what it applies again and tells, killed there, and started
// again: whatever the moment, it holds the office's entry and its waiting
// change once, and its user was told of the lost change exactly once.
TEST_F(OwnChangesTest, AnEditorsStartStoppedAtAnyWriteHoldsItsWaitingChangeOnceAndTellsTheLostOneOnce) {
    const NoDiskWaitsForTesting noDiskWaits;
    const ChangeKind& waiting = KindNamed("a new student");
    const ChangeKind& lost = KindNamed("a phone");
    school_->PutBack(Saved());
    const ChildEnd made = Run(Editor(), [&](LaunchedWorkstation& editor, std::ostream& report) {
        lost.make(editor);
        if (!fs::remove(Shared() / "ed.req"))
            report << "the phone was not sent";
        fs::create_directories(Shared() / "ed.rex");
        waiting.make(editor);
        return 0;
    });
    ASSERT_TRUE(made.Passed()) << made.report;
    ASSERT_EQ(made.report, "");
    ASSERT_TRUE(Run(Publisher(), OfficeEntersAnInfraction(), false).Passed());
    const fs::path saved = Shared().parent_path() / "saved-stops";
    school_->Save(saved);
    const fs::path told = Shared().parent_path() / "told.txt";
    const fs::path home = school_->Home(Editor());
    // Unstopped, it reports the writes before which the switch's list of
    // renames first stands, and before which the file of what it applies
    // again last stands.
    const auto startsStopped = [&](std::size_t stop) {
        return [&, stop](std::ostream& report) {
            LaunchedWorkstation editor(school_->stations[Editor().station], Editor());
            WritingDownPrompter writing(told);
            editor.ws.platform.prompter = &writing;
            std::size_t switched = 0;
            std::size_t applied = 0;
            std::optional<PauseAtWriteForTesting> pause;
            std::optional<PauseAtEachWriteForTesting> watch;
            if (stop > 0) {
                pause.emplace(stop, StopThisProcess);
            } else {
                watch.emplace(1, [&](std::size_t write) {
                    if (switched == 0 && fs::exists(home / std::string(kCopySwitchFile)))
                        switched = write;
                    if (fs::exists(home / std::string(kChangesAgainFile)))
                        applied = write;
                });
            }
            if (const std::string stopped = Start(editor); !stopped.empty()) {
                report << stopped;
                return 2;
            }
            report << switched << " " << applied;
            return 0;
        };
    };
    const auto expectOnce = [&] {
        fs::remove(Shared() / "ed.rex");
        const ChildEnd next = Workstations::Run(startsStopped(0));
        ASSERT_TRUE(next.Passed()) << next.report;
        const Held held = HeldIn(home, home / std::string(kNetNotesFolder));
        EXPECT_EQ(waiting.times(held), 1) << ::testing::PrintToString(LastLog(home));
        EXPECT_EQ(lost.times(held), 0);
        EXPECT_EQ(OfficesEntries(held), 1);
        EXPECT_EQ(static_cast<int>(held.students.size()), kStudentCount + waiting.studentsEach);
        const std::vector<std::string> boxes = ReadTextLines(told).value_or(std::vector<std::string>{});
        EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                                [](const std::string& text) {
                                    return text.find("the phone number of") != std::string::npos;
                                }),
                  1)
            << ::testing::PrintToString(boxes);
    };
    fs::remove(told);
    const ChildEnd whole = Workstations::Run(startsStopped(0));
    ASSERT_TRUE(whole.Passed()) << whole.report;
    std::istringstream writes(whole.report);
    std::size_t first = 0;
    std::size_t last = 0;
    writes >> first >> last;
    ASSERT_GT(first, 1u) << whole.report;
    ASSERT_GT(last, first) << whole.report;
    std::cout << "[ stops ] the editor's start: stopped at each of its writes " << first - 1 << " to "
              << last + 1 << "\n";
    school_->PutBack(saved);
    fs::remove(told);
    expectOnce();
    for (std::size_t stop = first - 1; stop <= last + 1; ++stop) {
        SCOPED_TRACE("stopped before write " + std::to_string(stop));
        school_->PutBack(saved);
        fs::remove(told);
        RunningChild editor = Workstations::Start(startsStopped(stop));
        ASSERT_TRUE(editor.WaitStopped()) << editor.Wait().report;
        editor.Kill();
        expectOnce();
    }
}

// The office applies and publishes two changes of the editor, then rolls
// its data back to the morning's backup, which holds neither; one of them
// (a parent contact) still waits in the editor's outbox, as a stop between
// its send and its leaving the outbox leaves it. The office tells the
// editor nothing; the editor's next start applies the contact again on the
// rolled-back publication and tells its user of the other (a phone), which
// stays undone, once; the office's next check applies the contact, once.
TEST_F(OwnChangesTest, AfterARollBackAtThePublisherTheEditorIsToldOnlyOfTheChangesThatStayUndone) {
    const NoDiskWaitsForTesting noDiskWaits;
    const ChangeKind& undone = KindNamed("a phone");
    const ChangeKind& back = KindNamed("a parent contact");
    school_->PutBack(Saved());
    const fs::path outbox = school_->Home(Editor()) / std::string(kRequestOutboxFile);
    std::string resent;
    const ChildEnd made = Run(Editor(), [&](LaunchedWorkstation& editor, std::ostream& report) {
        undone.make(editor);
        back.make(editor);
        const std::vector<std::string> lines =
            ReadTextLines(Shared() / "ed.req").value_or(std::vector<std::string>{});
        const ReadRequest read = ReadRequestLine(lines.empty() ? std::string() : lines.back());
        if (!read.request) {
            report << "the contact was not sent";
            return 1;
        }
        const RequestLine& r = *read.request;
        report << OutboxLine({r.id, r.date, r.time, r.code, r.senderId, r.payload});
        return 0;
    });
    ASSERT_TRUE(made.Passed()) << made.report;
    resent = made.report;
    const ChildEnd rolledBack = Run(
        Publisher(),
        [](LaunchedWorkstation& office, std::ostream& report) {
            Workspace& ws = office.ws;
            ws.TickWork().PollSharedFolder(ws);  // applies and publishes them
            ws.TickWork().PollSharedFolder(ws);  // the applied file goes
            const std::vector<BackupEntry> backups = ListDailyBackups(ws);
            if (backups.empty()) {
                report << "no backup";
                return 1;
            }
            office.prompter.answers = {MsgAnswer::Yes};
            const std::optional<RollBackResult> result =
                AskAndRollBack(ws, backups.front().slot, false, "Are you sure?");
            if (!result || result->outcome != RollBackOutcome::Done) {
                report << "not rolled back: " << office.Messages();
                return 1;
            }
            report << office.prompter.texts.back();
            ws.openFiles(ws, OpenMode::Normal);
            ws.Sharing().PublishNow(ws, PublishMoment::Running);
            return 0;
        },
        false);
    ASSERT_TRUE(rolledBack.Passed()) << rolledBack.report;
    EXPECT_NE(rolledBack.report.find("2 from ed"), std::string::npos) << rolledBack.report;
    ASSERT_EQ(WriteTextFileAtomic(outbox, {resent}), kFileOk);

    ASSERT_TRUE(Run(Editor(), Polls(1)).Passed());
    ASSERT_TRUE(Run(Publisher(), Polls(2), false).Passed());
    const ChildEnd last = Run(Editor(), [](LaunchedWorkstation& editor, std::ostream& report) {
        editor.ws.TickWork().PollSharedFolder(editor.ws);
        report << editor.Messages();
        return 0;
    });
    ASSERT_TRUE(last.Passed()) << last.report;
    const fs::path home = school_->Home(Editor());
    for (const fs::path& data : {home, Shared()}) {
        const std::optional<Held> held =
            data == home ? std::optional(HeldIn(home, home / std::string(kNetNotesFolder)))
                         : HeldInPublication(data);
        ASSERT_TRUE(held);
        EXPECT_EQ(back.times(*held), 1) << data;
        EXPECT_EQ(undone.times(*held), 0) << data;
    }
    // Told once, by the editor's own workstation, of the phone alone.
    const std::vector<std::string> log = ReadTextLines(home / "Log.dat").value_or(std::vector<std::string>{});
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) {
                                return line.find("Not in the published data") != std::string::npos;
                            }),
              1)
        << ::testing::PrintToString(LastLog(home));
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) {
                                return line.find("the phone number of") != std::string::npos;
                            }),
              1);
    const std::vector<std::string> answers =
        ReadTextLines(Shared() / "ed.ack").value_or(std::vector<std::string>{});
    EXPECT_TRUE(std::none_of(answers.begin(), answers.end(), [](const std::string& line) {
        return line.find("rolled") != std::string::npos;
    })) << ::testing::PrintToString(answers);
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
