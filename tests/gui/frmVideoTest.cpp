/*
 * Drives the student record window, and the dialogs reached from it, by sending clicks and mouse
 * events to real Qt widgets, then checks what is shown, printed and stored. The fixture's fakes
 * supply the typed names and message answers and keep the prompts and printed items for checking.
 * A test that needs another history sets it and calls Open again before showing the record.
 * Dialogs that block their caller are handled by a zero-delay timer queued before the call that
 * opens them, because the lines after that call run once the dialog has closed. Windows that may
 * be deleted during a test are held in a QPointer, which turns null when they go.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/gui/frmMain.h"
#include "base/Cp1252.h"
#include "base/Text.h"
#include "entry/EncoderFixture.h"
#include "entry/NotesStore.h"
#include "entry/gui/frmDirectAssign.h"
#include "platform/gui/GridAdapter.h"
#include "platform/gui/QtPlatform.h"
#include "platform/gui/WindowHelpers.h"
#include "student/gui/frmComments.h"
#include "student/gui/frmEditBio.h"
#include "student/gui/frmParentContacts.h"
#include "student/gui/frmReportOptions.h"
#include "student/gui/frmVideo.h"

namespace varsen::test {
namespace {

// Ann Baker (record 1) owes the consequence of yesterday's fighting (5
// demerits) and was late a month ago; Theo Moss is record 3.
class frmVideoTest : public EncoderFixture {
protected:
    // The base set-up comes first because it prepares ws and the students changed here. The
    // history and consequence byte are set before Open, and the record window is attached to ws
    // last.
    void SetUp() override {
        EncoderFixture::SetUp();
        ws.settings.SchoolName = "Lakeside";
        ws.site.ConsequenceTable[1][0] = "Detention";
        students[0].SetHistory(History({"DabB1-" + Day(1), "DcdA1-" + Day(30)}));
        // This byte is what the owes box stands for: the first test finds the box ticked, and the
        // cancelled confirmation must leave the value at 3.
        students[0].SetConsequenceByte(3);
        Open();
        ws.recordWindow = &records;
    }
    // The window goes before the base tear-down, while the ws it was opened on is still in place.
    // Tests that point ws.timers at a local frmMain end with the record window closed or never
    // opened, since that frmMain is already destroyed when this runs.
    void TearDown() override {
        if (records.Window())
            delete records.Window();
        EncoderFixture::TearDown();
    }
    // Sets the record number and the student together, as the look-up by name would, so no prompt
    // is needed. The student is read with OnDisk, so a record written just before the call is the
    // one shown.
    void ShowFirstStudent() {
        ws.store.CurrentRecordNumber = 1;
        ws.store.CurrentStudent = OnDisk(1);
        records.Video(ws);
        ASSERT_NE(records.Window(), nullptr);
    }
    // Sends a left release at the centre of the control with no press before it. The held-buttons
    // argument is NoButton because none is down once the button is up. sendEvent delivers at once,
    // so the handler has finished when this returns, including any dialog it ran.
    static void Release(QWidget* control) {
        const QPointF at(control->width() / 2.0, control->height() / 2.0);
        QMouseEvent release(QEvent::MouseButtonRelease, at, control->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(control, &release);
    }

    // ws keeps a pointer to this object from SetUp on, so it has to live as long as the test body.
    QtRecordWindow records;
};

TEST_F(frmVideoTest, StudentRecordOpensTheRecordAndAnotherRecordSwitchesStudent) {
    frmMain main(ws);
    ws.timers = &main;
    ws.DataChanged = true;
    // Typed in lower case, yet the window must show the name as the record spells it.
    fakes.prompter.inputs = {std::string("ann baker")};
    main.cmdReport->click();

    QPointer<frmVideo> window = records.Window();
    ASSERT_TRUE(window);
    EXPECT_EQ(fakes.prompter.prompts.at(0).title, "View Student Record");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Ann Baker - Lakeside");
    EXPECT_EQ(window->kidName->text(), "Ann Baker");
    EXPECT_EQ(window->numDemerits->text(), "5 demerits");
    const GridAdapter* grid = window->grdVideoExtra;
    EXPECT_EQ(grid->Cols(), 9);
    EXPECT_EQ(grid->TextMatrix(0, 6), "description");
    // Grid row 0 holds the headings, so row 1 is yesterday's entry. It alone carries the mark in
    // column 0 and the 5 demerits; the month-old entry in row 2 has both cells empty.
    EXPECT_EQ(grid->TextMatrix(1, 0), QString(QChar(0xBB)));
    EXPECT_EQ(grid->TextMatrix(1, 1).toStdString(), GridDate(1));
    EXPECT_EQ(grid->TextMatrix(1, 5), "B");
    EXPECT_EQ(grid->TextMatrix(1, 7), "5");
    EXPECT_EQ(grid->TextMatrix(2, 1).toStdString(), GridDate(30));
    EXPECT_EQ(grid->TextMatrix(2, 0), "");
    EXPECT_EQ(grid->TextMatrix(2, 7), "");
    EXPECT_EQ(window->NotesTable->count(), 2);
    EXPECT_TRUE(window->chkowes->isVisibleTo(window));
    EXPECT_TRUE(window->chkowes->isChecked());
    // The record window restarts the timers when it closes, not before.
    EXPECT_FALSE(main.WebTimer->isActive());

    fakes.prompter.inputs = {std::string("theo moss")};
    window->Command6->click();
    frmVideo* next = records.Window();
    ASSERT_NE(next, nullptr);
    // Holds whether or not the first window has been deleted yet: a QPointer gives null then, and
    // next is known not to be null.
    EXPECT_NE(next, window.data());
    EXPECT_EQ(next->windowTitle(), "Theo Moss - Lakeside");
    EXPECT_EQ(ws.store.CurrentRecordNumber, 3);
    // Switching students closes one record window and opens another, and the timers must stay
    // stopped across that change.
    EXPECT_FALSE(main.WebTimer->isActive());

    next->cmdDone->click();
    // Zero stands for no current record, so closing the window must also let go of the student.
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    EXPECT_FALSE(records.RecordWindowShown());
    EXPECT_TRUE(main.WebTimer->isActive());
}

// A student named with what looks like mark-up: every label shows the text
// as it stands, and so does a message that quotes it.
TEST_F(frmVideoTest, DataIsShownAsItStandsNeverAsMarkUp) {
    // The changed record is written to the file before the window opens, because ShowFirstStudent
    // reads it from there.
    StudentRecord bo = OnDisk(1);
    bo.SetStudentName("<b>Bo</b>");
    ASSERT_EQ(ws.store.students.Write(1, bo.Bytes()), 0);
    ShowFirstStudent();
    frmVideo* window = records.Window();
    window->show();
    EXPECT_EQ(window->kidName->text(), "<b>Bo</b>");
    for (QLabel* label : window->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    // Drawn as it stands, the name is wider than the bold "Bo" alone.
    EXPECT_GT(window->kidName->sizeHint().width(),
              QFontMetrics(window->kidName->font()).horizontalAdvance(QStringLiteral("Bo")) * 3);

    QtPrompter prompter{window};
    // Starts as a value the check rejects, so the test also fails if the timer finds no message
    // box.
    Qt::TextFormat shown = Qt::AutoText;
    // Message blocks until its box is answered, so the look at the box and its accept must be
    // queued first.
    QTimer::singleShot(0, [&shown] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                shown = box->textFormat();
                box->accept();
            }
        }
    });
    prompter.Message({"<b>Bo</b> was late.", "VRS", MsgButtons::Ok, MsgIcon::None, 0});
    EXPECT_EQ(shown, Qt::PlainText);
}

TEST_F(frmVideoTest, TheNotesButtonOpensTheGeneralNoteAndClosingSavesIt) {
    ShowFirstStudent();
    // Copied out while the dialog is open, since the dialog may be gone once Release returns.
    QString title, caption;
    QTimer::singleShot(0, [&] {
        auto* notes = qobject_cast<frmComments*>(QApplication::activeModalWidget());
        ASSERT_NE(notes, nullptr);
        title = notes->EventScript->text();
        caption = notes->windowTitle();
        notes->MyNotePad->setPlainText(QStringLiteral("Called home."));
        // With this option ticked the general note is read back from a .nxt file; the entry note
        // test leaves it alone and finds a .txt file.
        notes->optNext->setChecked(true);
        notes->close();
    });
    Release(records.Window()->NotesButton);
    EXPECT_EQ(title, "General Notes:");
    EXPECT_EQ(caption, "Ann Baker : Comments ");
    // The note was typed without a line end, and the file holds it with a carriage return and line
    // feed added.
    EXPECT_EQ(dir.Read("Notes" + UpperAscii(ws.dates.VRSDIR) + "/1001/General.nxt"), "Called home.\r\n");
    EXPECT_FALSE(records.Window()->CommentOpen->isChecked());
    EXPECT_TRUE(records.Window()->grdVideoExtra->Table()->isEnabled());
}

// A note holding a character the notes cannot keep is refused when the
// window closes, the character named, and the window stays open with the
// note as typed; nothing is written until the note can be kept as typed. An
// accent typed as a combining mark is kept as the letter it makes.
TEST_F(frmVideoTest, ANoteTheFilesCannotHoldIsRefusedAndTheWindowStaysOpen) {
    ShowFirstStudent();
    const std::string note = "Notes" + UpperAscii(ws.dates.VRSDIR) + "/1001/General.nxt";
    bool stayedOpen = false;
    // Optional so that a callback that stopped early, leaving it unset, is not mistaken for "no
    // file was written".
    std::optional<bool> savedMeanwhile;
    fakes.prompter.answers = {MsgAnswer::Ok};
    QTimer::singleShot(0, [&] {
        auto* notes = qobject_cast<frmComments*>(QApplication::activeModalWidget());
        ASSERT_NE(notes, nullptr);
        // The e followed by U+0308 composes to one letter that Windows-1252 has, while U+0141 has
        // no place in that set. The message must therefore name 0x141 alone.
        notes->MyNotePad->setPlainText(QStringLiteral("Zoe\u0308 & \u0141ukasz"));
        notes->optNext->setChecked(true);
        notes->close();
        // Read straight after close, before the text is corrected, to show that the refusal kept
        // the window up.
        stayedOpen = notes->isVisible();
        savedMeanwhile = std::filesystem::exists(dir / note);
        notes->MyNotePad->setPlainText(QStringLiteral("Zoe\u0308 & Lukasz"));
        notes->close();
    });
    Release(records.Window()->NotesButton);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(savedMeanwhile, std::optional<bool>(false));
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, UnheldCharactersText({0x141}));
    EXPECT_TRUE(fakes.prompter.messages[0].utf8);
    // The byte EB is the composed letter in Windows-1252, so two typed characters became one byte.
    EXPECT_EQ(dir.Read(note), "Zo\xEB & Lukasz\r\n");
}

TEST_F(frmVideoTest, TheNotesColumnOpensTheRowsEntryNote) {
    ShowFirstStudent();
    QTableWidget* table = records.Window()->grdVideoExtra->Table();
    QString title;
    QTimer::singleShot(0, [&] {
        auto* notes = qobject_cast<frmComments*>(QApplication::activeModalWidget());
        ASSERT_NE(notes, nullptr);
        title = notes->EventScript->text();
        notes->MyNotePad->setPlainText(QStringLiteral("Left early."));
        notes->close();
    });
    // A release in the notes column of the first row.
    const QPoint at = table->viewport()->mapFrom(
        table,
        QPoint(twips(8400),
               table->viewport()->mapTo(table, table->visualRect(table->model()->index(0, 0)).center()).y()));
    // The x position is 8400 twips from the table's left edge and the y position is the middle of
    // model row 0, which is the first entry, as the model does not count the heading row. Both are
    // mapped to the viewport, because that is where a Qt table receives its mouse events.
    QMouseEvent release(QEvent::MouseButtonRelease, at, table->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &release);
    // The title is built from the row clicked, so it also proves that the release landed on
    // yesterday's entry.
    EXPECT_EQ(title.toStdString(), GridDate(1) + " abc  Infraction    Fighting ");
    EXPECT_EQ(
        dir.Read("Notes" + UpperAscii(ws.dates.VRSDIR) + "/1001/" + NoteFileStem("DabB1-" + Day(1)) + ".txt"),
        "Left early.\r\n");
}

TEST_F(frmVideoTest, QuickReportAndReportOptionsPrintTheStudentsReportWithTheTimersStopped) {
    ShowFirstStudent();
    QPointer<frmVideo> window = records.Window();
    // Matches the start of an item because the full report's heading goes on with a date.
    const auto printed = [&](const std::string& start) {
        return std::any_of(fakes.printer.items.begin(), fakes.printer.items.end(),
                           [&](const auto& it) { return it.text.starts_with(start); });
    };
    // Opening the record may already have logged timer calls; clearing them leaves those of the
    // quick report, which must be one stop followed by one start.
    timers.calls.clear();
    window->cmdQuickReport->click();
    EXPECT_TRUE(printed("Full Report (data collected since "));
    EXPECT_EQ(timers.calls, "stop start ");

    window->cmdReports->click();
    auto* options = window->findChild<frmReportOptions*>();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->isVisible());
    // Not being modal, the dialog lets the click return, so the test can work it directly without
    // a queued callback.
    EXPECT_FALSE(options->isModal());
    EXPECT_EQ(options->Label2->text(), "Ann Baker");
    EXPECT_FALSE(options->StartDate->isEnabled());
    // A date that is no date keeps the dialog open with the focus in its box.
    options->optFromTo->click();
    EXPECT_TRUE(options->StartDate->isEnabled());
    options->StartDate->setText("13-45-08");
    // Emptied so that the check below speaks of the refused print and not of the quick report
    // before it.
    fakes.printer.items.clear();
    fakes.prompter.answers = {MsgAnswer::Ok};
    options->cmdPrint->click();
    EXPECT_TRUE(options->isVisible());
    EXPECT_TRUE(fakes.printer.items.empty());
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, "The start date \"13-45-08\" is not a date.");

    // The bad date is still in its box, but the short report does not depend on it and prints.
    options->optShort->click();
    options->cmdPrint->click();
    EXPECT_FALSE(options->isVisible());
    EXPECT_TRUE(printed("Short Report"));
    // Shown again it is the same dialog, with the last choice.
    window->cmdReports->click();
    // Closing hides the dialog instead of discarding it, so a second click must not add another
    // child.
    EXPECT_EQ(window->findChildren<frmReportOptions*>().size(), 1);
    EXPECT_TRUE(options->optShort->isChecked());
    options->cmdCancel->click();
    EXPECT_FALSE(options->isVisible());
}

// The report options print what the record window shows: with "Show All"
// ticked the entries behind a restart marker too, as Quick Report does.
TEST_F(frmVideoTest, ReportOptionsFollowTheRecordWindowsShowAll) {
    // The marker lies five days back, between the two entries. Without "Show All" the entry of 30
    // days ago is left out along with the marker; with it both are printed.
    students[0].SetHistory(History({"DabB1-" + Day(1), "Rab1.." + Day(5), "DcdA1-" + Day(30)}));
    Open();
    ShowFirstStudent();
    QPointer<frmVideo> window = records.Window();
    ASSERT_FALSE(window->chkShowAll->isHidden());
    // Rules are left out so that two reports are compared by their text alone, in printed order.
    const auto printedTexts = [&] {
        std::vector<std::string> texts;
        for (const auto& it : fakes.printer.items) {
            if (it.kind != "rule")
                texts.push_back(it.text);
        }
        return texts;
    };
    const auto printed = [&](const std::string& text) {
        const auto texts = printedTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    for (const bool showAll : {false, true}) {
        SCOPED_TRACE(showAll);
        // A click toggles the box, so it is pressed when the state differs from the one wanted.
        if (window->chkShowAll->isChecked() != showAll)
            window->chkShowAll->click();
        fakes.printer.items.clear();
        window->cmdQuickReport->click();
        const std::vector<std::string> quick = printedTexts();
        EXPECT_EQ(printed("restart"), showAll);
        EXPECT_EQ(printed(GridDate(30)), showAll);

        fakes.printer.items.clear();
        window->cmdReports->click();
        // In the second round this is the dialog made in the first, so a "Show All" state taken
        // when it was built would give the wrong report here.
        auto* options = window->findChild<frmReportOptions*>();
        ASSERT_NE(options, nullptr);
        options->optFull->click();
        options->cmdPrint->click();
        EXPECT_EQ(printedTexts(), quick);
    }
}

TEST_F(frmVideoTest, CancelledLookUpLeavesTheTimersRunning) {
    frmMain main(ws);
    ws.timers = &main;
    ws.DataChanged = true;
    ws.paths.NetUserStatus = "Publish";
    // An empty optional is a cancelled prompt, which differs from an empty name that was
    // confirmed.
    fakes.prompter.inputs = {std::nullopt};
    main.cmdReport->click();
    EXPECT_EQ(records.Window(), nullptr);
    EXPECT_TRUE(main.WebTimer->isActive());
    EXPECT_TRUE(main.NetWorkTimer->isActive());
}

TEST_F(frmVideoTest, AnAssignmentMadeFromTheRecordShowsTheRecordAgain) {
    ws.site.DirectCodes = "c";
    ws.site.DirectAssignTable = {"c cheating"};
    ShowFirstStudent();
    QPointer<frmVideo> first = records.Window();
    // A double-click on the level presses Administrative Assignment.
    const QPointF at(2, 2);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, first->Varsen->mapToGlobal(at), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(first->Varsen, &doubleClick);
    frmDirectAssign* assign = nullptr;
    // The assignment window is searched for among the top-level widgets, and the visibility test
    // passes over any that are hidden.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<frmDirectAssign*>(top); found && found->isVisible())
            assign = found;
    }
    ASSERT_NE(assign, nullptr);
    assign->ListInfraction->setCurrentRow(0);
    assign->ListCons->setCurrentRow(1);
    assign->TextStaff->setText("abc");
    assign->cmdOK->click();

    frmVideo* again = records.Window();
    ASSERT_NE(again, nullptr);
    // The record is shown in a new window, not by refreshing the old one, although the student is
    // the same.
    EXPECT_NE(again, first.data());
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(ws.store.CurrentRecordNumber, 1);
    EXPECT_EQ(again->grdVideoExtra->TextMatrix(1, 3).trimmed(), "Admin. Assgn.");
    QApplication::processEvents();  // the first window and the assignment window go
    // The QPointer has turned null, which proves that the first window was deleted and not merely
    // hidden.
    EXPECT_FALSE(first);
}

// A double-click on a field of the upper frame opens the biographical
// editor in that field's box; a phone typed there and OK show in the record,
// unless it holds a character the record cannot hold.
TEST_F(frmVideoTest, AFieldDoubleClickOpensTheEditorOnThatFieldsBox) {
    ShowFirstStudent();
    frmVideo* window = records.Window();
    // Pairs each label with the object name of the editor box that must get the focus. The date
    // comes last because that case goes on to press OK, after which the labels held here are not
    // used again.
    const std::vector<std::pair<QLabel*, const char*>> cases = {{window->kidName, "StuName"},
                                                                {window->Phone, "StuPhone"},
                                                                {window->grade, "StuGrade"},
                                                                {window->StuNumber, "TextStuNum"},
                                                                {window->DataCollectedDate, "textDate"}};
    for (const auto& [field, box] : cases) {
        SCOPED_TRACE(box);
        const QPointF at(2, 2);
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, field->mapToGlobal(at), Qt::LeftButton,
                                Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &doubleClick);
        frmEditBio* editor = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<frmEditBio*>(top); found && found->isVisible())
                editor = found;
        }
        ASSERT_NE(editor, nullptr);
        // focusWidget gives the editor's own focus child, which Qt tracks even when the editor is
        // not the active window.
        EXPECT_EQ(editor->focusWidget()->objectName(), box);
        if (field != window->DataCollectedDate) {
            editor->Command2->click();
            // Lets the dismissed editor's pending events run before the next round looks for a
            // visible one.
            QApplication::processEvents();
            continue;
        }
        // A character the record cannot hold is refused by name and nothing is written.
        const std::string before = OnDisk(1).Bytes();
        editor->StuPhone->setText(QStringLiteral("555-0199 \u260E"));
        fakes.prompter.answers = {MsgAnswer::Ok};
        editor->Command1->click();
        ASSERT_EQ(fakes.prompter.messages.size(), 1u);
        EXPECT_EQ(fakes.prompter.messages[0].text, UnheldCharactersText({0x260E}));
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(OnDisk(1).Bytes(), before);
        editor->StuPhone->setText("555-0199");
        editor->Command1->click();
        QApplication::processEvents();
        // The window is asked for afresh, because OK may have replaced the one the test started
        // with.
        ASSERT_NE(records.Window(), nullptr);
        EXPECT_EQ(records.Window()->Phone->text().trimmed(), "555-0199");
    }
}

TEST_F(frmVideoTest, CancelledOwesConfirmationLeavesTheByteAndTheBox) {
    ShowFirstStudent();
    frmVideo* window = records.Window();
    fakes.prompter.answers = {MsgAnswer::Cancel};
    window->chkowes->click();
    EXPECT_EQ(fakes.prompter.messages.size(), 1u);
    // The click itself clears the tick before the question is asked, so a ticked box here means
    // that Cancel put it back. The file and the student in memory must both still hold 3.
    EXPECT_TRUE(window->chkowes->isChecked());
    EXPECT_EQ(OnDisk(1).ConsequenceByte(), 3);
    EXPECT_EQ(ws.store.CurrentStudent.ConsequenceByte(), 3);
}

TEST_F(frmVideoTest, HelpBoxSetsTheGridHeight) {
    ShowFirstStudent();
    frmVideo* window = records.Window();
    QWidget* grid = window->grdVideoExtra->Table();
    EXPECT_EQ(grid->height(), twips(4815));
    EXPECT_TRUE(window->txtHelpWindow->isHidden());
    window->helpCheck->click();
    // Opening the help box takes 1200 twips from the grid, 4815 down to 3615, and closing it gives
    // them back.
    EXPECT_EQ(grid->height(), twips(3615));
    EXPECT_TRUE(window->txtHelpWindow->isVisible());
    EXPECT_EQ(window->txtHelpWindow->toPlainText(), "Move pointer over data item to view help");
    window->helpCheck->click();
    EXPECT_EQ(grid->height(), twips(4815));
    EXPECT_TRUE(window->txtHelpWindow->isHidden());
}

TEST_F(frmVideoTest, PhotoFollowsTheRatioAndAClickEnlargesIt) {
    QImage picture(90, 120, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / "ann.png").string())));
    // Each line of the link file pairs a student number with a picture name; 1001 is also the
    // folder name of Ann's notes.
    dir.Write("links.txt", "\"1001\",\"ann.png\"\r\n");
    ws.settings.Photos = true;
    ws.settings.PhotoFolder = dir.Path().string() + "/";
    ws.settings.PhotoLinkFile = (dir / "links.txt").string();
    ws.settings.PhotoLinkColumns = 2;
    // The picture is 90 by 120, a ratio of about 1.33, so a size that follows 1.25 must come from
    // this setting and not from the image.
    ws.settings.PhotoRatio = 1.25;
    ShowFirstStudent();
    frmVideo* window = records.Window();
    EXPECT_FALSE(window->Photo->pixmap().isNull());
    EXPECT_TRUE(window->Label2->isHidden());
    EXPECT_EQ(window->photoFileName->text(), "ann.png");
    EXPECT_TRUE(window->Label1->isVisibleTo(window));
    EXPECT_EQ(window->PhotoSize(), FitPhotoRatio(PhotoPlace{}, 1.25));

    Release(window->Photo);
    // The height is the width times the ratio: 3750 × 1.25 = 4687.5. The frame is 80 wider and 170
    // taller than the photo, giving 3830 by 4857.5, and its geometry uses the height rounded to
    // 4858.
    EXPECT_EQ(window->PhotoSize(), (PhotoPlace{2300, 720, 3750, 4687.5, 3830, 4857.5}));
    EXPECT_EQ(window->PhotoFrame->geometry(), TwipsRect(2300, 720, 3830, 4858));
    Release(window->Photo);
    // The second release brings back the small size by the same sums: 900 × 1.25 = 1125, with a
    // frame of 980 by 1295.
    EXPECT_EQ(window->PhotoSize(), (PhotoPlace{1700, 120, 900, 1125, 980, 1295}));
}

}  // namespace
}  // namespace varsen::test
