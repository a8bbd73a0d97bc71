/*
 * Asks for the user ID, password and status, and lets the user log on or set a password.
 * ShowLogOnWindow builds the window, has Load fill it and then runs it. The window is in one of
 * two states, log on or password set-up, and the answers of LogOn and SetPassword move it between
 * them; the caption of cmdPassword tells which one holds. Actions go through Run, which keeps a
 * request to end the program in end_ until ShowLogOnWindow throws it to its caller.
 */
#include "sharing/gui/frmLogOn.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

// Sizes are in twips. The two heights are for the window without the note on a first password;
// LayOut adds the room for that.
constexpr int kWidth = 6840;
constexpr int kHeight = 3600;
constexpr int kHeightWithHelp = 5200;
// The note on a first password, under the shared folder: the window grows
// to show it, and leaves it outside while it is hidden.
constexpr int kNoteTop = kHeight;
constexpr int kNoteHeight = 480;

QLineEdit* MakeBox(QWidget* parent, const char* name, int top, bool masked) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    PlaceTwips(box, 1920, top, 2160, 315);
    if (masked)
        box->setEchoMode(QLineEdit::Password);
    return box;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, int top) {
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    label->setObjectName(name);
    // The label sits 30 twips below the top of its box and is 60 lower in height, so the two share
    // a middle line: with top 240 the box spans 240 to 555 and the label 270 to 525.
    PlaceTwips(label, 120, top + 30, 1740, 255);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* caption, int left, int top, int width) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(name);
    PlaceTwips(box, left, top, width, 255);
    return box;
}

// The buttons stand in one row, so only the left edge and the width differ.
QPushButton* MakeButtonAt(QWidget* parent, const char* name, const char* caption, int left, int width) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(name);
    PlaceTwips(button, left, 2520, width, 375);
    return button;
}

}  // namespace

// Builds the controls in the log-on state with their help texts and connections. What depends on
// the workstation's stored settings is left to Load.
frmLogOn::frmLogOn(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("frmLogOn");
    setWindowTitle(QStringLiteral("VRS Sharing Log On"));
    ApplyFormStyle(this,
                   {.controlBox = false, .minButton = false, .maxButton = false, .showInTaskbar = false});
    setFont(FormFont("MS Sans Serif", 8.25));
    SetBackColor(this, ColorFromBgr(kLightYellowBgr));

    Label1 = MakeLabel(this, "Label1", "User ID:", 240);
    UserID = MakeBox(this, "UserID", 240, false);
    Label2 = MakeLabel(this, "Label2", "Password:", 660);
    Password1 = MakeBox(this, "Password1", 660, true);
    Label3 = MakeLabel(this, "Label3", "Repeat the Password:", 1080);
    Password2 = MakeBox(this, "Password2", 1080, true);

    Frame1 = new QGroupBox(QStringLiteral("Status:"), this);
    Frame1->setObjectName("Frame1");
    PlaceTwips(Frame1, 4320, 120, 2280, 1815);
    // The order is bound to RoleOption: Form and SelectRole take the index plus one as the option,
    // so Publisher at index 0 is option 1 and Staff at index 4 is option 5. Moving a caption would
    // change the status that is sent.
    const std::array<const char*, 5> captions{"Publisher", "Editor", "Contributor", "Subscriber", "Staff"};
    for (std::size_t i = 0; i < Options.size(); ++i) {
        Options[i] = new QRadioButton(QString::fromLatin1(captions[i]), Frame1);
        Options[i]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        PlaceTwips(Options[i], 240, 300 + static_cast<int>(i) * 285, 1920, 255);
    }
    // The status is not yet supported: only a level word selects it.
    Options[4]->setEnabled(false);

    chkSkipNetData =
        MakeCheck(this, "chkSkipNetData", "Launch without updating data from network", 240, 1560, 3960);
    chkResetProfile = MakeCheck(this, "chkResetProfile", "Set as default", 240, 1860, 1800);
    chkHelp = MakeCheck(this, "chkHelp", "help", 240, 2160, 900);

    cmdNetAdmin = MakeButtonAt(this, "cmdNetAdmin", "Network Admin", 120, 1455);
    cmdPassword = MakeButtonAt(this, "cmdPassword", "Change Password", 1680, 1695);
    cmdCancel = MakeButtonAt(this, "cmdCancel", "Cancel", 3480, 1215);
    cmdLogOn = MakeButtonAt(this, "cmdLogOn", "Log On", 4800, 1215);
    // Push buttons in a QDialog are auto-default, so one of these would take the Enter key while
    // it had the focus. Turning that off leaves Enter to the default button.
    for (QPushButton* button : {cmdNetAdmin, cmdPassword, cmdCancel})
        button->setAutoDefault(false);
    cmdLogOn->setDefault(true);

    Label4 = new QLabel(QtPath(ws_.paths.SharingPath), this);
    Label4->setObjectName("Label4");
    PlaceTwips(Label4, 120, 3000, 6000, 435);
    Label4->setWordWrap(true);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lblFirstPassword = new QLabel(
        QStringLiteral("A first password is set with your site's verification code: you will be asked for it "
                       "when you click Set Password."),
        this);
    lblFirstPassword->setObjectName("lblFirstPassword");
    PlaceTwips(lblFirstPassword, 120, kNoteTop, 6600, kNoteHeight);
    lblFirstPassword->setWordWrap(true);
    lblFirstPassword->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblFirstPassword->hide();

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    PlaceTwips(Image1, 6180, 2520, 480, 480);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(twips(480) - 4));
    // A QLabel has no clicked signal, so eventFilter watches for the mouse release.
    Image1->installEventFilter(this);

    help = new QLabel(this);
    help->setObjectName("help");
    PlaceTwips(help, 120, 3600, 6600, 1455);
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    help->setFrameShape(QFrame::Box);

    // The second password box belongs to the set-up state. The other two controls stay hidden
    // until Load finds a reason to show them.
    Label3->hide();
    Password2->hide();
    chkResetProfile->hide();
    cmdNetAdmin->hide();

    auto* texts = new HelpTexts(chkHelp, help);
    texts->Register(this, QStringLiteral("Move your mouse pointer over objects to view help."));
    texts->Register(UserID,
                    QStringLiteral("Your UserID or name goes here. If you have to change this each time you "
                                   "log on, check the Set as Default box below."));
    texts->Register(
        Password1,
        QStringLiteral("Enter your password here. The characters you enter will be masked from view."));
    texts->Register(Password2,
                    QStringLiteral("To set up your password the first time or to change your password, "
                                   "you will need to enter your new password twice to confirm it. "));
    texts->Register(
        Options[0],
        QStringLiteral("Publisher's have full status. They may preform any and all VRS functions. Only "
                       "one publisher should be signed on at a time, and only the publisher can enter "
                       "daily slips or delete student records."));
    texts->Register(
        Options[1],
        QStringLiteral("Editors have the same privileges as Publishers except they do not enter daily "
                       "slips. Principals and assistant principals should be assigned this status."));
    texts->Register(
        Options[2],
        QStringLiteral("Contributors may add new students and edit the biographic data of student "
                       "records. They can not change a student's discipline history, which only "
                       "publishers and editors may do. They may make Parent Contact entries."));
    texts->Register(
        Options[3],
        QStringLiteral("Subscribers have view only status. They can not make permanent changes to any "
                       "part of a student record. They may make Parent Contact entries."));
    texts->Register(Options[4], QStringLiteral("Currently this status is not yet supported in VRS."));
    texts->Register(cmdLogOn,
                    QStringLiteral("Click here or simply press [Enter] on your keyboard after typing your "
                                   "password to log on."));
    texts->Register(cmdPassword,
                    QStringLiteral("Click here to change your password. A new box will appear on the "
                                   "screen. Enter your new password in both boxes."));
    texts->Register(cmdCancel, QStringLiteral("Clicking here will end the program right now!"));
    texts->Register(cmdNetAdmin,
                    QStringLiteral("Use this button to add new users and/or edit their access level. "
                                   "Password required."));
    texts->Register(
        chkResetProfile,
        QStringLiteral("If you have to change the settings on this screen every time you log on, check "
                       "this box to set your entries as the default"));
    texts->Register(Label4,
                    QStringLiteral("VRS points to this folder when sharing data. All computers on your "
                                   "network should point to the same folder for sharing."));
    texts->Show(QStringLiteral("Move your mouse pointer over objects to view help."));

    connect(cmdLogOn, &QPushButton::clicked, this, [this] { Run([this] { cmdLogOnClick(); }); });
    connect(cmdPassword, &QPushButton::clicked, this, [this] { Run([this] { cmdPasswordClick(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Run([this] { EndProgram(ws_); }); });
    connect(cmdNetAdmin, &QPushButton::clicked, this, [this] { Run([this] { NetworkAdmin(ws_); }); });
    // This one needs no Run: LayOut only moves and resizes.
    connect(chkHelp, &QCheckBox::toggled, this, [this] { LayOut(); });
    // The size has to be settled before the window is centred by it.
    LayOut();
    CentreOnScreen(this);
}

// Fills the window from what LoadLogOn reports. It is apart from the constructor so that
// ShowLogOnWindow can see whether this step asked to end the program before the window is run.
void frmLogOn::Load() {
    Run([this] {
        const LogOnStart start = LoadLogOn(ws_);
        cmdNetAdmin->setVisible(start.netAdminPresent);
        chkResetProfile->setVisible(start.hasProfile);
        UserID->setText(ToQt(start.userId));
        if (start.staffMode) {
            setWindowTitle(QStringLiteral("Varsen Remote - Log On"));
            // Hiding the frame does not clear its buttons: the status that SelectRole checks next
            // is still read by Form.
            Frame1->hide();
        }
        SelectRole(start.role);
        // With the user ID filled in, only the password is left to type, so the focus goes there.
        if (!start.userId.empty())
            Password1->setFocus();
        else
            UserID->setFocus();
    });
}

// QDialog calls this for the Escape key and for closing the window. Both end the program just as
// Cancel does, so the user cannot get past the window without logging on.
void frmLogOn::reject() {
    Run([this] { EndProgram(ws_); });
}

bool frmLogOn::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Either Shift or Alt is enough. A plain click does nothing, yet its release is still
        // taken here and not passed on to the label.
        if (mouse->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))
            Run([this] { TurnOffNetworking(ws_); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmLogOn::Run(const std::function<void()>& step) {
    RunGuardedInDialog(*this, end_, step);
}

// Reads the controls through `typed`, which the caller then hands to RefuseUnheldText before the
// form is used. With no status checked, the role keeps the default of LogOnForm.
LogOnForm frmLogOn::Form(TypedText& typed) const {
    LogOnForm form;
    form.userId = typed(UserID);
    form.password = typed(Password1);
    form.password2 = typed(Password2);
    for (std::size_t i = 0; i < Options.size(); ++i) {
        if (Options[i]->isChecked())
            form.role = static_cast<RoleOption>(i + 1);
    }
    form.skipNetData = chkSkipNetData->isChecked();
    // A hidden box counts as not checked, so the entries become the default only where Load found
    // a profile and showed the box.
    form.setAsDefault = chkResetProfile->isVisible() && chkResetProfile->isChecked();
    return form;
}

void frmLogOn::SelectRole(RoleOption role) {
    // Exclusive buttons keep one checked; clearing them all needs the group
    // released for a moment.
    for (QRadioButton* option : Options)
        option->setAutoExclusive(false);
    // Checks the button whose number is the role, so option 2 checks Options[1], Editor. A role
    // outside 1 to 5 leaves all of them clear. Staff can be selected this way because a disabled
    // button still takes setChecked.
    for (std::size_t i = 0; i < Options.size(); ++i)
        Options[i]->setChecked(role == static_cast<RoleOption>(i + 1));
    for (QRadioButton* option : Options)
        option->setAutoExclusive(true);
}

// Enters the set-up state: the second box appears, and cmdPassword takes over from Log On, with
// the Enter key too. The new caption is more than text, since cmdPasswordClick tests it for the
// word "Set". The button is shown explicitly because a password set earlier in this window hides
// it.
void frmLogOn::ShowPasswordSetUp() {
    Label3->show();
    Password2->show();
    cmdPassword->setText(QStringLiteral("Set Password"));
    cmdPassword->show();
    cmdLogOn->hide();
    cmdLogOn->setDefault(false);
    cmdPassword->setDefault(true);
}

// Goes back to the log-on state but leaves the caption and visibility of cmdPassword to the
// caller, because a password that was set and one that was refused need different ones. Password1
// is not touched either.
void frmLogOn::ShowLogOn() {
    Label3->hide();
    Password2->clear();
    Password2->hide();
    cmdLogOn->show();
    cmdPassword->setDefault(false);
    cmdLogOn->setDefault(true);
}

// Sets the height from the note and the help box. isVisibleTo tells whether the note would show
// with the window, so it also works before the window is open.
void frmLogOn::LayOut() {
    // The note on a first password pushes the help down.
    const int note = lblFirstPassword->isVisibleTo(this) ? kNoteHeight + 60 : 0;
    // With the note shown, `note` is 480 + 60 = 540: the help starts at 4140 and is 5200 - 3600 -
    // 145 = 1455 high, and the window is 5740 high with help or 4140 without. Unchecked, the help
    // is not hidden; it lies just below the window's lower edge.
    PlaceTwips(help, 120, kHeight + note, 6600, kHeightWithHelp - kHeight - 145);
    SetFormSizeTwips(this, kWidth, (chkHelp->isChecked() ? kHeightWithHelp : kHeight) + note);
}

// Turns the window to set-up after LogOn found that the user has no password yet. The status is
// the one LogOn gave, and the buttons are disabled so that it cannot be changed meanwhile.
void frmLogOn::ShowFirstPassword(RoleOption role) {
    ShowPasswordSetUp();
    for (QRadioButton* option : Options)
        option->setEnabled(false);
    SelectRole(role);
    lblFirstPassword->show();
    LayOut();
    // A password typed for the log-on attempt is kept as the first entry, so only its repetition
    // is missing.
    if (Password1->text().isEmpty())
        Password1->setFocus();
    else
        Password2->setFocus();
}

void frmLogOn::cmdLogOnClick() {
    TypedText typed;
    const LogOnForm form = Form(typed);
    // Has to come before LogOn: when the typed text is refused, no log-on is tried and the window
    // stays as it is.
    if (RefuseUnheldText(ws_.platform, typed))
        return;
    const LogOnOutcome outcome = LogOn(ws_, form);
    switch (outcome.result) {
        case LogOnResult::LoggedOn:
            // Ends exec, and with it ShowLogOnWindow, which returns normally.
            accept();
            return;
        case LogOnResult::FirstPassword:
            ShowFirstPassword(outcome.role);
            return;
        case LogOnResult::Stopped:
            Password1->setFocus();
            // The rejected entry is selected so that the next typing replaces it.
            Password1->selectAll();
            return;
    }
}

// One button with two steps, told apart by its caption. "Change Password" does not contain "Set",
// so the first click only opens the second box; by then the caption is "Set Password", and the
// next click sends the form to SetPassword.
void frmLogOn::cmdPasswordClick() {
    if (!cmdPassword->text().contains(QStringLiteral("Set"))) {
        ShowPasswordSetUp();
        Password2->clear();
        Password1->setFocus();
        return;
    }
    TypedText typed;
    const LogOnForm form = Form(typed);
    if (RefuseUnheldText(ws_.platform, typed))
        return;
    switch (SetPassword(ws_, form)) {
        // The user is not logged on by this. The new password stays in Password1, so a click on
        // Log On or Enter is enough to go on.
        case PasswordSetResult::Set:
            lblFirstPassword->hide();
            LayOut();
            ShowLogOn();
            cmdPassword->hide();
            // Stops one short of the end, at index 3 of 0 to 4, so that Staff stays disabled.
            for (std::size_t i = 0; i + 1 < Options.size(); ++i)
                Options[i]->setEnabled(true);
            Password1->setFocus();
            return;
        // The set-up state is kept, and both entries must be typed again.
        case PasswordSetResult::TryAgain:
            Password1->clear();
            Password2->clear();
            Password1->setFocus();
            return;
        case PasswordSetResult::Refused:
            lblFirstPassword->hide();
            LayOut();
            ShowLogOn();
            // Without the old caption the next click would send the form at once, although the
            // second box is hidden.
            cmdPassword->setText(QStringLiteral("Change Password"));
            Password1->clear();
            Password1->setFocus();
            return;
        // Nothing is cleared, so the same entries can be sent again.
        case PasswordSetResult::Cancelled:
        case PasswordSetResult::Failed:
            Password2->setFocus();
            return;
    }
}

// Runs the log-on and returns once the user is logged on; a request to end the program leaves as
// an exception.
void ShowLogOnWindow(Workspace& ws, QWidget* parent) {
    frmLogOn window(ws, parent);
    window.Load();
    // Load may already have asked to end the program, and then the window is not run at all.
    if (!window.EndRequested())
        window.exec();
    // Thrown only here, after exec has returned, so the exception does not pass through Qt's event
    // loop. The throw copies the object, which therefore outlives the window that held it.
    if (window.EndRequested())
        throw *window.EndRequested();
}

}  // namespace varsen
