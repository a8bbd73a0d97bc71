// The guard of the tests against a hang (support/ProgressWatch.h): a test
// that waits for its child processes fails when nothing progresses for the
// limit, and only then.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>

#include "support/ProgressWatch.h"
#include "support/TempDir.h"

namespace varsen::test {
namespace {

using namespace std::chrono_literals;

TEST(ProgressWatchTest, ATestStandsStillOnlyWhileAChildLivesAndNothingProgressedForTheLimit) {
    constexpr auto kLimit = 10min;
    const StandStill::Time start{};
    StandStill watch;
    watch.Progressed(start, "a step", "Suite.Case");
    // No child lives: a test that computes for hours is no hang of a child.
    EXPECT_EQ(watch.Failure(start + 5h, kLimit), std::nullopt);

    // A child started counts from its start, not from the last step.
    watch.ChildStarted(start + 5h, 41, "Suite.Case");
    EXPECT_EQ(watch.Failure(start + 5h + kLimit - 1s, kLimit), std::nullopt);
    EXPECT_EQ(watch.Failure(start + 5h + kLimit, kLimit),
              "[ progress watch ] Suite.Case stood still: nothing progressed for 10 minutes while its child "
              "processes (41) ran; the last progress: a child process started. A hang: the test fails, its "
              "children are killed and the test program ends.");

    // Progress counts from then; a child started beside a living one (one
    // started again and again) is no progress.
    watch.Progressed(start + 5h + 8min, "a child process ended", "Suite.Case");
    watch.ChildStarted(start + 5h + 17min, 42, "Suite.Case");
    EXPECT_EQ(watch.Failure(start + 5h + 18min - 1s, kLimit), std::nullopt);
    const std::optional<std::string> failure = watch.Failure(start + 5h + 18min, kLimit);
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("(41, 42) ran; the last progress: a child process ended."), std::string::npos)
        << *failure;

    // Its children gone, the test stands still no more.
    watch.ChildGone(41);
    watch.ChildGone(42);
    EXPECT_EQ(watch.Failure(start + 9h, kLimit), std::nullopt);
}

// A test program whose test waits for a child that stands still for good
// (stopped) is ended by its watch: the exit code, the words naming the
// test, and its child killed.
TEST(ProgressWatchTest, AProgramWhoseChildStandsStillIsEndedWithItsTestNamedAndItsChildGone) {
    TempDir dir;
    const std::string told = (dir / "stderr").string();
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const int program = StartWatchedChild();
    if (program == 0) {
        const int err = ::open(told.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, STDERR_FILENO);
        const StandStillLimitForTesting soon(100ms);
        const int child = StartWatchedChild();
        if (child == 0) {
            ::raise(SIGSTOP);
            ::_exit(0);
        }
        if (::write(pipe[1], &child, sizeof child) != static_cast<ssize_t>(sizeof child))
            ::_exit(2);
        ::waitpid(child, nullptr, 0);
        // The watch ends the program: it never goes on from its wait.
        for (;;)
            ::pause();
    }
    ASSERT_GT(program, 0);
    ::close(pipe[1]);
    int child = -1;
    ASSERT_EQ(::read(pipe[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    WatchedChildGone(program);

    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), kStoodStillExitCode);
    const std::string text = dir.Read("stderr");
    EXPECT_NE(text.find("[ progress watch ] ProgressWatchTest."
                        "AProgramWhoseChildStandsStillIsEndedWithItsTestNamedAndItsChildGone stood still: "
                        "nothing progressed for "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("while its child processes (" + std::to_string(child) +
                        ") ran; the last progress: a child process started."),
              std::string::npos)
        << text;
    EXPECT_EQ(::kill(child, 0), -1) << "the stopped child was left";
    EXPECT_EQ(errno, ESRCH);
}

}  // namespace
}  // namespace varsen::test
