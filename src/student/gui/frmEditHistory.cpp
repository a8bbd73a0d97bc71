/*
 * Shows a student's history as a grid and lets the user change one event at a time. A click in the
 * grid is sorted by column: it selects the event's rows and then toggles the event, opens a small
 * frame or dialog, or only explains itself in the warning label. The selection, held in workValue_
 * and lastRow_, must be set before an edit runs, because the edit functions receive it through
 * SelectedEvent. Their outcomes come back through Apply, which refills the grid and selects again.
 * Opening stops the network timers and closes the record window; leaving through Command1Click
 * synchronizes the dates and brings both back.
 */
#include "student/gui/frmEditHistory.h"

#include <QEvent>

#include "base/RecordWindow.h"
#include "entry/gui/EditEntryDialog.h"
#include "platform/gui/GridAdapter.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WarningLabel.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/changes/StudentWrites.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/CurrentStudent.h"

namespace varsen {

namespace {

// These sizes, like the positions passed to PlaceTwips below, are in twips and not in pixels.
constexpr int kEditHistoryFormWidth = 8835;
constexpr int kEditHistoryFormHeight = 6765;
// The byte order is blue, green, red. Magenta has FF in both outer bytes, so it reads the same in
// RGB order.
constexpr std::uint32_t kMagentaBgr = 0xFF00FF;

}  // namespace

frmEditHistory::frmEditHistory(Workspace& ws, long recordNumber, QWidget* parent)
    : QDialog(parent), ws_(ws), recordNumber_(recordNumber) {
    setObjectName("frmEditHistory");
    ApplyFormStyle(this);
    SetFormSizeTwips(this, kEditHistoryFormWidth, kEditHistoryFormHeight);
    setWindowTitle(ToQt(NameWorkOf(ws_) + std::string(kEditHistoryCaptionEnd)));

    kid = MakePlaced<QLabel>(this, "kid", ToQt(NameWorkOf(ws_)), 120, 120, 4575, 375);
    kid->setFont(FormFont("MS Sans Serif", 13.5));
    warning = new WarningLabel(this);
    warning->setObjectName("warning");
    warning->setFrameShape(QFrame::Box);
    PlaceTwips(warning, 240, 480, 4575, 855);
    warning->show();

    Command1 = MakeButton(this, "Command1", QStringLiteral("Done"));
    PlaceTwips(Command1, 6960, 360, 1215, 495);

    grdVideoExtra = new GridAdapter(this, QStringLiteral("grdVideoExtra"));
    PlaceTwips(grdVideoExtra->Table(), 120, 1800, 8535, 4815);
    grdVideoExtra->SetCols(kEditorCols);
    grdVideoExtra->SetFixedRows(1);
    grdVideoExtra->SetRows(kEditorGridMinRows);
    // Row 0 is the fixed header row, so the entries start at row 1 and grid row r shows
    // grid_.rows[r - 1].
    for (int col = 0; col < kEditorCols; ++col) {
        grdVideoExtra->SetColWidth(col, kEditorColumnWidths[static_cast<std::size_t>(col)]);
        grdVideoExtra->SetTextMatrix(0, col, ToQtView(kEditorColumnHeaders[static_cast<std::size_t>(col)]));
    }
    // Without mouse tracking Qt sends move events only while a button is held. The filter sits on
    // the viewport because that is the widget of a table that receives the mouse.
    grdVideoExtra->Table()->viewport()->setMouseTracking(true);
    grdVideoExtra->Table()->viewport()->installEventFilter(this);

    // The frames come before the staff codes are added, since listStaff is created in there.
    BuildFrames();

    for (const std::string& code : EditorStaffCodes(ws_))
        listStaff->addItem(ToQt(code));

    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command1Click(); }); });
    connect(grdVideoExtra, &GridAdapter::Click, this, [this] { RunGuarded([this] { GridClick(); }); });
    CentreOnScreen(this);
    // Filling comes last because it writes to the warning label and the grid, and may show a
    // message about damaged entries.
    fillGrid();
}

// The frames lie over other controls and partly over each other, hence the filled backgrounds, the
// hidden start and the raise() when GridClick shows one. OK goes to an edit function, while Cancel
// goes to CancelFrame and writes nothing.
void frmEditHistory::BuildFrames() {
    frameEditDate = MakePlaced<QGroupBox>(this, "frameEditDate", QStringLiteral("Enter New Date Here:"), 5280,
                                          120, 3375, 1215);
    TextDate = MakePlaced<QLineEdit>(frameEditDate, "TextDate", QString(), 240, 240, 1575, 375);
    Command2 = MakeButton(frameEditDate, "Command2", QStringLiteral("OK"));
    PlaceTwips(Command2, 2160, 720, 975, 375);
    SetBackColor(Command2, ColorFromBgr(kMagentaBgr));
    Command3 = MakeButton(frameEditDate, "Command3", QStringLiteral("Cancel"));
    PlaceTwips(Command3, 2160, 240, 975, 375);

    frameEditStaff = MakePlaced<QGroupBox>(this, "frameEditStaff", QStringLiteral("Edit Staff Code"), 5160,
                                           2400, 3375, 3735);
    listStaff = new QListWidget(frameEditStaff);
    listStaff->setObjectName("listStaff");
    PlaceTwips(listStaff, 120, 360, 1575, 2790);
    textStaff =
        MakePlaced<QLineEdit>(frameEditStaff, "textStaff", ToQtView(kEnterStaffHere), 1800, 360, 1455, 375);
    Command4 = MakeButton(frameEditStaff, "Command4", QStringLiteral("OK"));
    PlaceTwips(Command4, 1800, 2880, 1455, 495);
    Command5 = MakeButton(frameEditStaff, "Command5", QStringLiteral("Cancel"));
    PlaceTwips(Command5, 1800, 2280, 1455, 495);

    frameEditCons = MakePlaced<QGroupBox>(
        this, "frameEditCons", QStringLiteral("Enter single character code here"), 6000, 120, 2655, 1215);
    textCons = MakePlaced<QLineEdit>(frameEditCons, "textCons", QStringLiteral("Text1"), 360, 480, 375, 375);
    Command7 = MakeButton(frameEditCons, "Command7", QStringLiteral("OK"));
    PlaceTwips(Command7, 1080, 720, 1335, 375);
    Command6 = MakeButton(frameEditCons, "Command6", QStringLiteral("Cancel"));
    PlaceTwips(Command6, 1080, 240, 1335, 375);

    for (QGroupBox* frame : {frameEditDate, frameEditStaff, frameEditCons}) {
        frame->setAutoFillBackground(true);
        frame->hide();
    }
    connect(Command2, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command2Click(); }); });
    connect(Command4, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command4Click(); }); });
    connect(Command7, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command7Click(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { CancelFrame(frameEditDate); });
    connect(Command5, &QPushButton::clicked, this, [this] { CancelFrame(frameEditStaff); });
    connect(Command6, &QPushButton::clicked, this, [this] { CancelFrame(frameEditCons); });
    // A picked code is only copied to the text box. Command4Click reads that box, so typed and
    // picked codes take the same path.
    connect(listStaff, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { textStaff->setText(item->text()); });
}

// Rebuilds the whole grid, which also resets the warning text and clears the visible selection.
// workValue_ and lastRow_ are left as they were and may no longer fit the new rows, so callers
// select again afterwards.
void frmEditHistory::fillGrid() {
    warning->setText(ToQtView(kClickToEdit));
    QTableWidget* table = grdVideoExtra->Table();
    table->clearContents();
    table->clearSelection();
    grid_ = BuildEditorGrid(ws_);
    // The row count comes from the builder and is separate from the number of entries. The loop
    // fills only as many rows as there are entries, with rows[0] going to grid row 1.
    grdVideoExtra->SetRows(grid_.rowCount);
    for (std::size_t i = 0; i < grid_.rows.size(); ++i) {
        for (int col = 0; col < kEditorCols; ++col)
            grdVideoExtra->SetTextMatrix(static_cast<int>(i) + 1, col,
                                         ToQt(grid_.rows[i].cells[static_cast<std::size_t>(col)]));
    }
    if (!grid_.damageNote.empty())
        Tell(ws_.platform, grid_.damageNote, "VRS", MsgIcon::Exclamation);
}

// An event can take several rows, and a click on one of them selects them together. If an event
// holds rows 4 to 6, a click on row 5 sets workValue_ to 4 and lastRow_ to 6. When no event is
// found, the first row is below 1 and the visible selection stays as it is, though both fields
// have already been overwritten.
void frmEditHistory::HighlightRow(int row) {
    const EventRows rows = EventOfRow(grid_, row);
    workValue_ = rows.first;
    lastRow_ = rows.last;
    if (rows.first < 1)
        return;
    grdVideoExtra->SetRow(rows.first);
    grdVideoExtra->SetCol(0);
    grdVideoExtra->SetRowSel(rows.last);
    grdVideoExtra->SetColSel(kEditorCols - 1);
}

// Marks a single row for the entry dialog, which works on one entry and not on an event. Unlike
// HighlightRow it leaves workValue_ and lastRow_ alone.
void frmEditHistory::SelectRow(int row) {
    grdVideoExtra->SetRow(row);
    grdVideoExtra->SetCol(0);
    grdVideoExtra->SetRowSel(row);
    grdVideoExtra->SetColSel(kEditorCols - 1);
}

void frmEditHistory::HideFrames() {
    for (QGroupBox* frame : {frameEditDate, frameEditStaff, frameEditCons})
        frame->hide();
}

// Reads the event out of grid_ as it was last filled, so it describes what the user saw when
// choosing. It has to be called before fillGrid replaces grid_; the callers do so by passing it as
// an argument of the edit that Apply then handles.
ShownEvent frmEditHistory::SelectedEvent() const {
    return ShownEventAt(grid_, {workValue_, lastRow_});
}

// Starts by hiding an open frame, so that its OK button cannot act on an event selected by a later
// click.
void frmEditHistory::GridClick() {
    HideFrames();
    const int row = grdVideoExtra->Row();
    const int col = grdVideoExtra->Col();
    // Row 0 is the header, and the grid may have more rows than entries. With three entries, rows
    // 1 to 3 are accepted and row 4 beeps.
    if (row < 1 || row > static_cast<int>(grid_.rows.size())) {
        ws_.platform.prompter->Beep();
        return;
    }
    auto beep = [this] { ws_.platform.prompter->Beep(); };
    switch (col) {
        // The toggle happens at once, without a frame or a question, so there is no frame to hand
        // to Apply. HighlightRow must run first because SelectedEvent reads the rows it stores.
        case kEditorColNumber:
            beep();
            HighlightRow(row);
            Apply(ToggleEvent(ws_, recordNumber_, SelectedEvent()), nullptr);
            break;
        // The event is stored now and used later: Command2Click takes it from the selection when
        // the user presses OK.
        case kEditorColDate:
            frameEditDate->show();
            frameEditDate->raise();
            HighlightRow(row);
            warning->setText(ToQtView(kEnterDateWarning));
            TextDate->setFocus();
            break;
        case kEditorColStaff:
            frameEditStaff->show();
            frameEditStaff->raise();
            HighlightRow(row);
            textStaff->setFocus();
            break;
        // This column cannot be edited; the click selects the event and explains why in the
        // warning label.
        case kEditorColType:
            HighlightRow(row);
            beep();
            warning->Warn(ToQtView(kTypeColumnWarning), WarningLabel::Sound::Silent);
            break;
        case kEditorColCons: {
            frameEditCons->show();
            frameEditCons->raise();
            HighlightRow(row);
            beep();
            warning->Warn(ToQtView(kConsColumnWarning), WarningLabel::Sound::Silent);
            // The text comes from the first row of the event, which need not be the row clicked.
            // Subtracting 1 allows for the header row.
            const std::string& entry = grid_.rows[static_cast<std::size_t>(workValue_ - 1)].entry;
            // A fresh start entry has no stage to edit, so the frame shown a moment ago is hidden
            // again and the warning is replaced.
            if (entry.starts_with("FRESH")) {
                frameEditCons->hide();
                beep();
                warning->setText(ToQtView(kFreshStartConsWarning));
            }
            // The stage character is the fifth one of the entry, at index 4. An entry beginning
            // "ABCD2" would put "2" in the box, selected so that typing replaces it.
            textCons->setText(ToQt(entry.substr(4, 1)));
            textCons->setFocus();
            textCons->selectAll();
            // An '@' in that position changes the warning, but the frame stays open and the
            // character can still be edited.
            if (entry[4] == '@') {
                beep();
                warning->setText(ToQtView(kNonProgressiveConsWarning));
            }
            break;
        }
        case kEditorColCode:
        case kEditorColDescription:
            OpenEditDialog(row);
            break;
        case kEditorColDemerits:
            beep();
            warning->setText(ToQtView(kDemeritsColumnWarning));
            break;
        default:
            break;
    }
}

// Opens the entry dialog for one row. The row number doubles as the entry number, which works
// because entries start at grid row 1.
void frmEditHistory::OpenEditDialog(int row) {
    SelectRow(row);
    // The dialog edits the current student: make sure it is still ours.
    if (!ReloadEditedRecord(ws_, recordNumber_))
        return;
    const EditorRow& shown = grid_.rows[static_cast<std::size_t>(row - 1)];
    const QStringList texts{ToQt(shown.cells[kEditorColDate]), ToQt(shown.cells[kEditorColStaff]),
                            ToQt(shown.cells[kEditorColDescription])};
    EditEntryDialog* dialog = ShowEditEntryDialog(ws_, row, texts, this, warning);
    if (!dialog)
        return;
    // After an edit the grid is filled afresh and the row selected again, since fillGrid clears
    // the selection. Naming this window as the receiver ends the connection if the window is
    // destroyed first.
    connect(dialog, &EditEntryDialog::entryEdited, this, [this](int entryNumber) {
        fillGrid();
        SelectRow(entryNumber);
    });
}

// Common end of the edits. A warning stops here with the frame still open and the grid untouched,
// so the user can correct the input and press OK again. Otherwise the grid is read again, and the
// row to select comes from the outcome because the event may have moved, for instance after a new
// date.
void frmEditHistory::Apply(const HistoryEditOutcome& outcome, QGroupBox* frame) {
    if (!outcome.warning.empty()) {
        ws_.platform.prompter->Beep();
        // The label is told to stay silent because the prompter has already beeped.
        warning->Warn(ToQt(outcome.warning), WarningLabel::Sound::Silent);
        return;
    }
    if (outcome.done && frame)
        frame->hide();
    fillGrid();
    if (outcome.selectRow > 0)
        HighlightRow(outcome.selectRow);
}

void frmEditHistory::Command2Click() {
    Apply(RedateEvent(ws_, recordNumber_, SelectedEvent(), FromQt(TextDate->text())), frameEditDate);
}

void frmEditHistory::Command4Click() {
    Apply(ChangeEventStaff(ws_, recordNumber_, SelectedEvent(), FromQt(textStaff->text())), frameEditStaff);
}

void frmEditHistory::Command7Click() {
    Apply(ChangeEventStage(ws_, recordNumber_, SelectedEvent(), FromQt(textCons->text())), frameEditCons);
}

// The selection is kept; only the frame goes away and the warning text changes.
void frmEditHistory::CancelFrame(QGroupBox* frame) {
    frame->hide();
    warning->setText(ToQtView(kCancelledEdit));
}

// Puts the dates in order only if the edited record could be loaded again, but closes the window
// in either case. A synchronization problem is reported and does not stop the closing.
void frmEditHistory::Command1Click() {
    if (ReloadEditedRecord(ws_, recordNumber_)) {
        const SynchResult synch = SynchDates(ws_);
        if (!synch.Ok() && !synch.message.empty())
            Tell(ws_.platform, synch.message, "VRS", MsgIcon::Exclamation);
    }
    ws_.DataChanged = true;
    // Hiding must come before close(). For a visible dialog QDialog's close event calls reject(),
    // which here clicks Command1 and would start this method again; for a hidden one the event is
    // simply accepted.
    hide();
    RecordWindow& window = ws_.StudentWindow();
    // The record window is drawn again only if the current record is still the one edited here.
    if (ws_.store.CurrentRecordNumber == recordNumber_)
        window.Video(ws_);
    // The record window restarts the timers when it closes; without it they run again now.
    if (!window.RecordWindowShown())
        ws_.Timers().StartNetworking();
    close();
}

// QDialog sends the Escape key and the title bar's close button through reject(). Passing them to
// Command1 makes these ways out do the same work as "Done".
void frmEditHistory::reject() {
    Command1->click();
}

// Mouse movement over the grid counts as user activity. The event is only observed and then passed
// on.
bool frmEditHistory::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove && watched == grdVideoExtra->Table()->viewport())
        StampLastActivity(ws_);
    return QDialog::eventFilter(watched, event);
}

// The record number is taken before the record window closes and stays with the editor for its
// lifetime. A number of 0 means no current student, and then nothing has been stopped or closed
// yet.
frmEditHistory* ShowEditHistory(Workspace& ws, QWidget* parent) {
    const long recordNumber = ws.store.CurrentRecordNumber;
    if (recordNumber == 0)
        return nullptr;
    // The timers stay stopped while the editor is open. Command1Click starts them again, or leaves
    // that to the record window if it is shown.
    ws.Timers().StopNetworkTimers();
    {
        // The editor works on the record the window showed.
        ScopedCurrentStudent shown(ws.store);
        ws.StudentWindow().CloseRecordWindow(ws);
    }
    auto* window = new frmEditHistory(ws, recordNumber, parent);
    // The window deletes itself on closing, so a caller must not keep the returned pointer beyond
    // that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

}  // namespace varsen
