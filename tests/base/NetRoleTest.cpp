#include <gtest/gtest.h>

#include "base/NetRole.h"

namespace varsen {
namespace {

TEST(NetRole, FirstThreeLettersWithoutRegardToCase) {
    struct Case {
        const char* word;
        NetRole role;
    };
    for (const Case& c : std::vector<Case>{
             {"Publish", NetRole::Publisher},
             {"pub", NetRole::Publisher},
             {"Edit", NetRole::Editor},
             {"EDITOR", NetRole::Editor},
             {"Contribute", NetRole::Contributor},
             {"subscribe", NetRole::Subscriber},
             {"Network Down", NetRole::NetworkDown},
             {"down", NetRole::NetworkDown},
             {"", NetRole::NotSharing},
             {"xxx", NetRole::NotSharing},
             {"ed", NetRole::NotSharing},
         }) {
        EXPECT_EQ(NetRoleOf(c.word), c.role) << c.word;
    }
}

}  // namespace
}  // namespace varsen
