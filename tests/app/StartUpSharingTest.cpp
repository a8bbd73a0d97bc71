// The start-up's sharing step over a real shared folder: what an earlier run
// left behind (a failed copy, data it did not publish) is dealt with before
// this run's own copies.
#include <gtest/gtest.h>

#include "app/StartUpFixture.h"
#include "sharing/SharingStation.h"

namespace varsen::test {
namespace {

class StartUpSharingTest : public StartUpFixture {
protected:
    void SetUp() override {
        StartUpFixture::SetUp();
        fs::create_directories(shared);
        ws.sharingStartUp = &sharing;
        ws.downloads = &copies;
    }
    // The data set `students` published into the shared folder by another
    // workstation, which has signed off since (its last publisher marker).
    void PublishFromElsewhere(const std::vector<std::string>& students) {
        dir.Write("shared/Office.was", "");
        WriteWorkingFolder(dir / "office", {.students = students});
        Workspace office;
        office.platform = fakes.Wire();
        office.StartUpTrace = false;
        office.paths.WorkingDir = dir / "office";
        office.paths.SharingPath = shared.string() + "/";
        office.dates.VRSDIR = "vrs26";
        office.dates.dj = "CK";
        CopyView unseen;
        ASSERT_EQ(CopyDataSet(office, dir / "office", shared, unseen).outcome, CopyOutcome::Copied);
    }
    std::string Read(const fs::path& file) const { return ReadFileBytes(file).value_or(""); }

    const fs::path shared = dir / "shared";
    SharedFolderSharing sharing;
    PlainCopies copies;
};

// A download that failed yesterday stops none of today's.
TEST_F(StartUpSharingTest, AnotherUsersStartDownloadsAlthoughACopyFailedInItsLastRun) {
    PublishFromElsewhere({"Adams Ann", "Baker Bob", "Chen Cy", "Dunn Dee"});
    WriteWorkingFolder(Home());
    dir.Write("vrs/vrs26/sharing.txt", "Subscribe," + shared.string() + "\r\n");
    dir.Write("vrs/vrs26/NoPub.txt", "10/14/2026\r\n");

    ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow) << ::testing::PrintToString(MessageTexts());
    EXPECT_NE(Read(Home() / "maindata.dat").find("Dunn Dee"), std::string::npos);
    EXPECT_EQ(ws.store.RecordCount, 4);
    EXPECT_FALSE(fs::exists(Home() / "NoPub.txt"));
}

// Requests applied in a run that ended before it published them reach the
// other workstations at the next start.
TEST_F(StartUpSharingTest, APublishersStartPublishesWhatItsLastRunLeftUnpublished) {
    WriteWorkingFolder(Home());
    dir.Write("vrs/vrs26/sharing.txt", "Publish," + shared.string() + "\r\n");
    dir.Write("vrs/vrs26/myID.txt", "Office\r\n");
    dir.Write("vrs/vrs26/pubseq.dat", "0\r\n07-01-01\r\n");
    dir.Write("vrs/vrs26/NotPublished.txt", "");

    ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow) << ::testing::PrintToString(MessageTexts());
    const auto published = FindPublishedStudentFile(shared, "vrs26");
    ASSERT_TRUE(published);
    EXPECT_EQ(Read(published->path), Read(Home() / "maindata.dat"));
    EXPECT_FALSE(fs::exists(Home() / "NotPublished.txt"));
    EXPECT_TRUE(fs::exists(shared / "Office.pub"));
}

}  // namespace
}  // namespace varsen::test
