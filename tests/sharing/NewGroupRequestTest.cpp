// A new group an editor adds in its groups window reaches the publisher's
// group file, whether or not either workstation had a group file before:
// the window lists the school's default groups where there is none, and
// the publisher starts from the same.
#include <gtest/gtest.h>

#include "SharingFixture.h"
#include "groups/GroupEditing.h"
#include "groups/GroupsWindowModel.h"
#include "store/formats/GroupFile.h"

namespace varsen::test {
namespace {

using NewGroupRequestTest = SharingFixture;

std::vector<std::string> Listed(Workspace& ws) {
    std::vector<std::string> listed;
    for (const GroupItem& item : GroupsViewItems(ws, GroupsView::Flags).items)
        listed.push_back(item.text);
    return listed;
}

TEST_F(NewGroupRequestTest, ANewGroupFromTheEditorsWindowIsThePublishersWithOrWithoutAGroupFile) {
    const std::vector<std::string> own{"b-Band", "W-Withdrawn Students"};
    for (const bool publisherHasFile : {false, true}) {
        for (const bool editorHasFile : {false, true}) {
            SCOPED_TRACE(std::string("the publisher ") + (publisherHasFile ? "has" : "has no") +
                         " group file, the editor " + (editorHasFile ? "has" : "has no"));
            RemoveFile(dir / "flag.dat");
            RemoveFile(dir / "ed" / "flag.dat");
            if (publisherHasFile) {
                ASSERT_EQ(GroupFile(dir.Path()).Write(own), kFileOk);
            }
            if (editorHasFile) {
                ASSERT_EQ(GroupFile(dir / "ed").Write(own), kFileOk);
            }

            editor.platform.prompter = &fakes.prompter;
            fakes.prompter.inputs = {std::string("x"), std::string("Chess Club")};
            fakes.prompter.answers = {MsgAnswer::Ok};
            const GroupEditResult added = AddGroupFlag(editor, Listed(editor));
            ASSERT_TRUE(added.changed) << ::testing::PrintToString(MessageTexts());
            sharing.CheckForRequests(ws);

            EXPECT_TRUE(Refusals("ed").empty()) << ::testing::PrintToString(Refusals("ed"));
            const GroupFileReading groups = GroupFile(dir.Path()).Read();
            ASSERT_EQ(groups.error, kFileOk);
            EXPECT_EQ(std::count(groups.groups.begin(), groups.groups.end(), "x-Chess Club"), 1);
            if (publisherHasFile) {
                for (const std::string& group : own)
                    EXPECT_EQ(std::count(groups.groups.begin(), groups.groups.end(), group), 1) << group;
            }
            // Where both began from nothing, the editor lists what the
            // publisher now holds, and so will every workstation that downloads it.
            if (!publisherHasFile && !editorHasFile) {
                EXPECT_EQ(ListedGroups(groups.groups), Listed(editor));
            }
            RemoveFile(shared() / "ed.ack");
        }
    }
}

}  // namespace
}  // namespace varsen::test
