/*
 * Sets a restart marker with a date and a text, for one student or for the whole school, and can
 * remove all markers. The caption settles wholeSchool_ once in the constructor; the flag then
 * picks the call that sets the marker and decides whether removal is offered. LoadList fills list_
 * and the visible rows together, and a row number is used directly as an index into list_.markers.
 * Choosing a row copies its marker into the boxes, while moving the date drops the choice. Set New
 * Marker therefore looks at the selection of that moment to tell an existing marker from a new
 * one.
 */
#include "maintenance/gui/frmRestartMarker.h"

#include <QApplication>

#include "base/FileSystem.h"
#include "entry/gui/frmDirectAssign.h"
#include "platform/Progress.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/records/DayCode.h"

namespace varsen {

namespace {

constexpr int kRestartMarkerFormWidth = 6120;
constexpr int kRestartMarkerFormHeight = 5520;
// Width shared by the text, the frame and the bar, which start at 120 twips and so end at 5880.
// The Cancel button ends there too (4065 + 1815).
constexpr int kRestartMarkerInnerWidth = 5760;

constexpr const char* kExplanation =
    "Rather than zeroing out student records when you want to start everyone fresh at the change of the "
    "quarter or semester, this routine will do the same and keep all the previous entries in the student "
    "record where you can view and print them when needed.\n\nThis is done by setting a restart Marker in "
    "student records.";

// The window's own bar as the passes over every record report to it.
class BarProgress : public Progress {
public:
    explicit BarProgress(QProgressBar* bar) : bar_(bar) {}
    void Show(const std::string&, int maximum) override {
        // A range of 0 to 0 turns a QProgressBar into a busy indicator, so a pass over no records
        // gets the range 0 to 1 and shows an empty bar.
        bar_->setRange(0, std::max(1, maximum));
        bar_->setValue(0);
    }
    void SetValue(int value) override { bar_->setValue(value); }
    // The window has no place for a caption, so it is dropped, as is the text given to Show.
    void SetCaption(const std::string&) override {}
    // The bar is a fixed part of the window: it is emptied, not hidden.
    void Hide() override { bar_->setValue(0); }

private:
    QProgressBar* bar_;
};

}  // namespace

frmRestartMarker::frmRestartMarker(Workspace& ws, const QString& caption, QWidget* parent)
    : QDialog(parent), ws_(ws), wholeSchool_(IsWholeSchoolCaption(FromQt(caption))) {
    setObjectName("frmRestartMarker");
    setWindowTitle(caption);
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kRestartMarkerFormWidth, kRestartMarkerFormHeight);

    Text = MakePlaced<QLabel>(this, "Text", QString(), 120, 120, kRestartMarkerInnerWidth, 1320);
    Text->setWordWrap(true);
    Text->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label1 = MakePlaced<QLabel>(this, "Label1", "Date for Restart Marker:", 120, 1590, 2040, 285);
    cmdDateDown = MakeButton(this, "cmdDateDown", "<---");
    PlaceTwips(cmdDateDown, 2220, 1545, 615, 345);
    RestartDate = new QLineEdit(this);
    RestartDate->setObjectName("RestartDate");
    PlaceTwips(RestartDate, 2895, 1545, 1455, 345);
    cmdDateUp = MakeButton(this, "cmdDateUp", "--->");
    PlaceTwips(cmdDateUp, 4410, 1545, 615, 345);

    Label2 = MakePlaced<QLabel>(this, "Label2", "Text for Restart Marker:", 120, 2010, 2040, 285);
    RestartText = new QLineEdit(QStringLiteral("Restart Marker"), this);
    RestartText->setObjectName("RestartText");
    PlaceTwips(RestartText, 2220, 1965, 3660, 345);

    Label3 = MakePlaced<QLabel>(
        this, "Label3",
        "Enter text for your marker in the boxes above or select an existing item from the list below.", 120,
        2400, kRestartMarkerInnerWidth, 480);
    Label3->setWordWrap(true);
    SetForeColor(Label3, ColorFromBgr(kRedBgr));

    Frame1 = MakePlaced<QGroupBox>(this, "Frame1", "Current Restart Markers", 120, 2940,
                                   kRestartMarkerInnerWidth, 1680);
    CurrentMarkers = new QListWidget(Frame1);
    CurrentMarkers->setObjectName("CurrentMarkers");
    CurrentMarkers->setFont(FormFont("Courier New", 8.25));
    PlaceTwips(CurrentMarkers, 120, 300, kRestartMarkerInnerWidth - 240, 1260);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setTextVisible(false);
    ProgressBar->setValue(0);
    PlaceTwips(ProgressBar, 120, 4710, kRestartMarkerInnerWidth, 240);

    cmdNewMarker = MakeButton(this, "cmdNewMarker", "Set New Marker");
    PlaceTwips(cmdNewMarker, 120, 5040, 1815, 375);
    cmdNewMarker->setDefault(true);
    cmdRemoveMarkers = MakeButton(this, "cmdRemoveMarkers", "Remove All Markers");
    PlaceTwips(cmdRemoveMarkers, 2085, 5040, 1815, 375);
    cmdCancel = MakeButton(this, "cmdCancel", "Cancel");
    PlaceTwips(cmdCancel, 4065, 5040, 1815, 375);

    connect(cmdDateDown, &QPushButton::clicked, this, [this] { RunGuarded([this] { MoveDate(-1); }); });
    connect(cmdDateUp, &QPushButton::clicked, this, [this] { RunGuarded([this] { MoveDate(1); }); });
    // A line chosen by mouse or keys fills the boxes.
    connect(CurrentMarkers, &QListWidget::currentRowChanged, this,
            [this] { RunGuarded([this] { CurrentMarkersClick(); }); });
    connect(cmdNewMarker, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdNewMarkerClick(); }); });
    connect(cmdRemoveMarkers, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdRemoveMarkersClick(); }); });
    // Escape and the close box leave as Cancel does.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // rejected is not emitted by accept(), so this runs only when the window is left without a
    // marker being set. Remove All Markers keeps the window open, so such an exit can follow a
    // real change; the flag is set whether or not one was made.
    connect(this, &QDialog::rejected, this, [this] { ws_.DataChanged = true; });

    // Runs last because it fills the controls built above and may trigger the connections just
    // made.
    RunGuarded([this] { Form_Load(); });
}

void frmRestartMarker::Form_Load() {
    CentreOnScreen(this);
    RestartDate->setText(ToQt(ws_.dates.dt));
    Text->setText(QString::fromLatin1(kExplanation));
    LoadList();
    RestartText->setFocus();
}

void frmRestartMarker::LoadList() {
    // list_ is replaced before the rows are rebuilt. Clearing the widget can report row -1, which
    // CurrentMarkersClick ignores.
    list_ = LoadRestartMarkerList(ws_);
    CurrentMarkers->clear();
    for (const std::string& line : list_.displayLines)
        CurrentMarkers->addItem(ToQt(line));
    // An error is told, but whatever lines the list holds are still shown, and the window stays
    // usable.
    if (list_.error != 0)
        Tell(ws_.platform, "The restart file could not be read (" + FileErrorText(list_.error) + ").",
             std::string(kRestartMarkersCaption), MsgIcon::Exclamation);
    // Removing every marker is a change of the whole school.
    cmdRemoveMarkers->setEnabled(list_.present && wholeSchool_);
}

// The arrow buttons pass -1 or 1. The choice in the list is dropped even when the step was
// refused.
void frmRestartMarker::MoveDate(int days) {
    // A step the year does not hold is told (MoveDateText) and leaves the date.
    if (auto moved = MoveDateText(ws_, FromQt(RestartDate->text()), days))
        RestartDate->setText(ToQt(*moved));
    // A date moved by hand makes a new marker.
    CurrentMarkers->setCurrentRow(-1);
    // Both the current row and the selection have to go, since cmdNewMarkerClick asks for both.
    // The row change to -1 leaves the boxes alone, so the moved date and the typed text stay.
    CurrentMarkers->clearSelection();
}

void frmRestartMarker::CurrentMarkersClick() {
    const int row = CurrentMarkers->currentRow();
    // Row -1 means that nothing is current. The upper bound ignores a displayed line that has no
    // marker behind it.
    if (row < 0 || row >= static_cast<int>(list_.markers.size()))
        return;
    const RestartMarker& marker = list_.markers[static_cast<std::size_t>(row)];
    // The marker holds a day code, not a text; it is converted because the box is read back as
    // text when a marker is set.
    RestartDate->setText(ToQt(ConvertDateCode(ws_.dates, marker.DayCode(), Today(ws_))));
    RestartText->setText(ToQt(marker.text));
}

void frmRestartMarker::cmdNewMarkerClick() {
    MarkerChoice choice;
    // A list widget can have a current row that is not selected, for example after merely gaining
    // the focus. Only a selected row counts as choosing an existing marker.
    const int row = CurrentMarkers->selectedItems().isEmpty() ? -1 : CurrentMarkers->currentRow();
    if (row >= 0 && row < static_cast<int>(list_.markers.size()))
        choice.existing = list_.markers[static_cast<std::size_t>(row)].number;
    // Both boxes are read through the same object, so RefuseUnheldText can check them together
    // before anything is written. For a chosen row, the marker's number goes along with whatever
    // the boxes hold now, including edits made after the choice.
    TypedText typed;
    choice.dateText = typed(RestartDate);
    choice.text = typed(RestartText);
    if (RefuseUnheldText(ws_.platform, typed))
        return;
    // Only the whole-school call reports to the bar; for a single student it stays empty.
    BarProgress progress(ProgressBar);
    const MarkerResult result = wholeSchool_ ? SetRestartMarkerForAll(ws_, choice, &progress)
                                             : SetRestartMarkerForStudent(ws_, choice);
    // Any other status leaves the window open with the entries as typed.
    if (result.status != MarkerStatus::Done)
        return;
    if (!wholeSchool_) {
        // The student's direct-assignment window is done with too.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* assign = qobject_cast<frmDirectAssign*>(window))
                assign->close();
        }
    }
    accept();
}

void frmRestartMarker::cmdRemoveMarkersClick() {
    BarProgress progress(ProgressBar);
    // The result is not examined here. The list is read again afterwards in any case, which shows
    // what is left and sets the button's state anew.
    RemoveAllRestartMarkers(ws_, &progress);
    LoadList();
}

frmRestartMarker* ShowRestartMarkerWindow(Workspace& ws, const std::string& caption, QWidget* parent) {
    auto* window = new frmRestartMarker(ws, ToQt(caption), parent);
    // The window deletes itself on closing, so the returned pointer is good only until then.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

}  // namespace varsen
