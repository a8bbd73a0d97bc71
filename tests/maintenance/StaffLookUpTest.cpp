/*
 * Builds the table that turns the staff names of an import into staff codes, with scripted input
 * in place of a user. Each test opens the workspace, queues typed codes and button answers, and
 * passes comma-separated lines to BuildLookUp. The names found are asked for one by one, the
 * accepted pairs go to LookUp.tmp, and codes new to the staff table become rows of teacher.dat.
 * The checks compare the prompts with both files, so the order of names in the lines matters.
 */
#include "maintenance/StaffLookUp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "maintenance/ImportFixture.h"
#include "store/formats/StaffTable.h"

namespace varsen::test {
namespace {

class StaffLookUpTest : public ImportFixture {
protected:
    // The columns are student id, roll teacher and advisor. Names come from the last two, so
    // "1001,Smith,Jones" yields Smith and then Jones.
    LookUpBuild Build(const std::vector<std::string>& lines) {
        return BuildLookUp(ws, lines, {ImportRole::StudentId, ImportRole::Roll, ImportRole::Advisor}, ',');
    }
};

TEST_F(StaffLookUpTest, EachNameIsAskedOnceAndNewCodesJoinTheStaffFile) {
    Open();
    // Smith takes smit and Jones takes "ABC ", which is trimmed and lowered to abc. Brown takes
    // the other three: smit is in use, b-1 is refused and brow is accepted. That makes five
    // prompts for three names.
    fakes.prompter.inputs = {"smit", "ABC ", "smit", "b-1", "brow"};
    // Brown may not share Smith's code; "b-1" is refused and asked again.
    fakes.prompter.answers = {MsgAnswer::No, MsgAnswer::Ok};
    const LookUpBuild build = Build({"1001,Smith,Jones", "1002,Smith,Brown", "1003,,Jones"});

    EXPECT_EQ(build.status, LookUpStatus::Complete);
    ASSERT_EQ(fakes.prompter.prompts.size(), 5u);
    EXPECT_EQ(fakes.prompter.prompts[0].prompt, "Enter the code for Smith");
    EXPECT_EQ(fakes.prompter.prompts[0].title, kLookUpTitle);
    EXPECT_EQ(fakes.prompter.prompts[0].defaultText, "smit");
    EXPECT_EQ(fakes.prompter.prompts[2].prompt, "Enter the code for Brown");
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[0].text,
              "This code is already being used with Smith. Do you also want to use it with Brown?");
    EXPECT_EQ(fakes.prompter.messages[0].title, "Code Conflict");
    EXPECT_EQ(fakes.prompter.messages[1].text,
              "b-1 contains an illegal character, please use only letters of the alphabet.");
    // Pairs stand in the order they were answered, whereas the rows of teacher.dat are sorted.
    EXPECT_EQ(Lines("LookUp.tmp"), (std::vector<std::string>{"Smith,smit", "Jones,abc", "Brown,brow"}));
    // "ABC " is the staff code abc: no row added for it.
    EXPECT_EQ(Lines("teacher.dat"),
              (std::vector<std::string>{"ababc", "b1brow", "cddef", "s1smit", "zzzzzz"}));
    // A staff row is a two-character key followed by the code, so s1smit holds key s1 and code
    // smit.
    EXPECT_EQ(ws.staff.FindCode("smit")->key, "s1");
}

TEST_F(StaffLookUpTest, AKeptTableIsOfferedAndItsNamesAreNotAskedAgain) {
    // The name contains a comma, so it is quoted in the table just as in the import line;
    // otherwise it would split into two fields.
    dir.Write("LookUp.tmp", "\"Baker, Ann\",abc\r\nJones,def\r\n");
    Open();
    struct Case {
        MsgAnswer keep;
        std::vector<std::string> asked;
    };
    // Keeping the table asks for no name; refusing it asks for both again and writes the same
    // pairs. The first case leaves LookUp.tmp in place, which is why the second is offered a table
    // too.
    for (const Case& c : {Case{MsgAnswer::Yes, {}}, Case{MsgAnswer::No, {"Baker, Ann", "Jones"}}}) {
        fakes.prompter.prompts.clear();
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {c.keep};
        fakes.prompter.inputs = {"abc", "def"};
        const LookUpBuild build = Build({"1001,\"Baker, Ann\",Jones"});
        EXPECT_EQ(build.status, LookUpStatus::Complete);
        EXPECT_EQ(fakes.prompter.messages.at(0).title, "Good News!");
        std::vector<std::string> asked;
        // Cuts the fixed start off each prompt, leaving the name that was asked for.
        for (const InputRequest& p : fakes.prompter.prompts)
            asked.push_back(p.prompt.substr(std::string("Enter the code for ").size()));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(LookUpCode(build.table, "Baker, Ann"), "abc");
        EXPECT_EQ(Lines("LookUp.tmp"), (std::vector<std::string>{"\"Baker, Ann\",abc", "Jones,def"}));
    }
}

// The pair given before the cancel is still saved, so a later run can offer it. abc was a staff
// code already, so teacher.dat does not change.
TEST_F(StaffLookUpTest, CancellingKeepsThePairsGivenAndEndsCleanly) {
    Open();
    fakes.prompter.inputs = {"abc", std::nullopt};
    const LookUpBuild build = Build({"1001,Mr Abc,Mr Zed"});
    EXPECT_EQ(build.status, LookUpStatus::Cancelled);
    EXPECT_EQ(Lines("LookUp.tmp"), std::vector<std::string>{"Mr Abc,abc"});
    EXPECT_EQ(Lines("teacher.dat"), (std::vector<std::string>{"ababc", "cddef", "zzzzzz"}));
}

// The code offered for a name is its first four letters and digits, which
// the table always accepts as they are.
TEST_F(StaffLookUpTest, TheOfferedCodeIsOneTheTableAccepts) {
    Open();
    struct Case {
        std::string name, offered;
    };
    // In "Lee, Ann" the quotes, comma and space are skipped and the first four characters left are
    // lowered to leea. Jo has just two letters and gives a two-letter code.
    for (const Case& c : {Case{"Smith", "smit"}, Case{"\"Lee, Ann\"", "leea"}, Case{"O'Neil", "onei"},
                          Case{"Jo", "jo"}, Case{"Dr. X-1", "drx1"}}) {
        SCOPED_TRACE(c.name);
        // A table left by the case before would bring up the offer to keep it, and no answer is
        // queued for that box.
        std::filesystem::remove(dir / "LookUp.tmp");
        fakes.prompter.prompts.clear();
        fakes.prompter.inputs = {c.offered};
        EXPECT_EQ(Build({"1001," + c.name}).status, LookUpStatus::Complete);
        ASSERT_EQ(fakes.prompter.prompts.size(), 1u);
        EXPECT_EQ(fakes.prompter.prompts[0].defaultText, c.offered);
        EXPECT_TRUE(ws.staff.FindCode(c.offered));
    }
    EXPECT_TRUE(fakes.prompter.messages.empty());
}

// An empty answer gives the name no code: it is not asked again, and no
// pair is kept for it; a cancelled box stops the look-up.
TEST_F(StaffLookUpTest, AnEmptyAnswerLeavesTheNameWithoutACode) {
    Open();
    fakes.prompter.inputs = {"", "abc"};
    // Both names appear twice but two prompts are expected: the empty answer for Mr Zed is
    // remembered during the run although no pair is stored.
    const LookUpBuild build = Build({"1001,Mr Zed,Mr Abc", "1002,Mr Zed,Mr Abc"});
    EXPECT_EQ(build.status, LookUpStatus::Complete);
    EXPECT_EQ(fakes.prompter.prompts.size(), 2u);
    EXPECT_FALSE(LookUpCode(build.table, "Mr Zed"));
    EXPECT_EQ(Lines("LookUp.tmp"), std::vector<std::string>{"Mr Abc,abc"});
}

}  // namespace
}  // namespace varsen::test
