// A roll back at the publisher keeps each change of the other workstations
// exactly once: the memory of applied requests goes back with the data (the
// daily backup keeps it), so that what still stands in the shared folder is
// applied once more and nothing is taken for applied that the data lack; what
// nothing in the shared folder brings back is counted by sender in the
// question before the roll back. The publisher tells no sender: each
// sender's workstation alone knows what its outbox still brings back, and
// tells its user of what stays undone when it takes the next publication.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SharingFixture.h"
#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "maintenance/DailyBackup.h"
#include "maintenance/RollBack.h"
#include "sharing/PublishSequence.h"
#include "sharing/requests/RollBackRequests.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/StudentWrites.h"
#include "store/records/CurrentStudent.h"

namespace varsen::test {
namespace {

// What stands in the shared folder for the two changes applied after the
// morning's backup, when the publisher rolls back to it.
enum class Left {
    Nothing,            // published, and their applied file gone with the next check
    AppliedFile,        // their applied file waits, while the latest publication holds them
    SentAgain,          // the editor sent them again, and they wait
    EarlierVersionSet,  // nothing; and the backup was taken by an earlier version
};

struct Case {
    std::string name;
    Left left;
};

class RollBackFixture : public SharingFixture {
protected:
    void SetUp() override {
        SharingFixture::SetUp();
        // One change of the editor applied before the morning's backup, two after.
        Enter("Dab1 .");
        sharing.CheckForRequests(ws);
        RemoveFile(shared() / "ed.rxa");
        const DailyBackupResult backup = DailyBackUp(ws);
        ASSERT_EQ(backup.outcome, DailyBackupOutcome::Taken);
        slot = backup.slot;
        Reopen();
        Enter("Dcd2 .");
        Enter("Dab3 .");
        sent = SharedLines("ed.req");
        ASSERT_EQ(sent.size(), 3u);
        sharing.CheckForRequests(ws);
        ASSERT_EQ(Held("Dab1 ."), 1);
        ASSERT_EQ(Held("Dcd2 ."), 1);
        ASSERT_EQ(Held("Dab3 ."), 1);
    }
    void Enter(const std::string& head) {
        MakeCurrent(editor.store, 1);
        ASSERT_TRUE(PutStudentEntry(editor, Entry(head), ChangeRoute::Request).added);
        editor.store.CurrentRecordNumber = 0;
    }
    void Reopen() {
        ws.store.students.Close();
        ws.store.extensions.Close();
        ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        ASSERT_EQ(ws.store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
        ws.store.RecordCount = 3;
    }
    // The latest publication: the data and memory of the working folder as they stand.
    void Publish() {
        const PublishSequence sequence{"AC", 2};
        const std::string ending = PublishedSetEnding(sequence, ws.dates.VRSDIR);
        dir.Write("shared/" + PublishedStudentFileName(sequence, ws.dates.VRSDIR), dir.Read("maindata.dat"));
        for (const std::string_view file :
             {kRequestsSeenFile, kRequestsSeenCopyFile, kRequestsRecentFile, kRequestsRecentCopyFile}) {
            if (fs::exists(dir / std::string(file)))
                dir.Write("shared/" + WithEnding(file, ending), dir.Read(std::string(file)));
        }
        dir.Write("shared/" + WithEnding(kDateFile, ending), "");
        ASSERT_EQ(WritePublishSequenceFile(dir / "pubseq.dat", {sequence.Text(), "07-01-01"}), kFileOk);
    }
    std::vector<std::string> MemoryFiles() const {
        std::vector<std::string> files;
        for (const RequestsMemoryBackup& memory : kRequestsMemoryBackups)
            files.push_back(fs::exists(dir / std::string(memory.file)) ? dir.Read(std::string(memory.file))
                                                                       : "(none)");
        return files;
    }

    std::string slot;
    std::vector<std::string> sent;
};

class RollBackRequestsTest : public RollBackFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(RollBackRequestsTest, EachChangeOfAnotherWorkstationStandsOnceOrItsSenderIsTold) {
    const Case& c = GetParam();
    Publish();
    if (c.left != Left::AppliedFile)
        RemoveFile(shared() / "ed.rxa");
    if (c.left == Left::SentAgain)
        Leave("ed.req", sent);
    if (c.left == Left::EarlierVersionSet) {
        for (const RequestsMemoryBackup& memory : kRequestsMemoryBackups)
            RemoveFile(dir / (slot + std::string(memory.suffix)));
    }
    const std::vector<std::string> memoryBefore = MemoryFiles();
    ws.DataChanged = false;

    fakes.prompter.answers = {MsgAnswer::Yes};
    const std::optional<RollBackResult> result = AskAndRollBack(ws, slot, false, "Are you sure?");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->outcome, RollBackOutcome::Done);
    Reopen();
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    const std::string question = fakes.prompter.messages[0].text;
    EXPECT_TRUE(ws.DataChanged);  // the rolled back data are published at the next tick
    EXPECT_EQ(Held("Dab1 ."), 1);
    EXPECT_EQ(Held("Dcd2 ."), 0);

    if (c.left == Left::EarlierVersionSet) {
        // The memory stays as it was, and the question says what that means.
        EXPECT_NE(question.find("earlier version of VRS"), std::string::npos) << question;
        EXPECT_EQ(MemoryFiles(), memoryBefore);
        EXPECT_FALSE(InShared("ed.ack"));
        return;
    }
    const bool undone = c.left == Left::Nothing;
    EXPECT_EQ(question.find("2 from ed") != std::string::npos, undone) << question;
    EXPECT_FALSE(InShared("ed.ack"));

    // What comes back is applied once; sent again after that, nothing twice.
    sharing.CheckForRequests(ws);
    const int back = undone ? 0 : 1;
    EXPECT_EQ(Held("Dcd2 ."), back);
    EXPECT_EQ(Held("Dab3 ."), back);
    Leave("ed.req", sent);
    sharing.CheckForRequests(ws);
    EXPECT_EQ(Held("Dab1 ."), 1);
    EXPECT_EQ(Held("Dcd2 ."), 1);
    EXPECT_EQ(Held("Dab3 ."), 1);
    Leave("ed.req", sent);
    sharing.CheckForRequests(ws);
    EXPECT_EQ(Held("Dcd2 ."), 1);
    EXPECT_EQ(Held("Dab3 ."), 1);
}

INSTANTIATE_TEST_SUITE_P(Left, RollBackRequestsTest,
                         ::testing::Values(Case{"Nothing", Left::Nothing},
                                           Case{"AppliedFile", Left::AppliedFile},
                                           Case{"SentAgain", Left::SentAgain},
                                           Case{"EarlierVersionSet", Left::EarlierVersionSet}),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A roll back of the support files only leaves the student data and the
// memory of applied requests as they are: its question names the staff
// codes it takes out, which a request sent again would not bring back.
TEST_F(RollBackFixture, ARollBackOfTheSupportFilesOnlyNamesTheStaffCodesItTakesOut) {
    ASSERT_TRUE(AddStaffMember(ws.staff, "ghi").added);
    ASSERT_EQ(WriteStaffFile(ws.staff, dir.Path()), kFileOk);
    fakes.prompter.answers = {MsgAnswer::No};
    EXPECT_FALSE(AskAndRollBack(ws, slot, true, "Are you sure?"));
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    const std::string question = fakes.prompter.messages[0].text;
    EXPECT_NE(question.find("It also takes out 1 staff code(s) added since then: ghi."), std::string::npos)
        << question;
    EXPECT_EQ(question.find("from ed"), std::string::npos) << question;
    fakes.prompter.answers = {MsgAnswer::Yes};
    ASSERT_EQ(AskAndRollBack(ws, slot, true, "Are you sure?")->outcome, RollBackOutcome::Done);
    StaffTable after;
    ASSERT_EQ(LoadStaffTable(after, dir.Path()), StaffFileStatus::Complete);
    EXPECT_FALSE(after.FindCode("ghi"));
}

// The undo puts the memory back with the data it named, so that what the
// data then hold is not applied again.
TEST_F(RollBackFixture, AnUndoPutsTheMemoryBackWithTheData) {
    RemoveFile(shared() / "ed.rxa");
    const std::vector<std::string> memoryBefore = MemoryFiles();
    fakes.prompter.answers = {MsgAnswer::Yes};
    ASSERT_EQ(AskAndRollBack(ws, slot, false, "Are you sure?")->outcome, RollBackOutcome::Done);
    EXPECT_NE(MemoryFiles(), memoryBefore);
    fakes.prompter.answers = {MsgAnswer::Yes};
    ASSERT_EQ(UndoRollBack(ws).outcome, UndoOutcome::Done);
    Reopen();
    EXPECT_EQ(MemoryFiles(), memoryBefore);
    EXPECT_EQ(Held("Dcd2 ."), 1);
    Leave("ed.req", sent);
    sharing.CheckForRequests(ws);
    EXPECT_EQ(Held("Dcd2 ."), 1);
    EXPECT_EQ(Held("Dab3 ."), 1);
}

}  // namespace
}  // namespace varsen::test
