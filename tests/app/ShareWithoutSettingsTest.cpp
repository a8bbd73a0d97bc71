// A folder the pointer names that holds data files but not the settings
// file they are read with (a share half there, or whose "vrs.dat" is gone)
// is asked about as a folder without data is: the pointer is never turned
// elsewhere for good, and nothing is written there, a daily backup neither.
#include <gtest/gtest.h>

#include <map>

#include "app/StartUpFixture.h"
#include "maintenance/Backups.h"
#include "store/EndProgram.h"

namespace varsen::test {
namespace {

// Every file under `folder`, with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file())
            files[fs::relative(it->path(), folder).string()] = ReadFileBytes(it->path()).value_or("");
    }
    return files;
}

class ShareWithoutSettingsTest : public StartUpFixture {
protected:
    void SetUp() override {
        StartUpFixture::SetUp();
        ws.yearServices = &years;
        ws.backupServices = &backups;
        fakes.clock.Set(2026, 10, 15);
        WriteWorkingFolder(Home());
    }
    fs::path Share() const { return dir / "share" / "vrs26"; }
    SchoolYears years;
    MaintenanceBackups backups;
};

// The share's contents (of a school's whole set, the files that stand) and
// the user's answers: the launch works in the share only when it holds a
// settings file or what takes its place; otherwise the user is asked, and
// Retry asks again, Abort ends, Ignore works on the local data for this
// launch. The pointer never changes, and the share is written to only when
// the launch works there.
TEST_F(ShareWithoutSettingsTest, AShareWithoutItsSettingsFileIsAskedAboutAndNeverWrittenTo) {
    const std::string askText =
        "File vrs.dat is missing in " + Share().string() +
        ". Perhaps your network is down or you are not logged on to your computer correctly. You might try "
        "restarting your computer. Click 'Ignore' and we will attempt to launch vrs with data on your local "
        "hard drive.";
    const std::string notCurrent = "The data you are about to view may not be current.";
    struct Case {
        std::string name;
        std::vector<std::string> removed;  // from the school's set in the share
        std::vector<MsgAnswer> answers;
        std::vector<std::string> told;
        StartUpEnd end;
        bool worksInShare;
    };
    const std::vector<Case> cases = {
        {"every data file but vrs.dat, given up",
         {"vrs.dat"},
         {MsgAnswer::Abort},
         {askText},
         StartUpEnd::EndProgram,
         false},
        {"every data file but vrs.dat, tried again and worked without",
         {"vrs.dat"},
         {MsgAnswer::Retry, MsgAnswer::Ignore, MsgAnswer::Ok},
         {askText, askText, notCurrent},
         StartUpEnd::ShowMainWindow,
         false},
        {"the student file alone, worked without",
         {"vrs.dat", "site.dat", "teacher.dat", "extend.dat"},
         {MsgAnswer::Ignore, MsgAnswer::Ok},
         {askText, notCurrent},
         StartUpEnd::ShowMainWindow,
         false},
        {"vrs.dat missing, its spare standing", {"vrs.dat"}, {}, {}, StartUpEnd::ShowMainWindow, true},
        {"the whole set", {}, {}, {}, StartUpEnd::ShowMainWindow, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "share");
        WriteWorkingFolder(Share());
        if (c.worksInShare && !c.removed.empty())
            fs::copy_file(Share() / "vrs.dat", Share() / "vrs.prv");
        for (const std::string& name : c.removed)
            fs::remove(Share() / name);
        dir.Write("prog/vrspath", Crlf({Share().string()}));
        const std::map<std::string, std::string> share = Files(dir / "share");

        fakes.prompter.messages.clear();
        fakes.prompter.answers.assign(c.answers.begin(), c.answers.end());
        const StartUpResult r = Run();
        EXPECT_EQ(r.end, c.end);
        EXPECT_EQ(MessageTexts(), c.told);
        if (r.end == StartUpEnd::ShowMainWindow) {
            EXPECT_EQ(ws.paths.WorkingDir, c.worksInShare ? Share() : Home());
        }
        CloseAllFiles(ws);
        EXPECT_EQ(Lines(dir / "prog" / "vrspath"), std::vector<std::string>{Share().string()});
        if (c.worksInShare) {
            // Today's backup is taken where the launch works.
            EXPECT_TRUE(fs::exists(Share() / "ThursdayMaindata.bkp"));
        } else {
            EXPECT_EQ(Files(dir / "share"), share);
        }
        EXPECT_TRUE(windows.shown.empty()) << "the installation choices were offered";
    }
}

}  // namespace
}  // namespace varsen::test
