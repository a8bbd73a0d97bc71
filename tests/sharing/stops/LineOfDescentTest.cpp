// One line of descent. Every publication follows the one before it, and a
// workstation publishes only data that descends from the latest
// publication: one whose data missed publications (it was off, or kept its
// data) takes the latest publication before it publishes, whether it takes
// the role by its log-on as publisher or by the sharing set-up, within a
// day or across a night. So what the old publisher published, its own
// changes and other workstations', is never published over. Every
// workstation runs in a process of its own, started as the program starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "ExactlyOnceSchool.h"
#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "sharing/PublishSequence.h"
#include "sharing/SharingSetUp.h"
#include "store/formats/Secrets.h"
#include "support/WorkingFolder.h"

namespace varsen::test::once::line {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kVerificationCode = "617";
// The school days of the runs: Thursday, and Friday for a night between.
constexpr unsigned kThursday = 15;
constexpr unsigned kFriday = 16;

StationUser As(const std::string& station, const std::string& id, RoleOption role) {
    return {station, id, id + "-secret", role, role == RoleOption::Publisher ? "Publish" : "Edit"};
}

// "al", an editor at the lab.
const StationUser& LabEditor() {
    static const StationUser user = As("lab", "al", RoleOption::Editor);
    return user;
}

// The changes the old publisher publishes, made at the lab or at the office
// itself: a new student, a phone and a name, none of them an entry, so that
// the publication holds no entry of the day.
const std::vector<const ChangeKind*>& PublishedChanges() {
    static const std::vector<const ChangeKind*> kinds = [] {
        std::vector<const ChangeKind*> found;
        for (const ChangeKind& kind : ChangeKinds()) {
            for (const char* name : {"a new student", "a phone", "a name change"}) {
                if (kind.name == std::string(name))
                    found.push_back(&kind);
            }
        }
        return found;
    }();
    return kinds;
}

// The editor's own change that waits for the publisher: a parent contact
// for Baker Bob, an entry of the day.
const ChangeKind& WaitingChange() {
    for (const ChangeKind& kind : ChangeKinds()) {
        if (kind.name == std::string("a parent contact"))
            return kind;
    }
    throw std::logic_error("no parent contact among the change kinds");
}

enum class Maker { AnotherEditor, TheOldPublisher };
enum class TakeOver { LogOnAsPublisher, SetUp };

class LineOfDescentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        school_ = new SchoolFolders;
        ASSERT_EQ(MakeSchool(*school_), "");
        AddStation(*school_, LabEditor());
        ASSERT_EQ(AppendTextLines(Shared() / "cntrl.csv",
                                  {"al,AL,\"" + HashVerificationCode("al-secret", HashCost::Minimum).value() +
                                   "\",Edit"}),
                  kFileOk);
        ASSERT_TRUE(Run(LabEditor()).Passed());
        school_->Save(Saved());
    }
    static void TearDownTestSuite() {
        delete school_;
        school_ = nullptr;
    }
    static fs::path Saved() { return school_->stations.Shared().parent_path() / "saved-line"; }
    static fs::path Shared() { return school_->stations.Shared(); }

    using Work = std::function<int(LaunchedWorkstation&, std::ostream&)>;
    // `user`'s program started on the school day `day` of October 2026,
    // `work` done, and closed when `close`, in a process of its own.
    static ChildEnd Run(const StationUser& user, const Work& work = {}, bool close = true,
                        unsigned day = kThursday) {
        return Workstations::Run(
            [&](std::ostream& report) {
                LaunchedWorkstation launch(school_->stations[user.station], user);
                launch.fakes.clock.Set(2026, 10, day);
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
            },
            120s);
    }

    static Work Makes(const std::vector<const ChangeKind*>& kinds) {
        return [kinds](LaunchedWorkstation& launch, std::ostream&) {
            for (const ChangeKind* kind : kinds)
                kind->make(launch);
            return 0;
        };
    }
    static Work Polls(int count) {
        return [count](LaunchedWorkstation& launch, std::ostream&) {
            for (int poll = 0; poll < count; ++poll)
                launch.ws.TickWork().PollSharedFolder(launch.ws);
            return 0;
        };
    }

    // The editor's workstation takes the role with the data it kept, as
    // "ed" set up as the publisher there, or as "pat" logging on there as
    // the publisher, and checks its requests.
    static void TakeRole(TakeOver how, unsigned day) {
        if (how == TakeOver::SetUp) {
            const ChildEnd setUp = Run(
                Editor(),
                [](LaunchedWorkstation& launch, std::ostream& report) {
                    launch.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
                    launch.prompter.typed = {std::string("Station room12"), std::string(kVerificationCode)};
                    if (!SetUpSharing(launch.ws, Shared(), ShareAs::Publisher, false).written) {
                        report << "not set up: " << launch.Messages();
                        return 1;
                    }
                    return 0;
                },
                false, day);
            ASSERT_TRUE(setUp.Passed()) << setUp.report;
            const ChildEnd started = Run(As("room12", "ed", RoleOption::Publisher), Polls(2), false, day);
            ASSERT_TRUE(started.Passed()) << started.report;
            return;
        }
        const ChildEnd started = Run(As("room12", "pat", RoleOption::Publisher), Polls(2), false, day);
        ASSERT_TRUE(started.Passed()) << started.report;
    }

    static void ExpectEachOnceInTheLastPublication() {
        const std::optional<Held> published = HeldInPublication(Shared());
        ASSERT_TRUE(published);
        for (const ChangeKind* kind : PublishedChanges())
            EXPECT_EQ(kind->times(*published), 1) << kind->name << " in the last publication";
        EXPECT_EQ(WaitingChange().times(*published), 1) << "the editor's own change in the last publication";
        EXPECT_EQ(static_cast<int>(published->students.size()), kStudentCount + 1);
    }

    static SchoolFolders* school_;
};

SchoolFolders* LineOfDescentTest::school_ = nullptr;

// The editor "ed" at room12 makes an entry of the day whose request reaches
// the shared folder only after the office's last publication (it stands
// aside meanwhile). The office publishes three changes (another editor's,
// or its own) and closes, giving the role up. Then the editor's
// workstation, with the data it kept, takes the role.
TEST_F(LineOfDescentTest, AWorkstationTakingTheRoleWithOlderDataPublishesNothingOverTheLatestPublication) {
    const NoDiskWaitsForTesting noDiskWaits;
    for (const Maker maker : {Maker::AnotherEditor, Maker::TheOldPublisher}) {
        for (const TakeOver how : {TakeOver::LogOnAsPublisher, TakeOver::SetUp}) {
            for (const unsigned day : {kThursday, kFriday}) {
                SCOPED_TRACE(std::string(maker == Maker::AnotherEditor ? "another editor's changes"
                                                                       : "the old publisher's own changes") +
                             (how == TakeOver::SetUp ? ", the set-up" : ", a log-on as publisher") +
                             (day == kFriday ? ", across a night" : ", within the day"));
                school_->PutBack(Saved());
                const ChildEnd made = Run(Editor(), Makes({&WaitingChange()}));
                ASSERT_TRUE(made.Passed()) << made.report;
                ASSERT_TRUE(fs::exists(Shared() / "ed.req"));
                fs::rename(Shared() / "ed.req", Shared().parent_path() / "ed.req.aside");

                if (maker == Maker::AnotherEditor) {
                    const ChildEnd sent = Run(LabEditor(), Makes(PublishedChanges()));
                    ASSERT_TRUE(sent.Passed()) << sent.report;
                    const ChildEnd applied = Run(Publisher(), Polls(2));
                    ASSERT_TRUE(applied.Passed()) << applied.report;
                } else {
                    const ChildEnd own = Run(Publisher(), Makes(PublishedChanges()));
                    ASSERT_TRUE(own.Passed()) << own.report;
                }
                {
                    const std::optional<Held> published = HeldInPublication(Shared());
                    ASSERT_TRUE(published);
                    for (const ChangeKind* kind : PublishedChanges())
                        ASSERT_EQ(kind->times(*published), 1) << kind->name << " published by the office";
                }
                fs::rename(Shared().parent_path() / "ed.req.aside", Shared() / "ed.req");

                TakeRole(how, day);
                ExpectEachOnceInTheLastPublication();
                // The workstation that took the role holds the latest publication.
                const fs::path home = school_->Home(Editor());
                const Held held = HeldIn(home, home / std::string(kNetNotesFolder));
                for (const ChangeKind* kind : PublishedChanges())
                    EXPECT_EQ(kind->times(held), 1) << kind->name << " in the new publisher's data";
            }
        }
    }
}

}  // namespace
}  // namespace varsen::test::once::line
