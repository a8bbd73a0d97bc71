/*
 * Lets the user assign a consequence, force a hold level, give a fresh start, toggle a lock or
 * award Bravo points for one student from a single window. The constructor builds the controls and
 * Fill loads them from the view OpenDirectAssign returns. The OK, force, fresh-start and Bravo
 * handlers collect the controls with ReadForm, pass the form to a rule function and give its
 * result to Show, which closes the window when told to; the lock handler passes its button's
 * caption instead. Closing goes through done, which also informs the workspace.
 */
#include "entry/gui/frmDirectAssign.h"

#include "entry/gui/DialogResultView.h"
#include "store/changes/StudentWrites.h"

#include <QEvent>

#include "base/WorkFiles.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WarningLabel.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

QLineEdit* MakeBox(QWidget* parent, const char* name, bool locked) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(locked);
    return box;
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    return frame;
}

QListWidget* MakeList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    return list;
}

}  // namespace

frmDirectAssign::frmDirectAssign(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("frmDirectAssign");
    ApplyFormStyle(this);
    SetFormSizeTwips(this, 9600, 5820);
    BuildControls();
    // Runs after BuildControls because it writes to the widgets made there. Their signals are
    // already connected by then, which is why Fill blocks the staff box's.
    RunGuarded([this] { Fill(); });
    CentreOnScreen(this);
}

void frmDirectAssign::BuildControls() {
    TextName = MakeBox(this, "TextName", true);
    PlaceTwips(TextName, 120, 120, 5040, 315);
    LabelDate = new QLabel(ToQt(std::string(kUseThisDateCaption)), this);
    LabelDate->setObjectName("LabelDate");
    PlaceTwips(LabelDate, 5400, 150, 1200, 255);
    TextDate = MakeBox(this, "TextDate", false);
    PlaceTwips(TextDate, 6600, 120, 1335, 315);

    FrameInfraction = MakeFrame(this, "FrameInfraction", "Highlight the Infraction Here");
    PlaceTwips(FrameInfraction, 120, 540, 3600, 2700);
    ListInfraction = MakeList(FrameInfraction, "ListInfraction");
    PlaceTwips(ListInfraction, 120, 240, 3360, 1935);
    TextInfraction = MakeBox(FrameInfraction, "TextInfraction", true);
    PlaceTwips(TextInfraction, 120, 2250, 3360, 315);

    FrameCons = MakeFrame(this, "FrameCons", ToQt(std::string(kHighlightConsequenceCaption)));
    PlaceTwips(FrameCons, 3840, 540, 3000, 2700);
    ListCons = MakeList(FrameCons, "ListCons");
    PlaceTwips(ListCons, 120, 240, 2760, 1935);
    TextCons = MakeBox(FrameCons, "TextCons", true);
    PlaceTwips(TextCons, 120, 2250, 2760, 315);

    FrameStaff = MakeFrame(this, "FrameStaff", "Assigned by:");
    PlaceTwips(FrameStaff, 6960, 540, 2520, 2700);
    TextStaff = MakeBox(FrameStaff, "TextStaff", false);
    PlaceTwips(TextStaff, 120, 240, 2280, 315);
    ListStaff = MakeList(FrameStaff, "ListStaff");
    PlaceTwips(ListStaff, 120, 630, 2280, 1935);

    FrameHold = MakeFrame(this, "FrameHold", "Hold to:");
    PlaceTwips(FrameHold, 120, 3360, 3600, 1455);
    // The buttons count from 0 and hold levels from 1: optVR[0] is level 1 and optVR[3] is level
    // 4. ReadForm and optVRClick both add the one.
    for (std::size_t i = 0; i < optVR.size(); ++i) {
        optVR[i] = new QRadioButton(FrameHold);
        optVR[i]->setObjectName(QStringLiteral("optVR%1").arg(i));
        PlaceTwips(optVR[i], 120, 240 + static_cast<int>(i) * 285, 3360, 255);
    }

    FrameBravo = MakeFrame(this, "FrameBravo", "Add Bravo Points");
    PlaceTwips(FrameBravo, 3840, 3360, 3000, 1455);
    const char* bravoCaptions[] = {"0 points", "1 point", "2 points", "3 points", "4 points", "5 points"};
    // Fills two columns of three from the top down. Bravo[4] lands in column 4 / 3 = 1 and row 4 %
    // 3 = 1, so at left 1560 and top 525.
    for (std::size_t i = 0; i < Bravo.size(); ++i) {
        Bravo[i] = new QRadioButton(bravoCaptions[i], FrameBravo);
        Bravo[i]->setObjectName(QStringLiteral("Bravo%1").arg(i));
        PlaceTwips(Bravo[i], 120 + static_cast<int>(i / 3) * 1440, 240 + static_cast<int>(i % 3) * 285, 1320,
                   255);
    }
    cmdAboutBravo = MakeButton(FrameBravo, "cmdAboutBravo", "About Bravo Points");
    PlaceTwips(cmdAboutBravo, 120, 1080, 2760, 300);

    cmdOK = MakeButton(this, "cmdOK", "OK");
    PlaceTwips(cmdOK, 6960, 3360, 1215, 375);
    cmdCancel = MakeButton(this, "cmdCancel", "Cancel");
    PlaceTwips(cmdCancel, 8265, 3360, 1215, 375);
    // Enter pressed in a text box therefore closes the window without assigning anything.
    cmdCancel->setDefault(true);
    cmdForce = MakeButton(this, "cmdForce", ToQt(std::string(kForceCaption)));
    PlaceTwips(cmdForce, 6960, 3840, 2520, 375);
    cmdLock = MakeButton(this, "cmdLock", ToQt(std::string(kLockCaption)));
    PlaceTwips(cmdLock, 6960, 4320, 2520, 375);
    cmdFreshStart = MakeButton(this, "cmdFreshStart", "Fresh Start");
    PlaceTwips(cmdFreshStart, 6960, 4800, 2520, 375);
    cmdRestartMarker = MakeButton(this, "cmdRestartMarker", "Set Restart Marker");
    PlaceTwips(cmdRestartMarker, 6960, 5280, 2520, 375);

    // Hidden from the user, this box only carries the holdWindow flag between presses. The force
    // and fresh-start handlers store here what the rule left in the form, and ReadForm puts it
    // into the next form.
    chkHoldWindow = new QCheckBox(this);
    chkHoldWindow->setObjectName("chkHoldWindow");
    chkHoldWindow->hide();

    warning = new WarningLabel(this);
    warning->setObjectName("warning");
    PlaceTwips(warning, 120, 4935, 6720, 720);

    // Pointing at the lists or the levels counts as activity, so the sharing
    // poll waits while the user chooses.
    for (QWidget* watched :
         {static_cast<QWidget*>(ListStaff->viewport()), static_cast<QWidget*>(ListInfraction->viewport()),
          static_cast<QWidget*>(ListCons->viewport()), static_cast<QWidget*>(FrameHold)}) {
        // Without tracking, Qt reports mouse moves only while a button is held down. The lists are
        // watched through their viewports because that is the widget which receives a list's mouse
        // events.
        watched->setMouseTracking(true);
        watched->installEventFilter(this);
    }

    // textChanged is raised by setText as well as by typing, and ListStaffClick relies on that.
    connect(TextStaff, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { TextStaffChange(); }); });
    connect(ListStaff, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { RunGuarded([&] { ListStaffClick(item); }); });
    connect(ListInfraction, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { RunGuarded([&] { ListInfractionClick(item); }); });
    connect(ListCons, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { RunGuarded([&] { ListConsClick(item); }); });
    for (std::size_t i = 0; i < optVR.size(); ++i)
        connect(optVR[i], &QRadioButton::clicked, this,
                [this, i] { RunGuarded([&] { optVRClick(static_cast<int>(i)); }); });
    for (std::size_t i = 0; i < Bravo.size(); ++i)
        connect(Bravo[i], &QRadioButton::clicked, this,
                [this, i] { RunGuarded([&] { BravoClick(static_cast<int>(i)); }); });
    connect(cmdAboutBravo, &QPushButton::clicked, this,
            [this] { Tell(ws_.platform, std::string(kAboutBravoText)); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdOKClick(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdForce, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdForceClick(); }); });
    connect(cmdFreshStart, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdFreshStartClick(); }); });
    connect(cmdLock, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdLockClick(); }); });
    connect(cmdRestartMarker, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ShowRestartMarkerFor(ws_); }); });
}

void frmDirectAssign::Fill() {
    // The view is kept for the life of the window because each change in the staff box searches
    // its staffCodes again.
    view_ = OpenDirectAssign(ws_);
    setWindowTitle(ToQt(view_.caption));
    TextName->setText(ToQt(view_.name));
    TextDate->setText(ToQt(view_.date));
    for (const std::string& line : view_.infractions)
        ListInfraction->addItem(ToQt(line));
    for (const std::string& title : view_.consequences)
        ListCons->addItem(ToQt(title));
    for (const std::string& code : view_.staffCodes)
        ListStaff->addItem(ToQt(code));
    for (std::size_t i = 0; i < optVR.size(); ++i)
        optVR[i]->setText(ToQt(view_.levels[i]));
    // Level 4 starts chosen, so ReadForm finds a level even when the user touches none of the
    // buttons.
    optVR[3]->setChecked(true);
    Bravo[0]->setChecked(true);
    cmdLock->setText(ToQt(view_.lockCaption));
    // The prompt is not a staff code. Unblocked, this setText would send it through
    // StaffBoxChanged, which can beep and cut characters out of it.
    const QSignalBlocker quiet(TextStaff);
    TextStaff->setText(ToQt(std::string(kStaffBoxPrompt)));
}

bool frmDirectAssign::eventFilter(QObject* watched, QEvent* event) {
    // The activity is only noted here; the event still goes on to the widget, so lists and buttons
    // behave as usual.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
        StampLastActivity(ws_);
    return QDialog::eventFilter(watched, event);
}

void frmDirectAssign::done(int result) {
    DirectAssignClosed(ws_);
    QDialog::done(result);
}

DirectAssignForm frmDirectAssign::ReadForm() const {
    DirectAssignForm form;
    // A Qt list can have a current item that is not highlighted, so both are checked. With nothing
    // highlighted the form keeps its initial value. The infraction is passed as its text, the
    // consequence below as its row number.
    if (QListWidgetItem* item = ListInfraction->currentItem(); item && item->isSelected())
        form.infraction = FromQt(item->text());
    if (QListWidgetItem* item = ListCons->currentItem(); item && item->isSelected())
        form.consequence = ListCons->row(item);
    form.staffBox = FromQt(TextStaff->text());
    form.dateBox = FromQt(TextDate->text());
    for (std::size_t i = 0; i < optVR.size(); ++i) {
        if (optVR[i]->isChecked())
            form.holdLevel = static_cast<int>(i) + 1;
    }
    form.holdWindow = chkHoldWindow->isChecked();
    return form;
}

// The rule functions decide through their result whether the window ends; the handlers do not
// close it themselves. The return value lets a caller such as BravoClick tidy up when the window
// stays.
bool frmDirectAssign::Show(const DialogResult& result) {
    const bool close = ShowDialogResult(ws_, warning, result);
    if (close)
        accept();
    return close;
}

void FollowStaffBox(const Platform& platform, QLineEdit* box, QListWidget* list,
                    const std::vector<std::string>& staffCodes) {
    // The caller must have the box's textChanged connected to this handler: after a refused
    // character the function stops early, and the second run, started by setText, is the one that
    // moves the list's selection.
    const StaffBoxEdit edit = StaffBoxChanged(FromQt(box->text()));
    if (edit.beep) {
        platform.prompter->Beep();
        // Setting the text runs the handler again for what is left.
        box->setText(ToQt(edit.text));
        return;
    }
    const int row = StaffListIndex(staffCodes, edit.text);
    // Following the box must not raise the list's own selection signals, or a window listening to
    // them could write back into the box being typed in. A negative row means no code matched.
    const QSignalBlocker quiet(list);
    if (row >= 0)
        list->setCurrentRow(row);
    else
        list->clearSelection();
}

void frmDirectAssign::TextStaffChange() {
    FollowStaffBox(ws_.platform, TextStaff, ListStaff, view_.staffCodes);
}

void frmDirectAssign::ListStaffClick(QListWidgetItem* item) {
    // Writing to the box raises textChanged, so a clicked code takes the same path through
    // FollowStaffBox as a typed one.
    TextStaff->setText(item->text());
}

void frmDirectAssign::ListInfractionClick(QListWidgetItem* item) {
    TextInfraction->setText(ToQt(InfractionText(FromQt(item->text()))));
    // Picking an infraction, a consequence or a level hides the Bravo frame, and nothing here
    // shows it again. Points can therefore be awarded only before such a choice is made.
    FrameBravo->hide();
}

void frmDirectAssign::ListConsClick(QListWidgetItem* item) {
    TextCons->setText(item->text());
    FrameBravo->hide();
}

void frmDirectAssign::optVRClick(int index) {
    // The caption follows the chosen level: clicking optVR[1] asks for the wording of level 2.
    cmdForce->setText(ToQt(ForceCaption(index + 1)));
    FrameBravo->hide();
}

void frmDirectAssign::BravoClick(int index) {
    // "0 points" is the resting position, so clicking it awards nothing.
    if (index == 0)
        return;
    const DialogResult result = AwardBravoPoints(ws_, ReadForm(), index);
    // The window is still open, so the buttons go back to rest and do not show points as chosen.
    // setChecked does not raise clicked, so this handler is not entered again.
    if (!Show(result))
        Bravo[0]->setChecked(true);
}

void frmDirectAssign::cmdOKClick() {
    // A message left by an earlier press would otherwise stay beside the outcome of this one.
    warning->hide();
    DirectAssignForm form = ReadForm();
    Show(DirectAssignOk(ws_, form));
}

void frmDirectAssign::cmdForceClick() {
    FrameBravo->hide();
    DirectAssignForm form = ReadForm();
    const DialogResult result = ForceLevel(ws_, form);
    // ForceLevel can change holdWindow in the form it is given. The form is local, so the flag
    // would be lost here unless it went back into the hidden box for the next ReadForm.
    chkHoldWindow->setChecked(form.holdWindow);
    Show(result);
}

void frmDirectAssign::cmdFreshStartClick() {
    FrameBravo->hide();
    DirectAssignForm form = ReadForm();
    const DialogResult result = GiveFreshStart(ws_, form);
    chkHoldWindow->setChecked(form.holdWindow);
    Show(result);
}

void frmDirectAssign::cmdLockClick() {
    FrameBravo->hide();
    // The button's caption is what the rule is given to work from, and the caption it returns
    // serves the next press. Rewording the button anywhere else would change the input of this
    // call.
    const LockResult lock = ToggleLockOnFour(ws_, FromQt(cmdLock->text()));
    cmdLock->setText(ToQt(lock.lockCaption));
    Show(lock.result);
}

frmDirectAssign* ShowDirectAssign(Workspace& ws, QWidget* parent) {
    // Allocated on the heap because the caller returns while the window is still open. The
    // returned pointer must not be used after the window closes.
    auto* window = new frmDirectAssign(ws, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

}  // namespace varsen
