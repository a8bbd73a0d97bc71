/*
 * Checks how a verification code is stored, compared and asked for. A stored code may be plain
 * text or an Argon2id hash, and one check function serves both, so a site file with either form
 * can be used. The asking test runs the same check behind a scripted prompter.
 */
#include <gtest/gtest.h>

#include "store/Workspace.h"
#include "store/formats/Secrets.h"
#include "support/Fakes.h"

namespace varsen {
namespace {

TEST(Secrets, PlainAndHashedCodesAreCheckedWithoutShowingThem) {
    Workspace ws;  // the starter value, as an older site file holds it
    EXPECT_TRUE(CheckVerificationCode(ws.site, "617"));
    // The comparison is exact: a shorter code, a longer one and one with a leading blank are all
    // refused.
    for (const char* wrong : {"618", "", "6170", "61", " 617"})
        EXPECT_FALSE(CheckVerificationCode(ws.site, wrong)) << wrong;

    std::optional<std::string> hash = HashVerificationCode("617", HashCost::Minimum);
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->starts_with("$argon2id$"));
    EXPECT_EQ(hash->find("617"), std::string::npos);
    EXPECT_NE(hash, HashVerificationCode("617", HashCost::Minimum)) << "each hash is salted";
    ws.site.VerificationCode = *hash;
    EXPECT_TRUE(IsHashedVerificationCode(ws.site.VerificationCode));
    EXPECT_TRUE(CheckVerificationCode(ws.site, "617"));
    EXPECT_FALSE(CheckVerificationCode(ws.site, "618"));
    // A value that is already a hash passes through unchanged; hashing it again would lock out the
    // code it was made from.
    EXPECT_EQ(StoredVerificationCode(*hash), *hash);

    ws.site.VerificationCode = "$argon2id$v=19$damaged";
    EXPECT_FALSE(CheckVerificationCode(ws.site, "617"));
    ws.site.VerificationCode = "";
    EXPECT_FALSE(CheckVerificationCode(ws.site, ""));
}

TEST(Secrets, AskUsesAMaskedBox) {
    test::FakePlatform fakes;
    Workspace ws;
    ws.platform = fakes.Wire();
    // The answers are used up in order, one for each call below: the right code, a wrong one, and
    // no value for a cancelled box. A refusal does not ask again, so three calls leave three
    // prompts.
    fakes.prompter.inputs = {std::string("617"), std::string("618"), std::nullopt};
    EXPECT_EQ(AskVerificationCode(ws.platform, ws.site, "Enter the verification code", "Delete"),
              CodeAnswer::Accepted);
    EXPECT_EQ(AskVerificationCode(ws.platform, ws.site, "Enter the verification code", "Delete"),
              CodeAnswer::Refused);
    EXPECT_EQ(AskVerificationCode(ws.platform, ws.site, "Enter the verification code", "Delete"),
              CodeAnswer::Cancelled);
    ASSERT_EQ(fakes.prompter.prompts.size(), 3u);
    EXPECT_TRUE(fakes.prompter.prompts[0].masked);
    EXPECT_EQ(fakes.prompter.prompts[0].defaultText, "");
    EXPECT_EQ(fakes.prompter.prompts[0].title, "Delete");
}

}  // namespace
}  // namespace varsen
