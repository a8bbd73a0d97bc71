/*
 * Logs users on against a small user table in a temporary shared folder, and checks who gets in,
 * under which role, and what the log-on leaves in the shared, program and working folders. Try
 * fills in the form and calls LogOn with the cheapest hash; the tests then read back the table,
 * the marker files, the profile and the messages shown. The table is held by renaming cntrl.csv to
 * cntrl.hld, so many tests end by checking that it is free again. Messages use up answers queued
 * beforehand, and the loops clear the messages so that each count covers one case.
 */
#include "sharing/LogOn.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "sharing/SharingFixture.h"
#include "sharing/StationMarkers.h"
#include "sharing/UserTable.h"
#include "store/formats/SharingFile.h"
#include "support/WorkingFolder.h"

namespace varsen::test {
namespace {

// A download that succeeds: the published pubseq.dat arrives with the data.
class CopyingDownloads : public RecordingDownloads {
public:
    // Records the call, then brings pubseq.dat over the one already there, which copy_file would
    // otherwise refuse to replace. A plain RecordingDownloads brings no file, and so serves the
    // tests as a copy that failed.
    void CopyDataFiles(Workspace& ws, const fs::path& from, const fs::path& to) override {
        RecordingDownloads::CopyDataFiles(ws, from, to);
        fs::copy_file(from / "pubseq.dat", to / "pubseq.dat", fs::copy_options::overwrite_existing);
    }
};

// Notes whether the table was held when each message was shown.
class WatchingPrompter : public FakePrompter {
public:
    explicit WatchingPrompter(fs::path shared) : shared_(std::move(shared)) {}
    // The look at the shared folder comes before the fake answers, so it catches the state the
    // user would be waiting in.
    MsgAnswer Message(const MessageRequest& request) override {
        heldAtMessage.push_back(fs::exists(shared_ / "cntrl.hld"));
        return FakePrompter::Message(request);
    }
    std::vector<bool> heldAtMessage;

private:
    fs::path shared_;
};

// Prepares a table with three kinds of password (old digest, hash, none yet) for three levels, and
// a workstation on which nobody is logged on. The helpers read the shared folder anew at each
// call, so they show what a log-on really left there.
class LogOnTest : public SharingFixture {
protected:
    void SetUp() override {
        SharingFixture::SetUp();
        fs::create_directories(dir / "base");
        ws.paths.BasePath = dir / "base";
        ws.paths.NetUserStatus = "Publish";
        // Cleared so that a user id found after a log-on was set by it.
        ws.paths.UserId.clear();
        ws.downloads = &downloads;
        ws.dates.VRSDIR = "vrs08";
        // "pat" has the old digest of "secret", "ed" a hash of "editpw";
        // "con" has no password yet.
        WriteUserTable("pat,P1," + Encrypted("secretpub") + ",Publish\r\ned,e1,\"" + Hash("editpw") +
                       "\",Edit\r\ncon,c1,c1,Contribute\r\n");
        fs::remove(shared() / "pat.pub");  // nobody is signed on yet
    }

    // The minimum cost keeps the tests quick, since hashing for real use is slow on purpose.
    static std::string Hash(std::string_view password) {
        return HashVerificationCode(password, HashCost::Minimum).value();
    }
    LogOnOutcome Try(const std::string& id, const std::string& password, RoleOption role,
                     bool skipNetData = false) {
        LogOnForm form;
        form.userId = id;
        form.password = password;
        form.role = role;
        form.skipNetData = skipNetData;
        return LogOn(ws, form, HashCost::Minimum);
    }
    // The id must be in the table, as the result of the search is used without a check. The line
    // is returned by value because the table it was found in goes away here.
    UserTableLine Line(const std::string& id) const {
        const std::vector<UserTableLine> table = ReadUserTable(shared()).value();
        return *FindUser(table, id);
    }
    // Both names are checked: a table that is lost altogether is not held, but is not free either.
    bool TableFree() const { return InShared("cntrl.csv") && !InShared("cntrl.hld"); }
    // Whether a workstation is signed on under `id` other than as publisher:
    // its own marker "<id>@<tag>.act" stands (sharing/StationMarkers.h).
    bool SignedOnAs(const std::string& id) const {
        // The tag in the marker's name is not known here, so the folder is searched. The "@"
        // belongs to the comparison: without it, a search for "ed" would also find the marker of a
        // longer id that begins with those letters.
        for (const auto& entry : fs::directory_iterator(shared())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(id + "@") && name.ends_with(".act"))
                return true;
        }
        return false;
    }

    CopyingDownloads downloads;
};

TEST(RoleCeilingTest, TheChosenRoleIsLoweredToTheLevelsHighest) {
    using R = RoleOption;
    struct Case {
        R chosen;
        const char* level;
        R expected;
    };
    // The level is a ceiling and never raises a role: a subscriber stays one at level PUBLISH.
    // Upper and lower case do not matter, an editor's level still allows Publisher, and an unknown
    // or empty level falls to Staff.
    for (const Case& c : std::vector<Case>{{R::Publisher, "Publish", R::Publisher},
                                           {R::Publisher, "editor", R::Publisher},
                                           {R::Subscriber, "PUBLISH", R::Subscriber},
                                           {R::Publisher, "Contribute", R::Contributor},
                                           {R::Editor, "contributor", R::Contributor},
                                           {R::Publisher, "Subscribe", R::Subscriber},
                                           {R::Publisher, "Staff", R::Staff},
                                           {R::Editor, "guest", R::Staff},
                                           {R::Contributor, "", R::Staff}})
        EXPECT_EQ(LimitRole(c.chosen, c.level), c.expected) << static_cast<int>(c.chosen) << " " << c.level;
}

TEST_F(LogOnTest, AnOldDigestLogsOnByTheAlternativeIdAndIsReplacedByAHash) {
    // The form gives "p1" while the table has "P1", so the alternative id is matched without
    // regard to case.
    ASSERT_EQ(Try("p1", "secret", RoleOption::Publisher).result, LogOnResult::LoggedOn);
    EXPECT_TRUE(fakes.prompter.messages.empty());

    // The workstation goes on under the user name of the line found, not under the alternative id
    // that was typed.
    EXPECT_EQ(ws.paths.UserId, "pat");
    EXPECT_EQ(ws.paths.NetUserStatus, "Publish");
    EXPECT_TRUE(InShared("pat.pub"));
    EXPECT_EQ(ReadSharingFile(dir.Path()).roleWord, "Publish");
    EXPECT_EQ(ReadSharingFile(dir.Path()).sharedPath, shared().string());
    EXPECT_EQ(Lines("base/VrsProfile"), std::vector<std::string>{"pat,Publish"});
    EXPECT_TRUE(TableFree());

    // The table now holds a hash that accepts the same password, and no
    // clear or reversible form of it.
    const UserTableLine pat = Line("pat");
    EXPECT_EQ(PasswordKindOf(pat), PasswordKind::Hashed);
    EXPECT_TRUE(CheckUserPassword(pat, "secret"));
    const std::string bytes = dir.Read("shared/cntrl.csv");
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
    // The old digest was made from the password with "pub" put after it, so it is looked for in
    // that form.
    EXPECT_EQ(bytes.find(Encrypted("secretpub")), std::string::npos);
}

TEST_F(LogOnTest, AWrongPasswordOrIdLeavesTheTableFreeAndSignsNothingOn) {
    struct Case {
        const char* id;
        const char* password;
        std::string message;
    };
    const std::string wrong(kWrongPasswordMessage);
    // The Caps Lock hint goes with the wrong passwords that have no lower-case letter, EDITPW and
    // 12345, and not with editpx. An unknown id gets a message of its own.
    for (const Case& c : std::vector<Case>{{"ed", "EDITPW", wrong + std::string(kCapsLockHint)},
                                           {"ed", "12345", wrong + std::string(kCapsLockHint)},
                                           {"ed", "editpx", wrong},
                                           {"nobody", "editpw", std::string(kUnknownUserMessage)}}) {
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_EQ(Try(c.id, c.password, RoleOption::Editor).result, LogOnResult::Stopped) << c.password;
        ASSERT_EQ(fakes.prompter.messages.size(), 1u) << c.password;
        EXPECT_EQ(fakes.prompter.messages[0].text, c.message);
        EXPECT_TRUE(TableFree());
    }
    // Checked once after the loop: nothing in it deletes these files, so a trace left by one of
    // the attempts would still be here.
    EXPECT_FALSE(SignedOnAs("ed"));
    EXPECT_FALSE(fs::exists(dir / "sharing.txt"));
    EXPECT_FALSE(fs::exists(dir / "base/VrsProfile"));
}

TEST_F(LogOnTest, ASecondPublisherIsDowngradedToEditor) {
    Leave("ed.pub", {});
    fakes.prompter.answers = {MsgAnswer::Ok};
    ASSERT_EQ(Try("pat", "secret", RoleOption::Publisher).result, LogOnResult::LoggedOn);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    // The first 40 characters are exactly this sentence; the rest of the message is compared in
    // full in the next test.
    EXPECT_EQ(fakes.prompter.messages[0].text.substr(0, 40), "ed is already signed on as the Publisher");
    EXPECT_EQ(ws.paths.NetUserStatus, "Edit");
    EXPECT_TRUE(InShared("ed.pub"));
    // The downgraded user is signed on through a marker of the other kind, so the folder never
    // shows two publishers.
    EXPECT_TRUE(SignedOnAs("pat"));
    EXPECT_FALSE(InShared("pat.pub"));

    // A leftover marker counts as no publisher and is deleted.
    fs::remove(shared() / "ed.pub");
    // The marker of the first log-on goes too, so that the second one finds nothing but the
    // leftover.
    fs::remove(StationFile(ws, shared(), ".act").value());
    Leave("tempPub.pub", {});
    ASSERT_EQ(Try("pat", "secret", RoleOption::Publisher).result, LogOnResult::LoggedOn);
    EXPECT_EQ(ws.paths.NetUserStatus, "Publish");
    EXPECT_FALSE(InShared("tempPub.pub"));
    EXPECT_TRUE(InShared("pat.pub"));
}

// One publisher at a time, whoever logs on: the marker of the same user id
// posted by another workstation (or by another program still running on
// this one) downgrades the log-on as another user's does. Only this
// workstation's own marker, left by an earlier log-on, does not; nor does a
// leftover "tempPub.pub", past which the other markers are still looked at.
TEST_F(LogOnTest, ASecondLogOnOfThePublishersIdIsDowngraded) {
    WriteUserTable("pat,P1," + Encrypted("secretpub") + ",Publish\r\nj.doe,jd," + Encrypted("secretpub") +
                   ",Publish\r\n");
    struct Case {
        const char* user;
        std::vector<std::pair<std::string, std::string>> markers;  // name, first line
        const char* downgradedBy;                                  // nullptr: publisher
    };
    // This workstation's own stamp. A marker that carries it must not downgrade the log-on,
    // whereas the same name with no stamp, or with that of another host, must.
    const std::string here = PublisherMarkerStamp(ws);
    // Another program works with this working folder: it holds the folder's lock.
    WorkingFolderLock anotherProgram;
    // The lock stays taken until the test ends. Without it, the stamp of "another run" would not
    // stand for a program still at work in this folder.
    ASSERT_EQ(anotherProgram.Take(ws.paths.WorkingDir), WorkingFolderLock::Outcome::Taken);
    const std::string hereStillRunning = PublisherMarkerStamp(StationId(ws), "another run");
    // The id j.doe has a dot of its own, so the name of its marker must be read up to ".pub" and
    // not up to the first dot. In the last row the leftover comes with a real marker, and zed must
    // still be found.
    const std::vector<Case> cases{
        {"pat", {{"pat.pub", ""}}, "pat"},
        {"pat", {{"pat.pub", "OTHERHOST,/srv/vrs,4242"}}, "pat"},
        {"pat", {{"pat.pub", hereStillRunning}}, "pat"},
        {"pat", {{"pat.pub", here}}, nullptr},
        {"j.doe", {{"j.doe.pub", here}}, nullptr},
        {"pat", {{"tempPub.pub", ""}, {"zed.pub", ""}}, "zed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.markers.front().first + " " + c.markers.front().second);
        // The table stays from case to case. The first log-on replaces pat's old digest, so the
        // later ones of pat verify against the hash.
        for (const auto& entry : fs::directory_iterator(shared())) {
            if (entry.path().filename() != "cntrl.csv")
                fs::remove(entry.path());
        }
        for (const auto& [name, line] : c.markers)
            Leave(name, line.empty() ? std::vector<std::string>{} : std::vector<std::string>{line});
        fakes.prompter.messages.clear();
        // An answer is queued only where a message is expected, so none is left over for the next
        // case.
        if (c.downgradedBy)
            fakes.prompter.answers = {MsgAnswer::Ok};

        ASSERT_EQ(Try(c.user, "secret", RoleOption::Publisher).result, LogOnResult::LoggedOn);
        EXPECT_FALSE(InShared("tempPub.pub"));
        if (c.downgradedBy) {
            EXPECT_EQ(ws.paths.NetUserStatus, "Edit");
            ASSERT_EQ(fakes.prompter.messages.size(), 1u);
            EXPECT_EQ(
                fakes.prompter.messages[0].text,
                std::string(c.downgradedBy) +
                    " is already signed on as the Publisher. You are being downgraded \nto Editor status. "
                    "Click on Utilities to bump this Publisher off.");
            EXPECT_TRUE(SignedOnAs(c.user));
            // The marker of the publisher already there must keep its number of lines: an empty
            // one must not have gained this workstation's stamp.
            EXPECT_EQ(SharedLines(c.markers.back().first).size(), c.markers.back().second.empty() ? 0u : 1u);
        } else {
            EXPECT_EQ(ws.paths.NetUserStatus, "Publish");
            EXPECT_TRUE(fakes.prompter.messages.empty());
            EXPECT_EQ(SharedLines(std::string(c.user) + ".pub"), std::vector<std::string>{here});
        }
    }
}

TEST_F(LogOnTest, APublisherFetchesANewerPublicationAndKeepsItsSequenceWhenTheCopyFails) {
    struct Case {
        const char* local;
        const char* published;  // the published student file's sequence; "" none
        bool copyWorks;
        bool skip;
        bool downloads;
        bool beSure;
        const char* localAfter;
    };
    // The number in a sequence is compared as a number: BC10 is newer than BC9, though as text it
    // would sort before it, so nothing is fetched and the user is to publish. BD1 is newer than
    // BC4 because the letters moved on. Skipping the download leaves both the sequence and the
    // reminder alone.
    for (const Case& c : std::vector<Case>{{"BC4", "BC4", true, false, false, false, "BC4"},
                                           {"BC10", "BC9", true, false, false, true, "BC10"},
                                           {"BC4", "BD1", true, false, true, false, "BD1"},
                                           {"BC4", "BD1", false, false, true, false, "BC4"},
                                           {"BC4", "BD1", true, true, false, false, "BC4"},
                                           {"BC4", "", true, false, false, true, "BC4"}}) {
        SCOPED_TRACE(std::string(c.local) + " " + c.published + (c.copyWorks ? "" : " failing"));
        for (const auto& entry : fs::directory_iterator(shared())) {
            if (entry.path().filename() != "cntrl.csv")
                fs::remove(entry.path());
        }
        // The local file has the sequence in its first line and a date in its second; both are
        // read again after the log-on.
        dir.Write("pubseq.dat", std::string(c.local) + "\r\n08-01-08\r\n");
        if (*c.published != '\0') {
            Leave(std::string("maindata.") + c.published + ".vrs08", {});
            Leave("pubseq.dat", {c.published, "08-15-08"});
        }
        // This one notes the call but delivers nothing, so the local sequence must stay BC4;
        // taking over BD1 would claim data that never arrived.
        RecordingDownloads failing;
        ws.downloads = c.copyWorks ? static_cast<Downloads*>(&downloads) : &failing;
        downloads.copies.clear();
        // The flag would otherwise carry over from the row before, and a log-on that no longer set
        // it would pass unseen.
        ws.paths.BeSureToPublish = false;

        ASSERT_EQ(Try("pat", "secret", RoleOption::Publisher, c.skip).result, LogOnResult::LoggedOn);
        // One of the two recorders is in use in each row and the other stays at zero, so the sum
        // is the number of downloads tried.
        const std::size_t copies = downloads.copies.size() + failing.copies.size();
        EXPECT_EQ(copies, c.downloads ? 1u : 0u);
        EXPECT_EQ(ws.paths.BeSureToPublish, c.beSure);
        EXPECT_EQ(Lines("pubseq.dat").at(0), c.localAfter);
        // After a good copy the second line is the program's version date, not the 08-15-08 that
        // was published, so the log-on must have written that line after the copy.
        if (c.downloads && c.copyWorks)
            EXPECT_EQ(Lines("pubseq.dat").at(1), std::string(kVersionDate));
        else
            EXPECT_EQ(Lines("pubseq.dat").at(1), "08-01-08");
    }
}

// Only a verified password logs on. One whose new form could not be
// stored logs on all the same, and the user is told.
TEST_F(LogOnTest, OnlyAVerifiedPasswordLogsOn) {
    struct Case {
        const char* name;
        const char* id;
        const char* password;
        std::function<void()> arrange;  // after the prompter's answers are set
        std::string message;
        bool loggedOn;
        bool tableFails = false;
    };
    const std::vector<Case> cases{
        {"a wrong password", "pat", "wrong", [] {}, std::string(kWrongPasswordMessage), false},
        {"an unknown id", "nobody", "secret", [] {}, std::string(kUnknownUserMessage), false},
        // The table is lost, and the user keeps networking on.
        {"a table that cannot be held", "pat", "secret",
         [this] {
             fs::remove(shared() / "cntrl.csv");
             // The No goes in front of the Ok already queued: it answers the question about the
             // lost table, and the Ok then closes the message that the table could not be held.
             fakes.prompter.answers.push_front(MsgAnswer::No);
         },
         std::string(kNoLockMessage), false},
        // The new table cannot be written: the shared folder fails every
        // write as long as a table (the other files of a log-on are shorter).
        {"a hash that cannot be stored", "pat", "secret", [] {}, std::string(kPasswordNotUpdatedMessage),
         true, true},
    };
    // Each case starts from these bytes. Pat's line thus has its old digest again in the last
    // case, which needs a new form to store.
    const std::string table = dir.Read("shared/cntrl.csv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(shared());
        fs::create_directories(shared());
        dir.Write("shared/cntrl.csv", table);
        ws.paths.NetUserStatus = "Publish";
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        c.arrange();
        // Held in an optional so that writes begin to fail after the case is arranged and work
        // again before the results are checked.
        std::optional<FailWritesAfterForTesting> failing;
        if (c.tableFails)
            failing.emplace(150);
        const LogOnOutcome outcome = Try(c.id, c.password, RoleOption::Editor);
        failing.reset();
        EXPECT_EQ(outcome.result == LogOnResult::LoggedOn, c.loggedOn);
        ASSERT_FALSE(fakes.prompter.messages.empty());
        EXPECT_EQ(fakes.prompter.messages.back().text, c.message);
        // Each queued answer must have been used, which ties the number of questions and messages
        // to what the case arranged.
        EXPECT_TRUE(fakes.prompter.answers.empty());
        // Pat's marker is looked for in each case, whatever id was typed, since the one case that
        // logs on is pat's.
        EXPECT_EQ(SignedOnAs("pat"), c.loggedOn);
    }
}

// A log-on rewrites the old digest of the line it verified, and no other:
// bob's alternative id is pat's user name.
TEST_F(LogOnTest, ALogOnRewritesOnlyTheLineItVerified) {
    WriteUserTable("bob,pat," + Encrypted("bobpasspub") + ",Publish\r\npat,P1," + Encrypted("secretpub") +
                   ",Publish\r\n");
    // The typed "pat" fits both lines, as bob's alternative id and as pat's user name. The
    // password decides: bobpass verifies bob's line, so bob is the one logged on.
    ASSERT_EQ(Try("pat", "bobpass", RoleOption::Editor).result, LogOnResult::LoggedOn);
    EXPECT_EQ(ws.paths.UserId, "bob");
    const std::vector<UserTableLine> table = ReadUserTable(shared()).value();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_TRUE(CheckUserPassword(table[0], "bobpass"));
    // Pat's line still has its old digest, because nobody has shown the password that belongs to
    // it.
    EXPECT_EQ(table[1].digest, Encrypted("secretpub"));
}

// The program folder's copy of the table follows the upgrade at once: the
// old digest is not left there until the next start.
TEST_F(LogOnTest, AnUpgradedDigestIsReplacedInTheProgramFolderCopyToo) {
    // The copy starts out with the old digest in it, just as a start before the upgrade would have
    // left it.
    fs::copy_file(shared() / "cntrl.csv", dir / "base" / "VrsNet");
    ASSERT_EQ(Try("pat", "secret", RoleOption::Publisher).result, LogOnResult::LoggedOn);
    const std::string copy = dir.Read("base/VrsNet");
    EXPECT_EQ(copy.find(Encrypted("secretpub")), std::string::npos) << copy;
    EXPECT_EQ(copy, dir.Read("shared/cntrl.csv"));
}

// No message waits on the user while this workstation holds the table.
TEST_F(LogOnTest, NoMessageWaitsWhileTheTableIsHeld) {
    WatchingPrompter watching(shared());
    ws.platform.prompter = &watching;
    // Four answers for three expected messages: one too many would still be answered, and then
    // show up in the count.
    watching.answers.assign(4, MsgAnswer::Ok);
    EXPECT_EQ(Try("nobody", "secret", RoleOption::Editor).result, LogOnResult::Stopped);
    EXPECT_EQ(Try("pat", "wrong", RoleOption::Editor).result, LogOnResult::Stopped);
    EXPECT_EQ(Try("con", "", RoleOption::Editor).result, LogOnResult::FirstPassword);
    ASSERT_EQ(watching.messages.size(), 3u);
    // One entry for each message, in order; a true would mean that other workstations had to wait
    // for the table until this user pressed a button.
    EXPECT_EQ(watching.heldAtMessage, std::vector<bool>(3, false));
}

// A user whose requests still wait is told only that they wait for the
// publisher, whether or not a publisher is signed on: not having polled yet
// is not having signed off.
TEST_F(LogOnTest, AUserWhoseRequestsStillWaitIsToldTheyWaitForThePublisher) {
    // The files and the expected text are the same in both rounds; only pat's marker differs, so a
    // wording that depended on it would fail one of them.
    for (const bool publisherSignedOn : {true, false}) {
        SCOPED_TRACE(publisherSignedOn ? "the publisher is signed on" : "no publisher is signed on");
        Leave("ed.req", {"Request"});
        Leave("pat.was", {});
        if (publisherSignedOn)
            Leave("pat.pub", {"OTHERHOST,/srv/vrs,4242"});
        fakes.prompter.answers = {MsgAnswer::Ok};
        fakes.prompter.messages.clear();
        ASSERT_EQ(Try("ed", "editpw", RoleOption::Editor).result, LogOnResult::LoggedOn);
        ASSERT_EQ(fakes.prompter.messages.size(), 1u);
        EXPECT_EQ(
            fakes.prompter.messages[0].text,
            "Additions and changes that you have made to some student records the last time you ran VRS "
            "still wait for the publisher and will appear once it has applied them.\n\nMake sure you DO "
            "NOT repeat these changes. To do so will result in duplicate entries when the publisher "
            "applies them.");
        // The warning must leave the waiting requests where they are, since the publisher still
        // has to apply them.
        EXPECT_TRUE(InShared("ed.req"));
        EXPECT_TRUE(InShared("pat.was"));
        fs::remove(shared() / "pat.pub");
    }
}

// Requests that an append cut short left under the name of an append under
// way wait for the publisher all the same: the user is warned of them as of
// requests waiting under their usual name.
TEST_F(LogOnTest, RequestsLeftByAnAppendCutShortAreWarnedOfToo) {
    Leave("ed.req", {"Request"});
    fakes.prompter.answers = {MsgAnswer::Ok};
    ASSERT_EQ(Try("ed", "editpw", RoleOption::Editor).result, LogOnResult::LoggedOn);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    // The text shown for the usual name becomes the expected one below, so the two warnings cannot
    // drift apart.
    const std::string warning = fakes.prompter.messages[0].text;

    // With this file gone, the one under the other name is all that can cause the warning.
    fs::remove(shared() / "ed.req");
    // One whole request and a second one broken off in the middle of its time: the unfinished line
    // must not keep the warning from being shown.
    Leave("ed.rex", {"Request", EditorLine("EVE", "ed", {Entry() + "[1001]"}), "EVE,10/15/2008,9:3"});
    fakes.prompter.messages.clear();
    fakes.prompter.answers = {MsgAnswer::Ok};
    ASSERT_EQ(Try("ed", "editpw", RoleOption::Editor).result, LogOnResult::LoggedOn);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, warning);
}

TEST_F(LogOnTest, AFirstPasswordNeedsTheVerificationCode) {
    WriteWorkingFolder(dir.Path());
    fakes.prompter.answers = {MsgAnswer::Ok};
    const LogOnOutcome first = Try("c1", "", RoleOption::Publisher);
    EXPECT_EQ(first.result, LogOnResult::FirstPassword);
    // Publisher was asked for, but con's level is Contribute, so the role is lowered before the
    // first password is even set.
    EXPECT_EQ(first.role, RoleOption::Contributor);
    EXPECT_TRUE(TableFree());

    LogOnForm form;
    form.userId = "c1";
    form.role = RoleOption::Contributor;
    form.password = "newpass";
    form.password2 = "newpass";
    // Knowing the id is not enough.
    fakes.prompter.messages.clear();
    // The working folder written above accepts 617, so this code is refused. The password must
    // then still be unset and the workstation not networked.
    fakes.prompter.inputs = {std::string("999")};
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_EQ(SetPassword(ws, form, HashCost::Minimum), PasswordSetResult::Refused);
    EXPECT_TRUE(fakes.prompter.prompts.back().masked);
    EXPECT_EQ(PasswordKindOf(Line("con")), PasswordKind::NotSet);
    EXPECT_TRUE(TableFree());
    EXPECT_FALSE(fs::exists(dir / "sharing.txt"));

    fakes.prompter.inputs = {std::string("617")};
    EXPECT_EQ(SetPassword(ws, form, HashCost::Minimum), PasswordSetResult::Set);
    EXPECT_TRUE(CheckUserPassword(Line("con"), "newpass"));
    // Setting the password writes the role word in lower case, unlike a log-on, which writes
    // "Publish" with a capital.
    EXPECT_EQ(ReadSharingFile(dir.Path()).roleWord, "contribute");
    EXPECT_TRUE(TableFree());
}

TEST_F(LogOnTest, APasswordChangeChecksTheBoxesAndTheOldPassword) {
    // The user ed has two lines with different alternative ids, and another user stands between
    // them, so a change that stopped at the first match or ran on over the neighbour would be
    // noticed.
    WriteUserTable("ed,e1,\"" + Hash("editpw") + "\",Edit\r\nsub,s1,s1,Subscribe\r\ned,e2,\"" +
                   Hash("editpw") + "\",Publish\r\n");
    LogOnForm form;
    form.userId = "ED";
    form.role = RoleOption::Editor;
    struct Case {
        const char* password;
        const char* password2;
        std::string_view message;
    };
    // A password of five blanks is refused as too short, although blanks inside or around other
    // letters count as part of a password.
    for (const Case& c : std::vector<Case>{{"abcd", "abcd", kShortPasswordMessage},
                                           {"     ", "     ", kShortPasswordMessage},
                                           {"abcdef", "abcdeg", kPasswordMismatchMessage}}) {
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        form.password = c.password;
        form.password2 = c.password2;
        EXPECT_EQ(SetPassword(ws, form, HashCost::Minimum), PasswordSetResult::TryAgain) << c.password;
        ASSERT_EQ(fakes.prompter.messages.size(), 1u);
        EXPECT_EQ(fakes.prompter.messages[0].text, c.message);
    }
    // The boxes are checked first: as long as they are wrong, the old password is not asked for.
    EXPECT_TRUE(fakes.prompter.prompts.empty());

    // A wrong old password changes nothing and is reported to the publisher.
    form.password = form.password2 = " newer ";
    fakes.prompter.inputs = {std::string("nope")};
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_EQ(SetPassword(ws, form, HashCost::Minimum), PasswordSetResult::Refused);
    EXPECT_TRUE(CheckUserPassword(Line("ed"), "editpw"));
    EXPECT_TRUE(TableFree());
    // Sent under the user's name, the only name the publisher knows a sender by.
    const std::vector<std::string> requests = SharedLines("ed.req");
    // The next line reads the last request, which needs at least one to be there.
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests.back().find("Failed attempt to change password"), std::string::npos);

    // The right one changes every line of the user; the blanks count.
    fakes.prompter.inputs = {std::string("editpw")};
    EXPECT_EQ(SetPassword(ws, form, HashCost::Minimum), PasswordSetResult::Set);
    const std::vector<UserTableLine> table = ReadUserTable(shared()).value();
    ASSERT_EQ(table.size(), 3u);
    // These are ed's two lines. The password without its blanks must fail on both, which shows
    // that it was not trimmed before hashing.
    for (std::size_t i : {0u, 2u}) {
        EXPECT_TRUE(CheckUserPassword(table[i], " newer ")) << i;
        EXPECT_FALSE(CheckUserPassword(table[i], "newer")) << i;
    }
    // A digest equal to the alternative id is how this table marks a password not set yet, and it
    // must stay so for the other user.
    EXPECT_EQ(table[1].digest, "s1");
    EXPECT_TRUE(TableFree());
}

TEST_F(LogOnTest, TheProfileIsCreatedOnceAndRewrittenWhenSetAsDefault) {
    ASSERT_EQ(Try("ed", "editpw", RoleOption::Editor).result, LogOnResult::LoggedOn);
    // A profile made by the log-on itself is a single line with the id and the level, and
    // LoadLogOn must be able to read it back.
    EXPECT_EQ(Lines("base/VrsProfile"), std::vector<std::string>{"ed,Edit"});

    const LogOnStart start = LoadLogOn(ws);
    EXPECT_EQ(start.userId, "ed");
    EXPECT_EQ(start.role, RoleOption::Editor);
    EXPECT_EQ(ws.paths.ProfileUserName, "ed");

    LogOnForm form;
    form.userId = "e1";
    form.password = "editpw";
    form.role = RoleOption::Subscriber;
    form.setAsDefault = true;
    ASSERT_EQ(LogOn(ws, form, HashCost::Minimum).result, LogOnResult::LoggedOn);
    // Set as default, the profile keeps the id as it was typed, e1, and the chosen role, on two
    // lines. The status shows that an editor may log on with a lower role than the level allows.
    EXPECT_EQ(Lines("base/VrsProfile"), (std::vector<std::string>{"e1", "subscriber"}));
    EXPECT_EQ(ws.paths.NetUserStatus, "Subscribe");
}

TEST_F(LogOnTest, TheHiddenTurnOffAsksFirst) {
    WriteSharingFile(dir.Path(), "Publish", shared().string());
    // A No must end nothing and leave the sharing file in place.
    fakes.prompter.answers = {MsgAnswer::No};
    EXPECT_FALSE(Ends([&] { TurnOffNetworking(ws); }));
    EXPECT_TRUE(fs::exists(dir / "sharing.txt"));

    // The Yes answers the question and the Ok closes the message that follows it.
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    EXPECT_TRUE(Ends([&] { TurnOffNetworking(ws); }));
    EXPECT_FALSE(fs::exists(dir / "sharing.txt"));
    // Turning networking off concerns this workstation's own sharing file; the table belongs to
    // the others too and stays.
    EXPECT_TRUE(InShared("cntrl.csv"));
}

}  // namespace
}  // namespace varsen::test
