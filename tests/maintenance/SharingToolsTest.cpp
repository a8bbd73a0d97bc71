/*
 * Runs the sharing tools against temporary folders and scripted answers, and checks the outcome
 * returned, the boxes shown and the files left behind. A test queues the prompter's answers, calls
 * a tool with the one Workspace, then reads the folders, the recorded messages and the publish
 * counters. The shared folder holds the marker files by which workstations signal each other; the
 * working and base folders hold this workstation's own files. A tool that has finished its work
 * may end the program by throwing ProgramEndRequested, so some tests expect that exception and
 * others a plain return value.
 */
#include "maintenance/SharingTools.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "base/WorkFiles.h"
#include "store/StandAloneSharing.h"
#include "store/Workspace.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

// Counts the publishes the update asks for; a failing one leaves the data
// unpublished, as a publication that did not reach the shared folder does.
// Which marker giving up the role removes is the sharing subsystem's (its
// own, by its stamp); here it is only counted.
struct CountingSharing : StandAloneSharing {
    // Reports failure through the kNotPublishedFile work file, because the method returns nothing.
    // The attempt is counted before that, so a failing publish still shows as 1 in `publishes`.
    void PublishNow(Workspace& ws, PublishMoment) override {
        ++publishes;
        if (fails)
            WriteFileAtomic(ws.WorkFile(kNotPublishedFile), "");
    }
    // Touches no marker file, so a test must look at this count and not at the shared folder to
    // see whether the role was given up.
    void GiveUpPublisherRole(Workspace&) override { ++roleGivenUp; }
    int publishes = 0;
    int roleGivenUp = 0;
    bool fails = false;
};

// Leaves NetUserStatus alone: a test whose tool depends on the role sets it before the call.
class SharingToolsTest : public ::testing::Test {
protected:
    SharingToolsTest() {
        ws.platform = fakes.Wire();
        ws.StartUpTrace = false;
        ws.paths.BasePath = base.Path();
        ws.paths.WorkingDir = work.Path();
        ws.paths.SharingPath = shared.Path().string();
        // This id is what a bump notice must contain, and it decides which batch files in the
        // shared folder count as this user's own.
        ws.paths.UserId = "jdoe";
        // The code BumpPublisher compares the typed text with; the tests type 4711 to pass and
        // 4712 to miss.
        ws.site.VerificationCode = "4711";
        ws.sharingStartUp = &sharing;
    }
    test::FakePrompter& prompter() { return fakes.prompter; }
    // True when the tool ended the program, false when it returned normally. The tool's own return
    // value is dropped, and an exception of another type passes through and fails the test.
    bool Ends(const std::function<void()>& tool) {
        try {
            tool();
        } catch (const ProgramEndRequested&) {
            return true;
        }
        return false;
    }

    // Declared before `ws` so that they are destroyed after it: the workspace holds a plain
    // pointer to `sharing` and the platform wired from the fakes.
    test::FakePlatform fakes;
    test::TempDir base, work, shared;
    CountingSharing sharing;
    Workspace ws;
};

// All four ways out before the bump must leave the marker in place and write no notice: No,
// Cancel, a wrong code and a cancelled code box. The last two share the outcome WrongCode, so a
// cancelled box gets the same message as a wrong entry.
TEST_F(SharingToolsTest, BumpPublisherRefusedChangesNothing) {
    struct Case {
        const char* what;
        MsgAnswer answer;
        std::optional<std::string> code;
        BumpOutcome expected;
    };
    for (const Case& c : {Case{"no", MsgAnswer::No, std::nullopt, BumpOutcome::Declined},
                          Case{"cancel", MsgAnswer::Cancel, std::nullopt, BumpOutcome::Declined},
                          Case{"wrong code", MsgAnswer::Yes, "4712", BumpOutcome::WrongCode},
                          Case{"code box cancelled", MsgAnswer::Yes, std::nullopt, BumpOutcome::WrongCode}}) {
        SCOPED_TRACE(c.what);
        shared.Write("office.pc2.pub", "");
        prompter().answers = {c.answer};
        // The code box comes up only after a Yes, so an input is queued for that case alone. An
        // input of nullopt plays the user cancelling the box.
        if (c.answer == MsgAnswer::Yes)
            prompter().inputs = {c.code};
        // A wrong code brings one more message box, and the fake prompter fails the test on a box
        // that has no queued answer.
        if (c.expected == BumpOutcome::WrongCode)
            prompter().answers.push_back(MsgAnswer::Ok);
        // The prompter keeps its records across the loop, so without clearing them front() would
        // still be the question of the first case.
        prompter().messages.clear();
        prompter().prompts.clear();

        EXPECT_EQ(BumpPublisher(ws), c.expected);
        EXPECT_EQ(prompter().messages.front().text,
                  "Would you like to bump the user at office.pc2 off as the current publisher?");
        if (c.expected == BumpOutcome::WrongCode) {
            ASSERT_EQ(prompter().prompts.size(), 1u);
            EXPECT_TRUE(prompter().prompts.back().masked);
            EXPECT_EQ(prompter().messages.back().text, "That was not the correct code.");
        }
        EXPECT_TRUE(fs::exists(shared / "office.pc2.pub"));
        EXPECT_FALSE(fs::exists(shared / "office.pc2.off"));
    }
}

// A successful bump deletes one marker per call: with office.pc2 and zeta both present, zeta
// stays. The notice is appended to an existing one, so the earlier ksmith line is kept and jdoe
// follows on a line of its own.
TEST_F(SharingToolsTest, BumpPublisherRemovesOnlyTheFirstMarkerAndLeavesTheNotice) {
    shared.Write("office.pc2.pub", "");
    shared.Write("zeta.pub", "");
    shared.Write("office.pc2.off", "ksmith\r\n");
    prompter().answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    prompter().inputs = {std::string("4711")};

    // Success ends the program instead of returning an outcome, as the closing message asks for a
    // relaunch.
    EXPECT_TRUE(Ends([&] { BumpPublisher(ws); }));

    EXPECT_FALSE(fs::exists(shared / "office.pc2.pub"));
    EXPECT_TRUE(fs::exists(shared / "zeta.pub"));
    EXPECT_EQ(shared.Read("office.pc2.off"), "ksmith\r\njdoe\r\n");
    EXPECT_EQ(prompter().messages.back().text,
              "The user at office.pc2 has been bumped off. You may now relaunch VRS as a Publisher.");
}

// The marker bears the publisher's whole user id, made safe for a file name
// (a "." of the id kept, other characters escaped): the question names the
// user and the notice goes to the file the bumped publisher reads.
TEST_F(SharingToolsTest, BumpPublisherNamesTheWholeUserIdOfTheMarker) {
    struct Case {
        const char* marker;
        const char* user;
        const char* notice;
    };
    // The file name is unescaped for the question but not for the notice: a%2Fb.pub asks about a/b
    // and writes a%2Fb.off. The extension is matched in either case, so Office.PUB counts as a
    // marker, and its notice still ends in a lower-case .off.
    for (const Case& c : {Case{"j.doe.pub", "j.doe", "j.doe.off"}, Case{"a%2Fb.pub", "a/b", "a%2Fb.off"},
                          Case{"Office.PUB", "Office", "Office.off"}}) {
        SCOPED_TRACE(c.marker);
        // Empties the folder so that the marker of this case is the one that gets found, and no
        // notice from the case before remains.
        for (const auto& entry : fs::directory_iterator(shared.Path()))
            fs::remove(entry.path());
        shared.Write(c.marker, "");
        prompter().answers = {MsgAnswer::Yes, MsgAnswer::Ok};
        prompter().inputs = {std::string("4711")};
        prompter().messages.clear();

        EXPECT_TRUE(Ends([&] { BumpPublisher(ws); }));
        // Stops the test here if a box is missing, since the next check indexes into the list.
        ASSERT_EQ(prompter().messages.size(), 2u);
        EXPECT_EQ(prompter().messages[0].text, "Would you like to bump the user at " + std::string(c.user) +
                                                   " off as the current publisher?");
        EXPECT_FALSE(fs::exists(shared / c.marker));
        EXPECT_EQ(shared.Read(c.notice), "jdoe\r\n");
    }
}

// The bumped publisher learns who bumped it only from the notice: a notice
// that cannot be written leaves the publisher in place, and says so.
TEST_F(SharingToolsTest, BumpPublisherLeavesThePublisherWhenItsNoticeCannotBeWritten) {
    shared.Write("office.pub", "");
    // A directory with the notice's name makes the write fail without touching permissions.
    fs::create_directory(shared / "office.off");
    prompter().answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    prompter().inputs = {std::string("4711")};

    EXPECT_EQ(BumpPublisher(ws), BumpOutcome::NoticeNotWritten);

    EXPECT_TRUE(fs::exists(shared / "office.pub"));
    // rfind with position 0 matches at the start of the text and nowhere else, so this is a
    // starts-with test that leaves the rest of the message open.
    EXPECT_EQ(
        prompter().messages.back().text.rfind("The notice to the user at office could not be written", 0),
        0u);
}

// No answer is queued, so a box of any kind would fail the test by itself.
TEST_F(SharingToolsTest, BumpPublisherWithoutMarkerAsksNothing) {
    EXPECT_EQ(BumpPublisher(ws), BumpOutcome::NoPublisher);
    EXPECT_TRUE(prompter().messages.empty());
}

// Force Download says what it throws away before it does: the entries of
// this user's batches that wait in the shared folder (in either mode's
// folder, under any of their names) and the changes no request carries,
// by count. Declined, nothing is written.
TEST_F(SharingToolsTest, ForceDownloadSaysWhatItThrowsAwayAndLeavesTheMarkerOnlyWhenAgreed) {
    // These files hold 3 entries of jdoe: 1001 and 1002 in the .put file and 1003 in the .del
    // file. The line without an id continues entry 1001 and is not counted, and lee.put belongs to
    // another user.
    shared.Write("Alt/jdoe.put", "1001\tAdams Ann\tab\tA\t\r\n\t\t\tB\t\r\n1002\tBaker Bob\tab\tA\t\r\n");
    shared.Write("Mnr/+jdoe.del", "1003\tChen Cy\tab\tM\t\r\n");
    shared.Write("Alt/lee.put", "1001\tAdams Ann\tab\tA\t\r\n");
    // One line here counts as 1 change, whatever number its text mentions.
    work.Write("ChangesNotPublished.txt", "A batch of 2 entries\r\n");
    // Old contents show whether a declined download touched the file: it must still read "old"
    // afterwards.
    work.Write("DownLoadAnyWay", "old");
    prompter().answers = {MsgAnswer::No};
    EXPECT_FALSE(Ends([&] { ForceDownload(ws); }));
    ASSERT_EQ(prompter().messages.size(), 1u);
    const MessageRequest asked = prompter().messages[0];
    EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
    // Buttons are counted from 0, so the default is No, and pressing Enter throws nothing away.
    EXPECT_EQ(asked.defaultButton, 1);
    for (const std::string words :
         {"These are held only at this workstation and are not in the published data:",
          "\n- 3 entries of your batches that wait for the publisher",
          "\n- 1 change made here that no request carries"})
        EXPECT_NE(asked.text.find(words), std::string::npos) << words << " in " << asked.text;
    EXPECT_EQ(work.Read("DownLoadAnyWay"), "old");

    // Removed so that the second run has to create the marker itself.
    fs::remove(work / "DownLoadAnyWay");
    prompter().answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    EXPECT_TRUE(Ends([&] { ForceDownload(ws); }));
    EXPECT_EQ(work.Read("DownLoadAnyWay"), "");
    EXPECT_EQ(prompter().messages.back().text, "Relaunch your program to download the data.");
}

// The file ddrs.off in the shared folder is the switch: present means turned off, absent means
// turned on. The role is checked before anything is written or deleted, and a wrong role gets no
// message box.
TEST_F(SharingToolsTest, RecoverySwitchActsOnlyForPublisherAndSubscriber) {
    for (const char* role : {"", "Editor", "Contributor", "Network Down"}) {
        SCOPED_TRACE(role);
        ws.paths.NetUserStatus = role;
        EXPECT_EQ(SwitchRecoveryRecords(ws, true), RecoverySwitchOutcome::NotThisRole);
        EXPECT_FALSE(fs::exists(shared / "ddrs.off"));
        // Placed by hand so that a wrong role turning recovery on would be caught deleting it.
        shared.Write("ddrs.off", "x");
        EXPECT_EQ(SwitchRecoveryRecords(ws, false), RecoverySwitchOutcome::NotThisRole);
        EXPECT_TRUE(fs::exists(shared / "ddrs.off"));
        fs::remove(shared / "ddrs.off");
    }
    EXPECT_TRUE(prompter().messages.empty());

    // The lower-case spelling shows that the role is compared without regard to case.
    for (const char* role : {"Publisher", "subscriber"}) {
        SCOPED_TRACE(role);
        ws.paths.NetUserStatus = role;
        prompter().answers = {MsgAnswer::Ok, MsgAnswer::Ok};
        EXPECT_EQ(SwitchRecoveryRecords(ws, true), RecoverySwitchOutcome::TurnedOff);
        EXPECT_EQ(shared.Read("ddrs.off"), "10/15/2026\r\n");
        EXPECT_EQ(prompter().messages.back().text, "Distributed Data Recovery System is turned off");
        EXPECT_EQ(SwitchRecoveryRecords(ws, false), RecoverySwitchOutcome::TurnedOn);
        EXPECT_EQ(prompter().messages.back().text, "Distributed Data Recovery System is turned on");
        // Turning recovery on deletes the marker and leaves nothing else in the folder.
        EXPECT_TRUE(fs::is_empty(shared.Path()));
    }
}

// For a publisher the accepted update does four things before the program ends: it records the
// date, publishes, gives up the role and opens the page.
TEST_F(SharingToolsTest, UpdateSoftwareRecordsTheVersionPublishesAndOpensTheUpdatePage) {
    ws.paths.NetUserStatus = "Publisher";
    base.Write("VrsUpdate.txt", "");
    shared.Write("office.pub", "");
    prompter().answers = {MsgAnswer::Yes};

    // The date is cut out of the window caption: from "version date: 08-15-08 - Publisher - Oak
    // High" only 08-15-08 goes into updateAttempt.txt, without the role and school behind it.
    EXPECT_TRUE(Ends([&] { UpdateSoftware(ws, "VRS 9.7.0 version date: 08-15-08 - Publisher - Oak High"); }));

    EXPECT_EQ(base.Read("updateAttempt.txt"), "08-15-08\r\n");
    EXPECT_FALSE(fs::exists(base / "VrsUpdate.txt"));
    EXPECT_EQ(sharing.roleGivenUp, 1);
    EXPECT_EQ(sharing.publishes, 1);
    EXPECT_EQ(fakes.launcher.opened, std::vector<std::string>{"url:" + ws.paths.UpdatePage});
}

// Another workstation taking the role would publish without this one's
// unpublished work.
TEST_F(SharingToolsTest, UpdateSoftwareKeepsThePublisherRoleWhenItsPublicationFailed) {
    ws.paths.NetUserStatus = "Publisher";
    shared.Write("office.pub", "");
    // Makes PublishNow leave the not-published marker, by which UpdateSoftware can tell that the
    // publication failed.
    sharing.fails = true;
    prompter().answers = {MsgAnswer::Yes};

    EXPECT_TRUE(Ends([&] { UpdateSoftware(ws, "VRS 9.7.0 version date: 08-15-08 - Publisher - Oak High"); }));

    EXPECT_EQ(sharing.publishes, 1);
    EXPECT_EQ(sharing.roleGivenUp, 0);
    // A failed publication holds back the role but not the update: the page still opens and the
    // program still ends.
    EXPECT_EQ(fakes.launcher.opened, std::vector<std::string>{"url:" + ws.paths.UpdatePage});
}

// When the launcher refuses, the tool returns PageNotOpened instead of ending the program, so the
// user can read the address in the message. The attempt has been recorded by then all the same.
TEST_F(SharingToolsTest, UpdateSoftwareWithoutABrowserTellsTheAddressAndKeepsRunning) {
    ws.paths.NetUserStatus = "Subscriber";
    shared.Write("office.pub", "");
    fakes.launcher.accept = false;
    prompter().answers = {MsgAnswer::Yes, MsgAnswer::Ok};

    EXPECT_EQ(UpdateSoftware(ws, "VRS 9.7.0 version date: 08-15-08"), UpdateOutcome::PageNotOpened);

    EXPECT_EQ(prompter().messages.back().text, "VRS was not able to launch your web browser. Please got to " +
                                                   ws.paths.UpdatePage + " to update your program.");
    EXPECT_EQ(base.Read("updateAttempt.txt"), "08-15-08\r\n");
    // Only a publisher gives up its role.
    EXPECT_EQ(sharing.roleGivenUp, 0);
}

TEST_F(SharingToolsTest, UpdateSoftwareDeclinedWritesNothing) {
    prompter().answers = {MsgAnswer::No};
    EXPECT_EQ(UpdateSoftware(ws, "VRS 9.7.0 version date: 08-15-08"), UpdateOutcome::Declined);
    EXPECT_FALSE(fs::exists(base / "updateAttempt.txt"));
    EXPECT_EQ(sharing.publishes, 0);
    EXPECT_TRUE(fakes.launcher.opened.empty());
}

// Declining must leave the log byte for byte as it was; agreeing replaces the whole file with a
// dated line and a rule of 47 equal signs, with no old record kept.
TEST_F(SharingToolsTest, ClearLogStartsTheLogAgainWithTwoLines) {
    work.Write("Log.dat", "old record\r\nanother\r\n");
    prompter().answers = {MsgAnswer::No};
    EXPECT_FALSE(ClearEventLog(ws));
    EXPECT_EQ(work.Read("Log.dat"), "old record\r\nanother\r\n");

    prompter().answers = {MsgAnswer::Yes};
    EXPECT_TRUE(ClearEventLog(ws));
    EXPECT_EQ(work.Read("Log.dat"),
              "10/15/2026    9:30:00 AM    Log Cleared by User\r\n" + std::string(47, '=') + "\r\n");
}

TEST_F(SharingToolsTest, AClearLogThatFailsSaysSo) {
    // Removing a file that is not there is no error, so this works whether or not a log exists
    // yet. The directory then takes the log's name and makes the write fail.
    fs::remove(work / "Log.dat");
    fs::create_directory(work / "Log.dat");
    prompter().answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    EXPECT_FALSE(ClearEventLog(ws));
    // The question and the failure notice, in that order; a false result alone could also mean
    // that the user declined.
    ASSERT_EQ(prompter().messages.size(), 2u);
    EXPECT_EQ(prompter().messages.back().text.rfind("The log could not be cleared", 0), 0u);
}

}  // namespace
}  // namespace varsen
