/*
 * Tests what closing the program does to the exceptions file, its shared copy, the pointer file
 * and the open data files. The fixture first launches to the main window, so Close() acts on a
 * store and workspace filled by a real start. Each test then writes exceptions.tmp and, where
 * needed, changes the role, day code or archive text in ws before closing, since these decide
 * whether the file is trimmed, copied or left alone.
 */
#include <gtest/gtest.h>

#include "app/StartUpFixture.h"
#include "base/ProgramEndRequested.h"
#include "store/records/DayCode.h"

namespace varsen::test {
namespace {

class ClosingFixture : public StartUpFixture {
protected:
    void SetUp() override {
        StartUpFixture::SetUp();
        WriteWorkingFolder(Home());
        ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow);
        // The expected lines rest on today being day 76; a failed assertion here stops the test
        // body from running.
        ASSERT_EQ(ws.dates.dj, EncodeDayNumber(76));
        // Drops the calls recorded during start-up, so a test sees only those made by closing.
        timers.calls.clear();
    }
    static std::string Line(int dayNumber, const std::string& name) {
        return EncodeDayNumber(dayNumber) + ",123456    ," + name;
    }
    std::vector<std::string> Exceptions() const { return Lines(Home() / "exceptions.tmp"); }

    // Today is day 76: a week ago is day 69.
    const std::vector<std::string> written{Line(40, "Old Removed"), "AA,AA,AA", Line(68, "Eight Days"),
                                           Line(69, "Seven Days"), Line(76, "Today")};
};

// The cut-off is inclusive: 76 - 7 = 69, so day 69 stays while 68 and 40 go. The end line, written
// mid-file, must come out last.
TEST_F(ClosingFixture, StandAloneTrimsToTheLastWeekAndSignsOff) {
    dir.Write("vrs/vrs26/exceptions.tmp", Crlf(written));
    dir.Write("vrs/vrs26/testBench", "");
    dir.Write("prog/refreshweb.txt", "");

    EXPECT_TRUE(Close());
    EXPECT_EQ(Exceptions(),
              (std::vector<std::string>{Line(69, "Seven Days"), Line(76, "Today"), "AA,AA,AA"}));
    EXPECT_FALSE(fs::exists(dir / "prog" / "refreshweb.txt"));
    EXPECT_EQ(timers.calls, "stop stop ");
    auto log = Lines(Home() / "Log.dat");
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("TestBench:HomeClose Clicked - "), std::string::npos);
    EXPECT_FALSE(ws.store.students.IsOpen());
    EXPECT_TRUE(TemporaryFiles(Home()).empty());

    // The next trim drops the end line again and writes a new one.
    EXPECT_TRUE(Close());
    // Still three lines, so repeated closings do not pile up end lines.
    EXPECT_EQ(Exceptions(),
              (std::vector<std::string>{Line(69, "Seven Days"), Line(76, "Today"), "AA,AA,AA"}));
}

TEST_F(ClosingFixture, OnlyThePublisherOrAStandAloneWorkstationHandsTheFileOn) {
    dir.Write("shared/placeholder", "");
    ws.paths.SharingPath = (dir / "shared").string() + "/";
    for (const std::string role : {"Publish", "pub", "Network Down", "edit", "Contribute", "SUBSCRIBE"}) {
        dir.Write("vrs/vrs26/exceptions.tmp", Crlf(written));
        // Removes the copy left by the previous role, which would otherwise hide a missing
        // hand-over or look like a wrong one.
        fs::remove(dir / "shared" / "exceptions.tmp");
        ws.paths.NetUserStatus = role;
        EXPECT_TRUE(Close()) << role;
        const bool owner = role == "Publish" || role == "pub" || role == "Network Down";
        // An owner keeps days 69 and 76 plus the end line, making 3; for other roles all 5 lines
        // remain.
        EXPECT_EQ(Exceptions().size(), owner ? 3u : written.size()) << role;
        EXPECT_EQ(fs::exists(dir / "shared" / "exceptions.tmp"), owner) << role;
        if (owner) {
            EXPECT_EQ(dir.Read("shared/exceptions.tmp"), dir.Read("vrs/vrs26/exceptions.tmp")) << role;
        }
    }
}

TEST_F(ClosingFixture, FirstDaysOfTheYearCopyWithoutTrimming) {
    dir.Write("vrs/vrs26/exceptions.tmp", Crlf(written));
    ws.paths.SharingPath = (dir / "shared").string();
    fs::create_directories(dir / "shared");
    ws.dates.dj = "AJ";
    EXPECT_TRUE(Close());
    // Even the day 40 line and the misplaced end line stay where they were, and the shared copy
    // matches byte for byte.
    EXPECT_EQ(Exceptions(), written);
    EXPECT_EQ(dir.Read("shared/exceptions.tmp"), Crlf(written));
}

// The saved Xvrspath names the current year's folder while vrspath names vrs25; closing must put
// the saved text back and remove the saved file.
TEST_F(ClosingFixture, ArchivePointerFileIsGivenBackAndEndsTheRun) {
    dir.Write("vrs/vrs26/exceptions.tmp", Crlf(written));
    dir.Write("prog/Xvrspath", Home().string() + "\r\n");
    dir.Write("prog/vrspath", (dir / "vrs" / "vrs25").string() + "\r\n");
    ws.dates.Archive = "Archived Data 2025-2026";
    EXPECT_TRUE(Close());
    EXPECT_EQ(Lines(dir / "prog" / "vrspath"), std::vector<std::string>{Home().string()});
    EXPECT_FALSE(fs::exists(dir / "prog" / "Xvrspath"));
    EXPECT_EQ(Exceptions(), written);  // no trim, no verification, no sign-off

    // Without a saved pointer file, closing goes on in the pointer file's folder.
    ws.dates.Archive = "Archived Data 2025-2026";
    // The first closing used up Xvrspath, so this one takes the path without it.
    EXPECT_TRUE(Close());
    EXPECT_EQ(ws.paths.WorkingDir, dir / "prog");
    EXPECT_EQ(Exceptions(), written);
}

}  // namespace
}  // namespace varsen::test
