/*
 * Runs the working folder commands over a temporary folder tree and checks what they leave there:
 * the pointer file that names the working folder, the folders made and the boxes shown. The
 * fixture hands the workspace recorders for sign-off, copying and reopening the files, so a test
 * sees that a step was asked for without its real effect. Answers are queued on the fake prompter
 * before a command runs, and the messages it collected are read afterwards. A command that ends
 * the program does so by an exception thrown from the recorded sign-off.
 */
#include "sharing/WorkingDirectory.h"

#include <gtest/gtest.h>

#include "base/WorkFiles.h"
#include "store/StandAloneSharing.h"
#include "store/StoreFilesFixture.h"
#include "store/formats/SharingFile.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

// Signs off by ending the program, and remembers the mode word it saw.
class SignOffRecorder : public StandAloneSharing {
public:
    // A [[noreturn]] function may not come back to its caller, so it leaves by the exception. The
    // word is taken first because nothing after the throw runs.
    [[noreturn]] void SignOffSharing(Workspace& ws) override {
        signedOffAs = ws.settings.SchoolName;
        throw ProgramEndRequested{};
    }
    // Differs from the expected mode word, so a sign-off that never came fails the comparison with
    // a readable value.
    std::string signedOffAs = "(not signed off)";
};

// Notes the two folders of a copy and moves no file, so the destination stays as the test made it.
class CopyRecorder : public Downloads {
public:
    void CopyDataFiles(Workspace&, const fs::path& from, const fs::path& to) override {
        copies.push_back(from.string() + " -> " + to.string());
    }
    std::vector<std::string> copies;
};

class WorkingDirectoryTest : public test::StoreFilesFixture {
protected:
    // The workspace receives the addresses of this fixture's members, and the lambda holds `this`.
    // The replaced openFiles opens nothing: it notes the mode and returns 0.
    void SetUp() override {
        StoreFilesFixture::SetUp();
        fs::create_directories(dir / "program");
        fs::create_directories(dir / "other");
        ws.paths.BasePath = dir / "program";
        ws.sharingStartUp = &sharing;
        ws.downloads = &copier;
        ws.openFiles = [this](Workspace&, OpenMode mode) {
            reopened.push_back(mode);
            return 0;
        };
    }
    // The name is relative to the test's folder, as in "target.txt", not a full path.
    std::string Pointer(const std::string& file = "program/vrspath") const { return dir.Read(file); }

    SignOffRecorder sharing;
    CopyRecorder copier;
    std::vector<OpenMode> reopened;
};

TEST_F(WorkingDirectoryTest, ChangeDirectoryRewritesThePointerItFollowsThenSignsOffAndEnds) {
    const std::string chosen = (dir / "other").string();
    struct Case {
        const char* name;
        std::string vrspath;    // the program folder's pointer file
        std::string rewritten;  // the file that must take the new folder
    };
    const std::string target = (dir / "target.txt").string();
    // With "Redirect" on the first line, the second names the file that holds the folder. The
    // change must then land in target.txt and leave vrspath as it was.
    const std::vector<Case> cases{
        {"direct", "/old/folder\r\n", "program/vrspath"},
        {"redirect", "Redirect\r\n" + target + "\r\n", "target.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("program/vrspath", c.vrspath);
        dir.Write("target.txt", "/old/folder\r\n");
        sharing.signedOffAs.clear();
        windows.shown.clear();

        EXPECT_TRUE(Ends([&] { ChangeDirectory(ws, dir / "other"); }));
        EXPECT_EQ(Pointer(c.rewritten), chosen + "\r\n");
        if (std::string(c.name) == "redirect") {
            EXPECT_EQ(Pointer(), c.vrspath);
        }
        EXPECT_EQ(windows.shown, std::vector<std::string>{"notice:Directory changed relaunch program."});
        EXPECT_EQ(sharing.signedOffAs, "shut down");
    }
    // Unlike the notices and the mode word, this is not cleared between cases, so it holds one
    // stop from each of the two. A further case would add another.
    EXPECT_EQ(timers.calls, "stop stop ");
}

TEST_F(WorkingDirectoryTest, ChangeDirectoryRefusesTheSharedFolderOfThisWorkstation) {
    dir.Write("program/vrspath", "/old/folder\r\n");
    ASSERT_EQ(WriteSharingFile(dir.Path(), "Publish", (dir / "other").string()), 0);
    fakes.prompter.answers = {MsgAnswer::Ok};

    // The trailing slash spells the folder differently from the sharing file, and it must still be
    // recognised as the same one.
    EXPECT_FALSE(Ends([&] { ChangeDirectory(ws, dir / "other/"); }));
    EXPECT_EQ(Pointer(), "/old/folder\r\n");
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_TRUE(fakes.prompter.messages[0].text.starts_with("A SHARING path exists to this directory."));
    // The refusal comes before the timers are stopped, since the program goes on running.
    EXPECT_EQ(timers.calls, "");
}

TEST_F(WorkingDirectoryTest, TheDefaultDirectoryIsMadeAndTakenOnlyAfterOk) {
    ws.paths.DataRoot = dir / "vrs";
    dir.Write("program/vrspath", "/old/folder\r\n");
    const fs::path folder = dir / "vrs" / ws.dates.VRSDIR;
    EXPECT_TRUE(OffersDefaultDirectory(ws));

    // The folder is there even after Cancel; what hangs on the answer is the pointer, which keeps
    // the old folder.
    fakes.prompter.answers = {MsgAnswer::Cancel};
    EXPECT_FALSE(Ends([&] { SetDefaultDirectory(ws); }));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(Pointer(), "/old/folder\r\n");
    EXPECT_EQ(fakes.prompter.messages[0].text,
              "You are changing the working directory path to: " + folder.string());

    // Two answers are needed: one for the question, one for the notice to relaunch.
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    EXPECT_TRUE(Ends([&] { SetDefaultDirectory(ws); }));
    EXPECT_EQ(Pointer(), folder.string() + "\r\n");
    EXPECT_EQ(fakes.prompter.messages.back().text, "Now relaunch your program");

    ws.paths.WorkingDir = folder;
    EXPECT_FALSE(OffersDefaultDirectory(ws));
}

TEST_F(WorkingDirectoryTest, CopyDataBaseAsksOnlyOverAnExistingDataSetAndReopensTheFiles) {
    dir.Write("program/vrspath", dir.Path().string() + "\r\n");
    const std::string copy = dir.Path().string() + " -> " + (dir / "other").string();

    EXPECT_TRUE(CopyDataBaseTo(ws, dir / "other"));
    EXPECT_EQ(copier.copies, std::vector<std::string>{copy});
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_EQ(reopened, std::vector<OpenMode>{OpenMode::SkipCheck});

    // Written by hand because the recorder copied nothing above. This one file is enough to bring
    // up the question.
    dir.Write("other/MainData.dat", "x");
    fakes.prompter.answers = {MsgAnswer::No};
    EXPECT_FALSE(CopyDataBaseTo(ws, dir / "other"));
    EXPECT_EQ(copier.copies.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages.back().buttons, MsgButtons::YesNo);

    fakes.prompter.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(CopyDataBaseTo(ws, dir / "other"));
    EXPECT_EQ(copier.copies.size(), 2u);

    // Never onto the working folder itself.
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_FALSE(CopyDataBaseTo(ws, dir.Path()));
    EXPECT_EQ(copier.copies.size(), 2u);
}

TEST_F(WorkingDirectoryTest, NewFolderMakesOneFolderInsideTheChosenOne) {
    dir.Write("other/Old/keep.txt", "");
    struct Case {
        std::optional<std::string> typed;
        std::optional<fs::path> shown;  // the folder the window opens next
        bool told;
    };
    // `shown` is empty where the window has nowhere new to go. A refused name is told, while an
    // empty or cancelled box passes silently; an existing folder is both told and shown.
    const std::vector<Case> cases{
        {"New", dir / "other" / "New", false},
        {"old", dir / "other" / "Old", true},  // the one there, whatever its letter case
        {"..", std::nullopt, true},
        {".", std::nullopt, true},
        {"/", std::nullopt, true},
        {"a/b", std::nullopt, true},
        {"..\\up", std::nullopt, true},
        {"", std::nullopt, false},
        {std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.value_or("(cancelled)"));
        fakes.prompter.messages.clear();
        fakes.prompter.inputs = {c.typed};
        if (c.told)
            fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_EQ(NewFolder(ws, dir / "other"), c.shown);
        EXPECT_EQ(fakes.prompter.messages.size(), c.told ? 1u : 0u);
    }
    EXPECT_TRUE(fs::is_directory(dir / "other" / "New"));
    EXPECT_FALSE(fs::exists(dir / "other" / "a"));
    EXPECT_FALSE(fs::exists(dir / "up"));
    // Old and New are the two entries, so no refused name was made here under some other spelling,
    // such as one with a backslash in it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "other"), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace varsen
