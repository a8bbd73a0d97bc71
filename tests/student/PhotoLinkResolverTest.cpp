/*
 * Runs a PhotoLinkResolver over small link files and checks its questions, the lines it would
 * write and what reaches the disk. A test writes the link file, queues the prompter's answers,
 * calls Scan until the stage is Save, and then either saves or lets the resolver go. The list of
 * photos still without a student is read from the same file. Files are compared as whole texts, so
 * a change outside the expected lines fails the test too.
 */
#include "student/PhotoLinkResolver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/PhotoExchange.h"
#include "base/Text.h"
#include "entry/EncoderFixture.h"
#include "student/PhotoList.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// A shared photo set whose copies fail while `failPut` is set.
class FakePhotoExchange : public PhotoExchange {
public:
    bool Available() const override { return true; }
    bool SharedCounterExists() const override { return true; }
    std::optional<long> ReadSharedCounter() override { return counter; }
    int WriteSharedCounter(long value) override {
        counter = value;
        return 0;
    }
    int SynchPhotosUp(const fs::path&) override { return 0; }
    int SynchPhotosDown(const fs::path&) override { return 0; }
    int PutLinkFile(const fs::path&) override {
        // Failed attempts are counted as well, so a test can see that a second Save() really tried
        // the copy again.
        ++puts;
        return failPut ? kDeviceUnavailable : 0;
    }
    int GetLinkFile(const fs::path&) override { return 0; }
    long counter = 7;
    bool failPut = false;
    int puts = 0;
};

// Ann Baker (1001), Mary Ann Lane (1002) and Theo Moss (no number), with a
// photo folder and its link file.
class PhotoLinkResolverTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        // The number is blanked before Open(), so that the opened student file already has Theo
        // without one.
        students[2].SetStudentNumber("");
        Open();
        fs::create_directories(dir.Path() / "photos");
        ws.settings.Photos = true;
        // The trailing slash is needed: the next line forms the link file's path by plain
        // concatenation.
        ws.settings.PhotoFolder = (dir.Path() / "photos").string() + "/";
        ws.settings.PhotoLinkFile = ws.settings.PhotoFolder + "IDlink.txt";
    }
    void Links(const std::string& text) { dir.Write("photos/IDlink.txt", text); }
    std::string LinkFile() const { return dir.Read("photos/IDlink.txt"); }
    // Replaces whatever is left in the queue instead of adding to it.
    void Answer(std::initializer_list<MsgAnswer> answers) { fakes.prompter.answers.assign(answers); }
};

// "001001" must find 1001 and "0001002" must find 1002. Both lines come out with five quoted
// fields and the number without its zeros, whether they went in quoted or bare.
TEST_F(PhotoLinkResolverTest, NumbersWithLeadingZerosFindTheirStudentWithoutAQuestion) {
    Links("\"001001\",\"ann.jpg\",\"9\",\"Baker\",\"Ann\"\r\n0001002,mary.jpg\r\n");
    PhotoLinkResolver resolver(ws);
    ASSERT_TRUE(resolver.Ready());
    resolver.Scan(false);
    EXPECT_EQ(resolver.Stage(), ResolverStage::Save);
    EXPECT_TRUE(fakes.prompter.messages.empty());
    // A two-column link takes its student's grade and names.
    const std::string grade = TrimBlanks(students[1].GradeCode());
    EXPECT_EQ(resolver.NewLines(),
              (std::vector<std::string>{R"("1001","ann.jpg","9","Baker","Ann")",
                                        "\"1002\",\"mary.jpg\",\"" + grade + "\",\"Lane\",\"Mary Ann\""}));
    EXPECT_TRUE(resolver.Save().written);
    EXPECT_EQ(LinkFile(), "\"1001\",\"ann.jpg\",\"9\",\"Baker\",\"Ann\"\r\n\"1002\",\"mary.jpg\",\"" + grade +
                              "\",\"Lane\",\"Mary Ann\"\r\n");
}

TEST_F(PhotoLinkResolverTest, CancelLeavesTheLinkFileAndEveryRecordUnchanged) {
    // Theo gets the link's number (and every later student without one
    // would); Ann's second photo is a duplicate the user keeps unresolved.
    const std::string links =
        "\"3003\",\"theo.jpg\",\"8\",\"Moss\",\"Theo\"\r\n"
        "\"1001\",\"ann.jpg\",\"9\",\"Baker\",\"Ann\"\r\n"
        "\"01001\",\"ann2.jpg\",\"9\",\"Baker\",\"Ann\"\r\n";
    Links(links);
    const std::string records = dir.Read("maindata.dat");
    {
        // The block sets the resolver's lifetime: import mode is on while it exists and off after
        // it is gone. Leaving the block without Save() is the cancel.
        PhotoLinkResolver resolver(ws);
        EXPECT_TRUE(ws.lookup.ImportMode);
        // Used up in this order: insert 3003, update the other records, the duplicate photo, and
        // the notice that it stays unresolved.
        Answer({MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Ok});
        resolver.Scan(false);
        resolver.Scan(false);
        EXPECT_EQ(resolver.Stage(), ResolverStage::Save);
        ASSERT_EQ(fakes.prompter.messages.size(), 4u);
        EXPECT_EQ(fakes.prompter.messages[0].text, "ID missing from VRS record. Insert number: 3003 now?");
        EXPECT_EQ(fakes.prompter.messages[1].title, "Update All Records");
        EXPECT_EQ(fakes.prompter.messages[2].title, "Duplicate Photo");
        EXPECT_EQ(fakes.prompter.messages[3].text,
                  "This photo link is marked as unresolved. You may correct it later.");
        // "01001" loses its leading zero and gains the "~" of an unresolved link.
        EXPECT_EQ(resolver.NewLines().back(), R"("~1001","ann2.jpg","9","Baker","Ann")");
    }
    EXPECT_FALSE(ws.lookup.ImportMode);
    EXPECT_EQ(LinkFile(), links);
    EXPECT_EQ(dir.Read("maindata.dat"), records);
}

// The local link file and the student record are written first, then the shared copy is tried, and
// the counters move after it succeeds. Here they stay at 7 through the failed copy and reach 8,
// not 9, after the retry.
TEST_F(PhotoLinkResolverTest, SaveRaisesNoCounterUntilTheCopyHasSucceeded) {
    FakePhotoExchange shared;
    shared.failPut = true;
    ws.photoExchange = &shared;
    ws.paths.SharingPath = (dir.Path() / "shared").string();
    ws.dates.VRSDIR = "vrs08";
    dir.Write("Photosvrs08", "7\r\n");
    Links(
        "\"1002\",\"mary.jpg\",\"9\",\"Lane\",\"Mary Ann\"\r\n\"\",\"theo.jpg\",\"8\",\"Moss\",\"Theo\"\r\n");
    PhotoLinkResolver resolver(ws);
    // Theo has no number: the proposed one is typed over, then confirmed.
    fakes.prompter.inputs = {std::string("3003")};
    Answer({MsgAnswer::Yes});
    resolver.Scan(false);
    ASSERT_EQ(resolver.Stage(), ResolverStage::Save);
    EXPECT_EQ(fakes.prompter.prompts.at(0).defaultText, "VR3" + ws.dates.dj);

    ResolverSave saved = resolver.Save();
    EXPECT_TRUE(saved.written);
    EXPECT_EQ(saved.error, kDeviceUnavailable);
    EXPECT_EQ(shared.counter, 7);
    EXPECT_EQ(dir.Read("Photosvrs08"), "7\r\n");
    // The typed number is already stored although the copy failed. The field is padded, hence the
    // trim.
    EXPECT_EQ(TrimRight(StudentRecord(ws.store.students.Read(3)).StudentNumber()), "3003");

    shared.failPut = false;
    saved = resolver.Save();
    EXPECT_EQ(saved.error, 0);
    // One failed attempt and one that succeeded.
    EXPECT_EQ(shared.puts, 2);
    EXPECT_EQ(shared.counter, 8);
    EXPECT_EQ(dir.Read("Photosvrs08"), "8\r\n");
    EXPECT_EQ(LinkFile(),
              "\"1002\",\"mary.jpg\",\"9\",\"Lane\",\"Mary Ann\"\r\n"
              "\"3003\",\"theo.jpg\",\"8\",\"Moss\",\"Theo\"\r\n");
}

TEST_F(PhotoLinkResolverTest, UnlinkedPhotosAreListedWithStaffLeftOutOnRequest) {
    Links(
        "\"~12\",\"a.jpg\",\"9\",\"LANE\",\"ruth\"\r\n\"1001\",\"ann.jpg\"\r\n"
        "\"~5\",\"staff.jpg\",\"K\",\"Kim\",\"\"\r\n");
    const UnresolvedList all = UnresolvedPhotos(ws, false);
    // The link of 1001 has no "~", so two of the three lines are listed.
    ASSERT_EQ(all.rows.size(), 2u);
    EXPECT_EQ(all.rows[0].name, "Lane Ruth");
    EXPECT_EQ(all.rows[0].number, "~12");
    // With an empty first name, "?" stands in its place.
    EXPECT_EQ(PhotoSlotName(all.rows[1]), "? Kim");
    EXPECT_EQ(UnresolvedPhotos(ws, true).rows.size(), 1u);

    Links("\"1001\",\"ann.jpg\"\r\n");
    // With nothing unresolved the user is asked a question instead, and No leaves resolveNow
    // false.
    Answer({MsgAnswer::No});
    const UnresolvedList none = UnresolvedPhotos(ws, false);
    EXPECT_FALSE(none.resolveNow);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(fakes.prompter.messages.back().title, "Resolved Photos");
}

}  // namespace
}  // namespace varsen::test
