// The one way core asks the user, the answers of a program without windows,
// and the scripted prompter every suite relies on to catch a prompt it did
// not expect.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "support/Fakes.h"

namespace varsen {
namespace {

// Covers a Platform with no prompter wired in: questions must still return an answer, so that core
// code can run without windows and never wait for a user.
TEST(DefaultButtonPrompter, EveryBoxTakesItsDefaultButtonAndEveryInputItsDefaultText) {
    struct Case {
        MsgButtons buttons;
        int defaultButton;
        MsgAnswer answer;
    };
    // The default button is an index from 0 in the order the set's name gives: button 2 of
    // YesNoCancel is Cancel. An index past the end falls back to the first button.
    const Case cases[] = {
        {MsgButtons::Ok, 0, MsgAnswer::Ok},
        {MsgButtons::OkCancel, 1, MsgAnswer::Cancel},
        {MsgButtons::YesNo, 0, MsgAnswer::Yes},
        {MsgButtons::YesNo, 1, MsgAnswer::No},
        {MsgButtons::YesNoCancel, 2, MsgAnswer::Cancel},
        {MsgButtons::RetryCancel, 0, MsgAnswer::Retry},
        {MsgButtons::AbortRetryIgnore, 2, MsgAnswer::Ignore},
        {MsgButtons::YesNo, 5, MsgAnswer::Yes},  // no such button: the first one
    };
    const Platform platform;  // nothing wired in
    for (const Case& c : cases) {
        // Puts both values into one number for the failure message: the last digit is the default
        // button, the digits before it the button set.
        SCOPED_TRACE(static_cast<int>(c.buttons) * 10 + c.defaultButton);
        EXPECT_EQ(Ask(platform, {"Sure?", "VRS", c.buttons, MsgIcon::Question, c.defaultButton}), c.answer);
    }
    EXPECT_EQ(AskText(platform, {"Use this date:", "FRESH START", "10-15-26", false}), "10-15-26");
    Tell(platform, "Your data files have been repaired");  // answered, and nothing else happens
}

// `fakes` must stay above `platform`, because members are initialised in the order of declaration
// and `platform` is built from it.
class FakePrompterTest : public ::testing::Test {
protected:
    test::FakePlatform fakes;
    Platform platform = fakes.Wire();
};

TEST_F(FakePrompterTest, QueuedAnswersAreGivenInOrderAndEveryPromptIsKept) {
    // Message boxes draw from `answers` and input boxes from `inputs`, so the two queues need no
    // common order.
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::No};
    fakes.prompter.inputs = {std::string("Lane"), std::nullopt};
    Tell(platform, "File Repaired.", "VRS File Error", MsgIcon::Critical);
    // The box's default is Yes, so getting No proves that the queued answer wins over the default.
    EXPECT_EQ(Ask(platform, {"Recover it?", "Lane Ruth", MsgButtons::YesNo, MsgIcon::None, 0}),
              MsgAnswer::No);
    EXPECT_EQ(AskText(platform, {"Student's name or id number: ", "View", "", false}), "Lane");
    // The queued nullopt comes back as it is, which is how a test plays a cancelled input box.
    EXPECT_EQ(AskText(platform, {"Student's name or id number: ", "View", "", false}), std::nullopt);

    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[0].text, "File Repaired.");
    EXPECT_EQ(fakes.prompter.messages[0].title, "VRS File Error");
    EXPECT_EQ(fakes.prompter.messages[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(fakes.prompter.messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(fakes.prompter.messages[1].buttons, MsgButtons::YesNo);
    EXPECT_EQ(fakes.prompter.prompts.size(), 2u);
    EXPECT_TRUE(fakes.prompter.answers.empty());
}

TEST_F(FakePrompterTest, APromptTheTestDidNotExpectFailsIt) {
    // The macro passes only if the statement raises exactly one non-fatal failure containing this
    // text, so the failure expected here does not fail the test itself.
    EXPECT_NONFATAL_FAILURE(Tell(platform, "Your data files have been repaired"),
                            "Unexpected message box \"VRS\": Your data files have been repaired");
    // Starts with a value that Ask must overwrite, so the check below cannot pass by accident;
    // `typed` starts as "x" for the same reason.
    MsgAnswer answer = MsgAnswer::Ok;
    EXPECT_NONFATAL_FAILURE(
        answer = Ask(platform, {"Recover it?", "Lane Ruth", MsgButtons::YesNo, MsgIcon::None, 1}),
        "Unexpected message box \"Lane Ruth\": Recover it?");
    EXPECT_EQ(answer, MsgAnswer::No);  // the box's default
    std::optional<std::string> typed = "x";
    EXPECT_NONFATAL_FAILURE(typed = AskText(platform, {"Use this date:", "FRESH START", "10-15", false}),
                            "Unexpected input box \"FRESH START\": Use this date:");
    // An unexpected input box counts as cancelled and does not return its default text "10-15",
    // unlike the prompter of an unwired platform.
    EXPECT_EQ(typed, std::nullopt);
    // Unexpected boxes are recorded as well: two messages and one prompt.
    EXPECT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.prompts.size(), 1u);
}

// Catches a script that has slipped out of step: a Yes left in the queue cannot answer a box that
// has only Ok.
TEST_F(FakePrompterTest, AnAnswerThatIsNotOneOfTheBoxsButtonsFailsTheTest) {
    fakes.prompter.answers = {MsgAnswer::Yes};  // meant for a question that did not come
    EXPECT_NONFATAL_FAILURE(
        Tell(platform, "Over Ride Completed."),
        "The queued answer is not a button of the message box \"VRS\": Over Ride Completed.");
}

}  // namespace
}  // namespace varsen
