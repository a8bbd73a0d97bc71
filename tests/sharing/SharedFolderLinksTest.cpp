#include <gtest/gtest.h>

#include <functional>

#include "SharingFixture.h"
#include "entry/Messages.h"
#include "sharing/AckFile.h"
#include "sharing/requests/StaffGroupRequestHandlers.h"
#include "sharing/requests/StudentRequestHandlers.h"
#include "store/WorkspaceLogs.h"
#include "store/changes/Requests.h"
#include "store/formats/SharingFile.h"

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

// A share user gave a file outside the shared folder, one the workstation's
// account may write, a second name in the shared folder: a file of the
// shared folder with more than one name is refused as a link is, by every
// append and by the cut-back of a failed send.
TEST_F(SharedFolderLinksTest, NothingIsWrittenThroughASecondNameOfAFileInTheSharedFolder) {
    struct Case {
        const char* name;  // the second name, in the shared folder
        std::function<void()> run;
    };
    const std::vector<Case> cases{
        {"Log For October.txt",
         [&] {
             ReqLog(ws, {"LOG", "10/15/2008", "9:30:00 AM", "ed", "x", "no", {"line"}});
         }},
        {"ed.req",
         [&] {
             fakes.prompter.answers = {MsgAnswer::Ok};
             SendRequest(editor, kNumberRequestCode, "ed", {"1", "2"});
         }},
        {"ed.ack", [&] { SendAck(ws, "ed", kRefusedAck, "refused"); }},
        {"pat.ed.txt", [&] { SendMessage(editor, "pat", "hello"); }},
        // The progress of a file a stopped check still holds.
        {"ed.rxp",
         [&] {
             Leave("ed.rxx", {"Request", "EVE,10/15/2008,9:30:00 AM,ed,x,no,Dabc0001[1001]"});
             sharing.CheckForRequests(ws);
         }},
    };
    const std::string table = dir.Read("shared/cntrl.csv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(shared());
        fs::create_directories(shared());
        WriteUserTable(table);
        fs::create_hard_link(dir / "outside" / "target.txt", shared() / c.name);
        c.run();
        EXPECT_EQ(Outside(), "kept\r\n");
        fakes.prompter.messages.clear();
        fakes.prompter.answers.clear();
    }
}

// Links in the user's own working folder are the user's own: a sharing file
// kept elsewhere behind a symbolic link is read, and an event log that a
// backup gave a second name is written, through either name.
TEST_F(SharedFolderLinksTest, LinksInTheUsersOwnWorkingFolderAreFollowed) {
    dir.Write("outside/sharing.txt", "Edit," + shared().string() + "\r\n");
    fs::create_symlink(dir / "outside" / "sharing.txt", dir / "sharing.txt");
    const SharingFileContents sharing = ReadSharingFile(dir.Path());
    EXPECT_EQ(sharing.error, kFileOk);
    EXPECT_EQ(sharing.roleWord, "Edit");
    EXPECT_EQ(ReadTextLines(ws.WorkFile("sharing.txt")),
              std::optional(std::vector<std::string>{"Edit," + shared().string()}));

    dir.Write("Log.dat", "");
    fs::create_hard_link(dir / "Log.dat", dir / "outside" / "Log.bak");
    EXPECT_EQ(AppendEvent(ws, "kept in the log"), kFileOk);
    EXPECT_NE(dir.Read("outside/Log.bak").find("kept in the log"), std::string::npos);
}

}  // namespace
}  // namespace varsen::test
