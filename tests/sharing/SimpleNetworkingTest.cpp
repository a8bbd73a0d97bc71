/*
 * Runs the start-up's sharing step for the different roles and checks the window's caption and
 * buttons, the files in the working and shared folders and the downloads asked for. Share writes
 * the sharing file that gives the role, and Run then calls RunSimpleNetworking with a callback
 * that notes each opening of the set-up. A recording Downloads stands in for the copy engine, so a
 * fetch shows as an entry in a list and moves no files. Workspace, window state and folders last
 * through a whole test, so table rows clear what the next row must not inherit. Some tests go on
 * past the start-up, to the making of web pages and the refusing of changes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/Downloads.h"
#include "base/NetRole.h"
#include "sharing/SharedFolderSharing.h"
#include "sharing/SimpleNetworking.h"
#include "sharing/StationMarkers.h"
#include "store/StoreFilesFixture.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/Requests.h"
#include "store/formats/SharingFile.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// Both calls go into one list, so a test can check their order as well as their number. The copy
// entry holds the source folder only; the target is not checked.
class CallRecordingDownloads : public Downloads {
public:
    void DDRS(Workspace&) override { calls.push_back("ddrs"); }
    void CopyDataFiles(Workspace&, const fs::path& from, const fs::path&) override {
        calls.push_back("copy " + from.string());
    }
    std::vector<std::string> calls;
};

class SimpleNetworkingTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        OpenStudents({Student("Baker Ann"), Marker()}, 1);
        fs::create_directories(shared);
        fs::create_directories(program);
        ws.paths.BasePath = program;
        // Published files ending in "vrs08" therefore count as this year's, and those ending in
        // "vrs07" as last year's.
        ws.dates.VRSDIR = "vrs08";
        ws.downloads = &downloads;
    }
    // The sharing file goes into the working folder and points at the shared one. Writing it again
    // replaces the role of the row before.
    void Share(const std::string& role) { ASSERT_EQ(WriteSharingFile(dir.Path(), role, shared.string()), 0); }
    // The file holds a single line feed, which is enough where only its name counts. A ".pub" made
    // this way carries no stamp, so it is not taken for this workstation's own.
    void Touch(const fs::path& file) const { std::ofstream(file).put('\n'); }
    StartUpRestart Run() {
        // The callback opens nothing and only keeps its publish flag. An empty list after Run
        // means that the set-up was not asked for.
        return RunSimpleNetworking(ws, main, [this](Workspace&, bool publish) { opened.push_back(publish); });
    }
    std::string Caption() const { return main.caption; }

    const fs::path shared = dir / "shared";
    const fs::path program = dir / "program";
    CallRecordingDownloads downloads;
    MainWindowState main{"VRS", {}, false, {}};
    std::vector<bool> opened;
    // The closing slash matters, because the source is compared as text with the form that
    // SharingPath has.
    const std::string copyShared = "copy " + shared.string() + "/";
};

TEST_F(SimpleNetworkingTest, WithoutASharingFileTheWorkstationHasNoRole) {
    EXPECT_EQ(Run(), StartUpRestart::None);
    EXPECT_EQ(Caption(), "VRS");
    EXPECT_TRUE(downloads.calls.empty());
    EXPECT_EQ(ws.paths.SharingPath, "");
}

TEST_F(SimpleNetworkingTest, PublisherClaimsTheFolderOrYieldsToARunningPublisher) {
    struct Case {
        std::string marker;  // a ".pub" already in the shared folder
        std::string stamp;   // what it holds
        bool publishes;
    };
    // A run of this workstation that ended without signing off left its
    // marker; one of this name on another computer runs still.
    const std::vector<Case> cases{{"", "", true},
                                  {"Office.pub", "", false},
                                  {"library.pub", PublisherMarkerStamp(StationId(ws), "an ended run"), true},
                                  {"library.pub", "OTHERHOST,/srv/vrs,4242", false},
                                  {"library.pub", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker + " " + c.stamp);
        fs::remove_all(shared);
        fs::create_directories(shared);
        // A row that yields leaves bumper.txt behind, and the next row expects none, so it is
        // removed here.
        fs::remove(dir / "bumper.txt");
        main = {"VRS", {}, false, {}};
        downloads.calls.clear();
        Share("Publish");
        dir.Write("myID.txt", "Library\r\n");
        if (!c.marker.empty())
            dir.Write("shared/" + c.marker, c.stamp + "\r\n");
        // Only a workstation that yields shows a message, so only then is an answer laid ready.
        if (!c.publishes)
            fakes.prompter.answers.push_back(MsgAnswer::Ok);

        EXPECT_EQ(Run(), StartUpRestart::None);
        EXPECT_EQ(ws.paths.SharingPath, shared.string() + "/");
        if (c.publishes) {
            EXPECT_EQ(Caption(), "VRS - Publisher");
            // The marker may be spelled "library.pub" or "Library.pub", so its name is resolved
            // first. Its one line must be the stamp of this run, which shows that the ended run's
            // stamp was replaced.
            EXPECT_EQ(ReadTextLines(ResolveFileName(shared, "library.pub")).value(),
                      std::vector<std::string>{PublisherMarkerStamp(ws)});
            EXPECT_FALSE(fs::exists(dir / "bumper.txt"));
            EXPECT_TRUE(downloads.calls.empty());
            EXPECT_TRUE(main.disabledButtons.empty());
        } else {
            ASSERT_FALSE(fakes.prompter.messages.empty());
            // Cutting the four characters of ".pub" leaves the name in the message: "Office.pub"
            // gives "Office".
            EXPECT_EQ(fakes.prompter.messages.back().text,
                      "Someone at " + c.marker.substr(0, c.marker.size() - 4) +
                          " is currently running VRS as a Publisher, you will be logged on as a subscriber "
                          "for now.");
            EXPECT_EQ(Caption(), "VRS - Subscriber");
            EXPECT_TRUE(fs::exists(dir / "bumper.txt"));
            EXPECT_EQ(ReadFileBytes(shared / c.marker).value(), c.stamp + "\r\n") << "left as it was";
            // A publisher that yields does what a subscriber does: first the recovery comparison,
            // then the copy from the shared folder.
            EXPECT_EQ(downloads.calls, (std::vector<std::string>{"ddrs", copyShared}));
            EXPECT_EQ(main.disabledButtons,
                      (std::vector<std::string>{"Command6", "TimeOuts", "Infractions"}));
            EXPECT_TRUE(main.showWorkstationNotice);
        }
        // The role word and the name stay for the next launch.
        EXPECT_EQ(ReadSharingFile(dir.Path()).roleWord, "Publish");
        EXPECT_EQ(ReadPublisherId(dir.Path()), "Library");
    }
}

TEST_F(SimpleNetworkingTest, APublisherWithoutANameIsAskedUntilItGivesAUsableOne) {
    Share("Publish");
    // Each input takes another path: "lib.1" is refused with a message about the punctuation, the
    // blank one is asked again without a message, and " Library " is accepted once its blanks are
    // trimmed. Hence three prompts but one message.
    fakes.prompter.inputs = {"lib.1", "   ", " Library "};
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_EQ(Run(), StartUpRestart::None);
    ASSERT_EQ(fakes.prompter.prompts.size(), 3u);
    EXPECT_EQ(fakes.prompter.prompts[0].title, "VRS Networking Setup.");
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text,
              "Please do not use that punctuation mark in your workstation name.");
    EXPECT_EQ(dir.Read("myID.txt"), "Library\r\n");
    EXPECT_TRUE(FileExistsCi(shared, "Library.pub"));
}

TEST_F(SimpleNetworkingTest, PublisherFetchesANewerPublicationFirst) {
    struct Case {
        std::optional<std::string> local;  // line 1 of the working folder's pubseq.dat
        std::string published;             // the published student file's name
        bool fetches;
    };
    // The day is compared before the count: "AD2" is newer than "AC7" although 2 is less than 7,
    // and "AC9" is older than "AD2" although 9 is more than 2. Equal sequences fetch nothing, and
    // a workstation without a sequence takes this year's publication.
    const std::vector<Case> cases{
        {"AC7", "maindata.AC9.vrs08", true},
        {"AC7", "maindata.AD2.vrs08", true},  // a later day
        {"AC9", "maindata.AC7.vrs08", false},
        {"AC7", "maindata.AC7.vrs08", false},
        // An earlier day with a higher count: the publisher's own data are newer.
        {"AD2", "maindata.AC9.vrs08", false},
        {"15", "maindata.AA1.vrs08", true},  // a plain number reads as AA0
        {"15", "maindata.AA0.vrs08", false},
        {std::nullopt, "maindata.AC9.vrs08", true},
        {"AC7", "maindata.AC9.vrs07", false},  // last year's publication
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local.value_or("none") + " / " + c.published);
        // A fresh folder for each row keeps the published files of earlier rows out of the
        // comparison.
        TempDir folder;
        Touch(folder / c.published);
        EXPECT_EQ(SharedPublicationIsNewer(c.local, folder.Path(), "vrs08"), c.fetches);
    }

    // Through the start-up: the copy comes from the shared folder.
    Share("Publish");
    dir.Write("myID.txt", "Library\r\n");
    dir.Write("pubseq.dat", "AC7\r\n08-15-08\r\n");
    Touch(shared / "maindata.AC9.vrs08");
    EXPECT_EQ(Run(), StartUpRestart::None);
    // The publisher's list holds the copy alone. A subscriber's has "ddrs" before it.
    EXPECT_EQ(downloads.calls, std::vector<std::string>{copyShared});
}

TEST_F(SimpleNetworkingTest, APublisherWithoutASequenceFileStartsOne) {
    Share("Publish");
    dir.Write("myID.txt", "Library\r\n");
    EXPECT_EQ(Run(), StartUpRestart::None);
    // The new file starts with a plain number, which the comparison reads as AA0, so a publication
    // from AA1 on would count as newer at a later start.
    EXPECT_EQ(dir.Read("pubseq.dat"), "0\r\n07-01-01\r\n");
}

TEST_F(SimpleNetworkingTest, OtherRolesFetchThePublishedDataSet) {
    struct Case {
        std::string role;
        std::string caption;
        bool buttonsOff;
    };
    // "Edit" is treated as a subscriber. "alt" keeps the plain caption and all its buttons, yet it
    // fetches the data set and shows the notice like the others.
    const std::vector<Case> cases{
        {"Subscribe", "VRS - Subscriber", true},
        {"Edit", "VRS - Subscriber", true},
        {"alt", "VRS", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        main = {"VRS", {}, false, {}};
        downloads.calls.clear();
        Share(c.role);
        EXPECT_EQ(Run(), StartUpRestart::None);
        EXPECT_EQ(Caption(), c.caption);
        EXPECT_EQ(downloads.calls, (std::vector<std::string>{"ddrs", copyShared}));
        EXPECT_EQ(!main.disabledButtons.empty(), c.buttonsOff);
        EXPECT_TRUE(main.showWorkstationNotice);
        // A workstation that does not publish must leave no marker, or other workstations would
        // take it for a running publisher.
        EXPECT_FALSE(FileExistsCi(shared, "library.pub"));
    }
}

// The web pages are made by whichever workstation publishes: a simple-
// networking publisher (no role word kept), and a school that does not share.
TEST_F(SimpleNetworkingTest, EveryPublisherAndAStandAloneSchoolMakeTheWebPages) {
    struct Case {
        std::string what;
        std::string role;    // the sharing file's role word; empty: no sharing file
        std::string marker;  // another publisher's marker in the shared folder
        bool makesPages;
    };
    const std::vector<Case> cases{
        {"a school that does not share", "", "", true},
        {"the simple-networking publisher", "Publish", "", true},
        {"a publisher that gave way", "Publish", "Office.pub", false},
        {"another user", "Subscribe", "", false},
    };
    const fs::path web = dir / "web";
    fs::create_directories(web);
    // The page sources are written once for all rows. Only Index.htm is removed between rows, as
    // it is the sign that pages were made.
    for (const char* page :
         {"Index", "vrsindex", "menu", "vrsnews", "vrstitlebar", "search", "GradeList", "VRShtmlVRSN"})
        dir.Write("web/" + std::string(page) + ".txt", "<p>][SCHO</p>\r\n");
    dir.Write("myID.txt", "Library\r\n");
    // The real subsystem is needed here because its PublishNow makes the pages. The recording
    // downloads stay in place for the start-up.
    SharedFolderSharing sharing;
    ws.sharingStartUp = &sharing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(shared);
        fs::create_directories(shared);
        fs::remove(dir / "sharing.txt");
        fs::remove(dir / "bumper.txt");
        fs::remove(web / "Index.htm");
        // Without this, a school with no sharing file could keep the folder of an earlier row and
        // pass for one that shares.
        ws.paths.SharedPath.clear();
        ws.paths.SharingPath.clear();
        main = {"VRS", {}, false, {}};
        if (!c.role.empty())
            Share(c.role);
        if (!c.marker.empty()) {
            Touch(shared / c.marker);
            fakes.prompter.answers.push_back(MsgAnswer::Ok);
        }
        EXPECT_EQ(Run(), StartUpRestart::None);
        // The web folder's path is written to both the working and the shared folder, so the
        // outcome depends on the role and not on which of them is read. It follows Run, and the
        // shared copy is lost with the folder at the next row.
        for (const fs::path& folder : {dir.Path(), shared})
            ASSERT_EQ(WriteTextFileAtomic(folder / "htmlpath", {"vrs08", web.string() + "/"}), 0);
        ws.paths.WebPath = web.string() + "/";
        // What the windows call after a change that shows on the pages.
        ws.Sharing().PublishNow(ws, PublishMoment::Running);
        EXPECT_EQ(fs::exists(web / "Index.htm"), c.makesPages);
        // The predicate is checked beside the page itself, so the two cannot drift apart
        // unnoticed.
        EXPECT_EQ(WritesWebPages(ws.paths), c.makesPages);
    }
}

// A workstation that fetches the published data set at every start would
// lose a change made here at its next start, and sends none: it refuses
// the change when it is made, with the privilege message. The publisher
// keeps its changes.
TEST_F(SimpleNetworkingTest, AWorkstationThatFetchesAtEveryStartRefusesChanges) {
    struct Case {
        std::string role;
        std::string publisherMarker;  // a ".pub" already in the shared folder
        bool refused;
    };
    // The last two rows differ only in the other publisher's marker: the same role word refuses
    // changes when the workstation yields and keeps them when it publishes. What counts is the
    // role it got at this start, not the word in the sharing file.
    const std::vector<Case> cases{
        {"Subscribe", "", true},
        {"alt", "", true},
        {"Publish", "Office.pub", true},  // yields to the running publisher
        {"Publish", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role + " " + c.publisherMarker);
        fs::remove_all(shared);
        fs::create_directories(shared);
        // The refusal depends on the status, so one left by an earlier row must not decide this
        // one. The bumper.txt of the yielding row is not removed here, and the publisher after it
        // must keep its changes all the same.
        ws.paths.NetUserStatus.clear();
        Share(c.role);
        dir.Write("myID.txt", "Library\r\n");
        if (!c.publisherMarker.empty()) {
            Touch(shared / c.publisherMarker);
            fakes.prompter.answers.push_back(MsgAnswer::Ok);
        }
        ASSERT_EQ(Run(), StartUpRestart::None);
        // The message about yielding belongs to the start-up. It is dropped here so that the count
        // below covers the change check alone.
        fakes.prompter.messages.clear();
        if (c.refused)
            fakes.prompter.answers.push_back(MsgAnswer::Ok);

        EXPECT_EQ(CheckChangeAllowed(ws) == ChangeRoute::Refused, c.refused);
        ASSERT_EQ(fakes.prompter.messages.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(fakes.prompter.messages[0].text, PrivilegeExceededText(ws.paths.NetUserStatus));
        }
        // An answer left unused would otherwise be given to a message of the next row.
        fakes.prompter.answers.clear();
    }
}

// The start-up refuses a shared folder that is the working folder; until
// then nothing is claimed there, nor copied onto itself.
TEST_F(SimpleNetworkingTest, TheWorkingFolderAsSharedFolderIsLeftToTheStartUpsRefusal) {
    for (const std::string role : {"Publish", "Subscribe"}) {
        // The sharing file names the very folder it lies in. SharedPath must still be set, since
        // the later refusal has to see the clash, but no caption, marker or copy may come of it.
        ASSERT_EQ(WriteSharingFile(dir.Path(), role, dir.Path().string()), 0);
        dir.Write("myID.txt", "Library\r\n");
        EXPECT_EQ(Run(), StartUpRestart::None);
        EXPECT_EQ(ws.paths.SharedPath, dir.Path().string());
        EXPECT_EQ(Caption(), "VRS");
        EXPECT_TRUE(downloads.calls.empty());
        EXPECT_FALSE(FileExistsCi(dir.Path(), "Library.pub"));
    }
}

TEST_F(SimpleNetworkingTest, AnUnreachableDriveOffersAbortRetryIgnore) {
    ws.paths.SharedPath = "S:/vrs";
    struct Case {
        MsgAnswer answer;
        std::optional<StartUpRestart> restart;  // nullopt: the program ends
    };
    // Retry runs the start-up again from the top, Ignore goes on with the local data, and Abort
    // ends the program, so no value comes back.
    const std::vector<Case> cases{{MsgAnswer::Retry, StartUpRestart::FromTheTop},
                                  {MsgAnswer::Ignore, StartUpRestart::LoadSiteData},
                                  {MsgAnswer::Abort, std::nullopt}};
    for (const Case& c : cases) {
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {c.answer};
        // Ignore brings a second message, the warning that the data may not be current, and that
        // needs an answer of its own.
        if (c.answer == MsgAnswer::Ignore)
            fakes.prompter.answers.push_back(MsgAnswer::Ok);
        // Set inside the call below, this stays empty if the program ends first. An empty value
        // and a true result from Ends therefore have to come together.
        std::optional<StartUpRestart> restart;
        const bool ended = Ends(
            [&] { restart = AnswerUnreachableSharedFolder(ws, kDeviceUnavailable, SharingSetUpOpener()); });
        EXPECT_EQ(restart, c.restart);
        EXPECT_EQ(ended, !c.restart.has_value());
        ASSERT_FALSE(fakes.prompter.messages.empty());
        EXPECT_EQ(fakes.prompter.messages[0].buttons, MsgButtons::AbortRetryIgnore);
        // The letter in the message is taken from SharedPath: "S:/vrs" gives "drive S:".
        EXPECT_TRUE(fakes.prompter.messages[0].text.starts_with("Unable to locate drive S: Perhaps"));
        if (c.answer == MsgAnswer::Ignore) {
            EXPECT_EQ(fakes.prompter.messages.back().text,
                      "The data you are about to view may not be current.");
        }
    }
    EXPECT_TRUE(fs::exists(dir / "maindata.dat"));
}

TEST_F(SimpleNetworkingTest, AMissingSharedFolderOpensTheSetUpAndStartsAgain) {
    // The folder "gone" is never created, so the path in the sharing file leads nowhere.
    ASSERT_EQ(WriteSharingFile(dir.Path(), "Subscribe", (dir / "gone").string()), 0);
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_EQ(Run(), StartUpRestart::FromTheTop);
    EXPECT_EQ(fakes.prompter.messages[0].text, "Path to shared directory is not found");
    // The sharing file is set aside as oldsharing.txt and not left in place, since the start from
    // the top would otherwise meet the same dead path again.
    EXPECT_FALSE(FileExistsCi(dir.Path(), "sharing.txt"));
    EXPECT_TRUE(FileExistsCi(dir.Path(), "oldsharing.txt"));
    EXPECT_EQ(opened, std::vector<bool>{false});  // opened without publishing at once
    EXPECT_EQ(ws.paths.SharingPath, "");
    EXPECT_TRUE(downloads.calls.empty());
}

// The updater exchange through the shared folder is not done: a program left
// there is never copied into the program folder nor started, and the
// program folder's is never copied out.
TEST_F(SimpleNetworkingTest, AnUpdaterInTheSharedFolderIsNeitherCopiedNorStarted) {
    Share("Subscribe");
    // The two programs differ in content, so a copy in either direction would show in the bytes
    // compared below.
    dir.Write("shared/VRSupdate.xx", "MZ not a program of ours");
    dir.Write("program/VRSupdate.exe", "MZ");
    EXPECT_EQ(Run(), StartUpRestart::None);
    EXPECT_EQ(dir.Read("program/VRSupdate.exe"), "MZ");
    EXPECT_EQ(dir.Read("shared/VRSupdate.xx"), "MZ not a program of ours");
    EXPECT_FALSE(fs::exists(program / "UpdaterMark.txt"));
    EXPECT_TRUE(fakes.launcher.opened.empty());
}

}  // namespace
}  // namespace varsen::test
