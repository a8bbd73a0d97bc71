// A workstation set up as Publisher becomes the publisher only where no
// other publisher stays: one that did not (the bump declined or refused, or
// no bump offered) says so, names the publisher, writes the role it has and
// takes neither the role nor a publisher's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "sharing/SharingSetUp.h"
#include "sharing/StationMarkers.h"
#include "store/StandAloneSharing.h"
#include "store/StoreFilesFixture.h"
#include "store/formats/SharingFile.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// Stands in for the sharing work and publishes nothing: it notes the role the workstation holds at
// each call, so that a test can count the publications a set-up starts.
class PublishRecorder : public StandAloneSharing {
public:
    void PublishNow(Workspace& ws, PublishMoment) override { roles.push_back(ws.paths.NetUserStatus); }
    std::vector<std::string> roles;
};

class SetUpAsPublisherTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        fs::create_directories(shared());
        // The set-up reaches its publication through this pointer, so the recorder has to be in
        // place before SetUpSharing runs.
        ws.sharingStartUp = &sharing;
        // The code that lets a bump through: the case that types "4711" becomes publisher, the one
        // that types "1234" does not.
        ws.site.VerificationCode = "4711";
    }
    fs::path shared() const { return dir / "shared"; }

    PublishRecorder sharing;
};

TEST_F(SetUpAsPublisherTest, ASetUpThatDidNotBecomePublisherSaysSoAndWritesTheRoleItHas) {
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
        // Typed in order: the publisher's name first, then the verification code where the bump is
        // accepted.
        std::vector<std::optional<std::string>> inputs;
        // Decides what is expected below: the role word, the number of publications and how many
        // closing boxes need an Ok.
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
    // The cases share one fixture, so each must first clear the files, recorded roles and messages
    // the one before it left; a marker left over would change which questions are asked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(shared()))
            fs::remove(entry.path());
        fs::remove(dir / "myID.txt");
        fs::remove(dir / "sharing.txt");
        if (c.nameFile)
            dir.Write("myID.txt", std::string(c.nameFile) + "\r\n");
        if (c.marker == Marker::Own)
            ASSERT_EQ(PostPublisherMarker(ws, shared() / "Office.pub"), kFileOk);
        // The marker names another host and folder, so it counts as another publisher's, while the
        // Own case has the workstation post its marker itself.
        if (c.marker == Marker::Another)
            dir.Write("shared/Office.pub", "OTHERHOST,/srv/vrs,4242\r\n");
        sharing.roles.clear();
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Yes};
        fakes.prompter.answers.insert(fakes.prompter.answers.end(), c.answers.begin(), c.answers.end());
        // A set-up that becomes publisher shows one closing box, the path written; one that does
        // not shows the refusal before it. For the wrong code the queue is thus Yes to the
        // caution, Yes to the bump, Ok, Ok.
        fakes.prompter.answers.insert(fakes.prompter.answers.end(), c.publisher ? 1 : 2, MsgAnswer::Ok);
        fakes.prompter.inputs.assign(c.inputs.begin(), c.inputs.end());

        const SharingSetUpResult result = SetUpSharing(ws, shared(), ShareAs::Publisher, true);
        EXPECT_TRUE(result.written);
        EXPECT_EQ(result.publishedAsPublisher, c.publisher);
        EXPECT_EQ(ReadSharingFile(dir.Path()).roleWord, c.publisher ? "Publish" : "Subscribe");
        // Only a set-up that took the role may publish, and then once; one that stayed Other User
        // must not.
        EXPECT_EQ(sharing.roles.size(), c.publisher ? 1u : 0u);
        const std::vector<std::string> texts = MessageTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(),
                  std::string(c.publisher ? "Publish" : "Subscribe") + " path written to sharing.txt");
        if (c.publisher) {
            EXPECT_EQ(std::count(texts.begin(), texts.end(), notPublisher), 0);
        } else {
            // Guards the index below, since size() is unsigned and size() - 2 would wrap round
            // with a single message.
            ASSERT_GE(texts.size(), 2u);
            EXPECT_EQ(texts[texts.size() - 2], notPublisher);
            // A name is a publisher's; the one it had stays, none is taken.
            EXPECT_EQ(ReadPublisherId(dir.Path()), c.nameFile ? c.nameFile : "");
            EXPECT_TRUE(fs::exists(shared() / "Office.pub")) << "the running publisher stays";
        }
        // An answer left over means that a box the case expects never came up.
        EXPECT_TRUE(fakes.prompter.answers.empty());
    }
}

}  // namespace
}  // namespace varsen::test
