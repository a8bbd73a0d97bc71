#include "sharing/CopyEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "maintenance/UtilitiesLoad.h"
#include "sharing/PublishSequence.h"
#include "store/Workspace.h"
#include "store/opening/OpenFiles.h"
#include "store/records/DayCode.h"
#include "store/records/StudentRecord.h"
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "support/WorkingFolder.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::vector<std::string> kRecordAndStaffFiles{"maindata.dat", "extend.dat", "vrs.dat", "site.dat",
                                                    "teacher.dat"};

// Keeps what the window was shown; a pause moves the test clock on.
class RecordingView : public CopyView {
public:
    explicit RecordingView(test::FakeClock& clock) : clock_(clock) {}
    void ShowStatus(std::string_view text, bool waiting) override {
        statuses.push_back(std::string(text) + (waiting ? " (red)" : ""));
    }
    void ShowStage(CopyStage stage, StageState state) override {
        if (stage == CopyStage::SupportingData && state == StageState::Running && onSupporting)
            onSupporting();
    }
    void ShowProgress(int value) override { progress = value; }
    void Pause(std::chrono::milliseconds span) override {
        ++pauses;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
        clock_.now.time =
            std::chrono::hh_mm_ss<std::chrono::seconds>{clock_.now.time.to_duration() + seconds};
        if (onPause)
            onPause(pauses);
    }
    void Close() override { ++closed; }

    std::vector<std::string> statuses;
    std::function<void(int)> onPause;
    std::function<void()> onSupporting;
    int progress = -1, pauses = 0, closed = 0;

private:
    test::FakeClock& clock_;
};

class CopyEngineTest : public ::testing::Test {
protected:
    CopyEngineTest() {
        fakes.clock.now.time = std::chrono::hh_mm_ss<std::chrono::seconds>{10h};
        test::WriteWorkingFolder(publisherDir.Path());
        publisherDir.Write("flag.dat", "A,Chess club\r\n");
        publisherDir.Write("pubseq.dat", "0\r\n07-01-01\r\n");
        Wire(publisher, publisherDir, "Publish", "Office1");
        Wire(editor, editorDir, "Edit", "Room12");
    }

    void Wire(Workspace& ws, const test::TempDir& work, const std::string& role, const std::string& user) {
        ws.platform = fakes.Wire();
        ws.StartUpTrace = false;
        ws.paths.WorkingDir = work.Path();
        ws.paths.SharingPath = shared.Path().string() + "/";
        ws.paths.NetUserStatus = role;
        ws.paths.UserId = user;
        ws.dates.VRSDIR = "vrs26";
        ws.dates.dj = "CK";
    }

    CopyResult Publish() { return CopyDataSet(publisher, publisherDir.Path(), shared.Path(), view); }
    CopyResult Download() { return CopyDataSet(editor, shared.Path(), editorDir.Path(), view); }

    // Gives record n of the student file in `dir` a newest entry on `day`.
    static void SetNewestEntry(const test::TempDir& dir, long n, const std::string& day) {
        std::string bytes = dir.Read("maindata.dat");
        StudentRecord record(
            std::string_view(bytes).substr((n - 1) * kStudentRecordLength, kStudentRecordLength));
        record.SetCell(0, "A1ab01" + day);
        bytes.replace((n - 1) * kStudentRecordLength, kStudentRecordLength, record.Bytes());
        dir.Write("maindata.dat", bytes);
    }

    std::map<std::string, std::string> Snapshot(const test::TempDir& dir) const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            files[entry.path().filename().string()] = dir.Read(entry.path().filename().string());
        return files;
    }

    test::FakePlatform fakes;
    test::TempDir publisherDir, editorDir, shared;
    Workspace publisher, editor;
    RecordingView view{fakes.clock};
};

TEST_F(CopyEngineTest, PublishThenDownloadGivesIdenticalFilesAndOneSequenceEverywhere) {
    ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
    for (const std::string name : {"maindata.CK1.vrs26", "extend.vrs26", "vrs.vrs26", "site.vrs26",
                                   "teacher.vrs26", "flag.vrs26", "date.vrs26", "pubseq.dat"})
        EXPECT_TRUE(fs::exists(shared / name)) << name;
    EXPECT_EQ(shared.Read("maindata.CK1.vrs26"), publisherDir.Read("maindata.dat"));
    EXPECT_EQ(shared.Read("pubseq.dat"), "CK1\r\n" + std::string(kVersionDate) + "\r\n");
    EXPECT_EQ(publisherDir.Read("pubseq.dat"), shared.Read("pubseq.dat"));
    EXPECT_EQ(view.progress, kCopyProgressEnd);
    EXPECT_FALSE(fs::exists(shared / "Office1.HLD"));

    const CopyResult fetched = Download();
    ASSERT_EQ(fetched.outcome, CopyOutcome::Copied);
    EXPECT_EQ(fetched.sequence.Text(), "CK1");
    for (const std::string& name : kRecordAndStaffFiles)
        EXPECT_EQ(editorDir.Read(name), publisherDir.Read(name)) << name;
    EXPECT_EQ(editorDir.Read("flag.dat"), publisherDir.Read("flag.dat"));
    EXPECT_EQ(editorDir.Read("pubseq.dat"), shared.Read("pubseq.dat"));
    EXPECT_EQ(editorDir.Read("date.dat"), "10/15/2026\r\n10/15/2026\r\n");
    // Nothing of the staging is left on either side.
    EXPECT_EQ(Snapshot(editorDir).size(), 8u);
    EXPECT_EQ(Snapshot(shared).size(), 8u);
}

TEST_F(CopyEngineTest, ReloadAfterCopyDownloadsThroughTheEngineAndReopens) {
    ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
    CopyEngine engine;
    editor.downloads = &engine;
    WireOpenFiles(editor);
    ReloadAfterCopy(editor);
    EXPECT_EQ(editorDir.Read("maindata.dat"), publisherDir.Read("maindata.dat"));
    EXPECT_EQ(editorDir.Read("pubseq.dat"), publisherDir.Read("pubseq.dat"));
    EXPECT_TRUE(editor.store.students.IsOpen());
    EXPECT_EQ(editor.store.RecordCount, 3);
}

TEST_F(CopyEngineTest, EachPublicationNamesItsSequenceAndReplacesThePreviousFile) {
    struct Case {
        std::string published, dj, expected;
    };
    for (const Case& c : std::vector<Case>{{"", "CK", "maindata.CK1.vrs26"},
                                           {"maindata.CK12.vrs26", "CK", "maindata.CK13.vrs26"},
                                           {"maindata.CK12.vrs26", "CL", "maindata.CL1.vrs26"},
                                           {"maindata.AJ9.vrs26", "AJ", "maindata.AJ10.vrs26"}}) {
        for (const auto& entry : fs::directory_iterator(shared.Path()))
            fs::remove(entry.path());
        if (!c.published.empty())
            shared.Write(c.published, publisherDir.Read("maindata.dat"));
        publisher.dates.dj = c.dj;
        ASSERT_EQ(Publish().outcome, CopyOutcome::Copied) << c.expected;
        EXPECT_TRUE(fs::exists(shared / c.expected)) << c.expected;
        EXPECT_EQ(FindPublishedStudentFile(shared.Path(), "vrs26")->path.filename(), c.expected);
        if (!c.published.empty()) {
            EXPECT_FALSE(fs::exists(shared / c.published)) << c.published;
        }
        const std::string sequence = c.expected.substr(9, c.expected.size() - 15);
        EXPECT_EQ(ReadPublishSequenceFile(shared / "pubseq.dat")->sequence, sequence);
        EXPECT_EQ(ReadPublishSequenceFile(publisherDir / "pubseq.dat")->sequence, sequence);
    }
}

TEST_F(CopyEngineTest, AnEndMarkerIsAddedToTheCopyOnlyAndAFullCopyGainsNone) {
    const std::string withMarker = publisherDir.Read("maindata.dat");
    const std::string withoutMarker = withMarker.substr(0, withMarker.size() - kStudentRecordLength);
    publisherDir.Write("maindata.dat", withoutMarker);
    ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
    EXPECT_EQ(publisherDir.Read("maindata.dat"), withoutMarker);
    const std::string published = shared.Read("maindata.CK1.vrs26");
    ASSERT_EQ(published.size(), withMarker.size());
    EXPECT_TRUE(StudentRecord(published.substr(published.size() - kStudentRecordLength)).IsEndMarker());
}

TEST_F(CopyEngineTest, AFailureHalfWayLeavesTheDestinationAsItWasAndStopsFurtherCopies) {
    ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
    // The editor's older data set; the extension file is the largest file,
    // so the writes fail after the student file was staged.
    test::WriteWorkingFolder(editorDir.Path(), {.students = {"Old Olga"}});
    editorDir.Write("pubseq.dat", "CJ4\r\n08-15-08\r\n");
    shared.Write("extend.vrs26", std::string(40 * kExtensionRecordLength, 'x'));
    const auto before = Snapshot(editorDir);
    fakes.prompter.answers.push_back(MsgAnswer::Ok);
    {
        FailWritesAfterForTesting failing(8 * kStudentRecordLength);
        EXPECT_EQ(Download().outcome, CopyOutcome::Failed);
    }
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text,
              "An attempt to copy " + shared.Path().string() + "/extend.vrs26 to " +
                  editorDir.Path().string() +
                  "/ has failed.  The data you view may be stale [not updated.]\n\nIf this problem persists, "
                  "try relaunching your computer.");
    EXPECT_EQ(fakes.prompter.messages[0].title, "Sharing Error: " + FileErrorText(kDiskFull));
    auto after = Snapshot(editorDir);
    EXPECT_EQ(after.at("NoPub.txt"), "10/15/2026\r\n");
    after.erase("NoPub.txt");
    EXPECT_EQ(after, before);
    EXPECT_FALSE(fs::exists(shared / "Room12.HLD"));

    // Until the next start, no copy runs.
    EXPECT_EQ(Download().outcome, CopyOutcome::NotRun);
    EXPECT_EQ(editorDir.Read("maindata.dat"), before.at("maindata.dat"));
}

TEST_F(CopyEngineTest, ADownloadWithoutAPublishedStudentFileFails) {
    fakes.prompter.answers.push_back(MsgAnswer::Ok);
    EXPECT_EQ(Download().outcome, CopyOutcome::Failed);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_NE(fakes.prompter.messages[0].text.find("maindata.vrs26 to "), std::string::npos);
    EXPECT_EQ(fakes.prompter.messages[0].title, "Sharing Error: " + FileErrorText(kFileNotFound));
    EXPECT_TRUE(fs::exists(editorDir / "NoPub.txt"));
}

TEST_F(CopyEngineTest, ADownloadThatWouldLoseNewerLocalEntriesIsRefusedUnlessForced) {
    SetNewestEntry(publisherDir, 1, "DD");
    ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
    test::WriteWorkingFolder(editorDir.Path(), {.students = {"Adams Ann", "Baker Bob"}});
    SetNewestEntry(editorDir, 2, "DE");
    editorDir.Write("pubseq.dat", "CJ4\r\n08-15-08\r\n");
    const auto before = Snapshot(editorDir);

    EXPECT_EQ(Download().outcome, CopyOutcome::Refused);
    auto after = Snapshot(editorDir);
    EXPECT_EQ(after.at("maindata.dat"), before.at("maindata.dat"));
    EXPECT_EQ(after.at("pubseq.dat"), before.at("pubseq.dat"));
    EXPECT_EQ(after.at("extend.dat"), before.at("extend.dat"));
    EXPECT_TRUE(after.count("DataRefused"));
    const std::string log = after.at("Log.dat");
    EXPECT_NE(log.find("Room12 is rejecting data download as Edit"), std::string::npos);
    EXPECT_NE(log.find("CJ4.vrs26"), std::string::npos);
    EXPECT_NE(log.find("Most Recent = DD <> A1ab01DE - Baker Bob"), std::string::npos);
    EXPECT_FALSE(fs::exists(shared / "Room12.HLD"));

    editorDir.Write("DownLoadAnyWay", "");
    EXPECT_EQ(Download().outcome, CopyOutcome::Copied);
    EXPECT_EQ(editorDir.Read("maindata.dat"), publisherDir.Read("maindata.dat"));
    EXPECT_EQ(editorDir.Read("samedata.dat"), before.at("maindata.dat"));
    EXPECT_FALSE(fs::exists(editorDir / "DownLoadAnyWay"));
    EXPECT_FALSE(fs::exists(editorDir / "DataRefused"));
}

TEST_F(CopyEngineTest, NothingIsCopiedUnderAScanAfterAFailureOrIntoTheSourceItself) {
    struct Case {
        std::string name;
        std::function<void()> arrange;
        CopyOutcome expected;
    };
    const std::vector<Case> cases{
        {"scan", [&] { publisher.store.CurrentRecordNumber = 2; }, CopyOutcome::NotRun},
        {"NoPub", [&] { publisherDir.Write("NoPub.txt", "10/14/2026\r\n"); }, CopyOutcome::NotRun},
        {"same folder", [] {}, CopyOutcome::SamePlace},
    };
    for (const Case& c : cases) {
        publisher.store.CurrentRecordNumber = 0;
        fs::remove(publisherDir / "NoPub.txt");
        c.arrange();
        const auto before = Snapshot(publisherDir);
        const fs::path to = c.name == "same folder" ? publisherDir.Path() : shared.Path();
        EXPECT_EQ(CopyDataSet(publisher, publisherDir.Path(), to, view).outcome, c.expected) << c.name;
        EXPECT_EQ(Snapshot(publisherDir), before) << c.name;
        EXPECT_TRUE(fs::is_empty(shared.Path())) << c.name;
    }
}

TEST_F(CopyEngineTest, TheRebuildMarkerTurnsTheCopyAround) {
    ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
    editorDir.Write("bump.tmp", "recover\r\n");
    EXPECT_EQ(CopyDataSet(editor, editorDir.Path(), shared.Path(), view).outcome, CopyOutcome::Copied);
    EXPECT_EQ(editorDir.Read("maindata.dat"), publisherDir.Read("maindata.dat"));
    EXPECT_TRUE(fs::exists(shared / "maindata.CK1.vrs26"));
}

// A hold's age is judged on the shared folder's clock, whatever this
// workstation's clock says: here it runs months behind, or ahead.
TEST_F(CopyEngineTest, AFreshHoldIsWaitedForAndAStaleOneBroken) {
    for (const int month : {10, 14}) {
        SCOPED_TRACE(month);
        fakes.clock.Set(month > 12 ? 2027 : 2026, month > 12 ? month - 12 : month, 15);
        const auto folderNow = fs::file_time_type::clock::now();
        view.pauses = 0;
        view.statuses.clear();
        shared.Write("Desk3.HLD", "");
        fs::last_write_time(shared / "Desk3.HLD", folderNow - 30s);
        // The other user finishes after five looks; our own hold stands while we copy.
        view.onPause = [&](int pauses) {
            if (pauses == 5)
                fs::remove(shared / "Desk3.HLD");
        };
        bool ownHoldUp = false;
        view.onSupporting = [&] { ownHoldUp = fs::exists(shared / "Office1.HLD"); };
        ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
        EXPECT_EQ(view.pauses, 5);
        EXPECT_TRUE(ownHoldUp);
        EXPECT_FALSE(fs::exists(shared / "Office1.HLD"));
        EXPECT_EQ(view.statuses, (std::vector<std::string>{std::string(kWaitingStatus) + " (red)",
                                                           std::string(kThanksStatus)}));

        // A hold left by a copy that died: written long ago, broken at once.
        view.pauses = 0;
        view.onPause = {};
        shared.Write("Desk4.HLD", "");
        fs::last_write_time(shared / "Desk4.HLD", folderNow - kStaleHold - 1s);
        ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
        EXPECT_EQ(view.pauses, 0);
        EXPECT_FALSE(fs::exists(shared / "Desk4.HLD"));

        // A hold that is never taken down is broken once waited for long enough.
        shared.Write("Desk5.HLD", "");
        ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
        EXPECT_EQ(view.pauses, std::chrono::seconds(kStaleHold) / kHoldPoll);
        EXPECT_FALSE(fs::exists(shared / "Desk5.HLD"));
    }
}

TEST(PublishSequenceTest, PublishedNamesGiveTheirSequence) {
    struct Case {
        std::string name;
        std::optional<PublishSequence> expected;
    };
    for (const Case& c : std::vector<Case>{{"maindata.CK12.vrs26", PublishSequence{"CK", 12}},
                                           {"Maindata.ab1.VRS26", PublishSequence{"AB", 1}},
                                           {"maindata.CK12.vrs25", std::nullopt},
                                           {"maindata.vrs26", std::nullopt},
                                           {"maindata.C12.vrs26", std::nullopt},
                                           {"maindata.CKx.vrs26", std::nullopt},
                                           {"extend.vrs26", std::nullopt}})
        EXPECT_EQ(SequenceOfPublishedName(c.name, "vrs26"), c.expected) << c.name;
    EXPECT_EQ(PublishedStudentFileName({"CK", 12}, "vrs26"), "maindata.CK12.vrs26");
    EXPECT_EQ(PublishedName("VRalias.dat", "vrs26"), "VRalias.vrs26");
}

TEST(PublishSequenceTest, TheThreeSequenceRules) {
    struct Order {
        std::string earlier, later;
    };
    for (const Order& o : std::vector<Order>{{"AJ9", "AJ12"}, {"AJ12", "AK1"}, {"0", "AA0"}, {"0", "AB1"}}) {
        EXPECT_TRUE(PublishedBefore(TrustedSequence(o.earlier), TrustedSequence(o.later))) << o.earlier;
        EXPECT_FALSE(PublishedBefore(TrustedSequence(o.later), TrustedSequence(o.earlier))) << o.later;
    }

    struct Stored {
        std::string line, read;
    };
    for (const Stored& s : std::vector<Stored>{
             {"CK12", "CK12"}, {"0", "0"}, {"17", "AA0"}, {"", "AA0"}, {"ck1", "AA0"}, {"CK", "AA0"}})
        EXPECT_EQ(TrustedSequence(s.line).Text(), s.read) << s.line;

    struct Next {
        std::optional<std::string> last;
        std::string dj, next;
    };
    for (const Next& n : std::vector<Next>{{std::nullopt, "CL", "CL1"},
                                           {"CK12", "CL", "CL1"},
                                           {"CL1", "CL", "CL2"},
                                           {"AA0", "AB", "AB1"}}) {
        const auto last = n.last ? std::optional(TrustedSequence(*n.last)) : std::nullopt;
        EXPECT_EQ(NextPublishSequence(last, n.dj).Text(), n.next) << n.next;
    }
}

}  // namespace
}  // namespace varsen
