#pragma once
// A routine run as a program killed part way leaves the disk: the writes up
// to a point reach it, none after. The questions it asks on the way are
// answered as a user going on would (Yes, Abort at a failure, OK), and its
// ending the program is caught: what it still does after the stop is not
// what such a test looks at.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "platform/Platform.h"
#include "platform/Prompter.h"

namespace varsen::test {

// The writes `run` makes when nothing stops it.
inline std::size_t WritesOf(const std::function<void()>& run) {
    CrashAfterWritesForTesting count(std::numeric_limits<std::size_t>::max());
    run();
    return count.WritesSeen();
}

// A user who goes on: Yes and OK to every question, Abort at a failure,
// Cancel to Retry; an input box is cancelled. Every box is recorded.
class GoingOnPrompter : public Prompter {
public:
    MsgAnswer Message(const MessageRequest& request) override {
        messages.push_back(request);
        switch (request.buttons) {
            case MsgButtons::YesNo:
            case MsgButtons::YesNoCancel:
                return MsgAnswer::Yes;
            case MsgButtons::AbortRetryIgnore:
                return MsgAnswer::Abort;
            case MsgButtons::OkCancel:
            case MsgButtons::Ok:
                return MsgAnswer::Ok;
            case MsgButtons::RetryCancel:
                return MsgAnswer::Cancel;
        }
        return MsgAnswer::Ok;
    }
    std::optional<std::string> Input(const InputRequest&) override { return std::nullopt; }
    void Beep() override {}
    std::vector<MessageRequest> messages;
};

// `run` with the disk gone after its first `writes` writes.
inline void RunStoppedAfter(std::size_t writes, Platform& platform, const std::function<void()>& run) {
    GoingOnPrompter goingOn;
    Prompter* const own = platform.prompter;
    platform.prompter = &goingOn;
    {
        CrashAfterWritesForTesting crash(writes);
        try {
            run();
        } catch (const ProgramEndRequested&) {
        }
    }
    platform.prompter = own;
}

// A user who goes on, as GoingOnPrompter, and who sees only the boxes a
// program stopped by `crash` showed before the stop: what it would show
// after it never reaches a user.
class UntilTheStopPrompter : public GoingOnPrompter {
public:
    explicit UntilTheStopPrompter(const CrashAfterWritesForTesting& crash) : crash_(crash) {}
    MsgAnswer Message(const MessageRequest& request) override {
        if (!crash_.Crashed())
            told.push_back(request.text);
        return GoingOnPrompter::Message(request);
    }
    std::vector<std::string> told;  // the texts of the boxes seen

private:
    const CrashAfterWritesForTesting& crash_;
};

// `run` on `platform` with the disk gone after its first `writes` writes:
// the texts of the boxes it showed before the stop.
inline std::vector<std::string> ToldBeforeTheStop(std::size_t writes, Platform& platform,
                                                  const std::function<void()>& run) {
    CrashAfterWritesForTesting crash(writes);
    UntilTheStopPrompter untilTheStop(crash);
    Prompter* const own = platform.prompter;
    platform.prompter = &untilTheStop;
    try {
        run();
    } catch (const ProgramEndRequested&) {
    }
    platform.prompter = own;
    return untilTheStop.told;
}

// The temporary files of writes that never took their name, anywhere under
// `root`.
inline std::vector<std::filesystem::path> LeftTempFiles(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> left;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (IsAtomicWriteTempName(it->path().filename().string()))
            left.push_back(it->path());
    }
    return left;
}

// What a stopped program (another process) left under `root`, dated before
// this program started, as the next launch of the program finds it.
inline void AgeLeftTempFiles(const std::filesystem::path& root) {
    for (const std::filesystem::path& file : LeftTempFiles(root)) {
        std::error_code ec;
        std::filesystem::last_write_time(file, ProgramStartTime() - std::chrono::hours(1), ec);
    }
}

}  // namespace varsen::test
