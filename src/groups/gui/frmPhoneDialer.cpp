/*
 * Turns the member rows handed over at opening into a list of phone lines that the user can edit
 * and then export, optionally with a hard copy. The list widget holds the working list as plain
 * text: appending and sorting read the lines out and put them back, while removing takes out a
 * single item. The file name and header settings start from the last saved list if there is one,
 * and a fixed file name for the school replaces the saved one when the window is shown. The export
 * button starts disabled until a list is viewed or appended. A written export closes the window,
 * and any other outcome leaves it open for another try.
 */
#include "groups/gui/frmPhoneDialer.h"

#include <QShowEvent>

#include "base/NetworkTimers.h"
#include "groups/PhoneDialer.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/ShowRecord.h"
#include "store/Workspace.h"
#include "store/opening/RecordLookup.h"

namespace varsen {

namespace {

constexpr std::uint32_t kFormYellowBgr = 0x80FFFF;  // RGB FFFF80
// Blue is the high byte and red the low one; this value reads the same in both orders, unlike the
// yellow above.
constexpr std::uint32_t kFilterGreenBgr = 0x80FF80;
constexpr int kBelowListTop = 300;
constexpr int kInsideListRight = 100;

// The left column holds the six steps, the right one the list.
constexpr int kStepLeft = 120;
constexpr int kStepWidth = 2520;
// The left column ends at 120 + 2520 = 2640, which leaves a gap of 120. The list ends at 2760 +
// 3690 = 6450, again 120 short of the form width of 6570, so a change to one width means changing
// the others.
constexpr int kListLeft = 2760;
constexpr int kListWidth = 3690;

QString Text(std::string_view text) {
    return ToQt(std::string(text));
}

QLineEdit* PlacedEdit(QWidget* parent, const char* name, std::string_view text, int top) {
    auto* edit = new QLineEdit(Text(text), parent);
    edit->setObjectName(name);
    PlaceTwips(edit, kStepLeft, top, kStepWidth, 315);
    SetBackColor(edit, ColorFromBgr(kWhiteBgr));
    return edit;
}

}  // namespace

// The rows are taken by value and moved in, so later changes to the member list do not reach this
// window. The controls are children of the dialog, and Qt deletes them with it.
frmPhoneDialer::frmPhoneDialer(Workspace& ws, std::vector<MemberRow> rows, std::string caption,
                               QWidget* parent)
    : QDialog(parent), ws_(ws), rows_(std::move(rows)), caption_(std::move(caption)) {
    setObjectName("frmPhoneDialer");
    setWindowTitle(Text(kPhoneDialerCaption));
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, 6570, 6645);
    SetBackColor(this, ColorFromBgr(kFormYellowBgr));

    Label1 =
        MakePlaced<QLabel>(this, "Label1", "Step 1 - Filter the list :", kStepLeft, 120, kStepWidth, 255);
    // Made before the check box on purpose: Qt stacks later siblings on top, so the reverse order
    // would hide the box behind the green shape.
    Shape1 = MakePlaced<QLabel>(this, "Shape1", "", kStepLeft, 375, 6330, 480);
    SetBackColor(Shape1, ColorFromBgr(kFilterGreenBgr));
    // Centred on the shape: (480 - 255) / 2 is about 113, and 375 + 113 = 488.
    chkOnlyOwes = MakePlaced<QCheckBox>(this, "chkOnlyOwes", "Use only students marked as \"owes\" detention",
                                        240, 488, 4500, 255);
    // Drawn without a face of its own, so the green shape shows round it.
    chkOnlyOwes->setAutoFillBackground(false);

    Label2 =
        MakePlaced<QLabel>(this, "Label2", "Step 2 - Build the list :", kStepLeft, 1005, kStepWidth, 255);
    cmdViewPhoneList =
        MakePlacedButton(this, "cmdViewPhoneList", "View Phone List", kStepLeft, 1260, kStepWidth);
    cmdAppendLastList =
        MakePlacedButton(this, "cmdAppendLastList", "Append Previous List", kStepLeft, 1695, kStepWidth);
    Label3 = MakePlaced<QLabel>(this, "Label3", "Step 3 - Edit the list :", kStepLeft, 2205, kStepWidth, 255);
    cmdRemoveName = MakePlacedButton(this, "cmdRemoveName", "Remove ", kStepLeft, 2460, kStepWidth);
    Label5 = MakePlaced<QLabel>(this, "Label5", "(or double click name)", kStepLeft, 2880, kStepWidth, 255);
    Label5->setAlignment(Qt::AlignCenter);
    Label4 = MakePlaced<QLabel>(this, "Label4", "Step 4 - File Header :", kStepLeft, 3270, kStepWidth, 255);
    chkNoHeader = MakePlaced<QCheckBox>(this, "chkNoHeader", "no header", kStepLeft, 3525, kStepWidth, 255);
    FileHeader = PlacedEdit(this, "FileHeader", kDefaultDialerHeader, 3810);
    Label6 = MakePlaced<QLabel>(this, "Label6", "Step 5 - File Name :", kStepLeft, 4260, kStepWidth, 255);
    exportFileName = PlacedEdit(this, "exportFileName", kDefaultDialerFile, 4515);
    Label8 = MakePlaced<QLabel>(this, "Label8", "Step 6 :", kStepLeft, 5160, kStepWidth, 255);
    chkHardCopy = MakePlaced<QCheckBox>(this, "chkHardCopy", "also print hard copy of list", kStepLeft, 5415,
                                        kStepWidth, 255);
    chkHardCopy->setChecked(true);
    cmdBuildPhoneList =
        MakePlacedButton(this, "cmdBuildPhoneList", "Export Phone List", kStepLeft, 6090, kStepWidth);

    phoneCount = MakePlaced<QLabel>(this, "phoneCount", "0", kListLeft, 1005, kListWidth, 255);
    phoneCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PhoneList = new QListWidget(this);
    PhoneList->setObjectName("PhoneList");
    PlaceTwips(PhoneList, kListLeft, 1260, kListWidth, 4710);
    PhoneList->setFont(FormFont("Courier New", 8.25));
    PhoneList->setSelectionMode(QAbstractItemView::SingleSelection);
    SetBackColor(PhoneList, ColorFromBgr(kWhiteBgr));
    // The three buttons start 1260 apart, and the last is a little wider so that 2520 + 1170 =
    // 3690 ends flush with the list.
    cmdSortList = MakePlacedButton(this, "cmdSortList", "Sort List", kListLeft, 6090, 1155);
    cmdViewRecord = MakePlacedButton(this, "cmdViewRecord", "View Record", kListLeft + 1260, 6090, 1155);
    cmdCancel = MakePlacedButton(this, "cmdCancel", "Cancel", kListLeft + 2520, 6090, 1170);

    // Each of these waits for something to work on: a saved list, a clicked name, or a built list.
    cmdAppendLastList->setEnabled(false);
    cmdRemoveName->setEnabled(false);
    cmdBuildPhoneList->setEnabled(false);

    // Ticking "no header" (by hand or from the saved list) greys the header.
    connect(chkNoHeader, &QCheckBox::toggled, this, [this](bool on) { FileHeader->setEnabled(!on); });
    connect(cmdViewPhoneList, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdViewPhoneListClick(); }); });
    connect(cmdAppendLastList, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdAppendLastListClick(); }); });
    connect(PhoneList, &QListWidget::itemClicked, this, [this] { RunGuarded([this] { PhoneListClick(); }); });
    connect(PhoneList, &QListWidget::itemDoubleClicked, this,
            [this] { RunGuarded([this] { cmdRemoveNameClick(); }); });
    connect(cmdRemoveName, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdRemoveNameClick(); }); });
    connect(cmdSortList, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdSortListClick(); }); });
    connect(cmdViewRecord, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdViewRecordClick(); }); });
    connect(cmdBuildPhoneList, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdBuildPhoneListClick(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Restored only after the signals are connected, so that ticking the box here also greys the
    // header. Without a saved list the defaults stay and appending remains disabled.
    if (const std::optional<LastList> last = ReadLastList(ws_.paths.WorkingDir)) {
        chkNoHeader->setChecked(last->noHeader);
        FileHeader->setText(ToQt(last->header));
        exportFileName->setText(QtPath(last->fileName));
        cmdAppendLastList->setEnabled(true);
    }
    cmdViewPhoneList->setFocus();
}

// QRect::right() is left + width - 1, so the 1 is added back: a frame at 200 and 600 wide gives
// 799, and its true edge is 800. The dialer then overlaps that edge slightly and sits a little
// below the top.
void frmPhoneDialer::PlaceBeside(const QRect& listFrame) {
    move(listFrame.right() + 1 - twips(kInsideListRight), listFrame.top() + twips(kBelowListTop));
}

// Spontaneous show events come from the window system, as when a minimised window is restored.
// Acting on them would overwrite a file name typed in the meantime.
void frmPhoneDialer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Form_Activate();
}

// Runs after the constructor, so a fixed name wins over the one from the saved list. Ticking the
// box greys the header through its toggled signal. Schools without a fixed name keep what is
// there.
void frmPhoneDialer::Form_Activate() {
    if (const std::optional<std::string> name = FixedFileName(LayoutForSchool(ws_.settings.SchoolName))) {
        exportFileName->setText(QtPath(*name));
        chkNoHeader->setChecked(true);
    }
}

std::vector<std::string> frmPhoneDialer::Lines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < PhoneList->count(); ++i)
        lines.push_back(FromQt(PhoneList->item(i)->text()));
    return lines;
}

// Clearing deletes the old items, so no item pointer may be kept across this call. The count is
// refreshed here, so callers need not do it.
void frmPhoneDialer::SetLines(const std::vector<std::string>& lines) {
    PhoneList->clear();
    for (const std::string& line : lines)
        PhoneList->addItem(ToQt(line));
    ShowCount();
}

void frmPhoneDialer::ShowCount() {
    phoneCount->setText(QString::number(PhoneList->count()));
}

void frmPhoneDialer::ResetRemove() {
    cmdRemoveName->setText(QStringLiteral("Remove"));
    cmdRemoveName->setEnabled(false);
}

// Replaces whatever the list held, including appended lines and removals, which is why appending
// comes after viewing. The rows are those from opening, filtered afresh by the check box on each
// press.
void frmPhoneDialer::cmdViewPhoneListClick() {
    const std::vector<std::string> lines = PhoneListFromRows(rows_, chkOnlyOwes->isChecked());
    SetLines(lines);
    ResetRemove();
    if (!lines.empty())
        cmdBuildPhoneList->setEnabled(true);
}

// The saved list is read again rather than kept from the constructor. Its lines go after the
// present ones and duplicates stay: 3 lines and 5 saved ones give 8. If it can no longer be read,
// the lines are put back unchanged.
void frmPhoneDialer::cmdAppendLastListClick() {
    const std::optional<LastList> last = ReadLastList(ws_.paths.WorkingDir);
    std::vector<std::string> lines = Lines();
    if (last)
        lines.insert(lines.end(), last->lines.begin(), last->lines.end());
    SetLines(lines);
    cmdBuildPhoneList->setEnabled(true);
}

void frmPhoneDialer::PhoneListClick() {
    const QListWidgetItem* item = PhoneList->currentItem();
    if (!PhoneList->isEnabled() || !item)
        return;
    cmdRemoveName->setText(ToQt(RemoveCaption(FromQt(item->text()))));
    cmdRemoveName->setEnabled(true);
}

// Serves both the button and the double-click, and goes by the current row, which is -1 when there
// is none.
void frmPhoneDialer::cmdRemoveNameClick() {
    const int row = PhoneList->currentRow();
    if (row < 0)
        return;
    // takeItem hands ownership to the caller, so the item must be deleted here.
    delete PhoneList->takeItem(row);
    // Qt moves the current row to a neighbour when an item is taken out. Clearing it keeps a
    // repeated call from removing a name the user did not pick.
    PhoneList->setCurrentRow(-1);
    ResetRemove();
    ShowCount();
}

// The list is disabled while its lines are replaced, and PhoneListClick ignores clicks in that
// state.
void frmPhoneDialer::cmdSortListClick() {
    PhoneList->setEnabled(false);
    SetLines(SortPhoneList(Lines()));
    PhoneList->setEnabled(true);
}

// The number is parsed from the line's own text, so appended lines can be looked up as well as
// those built from the rows. No selection and no matching record both give 0 and the same message.
void frmPhoneDialer::cmdViewRecordClick() {
    const QListWidgetItem* item = PhoneList->currentItem();
    const long n = item ? FindRecordByNumber(ws_, NumberOfLine(FromQt(item->text()))) : 0;
    if (n == 0) {
        Tell(ws_.platform, std::string(kSelectNameFirst));
        return;
    }
    TimerGuard timers(ws_.Timers());
    ShowRecordAt(ws_, n, timers);
}

void frmPhoneDialer::cmdBuildPhoneListClick() {
    PhoneExportRequest request;
    request.lines = Lines();
    request.noHeader = chkNoHeader->isChecked();
    TypedText typed;
    request.header = typed(FileHeader);
    // The name names a file: it is taken in the file system's own letters, as typed.
    request.fileName = PathFromQt(exportFileName->text());
    // Checks the header read through typed and can stop here, before anything is exported. The
    // file name is deliberately not part of this check.
    if (RefuseUnheldText(ws_.platform, typed))
        return;
    request.hardCopy = chkHardCopy->isChecked();
    request.caption = caption_;
    PhoneExportResult result;
    {
        // The inner block ends the timer guard as soon as the export returns, before the window is
        // updated or closed.
        TimerGuard timers(ws_.Timers());
        result = ExportPhoneList(ws_, request);
    }
    // The export may hand back a different name from the one typed. It is shown even when nothing
    // was written, so the user sees it before trying again.
    if (!result.fileName.empty())
        exportFileName->setText(QtPath(result.fileName));
    if (result.outcome != PhoneExportOutcome::Written)
        return;
    PhoneList->clearSelection();
    accept();
}

frmPhoneDialer* OpenPhoneDialer(Workspace& ws, std::vector<MemberRow> rows, std::string caption,
                                const QRect& listFrame, QWidget* parent) {
    auto* window = new frmPhoneDialer(ws, std::move(rows), std::move(caption), parent);
    // The window is shown without blocking, so no caller waits to delete it. Qt deletes it on
    // closing, including through accept and reject, and the returned pointer must not be used
    // after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Placed before it is shown, so it does not appear elsewhere first and then jump.
    window->PlaceBeside(listFrame);
    window->show();
    return window;
}

}  // namespace varsen
