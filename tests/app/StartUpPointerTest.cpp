// The start-up over a pointer file that names no folder it can work in: a
// shared folder not there at this launch, an empty pointer, a name holding a
// NUL byte. The school's folder is never made anew or left behind: the user
// is asked, and told what is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StartUpFixture.h"
#include "years/SchoolYears.h"

namespace varsen::test {
namespace {

TEST_F(StartUpFixture, APointerToNoUsableFolderNeverMovesTheSchoolElsewhere) {
    const fs::path share = dir / "share" / "vrs26";  // a shared folder whose mount is gone
    const std::string pointerFile = (dir / "prog" / "vrspath").string();
    const std::string unreachable =
        "Unable to locate drive " + share.string() +
        " Perhaps your network is down or you are not logged on to your computer correctly. You might try "
        "restarting your computer. Click 'Ignore' and we will attempt to launch vrs with data on your local "
        "hard drive.";
    auto offer = [&](const std::string& what) {
        return "The file " + pointerFile + ", which names your data folder, " + what +
               ". Your school's data were found in " + Home().string() +
               ". Would you like to work with them?";
    };
    struct Case {
        std::string name;
        std::string pointer;  // the pointer file's bytes
        std::vector<MsgAnswer> answers;
        std::vector<std::string> told;
        StartUpEnd end;
        fs::path workingDir;             // where the launch works, when it goes on
        std::vector<std::string> after;  // the pointer file's lines after the launch
    };
    const std::vector<Case> cases = {
        {"a shared folder not mounted, the launch given up",
         Crlf({share.string()}),
         {MsgAnswer::Abort},
         {unreachable},
         StartUpEnd::EndProgram,
         {},
         {share.string()}},
        {"a shared folder not mounted, tried again and then worked without",
         Crlf({share.string()}),
         {MsgAnswer::Retry, MsgAnswer::Ignore, MsgAnswer::Ok},
         {unreachable, unreachable, "The data you are about to view may not be current."},
         StartUpEnd::ShowMainWindow,
         Home(),
         {share.string()}},
        {"an empty pointer",
         "\r\n",
         {MsgAnswer::Yes},
         {offer("is empty")},
         StartUpEnd::ShowMainWindow,
         Home(),
         {Home().string()}},
        {"a NUL byte in the folder's name",
         Crlf({(dir / "school").string() + std::string(1, '\0') + "vrs26"}),
         {MsgAnswer::Ok, MsgAnswer::Yes},
         {"The file " + pointerFile +
              ", which names your data folder, holds a character that no folder name can hold (a NUL byte), "
              "so the folder it names cannot be found. Please correct or remove the file.",
          offer("holds a NUL byte")},
         StartUpEnd::ShowMainWindow,
         Home(),
         {Home().string()}},
    };
    SchoolYears years;
    ws.yearServices = &years;
    WriteWorkingFolder(Home());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("prog/vrspath", c.pointer);
        fakes.prompter.messages.clear();
        fakes.prompter.answers.assign(c.answers.begin(), c.answers.end());
        const StartUpResult r = Run();
        EXPECT_EQ(r.end, c.end);
        EXPECT_EQ(MessageTexts(), c.told);
        if (c.end == StartUpEnd::ShowMainWindow) {
            EXPECT_EQ(ws.paths.WorkingDir, c.workingDir);
        }
        EXPECT_FALSE(fs::exists(dir / "share"));
        EXPECT_EQ(Lines(dir / "prog" / "vrspath"), c.after);
        EXPECT_TRUE(windows.shown.empty()) << "the new installation was offered";
    }
}

}  // namespace
}  // namespace varsen::test
