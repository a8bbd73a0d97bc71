/*
 * Lets the user pick a consequence, a date and a fresh-start choice, and hands them to the entry
 * code as one form. The constructor builds the controls first, then fills the list and date box
 * from the view that OpenMarkConsServed returns. OK gathers the controls into a MarkServedForm and
 * closes the window only when ShowDialogResult returns true; otherwise it stays open with its
 * input intact.
 */
#include "entry/gui/frmMarkConsServed.h"

#include "entry/gui/DialogResultView.h"

#include <QEvent>

#include "base/WorkFiles.h"
#include "entry/ConsequencesServed.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WarningLabel.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"

namespace varsen {

frmMarkConsServed::frmMarkConsServed(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("frmMarkConsServed");
    ApplyFormStyle(this);
    SetFormSizeTwips(this, 4500, 3720);

    FrameCons = new QGroupBox(ToQt(std::string(kHighlightConsequenceCaption)), this);
    FrameCons->setObjectName("FrameCons");
    PlaceTwips(FrameCons, 120, 120, 2895, 2700);
    ListCons = new QListWidget(FrameCons);
    ListCons->setObjectName("ListCons");
    // Positions are relative to the parent: 120, 240 inside a frame at 120, 120 puts the list at
    // 240, 360 in the window.
    PlaceTwips(ListCons, 120, 240, 2655, 2340);

    FrameDate = new QGroupBox("Date Served:", this);
    FrameDate->setObjectName("FrameDate");
    PlaceTwips(FrameDate, 3120, 120, 1260, 735);
    TextDate = new QLineEdit(FrameDate);
    TextDate->setObjectName("TextDate");
    PlaceTwips(TextDate, 120, 300, 1020, 315);

    chkFreshStart = new QCheckBox("Fresh Start", this);
    chkFreshStart->setObjectName("chkFreshStart");
    PlaceTwips(chkFreshStart, 3120, 960, 1260, 315);

    cmdOK = MakeButton(this, "cmdOK", "OK");
    PlaceTwips(cmdOK, 3120, 1440, 1260, 375);
    cmdCancel = MakeButton(this, "cmdCancel", "Cancel");
    PlaceTwips(cmdCancel, 3120, 1920, 1260, 375);

    warning = new WarningLabel(this);
    warning->setObjectName("warning");
    PlaceTwips(warning, 120, 2940, 4260, 615);

    // Without tracking, moves arrive only while a button is held. The filter sits on the viewport
    // because that is the widget that receives a list's mouse events.
    ListCons->viewport()->setMouseTracking(true);
    ListCons->viewport()->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdOKClick(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    RunGuarded([this] {
        const MarkServedView view = OpenMarkConsServed(ws_);
        setWindowTitle(ToQt(view.caption));
        // Titles go in unsorted, so a row number is also the index into view.consequences.
        for (const std::string& title : view.consequences)
            ListCons->addItem(ToQt(title));
        TextDate->setText(ToQt(view.date));
    });
    CentreOnScreen(this);
}

bool frmMarkConsServed::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
        StampLastActivity(ws_);
    return QDialog::eventFilter(watched, event);
}

void frmMarkConsServed::cmdOKClick() {
    MarkServedForm form;
    // A current item can be unselected; form.consequence then keeps its default.
    if (QListWidgetItem* item = ListCons->currentItem(); item && item->isSelected())
        form.consequence = ListCons->row(item);
    form.dateBox = FromQt(TextDate->text());
    form.freshStart = chkFreshStart->isChecked();
    if (ShowDialogResult(ws_, warning, MarkConsServedOk(ws_, form)))
        accept();
}

frmMarkConsServed* ShowMarkConsServed(Workspace& ws, QWidget* parent) {
    auto* window = new frmMarkConsServed(ws, parent);
    // Closing deletes the window, so callers must not use the returned pointer afterwards.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

}  // namespace varsen
