/*
 * Follows instant messages from files in a shared folder to the conversation window and back. A
 * file is named for the receiver, then the sender: pat.kim.txt is for pat from kim, and the reply
 * goes to kim.pat.txt. Opening the entry window takes in the waiting files, and the message window
 * is then reached through the QtMessageWindow held by the fixture.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <filesystem>

#include "entry/EncoderFixture.h"
#include "entry/gui/frmInfractions.h"
#include "sharing/gui/vrsMessage.h"
#include "store/StandAloneSharing.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// The sharing users this workstation's user table holds.
class MessageKnownUsers : public StandAloneSharing {
public:
    // This answer decides whether a message is shown or refused: kim is known, and any other
    // sender, such as eve, is not.
    bool KnownSender(Workspace&, std::string_view userId) override { return userId == "kim"; }
};

void PressIn(QWidget* box, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(box, &press);
}

class vrsMessageTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        Open();
        ws.sharingStartUp = &known;
        fs::create_directories(dir / "shared");
        ws.paths.SharingPath = (dir / "shared").string() + "/";
        ws.paths.NetUserStatus = "Edit";
        // The user's own id picks the incoming files by their first name and signs the outgoing
        // lines.
        ws.paths.UserId = "pat";
        ws.messageWindow = &messages;
    }
    MessageKnownUsers known;
    QtMessageWindow messages;
};

TEST_F(vrsMessageTest, AReceivedMessageOpensTheConversationAndTheReplyReachesTheSender) {
    dir.Write("shared/pat.eve.txt", "eve: not from anyone known\r\n");
    dir.Write("shared/pat.kim.txt", "kim: Lunch at noon?\r\nkim: In room 12\r\n");
    // Both message files must be in place before this window opens, since the checks follow at
    // once.
    frmInfractions entry(ws);
    entry.show();
    vrsMessage* window = messages.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_EQ(window->WhoTo->text(), "kim");
    EXPECT_EQ(window->msgIn->toPlainText(), "kim: Lunch at noon?\nkim: In room 12\n");
    // A message taken in is removed from the shared folder, so it is not shown a second time.
    EXPECT_FALSE(fs::exists(dir / "shared/pat.kim.txt"));
    // The unknown sender's message is set aside, never shown.
    EXPECT_TRUE(fs::exists(dir / "shared/pat.eve.txt.refused"));

    // Enter sends; Shift+Enter keeps a line break inside the message.
    window->MsgOut->setPlainText("Yes");
    // setPlainText leaves the cursor at the start, where the line break would land before "Yes".
    window->MsgOut->moveCursor(QTextCursor::End);
    PressIn(window->MsgOut, Qt::Key_Return, Qt::ShiftModifier, "\r");
    window->MsgOut->insertPlainText("see you");
    PressIn(window->MsgOut, Qt::Key_Return);
    EXPECT_EQ(window->MsgOut->toPlainText(), "");
    // The name stands once before the whole message, not on its second line, and the break inside
    // it is stored as CR LF.
    EXPECT_EQ(dir.Read("shared/kim.pat.txt"), "pat: Yes\r\nsee you\r\n");
    EXPECT_TRUE(window->msgIn->toPlainText().endsWith("pat: Yes\nsee you\n"));

    // An empty message is still a line.
    window->cmdSend->click();
    // The second message is added after the first, which kim has not yet collected.
    EXPECT_EQ(dir.Read("shared/kim.pat.txt"), "pat: Yes\r\nsee you\r\npat: \r\n");

    // A message that cannot be written stays to be sent again.
    ws.paths.SharingPath = (dir / "gone").string() + "/";
    // The folder "gone" was never made, so the write fails and one prompt is raised.
    window->MsgOut->setPlainText("Later");
    fakes.prompter.answers = {MsgAnswer::Ok};
    window->cmdSend->click();
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].title, "VRS Instant Messaging");
    EXPECT_EQ(window->MsgOut->toPlainText(), "Later");
    // The conversation takes a line only once it is written, so it does not show a message that
    // kim will not get.
    EXPECT_FALSE(window->msgIn->toPlainText().contains("Later"));
}

}  // namespace
}  // namespace varsen::test
