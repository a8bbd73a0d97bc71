// A shared folder that is not the school's is never written as if it were.
// - The judgement: a folder is the school's by one of the school's files in
//   it; an empty folder (a dropped mount's mount point), folders and files
//   of no one's are not.
// - The publisher "pat" whose shared folder goes (its path missing, or an
//   empty folder in its place) while a change of its own waits: no road of
//   a window or a timer writes there or makes it anew, the change and its
//   request wait, and the user is told once. Once the folder is back, the
//   web timer that the next tick armed publishes the change: no other
//   workstation's change is needed to prompt it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "LoggedOnStation.h"
#include "entry/EntryNotes.h"
#include "entry/Messages.h"
#include "entry/SharedBatches.h"
#include "sharing/PublishSequence.h"
#include "sharing/SharedFolderReach.h"
#include "sharing/TimerTicks.h"
#include "store/RequestOutbox.h"
#include "store/records/CurrentStudent.h"
#include "student/EditBio.h"
#include "student/VideoWindow.h"
#include "support/TempDir.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(SharedFolderJudgementTest, AFolderIsTheSchoolsByOneOfTheSchoolsFilesInIt) {
    struct Case {
        std::vector<std::string> names;  // a name ending in "/" is a folder
        bool schools;
    };
    const std::vector<Case> cases{
        {{}, false},
        {{"VrsClock.txt", "notes.txt", "maindata.dat", "photo.vrs", "list.vrsx"}, false},
        {{"Alt/", "NotesVRS26/", "pat.pub/", "ed.req/"}, false},
        {{"cntrl.csv"}, true},
        {{"CNTRL.HLD"}, true},
        {{"cntrl-holder.txt"}, true},
        {{"cntrl-copy.4f2a"}, true},
        {{"pubseq.dat"}, true},
        {{"maindata.CK12.vrs26"}, true},
        {{"date.CK12.vrs26"}, true},
        {{"extend.vrs25"}, true},
        {{"pat.pub"}, true},
        {{"pat.was"}, true},
        {{"ed@3f9a.act"}, true},
        {{"ed@3f9a.tkl"}, true},
        {{"pat.off"}, true},
        {{"0123456789abcdef.stn"}, true},
        {{"office.HLD"}, true},
        {{"ed.req"}, true},
        {{"ed.rex"}, true},
        {{"ed.rxx"}, true},
        {{"ed.rxa"}, true},
        {{"ed.ack"}, true},
        {{"1001.s0s"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.names));
        TempDir folder;
        for (const std::string& name : c.names) {
            if (name.ends_with('/'))
                fs::create_directories(folder / name);
            else
                folder.Write(name, "");
        }
        EXPECT_EQ(IsSchoolSharedFolder(folder.Path()), c.schools);
    }
    TempDir gone;
    EXPECT_FALSE(IsSchoolSharedFolder(gone / "shared"));
}

class SharedFolderReachTest : public ::testing::Test {
protected:
    // The publisher logged on, its data published.
    void MakeSchool() {
        pat.reset();
        fs::remove_all(school.Shared());
        fs::create_directories(school.Shared());
        fs::remove_all(office.working);
        WriteWorkingFolder(office.working, {.students = kStationStudents});
        WriteStationUsers(school.Shared(), {{"pat", "Publish"}, {"ed", "Edit"}});
        pat.emplace(office, school.Shared());
        pat->ws.timerWork = &tickWork;
        ASSERT_EQ(pat->LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
        pat->ws.Sharing().PublishNow(pat->ws, PublishMoment::Running);
        ASSERT_TRUE(FindPublishedStudentFile(school.Shared(), "vrs26"));
    }
    // The network timer's tick after a quiet spell.
    void QuietTick() {
        LocalDateTime& now = pat->fakes.clock.now;
        now.time =
            std::chrono::hh_mm_ss<std::chrono::seconds>{now.time.to_duration() + kQuietBeforePoll + 1s};
        ASSERT_TRUE(NetworkTimerTick(pat->ws));
    }
    // Baker Bob's phone in the latest publication.
    std::string PublishedPhone() const {
        const std::optional<PublishedStudentFile> published =
            FindPublishedStudentFile(school.Shared(), "vrs26");
        const std::string bytes = published ? ReadFileBytes(published->path).value_or("") : std::string();
        if (bytes.size() < 2 * kStudentRecordLength)
            return {};
        return TrimBlanks(StudentRecord(bytes.substr(kStudentRecordLength, kStudentRecordLength)).Phone());
    }

    Workstations school;
    const Workstation& office = school.Add("office");
    SharedFolderTimerWork tickWork;
    std::optional<LoggedOnStation> pat;
};

TEST_F(SharedFolderReachTest, NothingIsWrittenOutOfReachAndWhatWaitsIsPublishedAtTheTickOnceItIsBack) {
    for (const bool emptyFolder : {false, true}) {
        SCOPED_TRACE(emptyFolder ? "an empty folder in its place" : "its path missing");
        MakeSchool();
        Workspace& ws = pat->ws;
        const fs::path shared = school.Shared();
        const fs::path away = shared.parent_path() / "away";
        fs::rename(shared, away);
        if (emptyFolder)
            fs::create_directory(shared);

        // Baker Bob's phone, changed at the publisher: its request waits,
        // and so does the publication that the web timer tries.
        MakeCurrent(ws.store, 2);
        const EditBioView view = OpenEditBio(ws);
        BioForm form = view.form;
        form.phone = "555-0102";
        EditBioOk(ws, view.recordNumber, view.form, form);
        RecordWindowUnloaded(ws);
        pat->fakes.prompter.answers = {MsgAnswer::Ok};
        WebTimerTick(ws);
        QuietTick();
        ClaimTimerTick(ws, true);
        // The windows' roads into the shared folder.
        PublisherEntrySetUp(ws, false);
        EXPECT_EQ(LeaveBatchForPublisher(ws, {"10-15\tBob Baker\tabc \tA\tLate"}, false).error,
                  kDeviceUnavailable);
        EXPECT_EQ(WriteEntryNote(ws, "1002", "Seen at the office.").error, kDeviceUnavailable);
        EXPECT_EQ(SendMessage(ws, "ed", "Back soon."), kDeviceUnavailable);

        if (emptyFolder)
            EXPECT_EQ(NamesIn(shared), std::vector<std::string>{});
        else
            EXPECT_FALSE(fs::exists(shared));
        EXPECT_TRUE(fs::exists(ws.WorkFile(kNotPublishedFile)));
        EXPECT_EQ(WaitingRequests(ws).size(), 1u);
        EXPECT_EQ(pat->fakes.prompter.Texts(),
                  std::vector<std::string>{SharedFolderOutOfReachText(FolderText(shared))});

        fs::remove_all(shared);
        fs::rename(away, shared);
        // The web timer the last tick armed publishes the change; the next
        // tick sends its request.
        ASSERT_TRUE(StartNetworkingArming(ws).web);
        WebTimerTick(ws);
        EXPECT_EQ(PublishedPhone(), "555-0102");
        EXPECT_FALSE(fs::exists(ws.WorkFile(kNotPublishedFile)));
        QuietTick();
        EXPECT_EQ(WaitingRequests(ws).size(), 0u);
        EXPECT_EQ(pat->fakes.prompter.Texts().size(), 1u);
    }
}

}  // namespace
}  // namespace varsen::test
