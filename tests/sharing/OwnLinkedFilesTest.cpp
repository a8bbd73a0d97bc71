// The sharing file and the workstation's name file of the user's own working
// folder may stand behind a symbolic link the user made (kept with other
// settings elsewhere): every writer of them writes through the link, which
// stays, as every reader reads through it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LoggedOnStation.h"
#include "sharing/SharingSetUp.h"
#include "store/formats/SharingFile.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// Runs four writers against links of two kinds, eight rounds in all. Each round starts from the
// same two files in a settings folder, then checks that the links still stand and that the new
// lines arrived behind them.
TEST(OwnLinkedFilesTest, TheSharingAndNameFilesAreWrittenThroughTheUsersLinks) {
    Workstations school;
    const Workstation& office = school.Add("office");
    WriteWorkingFolder(office.working, {.students = kStationStudents});
    WriteStationUsers(school.Shared(), {{"pat", "Publish"}});
    const std::string shared = school.Shared().string();
    const std::vector<std::string> publisher{"Publish," + shared};
    struct Writer {
        const char* what;
        // An ASSERT that fails in one of these functions leaves only that function, so the link
        // checks after it still run.
        std::function<void(LoggedOnStation&)> write;
        std::vector<std::string> sharing;  // "sharing.txt" after it
        std::vector<std::string> name;     // "myID.txt" after it (empty before)
    };
    const std::vector<Writer> writers{
        {"the log-on",
         [](LoggedOnStation& s) { ASSERT_EQ(s.LogOnAs("pat", RoleOption::Editor), LogOnResult::LoggedOn); },
         {"Edit," + shared},
         {}},
        {"the password set-up",
         [](LoggedOnStation& s) { ASSERT_EQ(RegisterSharing(s.ws, RoleOption::Contributor), kFileOk); },
         {"contribute," + shared + "/"},
         {}},
        {"Set Sharing Path",
         [&](LoggedOnStation& s) {
             // This writer leaves the same line that was there before, so the link still standing
             // is what tells a write through it from a replacement.
             s.fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
             ASSERT_TRUE(SetUpSharing(s.ws, school.Shared(), ShareAs::Publisher, false).written);
         },
         publisher,
         {}},
        {"the start of a publisher without a name",
         [](LoggedOnStation& s) {
             // With both paths emptied, the start has to find the shared folder through the linked
             // sharing file.
             s.ws.paths.SharedPath.clear();
             s.ws.paths.SharingPath.clear();
             // The linked name file is empty, so the start asks for a name, and the answer must
             // land behind the link.
             s.fakes.prompter.inputs = {std::string("Library")};
             ASSERT_EQ(s.Start(), StartUpRestart::None);
             ASSERT_EQ(s.main.caption, "VRS - Publisher");
         },
         publisher,
         {"Library"}},
    };
    const fs::path elsewhere = office.working.parent_path() / "settings";
    for (const bool relative : {false, true}) {
        for (const Writer& w : writers) {
            SCOPED_TRACE(std::string(w.what) + (relative ? ", a relative link" : ", an absolute link"));
            ClearSharedFolder(school.Shared());
            // Earlier rounds changed these files, so each round makes them anew.
            fs::remove_all(elsewhere);
            fs::create_directories(elsewhere);
            WriteTextFileAtomic(elsewhere / "sharing.txt", publisher);
            WriteTextFileAtomic(elsewhere / "myID.txt", {});
            for (const char* file : {"sharing.txt", "myID.txt"}) {
                // Takes away the previous round's link, since a link cannot be made over an
                // existing name.
                fs::remove(office.working / file);
                // A relative target counts from the folder that holds the link:
                // "../settings/myID.txt" leads from the working folder to its sibling, not from
                // the program's current folder.
                fs::create_symlink(relative ? fs::path("..") / "settings" / file : elsewhere / file,
                                   office.working / file);
            }
            {
                // The station is gone before the files are examined, so anything its end writes is
                // covered too.
                LoggedOnStation station(office, school.Shared());
                w.write(station);
            }
            for (const auto& [file, lines] :
                 {std::pair{"sharing.txt", w.sharing}, std::pair{"myID.txt", w.name}}) {
                // symlink_status looks at the link itself; a writer that renamed a new file over
                // it would leave a regular file here.
                EXPECT_TRUE(fs::is_symlink(fs::symlink_status(office.working / file)))
                    << file << " stays a link";
                // Read at the real place, not through the link. A file that cannot be read gives
                // no value, which differs from the empty list expected of an untouched name file.
                EXPECT_EQ(ReadTextLines(elsewhere / file), std::optional(lines)) << file;
            }
        }
    }
}

}  // namespace
}  // namespace varsen::test
