#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <filesystem>

#include "ActivateWindow.h"
#include "app/gui/frmMain.h"
#include "base/FileSystem.h"
#include "entry/EncoderFixture.h"
#include "entry/FinishBatch.h"
#include "entry/gui/frmInfractions.h"
#include "platform/gui/GridAdapter.h"
#include "platform/gui/WarningLabel.h"
#include "platform/gui/WindowHelpers.h"
#include "store/StandAloneSharing.h"

namespace varsen::test {
namespace {

using frmInfractionsTest = EncoderFixture;
namespace fs = std::filesystem;

// The sharing users: the publisher "pat" and the editor "kim".
class KnownUsers : public StandAloneSharing {
public:
    bool KnownSender(Workspace&, std::string_view userId) override {
        return userId == "pat" || userId == "kim";
    }
};

// Keys pressed where the focus is, as the user types them.
void Press(int key, const QString& text = {}) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
}
void Type(const QString& text) {
    for (const QChar c : text)
        Press(c.isLetter() ? Qt::Key_A + (c.toLower().unicode() - 'a') : c.unicode(), QString(c));
}

// The workspace of the publisher "pat" in infraction mode, whose shared
// folder holds the other users' batches in "Alt"; returns that folder.
fs::path ShareAsPublisher(Workspace& ws, const fs::path& dir, SharingStartUp& known) {
    ws.MinorMode = 0;
    ws.sharingStartUp = &known;
    const fs::path alt = dir / "shared" / "Alt";
    fs::create_directories(alt);
    ws.paths.SharingPath = (dir / "shared").string() + "/";
    ws.paths.NetUserStatus = "Publish";
    ws.paths.UserId = "pat";
    return alt;
}

QStringList RowCells(const frmInfractions& window, int row) {
    QStringList cells;
    for (int col = 0; col < kColNote; ++col)
        cells << window.InfractionGrid->TextMatrix(row, col);
    return cells;
}

TEST_F(frmInfractionsTest, EntriesTypedWithNextAreWrittenByDone) {
    Open();
    ws.MinorMode = 0;
    frmInfractions window(ws);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Enter Infractions");
    EXPECT_EQ(window.lblCode->text(), "Infraction Code(s)");
    EXPECT_EQ(window.TextDate->text(), "10-15");
    EXPECT_TRUE(ws.lookup.InfractionEntryShown);

    // A name, given names first; the staff code behind blanks; a code in lower case.
    window.StuName->setText("ann baker");
    window.StaffCode->setText("  abc");
    window.InfractCode->setText(" b ");
    window.Command1->click();
    EXPECT_TRUE(window.warning->isHidden());
    EXPECT_EQ(window.StuName->text(), "Ann Baker");
    EXPECT_EQ(window.StaffCode->text(), "abc ");
    EXPECT_EQ(window.counter->text(), "2");

    // A student number shows tagged; the codes stand in typed order, newest entry on top.
    window.StuName->setText("1003");
    window.InfractCode->setText("ac");
    window.Command1->click();
    EXPECT_EQ(window.InfractionGrid->Rows(), 13 + 3);
    EXPECT_EQ(RowCells(window, 0), (QStringList{"10-15", "[1003] Theo Moss", "abc ", "A", "Late"}));
    EXPECT_EQ(RowCells(window, 1), (QStringList{"", "", "", "C", "Gum"}));
    EXPECT_EQ(RowCells(window, 2), (QStringList{"10-15", "Ann Baker", "abc ", "B", "Fighting"}));
    EXPECT_EQ(window.InfractionGrid->TextMatrix(3, kColCode), "");

    // The absence leading other codes is refused: no row is added.
    window.InfractCode->setText("0a");
    window.Command1->click();
    EXPECT_TRUE(window.warning->isVisible());
    EXPECT_EQ(window.warning->text(),
              "An absence (code 0) is entered on its own. Please enter the other codes as a second entry.");
    EXPECT_EQ(window.InfractionGrid->Rows(), 16);
    EXPECT_EQ(window.counter->text(), "3");

    window.cmdDone->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(ws.lookup.InfractionEntryShown);
    EXPECT_TRUE(fakes.prompter.messages.empty())
        << (fakes.prompter.messages.empty() ? "" : fakes.prompter.messages[0].text);
    EXPECT_EQ(OnDisk(1).Cell(0), "DabB1XDB");
    // C stands later in the list than A: it leads, A follows as a further code.
    EXPECT_EQ(OnDisk(3).Cell(0), "DabC@XDB");
    EXPECT_EQ(OnDisk(3).Cell(1), "MabA .DB");
}

// The date warning goes once the box holds a date it takes: typed, or
// reached with the arrows.
TEST_F(frmInfractionsTest, AGoodDateAfterARefusedOneTakesTheDateWarningAway) {
    ws.dates.OpenYear = 2008;
    Open();
    ws.MinorMode = 0;
    frmInfractions window(ws);
    window.show();
    for (const bool arrow : {false, true}) {
        SCOPED_TRACE(arrow ? "arrow" : "typed");
        window.TextDate->setText("07-31");
        window.Command1->click();
        ASSERT_TRUE(window.warning->isVisible());
        EXPECT_EQ(window.warning->text(), "The 2008-2009 school year begins on Aug 1.");
        if (arrow)
            window.cmdDayOn->click();
        else
            window.TextDate->setText("08-01");
        EXPECT_EQ(window.TextDate->text(), "08-01");
        EXPECT_TRUE(window.warning->isHidden());
    }
    // Another box's warning stays while the date changes.
    window.StuName->setText("ann baker");
    window.StaffCode->setText("xyz");
    window.InfractCode->setText("b");
    window.Command1->click();
    ASSERT_TRUE(window.warning->isVisible());
    const QString staffWarning = window.warning->text();
    window.TextDate->setText("10-14");
    EXPECT_TRUE(window.warning->isVisible());
    EXPECT_EQ(window.warning->text(), staffWarning);
}

// The arrows step the date box a calendar day and stay, saying why, where
// the next day would leave the open year or lie more than half a year from
// today (its month and day would name another year's day).
TEST_F(frmInfractionsTest, TheArrowsSayWhyTheDateStays) {
    ws.dates.OpenYear = 2008;
    Open();
    ws.MinorMode = 0;
    frmInfractions window(ws);
    window.show();
    const QString tooFar = QString::fromLatin1(kTooFarFromTodayReason.data()) + ".";
    struct Step {
        const char* from;
        QPushButton* button;
        const char* to;
        QString warning;  // empty: none shown
    };
    for (const Step& step :
         {Step{"04-14", window.cmdDayOn, "04-15", {}}, Step{"04-15", window.cmdDayOn, "04-15", tooFar},
          Step{"04-15", window.cmdDayBack, "04-14", {}},
          Step{"08-01", window.cmdDayBack, "08-01", "The 2008-2009 school year begins on Aug 1."},
          Step{"07-30", window.cmdDayOn, "07-31", {}}}) {
        SCOPED_TRACE(step.from);
        window.warning->hide();
        window.TextDate->setText(step.from);
        step.button->click();
        EXPECT_EQ(window.TextDate->text(), step.to);
        EXPECT_EQ(window.warning->isVisible(), !step.warning.isEmpty());
        if (!step.warning.isEmpty()) {
            EXPECT_EQ(window.warning->text(), step.warning);
        }
    }
}

// Writes every note it is shown to the same file.
class WritingNotesWindow : public NotesWindow {
public:
    EntryNoteOutcome ShowEntryNote(Workspace&, const EntryNoteRequest&) override {
        ++shown;
        return {EntryNoteAction::Written, "/school/notes/1001/note1.txt"};
    }
    int shown = 0;
};

// A click on an entry's note cell, while another entry stands selected,
// writes the note; the grid stays where it was, and the cell shows the
// note's picture, not the note file's path.
TEST_F(frmInfractionsTest, ANoteAddedLeavesTheGridInPlaceAndShowsItsPictureOnly) {
    Open();
    ws.MinorMode = 0;
    WritingNotesWindow notes;
    ws.notesWindow = &notes;
    frmInfractions window(ws);
    window.show();
    window.StuName->setText("1003");
    window.StaffCode->setText("abc");
    window.InfractCode->setText("b");
    window.Command1->click();
    window.StuName->setText("ann baker");
    window.InfractCode->setText("bc");
    window.Command1->click();

    QTableWidget* table = window.InfractionGrid->Table();
    const auto click = [table](int row, int col) {
        const QRect cell = table->visualItemRect(table->item(row, col));
        const QPoint at(std::min(cell.left() + 4, table->viewport()->width() - 2), cell.center().y());
        ASSERT_TRUE(table->viewport()->rect().contains(at));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, table->viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(table->viewport(), &event);
        }
        QApplication::processEvents();
    };
    const QIcon noNote = table->item(0, kColNote)->icon();
    int scrolled = 0;
    QObject::connect(table->horizontalScrollBar(), &QScrollBar::valueChanged,
                     [&scrolled](int value) { scrolled = std::max(scrolled, value); });
    click(2, kColStudent);  // Theo Moss's entry stands selected
    ASSERT_TRUE(window.cmdDelete->isEnabled());
    click(0, kColNote);  // Ann Baker's note
    ASSERT_EQ(notes.shown, 1);
    EXPECT_EQ(ws.EntryWindowNotes, std::vector<std::string>{"/school/notes/1001/note1.txt"});
    EXPECT_EQ(scrolled, 0);
    EXPECT_EQ(table->columnViewportPosition(kColDate), 0);
    for (int row : {0, 1})
        EXPECT_EQ(window.InfractionGrid->TextMatrix(row, kColNote), "") << row;
    EXPECT_FALSE(table->item(0, kColNote)->icon().isNull());
    EXPECT_NE(table->item(0, kColNote)->icon().cacheKey(), noNote.cacheKey());
}

// While the journal of a batch stopped part way waits, "Done" enters
// nothing: the user is told, and the entries stay in the grid.
TEST_F(frmInfractionsTest, DoneKeepsTheEntriesWhileAStoppedBatchWaits) {
    Open();
    dir.Write("Batch Journal.txt", "");
    frmInfractions window(ws);
    window.show();
    window.StuName->setText("ann baker");
    window.StaffCode->setText("abc");
    window.InfractCode->setText("b");
    window.Command1->click();

    fakes.prompter.answers = {MsgAnswer::Ok};
    window.cmdDone->click();
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_TRUE(fakes.prompter.messages[0].text.starts_with(
        "An earlier batch that was stopped part way has not been completed yet"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(RowCells(window, 0), (QStringList{"10-15", "Ann Baker", "abc ", "B", "Fighting"}));
    EXPECT_EQ(OnDisk(1).Cell(0), kEmptyHistoryCell);

    // Once the start has completed it, "Done" goes on.
    fs::remove(dir / "Batch Journal.txt");
    window.cmdDone->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(OnDisk(1).Cell(0), "DabB1XDB");
}

TEST_F(frmInfractionsTest, AfterEnterTheNextNameTypedReplacesTheLastOne) {
    Open();
    ws.MinorMode = 0;
    frmInfractions window(ws);
    ASSERT_TRUE(Activate(window));
    ASSERT_EQ(QApplication::focusWidget(), window.StuName);
    window.StaffCode->setText("abc");
    window.InfractCode->setText("b");

    Type("ann baker");
    Press(Qt::Key_Return);
    EXPECT_EQ(RowCells(window, 0), (QStringList{"10-15", "Ann Baker", "abc ", "B", "Fighting"}));
    EXPECT_EQ(QApplication::focusWidget(), window.StuName);
    EXPECT_EQ(BackColor(window.StuName), ColorFromBgr(kLightBlueBgr));

    Type("theo moss");
    EXPECT_EQ(window.StuName->text().toStdString(), "theo moss");
    Press(Qt::Key_Enter);
    EXPECT_EQ(RowCells(window, 0), (QStringList{"10-15", "Theo Moss", "abc ", "B", "Fighting"}));
    EXPECT_EQ(window.counter->text(), "3");
}

TEST_F(frmInfractionsTest, ThePublisherLoadsAWaitingBatchAboveItsRowsAndHandsItBackOnCancel) {
    Open();
    KnownUsers known;
    const fs::path alt = ShareAsPublisher(ws, dir.Path(), known);
    ASSERT_EQ(WriteTextFileAtomic(alt / "kim.put", {"10-14\tAnn Baker\tabc \tA\tLate", "\t\t\tB\tFighting"}),
              kFileOk);

    fakes.prompter.answers = {MsgAnswer::Ok};
    frmInfractions window(ws);
    window.show();
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].title, "VRS Sharing");
    EXPECT_TRUE(window.fraAltEntry->isVisible());
    EXPECT_TRUE(window.fraWorking->isHidden());
    EXPECT_TRUE(window.cmdOverRide->isHidden());
    ASSERT_EQ(window.listAltEntry->count(), 1);
    EXPECT_EQ(window.listAltEntry->item(0)->text(), "kim");

    // A typed entry stays below the loaded ones.
    window.StuName->setText("1003");
    window.StaffCode->setText("abc");
    window.InfractCode->setText("c");
    window.Command1->click();
    emit window.listAltEntry->itemDoubleClicked(window.listAltEntry->item(0));
    EXPECT_EQ(RowCells(window, 0), (QStringList{"10-14", "Ann Baker", "abc ", "A", "Late"}));
    EXPECT_EQ(RowCells(window, 1), (QStringList{"", "", "", "B", "Fighting"}));
    EXPECT_EQ(RowCells(window, 2), (QStringList{"10-15", "[1003] Theo Moss", "abc ", "C", "Gum"}));
    EXPECT_EQ(window.counter->text(), "4");
    EXPECT_EQ(window.listAltEntry->count(), 0);
    EXPECT_TRUE(fs::exists(alt / "kim.del"));

    // Cancel gives the loaded batch back to the waiting ones.
    fakes.prompter.answers.push_back(MsgAnswer::Yes);
    window.Command3->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(fs::exists(alt / "kim.put"));
    EXPECT_FALSE(fs::exists(alt / "kim.del"));
}

// The publisher is told that someone is still entering infractions and to
// double-click the name to send a message: the double-click opens the
// message window addressed to that user.
TEST_F(frmInfractionsTest, ADoubleClickOnAUserAtWorkOpensAMessageToThem) {
    struct RecordingMessages : MessageWindow {
        bool OpenTo(Workspace&, const std::string& addressee) override {
            opened.push_back(addressee);
            return true;
        }
        std::vector<std::string> opened;
    } messages;
    Open();
    KnownUsers known;
    const fs::path alt = ShareAsPublisher(ws, dir.Path(), known);
    ws.messageWindow = &messages;
    ASSERT_EQ(WriteTextFileAtomic(alt / "kim%2Ex.wrk", {"10-14\tAnn Baker\tabc \tA\tLate"}), kFileOk);

    fakes.prompter.answers = {MsgAnswer::Ok};
    frmInfractions window(ws);
    window.show();
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_NE(fakes.prompter.messages[0].text.find("Double click the name(s) in the frame to send a message"),
              std::string::npos);
    EXPECT_TRUE(window.fraWorking->isVisible());
    ASSERT_EQ(window.listWorking->count(), 1);
    emit window.listWorking->itemDoubleClicked(window.listWorking->item(0));
    EXPECT_EQ(messages.opened, std::vector<std::string>{"kim.x"});
}

TEST_F(frmInfractionsTest, EntriesNotEnteredEarlierAreOfferedAndGoBackOnCancel) {
    Open();
    ws.MinorMode = 0;
    const NotEnteredEntry kept{{"10-14", "Ann Baker", "abc ", "AB", ""}, "student not found"};
    ASSERT_EQ(KeepNotEntered(ws, {kept}, false), kFileOk);

    fakes.prompter.answers.push_back(MsgAnswer::Yes);
    {
        frmInfractions window(ws);
        window.show();
        ASSERT_EQ(fakes.prompter.messages.size(), 1u);
        EXPECT_EQ(fakes.prompter.messages[0].title, "Entries Not Entered");
        EXPECT_EQ(RowCells(window, 0), (QStringList{"10-14", "Ann Baker", "abc ", "A", "Late"}));
        EXPECT_EQ(RowCells(window, 1), (QStringList{"", "", "", "B", "Fighting"}));
        EXPECT_EQ(window.counter->text(), "2");
        EXPECT_TRUE(ReadNotEntered(ws, false).empty());

        fakes.prompter.answers.push_back(MsgAnswer::Yes);  // "Are you sure?"
        window.Command3->click();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(ReadNotEntered(ws, false), std::vector<NotEnteredEntry>{kept});
    }
    // Taken again and entered by "Done".
    fakes.prompter.answers.push_back(MsgAnswer::Yes);
    frmInfractions window(ws);
    window.show();
    window.cmdDone->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(fs::exists(dir / "Not Entered.txt"));
    EXPECT_EQ(OnDisk(1).Cell(0), "DabB1X" + Day(1));
}

TEST_F(frmInfractionsTest, TheMainWindowOpensTheEntryWindowWithTheOfferedEntriesCounted) {
    Open();
    const NotEnteredEntry kept{{"10-14", "Ann Baker", "abc ", "AB", ""}, "student not found"};
    ASSERT_EQ(KeepNotEntered(ws, {kept}, false), kFileOk);

    frmMain main(ws);
    main.show();
    fakes.prompter.answers.push_back(MsgAnswer::Yes);
    main.Infractions->click();
    auto* window = main.findChild<frmInfractions*>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(RowCells(*window, 0), (QStringList{"10-14", "Ann Baker", "abc ", "A", "Late"}));
    // The entry taken back counts: the next one typed is the second.
    EXPECT_EQ(window->counter->text(), "2");
}

}  // namespace
}  // namespace varsen::test
