// The start-up over a pointer file that names no folder it can work in: a
// shared folder not there at this launch, an empty pointer, a name holding a
// NUL byte. The school's folder is never made anew or left behind: the user
// is asked, and told what is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/StartUpFixture.h"
#include "years/SchoolYears.h"

namespace varsen::test {
namespace {

// Every entry under `folder`, with its size, in name order.
std::vector<std::string> Tree(const fs::path& folder) {
    std::vector<std::string> entries;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code size;
        entries.push_back(fs::relative(it->path(), folder).string() + " " +
                          std::to_string(it->is_regular_file() ? fs::file_size(it->path(), size) : 0));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST_F(StartUpFixture, APointerToNoUsableFolderNeverMovesTheSchoolElsewhere) {
    const fs::path share = dir / "share" / "vrs26";  // a shared folder whose mount is gone
    // A share not mounted on a system that keeps its mount point: the point
    // stands, empty.
    const fs::path mounted = dir / "mnt" / "vrs26";
    fs::create_directories(mounted.parent_path());
    // The school's folder there, holding no data: a stray file only.
    const fs::path stray = dir / "stray" / "vrs26";
    dir.Write("stray/vrs26/notes.txt", "notes");
    const std::string pointerFile = (dir / "prog" / "vrspath").string();
    auto unreachableText = [](const fs::path& folder) {
        return (fs::is_directory(folder) ? "No data were found in " + folder.string() + "."
                                         : "Unable to locate drive " + folder.string()) +
               " Perhaps your network is down or you are not logged on to your computer correctly. You might "
               "try restarting your computer. Click 'Ignore' and we will attempt to launch vrs with data on "
               "your local hard drive.";
    };
    const std::string unreachable = unreachableText(share);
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
        {"a share whose mount point stands empty, the launch given up",
         Crlf({mounted.string()}),
         {MsgAnswer::Abort},
         {unreachableText(mounted)},
         StartUpEnd::EndProgram,
         {},
         {mounted.string()}},
        {"a folder holding no data, tried again and then worked without",
         Crlf({stray.string()}),
         {MsgAnswer::Retry, MsgAnswer::Ignore, MsgAnswer::Ok},
         {unreachableText(stray), unreachableText(stray),
          "The data you are about to view may not be current."},
         StartUpEnd::ShowMainWindow,
         Home(),
         {stray.string()}},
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
    const std::vector<std::string> mountTree = Tree(dir / "mnt");
    const std::vector<std::string> strayTree = Tree(dir / "stray");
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
        // Nothing is made, backed up or written where the pointer leads.
        EXPECT_FALSE(fs::exists(dir / "share"));
        EXPECT_EQ(Tree(dir / "mnt"), mountTree);
        EXPECT_EQ(Tree(dir / "stray"), strayTree);
        EXPECT_EQ(Lines(dir / "prog" / "vrspath"), c.after);
        EXPECT_TRUE(windows.shown.empty()) << "the new installation was offered";
    }
}

}  // namespace
}  // namespace varsen::test
