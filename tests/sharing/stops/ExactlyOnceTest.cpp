// A change and the requests it sends are one promise. The editor, in a
// process of its own started as the program starts, makes each kind of
// change its windows send to the publisher and is stopped at every write of
// the change and of its send in turn, and killed there; then it starts
// again (and its network timer ticks once), and the publisher starts and
// checks its requests. Whatever the moment, the publisher holds the change
// exactly as many times as the editor's own files hold it once the next
// start has finished what the stop left (once or not at all); no student is
// doubled or lost; and the user was told nothing untrue: no failure before
// the stop, and a start that says it finished a change has it applied.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "ExactlyOnceSchool.h"
#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "store/ChangeJournal.h"
#include "support/StoppedRun.h"

namespace varsen::test::once {
namespace {

namespace fs = std::filesystem;

// A user at the editor who clicks the default button of every message, as
// ClickingPrompter, and whose every message is kept at once in a file, so
// that the test reads what was shown before a kill.
class ToldPrompter : public ClickingPrompter {
public:
    explicit ToldPrompter(fs::path file) : file_(std::move(file)) {}
    MsgAnswer Message(const MessageRequest& request) override {
        std::ofstream(file_, std::ios::app) << request.text << "\n";
        return ClickingPrompter::Message(request);
    }

private:
    fs::path file_;
};

std::vector<std::string> LinesOf(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> LastLines(const fs::path& file, std::size_t count) {
    std::vector<std::string> lines = LinesOf(file);
    if (lines.size() > count)
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
    return lines;
}

bool HoldsAny(const std::vector<std::string>& texts, std::initializer_list<std::string_view> words) {
    for (const std::string& text : texts) {
        for (std::string_view word : words) {
            if (text.find(word) != std::string::npos)
                return true;
        }
    }
    return false;
}

class ExactlyOnceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        school_ = new SchoolFolders;
        const std::string made = MakeSchool(*school_);
        ASSERT_EQ(made, "");
        school_->Save(Saved());
    }
    static void TearDownTestSuite() {
        delete school_;
        school_ = nullptr;
    }
    static fs::path Root() { return school_->stations.Shared().parent_path(); }
    static fs::path Saved() { return Root() / "saved"; }
    static fs::path Told() { return Root() / "told.txt"; }

    // The editor's run of `kind`, stopped itself before its write `stop`
    // of the change (none for 0); it reports how many writes it made.
    static ChildRoutine EditorMakes(const ChangeKind& kind, std::size_t stop) {
        return [&kind, stop](std::ostream& report) {
            LaunchedWorkstation editor(school_->stations[Editor().station], Editor());
            if (const std::string stopped = Start(editor); !stopped.empty()) {
                report << stopped;
                return 2;
            }
            ToldPrompter told(Told());
            editor.ws.platform.prompter = &told;
            std::optional<PauseAtWriteForTesting> pause;
            if (stop > 0)
                pause.emplace(stop, StopThisProcess);
            CrashAfterWritesForTesting count(std::numeric_limits<std::size_t>::max());
            kind.make(editor);
            report << count.WritesSeen();
            return 0;
        };
    }

    // What the editor's files hold of the change once a start has finished
    // what the stop left: its working folder as the next start finds it,
    // finished in a copy.
    static int MadeOnTheEditor(const ChangeKind& kind) {
        const fs::path copy = Root() / "finished";
        fs::remove_all(copy);
        fs::copy(school_->Home(Editor()), copy, fs::copy_options::recursive);
        FakePlatform fakes;
        GoingOnPrompter goingOn;
        Workspace ws;
        ws.platform = fakes.Wire();
        ws.platform.prompter = &goingOn;
        ws.paths.WorkingDir = copy;
        ws.StartUpTrace = false;
        FinishInterruptedChanges(ws);
        return kind.times(HeldIn(copy, school_->stations.Shared() / "NotesVRS26"));
    }

    // The editor's next start and one network tick, then the publisher's
    // start and two checks more; the texts the editor's start showed.
    static std::vector<std::string> NextStarts() {
        std::vector<std::string> told;
        {
            LaunchedWorkstation editor(school_->stations[Editor().station], Editor());
            EXPECT_EQ(Start(editor), "") << "the editor's next start";
            editor.ws.TickWork().PollSharedFolder(editor.ws);
            told = editor.prompter.texts;
        }
        LaunchedWorkstation publisher(school_->stations[Publisher().station], Publisher());
        EXPECT_EQ(Start(publisher), "") << "the publisher's start";
        for (int check = 0; check < 2; ++check)
            publisher.ws.TickWork().PollSharedFolder(publisher.ws);
        return told;
    }

    // The publisher holds the change as often as the editor made it, each
    // student once, and what the user was told is true.
    static void ExpectAppliedAsMade(const ChangeKind& kind, int made, const std::vector<std::string>& before,
                                    const std::vector<std::string>& atNextStart) {
        const fs::path home = school_->Home(Publisher());
        const Held held = HeldIn(home, home / std::string(kNetNotesFolder));
        EXPECT_EQ(kind.times(held), made)
            << "the publisher holds the change so many times; its event log ends "
            << ::testing::PrintToString(LastLines(home / "Log.dat", 6));
        EXPECT_EQ(static_cast<int>(held.students.size()), kStudentCount + made * kind.studentsEach);
        std::vector<std::string> numbers;
        for (const Held::Student& student : held.students)
            numbers.push_back(student.number);
        std::sort(numbers.begin(), numbers.end());
        EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end()) << "a student twice";
        // A request applied twice, or in doubt, is answered to its sender.
        const std::vector<std::string> answers = LinesOf(school_->stations.Shared() / "ed.ack");
        EXPECT_FALSE(HoldsAny(answers, {"REJ"})) << ::testing::PrintToString(answers);
        EXPECT_FALSE(HoldsAny(before, {"could not", "not sent", "not reached", "was not"}))
            << ::testing::PrintToString(before);
        // A stop leaves a journal that fits: none is set aside ("could not be completed").
        EXPECT_FALSE(HoldsAny(atNextStart, {"not reached", "could not be sent", "could not be completed"}))
            << ::testing::PrintToString(atNextStart);
        if (HoldsAny(atNextStart,
                     {"no need to enter it again", "completed when the program started again"})) {
            EXPECT_EQ(made, 1) << "the next start said the change was finished";
        }
    }

    static SchoolFolders* school_;
};

SchoolFolders* ExactlyOnceTest::school_ = nullptr;

TEST_F(ExactlyOnceTest, AChangeStoppedAtAnyWriteOfItsOwnOrOfItsSendIsAppliedAsOftenAsItIsMade) {
    const NoDiskWaitsForTesting noDiskWaits;
    for (const ChangeKind& kind : ChangeKinds()) {
        SCOPED_TRACE(kind.name);
        school_->PutBack(Saved());
        fs::remove(Told());
        const ChildEnd whole = Workstations::Run(EditorMakes(kind, 0));
        ASSERT_TRUE(whole.Passed()) << whole.report;
        const std::size_t writes = std::stoul(whole.report);
        ASSERT_GT(writes, 1u) << ::testing::PrintToString(LinesOf(Told()));
        std::cout << "[ stops ] " << kind.name << ": stopped at each of " << writes << " writes\n";
        EXPECT_EQ(MadeOnTheEditor(kind), 1) << "the change unstopped";
        ExpectAppliedAsMade(kind, 1, LinesOf(Told()), NextStarts());

        for (std::size_t stop = 1; stop <= writes; ++stop) {
            SCOPED_TRACE("stopped before write " + std::to_string(stop) + " of " + std::to_string(writes));
            school_->PutBack(Saved());
            fs::remove(Told());
            RunningChild editor = Workstations::Start(EditorMakes(kind, stop));
            ASSERT_TRUE(editor.WaitStopped()) << editor.Wait().report;
            editor.Kill();
            const int made = MadeOnTheEditor(kind);
            EXPECT_LE(made, 1);
            const std::vector<std::string> before = LinesOf(Told());
            ExpectAppliedAsMade(kind, made, before, NextStarts());
        }
    }
}

}  // namespace
}  // namespace varsen::test::once
