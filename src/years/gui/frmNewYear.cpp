/*
 * Shows the ways to get data in place as a grid of framed buttons and runs the one clicked. Clicks
 * pass through Guarded, which catches a request to end the program, keeps it in end_ and closes
 * the window; ShowModal throws it on once the event loop has returned. Set Path turns the same
 * window into a path entry: Command4Click hides the choices and shows OurPath with its OK button,
 * and Command5Click stores the path. A handler that simply returns leaves the window open for
 * another choice.
 */
#include "years/gui/frmNewYear.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <system_error>

#include "base/FileSystem.h"
#include "maintenance/gui/frmSetUpWizard.h"
#include "platform/Platform.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "years/BumpUp.h"
#include "years/NewYearData.h"

namespace varsen {

namespace {

constexpr const char* kDiskTitle = "Year 2000 Installation";

// A choice's frame: its explanation over its button.
QGroupBox* ChoiceFrame(QWidget* parent, const char* name, const char* title, const char* text,
                       QPushButton* button) {
    auto* frame = new QGroupBox(ToQt(title), parent);
    frame->setObjectName(name);
    auto* explanation = new QLabel(ToQt(text), frame);
    explanation->setWordWrap(true);
    // A fixed width, and the height its wrapped lines need at that width.
    explanation->setFixedWidth(twips(3300));
    // Word wrap has to be on before this height is asked for, or it would be the height of
    // unwrapped text. The two extra pixels are slack.
    explanation->setFixedHeight(explanation->heightForWidth(twips(3300)) + 2);
    explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The width follows the caption in the button's own font, plus 480 twips, a third of an inch,
    // so that a long caption is not cut.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + twips(480));
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(explanation, 1);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    // The button was made as a child of the window. It has to belong to the frame, because
    // Command4Click finds the controls to hide among the frame's children.
    button->setParent(frame);
    return frame;
}

}  // namespace

frmNewYear::frmNewYear(Workspace& ws, SharingSetUpOpener openSharingSetUp, QWidget* parent,
                       const std::string& caption)
    : QDialog(parent), ws_(ws), openSharingSetUp_(std::move(openSharingSetUp)) {
    setObjectName("frmNewYear");
    setWindowTitle(ToQt(caption));
    // Set before any child is made: ChoiceFrame measures texts and captions in the font inherited
    // from the window, and the fixed sizes it sets would not follow a later change.
    setFont(FormFont("MS Sans Serif", 8.25));
    SetBackColor(this, ColorFromBgr(kWhiteBgr));

    // The buttons come before the frames because ChoiceFrame takes a finished button and measures
    // its caption. Command3 and Command5 go into no frame and stay the window's own.
    Command1 = MakeButton(this, "Command1", QStringLiteral("Roll Back Data"));
    Command2 = MakeButton(this, "Command2", QStringLiteral("Disk Install"));
    Command4 = MakeButton(this, "Command4", QStringLiteral("Set Path"));
    Command6 = MakeButton(this, "Command6", QStringLiteral("Bump and Enter by Hand"));
    Command8 = MakeButton(this, "Command8", QStringLiteral("Not Last Year's Computer"));
    Command9 = MakeButton(this, "Command9", QStringLiteral("Update from Network"));
    Command10 = MakeButton(this, "Command10", QStringLiteral("Check for Missing Files"));
    Command11 = MakeButton(this, "Command11", QStringLiteral("Set Up Wizard"));
    Command3 = MakeButton(this, "Command3", QStringLiteral("Cancel"));
    Command5 = MakeButton(this, "Command5", QStringLiteral("OK"));

    Frame1 =
        ChoiceFrame(this, "Frame1", "Need to Roll Back Data",
                    "The program used to be working fine. We would like to roll back to a previous copy of "
                    "the data.",
                    Command1);
    Frame2 = ChoiceFrame(
        this, "Frame2", "Switching Computers",
        "If you have a backup disk, place it in your computer now, then click the button below.", Command2);
    Frame3 =
        ChoiceFrame(this, "Frame3", "Data has been Installed",
                    "The data has been installed. If the program is having trouble locating it, click the "
                    "button below.",
                    Command4);
    Frame4 = ChoiceFrame(this, "Frame4", "Small School: Hand Entry",
                         "If you would like to bump last year's students up one grade level and enter new "
                         "student's by hand, click the button below.",
                         Command6);
    Frame6 = ChoiceFrame(
        this, "Frame6", "New/Different Computer",
        "If you are installing data for the first time this year on a computer other than the one "
        "you used last year, click the button below.",
        Command8);
    Frame7 = ChoiceFrame(this, "Frame7", "Network Station",
                         "If you are installing on a networked station and you have already installed the "
                         "publisher, click the button below.",
                         Command9);
    Frame8 =
        ChoiceFrame(this, "Frame8", "Diagnostics",
                    "Your program used to work fine, now it comes to this screen when you launch it. Call "
                    "Varsen support for help.",
                    Command10);
    Frame9 =
        ChoiceFrame(this, "Frame9", "New School",
                    "If you are starting a new school on this computer, the Set Up Wizard will prepare its "
                    "files in this year's folder.",
                    Command11);

    // A caption longer than the title bar shows is also said over the choices.
    Heading = new QLabel(ToQt(caption), this);
    Heading->setObjectName("Heading");
    Heading->setWordWrap(true);
    QFont headingFont = Heading->font();
    headingFont.setBold(true);
    Heading->setFont(headingFont);
    // Before the window is shown, isVisible would be false for the heading in either case, so the
    // test that follows asks isHidden, which is true only when it was hidden here.
    Heading->setVisible(caption != kInstallationChoicesCaption);
    // A hidden control keeps no room of the window's.
    if (Heading->isHidden())
        Heading->setGeometry(QRect());

    SetPathText = new QLabel(this);
    SetPathText->setObjectName("SetPathText");
    SetPathText->hide();
    OurPath = new QLineEdit(this);
    OurPath->setObjectName("OurPath");
    OurPath->hide();
    Command5->hide();

    auto* grid = new QGridLayout(this);
    grid->addWidget(Heading, 0, 0, 1, 3);
    QGroupBox* frames[] = {Frame1, Frame2, Frame3, Frame4, Frame6, Frame7, Frame8, Frame9};
    // Row 0 is the heading's, so frame i goes to row 1 + i / 3, column i % 3. The last one, i = 7,
    // lands in row 3, column 1, which leaves row 3, column 2 for Cancel. A ninth frame would fall
    // on Cancel's cell.
    for (int i = 0; i < 8; ++i) {
        frames[i]->setMinimumWidth(twips(3600));
        grid->addWidget(frames[i], 1 + i / 3, i % 3);
    }
    // Rows 4 and 5 belong to the set-path mode. Their controls are hidden until Command4Click, and
    // the grid gives hidden controls no room.
    grid->addWidget(SetPathText, 4, 0, 1, 3);
    grid->addWidget(OurPath, 5, 0, 1, 2);
    grid->addWidget(Command5, 5, 2, Qt::AlignLeft);
    grid->addWidget(Command3, 3, 2, Qt::AlignCenter);

    connect(Command1, &QPushButton::clicked, this, [this] { Guarded([this] { Command1Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Guarded([this] { Command2Click(); }); });
    connect(Command4, &QPushButton::clicked, this, [this] { Guarded([this] { Command4Click(); }); });
    connect(Command5, &QPushButton::clicked, this, [this] { Guarded([this] { Command5Click(); }); });
    connect(Command6, &QPushButton::clicked, this, [this] {
        // The bump-up ends the program when it is done; a refusal or a
        // Cancel comes back to the choices.
        Guarded([this] { BumpAndEnterByHand(ws_); });
    });
    connect(Command8, &QPushButton::clicked, this, [this] { Guarded([this] { Command8Click(); }); });
    connect(Command9, &QPushButton::clicked, this, [this] { Guarded([this] { Command9Click(); }); });
    connect(Command10, &QPushButton::clicked, this,
            [this] { Guarded([this] { ws_.Windows().ShowVerificationWindow(ws_); }); });
    // Cancel ends the program; it does not just close the window.
    connect(Command3, &QPushButton::clicked, this, [this] { Guarded([this] { EndProgram(ws_); }); });
    // Finish ends the program for a relaunch; Cancel comes back to the choices.
    connect(Command11, &QPushButton::clicked, this,
            [this] { Guarded([this] { ShowSetUpWizardModal(ws_, this); }); });
    adjustSize();
    // Placed now, so that the window reads right before it is first shown.
    grid->activate();
    // The outer grid goes first, since each frame's own layout divides up the size that the grid
    // has given the frame.
    for (QGroupBox* frame : frames)
        frame->layout()->activate();
}

// Runs a click's handler and stops ProgramEndRequested here, because an exception must not travel
// through Qt's event loop. Other exceptions are not caught. A new button's handler needs this
// wrapper as well if it can end the program.
template <typename Fn>
void frmNewYear::Guarded(Fn&& fn) {
    try {
        fn();
    } catch (const ProgramEndRequested& end) {
        end_ = end;
        // Leaves the exec in ShowModal, which then finds end_ set.
        done(QDialog::Rejected);
    }
}

// A normal return means that the window closed without a request to end the program, as after
// Command5Click has accepted a newly made folder; the caller then carries on.
void frmNewYear::ShowModal() {
    CentreOnScreen(this);
    exec();
    if (end_)
        throw *end_;
}

void frmNewYear::Command1Click() {
    ws_.Windows().ShowRollBackWindow(ws_);
    Tell(ws_.platform, "Now Relaunch your program.");
    EndProgram(ws_);
}

// DiskInstall's result picks one of three ways. A negative number reports the missing disk and 0
// says nothing, and both return to the choices; a positive number is the count of files, so 12
// gives the title "12 Files copied." and the program ends.
void frmNewYear::Command2Click() {
    const int copied = DiskInstall(ws_);
    if (copied < 0) {
        Tell(ws_.platform, "Please check that there is a disk in your floppy drive and try again.",
             kDiskTitle, MsgIcon::Critical);
        return;
    }
    if (copied == 0)
        return;  // the first-install-only question was answered No
    Tell(ws_.platform, "Now relaunch your program", std::to_string(copied) + " Files copied.",
         MsgIcon::Critical);
    EndProgram(ws_);
}

void frmNewYear::Command4Click() {
    // Frame8 is not in this list, so the check for missing files stays available beside the path
    // box, as does Cancel.
    for (QWidget* control :
         std::initializer_list<QWidget*>{Heading, Frame1, Frame2, Frame3, Frame4, Frame6, Frame7, Frame9}) {
        // The set-path mode does not come back to the choices: their texts
        // and buttons are hidden with their frames.
        for (QWidget* inside : control->findChildren<QWidget*>())
            inside->hide();
        control->hide();
    }
    const QString folder = QtFolder(ws_.DefaultWorkingDir());
    SetPathText->setText(
        QStringLiteral("The program is looking for data at: ") + folder +
        QStringLiteral("\nEdit the correct path below and then click OK\nThen relaunch the program"));
    SetPathText->show();
    FillPathBox(OurPath, FolderText(ws_.DefaultWorkingDir()));
    OurPath->show();
    Command5->show();
    // Makes Enter in the path box press OK.
    Command5->setDefault(true);
    OurPath->setFocus();
}

void frmNewYear::Command5Click() {
    const std::filesystem::path folder(PathOfBox(OurPath));
    std::error_code ec;
    // Asked before SetDataPath, because that call may make the folder and the answer would then be
    // lost. With the error code, a path that cannot be examined counts as not existing instead of
    // throwing.
    const bool existed = std::filesystem::is_directory(folder, ec);
    // Only a folder that was not there before and was set successfully lets the caller go on
    // without a relaunch. An existing folder, or a path that could not be set, ends the program.
    if (SetDataPath(ws_, folder) && !existed) {
        // Made now: the caller goes on in it.
        ws_.paths.WorkingDir = folder;
        accept();
        return;
    }
    EndProgram(ws_);
}

void frmNewYear::Command8Click() {
    InstallForNewComputer(ws_);
    EndProgram(ws_);
}

void frmNewYear::Command9Click() {
    std::error_code ec;
    const std::filesystem::path folder = ws_.DefaultWorkingDir();
    // A folder that already exists is no error to this call.
    std::filesystem::create_directories(folder, ec);
    // Set before the sharing window and the update run, since both are handed this workspace.
    ws_.paths.WorkingDir = folder;
    // The opener may be empty, hence the test. The update is tried either way, and its result
    // chooses the message.
    if (openSharingSetUp_)
        openSharingSetUp_(ws_, false);
    switch (UpdateFromNetwork(ws_)) {
        case NetworkUpdate::NoSharingSetUp:
            Tell(ws_.platform, "The sharing set-up was not completed: no data were copied from the network.",
                 "VRS Installation", MsgIcon::Exclamation);
            break;
        case NetworkUpdate::NotCopied:
            Tell(ws_.platform,
                 "The data could not be copied from the network into " + PathShown(folder) +
                     ". The program still points where it did; please check the shared folder and try "
                     "again.",
                 "VRS Installation", MsgIcon::Exclamation);
            break;
        case NetworkUpdate::PointerNotWritten:
            Tell(ws_.platform,
                 "The data were copied into " + PathShown(folder) +
                     ", but the program could not be pointed there. Use Set Path to point it there.",
                 "VRS Installation", MsgIcon::Exclamation);
            break;
        case NetworkUpdate::Copied:
            Tell(ws_.platform, "Now please relaunch the program", "VRS Installation");
            break;
    }
    // Reached after every outcome, failures included; unlike Disk Install, this choice never
    // returns to the others.
    EndProgram(ws_);
}

}  // namespace varsen
