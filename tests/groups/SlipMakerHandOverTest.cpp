/*
 * Hands the numbers of a member list over to the Slip Maker through Export.txt, one number to a
 * line, and checks what the user is asked on the way. Members without a number are left out and
 * named in the result, from which the closing question is built. When the file already exists, the
 * answer to a prompt decides between adding to it and starting afresh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "groups/SlipMakerHandOver.h"
#include "store/StoreFilesFixture.h"

namespace varsen::test {
namespace {

class SlipMakerHandOverTest : public StoreFilesFixture {
protected:
    // Five members, the third without a student number.
    std::vector<HandOverMember> members = {{"Adams, Ann", "1001      "},
                                           {"Baker, Bob", "1002      "},
                                           {"Chen, Cy", "          "},
                                           {"Dunn, Di", "1004      "},
                                           {"Eng, Ed", "1005      "}};
    // The numbers expected in the file, in member order and without Chen, whose number is blank.
    const std::vector<std::string> numbers = {"1001      ", "1002      ", "1004      ", "1005      "};
};

TEST_F(SlipMakerHandOverTest, AMemberWithoutANumberIsPassedOverAndNamedAndTheRestGo) {
    const HandOverResult first = HandOverToSlipMaker(ws, members);
    EXPECT_TRUE(first.written);
    EXPECT_EQ(first.handedOver, 4);
    EXPECT_EQ(first.skipped, std::vector<std::string>{"Chen, Cy"});
    EXPECT_EQ(Lines("Export.txt"), numbers);
    const std::string question = ProceedToSlipMakerQuestion(first);
    EXPECT_NE(question.find("Chen, Cy"), std::string::npos) << question;
    EXPECT_TRUE(question.ends_with("Do you want to proceed to the Slip Maker now?"));
    // No file existed before the first hand-over, so there was nothing to ask.
    EXPECT_TRUE(fakes.prompter.messages.empty());

    // Adding to the file keeps what it held; No starts it afresh.
    fakes.prompter.answers = {MsgAnswer::Yes};
    HandOverToSlipMaker(ws, members);
    std::vector<std::string> twice = numbers;
    twice.insert(twice.end(), numbers.begin(), numbers.end());
    EXPECT_EQ(Lines("Export.txt"), twice);
    fakes.prompter.answers = {MsgAnswer::No};
    HandOverToSlipMaker(ws, members);
    EXPECT_EQ(Lines("Export.txt"), numbers);
    EXPECT_EQ(fakes.prompter.messages.back().text,
              "An export file already exists. Would you like to add to it?");
}

TEST_F(SlipMakerHandOverTest, NoNumberedMemberOrAFailedWriteLeavesTheFileAsItWas) {
    dir.Write("Export.txt", "0999      \r\n");
    fakes.prompter.answers = {MsgAnswer::Ok};
    const HandOverResult none = HandOverToSlipMaker(ws, {{"Chen, Cy", "          "}});
    EXPECT_FALSE(none.written);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"There are no members in this list to export"});

    // No answers the question about the existing file, and Ok closes the failure message. Even
    // though No asks for a fresh file, the old line must survive when the write fails.
    fakes.prompter.answers = {MsgAnswer::No, MsgAnswer::Ok};
    {
        FailWritesAfterForTesting failing(0);
        EXPECT_FALSE(HandOverToSlipMaker(ws, members).written);
    }
    EXPECT_TRUE(fakes.prompter.messages.back().text.starts_with("The file "))
        << fakes.prompter.messages.back().text;
    EXPECT_EQ(Lines("Export.txt"), std::vector<std::string>{"0999      "});
}

}  // namespace
}  // namespace varsen::test
