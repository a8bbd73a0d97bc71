#include <gtest/gtest.h>

#include <functional>

#include "SharingFixture.h"
#include "entry/EntryWindow.h"
#include "sharing/CopyEngine.h"
#include "sharing/Publish.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/requests/RequestFile.h"
#include "store/EndProgram.h"
#include "store/changes/Requests.h"
#include "store/opening/OpenFiles.h"

namespace varsen::test {
namespace {

// The publisher's sharing with its request check and web pages counted.
class PublishingSharing : public SharedFolderSharing {
public:
    void CheckForRequests(Workspace& ws) override {
        ++checks;
        if (onCheck)
            onCheck(ws);
        else
            SharedFolderSharing::CheckForRequests(ws);
    }
    void PublishWeb(Workspace&) override { ++webPublishes; }
    std::function<void(Workspace&)> onCheck;
    int checks = 0;
    int webPublishes = 0;
};

class ShownRecordWindow : public RecordWindow {
public:
    bool RecordWindowShown() const override { return true; }
};

// Seven students, two of them without a number (records 2 and 5), and an
// editor that shares the folder.
class PublishTest : public SharingFixture {
protected:
    void SetUp() override {
        SharingFixture::SetUp();
        ws.store.students.Close();
        ws.store.extensions.Close();
        OpenStudents({Student("Baker Ann", "1001"), Student("Lane Mary"), Student("Moss Theo", "1003"),
                      Student("Nash Ida", "1004"), Student("Orr Ben"), Student("Pike Al", "1006"),
                      Student("Quinn Jo", "1007"), Marker()},
                     7);
        ws.sharingStartUp = &publisher;
        ws.downloads = &downloads;
        ws.DataChanged = true;
        dir.Write("sharing.txt", "Publish," + shared().string() + "\r\n");
    }

    static std::string Number(const std::string& number) {
        std::string field = number;
        field.resize(StudentRecord::kStudentNumberWidth, ' ');
        return field;
    }
    bool Published() const { return downloads.copies.size() == 1; }

    PublishingSharing publisher;
    RecordingDownloads downloads;
};

// The students are numbered and listed before the copy; the signed-on
// workstations are tickled once the copy has sealed the new set, and not
// when it sealed none.
TEST_F(PublishTest, ThePublisherNumbersAndListsBeforeItCopiesAndTicklesOnceTheSetIsSealed) {
    for (const char* marker : {"A.act", "B.act", "C.act", "B.tkl"})
        Leave(marker, {});
    ws.Sharing().PublishNow(ws, PublishMoment::Running);
    ASSERT_TRUE(Published());
    EXPECT_TRUE(InShared("A.act")) << "the copy sealed no set";
    CopyEngine engine;
    ws.downloads = &engine;
    ws.dates.VRSDIR = "vrs08";
    dir.Write("pubseq.dat", "0\r\n07-01-01\r\n");
    ws.Sharing().PublishNow(ws, PublishMoment::Running);
    ASSERT_TRUE(InShared("maindata." + ws.dates.dj + "1.vrs08"));

    EXPECT_EQ(downloads.copies[0].first, dir.Path());
    EXPECT_EQ(downloads.copies[0].second, shared());
    const std::string dj = ws.dates.dj;
    EXPECT_EQ(OnDisk(2).StudentNumber(), Number("VR2" + dj));
    EXPECT_EQ(OnDisk(5).StudentNumber(), Number("VR5" + dj));
    EXPECT_EQ(OnDisk(8).StudentNumber(), Student("").StudentNumber()) << "the end marker is no student";
    EXPECT_EQ(Lines("FullHouse.dat"),
              (std::vector<std::string>{Number("1001"), Number("VR2" + dj), Number("1003"), Number("1004"),
                                        Number("VR5" + dj), Number("1006"), Number("1007")}));
    for (const char* id : {"A", "B", "C"}) {
        EXPECT_TRUE(InShared(std::string(id) + ".tkl")) << id;
        EXPECT_FALSE(InShared(std::string(id) + ".act")) << id;
    }
    EXPECT_FALSE(ws.DataChanged);
    EXPECT_TRUE(ws.store.students.IsOpen());
    EXPECT_EQ(ws.store.RecordCount, 7);
    EXPECT_EQ(publisher.webPublishes, 2);
    EXPECT_TRUE(fakes.prompter.messages.empty());
}

// The students a publication no longer lists under a number (renamed,
// renumbered or removed by the publisher's own changes) are in the shared
// exceptions file before the copy: a workstation comparing its students
// with the list posts none of them as lost.
TEST_F(PublishTest, APublicationHandsTheExceptionsFileOnBeforeItsCopy) {
    struct CheckedCopy : RecordingDownloads {
        std::function<void()> check;
        void CopyDataFiles(Workspace& ws, const fs::path& from, const fs::path& to) override {
            check();
            RecordingDownloads::CopyDataFiles(ws, from, to);
        }
    } copies;
    copies.check = [&] { EXPECT_EQ(dir.Read("shared/exceptions.tmp"), dir.Read("exceptions.tmp")); };
    ws.downloads = &copies;
    dir.Write("exceptions.tmp", "CK,1002      ,Lane Mary                   \r\n");
    ws.Sharing().PublishNow(ws, PublishMoment::Running);
    EXPECT_EQ(copies.copies.size(), 1u);
}

TEST_F(PublishTest, NothingIsPublishedOffThePublisherInAnArchiveDuringAScanOrUnderTheRecordWindow) {
    ShownRecordWindow shownWindow;
    struct Case {
        const char* what;
        std::function<void(Workspace&)> set;
    };
    const std::vector<Case> cases = {
        {"editor", [](Workspace& w) { w.paths.NetUserStatus = "Edit"; }},
        {"contributor", [](Workspace& w) { w.paths.NetUserStatus = "Contribute"; }},
        {"subscriber", [](Workspace& w) { w.paths.NetUserStatus = "Subscribe"; }},
        {"not sharing", [](Workspace& w) { w.paths.NetUserStatus.clear(); }},
        {"archive", [](Workspace& w) { w.dates.Archive = "vrs07"; }},
        {"scan", [](Workspace& w) { w.store.CurrentRecordNumber = 3; }},
        {"record window", [&](Workspace& w) { w.recordWindow = &shownWindow; }},
    };
    Leave("A.act", {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PathState paths = ws.paths;
        c.set(ws);
        ws.Sharing().PublishNow(ws, PublishMoment::Running);
        EXPECT_TRUE(downloads.copies.empty());
        EXPECT_TRUE(ws.DataChanged);
        EXPECT_FALSE(fs::exists(dir / "FullHouse.dat"));
        EXPECT_TRUE(InShared("A.act"));
        EXPECT_EQ(OnDisk(2).StudentNumber(), Student("").StudentNumber());
        ws.paths = paths;
        ws.dates.Archive = "current";
        ws.store.CurrentRecordNumber = 0;
        ws.recordWindow = nullptr;
    }
}

// The waiting requests are applied a bounded number of times and the data
// set is then copied once, whatever the request check does.
TEST_F(PublishTest, WaitingRequestsAreAppliedABoundedNumberOfTimesAndThenPublishedOnce) {
    struct Case {
        const char* what;
        long records;  // of the student file; only a file of more than five applies requests
        std::function<void(Workspace&)> onCheck;
        int checks;
        bool left;  // a request file still waits afterwards
    };
    int arrivals = 0;
    const std::vector<Case> cases = {
        {"applied", 7, nullptr, 1, false},
        {"cannot be taken", 7, [](Workspace&) {}, 1, true},
        {"keep arriving", 7,
         [&](Workspace&) {
             for (const fs::path& file : FilesWithExtension(shared(), ".req"))
                 RemoveFile(file);
             Leave("n" + std::to_string(++arrivals) + ".req", {"Request"});
         },
         kRequestPassesBeforePublish, true},
        {"five records", 4, nullptr, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::path& file : FilesWithExtension(shared(), ".req"))
            RemoveFile(file);
        if (c.records < 7) {
            CloseAllFiles(ws);
            OpenStudents({Student("Baker Ann", "1001"), Student("Moss Theo", "1003"),
                          Student("Nash Ida", "1004"), Marker()},
                         3);
        }
        Leave("ed.req", {"Request", EditorLine("BIO", "ed", {"p[1001]555-0000"})});
        publisher.checks = 0;
        publisher.onCheck = c.onCheck;
        downloads.copies.clear();

        ws.Sharing().PublishNow(ws, PublishMoment::Running);
        EXPECT_EQ(publisher.checks, c.checks);
        EXPECT_EQ(downloads.copies.size(), 1u);
        EXPECT_EQ(!FilesWithExtension(shared(), ".req").empty(), c.left);
    }
    EXPECT_TRUE(Logged("Published with request files still waiting").size() >= 1);
}

TEST_F(PublishTest, AppliedRequestsAreInTheDataSetPublishedOnce) {
    Leave("ed.req", {"Request", EditorLine("BIO", "ed", {"p[1001]555-0000"})});
    ws.Sharing().PublishNow(ws, PublishMoment::Running);
    EXPECT_FALSE(InShared("ed.req"));
    EXPECT_EQ(TrimBlanks(OnDisk(1).Phone()), "555-0000");
    // The check republishes after it applied them; that copy is this one.
    EXPECT_EQ(downloads.copies.size(), 1u);
    EXPECT_EQ(publisher.checks, 1);
}

TEST_F(PublishTest, APublisherWithoutLogOnThatWasBumpedOffEndsWithoutPublishing) {
    ws.paths.NetUserStatus = "pub";
    dir.Write("myID.txt", "Office1\r\n");
    Leave("Office1.off", {"Office2,10/15/2008"});
    fakes.prompter.answers.assign(1, MsgAnswer::Ok);
    EXPECT_TRUE(Ends([&] { ws.Sharing().PublishNow(ws, PublishMoment::Running); }));
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"A user at Office2 has bumped you off as Publisher. "
                                        "VRS is shutting down without publishing your work!"}));
    EXPECT_FALSE(InShared("Office1.off"));
    EXPECT_TRUE(downloads.copies.empty());
}

// Every publisher role publishes only while its own marker stands, looked
// for before the requests are applied and again before the copy: a
// publisher bumped off with a notice ends without publishing, one whose
// marker went without a notice while another publisher's stands is told its
// work was not published; the requests wait for the publisher that took over.
TEST_F(PublishTest, APublisherWhoseMarkerIsGonePublishesNothing) {
    struct Case {
        const char* what;
        std::string role, userId;
        bool notice;          // the bumping workstation left a notice
        bool duringRequests;  // the marker goes once the requests are applied
    };
    const std::vector<Case> cases{
        {"logged on, bumped", "Publish", "pat", true, false},
        {"logged on, bumped once the requests were applied", "Publish", "pat", true, true},
        {"logged on, marker gone, another publisher's stands", "Publish", "pat", false, false},
        {"the start-up's publisher without log-on, bumped", "Pub", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("myID.txt", "Office1\r\n");
        const std::string name = c.userId.empty() ? "Office1" : c.userId;
        ws.paths.NetUserStatus = c.role;
        ws.paths.UserId = c.userId;
        downloads.copies.clear();
        fakes.prompter.messages.clear();
        fakes.prompter.answers.assign(1, MsgAnswer::Ok);
        Leave("ed.req", {"Request", EditorLine("BIO", "ed", {"p[1001]555-0000"})});
        auto bump = [&] {
            RemoveFile(shared() / (name + ".pub"));
            if (c.notice)
                Leave(name + ".off", {"Desk2"});
            else
                Leave("Desk2.pub", {PublisherMarkerStamp("0123456789abcdef0123456789abcdef", "its run")});
        };
        publisher.onCheck = nullptr;
        if (c.duringRequests) {
            ASSERT_EQ(PostPublisherMarker(ws, shared() / (name + ".pub")), kFileOk);
            publisher.onCheck = [&](Workspace& w) {
                publisher.SharedFolderSharing::CheckForRequests(w);
                bump();
            };
        } else {
            bump();
        }

        const bool ended = Ends([&] { ws.Sharing().PublishNow(ws, PublishMoment::Running); });
        EXPECT_EQ(ended, c.notice);
        EXPECT_TRUE(downloads.copies.empty());
        ASSERT_EQ(fakes.prompter.messages.size(), 1u);
        EXPECT_EQ(fakes.prompter.messages[0].text,
                  c.notice ? "A user at Desk2 has bumped you off as Publisher. VRS is shutting down without "
                             "publishing your work!"
                           : "This workstation is no longer signed on as Publisher in the shared folder, so "
                             "your work was not published. Relaunch VRS to find out who publishes now.");
        EXPECT_EQ(InShared("ed.req"), !c.duringRequests) << "the requests wait for the new publisher";
        EXPECT_FALSE(InShared(name + ".off"));
        RemoveFile(shared() / "ed.req");
        RemoveFile(shared() / "Desk2.pub");
        if (!ws.store.students.IsOpen())
            OpenFiles(ws, OpenMode::SkipCheck);
    }
}

// Requests applied and then not published (the program stopped, the copy
// failed) are published by the next start: the working folder keeps a mark
// until a copy has put them into the shared folder.
TEST_F(PublishTest, DataNotYetPublishedAreMarkedUntilACopyPutsThemInPlace) {
    Leave("ed.req", {"Request", EditorLine("BIO", "ed", {"p[1001]555-0000"})});
    ws.Sharing().PublishNow(ws, PublishMoment::Running);  // the copy does nothing here
    EXPECT_FALSE(InShared("ed.req"));
    EXPECT_TRUE(fs::exists(dir / "NotPublished.txt"));

    CopyEngine engine;
    ws.downloads = &engine;
    ws.dates.VRSDIR = "vrs08";
    ws.Sharing().PublishNow(ws, PublishMoment::Running);
    EXPECT_TRUE(InShared("maindata." + ws.dates.dj + "1.vrs08"));
    EXPECT_FALSE(fs::exists(dir / "NotPublished.txt"));
}

TEST_F(PublishTest, APublisherWithoutLogOnPublishesWithoutRequestsListOrTickles) {
    ws.paths.NetUserStatus = "pub";
    Leave("XXX.off", {"Office2"});
    // Still the publisher: the notice is not for it.
    ASSERT_EQ(PostPublisherMarker(ws, shared() / "XXX.pub"), kFileOk);
    Leave("A.act", {});
    Leave("ed.req", {"Request"});
    ws.Sharing().PublishNow(ws, PublishMoment::Running);
    EXPECT_TRUE(Published());
    EXPECT_EQ(publisher.checks, 0);
    EXPECT_TRUE(InShared("A.act"));
    EXPECT_TRUE(InShared("XXX.off"));
    EXPECT_FALSE(fs::exists(dir / "FullHouse.dat"));
}

// Activating networking: the record files are closed and the program ends
// after the copy, so nothing is opened again.
TEST_F(PublishTest, ThePublicationBeforeTheProgramEndsWorksOnClosedFilesAndLeavesThemClosed) {
    CloseAllFiles(ws);
    ws.paths.SharingPath.clear();
    ws.Sharing().PublishNow(ws, PublishMoment::ShutDown);
    ASSERT_TRUE(Published());
    EXPECT_EQ(downloads.copies[0].second, shared());
    EXPECT_EQ(fs::path(ws.paths.SharingPath), shared() / "") << "the copy tells the shared side by it";
    EXPECT_EQ(OnDisk(2).StudentNumber(), Number("VR2" + ws.dates.dj));
    EXPECT_EQ(Lines("FullHouse.dat").size(), 7u);
    EXPECT_FALSE(ws.store.students.IsOpen());
    EXPECT_EQ(publisher.webPublishes, 0);
    EXPECT_EQ(timers.calls, "");
}

// The record files open at the publication, one of them just written with
// the numbers it gives, go on the disk with the set the copy stages: the
// publication waits for the disk as often as its copy does, and the set
// holds the numbers.
TEST_F(PublishTest, APublicationWaitsForTheDiskOnlyAsItsCopyDoes) {
    CopyEngine engine;
    ws.downloads = &engine;
    ws.dates.VRSDIR = "vrs26";
    ASSERT_TRUE(ws.store.students.IsOpen());
    CountFlushesForTesting flushes;
    ws.Sharing().PublishNow(ws, PublishMoment::ShutDown);
    EXPECT_EQ(flushes.Flushes(), 2u);
    const std::optional<PublishedStudentFile> published = FindPublishedStudentFile(shared(), "vrs26");
    ASSERT_TRUE(published);
    EXPECT_TRUE(fs::exists(published->seal));
    EXPECT_EQ(ReadFileBytes(published->path), ReadFileBytes(dir / "maindata.dat"));
    EXPECT_EQ(OnDisk(2).StudentNumber(), Number("VR2" + ws.dates.dj));
}

// Opening the student file to list it would make an empty one, which the
// copy would then publish to every workstation.
TEST_F(PublishTest, AClosedStudentFileThatIsGoneIsNotMadeEmptyAndPublished) {
    CloseAllFiles(ws);
    fs::remove(dir / "maindata.dat");
    fakes.prompter.answers.assign(1, MsgAnswer::Ok);
    ws.Sharing().PublishNow(ws, PublishMoment::ShutDown);
    EXPECT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_FALSE(fs::exists(dir / "maindata.dat"));
    EXPECT_TRUE(downloads.copies.empty());
}

TEST_F(PublishTest, WithoutASharedFolderInTheSharingFileNothingChanges) {
    for (const char* sharing : {"", "Publish\r\n", "Publish,\r\n"}) {
        SCOPED_TRACE(sharing);
        if (*sharing)
            dir.Write("sharing.txt", sharing);
        else
            RemoveFile(dir / "sharing.txt");
        fakes.prompter.answers.assign(1, MsgAnswer::Ok);
        fakes.prompter.messages.clear();
        ws.Sharing().PublishNow(ws, PublishMoment::Running);
        EXPECT_EQ(fakes.prompter.messages.size(), 1u);
        EXPECT_TRUE(downloads.copies.empty());
        EXPECT_EQ(OnDisk(2).StudentNumber(), Student("").StudentNumber());
    }
}

// A shared folder whose path holds a comma stands whole on the sharing
// file's second line, and the publication goes there.
TEST_F(PublishTest, ASharedFolderWithACommaIsPublishedIntoWhole) {
    const fs::path commaFolder = dir / "office, main";
    fs::create_directories(commaFolder);
    dir.Write("sharing.txt", "Publish\r\n" + commaFolder.string() + "\r\n");
    ASSERT_EQ(PostPublisherMarker(ws, commaFolder / "pat.pub"), kFileOk);
    ws.paths.SharingPath.clear();
    ws.Sharing().PublishNow(ws, PublishMoment::Running);
    ASSERT_TRUE(Published());
    EXPECT_EQ(fs::path(downloads.copies[0].second), commaFolder);
    EXPECT_EQ(ws.paths.SharedPath, commaFolder.string());
}

// The publication through the copy engine tickles the editor, whose next
// tick downloads the published data set into its own working folder.
TEST_F(PublishTest, APublicationReachesATickledEditorWhole) {
    CopyEngine engine;
    ws.downloads = &engine;
    editor.downloads = &engine;
    ws.dates.VRSDIR = editor.dates.VRSDIR = "vrs08";
    dir.Write("pubseq.dat", "0\r\n07-01-01\r\n");
    dir.Write("ed/pubseq.dat", "0\r\n07-01-01\r\n");
    const fs::path signedOn = StationFile(editor, shared(), ".act").value();
    const fs::path tickle = StationFile(editor, shared(), ".tkl").value();
    ASSERT_EQ(WriteTextFileAtomic(signedOn, {}), kFileOk);

    ws.Sharing().PublishNow(ws, PublishMoment::Running);
    const std::string sequence = ws.dates.dj + "1";
    EXPECT_TRUE(InShared("maindata." + sequence + ".vrs08"));
    EXPECT_TRUE(fs::exists(tickle));
    EXPECT_TRUE(ws.store.students.IsOpen());

    SharedFolderTimerWork().PollSharedFolder(editor);
    EXPECT_TRUE(fs::exists(signedOn));
    EXPECT_FALSE(fs::exists(tickle));
    for (const char* file : {"maindata.dat", "extend.dat", "teacher.dat", "FullHouse.dat", "pubseq.dat"})
        EXPECT_EQ(dir.Read(std::string("ed/") + file), dir.Read(file)) << file;
    EXPECT_EQ(Lines("ed/pubseq.dat").front(), sequence);
    EXPECT_EQ(editor.store.RecordCount, 7);
    EXPECT_EQ(editor.store.students.Read(2), OnDisk(2).Bytes()) << "the new number reached the editor";
}

// The windows that change what the pages show publish through one call: the
// publisher's pages come with its publication, once, and a workstation that
// publishes no data set (a school that does not share) still has its pages
// made.
TEST_F(PublishTest, APublicationMakesTheWebPagesOnce) {
    struct Case {
        std::string what;
        std::string role;
        bool shares;
        bool publishes;
    };
    const std::vector<Case> cases{
        {"the publisher", "Publish", true, true},
        {"a school that does not share", "", false, false},
        {"an editor", "Edit", true, false},
    };
    publisher.onCheck = [](Workspace&) {};
    ws.paths.WebPath = (dir / "web").string() + "/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws.paths.NetUserStatus = c.role;
        if (!c.shares) {
            ws.paths.SharingPath.clear();
            fs::remove(dir / "sharing.txt");
        }
        downloads.copies.clear();
        publisher.webPublishes = 0;
        EntryWindowClosing(ws);
        EXPECT_EQ(Published(), c.publishes);
        EXPECT_EQ(publisher.webPublishes, 1);
    }
}

}  // namespace
}  // namespace varsen::test
