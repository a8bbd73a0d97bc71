// Exactly once whoever publishes. The editor, in a process of its own, makes
// each kind of change its windows send to the publisher and is stopped at a
// write of its send: before the last (its request stands in "ed.req", the
// outbox still holds it, and its next start sends it again), or not at all.
// The publisher at the office applies it, publishes and signs off. Then the
// role changes hands: "pat" logs on as publisher at a new workstation (the
// lab, which takes the publication), or at the editor's own workstation,
// whose data holds the change and whose outbox still waits. The editor's
// request comes again; the new publisher checks. Whatever the moment, the
// new publisher's data (and so its publication) holds the change exactly
// once and each student once.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "ExactlyOnceSchool.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "support/StoppedRun.h"

namespace varsen::test::once {
namespace {

namespace fs = std::filesystem;

const StationUser& LabPublisher() {
    static const StationUser user{"lab", "pat", "pat-secret", RoleOption::Publisher, "Publish"};
    return user;
}
const StationUser& LabEditor() {
    static const StationUser user{"lab", "ed", "ed-secret", RoleOption::Editor, "Edit"};
    return user;
}
const StationUser& PublisherAtTheEditors() {
    static const StationUser user{"room12", "pat", "pat-secret", RoleOption::Publisher, "Publish"};
    return user;
}

enum class Moment { NewWorkstation, EditorsWorkstation };

class ChangeOfPublisherTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        school_ = new SchoolFolders;
        ASSERT_EQ(MakeSchool(*school_), "");
        // The lab has worked as an editor: it holds the school's first publication.
        AddStation(*school_, LabEditor());
        Runs(LabEditor(), 0, true);
        school_->Save(Saved());
    }
    static void TearDownTestSuite() {
        delete school_;
        school_ = nullptr;
    }
    static fs::path Saved() { return school_->stations.Shared().parent_path() / "saved-publishers"; }

    // The editor makes `kind`, stopped before its write `stop` (none for 0);
    // it reports how many writes it made.
    static ChildRoutine EditorMakes(const ChangeKind& kind, std::size_t stop) {
        return [&kind, stop](std::ostream& report) {
            LaunchedWorkstation editor(school_->stations[Editor().station], Editor());
            if (const std::string stopped = Start(editor); !stopped.empty()) {
                report << stopped;
                return 2;
            }
            std::optional<PauseAtWriteForTesting> pause;
            if (stop > 0)
                pause.emplace(stop, StopThisProcess);
            CrashAfterWritesForTesting count(std::numeric_limits<std::size_t>::max());
            kind.make(editor);
            report << count.WritesSeen();
            return 0;
        };
    }

    // A start of `user`'s program, `checks` checks of its requests, and its
    // Close when `close`.
    static void Runs(const StationUser& user, int checks, bool close) {
        const ChildEnd end = Workstations::Run([&](std::ostream& report) {
            LaunchedWorkstation launch(school_->stations[user.station], user);
            if (const std::string stopped = Start(launch); !stopped.empty()) {
                report << stopped;
                return 1;
            }
            for (int check = 0; check < checks; ++check)
                launch.ws.TickWork().PollSharedFolder(launch.ws);
            if (close)
                launch.Close();
            return 0;
        });
        EXPECT_TRUE(end.Passed()) << user.id << " at " << user.station << ": " << end.report;
    }

    // Exactly once where the request came again; never twice where it did
    // not (a publisher that refused the publication, or a note it was not
    // sent, keeps what its own data held).
    static void ExpectOnce(const ChangeKind& kind, const StationUser& publisher, bool sentAgain) {
        const fs::path home = school_->Home(publisher);
        const Held held = HeldIn(home, home / std::string(kNetNotesFolder));
        const int times = kind.times(held);
        EXPECT_TRUE(sentAgain ? times == 1 : times <= 1)
            << times << ": the new publisher holds the change so many times; its event log ends "
            << ::testing::PrintToString(ReadTextLines(home / "Log.dat").value_or(std::vector<std::string>{}));
        EXPECT_EQ(static_cast<int>(held.students.size()), kStudentCount + times * kind.studentsEach);
        std::vector<std::string> numbers;
        for (const Held::Student& student : held.students)
            numbers.push_back(student.number);
        std::sort(numbers.begin(), numbers.end());
        EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end()) << "a student twice";
    }

    static SchoolFolders* school_;
};

SchoolFolders* ChangeOfPublisherTest::school_ = nullptr;

TEST_F(ChangeOfPublisherTest, ARequestSentAgainAfterTheRoleChangedHandsIsAppliedOnce) {
    const NoDiskWaitsForTesting noDiskWaits;
    for (const ChangeKind& kind : ChangeKinds()) {
        if (kind.mayBeInDoubt)
            continue;  // applied outside a change: its sender is asked to look, tested by the stop sweeps
        SCOPED_TRACE(kind.name);
        school_->PutBack(Saved());
        const ChildEnd whole = Workstations::Run(EditorMakes(kind, 0));
        ASSERT_TRUE(whole.Passed()) << whole.report;
        const std::size_t writes = std::stoul(whole.report);
        std::cout << "[ publishers ] " << kind.name << ": " << writes << " writes\n";
        for (const Moment moment : {Moment::NewWorkstation, Moment::EditorsWorkstation}) {
            for (const std::size_t stop : {writes, std::size_t{0}}) {
                if (moment == Moment::EditorsWorkstation && stop == 0)
                    continue;  // nothing waits there
                SCOPED_TRACE(
                    std::string(moment == Moment::NewWorkstation ? "the lab" : "the editor's workstation") +
                    (stop ? " after a stop before the editor's last write" : " after a whole send"));
                school_->PutBack(Saved());
                // Whether the request still waits in the editor's outbox after
                // the stop: its next start sends it again. (A note's save ends
                // with a write of its own after its request went.)
                bool waits = false;
                if (stop > 0) {
                    RunningChild editor = Workstations::Start(EditorMakes(kind, stop));
                    ASSERT_TRUE(editor.WaitStopped()) << editor.Wait().report;
                    editor.Kill();
                    const std::vector<std::string> outbox =
                        ReadTextLines(school_->Home(Editor()) / std::string(kRequestOutboxFile))
                            .value_or(std::vector<std::string>{});
                    waits = std::any_of(outbox.begin(), outbox.end(),
                                        [](const std::string& line) { return !TrimBlanks(line).empty(); });
                } else {
                    ASSERT_TRUE(Workstations::Run(EditorMakes(kind, 0)).Passed());
                }
                Runs(Publisher(), 2, true);  // applies, publishes, signs off
                if (moment == Moment::NewWorkstation) {
                    Runs(LabPublisher(), 0, false);  // takes the role and the publication
                    Runs(Editor(), 1, true);         // its outbox sends the request again
                    Runs(LabPublisher(), 2, false);
                    ExpectOnce(kind, LabPublisher(), waits);
                } else {
                    // The log-on sends the waiting outbox; the data holds the
                    // change (a note sent before the stop is the office's).
                    Runs(PublisherAtTheEditors(), 2, false);
                    ExpectOnce(kind, PublisherAtTheEditors(), waits || !kind.outsideTheData);
                }
            }
        }
    }
}

}  // namespace
}  // namespace varsen::test::once
