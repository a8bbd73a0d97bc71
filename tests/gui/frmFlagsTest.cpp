#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "app/gui/frmMain.h"
#include "base/Text.h"
#include "entry/EncoderFixture.h"
#include "groups/gui/frmFlags.h"
#include "groups/gui/frmListMembers.h"
#include "platform/gui/GridAdapter.h"
#include "platform/gui/QtPlatform.h"
#include "platform/gui/QtText.h"

namespace varsen::test {
namespace {

// Notes which student the record window was asked to show.
class RecordingRecordWindow : public RecordWindow {
public:
    void Video(Workspace& ws) override {
        shown.emplace_back(ws.store.CurrentRecordNumber, TrimBlanks(ws.store.CurrentStudent.StudentName()));
    }
    std::vector<std::pair<long, std::string>> shown;
};

class frmFlagsTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        students[0].SetRollStaffKey("ab");
        students[1].SetRollStaffKey("cd");
        students[2].SetRollStaffKey("ab");
        Open();
        ws.recordWindow = &records;
    }
    // Selects the list item of this text as a click does.
    static void ClickItem(frmFlags& groups, const QString& text) {
        const QList<QListWidgetItem*> found = groups.ListFlags->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        groups.ListFlags->setCurrentItem(found[0]);
        emit groups.ListFlags->itemClicked(found[0]);
    }
    RecordingRecordWindow records;
};

TEST_F(frmFlagsTest, GroupsButtonShowsTheRollsAndTheMemberListOpensTheRightRecord) {
    frmMain main(ws);
    main.show();
    main.Command11->click();
    QPointer<frmFlags> groups = main.findChild<frmFlags*>();
    ASSERT_TRUE(groups);
    EXPECT_TRUE(groups->isVisible());
    EXPECT_FALSE(groups->isModal());
    EXPECT_TRUE(groups->optRoll->isChecked());
    EXPECT_EQ(groups->Frame1->title(), "Current Staff");
    ASSERT_EQ(groups->ListFlags->count(), 2);
    EXPECT_FALSE(groups->cmdView->isEnabled());

    ClickItem(*groups, "abc");
    ASSERT_TRUE(groups->cmdView->isEnabled());
    groups->cmdView->click();
    frmListMembers* members = groups->MemberWindow();
    ASSERT_TRUE(members);
    EXPECT_TRUE(members->isVisible());
    EXPECT_EQ(members->windowTitle(), "Roll Group: abc");
    EXPECT_EQ(members->Label1->text(), " 2");
    EXPECT_EQ(members->gridMembers->TextMatrix(1, 1), "Baker, Ann");
    EXPECT_EQ(members->gridMembers->TextMatrix(2, 1), "Moss, Theo");
    EXPECT_EQ(members->gridMembers->TextMatrix(3, 1), "");
    EXPECT_EQ(members->gridMembers->Rows(), 18);

    members->gridMembers->SetRow(2);
    emit members->gridMembers->DblClick();
    ASSERT_EQ(records.shown.size(), 1u);
    EXPECT_EQ(records.shown[0], (std::pair<long, std::string>{3, "Moss Theo"}));

    // A second press of the button brings the one groups window forward.
    main.Command11->click();
    EXPECT_EQ(main.findChildren<frmFlags*>().size(), 1);
    // Escape closes the window, and the member list with it.
    QPointer<frmListMembers> list = members;
    groups->reject();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(groups);
    EXPECT_FALSE(list);
}

TEST_F(frmFlagsTest, TheStaffProfileLooksButChangesNothing) {
    ws.paths.ProfileRole = "staff";
    frmFlags groups(ws);
    groups.show();
    for (QRadioButton* view : {groups.optRoll, groups.optAdv, groups.optFlags}) {
        view->click();
        EXPECT_FALSE(groups.cmdAddFlag->isVisible()) << view->objectName().toStdString();
    }
    groups.optRoll->click();
    ClickItem(groups, "abc");
    groups.cmdView->click();
    EXPECT_FALSE(groups.MemberWindow());
    emit groups.ListFlags->itemDoubleClicked(groups.ListFlags->currentItem());
    ASSERT_TRUE(groups.MemberWindow());
    EXPECT_FALSE(groups.MemberWindow()->MayChange());
    EXPECT_EQ(groups.MemberWindow()->Label1->text(), " 2");
}

TEST_F(frmFlagsTest, FlagRegisterMarksRemovableGroupsAndAllRollsNeedNoSelection) {
    frmFlags groups(ws);
    groups.show();
    groups.optFlags->click();
    EXPECT_EQ(groups.ListFlags->item(0)->text(), "!-7 day kids");
    EXPECT_EQ(groups.ListFlags->findItems("+-Locked on VR4", Qt::MatchExactly).size(), 1);
    ClickItem(groups, "?-whole school");
    EXPECT_FALSE(groups.cmdRemove->isVisible());
    ClickItem(groups, "W-Withdrawn Students");
    EXPECT_TRUE(groups.cmdRemove->isVisible());

    groups.optAllRoll->click();
    EXPECT_TRUE(groups.cmdView->isEnabled());
    EXPECT_FALSE(groups.cmdAddFlag->isVisible());
    groups.cmdView->click();
    ASSERT_TRUE(groups.MemberWindow());
    EXPECT_EQ(groups.MemberWindow()->windowTitle(), "All Roll Groups");
    EXPECT_EQ(groups.MemberWindow()->Label1->text(), " 3");
}

// Answers the program's real input and message boxes as a user would: each
// input box takes the next text typed (or pasted) into it and OK, each
// message box is read and answered OK. A box left open past the time limit
// is closed, so the test fails rather than hangs.
class DialogUser {
public:
    explicit DialogUser(std::vector<QString> typed) : typed_(std::move(typed)) {
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] { Answer(); });
        poll_.start(10);
    }
    std::vector<std::string> messages;  // the texts of the message boxes, in order
    std::vector<QString> asked;         // the input boxes' prompts

private:
    void Answer() {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog == last_ || !dialog->isVisible())
            return;
        last_ = dialog;
        if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
            asked.push_back(input->labelText());
            // The box's own line edit takes the text, as typing or pasting does.
            auto* line = input->findChild<QLineEdit*>();
            line->setText(typed_.empty() ? QString() : typed_.front());
            if (!typed_.empty())
                typed_.erase(typed_.begin());
            input->done(QDialog::Accepted);
        } else if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            messages.push_back(box->text().toStdString());
            box->done(QMessageBox::Ok);
        } else if (auto* other = qobject_cast<QDialog*>(dialog)) {
            other->done(QDialog::Rejected);
        }
    }

    std::vector<QString> typed_;
    QPointer<QWidget> last_;
    QTimer poll_;
};

// The add-group dialogs the user sees, fed the texts no group can take: a
// refusal with its message and the group file as it was, or, for text the
// file holds as typed, the group written.
TEST_F(frmFlagsTest, AddGroupThroughTheDialogsRefusesWhatNoGroupCanHold) {
    QtPrompter prompter;
    ws.platform.prompter = &prompter;
    const std::string flagFile = " 2\r\n?-whole school\r\nW-Withdrawn Students\r\n";
    const QString huge(40000, QLatin1Char('x'));
    const std::string single = "A flag is a single character. Please try again.";
    const std::string control =
        "The name of a group may not contain a comma, a double quote or a control character.";
    struct Case {
        const char* what;
        QString flag, caption;
        std::string message;  // the refusal; empty when none
        std::string line;     // the group line written; empty when nothing is
    };
    const std::vector<Case> cases = {
        {"empty flag", "", "Band", "", ""},
        {"huge flag", huge, "Band", single, ""},
        {"negative flag", "-1", "Band", single, ""},
        {"control flag", QString(QChar(7)), "Band",
         "The flag ? is reserved by VRS. Please choose another character for your flag.", ""},
        {"tab flag", "\t", "Band",
         "The flag ? is reserved by VRS. Please choose another character for your flag.", ""},
        {"CR LF flag", "\r\n", "Band", single, ""},
        {"blank flag", " ", "Band",
         "A flag cannot be a blank, a comma or a double quote. Please choose another character for your "
         "flag.",
         ""},
        {"format flag", "%s%n", "Band", single, ""},
        {"non-ASCII flag", QString::fromUtf8("\u00e9"), "Band", "", "\xe9-Band"},
        {"empty name", "b", "", "", ""},
        {"huge name", "b", huge, "The name of a group may be at most 28 characters long.", ""},
        {"negative name", "b", "-1", "", "b--1"},
        {"control name", "b", QString("Ba") + QChar(7) + "nd", control, ""},
        {"tab name", "b", "Ba\tnd", control, ""},
        {"CR LF name", "b", "Band\r\nW-Gone", control, ""},
        {"format name", "b", "%s%n", "", "b-%s%n"},
        {"non-ASCII name", "b", QString::fromUtf8("Caf\u00e9 club"), "", "b-Caf\xe9 club"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("flag.dat", flagFile);
        frmFlags groups(ws);
        groups.show();
        groups.optFlags->click();
        DialogUser user({c.flag, c.caption});
        groups.cmdAddFlag->click();
        const bool written = !c.line.empty();
        std::vector<std::string> expected;
        if (!c.message.empty())
            expected.push_back(c.message);
        if (written)
            expected.push_back(ToQt(c.line + " ... Is this correct?").toStdString());
        EXPECT_EQ(user.messages, expected);
        if (written) {
            EXPECT_NE(dir.Read("flag.dat").find("\r\n" + c.line + "\r\n"), std::string::npos)
                << dir.Read("flag.dat");
            EXPECT_EQ(groups.ListFlags->currentItem()->text(), ToQt(c.line));
        } else {
            EXPECT_EQ(dir.Read("flag.dat"), flagFile);
        }
    }
}

// The line an addition selects stands as if clicked: View Group works at
// once, and a new group flag may be removed.
TEST_F(frmFlagsTest, AnAddedFlagOrStaffCodeStandsSelectedAsIfClicked) {
    frmFlags groups(ws);
    groups.show();
    groups.optFlags->click();
    fakes.prompter.inputs = {"J", "Jazz band"};
    fakes.prompter.answers = {MsgAnswer::Ok};
    groups.cmdAddFlag->click();
    ASSERT_TRUE(groups.ListFlags->currentItem());
    EXPECT_EQ(groups.ListFlags->currentItem()->text(), "J-Jazz band");
    EXPECT_TRUE(groups.cmdView->isEnabled());
    EXPECT_TRUE(groups.cmdRemove->isVisible());
    groups.cmdView->click();
    ASSERT_TRUE(groups.MemberWindow());
    EXPECT_EQ(groups.MemberWindow()->windowTitle(), "J-Jazz band");
    groups.MemberWindow()->close();

    groups.optRoll->click();
    EXPECT_FALSE(groups.cmdView->isEnabled());
    fakes.prompter.inputs = {"ghi"};
    groups.cmdAddFlag->click();
    ASSERT_TRUE(groups.ListFlags->currentItem());
    EXPECT_EQ(groups.ListFlags->currentItem()->text().trimmed(), "ghi");
    EXPECT_TRUE(groups.cmdView->isEnabled());
    EXPECT_FALSE(groups.cmdRemove->isVisible());
}

}  // namespace
}  // namespace varsen::test
