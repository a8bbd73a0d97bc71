/*
 * Opens the set-up wizard from the utilities window, walks its pages through the Next buttons and
 * compares the files on disk with what the walk should leave. The fixture lays out an earlier
 * installation, OpenFromUtilities brings the wizard up with a mouse release, and ToLastPage clicks
 * on to page 6. A fake answers the prompts, so a test queues its answers before the click that
 * asks. Cancelled or refused walks must leave the files byte for byte as they were; the finishing
 * walk must write them and end the application's event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include "base/Cp1252.h"
#include "maintenance/gui/frmSetUpWizard.h"
#include "maintenance/gui/frmUtilities.h"
#include "store/StoreFilesFixture.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

// The utilities window over a running school; the wizard's folder (this
// year's default working folder) holds an earlier installation.
class frmSetUpWizardTest : public test::StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ws.paths.BasePath = dir / "prog";
        ws.paths.DataRoot = dir / "root";
        ws.dates.VRSDIR = "vrs26";
        fs::create_directories(Folder());
        fs::create_directories(ws.paths.BasePath);
        // The pointer names a folder other than Folder(), so the finishing test can see that it
        // was rewritten.
        dir.Write("prog/vrspath", "/school/vrs26\r\n");
        dir.Write("root/vrs26/vrs.dat", "Oak School - Ann Lee\r\nx\r\nxxx\r\nOak School\r\nAnn Lee\r\n");
        // A row is a two-character key and a staff code filled with blanks to four, here l1 and
        // "lee "; the zzzzzz row ends the list.
        dir.Write("root/vrs26/teacher.dat", "l1lee \r\nzzzzzz\r\n");
        dir.Write("root/vrs26/maindata.dat", std::string(512, 'm'));
    }
    // The utilities window is created without a parent, so it has to be deleted here. A top-level
    // window can be the child of another one, and deleting at once could leave dangling pointers
    // in the list being walked, hence deleteLater. No event loop runs at this point, so the posted
    // deletions are sent by hand, before the base fixture is torn down.
    void TearDown() override {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<frmSetUpWizard*>(window) || qobject_cast<frmUtilities*>(window))
                window->deleteLater();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StoreFilesFixture::TearDown();
    }
    fs::path Folder() const { return dir / "root" / "vrs26"; }

    // A wizard counts only while it is visible, so one that is closed but not yet deleted gives
    // null, just like none at all.
    static frmSetUpWizard* Wizard() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* wizard = qobject_cast<frmSetUpWizard*>(window); wizard && wizard->isVisible())
                return wizard;
        }
        return nullptr;
    }
    frmSetUpWizard* OpenFromUtilities() {
        auto* utilities = new frmUtilities(ws, QStringLiteral("VRS"));
        utilities->show();
        QPushButton* button = utilities->cmdWizard;
        EXPECT_TRUE(button->isEnabled());
        const QPointF at(button->width() / 2.0, button->height() / 2.0);
        // The event goes straight to the button, so no real pointer is needed. After the release
        // no button is held any more, hence NoButton for the state.
        QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &release);
        // The release posts the action; let it run.
        QApplication::processEvents();
        return Wizard();
    }
    // Every file under the test folder, with its bytes.
    std::map<std::string, std::string> Files() const {
        // Sorted by path, so two snapshots compare equal whatever order the folder is read in, and
        // an added or removed file shows as well as a changed one.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
            if (entry.is_regular_file())
                files[entry.path().string()] = *ReadFileBytes(entry.path());
        }
        return files;
    }
    // Through every page to the last one.
    static void ToLastPage(frmSetUpWizard& wizard) {
        // The page of Next7 comes between those of Next0 and Next1. A grade must be ticked
        // beforehand, because Next3 otherwise stays on page 3.
        for (QPushButton* next : {wizard.Next0, wizard.Next7, wizard.Next1, wizard.Next2, wizard.Next3,
                                  wizard.Next4, wizard.Next5})
            next->click();
    }
};

TEST_F(frmSetUpWizardTest, OpensModelessWithEarlierAnswersAndCancelLeavesEveryFile) {
    const auto before = Files();
    frmSetUpWizard* wizard = OpenFromUtilities();
    ASSERT_NE(wizard, nullptr);
    EXPECT_FALSE(wizard->isModal());
    EXPECT_EQ(wizard->HisSchool->text(), "Oak School");
    EXPECT_EQ(wizard->HisName->text(), "Ann Lee");
    wizard->grade[7]->setChecked(true);
    ToLastPage(*wizard);
    ASSERT_EQ(wizard->CurrentPage(), 6);
    EXPECT_EQ(wizard->staff[0]->text(), "lee");
    EXPECT_TRUE(wizard->Finish->isVisible());
    // The code to remember is shown, red on yellow.
    EXPECT_EQ(wizard->DeleteCode->text(), "617");
    EXPECT_EQ(wizard->DeleteCode->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(wizard->DeleteCode->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(wizard->DeleteCode->palette().color(QPalette::Text), QColor(255, 0, 0));

    wizard->cmdCancel->click();
    QApplication::processEvents();
    EXPECT_EQ(Wizard(), nullptr);
    EXPECT_EQ(Files(), before);
}

TEST_F(frmSetUpWizardTest, AnAnswerTheFilesCannotHoldKeepsThePage) {
    frmSetUpWizard* wizard = OpenFromUtilities();
    ASSERT_NE(wizard, nullptr);
    wizard->Next0->click();
    wizard->Next7->click();
    wizard->HisSchool->clear();
    wizard->Next1->click();
    EXPECT_EQ(wizard->CurrentPage(), 1);
    EXPECT_EQ(wizard->Label1->text(), "Please enter the name of your school in the box at the right.");
    wizard->HisSchool->setText("Oak School");
    wizard->Next1->click();
    // Differs from the first code, "lee", only in case, which still counts as a conflict.
    wizard->staff[1]->setText("LEE");
    fakes.prompter.answers = {MsgAnswer::Ok};
    wizard->Next2->click();
    EXPECT_EQ(wizard->CurrentPage(), 2);
    // Only the staff conflict prompts; the missing school was reported in Label1 alone.
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].title, "Staff Code Conflict");
    wizard->staff[1]->setText("park");
    wizard->Next2->click();
    wizard->Next3->click();
    EXPECT_EQ(wizard->CurrentPage(), 3);
    EXPECT_EQ(wizard->Label1->text(), "Please check the grade or grades you need at the right.");
    wizard->grade[8]->setChecked(true);
    wizard->Next3->click();
    EXPECT_EQ(wizard->CurrentPage(), 4);
    wizard->demerits[3]->clear();
    wizard->Next4->click();
    EXPECT_EQ(wizard->CurrentPage(), 4);
    EXPECT_EQ(wizard->Label1->text(), "The demerits of item 3 must be one digit from 0 to 9.");
}

// Text the files cannot hold is refused on its page, the character named,
// and again at Finish, before anything is written; accents typed as
// combining marks are taken as the letters they make.
TEST_F(frmSetUpWizardTest, ACharacterTheFilesCannotHoldIsRefusedByNameBeforeAnythingIsWritten) {
    const auto before = Files();
    frmSetUpWizard* wizard = OpenFromUtilities();
    ASSERT_NE(wizard, nullptr);
    wizard->Next0->click();
    wizard->Next7->click();
    // U+0141, the L with a stroke, is not in Windows-1252.
    wizard->HisName->setText(QStringLiteral("\u0141ucja Nowak"));
    fakes.prompter.answers = {MsgAnswer::Ok};
    wizard->Next1->click();
    EXPECT_EQ(wizard->CurrentPage(), 1);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, UnheldCharactersText({0x141}));
    EXPECT_TRUE(fakes.prompter.messages[0].utf8);
    EXPECT_EQ(fakes.prompter.messages[0].title, "Set Up Wizard");

    // The e and U+0308 combine to U+00EB, which Windows-1252 has, so the page is accepted. The
    // last name then gives the first staff code: Nowak becomes "nowa", four letters in lower case.
    wizard->HisName->setText(QStringLiteral("Zoe\u0308 Nowak"));
    wizard->Next1->click();
    EXPECT_EQ(wizard->CurrentPage(), 2);
    EXPECT_EQ(wizard->staff[0]->text(), "nowa");
    wizard->grade[7]->setChecked(true);
    for (QPushButton* next : {wizard->Next2, wizard->Next3, wizard->Next4, wizard->Next5})
        next->click();
    ASSERT_EQ(wizard->CurrentPage(), 6);
    // U+2116 is not in Windows-1252 either. It is typed on the last page, where no Next button
    // follows, so Finish itself has to catch it.
    wizard->DeleteCode->setText(QStringLiteral("\u2116617"));
    fakes.prompter.answers = {MsgAnswer::Ok};
    wizard->Finish->click();
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[1].text, UnheldCharactersText({0x2116}));
    EXPECT_EQ(wizard->CurrentPage(), 6);
    EXPECT_EQ(Files(), before);
}

TEST_F(frmSetUpWizardTest, FinishWritesTheFilesAndThePointerAndEndsTheProgram) {
    frmSetUpWizard* wizard = OpenFromUtilities();
    ASSERT_NE(wizard, nullptr);
    wizard->grade[6]->setChecked(true);
    wizard->Option3->setChecked(true);
    ToLastPage(*wizard);
    // The folder holds a school: it is kept on Yes and the school's code.
    ws.site.VerificationCode = "617";
    // Yes keeps the school already in the folder; Ok is for a message after it.
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    fakes.prompter.inputs = {std::string("617")};
    // Finish ends the program: it must leave the application's own event
    // loop. Running it inside that loop also keeps the ended loop from
    // ending the modal windows of later tests.
    QTimer::singleShot(0, wizard->Finish, &QPushButton::click);
    QTimer giveUp;  // fails rather than hangs; stops with the test
    giveUp.setSingleShot(true);
    // An exit code other than 0 makes the check on exec() fail if Finish has not ended the loop
    // within five seconds.
    QObject::connect(&giveUp, &QTimer::timeout, [] { QApplication::exit(99); });
    giveUp.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(Wizard(), nullptr);
    ASSERT_FALSE(fakes.prompter.messages.empty());
    EXPECT_EQ(fakes.prompter.messages.back().text,
              "The wizard has prepared your files. Please relaunch the program.");
    EXPECT_EQ(dir.Read("prog/vrspath"), Folder().string() + "\r\n");
    EXPECT_EQ(dir.Read("root/vrs26/maindata.dat"), std::string(512, 'm'));
    // The lee row stays, and three rows are added ahead of the end row, leaving the keys in order:
    // l1, n1, o1, r1.
    EXPECT_EQ(dir.Read("root/vrs26/teacher.dat"), "l1lee \r\nn1none\r\no1offi\r\nr1rmvd\r\nzzzzzz\r\n");
    EXPECT_EQ(dir.Read("root/vrs26/NZ.dat").substr(0, 5), "DEC 1");
    EXPECT_TRUE(fs::exists(Folder() / "site.dat"));
}

}  // namespace
}  // namespace varsen
