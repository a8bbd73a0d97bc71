/*
 * Runs one modal note editor for two kinds of note. For a grid entry the constructor fills the
 * pad, and ShowEntryNote hands the typed text to CloseEntryNote once the window is gone. For a
 * student's note FillThisForm must load it before the window is shown, and ChooseOption and done
 * write changes back through SaveStudentNote. Three members tie this together: opened_ is the note
 * as loaded, against which changes are judged; filled_ says the pad holds loaded text; closed_
 * says the closing work is done. Closing runs from closeEvent through done to TypedNote, which can
 * refuse the text and so keep the window open.
 */
#include "student/gui/frmComments.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/NetRole.h"
#include "base/NetworkTimers.h"
#include "entry/EntryNotes.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/PagePrinter.h"
#include "printing/Printout.h"
#include "printing/StudentReport.h"
#include "store/Workspace.h"
#include "store/records/Names.h"

namespace varsen {

namespace {

// The lengths in this block are twips, 1440 to the inch, so 5400 is 3.75 inches. They go through
// twips() or PlaceTwips before they reach Qt, which counts in pixels.
constexpr int kFormSize = 5400;  // the window opens this wide and high
constexpr int kMargin = 120;     // the note pad's left edge
constexpr int kNoteTop = 650;    // the note pad starts this far below the margin
constexpr int kTitleHeight = 315;
constexpr int kOptionTop = 420;
constexpr int kOptionHeight = 255;
constexpr int kPrivateRightGap = 80;
constexpr int kFrameHeight = 555;
constexpr int kGrabSize = 195;
constexpr int kGrabInset = 100;
constexpr int kMinWidth = 3600;
constexpr int kMinHeight = 2400;
constexpr std::uint32_t kLightGreenBgr = 0x00C0FFC0;
constexpr double kMostOfScreen = 0.8;

// The width follows the button's own size hint, so it suits the caption and font in use; the 30
// twips on top are slack.
int OptionWidth(QRadioButton* option) {
    return ToTwips(option->sizeHint().width()) + 30;
}

// Gives an empty text when the platform has no clock, so DateStamp then inserts only its dash.
// With a clock, the clock also decides whether the month comes first.
std::string TodayText(const Workspace& ws) {
    if (!ws.platform.clock)
        return {};
    return ShortDateText(ws.platform.clock->Now().date, ws.platform.clock->MonthFirst());
}

// The window's place as it is kept: top, left, height, width in twips, the
// place of its frame and the size inside it, as they are given back.
std::array<int, 4> PlaceOf(const QWidget& window) {
    // The order is y, x, height, width, not Qt's usual x, y, width, height. Both constructors read
    // a kept place in this order, so index 3 is the width and index 2 the height.
    return {ToTwips(window.y()), ToTwips(window.x()), ToTwips(window.height()), ToTwips(window.width())};
}

}  // namespace

frmComments::frmComments(const EntryNoteRequest& request, QWidget* parent, Workspace* ws)
    : QDialog(parent), ws_(ws) {
    Build();
    setWindowTitle(ToQt(request.caption));
    EventScript->setText(ToQt(request.EventScript));
    MyNotePad->setPlainText(ToQtLines(request.MyNotePad));
    // Set here because FillThisForm returns at once without a student. If it stayed false, done
    // would take an empty text instead of the pad's, and PadText would lose what was typed.
    filled_ = true;
    // The place a school keeps for the window, when it is large enough to
    // hold the controls.
    if (request.place && (*request.place)[3] >= kMinWidth && (*request.place)[2] >= kMinHeight) {
        resize(twips((*request.place)[3]), twips((*request.place)[2]));
        move(twips((*request.place)[1]), twips((*request.place)[0]));
    }
}

frmComments::frmComments(Workspace& ws, const StudentNoteRequest& request, QWidget* parent)
    : QDialog(parent), ws_(&ws), student_(request) {
    Build();
    // The sharing options are offered for the student's own notes on a
    // workstation that shares and may write notes.
    const bool offered = request.entryKey.empty() && !ws.paths.SharingPath.empty() &&
                         RightsOf(ws.paths.NetUserStatus).writesNotes;
    for (QRadioButton* option : {OptShared, optPrivate, optSharedAlert})
        option->setVisible(offered);
    if (const std::optional<std::array<int, 4>> place = NotesWindowPlace(ws)) {
        const auto [top, left, height, width] = *place;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // There are three cases. If either side exceeds 80% of the usable screen, both sides are
        // set to 80% and the window is centred: with 1000 usable pixels of height, anything over
        // 800 counts. Otherwise a place of at least the minimum size is used as kept. A smaller
        // one is ignored, and the size and position from Build stand.
        if (twips(height) > kMostOfScreen * screen.height() ||
            twips(width) > kMostOfScreen * screen.width()) {
            resize(static_cast<int>(kMostOfScreen * screen.width()),
                   static_cast<int>(kMostOfScreen * screen.height()));
            CentreOnScreen(this);
        } else if (width >= kMinWidth && height >= kMinHeight) {
            resize(twips(width), twips(height));
            move(twips(left), twips(top));
        }
    }
}

void frmComments::Build() {
    setObjectName("frmComments");
    ApplyFormStyle(this, {.controlBox = true});
    // The window's size is the user's to change.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    setFont(FormFont("MS Sans Serif", 8.25));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar = new QMenuBar(this);
    menuBar->setObjectName("menuBar");
    layout->setMenuBar(menuBar);
    // The controls sit on this inner widget rather than on the dialog, so their coordinates start
    // below the menu bar and LayOut need not know its height.
    body_ = new QWidget(this);
    layout->addWidget(body_);

    EventScript = new QLineEdit(body_);
    EventScript->setObjectName("EventScript");
    EventScript->setReadOnly(true);
    SetBackColor(EventScript, ColorFromBgr(kLightGreenBgr));

    MyNotePad = new QPlainTextEdit(body_);
    MyNotePad->setObjectName("MyNotePad");
    MyNotePad->setFont(FormFont("MS Sans Serif", 9.75, true));
    MyNotePad->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    OptShared = new QRadioButton(QStringLiteral("Shared"), body_);
    OptShared->setObjectName("OptShared");
    optPrivate = new QRadioButton(QStringLiteral("Private"), body_);
    optPrivate->setObjectName("optPrivate");
    optSharedAlert = new QRadioButton(QStringLiteral("Shared Alert"), body_);
    optSharedAlert->setObjectName("optSharedAlert");
    SetForeColor(optSharedAlert, ColorFromBgr(kRedBgr));
    OptShared->setChecked(true);
    // Hidden to begin with. The code that shows them later needs a student's note, so they stay
    // hidden for a grid entry.
    for (QRadioButton* option : {OptShared, optPrivate, optSharedAlert})
        option->hide();
    // These use clicked and not toggled, because setChecked emits toggled but not clicked.
    // FillThisForm and ChooseOption can therefore set the buttons without starting another switch
    // of notes. A click on the option already chosen does run ChooseOption again.
    connect(OptShared, &QRadioButton::clicked, this, [this] { ChooseOption(NoteOption::Shared, false); });
    connect(optPrivate, &QRadioButton::clicked, this, [this] { ChooseOption(NoteOption::Private, true); });
    connect(optSharedAlert, &QRadioButton::clicked, this, [this] {
        if (ws_)
            Tell(ws_->platform, std::string(kAlertOptionText), "VRS", MsgIcon::Information);
        ChooseOption(NoteOption::SharedAlert, false);
    });

    Frame1 = new QGroupBox(QStringLiteral("PRINT:"), body_);
    Frame1->setObjectName("Frame1");
    // Qt makes radio buttons exclusive among those with the same parent. With Frame1 as parent,
    // the print options form their own group and leave the sharing options on body_ alone.
    auto* printRow = new QHBoxLayout(Frame1);
    printRow->setContentsMargins(8, 0, 8, 2);
    optNever = new QRadioButton(QStringLiteral("Never"), Frame1);
    optNever->setObjectName("optNever");
    optNext = new QRadioButton(QStringLiteral("Next"), Frame1);
    optNext->setObjectName("optNext");
    optCurrent = new QRadioButton(QStringLiteral("While Current"), Frame1);
    optCurrent->setObjectName("optCurrent");
    optAlways = new QRadioButton(QStringLiteral("Always"), Frame1);
    optAlways->setObjectName("optAlways");
    for (QRadioButton* option : {optNever, optNext, optCurrent, optAlways})
        printRow->addWidget(option);
    optNever->setChecked(true);

    // Dragged, it sizes the window.
    GrabTab = new QSizeGrip(body_);
    GrabTab->setObjectName("GrabTab");

    BuildMenus();

    setMinimumSize(twips(kMinWidth), twips(kMinHeight));
    resize(twips(kFormSize), twips(kFormSize));
    CentreOnScreen(this);
    // With a parent, this replaces the centring on the screen: half the window's size is taken
    // from the centre of the owner's frame to get the top left corner.
    if (parent()) {
        const QWidget* owner = parentWidget()->window();
        move(owner->frameGeometry().center() - rect().center());
    }
    // Taken before either constructor applies a kept place, so Escape returns to this default size
    // and position and not to the kept one. pos() includes the frame, as move() expects.
    firstPlace_ = QRect(pos(), size());
    MyNotePad->setFocus();
}

void frmComments::BuildMenus() {
    auto action = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys,
                         auto handler) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(name);
        if (!keys.isEmpty())
            item->setShortcut(keys);
        connect(item, &QAction::triggered, this, handler);
        return item;
    };
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    file->setObjectName("mnuFile");
    action(file, "mnuClear", QStringLiteral("Clear Comment"), {}, [this] {
        // Replacing the whole selection with nothing empties the pad as an ordinary edit that undo
        // can take back; clear() would drop the undo history as well.
        MyNotePad->selectAll();
        MyNotePad->insertPlainText(QString());
        MyNotePad->setFocus();
    });
    action(file, "mnuImport", QStringLiteral("Import"), QKeySequence(Qt::CTRL | Qt::Key_I),
           [this] { ImportExportMessage("Import"); });
    action(file, "mnuExport", QStringLiteral("Export"), QKeySequence(Qt::CTRL | Qt::Key_E),
           [this] { ImportExportMessage("Export"); });
    file->addSeparator();
    action(file, "mnuPrint", QStringLiteral("Print"), QKeySequence(Qt::CTRL | Qt::Key_P),
           [this] { PrintNote(); });

    QMenu* edit = menuBar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName("mnuEdit");
    action(edit, "mnuCopy", QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C),
           [this] { MyNotePad->copy(); });
    action(edit, "mnuCut", QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X),
           [this] { MyNotePad->cut(); });
    action(edit, "mnuPaste", QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V),
           [this] { MyNotePad->paste(); });
    action(edit, "mnuDelete", QStringLiteral("Delete"), QKeySequence(Qt::Key_Delete),
           [this] { DeleteKey(); });
    edit->addSeparator();
    action(edit, "mnuSelectAll", QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A),
           [this] { MyNotePad->selectAll(); });
    action(edit, "mnuDateStamp", QStringLiteral("Date Stamp"), {}, [this] { DateStamp(); });
}

// Places everything from the size of body_, working down from the top and giving the note pad the
// height left over. For a body of 5400 by 5400 twips the inner width is 5160 and the pad starts at
// 770 with a height of 5400 - 650 - 360 - 555 = 3835. Frame1 then starts at 4725 and ends at 5280,
// one margin above the bottom.
void frmComments::LayOut() {
    const int width = ToTwips(body_->width());
    const int height = ToTwips(body_->height());
    const int inner = width - 2 * kMargin;
    PlaceTwips(EventScript, kMargin, kMargin, inner, kTitleHeight);
    const int privateWidth = OptionWidth(optPrivate);
    const int sharedWidth = OptionWidth(OptShared);
    // The two options are set from the right edge inwards, private first and shared directly to
    // its left, so they stay at the right when the window widens.
    const int privateLeft = width - kPrivateRightGap - privateWidth;
    PlaceTwips(optPrivate, privateLeft, kOptionTop, privateWidth, kOptionHeight);
    PlaceTwips(OptShared, privateLeft - sharedWidth, kOptionTop, sharedWidth, kOptionHeight);
    PlaceTwips(optSharedAlert, kMargin, kOptionTop, OptionWidth(optSharedAlert), kOptionHeight);
    const int noteTop = kNoteTop + kMargin;
    // The pad never gets lower than kFrameHeight. Below a body height of 2120 twips this floor
    // applies, and Frame1 is pushed down past its usual bottom margin.
    const int noteHeight = std::max(kFrameHeight, height - kNoteTop - 3 * kMargin - kFrameHeight);
    PlaceTwips(MyNotePad, kMargin, noteTop, inner, noteHeight);
    PlaceTwips(Frame1, kMargin, noteTop + noteHeight + kMargin, inner, kFrameHeight);
    PlaceTwips(GrabTab, kMargin + inner - kGrabInset - kGrabSize, noteTop + noteHeight - kGrabSize, kGrabSize,
               kGrabSize);
    // The grip lies over the lower right part of the note pad, so it has to be above the pad to be
    // seen and dragged.
    GrabTab->raise();
}

void frmComments::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!isMinimized() && body_->height() > 0)
        LayOut();
}

bool frmComments::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // Each time the window becomes active the typing focus returns to the pad, whichever
        // control had it before.
        MyNotePad->setFocus();
        if (ws_ && student_ && !ws_->paths.SharingPath.empty() && !ws_->paths.UserId.empty() &&
            RightsOf(ws_->paths.NetUserStatus).writesNotes)
            for (QRadioButton* option : {OptShared, optPrivate, optSharedAlert})
                option->show();
    }
    return QDialog::event(event);
}

NotePrint frmComments::PrintOption() const {
    if (optNext->isChecked())
        return NotePrint::Next;
    if (optCurrent->isChecked())
        return NotePrint::WhileCurrent;
    if (optAlways->isChecked())
        return NotePrint::Always;
    return NotePrint::Never;
}

void frmComments::SetPrintOption(NotePrint print) {
    switch (print) {
        case NotePrint::Next:
            optNext->setChecked(true);
            break;
        case NotePrint::WhileCurrent:
            optCurrent->setChecked(true);
            break;
        case NotePrint::Always:
            optAlways->setChecked(true);
            break;
        case NotePrint::Never:
            optNever->setChecked(true);
            break;
    }
}

bool frmComments::FillThisForm() {
    if (!ws_ || !student_)
        return false;
    // Cleared before the attempt, so that if no note opens, done and ChooseOption do not save the
    // pad's contents over a note that was never loaded.
    filled_ = false;
    opened_ = OpenStudentNote(*ws_, *student_);
    if (opened_.status != NoteOpenStatus::Opened)
        return false;
    filled_ = true;
    setWindowTitle(ToQt(student_->studentName) + QStringLiteral(" : Comments "));
    EventScript->setText(ToQt(opened_.title));
    const bool alert = opened_.option == NoteOption::SharedAlert;
    SetForeColor(MyNotePad, alert ? ColorFromBgr(kRedBgr) : QColor(Qt::black));
    MyNotePad->setPlainText(ToQt(opened_.text));
    SetPrintOption(opened_.print);
    // The button follows the option of the note that was opened, not the one in the request.
    // setChecked does not emit clicked, so this does not call ChooseOption.
    QRadioButton* chosen =
        alert ? optSharedAlert : (opened_.option == NoteOption::Private ? optPrivate : OptShared);
    chosen->setChecked(true);
    MyNotePad->moveCursor(QTextCursor::End);
    return true;
}

// Switches to another of the student's notes: saves the current one if it changed, records the new
// option in the request and loads again through FillThisForm. The save must come first, because
// FillThisForm overwrites opened_, which still holds the old note's place and original text.
void frmComments::ChooseOption(NoteOption option, bool newPrivate) {
    if (!student_ || !ws_)
        return;
    // What was typed under the option left is kept before the other opens.
    if (filled_) {
        const std::optional<std::string> text = TypedNote();
        // The click has already moved the mark to the new button, while student_->option is not
        // yet changed, so the mark can be put back from it.
        if (!text) {
            // The note stays as typed, under the option it belongs to.
            const NoteOption shown = student_->option;
            (shown == NoteOption::SharedAlert ? optSharedAlert
             : shown == NoteOption::Private   ? optPrivate
                                              : OptShared)
                ->setChecked(true);
            return;
        }
        if (StudentNoteChanged(opened_, *text, PrintOption()))
            saved_ = SaveStudentNote(*ws_, student_->studentNumber, opened_.place, *text, PrintOption());
    }
    student_->option = option;
    student_->newPrivate = newPrivate;
    MyNotePad->clear();
    if (!FillThisForm()) {
        // Without a note there is nothing to edit, so the window closes. Setting closed_ and
        // calling the base class directly skips the saving in done, which has nothing loaded to
        // keep.
        closed_ = true;
        QDialog::done(Rejected);
    }
}

void frmComments::ImportExportMessage(const char* what) {
    if (!ws_)
        return;
    Tell(ws_->platform,
         std::string("Comments For VRS is still under developement. The File ") + what +
             " procedures are not yet available. A newer version may be found on the VRS web page.",
         "VRS", MsgIcon::Information);
}

void frmComments::DateStamp() {
    if (ws_)
        MyNotePad->insertPlainText(ToQt(TodayText(*ws_)) + QStringLiteral(" - "));
}

void frmComments::DeleteKey() {
    QTextCursor cursor = MyNotePad->textCursor();
    // characterCount() includes the closing paragraph mark, so the last position is one less. In
    // "abc" the count is 4, and a cursor at 3 has nothing after it to delete; an empty pad stops
    // here too, with 0 against 0.
    if (cursor.selectionStart() >= MyNotePad->document()->characterCount() - 1)
        return;
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    else
        cursor.deleteChar();  // a line break is one character here
    // textCursor() returns a copy, so the pad's own cursor follows only when the copy is handed
    // back.
    MyNotePad->setTextCursor(cursor);
}

// Prints the pad as it stands, saved or not, and without the character check that TypedNote makes.
// Does nothing when there is no printer.
void frmComments::PrintNote() {
    if (!ws_ || !ws_->platform.printer)
        return;
    TimerGuard timers(ws_->Timers());
    PagePrinter page(*ws_->platform.printer, ws_->settings);
    ws_->platform.printer->SetDocumentName("Note - " +
                                           NameToFirstLast(ws_->store.CurrentStudent.StudentName()));
    const std::string title = FromQt(EventScript->text());
    // An entry's note is headed by its event line under the report's column
    // headings; a student's own note by its title.
    const ReportHeading kind =
        student_ && !student_->entryKey.empty() ? ReportHeading::NoteEvent : ReportHeading::NoteTitle;
    PrintStudentNote(page, ws_->settings.PageWidth, FromQt(BoxText(MyNotePad)), [&] {
        // Each call passes a fresh copy of the title, so whatever the header routine does to its
        // argument cannot change the heading of a later call.
        std::string heading = title;
        PrintStudentReportHeader(*ws_, page, heading, kind);
    });
    EndPrintout(ws_->platform);
}

// The base class is deliberately not called: that would end the dialog, whereas here Escape only
// moves and resizes it and leaves the typed text alone.
void frmComments::reject() {
    resize(firstPlace_.size());
    move(firstPlace_.topLeft());
}

// QDialog's own handler would call reject, which here only restores the window's place. Going
// through done instead saves the note, and closed_ afterwards tells whether it went through.
void frmComments::closeEvent(QCloseEvent* event) {
    done(Accepted);
    // A note refused for what it holds keeps the window open.
    if (closed_)
        event->accept();
    else
        event->ignore();
}

std::optional<std::string> frmComments::TypedNote() {
    TypedText typed;
    std::string text = typed(MyNotePad);
    // The check needs a workspace to tell the user through; without one the text is returned
    // unchecked.
    if (ws_ && RefuseUnheldText(ws_->platform, typed, "Comments"))
        return std::nullopt;
    return text;
}

// Does the closing work once: closed_ makes a later call go straight to the base class. The text
// is checked first, and a refusal returns before closed_ is set, so the window stays open and can
// be closed again after a correction.
void frmComments::done(int result) {
    if (!closed_) {
        // When nothing was loaded this is an empty text, which is not the same as nullopt: the
        // window may still close, and the save below is skipped.
        const std::optional<std::string> text = filled_ ? TypedNote() : std::string();
        if (!text)
            return;
        padText_ = *text;
        closed_ = true;
        if (student_ && ws_ && filled_) {
            // Only a changed note is kept (and sent to the publisher).
            if (StudentNoteChanged(opened_, padText_, PrintOption()))
                saved_ =
                    SaveStudentNote(*ws_, student_->studentNumber, opened_.place, padText_, PrintOption());
            // saved_ holds the result of the latest save, which may be one ChooseOption made. A
            // failure is reported here but does not stop the window from closing.
            if (saved_.error != kFileOk)
                Tell(ws_->platform, "The note could not be kept (" + FileErrorText(saved_.error) + ").",
                     "VRS", MsgIcon::Exclamation);
            // Reached for an unchanged note too, so a window that was only moved or resized is
            // remembered. For a grid entry ShowEntryNote does this instead.
            KeepPlace();
        }
    }
    QDialog::done(result);
}

void frmComments::KeepPlace() {
    if (!ws_ || !RightsOf(ws_->paths.NetUserStatus).writesNotes)
        return;
    WriteNotesWindowPlace(*ws_, PlaceOf(*this));
}

EntryNoteOutcome QtNotesWindow::ShowEntryNote(Workspace& ws, const EntryNoteRequest& request) {
    std::string padText;
    NotePrint print = NotePrint::Never;
    std::array<int, 4> place{};
    {
        // The inner block destroys the window before CloseEntryNote runs. The text, print option
        // and place are therefore copied out first, since PadText returns a reference into the
        // window.
        frmComments window(request, parent_ ? parent_ : QApplication::activeWindow(), &ws);
        window.exec();
        padText = window.PadText();
        print = window.PrintOption();
        place = PlaceOf(window);
    }
    const EntryNoteOutcome outcome = CloseEntryNote(ws, request, padText, NotePrintLetter(print));
    // The place is remembered only when the note was actually written, so any other outcome leaves
    // the kept place as it was.
    if (outcome.action == EntryNoteAction::Written)
        WriteNotesWindowPlace(ws, place);
    return outcome;
}

std::optional<StudentNoteSaved> ShowStudentNote(Workspace& ws, const StudentNoteRequest& request,
                                                QWidget* parent) {
    frmComments window(ws, request, parent);
    // Loading comes before exec, so when no note can be opened the window never appears.
    if (!window.FillThisForm())
        return std::nullopt;
    window.exec();
    // A returned value does not mean that something was written: if no save took place, it is the
    // StudentNoteSaved the window started with.
    return window.Saved();
}

}  // namespace varsen
