/*
 * Lays out the name dialog's buttons, list and progress bar and redraws them from the model. A
 * handler either hands the model's outcome to Finish, which stores it and closes the window, or
 * lets the model change and then calls ShowModel. The only thing the model needs from the widgets
 * is the row selected or double-clicked. ShowModel can run as often as needed, because the list is
 * refilled only when its entries differ.
 */
#include "store/gui/frmShortName.h"

#include <QCloseEvent>

#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"

namespace varsen {

namespace {

// The list shows its entries in three columns side by side, filled top to
// bottom and scrolled sideways.
constexpr int kListColumns = 3;

}  // namespace

// Both the workspace and the model are held by reference and must outlive the window.
frmShortName::frmShortName(Workspace& ws, NameDialogModel& model, QWidget* parent)
    : QDialog(parent), ws_(ws), model_(model) {
    setObjectName("frmShortName");
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, 6870, 3465);

    cmdFirstName = MakeButton(this, "cmdFirstName", "&First Name");
    PlaceTwips(cmdFirstName, 120, 120, 2295, 495);
    // OK lies exactly over "First Name". ShowModel shows it only once a scan has found someone,
    // and the model disables the button beneath at the same time.
    cmdOK = MakeButton(this, "cmdOK", "OK");
    PlaceTwips(cmdOK, 120, 120, 2295, 495);
    cmdLastName = MakeButton(this, "cmdLastName", "&Last name");
    PlaceTwips(cmdLastName, 120, 840, 2295, 495);
    cmdReEnter = MakeButton(this, "cmdReEnter", "&Re-Enter");
    PlaceTwips(cmdReEnter, 120, 1560, 2295, 495);
    cmdCancel = MakeButton(this, "cmdCancel", "&Cancel");
    PlaceTwips(cmdCancel, 120, 2280, 2295, 495);
    cmdPhotos = MakeButton(this, "cmdPhotos", "Show Photos");
    PlaceTwips(cmdPhotos, 120, 2880, 2295, 495);

    // The bar overlaps the "Show Photos" button. They do not meet on screen: the bar shows only
    // during a scan, the button only after a successful one.
    progressBar1 = new QProgressBar(this);
    progressBar1->setObjectName("progressBar1");
    progressBar1->setTextVisible(false);
    PlaceTwips(progressBar1, 120, 3000, 2295, 255);

    lstFirstNames = new QListWidget(this);
    lstFirstNames->setObjectName("lstFirstNames");
    PlaceTwips(lstFirstNames, 2760, 120, 4095, 3180);
    lstFirstNames->setSelectionMode(QAbstractItemView::SingleSelection);
    lstFirstNames->setFlow(QListView::TopToBottom);
    lstFirstNames->setWrapping(true);
    lstFirstNames->setUniformItemSizes(true);
    // The frame takes its width on both sides, so it comes off twice before the rest is split into
    // columns.
    const int columnWidth = (twips(4095) - 2 * lstFirstNames->frameWidth()) / kListColumns;
    lstFirstNames->setGridSize(QSize(columnWidth, lstFirstNames->fontMetrics().height() + 2));

    connect(cmdFirstName, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdFirstNameClick(); }); });
    // With no row selected currentRow() is -1, which the cast turns into a huge index. Choose
    // finds it out of range and answers with Cancel.
    connect(cmdOK, &QPushButton::clicked, this,
            [this] { Finish(model_.Choose(static_cast<std::size_t>(lstFirstNames->currentRow()))); });
    connect(lstFirstNames, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        Finish(model_.Choose(static_cast<std::size_t>(lstFirstNames->row(item))));
    });
    connect(cmdLastName, &QPushButton::clicked, this, [this] { Finish(model_.LastName()); });
    connect(cmdReEnter, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdReEnterClick(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Finish(model_.Cancel()); });
    connect(cmdPhotos, &QPushButton::clicked, this, [this] { Finish(model_.ShowPhotos()); });

    ShowModel();
}

// Finish hides the window, so a close event reaching it afterwards leaves the stored outcome
// alone. The base class handler is not called: it relies on reject(), which does nothing here, and
// would keep the window open.
void frmShortName::closeEvent(QCloseEvent* event) {
    if (isVisible())
        Finish(model_.Cancel());
    event->accept();
}

// The result code is Accepted even for Cancel, so only Outcome() tells how the dialog ended.
void frmShortName::Finish(NameDialogOutcome outcome) {
    outcome_ = std::move(outcome);
    done(QDialog::Accepted);
}

void frmShortName::ShowModel() {
    setWindowTitle(ToQt(model_.Caption()));
    SyncList();
    const NameDialogView& view = model_.View();
    lstFirstNames->setVisible(view.listVisible);
    progressBar1->setVisible(view.progressVisible);
    cmdFirstName->setEnabled(view.firstNameEnabled);
    cmdOK->setVisible(view.okVisible);
    cmdPhotos->setVisible(view.photosVisible);
    cmdPhotos->setEnabled(view.photosEnabled);
    // Clear every default first: making one button default is what unsets
    // the others, and "Last name" never is.
    for (QPushButton* button : {cmdFirstName, cmdOK, cmdLastName, cmdReEnter})
        button->setDefault(false);
    switch (view.defaultButton) {
        case NameDialogDefault::FirstName:
            cmdFirstName->setDefault(true);
            break;
        case NameDialogDefault::Ok:
            cmdOK->setDefault(true);
            break;
        case NameDialogDefault::ReEnter:
            cmdReEnter->setDefault(true);
            break;
    }
}

void frmShortName::SyncList() {
    const std::vector<std::string>& entries = model_.Entries();
    // Compares the lengths first, then the texts up to the first difference.
    bool same = lstFirstNames->count() == static_cast<int>(entries.size());
    for (int i = 0; same && i < lstFirstNames->count(); ++i)
        same = lstFirstNames->item(i)->text() == ToQt(entries[static_cast<std::size_t>(i)]);
    // An unchanged list keeps the entry the user selected.
    if (same)
        return;
    lstFirstNames->clear();
    for (const std::string& entry : entries)
        lstFirstNames->addItem(ToQt(entry));
    // An empty list gives -1 here, which leaves no row current.
    lstFirstNames->setCurrentRow(model_.Selected());
}

void frmShortName::cmdFirstNameClick() {
    // The model calls back before it reads each record, so the first call finds the entries still
    // empty and the bar hidden. ShowModel then reveals the bar, and later calls only move it.
    // isHidden() tests the bar's own flag, not whether the window is on screen.
    model_.FirstName(ws_, [this](long value, long maximum) {
        if (progressBar1->isHidden()) {
            // The scan has begun: its caption, the emptied list and the bar.
            progressBar1->setRange(1, static_cast<int>(maximum));
            ShowModel();
        }
        progressBar1->setValue(static_cast<int>(value));
    });
    // Fills the list in one go, hides the bar again so that a further scan starts afresh, and
    // brings in OK if there were matches.
    ShowModel();
}

void frmShortName::cmdReEnterClick() {
    std::optional<NameDialogOutcome> found = model_.ReEnter(ws_);
    if (found) {
        Finish(std::move(*found));
        return;
    }
    // Still open, perhaps for another word.
    ShowModel();
}

}  // namespace varsen
