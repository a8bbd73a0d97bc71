#include <gtest/gtest.h>

#include <functional>

#include "SharingFixture.h"
#include "entry/Messages.h"
#include "sharing/StaffGroupRequestHandlers.h"
#include "sharing/StudentRequestHandlers.h"
#include "store/changes/Requests.h"

namespace varsen::test {
namespace {

// A share user placed a symbolic link in the shared folder, leading to a
// file or folder outside it that the workstation's account may write. No
// routine of the program reads or writes through it.
class SharedFolderLinksTest : public SharingFixture {
protected:
    void SetUp() override {
        SharingFixture::SetUp();
        ws.dates.VRSDIR = "vrs08";
        editor.dates.VRSDIR = "vrs08";
        dir.Write("outside/target.txt", "kept\r\n");
        fs::create_directories(dir / "outside" / "folder");
    }
    void Link(const std::string& name, const fs::path& target) const {
        fs::create_directories((shared() / name).parent_path());
        fs::create_symlink(target, shared() / name);
    }
    std::string Outside() const { return dir.Read("outside/target.txt"); }
    bool OutsideFolderEmpty() const { return fs::is_empty(dir / "outside" / "folder"); }
};

TEST_F(SharedFolderLinksTest, NothingIsWrittenOrReadThroughALinkInTheSharedFolder) {
    struct Case {
        const char* what;
        std::function<void()> place;
        std::function<void()> run;
    };
    const fs::path target = dir / "outside" / "target.txt";
    const std::vector<Case> cases{
        {"the month's request log", [&] { Link("Log For October.txt", target); },
         [&] {
             const RequestOutcome outcome =
                 ReqLog(ws, {"LOG", "10/15/2008", "9:30:00 AM", "ed", "x", "no", {"line"}});
             EXPECT_FALSE(outcome.applied);
         }},
        {"a request file", [&] { Link("ed.req", target); },
         [&] {
             fakes.prompter.answers = {MsgAnswer::Ok};
             SendRequest(editor, kNumberRequestCode, "ed", {"1", "2"});
         }},
        {"a message file", [&] { Link("pat.ed.txt", target); },
         [&] { EXPECT_NE(SendMessage(editor, "pat", "hello"), 0); }},
        {"a student's notes folder",
         [&] {
             Link("NotesVRS08/1001", dir / "outside" / "folder");
             dir.Write("outside/folder/secret.txt", "secret");
         },
         [&] {
             const RequestOutcome outcome = ReqComments(
                 ws, {"CMT", "10/15/2008", "9:30:00 AM", "ed", "x", "no", {"1001", "1001\\secret.txt"}});
             EXPECT_FALSE(outcome.applied);
             EXPECT_NE(outcome.refusal.find("is a link"), std::string::npos) << outcome.refusal;
             EXPECT_FALSE(fs::exists(dir / "NetNotes" / "1001" / "secret.txt"));
             RemoveFile(dir / "outside" / "folder" / "secret.txt");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.place();
        c.run();
        EXPECT_EQ(Outside(), "kept\r\n");
        EXPECT_TRUE(OutsideFolderEmpty());
        fakes.prompter.messages.clear();
    }
}

}  // namespace
}  // namespace varsen::test
