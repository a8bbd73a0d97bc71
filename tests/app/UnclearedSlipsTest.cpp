#include <gtest/gtest.h>

#include <string>

#include "app/UnclearedSlips.h"
#include "entry/EncoderFixture.h"

namespace varsen::test {
namespace {

class UnclearedSlipsTest : public EncoderFixture {};

// The Infractions button asks before its entry window opens; a Yes clears
// the slips there and then, with the timers stopped while it runs and
// started again afterwards.
TEST_F(UnclearedSlipsTest, YesClearsTheSlipsAndTheTimersRunAfterwards) {
    students[0].SetConsequenceByte(5);  // owes at stage 2
    students[0].SetHistory(History({"DabA2X" + Day(1)}));
    Open();
    dir.Write("list.dat", "abc b1001\r\n");

    fakes.prompter.answers = {MsgAnswer::No};
    EXPECT_FALSE(UnclearedSlipsCheck(ws));
    EXPECT_EQ(OnDisk(1).ConsequenceByte(), 5);
    EXPECT_EQ(timers.calls, "");

    fakes.prompter.messages.clear();
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Yes};  // the question; clearing's own
    EXPECT_TRUE(UnclearedSlipsCheck(ws));
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[0].text, std::string(kUnclearedSlipsQuestion));
    EXPECT_EQ(OnDisk(1).ConsequenceByte(), 4);
    EXPECT_EQ(dir.Read("list.dat").substr(0, 4), "done");
    EXPECT_EQ(timers.calls, "stop stop start ");

    // Cleared: not asked again.
    fakes.prompter.messages.clear();
    EXPECT_FALSE(UnclearedSlipsCheck(ws));
    EXPECT_TRUE(fakes.prompter.messages.empty());
}

}  // namespace
}  // namespace varsen::test
