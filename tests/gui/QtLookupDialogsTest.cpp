/*
 * Runs the student lookup by name against the real Qt dialogs and checks both what they show and
 * what the lookup returns. The lookup blocks while its dialog is open, so each test first queues a
 * zero-delay timer, which fires inside the dialog's event loop and plays the user. What it sees is
 * copied into locals of the test and checked once the lookup has returned. A second timer closes a
 * dialog that was left open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "store/gui/QtLookupDialogs.h"
#include "store/gui/frmDuplicateNames.h"
#include "store/gui/frmSpellCheck.h"
#include "store/lookup/LookupFixture.h"

namespace varsen {
namespace {

class QtLookupDialogsTest : public test::LookupFixture {
protected:
    void SetUp() override {
        LookupFixture::SetUp();
        // The lookup reaches its dialogs through this pointer, so from here on it opens the real
        // windows.
        ws.lookupDialogs = &windows_;
    }

    // The dialog of that name that the lookup has open, or null.
    template <typename Window>
    static Window* OpenDialog(const char* name) {
        // Visibility is checked as well as the name, because a closed dialog can still be among
        // the top-level widgets. The cast is unchecked: the caller must pair the name with the
        // right window type.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == name && w->isVisible())
                return static_cast<Window*>(w);
        }
        return nullptr;
    }
    // Should the dialog not close, this ends it so that the test fails rather than hangs.
    template <typename Window>
    static void EndIfStillOpen(const char* name) {
        // The timer keeps the bare pointer for five seconds, so the name must be a string literal
        // or live as long.
        QTimer::singleShot(5000, [name] {
            if (Window* w = OpenDialog<Window>(name))
                w->done(QDialog::Rejected);
        });
    }

    QtLookupDialogs windows_;
};

TEST_F(QtLookupDialogsTest, DuplicateNamesOkTakesTheStudentChosen) {
    School({Student("Lane Ruth", "R1"), Student("Lane Ruth", "R2"), Student("Price Anna", "P1")});
    QString caption, label, secondEntry;
    int entriesShown = 0;
    // A failed ASSERT leaves only this lambda, not the test; the dialog then stays open until the
    // timer of EndIfStillOpen rejects it.
    QTimer::singleShot(0, [&] {
        auto* w = OpenDialog<frmDuplicateNames>("frmDuplicateNames");
        ASSERT_NE(w, nullptr);
        caption = w->windowTitle();
        label = w->Label1->text();
        // Unused options are hidden, not removed. Three students are in the school and two share
        // the name, so two entries must remain.
        for (QRadioButton* option : w->DupeOption)
            entriesShown += option->isHidden() ? 0 : 1;
        secondEntry = w->DupeOption[1]->text();
        // The first entry is preselected, so choosing the second shows that the user's choice
        // decides, not the default.
        EXPECT_TRUE(w->DupeOption[0]->isChecked());
        EXPECT_TRUE(w->cmdOK->isDefault());
        w->DupeOption[1]->click();
        w->cmdOK->click();
    });
    EndIfStillOpen<frmDuplicateNames>("frmDuplicateNames");

    const StudentLookup r = FindStudentByName(ws, "Lane Ruth");
    EXPECT_EQ(caption, "Duplicate Names - Ruth Lane");
    EXPECT_EQ(label, "We have found  2 students with the name you are seeking.");
    EXPECT_EQ(entriesShown, 2);
    EXPECT_TRUE(secondEntry.contains("[R2]")) << secondEntry.toStdString();
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.recordNumber, RecordOf("R2"));
    EXPECT_EQ(ws.store.CurrentRecordNumber, RecordOf("R2"));
    EXPECT_EQ(TrimBlanks(ws.store.CurrentStudent.StudentNumber()), "R2");
    EXPECT_EQ(r.displayName, "Ruth Lane");
}

TEST_F(QtLookupDialogsTest, SpellingUpdateRefusedStaysOpenAndCancelFindsNoStudent) {
    School({Student("Lane Ruth", "R1"), Student("Price Anna", "P1")});
    const std::vector<std::string> before = NamesOnDisk();
    fakes.prompter.answers.push_back(MsgAnswer::Cancel);  // the new spelling is not confirmed
    QString label, combo;
    // Both flags start as the opposite of what is expected, so the test fails if the timer's steps
    // never run.
    bool stillOpen = false, stillTicked = true;
    QTimer::singleShot(0, [&] {
        auto* w = OpenDialog<frmSpellCheck>("frmSpellCheck");
        ASSERT_NE(w, nullptr);
        label = w->Label1->text();
        combo = w->Combo1->currentText();
        w->update->setChecked(true);
        // OK with the update ticked asks for confirmation, which the queued Cancel refuses. The
        // dialog must then stay open with the tick removed.
        w->cmdOK->click();
        stillOpen = w->isVisible();
        stillTicked = w->update->isChecked();
        w->cmdCancel->click();
    });
    EndIfStillOpen<frmSpellCheck>("frmSpellCheck");

    const StudentLookup r = FindStudentByName(ws, "Lain Ruth");
    EXPECT_EQ(label, "Check the Spelling of Lain, Ruth");
    EXPECT_EQ(combo, "Lane, Ruth");
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].title, "ARE YOU SURE?");
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(stillTicked);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    // A refused update must leave the names in the file as they were.
    EXPECT_EQ(NamesOnDisk(), before);
}

// The import form of the spelling dialog preselects no student: "Skip" is
// the default, OK waits for a name the user picks, and Enter passes the line.
TEST_F(QtLookupDialogsTest, TheImportFormOffersNoStudentAndSkipIsTheDefault) {
    School({Student("Lane Ruth", "R1"), Student("Price Anna", "P1")});
    ws.lookup.ImportMode = true;
    QString combo;
    // These too start opposite to the expected values.
    bool skipDefault = false, okDefault = true, okEnabled = true, okEnabledOnceChosen = false;
    QTimer::singleShot(0, [&] {
        auto* w = OpenDialog<frmSpellCheck>("frmSpellCheck");
        ASSERT_NE(w, nullptr);
        combo = w->Combo1->currentText();
        skipDefault = w->cmdCancel->isDefault();
        okDefault = w->cmdOK->isDefault();
        okEnabled = w->cmdOK->isEnabled();
        w->Combo1->setEditText(QStringLiteral("Lane, Ruth"));
        okEnabledOnceChosen = w->cmdOK->isEnabled();
        // The name is cleared again, so that Enter meets the form with no student chosen.
        w->Combo1->setEditText(QString());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // The key goes to the dialog itself, where QDialog turns Enter into a click on the default
        // button, here Skip.
        QApplication::sendEvent(w, &enter);
    });
    EndIfStillOpen<frmSpellCheck>("frmSpellCheck");

    const StudentLookup r = FindStudentByName(ws, "Lain Ruth");
    ws.lookup.ImportMode = false;
    EXPECT_EQ(combo, "");
    EXPECT_TRUE(skipDefault);
    EXPECT_FALSE(okDefault);
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(okEnabledOnceChosen);
    EXPECT_FALSE(r.found);
    // Skipping passes over one line and must not be taken for cancelling.
    EXPECT_FALSE(r.cancelled);
}

}  // namespace
}  // namespace varsen
