#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

// The marker bears the publisher's whole user id, made safe for a file name:
// the notice names the user as the id reads, a "." of its own included.
TEST_F(EditorNoticeTest, TheNameIsTheWholeUserIdOfTheFirstMarker) {
    ws.paths.NetUserStatus = "Edit";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"smith.b.pub", "adams.pub"}, "adams"},
        {{"smith.b.pub"}, "smith.b"},
        {{"j.doe.PUB"}, "j.doe"},
        {{"a%2Fb.pub"}, "a/b"},
        {{"Office.pub", "Office.was"}, "Office"},
    };
    for (const auto& [markers, name] : cases) {
        SCOPED_TRACE(name);
        for (const auto& entry : std::filesystem::directory_iterator(shared.Path()))
            std::filesystem::remove(entry.path());
        for (const std::string& marker : markers)
            shared.Write(marker, "");
        EXPECT_EQ(SignedOnPublisher(ws), name);
    }
    ws.paths.SharingPath.clear();
    EXPECT_EQ(SignedOnPublisher(ws), std::nullopt);
}

}  // namespace
}  // namespace varsen::test
