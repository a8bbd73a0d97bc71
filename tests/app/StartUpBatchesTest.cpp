#include <gtest/gtest.h>

#include "app/StartUpFixture.h"

namespace varsen::test {
namespace {

// A publisher whose entry window had loaded batches when the program stopped
// finds them waiting again after its next start; other roles leave them.
TEST_F(StartUpFixture, ThePublishersStartHandsBackBatchesLeftLoaded) {
    struct Sharing : SharingStartUp {
        explicit Sharing(std::string role) : role(std::move(role)) {}
        StartUpRestart SimpleNetworking(Workspace& ws, MainWindowState&) override {
            ws.paths.SharedPath = shared.string();
            ws.paths.SharingPath = ws.paths.SharedPath + "/";
            ws.paths.NetUserStatus = role;
            return StartUpRestart::None;
        }
        std::string role;
        fs::path shared;
    };
    for (const std::string role : {"Edit", "Publish"}) {
        SCOPED_TRACE(role);
        WriteWorkingFolder(Home());
        Sharing sharing(role);
        sharing.shared = dir / "shared";
        ws.sharingStartUp = &sharing;
        dir.Write("shared/Alt/kim.del", "a\r\n");
        dir.Write("shared/Alt/kim.put", "b\r\n");
        dir.Write("shared/Mnr/lee.del", "c\r\n");
        ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow);
        if (role == "Edit") {
            EXPECT_EQ(FileNames(dir / "shared" / "Alt"), (std::vector<std::string>{"kim.del", "kim.put"}));
            EXPECT_EQ(FileNames(dir / "shared" / "Mnr"), std::vector<std::string>{"lee.del"});
        } else {
            EXPECT_EQ(FileNames(dir / "shared" / "Alt"), (std::vector<std::string>{"kim+.put", "kim.put"}));
            EXPECT_EQ(Lines(dir / "shared" / "Alt" / "kim+.put"), std::vector<std::string>{"a"});
            EXPECT_EQ(FileNames(dir / "shared" / "Mnr"), std::vector<std::string>{"lee.put"});
        }
        fs::remove_all(dir / "shared");
        ws.sharingStartUp = nullptr;
    }
}

}  // namespace
}  // namespace varsen::test
