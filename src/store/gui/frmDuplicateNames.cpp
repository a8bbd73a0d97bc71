/*
 * A modal window that lists the model's entries as radio buttons and hands back what the user
 * decided. The constructor builds the controls from the model, and clicks go straight back to it.
 * OK, Cancel, a double click, Escape and the close box each turn the model's answer into an
 * outcome and end in Finish, which stores it before the modal loop ends, so that the caller can
 * read it after exec returns.
 */
#include "store/gui/frmDuplicateNames.h"

#include <QApplication>
#include <QCloseEvent>

#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"

namespace varsen {

namespace {

constexpr int kFormWidth = 6375;
constexpr int kFrameWidth = 6135;
constexpr int kOptionTop = 300;
constexpr int kOptionPitch = 285;
constexpr int kOffsetFromMain = 300;

}  // namespace

frmDuplicateNames::frmDuplicateNames(Workspace& ws, DuplicateNamesModel& model, QWidget* parent)
    : QDialog(parent), ws_(ws), model_(model) {
    setObjectName("frmDuplicateNames");
    setWindowTitle(ToQt(model_.Caption()));
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kFormWidth, 4935);

    Label1 = new QLabel(ToQt(model_.LabelText()), this);
    Label1->setObjectName("Label1");
    PlaceTwips(Label1, 120, 120, kFrameWidth, 255);

    Frame1 = new QGroupBox(ToQt(std::string(kDuplicateFrameText)), this);
    Frame1->setObjectName("Frame1");
    const int frameHeight = kOptionTop + static_cast<int>(kMaxDuplicateEntries) * kOptionPitch + 120;
    PlaceTwips(Frame1, 120, 480, kFrameWidth, frameHeight);

    const std::vector<DuplicateEntry>& entries = model_.Entries();
    // A button is made for every slot and the spare ones are hidden, so eventFilter can compare
    // against the whole array. The button at index 2 sits at 300 + 2 * 285 = 870 twips.
    for (std::size_t i = 0; i < kMaxDuplicateEntries; ++i) {
        auto* option = new QRadioButton(Frame1);
        option->setObjectName(QString("DupeOption%1").arg(i));
        PlaceTwips(option, 120, kOptionTop + static_cast<int>(i) * kOptionPitch, kFrameWidth - 240, 255);
        if (i < entries.size())
            option->setText(ToQt(entries[i].caption));
        else
            option->hide();
        option->installEventFilter(this);
        connect(option, &QRadioButton::clicked, this,
                [this, i] { RunGuarded([this, i] { model_.Choose(ws_, i); }); });
        DupeOption[i] = option;
    }
    // An index past the entries leaves no button checked. setChecked does not emit clicked, so
    // this preselection does not call Choose.
    if (model_.Current() < entries.size())
        DupeOption[model_.Current()]->setChecked(true);

    const int buttonTop = 480 + frameHeight + 120;
    cmdOK = MakeButton(this, "cmdOK", "OK");
    PlaceTwips(cmdOK, 1560, buttonTop, 1215, 375);
    cmdOK->setDefault(true);
    cmdCancel = MakeButton(this, "cmdCancel", "Cancel");
    PlaceTwips(cmdCancel, 3600, buttonTop, 1215, 375);

    connect(cmdOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { Finish(model_.Ok(ws_)); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Finish(model_.Cancel()); });

    PlaceOverMainWindow();
}

void frmDuplicateNames::PlaceOverMainWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "frmMain" && window->isVisible()) {
            move(window->frameGeometry().topLeft() + QPoint(twips(kOffsetFromMain), twips(kOffsetFromMain)));
            return;
        }
    }
    CentreOnScreen(this);
}

// The first click of the pair has already run Choose through clicked; the second ends the window.
// Returning true keeps the event from the button.
bool frmDuplicateNames::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (std::size_t i = 0; i < DupeOption.size(); ++i) {
            if (watched == DupeOption[i]) {
                RunGuarded([this, i] { Finish(model_.DoubleClick(ws_, i)); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The close box counts as OK, unlike Escape, which cancels. Once done has hidden the window, the
// visibility test keeps a further close event from running Ok again.
void frmDuplicateNames::closeEvent(QCloseEvent* event) {
    if (isVisible())
        RunGuarded([this] { Finish(model_.Ok(ws_)); });
    event->accept();
}

void frmDuplicateNames::reject() {
    Finish(model_.Cancel());
}

// The dialog code is Accepted even after a cancel, so only the stored outcome tells the two apart.
void frmDuplicateNames::Finish(DuplicateNamesOutcome outcome) {
    outcome_ = std::move(outcome);
    done(QDialog::Accepted);
}

}  // namespace varsen
