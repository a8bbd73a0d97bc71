#include "sharing/SharingSetUp.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/NetRole.h"
#include "base/WorkFiles.h"
#include "sharing/StationMarkers.h"
#include "store/StandAloneSharing.h"
#include "store/StoreFilesFixture.h"
#include "store/formats/SharingFile.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

// Counts the publishes and the role each one ran in.
class PublishRecorder : public StandAloneSharing {
public:
    void PublishNow(Workspace& ws, PublishMoment) override { roles.push_back(ws.paths.NetUserStatus); }
    std::vector<std::string> roles;
};

constexpr const char* kOldSharing = "Subscribe,/old/shared\r\n";

class SharingSetUpTest : public test::StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        fs::create_directories(shared());
        ws.sharingStartUp = &sharing;
        ws.site.VerificationCode = "4711";
        ws.paths.NetUserStatus = "Subscribe";
    }
    fs::path shared() const { return dir / "shared"; }
    std::string SharingText() const { return fs::exists(dir / "sharing.txt") ? dir.Read("sharing.txt") : ""; }
    // The user's answers to the message boxes and the input boxes, in order.
    void Answer(std::vector<MsgAnswer> answers, std::vector<std::optional<std::string>> inputs = {}) {
        fakes.prompter.answers.assign(answers.begin(), answers.end());
        fakes.prompter.inputs.assign(inputs.begin(), inputs.end());
    }
    bool LeftNoTestFile() const {
        for (const auto& entry : fs::directory_iterator(shared())) {
            const std::string name = entry.path().filename().string();
            if (name == "Test" || name.starts_with(ws.dates.dj + " "))
                return false;
        }
        return true;
    }

    PublishRecorder sharing;
};

TEST_F(SharingSetUpTest, ASetUpCancelledAtAnyQuestionLeavesEveryFileAsItWas) {
    struct Case {
        const char* name;
        ShareAs role;
        bool hasName;          // "myID.txt" is there already
        bool multipleFolders;  // the installation keeps several data folders
        std::vector<MsgAnswer> answers;
        std::vector<std::optional<std::string>> inputs;
    };
    const std::vector<Case> cases{
        {"No to the caution", ShareAs::OtherUser, false, false, {MsgAnswer::No}, {}},
        {"name box cancelled", ShareAs::Publisher, false, false, {MsgAnswer::Yes}, {std::nullopt}},
        {"name box cancelled after a refused name",
         ShareAs::Publisher,
         false,
         false,
         {MsgAnswer::Yes, MsgAnswer::Ok},
         {"  ", "Desk/1", std::nullopt}},
        {"bump offer cancelled",
         ShareAs::Publisher,
         false,
         false,
         {MsgAnswer::Yes, MsgAnswer::Cancel},
         {"Library"}},
        {"code box cancelled",
         ShareAs::Publisher,
         false,
         false,
         {MsgAnswer::Yes, MsgAnswer::Yes},
         {"Library", std::nullopt}},
        {"multiple folders cancelled",
         ShareAs::Publisher,
         true,
         true,
         {MsgAnswer::Yes, MsgAnswer::Cancel},
         {}},
    };
    // Office publishes in the shared folder, except where the question about
    // every data folder is asked: that is asked only of a workstation that
    // becomes the publisher.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool officePublishes = !c.multipleFolders;
        dir.Write("sharing.txt", kOldSharing);
        fs::remove(shared() / "Office.pub");
        if (officePublishes)
            dir.Write("shared/Office.pub", "");
        fs::remove(dir / "myID.txt");
        if (c.hasName)
            dir.Write("myID.txt", "Library\r\n");
        ws.paths.DataPath = c.multipleFolders ? dir.Path().string() : "";
        ws.paths.SharingPath = "/old/shared/";
        Answer(c.answers, c.inputs);

        const SharingSetUpResult result = SetUpSharing(ws, shared(), c.role, true);
        EXPECT_FALSE(result.written);
        EXPECT_TRUE(fakes.prompter.answers.empty());
        EXPECT_TRUE(fakes.prompter.inputs.empty());
        EXPECT_EQ(SharingText(), kOldSharing);
        EXPECT_EQ(fs::exists(dir / "myID.txt"), c.hasName);
        EXPECT_EQ(fs::exists(shared() / "Office.pub"), officePublishes);
        EXPECT_EQ(ws.paths.SharingPath, "/old/shared/");
        EXPECT_TRUE(sharing.roles.empty());
        EXPECT_TRUE(LeftNoTestFile());
    }
}

TEST_F(SharingSetUpTest, APathWithACommaIsWrittenInTheTwoLineLayout) {
    const fs::path commaShared = dir / "Main, Office";
    fs::create_directories(commaShared);
    Answer({MsgAnswer::Yes, MsgAnswer::Ok});

    EXPECT_TRUE(SetUpSharing(ws, commaShared, ShareAs::OtherUser, true).written);
    EXPECT_EQ(Lines("sharing.txt"), (std::vector<std::string>{"Subscribe", commaShared.string()}));
    const SharingFileContents read = ReadSharingFile(dir.Path());
    EXPECT_EQ(read.sharedPath, commaShared.string());
    EXPECT_EQ(ws.paths.SharingPath, commaShared.string() + "/");
    EXPECT_EQ(fakes.prompter.messages.back().text, "Subscribe path written to sharing.txt");
    // The event log keeps the line between two rules.
    const std::vector<std::string> log = Lines("Log.dat");
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], std::string(40, '='));
    EXPECT_NE(log[1].find("Sharing Set Up"), std::string::npos);
    EXPECT_EQ(log[2], "Subscribe," + commaShared.string());
}

// Only a workstation that took the role publishes: over a publisher that is
// still running it would put its own older data in place of the school's.
// One that did not take it is told so and set up as the other user it is.
TEST_F(SharingSetUpTest, TheBumpOfferDeletesTheOtherPublishersMarkerOnlyForTheRightCode) {
    struct Case {
        const char* code;
        bool bumped;
    };
    for (const Case& c : {Case{"1234", false}, Case{"", false}, Case{"4711", true}}) {
        SCOPED_TRACE(c.code);
        fs::remove(dir / "myID.txt");
        dir.Write("shared/Office.pub", "");
        sharing.roles.clear();
        if (c.bumped)
            Answer({MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Ok}, {"Library", c.code});
        else
            Answer({MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Ok, MsgAnswer::Ok}, {"Library", c.code});

        ws.paths.NetUserStatus = "Subscribe";
        ws.paths.SimplePublisher = false;
        dir.Write("bumper.txt", "");  // this launch gave way to Office at its start
        const SharingSetUpResult result = SetUpSharing(ws, shared(), ShareAs::Publisher, true);
        EXPECT_TRUE(result.written);
        EXPECT_EQ(result.publishedAsPublisher, c.bumped);
        EXPECT_EQ(fs::exists(shared() / "Office.pub"), !c.bumped);
        EXPECT_EQ(fs::exists(shared() / "Library.pub"), c.bumped) << "the new publisher's marker";
        EXPECT_EQ(fs::exists(dir / "bumper.txt"), !c.bumped) << "it signs off as the publisher it became";
        fs::remove(shared() / "Library.pub");
        EXPECT_EQ(Lines("sharing.txt"),
                  std::vector<std::string>{(c.bumped ? "Publish," : "Subscribe,") + shared().string()});
        EXPECT_EQ(Lines("myID.txt"),
                  c.bumped ? std::vector<std::string>{"Library"} : std::vector<std::string>{});
        EXPECT_EQ(sharing.roles, c.bumped ? std::vector<std::string>{"pub"} : std::vector<std::string>{});
        EXPECT_EQ(ws.paths.NetUserStatus, c.bumped ? "" : "Subscribe");
        EXPECT_EQ(WritesWebPages(ws.paths), c.bumped) << "the publisher it became makes the pages";
        // The name box offers no other workstation's name; the code box hides what is typed.
        ASSERT_EQ(fakes.prompter.prompts.size(), 2u);
        EXPECT_EQ(fakes.prompter.prompts[0].defaultText, "");
        EXPECT_TRUE(fakes.prompter.prompts[1].masked);
        fakes.prompter.prompts.clear();
        EXPECT_TRUE(LeftNoTestFile());
    }
}

// Only its own marker, by the stamp it holds, is a former publisher's to hand
// over: one of its name that another workstation posted stays.
TEST_F(SharingSetUpTest, AFormerPublisherSetUpAsOtherUserHandsOverOnlyWhenItsMarkerIsThere) {
    dir.Write("myID.txt", "Library\r\n");
    enum class Marker { None, Own, Another };
    for (const Marker marker : {Marker::None, Marker::Own, Marker::Another}) {
        SCOPED_TRACE(static_cast<int>(marker));
        if (marker == Marker::Own) {
            ASSERT_EQ(PostPublisherMarker(ws, shared() / "library.pub"), kFileOk);
        }
        if (marker == Marker::Another)
            dir.Write("shared/library.pub", "OTHERHOST,/srv/vrs,4242\r\n");
        sharing.roles.clear();
        Answer({MsgAnswer::Yes, MsgAnswer::Ok});

        const SharingSetUpResult result = SetUpSharing(ws, shared(), ShareAs::OtherUser, true);
        EXPECT_TRUE(result.written);
        EXPECT_FALSE(result.publishedAsPublisher);
        EXPECT_EQ(fs::exists(shared() / "library.pub"), marker == Marker::Another);
        EXPECT_EQ(sharing.roles,
                  marker == Marker::Own ? std::vector<std::string>{"pub"} : std::vector<std::string>{});
        fs::remove(shared() / "library.pub");
    }
}

TEST_F(SharingSetUpTest, AHeldBackPublisherIsWrittenWithoutPublishing) {
    dir.Write("myID.txt", "Library\r\n");
    // A workstation with a name asks for none.
    Answer({MsgAnswer::Yes, MsgAnswer::Ok});

    const SharingSetUpResult result = SetUpSharing(ws, shared(), ShareAs::Publisher, false);
    EXPECT_TRUE(result.written);
    EXPECT_FALSE(result.publishedAsPublisher);
    EXPECT_TRUE(sharing.roles.empty());
    EXPECT_TRUE(fakes.prompter.prompts.empty());
    EXPECT_EQ(Lines("sharing.txt"), std::vector<std::string>{"Publish," + shared().string()});
    EXPECT_FALSE(fs::exists(shared() / "Library.pub"));
}

TEST_F(SharingSetUpTest, TheWorkingFolderIsRefusedAsSharedFolder) {
    dir.Write("sharing.txt", kOldSharing);
    Answer({MsgAnswer::Ok});
    EXPECT_FALSE(SetUpSharing(ws, dir.Path(), ShareAs::Publisher, true).written);
    EXPECT_EQ(fakes.prompter.messages[0].title, "Incorrect Setting, please try again.");
    EXPECT_EQ(SharingText(), kOldSharing);
}

TEST_F(SharingSetUpTest, SharingOffRemovesTheFileOnlyAfterOk) {
    Answer({});
    EXPECT_FALSE(TurnSharingOff(ws));
    EXPECT_TRUE(fakes.prompter.messages.empty());

    dir.Write("sharing.txt", kOldSharing);
    Answer({MsgAnswer::Cancel});
    EXPECT_FALSE(TurnSharingOff(ws));
    EXPECT_EQ(SharingText(), kOldSharing);

    Answer({MsgAnswer::Ok});
    EXPECT_TRUE(TurnSharingOff(ws));
    EXPECT_FALSE(fs::exists(dir / "sharing.txt"));
}

// The workstation takes its sharing setting at start-up: a set-up run from
// the utilities that changed it says that the program must start again.
TEST_F(SharingSetUpTest, ASetUpThatChangedTheSharingFileAsksForARestart) {
    struct Case {
        const char* what;
        const char* before;  // nullptr: no sharing file
        std::function<void(const fs::path&)> setUp;
        bool hinted;
    };
    const std::vector<Case> cases{
        {"a new path written", nullptr,
         [](const fs::path& f) {
             WriteTextFileAtomic(f, {"Subscribe", "/srv/share"});
         },
         true},
        {"another role written", "Subscribe\r\n/srv/share\r\n",
         [](const fs::path& f) {
             WriteTextFileAtomic(f, {"Publish", "/srv/share"});
         },
         true},
        {"sharing turned off", "Subscribe\r\n/srv/share\r\n", [](const fs::path& f) { RemoveFile(f); }, true},
        {"cancelled", "Subscribe\r\n/srv/share\r\n", [](const fs::path&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveFile(dir / "sharing.txt");
        if (c.before)
            dir.Write("sharing.txt", c.before);
        fakes.prompter.messages.clear();
        Answer({MsgAnswer::Ok});
        RunSharingSetUp(ws, [&] { c.setUp(dir / "sharing.txt"); });
        EXPECT_EQ(MessageTexts(), c.hinted ? std::vector<std::string>{std::string(kSharingRelaunchHint)}
                                           : std::vector<std::string>{});
    }
}

// A workstation set up as Publisher becomes the publisher only where no
// other publisher stays: one that did not (the bump declined or refused, or
// no bump offered) says so, names the publisher, writes the role it has and
// takes neither the role nor a publisher's name.
TEST_F(SharingSetUpTest, ASetUpThatDidNotBecomePublisherSaysSoAndWritesTheRoleItHas) {
    const std::string notPublisher =
        "Office is the publisher in this shared folder, so this workstation was not set up as Publisher: it "
        "is "
        "set up as Other User and takes a fresh copy of the published data at each start. To publish from "
        "here, bump the publisher off first (Utilities, Bump Publisher) and set sharing up again.";
    enum class Marker { None, Own, Another };
    struct Case {
        const char* name;
        Marker marker;                   // "Office.pub" as it stands
        const char* nameFile;            // "myID.txt" before; nullptr for none
        std::vector<MsgAnswer> answers;  // after Yes to the caution
        std::vector<std::optional<std::string>> inputs;
        bool publisher;
    };
    const std::vector<Case> cases{
        {"No to the bump", Marker::Another, nullptr, {MsgAnswer::No}, {"Library"}, false},
        {"the running publisher's own name typed, No to the bump",
         Marker::Another,
         nullptr,
         {MsgAnswer::No},
         {"Office"},
         false},
        {"a wrong code", Marker::Another, nullptr, {MsgAnswer::Yes}, {"Library", "1234"}, false},
        {"a name already, no bump offered", Marker::Another, "Library", {}, {}, false},
        {"the right code", Marker::Another, nullptr, {MsgAnswer::Yes}, {"Library", "4711"}, true},
        {"no other publisher", Marker::None, nullptr, {}, {"Library"}, true},
        {"its own marker", Marker::Own, "Office", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(shared()))
            fs::remove(entry.path());
        fs::remove(dir / "myID.txt");
        fs::remove(dir / "sharing.txt");
        fs::remove(dir / "bumper.txt");
        if (c.nameFile)
            dir.Write("myID.txt", std::string(c.nameFile) + "\r\n");
        if (c.marker == Marker::Own) {
            ASSERT_EQ(PostPublisherMarker(ws, shared() / "Office.pub"), kFileOk);
        }
        if (c.marker == Marker::Another)
            dir.Write("shared/Office.pub", "OTHERHOST,/srv/vrs,4242\r\n");
        sharing.roles.clear();
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Yes};
        fakes.prompter.answers.insert(fakes.prompter.answers.end(), c.answers.begin(), c.answers.end());
        fakes.prompter.answers.insert(fakes.prompter.answers.end(), c.publisher ? 1 : 2, MsgAnswer::Ok);
        fakes.prompter.inputs.assign(c.inputs.begin(), c.inputs.end());

        const SharingSetUpResult result = SetUpSharing(ws, shared(), ShareAs::Publisher, true);
        EXPECT_TRUE(result.written);
        EXPECT_EQ(result.publishedAsPublisher, c.publisher);
        EXPECT_EQ(ReadSharingFile(dir.Path()).roleWord, c.publisher ? "Publish" : "Subscribe");
        EXPECT_EQ(sharing.roles.size(), c.publisher ? 1u : 0u);
        const std::vector<std::string> texts = MessageTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(),
                  std::string(c.publisher ? "Publish" : "Subscribe") + " path written to sharing.txt");
        if (c.publisher) {
            EXPECT_EQ(std::count(texts.begin(), texts.end(), notPublisher), 0);
        } else {
            ASSERT_GE(texts.size(), 2u);
            EXPECT_EQ(texts[texts.size() - 2], notPublisher);
            // A name is a publisher's; the one it had stays, none is taken.
            EXPECT_EQ(ReadPublisherId(dir.Path()), c.nameFile ? c.nameFile : "");
            EXPECT_TRUE(fs::exists(shared() / "Office.pub")) << "the running publisher stays";
        }
        EXPECT_TRUE(fakes.prompter.answers.empty());
    }
}

// The set-up bumps the other publisher before it writes its own files. A
// write of its own that then fails (at every write of the set-up in turn)
// leaves no publisher: the user is told that the other publisher was
// bumped, not only what failed, and the event log keeps it; setting up
// again then makes this workstation the publisher without another bump.
TEST_F(SharingSetUpTest, AWriteThatFailsAfterTheBumpSaysTheOtherPublisherWasBumpedAndASetUpAgainPublishes) {
    const auto reset = [&] {
        for (const auto& entry : fs::directory_iterator(shared()))
            fs::remove(entry.path());
        fs::remove(dir / "myID.txt");
        fs::remove(dir / "Log.dat");
        dir.Write("sharing.txt", kOldSharing);
        dir.Write("shared/Office.pub", "OTHERHOST,/srv/vrs,4242\r\n");
        ws.paths.NetUserStatus = "Subscribe";
        ws.paths.SimplePublisher = false;
        sharing.roles.clear();
        fakes.prompter.messages.clear();
        Answer({MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Ok, MsgAnswer::Ok}, {"Library", "4711"});
    };
    reset();
    std::size_t writes = 0;
    {
        CrashAfterWritesForTesting count(1000000);
        ASSERT_TRUE(SetUpSharing(ws, shared(), ShareAs::Publisher, true).written);
        writes = count.WritesSeen();
    }
    // The folder-rights test's own writes come first: one that fails stops
    // the set-up before any question.
    std::size_t rightsTest = 0;
    {
        CrashAfterWritesForTesting count(1000000);
        ASSERT_FALSE(TestFolderRights(shared(), ws.dates.dj, 0));
        rightsTest = count.WritesSeen();
    }
    std::size_t failedAfterTheBump = 0;
    for (std::size_t write = rightsTest + 1; write <= writes; ++write) {
        SCOPED_TRACE("write " + std::to_string(write) + " of " + std::to_string(writes) + " fails");
        reset();
        SharingSetUpResult result;
        {
            FailOneWriteForTesting fail(write);
            result = SetUpSharing(ws, shared(), ShareAs::Publisher, true);
        }
        const bool bumped = !fs::exists(shared() / "Office.pub");
        const std::vector<std::string> texts = MessageTexts();
        const bool toldBumped = std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
            return text.find("Office had already been bumped off as publisher") != std::string::npos;
        });
        if (result.written || !bumped) {
            EXPECT_FALSE(toldBumped) << ::testing::PrintToString(texts);
            continue;
        }
        ++failedAfterTheBump;
        EXPECT_TRUE(toldBumped) << ::testing::PrintToString(texts);
        EXPECT_EQ(dir.Read("sharing.txt"), kOldSharing);
        const std::vector<std::string> logged = Lines("Log.dat");
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
            return line.find("Office was bumped off as publisher") != std::string::npos;
        })) << ::testing::PrintToString(logged);

        // Set up again, nothing failing: no bump is asked for, and this
        // workstation publishes.
        fakes.prompter.messages.clear();
        if (fs::exists(dir / "myID.txt"))
            Answer({MsgAnswer::Yes, MsgAnswer::Ok});
        else
            Answer({MsgAnswer::Yes, MsgAnswer::Ok}, {"Library"});
        const SharingSetUpResult again = SetUpSharing(ws, shared(), ShareAs::Publisher, true);
        EXPECT_TRUE(again.written);
        EXPECT_TRUE(again.publishedAsPublisher);
        EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                      "This button may alter your VRS sharing capabilities. Are you sure you "
                                      "want to do this?",
                                      "Publish path written to sharing.txt"}));
        EXPECT_TRUE(fs::exists(shared() / "Library.pub"));
    }
    EXPECT_GE(failedAfterTheBump, 2u) << "the name file and the sharing file each failed after the bump";
}

// A web engine set up before the workstation shared its data is carried
// into the shared folder, where a sharing workstation looks for it, when the
// workstation becomes the publisher and the shared folder has no setting of
// its own; a setting there stays, and what is not carried is told.
TEST_F(SharingSetUpTest, TheWebEngineSetUpBeforeSharingIsCarriedOverOrTold) {
    const std::string own = (dir / "web").string() + "/";
    const std::string other = (dir / "their web").string() + "/";
    const std::string again =
        " To post them there again, set the web directory on the Web Engine tab of the Site "
        "Editor.";
    struct Case {
        const char* name;
        ShareAs role;
        std::vector<std::pair<std::string, std::string>> shared;  // the shared folder's web engine files
        bool carried;
        std::string told;
    };
    const std::vector<Case> cases{
        {"no setting in the shared folder", ShareAs::Publisher, {}, true, ""},
        {"the same setting there", ShareAs::Publisher, {{"htmlpath", "vrs26\r\n" + own + "\r\n"}}, false, ""},
        {"another web folder there",
         ShareAs::Publisher,
         {{"htmlpath", "vrs26\r\n" + other + "\r\n"}},
         false,
         "This workstation made its web pages in " + own +
             ". The shared folder has a web engine setting of its own, which stays: from now on the pages "
             "are "
             "made in " +
             other + "." + again},
        {"the engine switched off there",
         ShareAs::Publisher,
         {{"htmlpath.txt", "vrs26\r\n" + other + "\r\n"}},
         false,
         "This workstation made its web pages in " + own +
             ". The web engine is switched off in the shared folder, so they are no longer made." + again},
        {"something no file stands under its name there",
         ShareAs::Publisher,
         {{"htmlpath/", ""}},
         false,
         "The web engine's setting could not be carried into the shared folder (File already exists), so the "
         "web pages in " +
             own + " are no longer made." + again},
        {"set up as Other User", ShareAs::OtherUser, {}, false, ""},
    };
    dir.Write("myID.txt", "Library\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(shared()))
            fs::remove_all(entry.path());
        const std::string engine = "vrs26\r\n" + own + "\r\n";
        dir.Write("htmlpath", engine);
        for (const auto& [name, bytes] : c.shared) {
            if (name.ends_with('/'))
                fs::create_directories(shared() / name);
            else
                dir.Write("shared/" + name, bytes);
        }
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
        if (!c.told.empty())
            fakes.prompter.answers.push_back(MsgAnswer::Ok);

        ASSERT_TRUE(SetUpSharing(ws, shared(), c.role, false).written);
        std::vector<std::string> told = MessageTexts();
        ASSERT_EQ(told.size(), c.told.empty() ? 2u : 3u) << ::testing::PrintToString(told);
        EXPECT_EQ(c.told.empty() ? "" : told[1], c.told);
        if (c.carried) {
            EXPECT_EQ(dir.Read("shared/htmlpath"), engine);
        } else if (c.shared.empty()) {
            EXPECT_FALSE(fs::exists(shared() / "htmlpath"));
        }
        for (const auto& [name, bytes] : c.shared) {
            if (!name.ends_with('/')) {
                EXPECT_EQ(dir.Read("shared/" + name), bytes) << "the shared folder's own setting stays";
            }
        }
        EXPECT_EQ(dir.Read("htmlpath"), engine)
            << "the setting stays the working folder's where sharing is off";
    }
}

}  // namespace
}  // namespace varsen
