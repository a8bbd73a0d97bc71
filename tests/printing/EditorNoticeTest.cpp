#include <gtest/gtest.h>

#include <filesystem>

#include "printing/EditorNotice.h"
#include "store/StoreFilesFixture.h"

namespace varsen::test {
namespace {

class EditorNoticeTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        std::filesystem::create_directories(shared.Path());
        ws.paths.SharingPath = shared.Path().string();
        ws.settings.VarsenTerm = "Varsenne";
    }
    TempDir shared;
};

// Shown on an editor while a publisher's marker lies in the shared folder;
// every other role, or no marker, goes straight on without a box.
TEST_F(EditorNoticeTest, ShownOnlyOnAnEditorWithAPublisherMarker) {
    struct Case {
        const char* role;
        const char* marker;  // written into the shared folder; "" for none
        bool shown;
    };
    const Case cases[] = {
        {"Edit", "jones.pub", true},  {"EDITOR", "jones.PUB", true},   {"Edit", "", false},
        {"Edit", "jones.txt", false}, {"Publish", "jones.pub", false}, {"Subscribe", "jones.pub", false},
        {"", "jones.pub", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " " + c.marker);
        for (const auto& entry : std::filesystem::directory_iterator(shared.Path()))
            std::filesystem::remove(entry.path());
        if (*c.marker)
            shared.Write(c.marker, "");
        ws.paths.NetUserStatus = c.role;
        fakes.prompter.messages.clear();
        if (c.shown)
            fakes.prompter.answers.push_back(MsgAnswer::Ok);
        EditorNotice(ws);
        ASSERT_EQ(fakes.prompter.messages.size(), c.shown ? 1U : 0U);
        if (c.shown) {
            EXPECT_EQ(fakes.prompter.messages[0].text,
                      "jones is logged on as publisher. Student Varsennes may not be up to date if the "
                      "publisher is currently entering infractions.");
            EXPECT_EQ(fakes.prompter.messages[0].title, "Please note:");
            EXPECT_EQ(fakes.prompter.messages[0].icon, MsgIcon::Information);
        }
    }
}

TEST_F(EditorNoticeTest, NameEndsAtTheFirstDotOfTheFirstMarker) {
    ws.paths.NetUserStatus = "Edit";
    shared.Write("smith.b.pub", "");
    shared.Write("adams.pub", "");
    EXPECT_EQ(SignedOnPublisher(ws), "adams");
    ws.paths.SharingPath.clear();
    EXPECT_EQ(SignedOnPublisher(ws), std::nullopt);
}

}  // namespace
}  // namespace varsen::test
