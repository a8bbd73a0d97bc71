#include "sharing/CopyEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "maintenance/UtilitiesLoad.h"
#include "sharing/FolderClock.h"
#include "sharing/PublishSequence.h"
#include "sharing/requests/RequestsSeen.h"
#include "store/Workspace.h"
#include "store/opening/OpenFiles.h"
#include "store/records/DayCode.h"
#include "store/records/StudentRecord.h"
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "support/WorkingFolder.h"
#include "support/Workstations.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kSchoolsTable = "cntrl.csv";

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
    bool CancelRequested() override { return cancelAfter > 0 && pauses >= cancelAfter; }
    void Close() override { ++closed; }

    std::vector<std::string> statuses;
    std::function<void(int)> onPause;
    std::function<void()> onSupporting;
    int progress = -1, pauses = 0, closed = 0;
    int cancelAfter = 0;  // the user stops the wait after this many pauses; 0: never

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
        // The school's shared folder holds its user table: a publication
        // goes nowhere else (sharing/SharedFolderReach.h).
        shared.Write(std::string(kSchoolsTable), "");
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

    // The files of a folder but the probe of its clock, which stays there
    // from one reading of a hold's age to the next, and the school's user
    // table.
    std::map<std::string, std::string> Snapshot(const test::TempDir& dir) const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            if (entry.path().filename() != kFolderClockFile && entry.path().filename() != kSchoolsTable)
                files[entry.path().filename().string()] = dir.Read(entry.path().filename().string());
        }
        return files;
    }

    test::FakePlatform fakes;
    test::TempDir publisherDir, editorDir, shared;
    Workspace publisher, editor;
    RecordingView view{fakes.clock};
};

TEST_F(CopyEngineTest, PublishThenDownloadGivesIdenticalFilesAndOneSequenceEverywhere) {
    ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
    // The set, its seal, the line file that names it first of the folder, and the sequence.
    for (const std::string name :
         {"maindata.CK1.vrs26", "extend.CK1.vrs26", "vrs.CK1.vrs26", "site.CK1.vrs26", "teacher.CK1.vrs26",
          "flag.CK1.vrs26", "date.CK1.vrs26", "next.0.vrs26", "pubseq.dat"})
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
    EXPECT_EQ(Snapshot(shared).size(), 9u);
}

// The date file's third line is the caption of the launch that last noted
// the program's version: a download keeps it, or the next launch would log
// an update that never happened.
TEST_F(CopyEngineTest, ADownloadKeepsTheVersionTheLastLaunchNoted) {
    ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
    const std::string caption = "VRS 9.7.0 version date: 08-15-08 - Editor - Lincoln Middle School";
    editorDir.Write("date.dat", "10/1/2026\r\n9/30/2026\r\n" + caption + "\r\n");
    ASSERT_EQ(Download().outcome, CopyOutcome::Copied);
    EXPECT_EQ(editorDir.Read("date.dat"), "10/15/2026\r\n10/15/2026\r\n" + caption + "\r\n");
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

// The shared folder may hold a set an older version published (its student
// file named by its sequence, the others by the year alone).
TEST_F(CopyEngineTest, EachPublicationNamesItsSequenceAndKeepsThePreviousSetForReadersInFlight) {
    struct Case {
        std::string published, dj, expected;
    };
    for (const Case& c : std::vector<Case>{{"", "CK", "maindata.CK1.vrs26"},
                                           {"maindata.CK12.vrs26", "CK", "maindata.CK13.vrs26"},
                                           {"maindata.CK12.vrs26", "CL", "maindata.CL1.vrs26"},
                                           {"maindata.AJ9.vrs26", "AJ", "maindata.AJ10.vrs26"}}) {
        for (const auto& entry : fs::directory_iterator(shared.Path())) {
            if (entry.path().filename() != kSchoolsTable)
                fs::remove(entry.path());
        }
        // The publisher's data descends from the set published there.
        const std::string before = c.published.empty() ? "0" : c.published.substr(9, c.published.size() - 15);
        publisherDir.Write("pubseq.dat", before + "\r\n08-15-08\r\n");
        if (!c.published.empty())
            shared.Write(c.published, publisherDir.Read("maindata.dat"));
        publisher.dates.dj = c.dj;
        ASSERT_EQ(Publish().outcome, CopyOutcome::Copied) << c.expected;
        EXPECT_TRUE(fs::exists(shared / c.expected)) << c.expected;
        EXPECT_EQ(FindPublishedStudentFile(shared.Path(), "vrs26")->path.filename(), c.expected);
        if (!c.published.empty()) {
            EXPECT_TRUE(fs::exists(shared / c.published)) << c.published;
        }
        const std::string sequence = c.expected.substr(9, c.expected.size() - 15);
        EXPECT_EQ(ReadPublishSequenceFile(shared / "pubseq.dat")->sequence, sequence);
        EXPECT_EQ(ReadPublishSequenceFile(publisherDir / "pubseq.dat")->sequence, sequence);
    }
}

// What killed copies and earlier publications leave behind goes at the next
// publication: the sets before the previous one, a set never sealed, the
// older version's names, the line files but those that name the two sets
// kept, and temporary files of these names that no copy is writing any
// more, also those a staged file was written through. Nothing else of the
// shared folder is touched. A set left under a sequence makes the next
// publication take one above it: no sequence ever names two data sets.
TEST_F(CopyEngineTest, APublicationRemovesTheLeftoversOfEarlierOnes) {
    ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);  // CK1
    const auto old = fs::file_time_type::clock::now() - 1h;
    const std::vector<std::string> litter{".maindata.CK1.vrs26.tmp99999",
                                          "..maindata.CK1.vrs26.tmp5149.tmp5149",
                                          "..date.CK1.vrs26.tmp5149.tmp5149",
                                          ".extend.vrs26.tmp4242",
                                          ".pubseq.dat.tmp31",
                                          ".Desk3.HLD.tmp8",
                                          "maindata.CK7.vrs26",
                                          "extend.CK7.vrs26",
                                          "extend.vrs26",
                                          "vrs.vrs26",
                                          "date.vrs26"};
    const std::vector<std::string> foreign{"notes.txt",        "cntrl.csv",          "Office2.pub",
                                           ".cntrl.hld.tmp77", "maindata.CK1.vrs25", "extend.vrs25",
                                           "vrs.CK1.vrs26.bak"};
    for (const std::string& name : litter)
        shared.Write(name, "x");
    for (const std::string& name : foreign)
        shared.Write(name, "x");
    for (const auto& entry : fs::directory_iterator(shared.Path()))
        fs::last_write_time(entry.path(), old);
    // A temporary file written a moment ago may belong to a copy at work.
    shared.Write(".flag.CK9.vrs26.tmp555", "x");

    ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);  // CK8, above the set CK7 left
    ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);  // CK9
    std::set<std::string> expected{"pubseq.dat", ".flag.CK9.vrs26.tmp555", "next.CK1.vrs26",
                                   "next.CK8.vrs26"};
    for (const std::string sequence : {"CK8", "CK9"}) {
        for (const std::string stem : {"maindata", "extend", "vrs", "site", "teacher", "flag", "date"})
            expected.insert(stem + "." + sequence + ".vrs26");
    }
    expected.insert(foreign.begin(), foreign.end());
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(shared.Path()))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, expected);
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
    shared.Write("extend.CK1.vrs26", std::string(40 * kExtensionRecordLength, 'x'));
    const auto before = Snapshot(editorDir);
    fakes.prompter.answers.push_back(MsgAnswer::Ok);
    {
        FailWritesAfterForTesting failing(8 * kStudentRecordLength);
        EXPECT_EQ(Download().outcome, CopyOutcome::Failed);
    }
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text,
              "An attempt to copy " + shared.Path().string() + "/extend.CK1.vrs26 to " +
                  editorDir.Path().string() +
                  "/ has failed.  The data you view may be stale [not updated.]\n\nIf this problem persists, "
                  "try relaunching your computer.");
    EXPECT_EQ(fakes.prompter.messages[0].title, "Sharing Error: " + FileErrorText(kDiskFull));
    auto after = Snapshot(editorDir);
    EXPECT_EQ(after.at("NoPub.txt"), "10/15/2026\r\nCK1\r\n");
    after.erase("NoPub.txt");
    EXPECT_EQ(after, before);
    EXPECT_FALSE(fs::exists(shared / "Room12.HLD"));

    // The publication it failed on is not tried again in this run, and
    // this workstation publishes nothing over the shared folder...
    EXPECT_EQ(Download().outcome, CopyOutcome::NotRun);
    EXPECT_EQ(editorDir.Read("maindata.dat"), before.at("maindata.dat"));
    EXPECT_EQ(CopyDataSet(editor, editorDir.Path(), shared.Path(), view).outcome, CopyOutcome::NotRun);
    // ... but the next publication is downloaded.
    ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
    EXPECT_EQ(Download().outcome, CopyOutcome::Copied);
    EXPECT_EQ(editorDir.Read("maindata.dat"), publisherDir.Read("maindata.dat"));
    EXPECT_FALSE(fs::exists(editorDir / "NoPub.txt"));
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

// A workstation that does not publish keeps its data while it holds changes
// the publication does not hold yet (by the identities its memory names),
// whatever the days of their entries: its later changes build on them. Once
// a publication holds them, it takes the data; a publisher always does.
TEST_F(CopyEngineTest, ADownloadThatWouldLoseChangesThePublicationLacksIsRefusedByAnEditor) {
    const auto note = [](Workspace& ws, std::string_view sender, std::string_view id) {
        RequestsSeen seen = RequestsSeen::Read(ws);
        seen.Note(sender, id);
        ASSERT_EQ(seen.WriteNow(ws), kFileOk);
    };
    note(publisher, "lee", "leerun-1");
    ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
    ASSERT_EQ(Download().outcome, CopyOutcome::Copied);
    // A change of the editor, which the publisher has not applied.
    note(editor, "room12", "edrun-1");
    ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
    const std::string held = editorDir.Read("maindata.dat");
    EXPECT_EQ(Download().outcome, CopyOutcome::Refused);
    EXPECT_EQ(editorDir.Read("maindata.dat"), held);
    EXPECT_TRUE(fs::exists(editorDir / "DataRefused"));
    EXPECT_NE(editorDir.Read("Log.dat").find("Room12 is rejecting data download as Edit"), std::string::npos);
    editor.paths.NetUserStatus = "Publish";
    EXPECT_EQ(Download().outcome, CopyOutcome::Copied);
    editor.paths.NetUserStatus = "Edit";
    note(editor, "room12", "edrun-2");
    // The publisher applies both, and publishes.
    note(publisher, "room12", "edrun-1");
    note(publisher, "room12", "edrun-2");
    ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
    EXPECT_EQ(Download().outcome, CopyOutcome::Copied);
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
        EXPECT_EQ(test::NamesIn(shared.Path()), std::vector<std::string>{std::string(kSchoolsTable)})
            << c.name;
    }
}

TEST_F(CopyEngineTest, TheRebuildMarkerTurnsTheCopyAround) {
    ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
    editorDir.Write("bump.tmp", "recover\r\n");
    EXPECT_EQ(CopyDataSet(editor, editorDir.Path(), shared.Path(), view).outcome, CopyOutcome::Copied);
    EXPECT_EQ(editorDir.Read("maindata.dat"), publisherDir.Read("maindata.dat"));
    EXPECT_TRUE(fs::exists(shared / "maindata.CK1.vrs26"));
}

// Holds are judged by their age on the shared folder's own clock: this
// workstation's clock may run a day behind the server's, or ahead.
TEST_F(CopyEngineTest, AHoldIsWaitedForUntilItGoesOrGrowsStaleOnTheSharedFoldersClock) {
    for (const int days : {-1, 1}) {
        SCOPED_TRACE(days);
        const auto serverNow = fs::file_time_type::clock::now();
        fakes.clock.now.date = std::chrono::year_month_day{
            std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()) +
            std::chrono::days{days}};
        view.pauses = 0;
        view.statuses.clear();
        shared.Write("Desk3.HLD", "");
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

        // A hold left by a copy that died a minute ago is broken at once: no
        // copy of a school's data set takes nearly as long.
        view.pauses = 0;
        view.onPause = {};
        shared.Write("Desk4.HLD", "");
        fs::last_write_time(shared / "Desk4.HLD", serverNow - 60s);
        ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
        EXPECT_EQ(view.pauses, 0);
        EXPECT_FALSE(fs::exists(shared / "Desk4.HLD"));

        // A hold that is never taken down is broken once waited for long enough,
        // even where the shared folder's clock stands still.
        shared.Write("Desk5.HLD", "");
        ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
        EXPECT_EQ(view.pauses, std::chrono::seconds(kStaleHold) / kHoldPoll);
        EXPECT_FALSE(fs::exists(shared / "Desk5.HLD"));
        // Nothing of the waits is left in the shared folder.
        for (const auto& entry : fs::directory_iterator(shared.Path()))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
}

TEST_F(CopyEngineTest, TheUserCanStopWaitingForAHold) {
    shared.Write("Desk3.HLD", "");
    view.cancelAfter = 2;
    const auto before = Snapshot(shared);
    const auto ownBefore = Snapshot(publisherDir);
    EXPECT_EQ(Publish().outcome, CopyOutcome::Cancelled);
    EXPECT_EQ(view.pauses, 2);
    EXPECT_EQ(Snapshot(shared), before) << "nothing copied, the other user's hold untouched, none of ours";
    EXPECT_EQ(Snapshot(publisherDir), ownBefore) << "no NoPub.txt: the next copy runs";
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_EQ(view.closed, 1);
}

// The user table is named "cntrl.hld" while a workstation logs on; neither
// it nor any file but a copy's own (empty) hold is ever taken for a hold.
TEST_F(CopyEngineTest, OnlyTheCopiesOwnHoldsAreWaitedForOrBroken) {
    const std::string table = "pat,p1,p1,Publish\r\ned,e1,e1,Edit\r\n";
    for (const std::string user : {"Office1", "cntrl"}) {
        SCOPED_TRACE(user);
        publisher.paths.UserId = user;
        view.pauses = 0;
        shared.Write("cntrl.hld", table);
        shared.Write("Notes.HLD", "a file of its own\r\n");
        const auto old = fs::file_time_type::clock::now() - 1h;
        fs::last_write_time(shared / "cntrl.hld", old);
        fs::last_write_time(shared / "Notes.HLD", old);
        ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
        EXPECT_EQ(view.pauses, 0);
        EXPECT_EQ(shared.Read("cntrl.hld"), table);
        EXPECT_EQ(shared.Read("Notes.HLD"), "a file of its own\r\n");
    }
}

// A download that waited for the publisher copies what stands once the wait
// is over, not what stood when it began.
TEST_F(CopyEngineTest, ADownloadChoosesWhatToCopyAfterItsWait) {
    ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
    shared.Write("Office1.HLD", "");
    view.onPause = [&](int pauses) {
        if (pauses != 2)
            return;
        publisherDir.Write("flag.dat", "A,Chess club\r\nB,Band\r\n");
        ASSERT_EQ(Publish().outcome, CopyOutcome::Copied);
    };
    const CopyResult fetched = Download();
    ASSERT_EQ(fetched.outcome, CopyOutcome::Copied);
    EXPECT_EQ(fetched.sequence.Text(), "CK2");
    EXPECT_EQ(editorDir.Read("flag.dat"), "A,Chess club\r\nB,Band\r\n");
    EXPECT_EQ(editorDir.Read("pubseq.dat"), shared.Read("pubseq.dat"));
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
                                           {"maindata.ZZ9223372036854775807.vrs26", std::nullopt},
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
    for (const Stored& s : std::vector<Stored>{{"CK12", "CK12"},
                                               {"0", "0"},
                                               {"17", "AA0"},
                                               {"", "AA0"},
                                               {"ck1", "AA0"},
                                               {"CK", "AA0"},
                                               {"CK999999999", "CK999999999"},
                                               {"ZZ9223372036854775807", "AA0"}})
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
