/*
 * Takes discipline slips one at a time, gathers them in a grid and hands them on as a batch.
 * "Next" checks the boxes and adds rows to grid_, the model RefreshGrid copies to the table.
 * selection_ is a row range in grid_, so it must be shifted when rows go in above it and cleared
 * when its rows go. "Done" sends the batch through FinishBatch and "Cancel" returns what was
 * borrowed; both end in CloseWindow, where closing_ lets the close go through. A publishing
 * workstation also gets lists for loading other users' batches.
 */
#include "entry/gui/frmInfractions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <filesystem>

#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/EntryNotes.h"
#include "entry/FinishBatch.h"
#include "entry/Messages.h"
#include "entry/SharedBatches.h"
#include "entry/UndoClearSlips.h"
#include "platform/gui/GridAdapter.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TypeOverMark.h"
#include "platform/gui/WarningLabel.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"
#include "store/records/DayCode.h"

namespace varsen {

namespace {

constexpr int kFormWidth = 10920;
constexpr int kFormHeight = 5775;
constexpr std::array<int, kEntryGridCols> kColumnWidths{500, 2120, 500, 250, 3300, 1700};
constexpr int kBoxTop = 3360;
constexpr int kBoxHeight = 315;
constexpr int kLabelTop = 3720;
constexpr int kButtonWidth = 1455;
constexpr int kButtonHeight = 495;
constexpr int kButtonLeft = 7680;
// The first column ends at 7680 + 1455 = 9135, which leaves 105 twips between the two columns of
// buttons.
constexpr int kButtonLeft2 = 9240;
// The note pictures, 450 by 210 twips.
constexpr int kNotePictureHeight = 210;
// The bytes run blue, green, red from the top, so this is pure blue and not red.
constexpr std::uint32_t kHintBlueBgr = 0xFF0000;
// The publisher's frames share the strip under the warning.
constexpr int kSharingTop = 4740;
// Three frames start at 120, 3720 and 7320: each step is this width plus a gap of 120, and the
// last frame ends at 10800.
constexpr int kSharingFrameWidth = 3480;
constexpr int kSharingFrameHeight = 975;
// The frame over a reloaded batch log fills the width between the labels
// under the boxes and the publisher's frames.
constexpr int kFrame4Top = 4020;

constexpr std::string_view kNoStudentNumberStart =
    "VRS uses the student's ID number to store notes and comments. ";
constexpr std::string_view kNoStudentNumberEnd =
    "'s record does not have a student number. Before you can add a comment you need to edit the "
    "biographical data for this student and include a unique student number.";

// The user leaving a box, as against another window or a popup taking the
// focus, or the window moving it.
bool UserLeft(const QEvent* event) {
    // The cast holds for focus events only, so this may be called from the FocusOut case and not
    // for other events.
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* MakeBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

}  // namespace

frmInfractions::frmInfractions(Workspace& ws, QWidget* parent)
    : QDialog(parent), ws_(ws), minorMode_(ws.MinorMode == 1) {
    setObjectName("frmInfractions");
    ApplyFormStyle(this);
    SetFormSizeTwips(this, kFormWidth, kFormHeight);
    SetBackColor(this, ColorFromBgr(kWhiteBgr));
    setFont(FormFont("MS Sans Serif", 8.25));
    imgGraphic = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    imgGraphic2 = style()->standardIcon(QStyle::SP_FileIcon);

    BuildGrid();
    BuildBoxes();
    BuildButtons();
    BuildDateFrame();
    BuildHint();
    BuildSharing();
    setTabOrder(StuName, StaffCode);
    setTabOrder(StaffCode, InfractCode);
    setTabOrder(InfractCode, Command1);

    // Every key reaches the window first: PageUp and PageDown move the date
    // from wherever the focus is.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    // Comes last because Load sets texts and focus, which runs handlers and the event filter; by
    // now the widgets they use exist.
    RunGuarded([this] { Load(); });
}

frmInfractions::~frmInfractions() {
    // CloseWindow clears these two as well. They are repeated for a window that is destroyed
    // without going through it.
    ws_.lookup.InfractionEntryShown = false;
    ws_.EntryWindowNotes.clear();
    // A window destroyed without "Done" or "Cancel" loses no entry either.
    varsen::ReturnNotEntered(ws_, minorMode_, notEntered_);
}

void frmInfractions::BuildGrid() {
    InfractionGrid = new GridAdapter(this, "InfractionGrid");
    QTableWidget* table = InfractionGrid->Table();
    PlaceTwips(table, 120, 240, 7332, 3012);
    // The grid is highlighted by the window alone: a click selects an entry.
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setIconSize(QSize(twips(kNotePictureHeight), twips(kNotePictureHeight)));
    // The table never takes the focus, so clicking an entry leaves the user in the box being typed
    // in and does not set off the checks made when a box is left.
    table->setFocusPolicy(Qt::NoFocus);
    connect(InfractionGrid, &GridAdapter::MouseUp, this, [this](Qt::MouseButton, Qt::KeyboardModifiers) {
        // The cell is read now and captured by value, because the timer's handler runs after this
        // one has returned.
        const int row = InfractionGrid->MouseRow(), col = InfractionGrid->MouseCol();
        // After the table has handled the release itself.
        QTimer::singleShot(0, this, [this, row, col] { RunGuarded([&] { GridMouseUp(row, col); }); });
    });
}

void frmInfractions::BuildBoxes() {
    counter = MakeLabel(this, "counter", QStringLiteral("1"));
    counter->setFont(FormFont("MS Sans Serif", 9.75, true));
    counter->setAlignment(Qt::AlignCenter);
    PlaceTwips(counter, 120, kBoxTop, 375, kBoxHeight);

    StuName = MakeBox(this, "StuName");
    PlaceTwips(StuName, 600, kBoxTop, 2775, kBoxHeight);
    StaffCode = MakeBox(this, "StaffCode");
    PlaceTwips(StaffCode, 3480, kBoxTop, 855, kBoxHeight);
    InfractCode = MakeBox(this, "InfractCode");
    PlaceTwips(InfractCode, 4440, kBoxTop, 1455, kBoxHeight);
    studentMark_ = new TypeOverMark(StuName);
    staffMark_ = new TypeOverMark(StaffCode);
    codeMark_ = new TypeOverMark(InfractCode);

    lblStudent = MakeLabel(this, "lblStudent", QStringLiteral(" Student Name"));
    PlaceTwips(lblStudent, 600, kLabelTop, 2775, 255);
    lblStaff = MakeLabel(this, "lblStaff", QStringLiteral(" Staff Code"));
    PlaceTwips(lblStaff, 3480, kLabelTop, 855, 255);
    lblCode = MakeLabel(this, "lblCode", ToQt(std::string(kInfractionCodeCaption)));
    PlaceTwips(lblCode, 4440, kLabelTop, 1815, 255);

    warning = new WarningLabel(this);
    warning->setObjectName("warning");
    warning->setText(QStringLiteral("WARNING"));
    warning->setFont(FormFont("MS Sans Serif", 13.5));
    // Two lines of the largest text, just clear of the publisher's frames.
    PlaceTwips(warning, 120, 4080, 10680, 645);
}

void frmInfractions::BuildButtons() {
    auto place = [this](const char* name, const char* caption, int left, int top, int width) {
        QPushButton* button = MakeButton(this, name, QString::fromLatin1(caption));
        PlaceTwips(button, left, top, width, kButtonHeight);
        return button;
    };
    Command1 = place("Command1", "Next", kButtonLeft, 1680, kButtonWidth);
    // Enter in one of the boxes presses "Next", so slips can be typed one after another without
    // the mouse.
    Command1->setDefault(true);
    cmdDone = place("cmdDone", "Done", kButtonLeft2, 1680, kButtonWidth);
    cmdDelete = place("cmdDelete", "Delete", kButtonLeft, 2280, kButtonWidth);
    cmdCancelDelete = place("cmdCancelDelete", "Cancel Delete", kButtonLeft2, 2280, kButtonWidth);
    // The width spans both columns: 9240 + 1455 - 7680 = 3015.
    cmdUndoClear = place("cmdUndoClear", "Undo 'Clear Slips'", kButtonLeft, 2880, 3015);
    Command3 = place("Command3", "Cancel", kButtonLeft2, 3480, kButtonWidth);
    cmdOverRide = place("cmdOverRide", "Over Ride", kButtonLeft, 3480, kButtonWidth);
    cmdOverRide->hide();
    // Both delete buttons are enabled only while selection_ holds an entry. GridMouseUp turns them
    // on, and code that resets selection_ must turn them off again.
    cmdDelete->setEnabled(false);
    cmdCancelDelete->setEnabled(false);

    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command1Click(); }); });
    connect(cmdDone, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdDoneClick(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command3Click(); }); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdDeleteClick(); }); });
    connect(cmdUndoClear, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdUndoClearClick(); }); });
    connect(cmdCancelDelete, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdCancelDeleteClick(); }); });
}

void frmInfractions::BuildDateFrame() {
    fraDate = new QGroupBox(ToQt(std::string(kUseThisDateCaption)), this);
    fraDate->setObjectName("fraDate");
    PlaceTwips(fraDate, kButtonLeft, 120, 3120, 1455);
    cmdDayBack = MakeButton(fraDate, "cmdDayBack", QStringLiteral("<"));
    PlaceTwips(cmdDayBack, 120, 300, 375, 375);
    TextDate = MakeBox(fraDate, "TextDate");
    PlaceTwips(TextDate, 600, 300, 1215, 375);
    cmdDayOn = MakeButton(fraDate, "cmdDayOn", QStringLiteral(">"));
    PlaceTwips(cmdDayOn, 1920, 300, 375, 375);
    lblPageKeys = MakeLabel(fraDate, "lblPageKeys", QStringLiteral("[pgDwn]  [PgUp] "));
    PlaceTwips(lblPageKeys, 120, 720, 2175, 255);
    chkChangeAll = new QCheckBox(QStringLiteral("Change all "), fraDate);
    chkChangeAll->setObjectName("chkChangeAll");
    PlaceTwips(chkChangeAll, 120, 1020, 1095, 255);
    chkChangeAll->hide();
    lblChangeAll = MakeLabel(fraDate, "lblChangeAll", QStringLiteral("entries to this date!"));
    PlaceTwips(lblChangeAll, 1215, 1020, 1800, 255);
    lblChangeAll->hide();

    connect(cmdDayBack, &QPushButton::clicked, this, [this] { RunGuarded([this] { ShiftDate(-1); }); });
    connect(cmdDayOn, &QPushButton::clicked, this, [this] { RunGuarded([this] { ShiftDate(1); }); });
    // Raised by typing and by setText alike, so a date reached through the day buttons gets the
    // same treatment as one typed in.
    connect(TextDate, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { TextDateChange(); }); });
    // clicked is not raised by setChecked, so chkChangeAllClick can untick the box without being
    // entered again.
    connect(chkChangeAll, &QCheckBox::clicked, this, [this] { RunGuarded([this] { chkChangeAllClick(); }); });
}

void frmInfractions::BuildHint() {
    fraHint = new QGroupBox(QStringLiteral("Hint:"), this);
    fraHint->setObjectName("fraHint");
    PlaceTwips(fraHint, 120, 4740, 10680, 975);
    auto* picture = MakeLabel(fraHint, "picHint", QString());
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(twips(480)));
    PlaceTwips(picture, 120, 240, 480, 480);
    auto* line1 = MakeLabel(fraHint, "lblHint1",
                            QStringLiteral("When entering a large number of slips, break up the task"));
    PlaceTwips(line1, 720, 240, 9800, 255);
    auto* line2 = MakeLabel(
        fraHint, "lblHint2",
        QStringLiteral("into smaller batches. Click 'Done' to process your entries and clear the list."));
    PlaceTwips(line2, 720, 540, 9800, 255);
    SetForeColor(line1, ColorFromBgr(kHintBlueBgr));
    SetForeColor(line2, ColorFromBgr(kHintBlueBgr));
    fraHint->hide();
}

void frmInfractions::BuildSharing() {
    // `list` is a reference to the pointer member, so the helper sets listAltEntry, listWorking or
    // SortedFiles while it returns the frame around it.
    auto frameWithList = [this](const char* frameName, std::string_view caption, const char* listName,
                                int left, QListWidget*& list) {
        auto* frame = new QGroupBox(ToQt(std::string(caption)), this);
        frame->setObjectName(frameName);
        PlaceTwips(frame, left, kSharingTop, kSharingFrameWidth, kSharingFrameHeight);
        list = new QListWidget(frame);
        list->setObjectName(listName);
        PlaceTwips(list, 120, 240, kSharingFrameWidth - 240, kSharingFrameHeight - 315);
        frame->hide();
        return frame;
    };
    fraAltEntry = frameWithList("fraAltEntry", kOthersEntriesCaption, "listAltEntry", 120, listAltEntry);
    fraWorking = frameWithList("fraWorking", kCurrentlyWorkingCaption, "listWorking", 3720, listWorking);
    fraPrevious = frameWithList("fraPrevious", kPreviousEntriesCaption, "SortedFiles", 7320, SortedFiles);
    // These two lists are used by their text, so Qt may sort them. SortedFiles must keep the order
    // it was filled in: its row number is used as the index into PrevEntries.
    listAltEntry->setSortingEnabled(true);
    listWorking->setSortingEnabled(true);

    Frame4 = new QGroupBox(this);
    Frame4->setObjectName("Frame4");
    PlaceTwips(Frame4, 120, kFrame4Top, 10680, kSharingTop - kFrame4Top);
    lblPrevious = MakeLabel(Frame4, "lblPrevious", ToQt(std::string(kPreviousEntriesWarning)));
    lblPrevious->setWordWrap(true);
    lblPrevious->setFont(FormFont("MS Sans Serif", 9.75, true));
    lblPrevious->setAutoFillBackground(true);
    SetBackColor(lblPrevious, ColorFromBgr(kYellowBgr));
    SetForeColor(lblPrevious, ColorFromBgr(kRedBgr));
    // Two lines of its bold text, under the frame's caption.
    PlaceTwips(lblPrevious, 60, 210, 10560, 480);
    Frame4->hide();

    connect(listAltEntry, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The text is copied before the handler runs, because the handler refreshes the list and
        // that deletes the clicked item.
        const QString stem = item->text();
        RunGuarded([&] { listAltEntryDblClick(stem); });
    });
    // A user still entering infractions gets a message: the list names each
    // by the stem of the batch file.
    connect(listWorking, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const std::string user = SenderOfBatch(FromQt(item->text()));
        RunGuarded([&] { ws_.Messages().OpenTo(ws_, user); });
    });
    connect(SortedFiles, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int index = SortedFiles->row(item);
        RunGuarded([&] { SortedFilesDblClick(index); });
    });
    connect(cmdOverRide, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdOverRideClick(); }); });
}

void frmInfractions::Load() {
    ws_.lookup.InfractionEntryShown = true;
    TODAY(ws_.dates, *ws_.platform.clock);
    CentreOnScreen(this);
    InfractionGrid->SetRows(kEntryGridMinRows);
    InfractionGrid->SetCols(kEntryGridCols);
    for (int col = 0; col < kEntryGridCols; ++col)
        InfractionGrid->SetColWidth(col, kColumnWidths[static_cast<std::size_t>(col)]);
    RefreshGrid();

    const EntryWindowTexts texts = EntryTexts(ws_, minorMode_);
    setWindowTitle(ToQt(texts.caption));
    lblCode->setText(ToQt(texts.codeLabel));
    cmdDone->setText(ToQt(texts.done));

    // This setText runs TextDateChange. It has to come before OfferNotEntered: with entries
    // already in the grid it would bring up the "Change all" box as the window opens.
    TextDate->setText(ToQt(TodayDateBox(ws_)));
    studentMark_->Mark();
    StuName->setFocus();

    if (!ws_.paths.UserId.empty())
        CheckMyMessages();
    if (PublishesEntries(ws_))
        SharingSetUp();
    OfferNotEntered();
}

void frmInfractions::OfferNotEntered() {
    // The member function hides the free function of the same name, hence the qualifier. The
    // entries put into grid_ are also remembered in notEntered_, so that leaving without "Done"
    // can return them to their file.
    notEntered_ = varsen::OfferNotEntered(ws_, minorMode_, grid_);
    if (!notEntered_.message.empty())
        Tell(ws_.platform, notEntered_.message, std::string(kNotEnteredTitle));
    if (notEntered_.entries.empty())
        return;
    // The counter shows the number of the slip about to be typed. Starting at 1, three entries
    // taken over make it 4.
    SetCounter(Counter() + static_cast<int>(notEntered_.entries.size()));
    RefreshGrid();
}

void frmInfractions::ReturnNotEntered() {
    const std::string message = varsen::ReturnNotEntered(ws_, minorMode_, notEntered_);
    if (!message.empty())
        Tell(ws_.platform, message, std::string(kNotEnteredTitle), MsgIcon::Exclamation);
}

void frmInfractions::SharingSetUp() {
    const PublisherSetUp setUp = PublisherEntrySetUp(ws_, minorMode_);
    if (setUp.previous) {
        PrevEntries = *setUp.previous;
        // The list and PrevEntries are filled in step: row n of the list is PrevEntries[n], which
        // SortedFilesDblClick depends on.
        for (const PreviousEntry& entry : PrevEntries)
            SortedFiles->addItem(ToQt(entry.item));
        fraPrevious->show();
    }
    ShowAltLists(setUp.lists);
    if (setUp.showOverRide)
        cmdOverRide->show();
}

// Rebuilds both lists from nothing on each call. A frame appears once its list has something in it
// and then stays, even if a later refresh leaves the list empty.
void frmInfractions::ShowAltLists(const AltEntryLists& lists) {
    listAltEntry->clear();
    for (const std::string& stem : lists.waiting)
        listAltEntry->addItem(ToQt(stem));
    if (!lists.waiting.empty())
        fraAltEntry->show();
    listWorking->clear();
    for (const std::string& stem : lists.working)
        listWorking->addItem(ToQt(stem));
    if (!lists.working.empty())
        fraWorking->show();
}

void frmInfractions::CheckMyMessages() {
    const std::optional<ReceivedMessage> message = varsen::CheckMyMessages(ws_);
    // When ShowReceived returns false the text is told in a plain message box, so a message that
    // was fetched is still seen.
    if (message && !ws_.Messages().ShowReceived(ws_, message->sender, message->text))
        Tell(ws_.platform, message->text, std::string(kInstantMessageTitle), MsgIcon::Information);
}

void frmInfractions::RefreshAltEntry() {
    // Counted before the refresh, since ShowAltLists empties the list. The number goes along so
    // that the refresh can compare it with what is waiting now.
    const auto waitingBefore = static_cast<std::size_t>(listAltEntry->count());
    ShowAltLists(varsen::RefreshAltEntry(ws_, minorMode_, waitingBefore));
}

void frmInfractions::listAltEntryDblClick(const QString& stem) {
    StampLastActivity(ws_);
    const LoadedBatch loaded = LoadAltEntry(ws_, minorMode_, FromQt(stem), Counter());
    if (!loaded.lines.empty()) {
        grid_.PutLinesOnTop(ws_, minorMode_, loaded.lines);
        // The selected entry moved down with the rows put above it.
        if (selection_) {
            // One row per loaded line: with three lines loaded, a selection on rows 4 to 5 becomes
            // 7 to 8. Without the shift "Delete" would take out somebody else's entry.
            const int added = static_cast<int>(loaded.lines.size());
            selection_->first += added;
            selection_->last += added;
        }
        RefreshGrid();
    }
    // Set even when no lines came back: the counter returned by LoadAltEntry is the one that
    // counts from here on.
    SetCounter(loaded.counter);
    RefreshAltEntry();
}

void frmInfractions::cmdOverRideClick() {
    // An accepted override closes the window the way "Cancel" does, handing back what was loaded,
    // but without the question about unfinished entries.
    if (OverRide(ws_, minorMode_))
        CloseWindow(true);
}

void frmInfractions::SortedFilesDblClick(int index) {
    // row() gives -1 for an item that is no longer in its list, so the lower bound matters as much
    // as the upper.
    if (index < 0 || index >= static_cast<int>(PrevEntries.size()))
        return;
    const PreviousEntry& entry = PrevEntries[static_cast<std::size_t>(index)];
    // The log is read before anything is changed. If it yields no lines object, the grid, the
    // selection and the borrowed entries stay as they were.
    const std::optional<std::vector<std::string>> lines = ReloadBatchLog(entry);
    if (!lines)
        return;
    // The log takes the grid's place: entries taken from "Not Entered.txt"
    // would leave with their rows.
    ReturnNotEntered();
    grid_.ReplaceWithLines(ws_, minorMode_, *lines);
    // The selected rows went with the old grid. Left set, the range would highlight, and let the
    // user delete, rows of the log that were never chosen.
    selection_.reset();
    cmdDelete->setEnabled(false);
    cmdCancelDelete->setEnabled(false);
    SetCounter(static_cast<int>(lines->size()));
    RefreshGrid();
    Frame4->setTitle(ToQt(entry.item));
    Frame4->show();
    // Lets Command3Click close without asking, since the rows on show came from a log.
    viewingPrevious_ = true;
}

// Redraws the whole table from grid_, which holds the real rows; the table is only a picture of
// them. Code that changes grid_ has to call this afterwards, or the user goes on seeing the old
// rows.
void frmInfractions::RefreshGrid() {
    // The record window's fill keeps the pending notes the grid names.
    ws_.EntryWindowNotes.clear();
    for (const BatchEntry& entry : grid_.Batch().entries) {
        if (!entry.noteFile.empty())
            ws_.EntryWindowNotes.push_back(entry.noteFile);
    }
    QTableWidget* table = InfractionGrid->Table();
    InfractionGrid->SetRows(grid_.RowCount());
    for (int row = 0; row < grid_.RowCount(); ++row) {
        // The note cell shows the note's picture; the note file's path is
        // kept by the grid's rows, not shown.
        for (int col = 0; col < kEntryGridCols; ++col)
            InfractionGrid->SetTextMatrix(row, col, col == kColNote ? QString() : ToQt(grid_.Cell(row, col)));
        // item() returns null for a cell that has no item, so the picture is set only where there
        // is one.
        if (QTableWidgetItem* note = table->item(row, kColNote)) {
            switch (grid_.Rows()[static_cast<std::size_t>(row)].picture) {
                case NotePicture::None:
                    // The empty icon is set on purpose: rows move as entries come and go, and this
                    // cell may still show the picture of the entry that stood here before.
                    note->setIcon(QIcon());
                    break;
                case NotePicture::NoNote:
                    note->setIcon(imgGraphic2);
                    break;
                case NotePicture::Note:
                    note->setIcon(imgGraphic);
                    break;
            }
        }
    }
    Highlight();
}

void frmInfractions::Highlight() {
    QTableWidget* table = InfractionGrid->Table();
    // Clearing comes before the test, so that calling this with no selection removes the old
    // highlight. cmdCancelDeleteClick uses it for just that.
    table->clearSelection();
    if (!selection_)
        return;
    // The date column first: the current cell may be a note cell, and
    // moving to another row in that column would scroll the grid sideways.
    InfractionGrid->SetCol(kColDate);
    InfractionGrid->SetRow(selection_->first);
    InfractionGrid->SetRowSel(selection_->last);
    InfractionGrid->SetColSel(kColDescription);
}

// Shows why a box was refused and puts the user back in it with the type-over mark set, so the
// next name or code typed replaces the refused one.
void frmInfractions::Refuse(QLineEdit* box, TypeOverMark* mark, const std::string& message, bool beep) {
    warning->Warn(ToQt(message), beep ? WarningLabel::Sound::Beep : WarningLabel::Sound::Silent);
    // The label now speaks of something other than the date. With the flag left set,
    // TextDateChange would hide this message as soon as the date box held a good date.
    dateWarned_ = false;
    box->setFocus();
    mark->Mark();
}

int frmInfractions::Counter() const {
    // The label itself stores the count. Text that is not a number reads as 0, as toInt gives 0 on
    // failure.
    return counter->text().trimmed().toInt();
}

void frmInfractions::SetCounter(int value) {
    counter->setText(QString::number(value));
}

void frmInfractions::cmdUndoClearClick() {
    StampLastActivity(ws_);
    // Whichever status comes back, a refused date included, the networking timers are started
    // again below.
    const UndoClearResult result = UndoClearSlips(ws_, FromQt(TextDate->text()));
    if (result.status == UndoClearStatus::InvalidDate)
        WarnDate();
    // The undo stops the timers before it changes records.
    ws_.Timers().StartNetworking();
}

// Checks date, student, staff and item codes in that order and returns at the first refusal, so
// grid_ changes only when all four have passed. The boxes take over the spelling each check gives
// back, so a later refusal leaves the earlier boxes already put right.
void frmInfractions::Command1Click() {
    if (!ws_.paths.NetUserStatus.empty())
        CheckMyMessages();
    if (PublishesEntries(ws_))
        RefreshAltEntry();
    // Reloading a log replaces the whole grid, so the offer goes away once slips are being
    // entered. Only SharingSetUp shows the frame, so it does not return while the window is open.
    fraPrevious->hide();
    // Enter presses "Next" from inside the student box: taking the focus here
    // lets the box get it back below, and with it the type-over mark, so the
    // next name typed replaces this one.
    Command1->setFocus();
    StampLastActivity(ws_);

    // An entry needs a day of the school year: the grid's date cell is all
    // that dates it when "Done" encodes it.
    const std::optional<std::string> date = GridDate(ws_, FromQt(TextDate->text()));
    if (!date) {
        WarnDate();
        TextDate->setFocus();
        return;
    }

    // A name, staff code or item code holding a character the records cannot
    // hold names no student or code; refused by name before the lookup, whose
    // spelling dialog could store the name.
    TypedText typed;
    const std::string typedName = typed(StuName);
    const std::string typedStaff = typed(StaffCode);
    // Called for its effect on `typed`; the returned text is not needed, because the item code is
    // read from its box again further down, after trimming.
    typed(InfractCode);
    if (RefuseUnheldText(ws_.platform, typed))
        return;
    const EntryStudentCheck student = CheckEntryStudent(ws_, typedName);
    // Leaves without a message from this window, and with the name still in its box.
    if (student.result == EntryCheck::Silent)
        return;
    if (student.result == EntryCheck::Refused) {
        Refuse(StuName, studentMark_, student.message, true);
        return;
    }
    StuName->setText(ToQt(student.shown));

    const EntryStaffCheck staff = CheckEntryStaff(ws_, typedStaff);
    if (!staff.Ok()) {
        Refuse(StaffCode, staffMark_, staff.message, false);
        return;
    }
    StaffCode->setText(ToQt(staff.code));

    // The trimmed text is written back first, so the box shows exactly what the check is given.
    InfractCode->setText(ToQt(TrimBlanks(FromQt(InfractCode->text()))));
    const EntryCodesCheck codes = CheckEntryCodes(ws_, FromQt(InfractCode->text()), minorMode_);
    if (!codes.Ok()) {
        Refuse(InfractCode, codeMark_, codes.message, true);
        return;
    }

    grid_.AddEntry(ws_, minorMode_, *date, student.shown, staff.code, codes.codes);
    // The selected entry moved down with the rows put above it.
    if (selection_) {
        // A slip makes one row for each code. With two codes on this slip, an entry selected on
        // row 0 is found on row 2 afterwards.
        const int added = static_cast<int>(codes.codes.size());
        selection_->first += added;
        selection_->last += added;
    }
    RefreshGrid();
    StuName->setFocus();

    // A full grid is sent off at once through the normal "Done" path. If that path refuses the
    // batch, the entries are still in the grid. The counter is not moved on in this branch.
    if (grid_.OverMaximum()) {
        Tell(ws_.platform, std::string(kMaximumMessage), std::string(kNoticeTitle), MsgIcon::Exclamation);
        cmdDoneClick();
        return;
    }
    // Counts slips and not rows: a slip with three codes adds three rows but only one here.
    SetCounter(Counter() + 1);
    // Once the counter is past the limit, each further slip beeps again while the hint stays up.
    if (Counter() > kEntryHintCount) {
        fraHint->show();
        QApplication::beep();
    }
}

void frmInfractions::cmdDoneClick() {
    // FinishBatch calls back to check for messages, and a message box lets events through, so
    // "Done" could be pressed again while the first press is still at work. The flag makes the
    // second press do nothing.
    if (finishing_)
        return;
    // The box must hold a good date even though each entry carries its own.
    if (!GridDate(ws_, FromQt(TextDate->text()))) {
        if (!ws_.paths.NetUserStatus.empty())
            CheckMyMessages();
        WarnDate();
        return;
    }
    finishing_ = true;
    // The batch is in its journal before the check for messages writes anything.
    const FinishResult result = FinishBatch(ws_, grid_.Batch(), minorMode_, [this] {
        if (!ws_.paths.NetUserStatus.empty())
            CheckMyMessages();
    });
    if (result.status == FinishStatus::InvalidDate) {
        // Nothing was written: the entries stay for their dates to be put right.
        finishing_ = false;
        warning->Warn(ToQt(result.message));
        // The message is about dates in the grid, not the date box, so a change in the box must
        // not take it away.
        dateWarned_ = false;
        return;
    }
    if (result.status != FinishStatus::Done) {
        // The batch could not be journaled: nothing was written, and the
        // entries stay in the grid.
        finishing_ = false;
        Tell(ws_.platform, result.message, std::string(kNoticeTitle), MsgIcon::Exclamation);
        return;
    }
    // The entries taken from "Not Entered.txt" went with the batch; those
    // still not entered are kept in the file again.
    notEntered_.entries.clear();
    // A batch that went through can still have something to report; it is told before the window
    // goes.
    if (!result.message.empty())
        Tell(ws_.platform, result.message, std::string(kNoticeTitle), MsgIcon::Exclamation);
    // False because the batch has been finished: loaded batches and borrowed entries are not to be
    // handed back.
    CloseWindow(false);
}

void frmInfractions::Command3Click() {
    if (!ws_.paths.NetUserStatus.empty())
        CheckMyMessages();
    // Asks only when there are entries that closing would lose. Any answer other than yes keeps
    // the window open.
    if (grid_.HasEntry() && !viewingPrevious_) {
        const MsgAnswer answer = Ask(ws_.platform, {std::string(kCancelQuestion), std::string(kCancelTitle),
                                                    MsgButtons::YesNo, MsgIcon::Critical, 0});
        if (answer != MsgAnswer::Yes)
            return;
    }
    CloseWindow(true);
}

// Escape arrives here. Sending it through "Cancel" keeps the question about unfinished entries
// from being skipped.
void frmInfractions::reject() {
    // The dialog's own close ends in here too, once the window is closing.
    if (closing_) {
        QDialog::reject();
        return;
    }
    RunGuarded([this] { Command3Click(); });
}

void frmInfractions::closeEvent(QCloseEvent* event) {
    if (closing_) {
        QDialog::closeEvent(event);
        return;
    }
    // The close box does not close the window directly. The event is refused, and if the user
    // agrees, CloseWindow calls close() again with closing_ set, which passes the test above.
    event->ignore();
    RunGuarded([this] { Command3Click(); });
}

void frmInfractions::CloseWindow(bool handBack) {
    // Set before close(), which comes back into closeEvent and possibly reject. Without it those
    // would start the "Cancel" path again.
    closing_ = true;
    ws_.lookup.InfractionEntryShown = false;
    ws_.EntryWindowNotes.clear();
    // A local reference, so that the call made after close() does not go through the window's own
    // member.
    Workspace& ws = ws_;
    // Only the publisher loads other users' batches: another workstation
    // must not take back the batches the publisher has loaded.
    if (handBack && PublishesEntries(ws))
        HandBackLoadedBatches(ws, minorMode_);
    if (handBack)
        ReturnNotEntered();
    close();
    EntryWindowClosing(ws);
}

void frmInfractions::cmdDeleteClick() {
    if (!selection_)
        return;
    // Takes the whole entry out, all its rows, and returns its texts. They go back into the three
    // boxes, so a slip with a mistake can be corrected and entered again.
    const DeletedEntry deleted = grid_.Delete(*selection_);
    // Reset before RefreshGrid, which ends in Highlight and would otherwise mark rows that are no
    // longer this entry's.
    selection_.reset();
    cmdDelete->setEnabled(false);
    cmdCancelDelete->setEnabled(false);
    StuName->setText(ToQt(deleted.student));
    StaffCode->setText(ToQt(deleted.staffCode));
    InfractCode->setText(ToQt(deleted.codes));
    // Reloading an empty log sets the counter to 0, so the test keeps it from going below that.
    if (Counter() > 0)
        SetCounter(Counter() - 1);
    RefreshGrid();
}

// Only drops the selection: no entry has been removed at this point, and none is brought back.
void frmInfractions::cmdCancelDeleteClick() {
    selection_.reset();
    cmdDelete->setEnabled(false);
    cmdCancelDelete->setEnabled(false);
    Highlight();
}

void frmInfractions::ShiftDate(int days) {
    const DateBoxStep step = ShiftDateBox(ws_, FromQt(TextDate->text()), days);
    if (!step.text) {
        warning->Warn(ToQt(DateBoxWarning(step.refusal, kInvalidDateMessage)));
        dateWarned_ = true;
    } else {
        // Raises textChanged, so TextDateChange clears an old date warning and gives the new date
        // to the selected entry. When the step is refused the box keeps its text.
        TextDate->setText(ToQt(*step.text));
    }
    if (!ws_.paths.NetUserStatus.empty())
        CheckMyMessages();
}

void frmInfractions::WarnDate() {
    warning->Warn(ToQt(GridDateWarning(ws_, FromQt(TextDate->text()))));
    // Marks the message on show as being about the date box, which is what allows TextDateChange
    // to take it down again.
    dateWarned_ = true;
}

void frmInfractions::TextDateChange() {
    // The date box's warning goes once the box holds a date it takes, typed
    // or stepped to: left standing it would say the good date was refused.
    if (dateWarned_ && GridDate(ws_, FromQt(TextDate->text()))) {
        warning->hide();
        dateWarned_ = false;
    }
    if (!grid_.HasEntry())
        return;
    chkChangeAll->show();
    lblChangeAll->show();
    // The selected entry takes the date at once, once the box holds one.
    if (selection_) {
        // While a date is half typed GridDate gives nothing, so the entry keeps its old date until
        // the box holds a complete one.
        if (const std::optional<std::string> date = GridDate(ws_, FromQt(TextDate->text()))) {
            grid_.SetDate(selection_->first, *date);
            RefreshGrid();
        }
    }
}

void frmInfractions::chkChangeAllClick() {
    if (!chkChangeAll->isChecked())
        return;
    if (const std::optional<std::string> date = GridDate(ws_, FromQt(TextDate->text()))) {
        grid_.ChangeAllDates(*date);
        RefreshGrid();
    } else {
        WarnDate();
    }
    // Works once for each tick: box and label go away after either outcome, a refused date
    // included, and come back the next time the date box changes with entries in the grid.
    chkChangeAll->setChecked(false);
    chkChangeAll->hide();
    lblChangeAll->hide();
}

void frmInfractions::GridMouseUp(int row, int col) {
    if (row < 0 || col < 0)
        return;
    // A click in the date column gives the box's date to the selected entry, whichever row was
    // clicked. It does not move the selection, and with nothing selected it does nothing.
    if (col == kColDate) {
        if (selection_) {
            if (const std::optional<std::string> date = GridDate(ws_, FromQt(TextDate->text()))) {
                grid_.SetDate(selection_->first, *date);
                RefreshGrid();
            }
        }
        return;
    }
    if (col == kColNote) {
        NoteColumn(row);
        return;
    }
    // An entry can cover several rows, and EntryAt gives the range of them, so clicking one row
    // selects the whole slip. A click on a row without an entry leaves the earlier selection in
    // place.
    if (const std::optional<EntryRange> entry = grid_.EntryAt(row)) {
        selection_ = entry;
        cmdDelete->setEnabled(true);
        cmdCancelDelete->setEnabled(true);
    }
    Highlight();
}

void frmInfractions::NoteColumn(int row) {
    QTableWidget* table = InfractionGrid->Table();
    // The table is off while the note is being edited, so a second click cannot open another note
    // on top of this one.
    table->setEnabled(false);
    // Turns the table on again at each of the returns below. The QPointer covers a window
    // destroyed while the note was open: the table is then gone and must not be touched.
    struct Enable {
        QPointer<QTableWidget> table;
        ~Enable() {
            if (table)
                table->setEnabled(true);
        }
    } enableAgain{table};

    const std::string student = grid_.Cell(row, kColStudent);
    if (student.empty())
        return;
    // The student number is read from CurrentStudent just below, so a failed lookup has to stop
    // here before that record is used.
    const StudentLookup found = FindEntryStudent(ws_, student);
    if (!found.found)
        return;
    const std::string number = TrimBlanks(ws_.store.CurrentStudent.StudentNumber());
    if (number.empty()) {
        Tell(ws_.platform, std::string(kNoStudentNumberStart) + student + std::string(kNoStudentNumberEnd));
        return;
    }

    const std::string notePath = TrimBlanks(grid_.Cell(row, kColNote));
    EntryNoteRequest request;
    request.caption = std::string(kCommentsCaption) + student;
    request.EventScript = grid_.Cell(row, kColStaff) + " - " + grid_.Cell(row, kColDescription);
    request.MyNotePad = ReadEntryNote(notePath);
    request.studentNumber = number;
    request.place = NotesWindowPlace(ws_);
    const EntryNoteOutcome outcome = ws_.Notes().ShowEntryNote(ws_, request);

    // Looked up after the note window has closed, so the outcome is applied to the entry that is
    // on this row now. If there is none, the grid is left alone.
    const std::optional<EntryRange> entry = grid_.EntryAt(row);
    if (!entry)
        return;
    switch (outcome.action) {
        case EntryNoteAction::Unchanged:
            return;
        case EntryNoteAction::Written:
            // The new note holds the old one's text: the old file goes.
            if (!notePath.empty() && notePath != outcome.path)
                DeleteEntryNote(ws_, number, notePath);
            // The note belongs to the slip, so its path is set for the whole range and not just
            // for the clicked row.
            grid_.SetNote(*entry, outcome.path);
            break;
        case EntryNoteAction::Cleared:
            // The path is needed to delete the file, and ClearNote then takes the note off the
            // rows.
            DeleteEntryNote(ws_, number, notePath);
            grid_.ClearNote(*entry);
            break;
    }
    RefreshGrid();
}

// Sees the events of the child widgets before they do. Only the release of PageUp or PageDown is
// swallowed; everything else is passed on, so the boxes still edit and move the focus as usual.
bool frmInfractions::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A held key sends repeated releases marked as auto-repeat. Skipping those moves the
            // date by one day for each real press.
            if (key->isAutoRepeat())
                break;
            if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
                // PageUp goes a day forward and PageDown a day back. Clicking the button sends the
                // key down the same guarded path as the mouse.
                QPushButton* button = key->key() == Qt::Key_PageUp ? cmdDayOn : cmdDayBack;
                button->click();
                return true;
            }
            break;
        }
        case QEvent::KeyPress:
            // The first key in a marked box also hides the warning.
            if ((watched == StuName && studentMark_->Marked()) ||
                (watched == StaffCode && staffMark_->Marked()) ||
                (watched == InfractCode && codeMark_->Marked())) {
                const auto* key = static_cast<QKeyEvent*>(event);
                const QString text = key->text();
                // Only keys that alter the text count: Shift or an arrow key has no printable text
                // and leaves the warning up to be read.
                if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                    (!text.isEmpty() && text.at(0).isPrint()))
                    warning->hide();
            }
            break;
        case QEvent::MouseButtonPress:
            if (watched == StuName)
                warning->hide();
            break;
        case QEvent::FocusOut:
            // setFocus() without a reason, as Command1Click and Refuse call it, is not a Tab or
            // mouse move, so these checks are skipped when the window itself moves the focus.
            if (!UserLeft(event))
                break;
            if (watched == StuName) {
                ReworkBox(StuName, [](const std::string& name) { return TrimBlanks(name); });
            } else if (watched == StaffCode) {
                // Takes off leading blanks only. For a box of two blanks find_first_not_of gives
                // npos, min brings it down to the size 2, and substr(2) is empty instead of
                // throwing.
                ReworkBox(StaffCode, [](const std::string& staff) {
                    return staff.substr(std::min(staff.find_first_not_of(' '), staff.size()));
                });
                if (StaffCode->text().isEmpty()) {
                    QApplication::beep();
                    // Back into the box once the focus has settled where it went.
                    QTimer::singleShot(0, this, [box = QPointer<QLineEdit>(StaffCode), this] {
                        // The user may have left the box by clicking "Cancel", so the window can
                        // be closed before the timer fires; a hidden window must not take the
                        // focus back.
                        if (box && isVisible()) {
                            box->setFocus();
                            staffMark_->Mark();
                        }
                    });
                }
            } else if (watched == TextDate) {
                // A bad date gets a warning but does not pull the focus back, unlike an empty
                // staff code. "Next" and "Done" check the date again.
                if (!GridDate(ws_, FromQt(TextDate->text())))
                    WarnDate();
            }
            break;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace varsen
