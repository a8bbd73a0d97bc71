/*
 * Asks how to go on when last year's data cannot be found, and carries out the choice. OK leads to
 * one of three ways: copying from removable media, taking the settings of a shared folder, or
 * installing defaults. The shared and default ways finish by ending the program for a relaunch,
 * while the media way leaves the window open. Each handler runs inside Guarded, which turns the
 * end request into a closed dialog with the request kept in end_; ShowModal throws it to the
 * caller after exec() has returned.
 */
#include "years/gui/frmLastYearGone.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "base/FileSystem.h"
#include "platform/Platform.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "years/NewYearData.h"

namespace varsen {

namespace {

// Green is the middle byte, so this value reads the same in BGR and RGB order.
constexpr std::uint32_t kGreenBgr = 0x008000;

}  // namespace

// Keeps the path of last year's folder, from whose parent the handlers derive this year's, and the
// opener of the sharing set-up, which may be empty. The controls belong to the dialog or to Frame1
// and are deleted with them.
frmLastYearGone::frmLastYearGone(Workspace& ws, const std::filesystem::path& lastYear,
                                 SharingSetUpOpener openSharingSetUp, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      ws_(ws),
      lastYear_(lastYear),
      openSharingSetUp_(std::move(openSharingSetUp)) {
    setObjectName("frmLastYearGone");
    setWindowTitle(QStringLiteral("Upgrading Data for 20"));
    setFont(FormFont("MS Sans Serif", 8.25));
    SetBackColor(this, ColorFromBgr(kLightYellowBgr));

    Label1 = new QLabel(QStringLiteral("Varsen Data Installation"), this);
    Label1->setObjectName("Label1");
    Label1->setFont(FormFont("MS Sans Serif", 13.5, true));
    SetForeColor(Label1, ColorFromBgr(kGreenBgr));
    Label2 = new QLabel(
        QStringLiteral("Your program is having difficulting locating last year's data. Please choose "
                       "one of the options below."),
        this);
    Label2->setObjectName("Label2");
    Label2->setFont(FormFont("MS Sans Serif", 12));
    Label2->setWordWrap(true);
    SetForeColor(Label2, ColorFromBgr(kBlueBgr));

    Frame1 = new QGroupBox(QStringLiteral("Select one of the following:"), this);
    Frame1->setObjectName("Frame1");
    // The four options share Frame1 as their parent, which makes Qt keep them exclusive: marking
    // one clears the others. With this one marked below, OK has a choice from the start.
    optFloppy = new QRadioButton(QStringLiteral("Load last year's data from a back up floppy disk."), Frame1);
    optFloppy->setObjectName("optFloppy");
    optUseSharing =
        new QRadioButton(QStringLiteral("Load last year's data from a shared network folder."), Frame1);
    optUseSharing->setObjectName("optUseSharing");
    OptProceed = new QRadioButton(
        QStringLiteral("Proceed without last year's data. We will re-enter our site parameters."), Frame1);
    OptProceed->setObjectName("OptProceed");
    OptCancel = new QRadioButton(
        QStringLiteral("Cancel Installation for now. Call Varsen support for assistance."), Frame1);
    OptCancel->setObjectName("OptCancel");
    optFloppy->setChecked(true);
    auto* options = new QVBoxLayout(Frame1);
    for (QRadioButton* option : {optFloppy, optUseSharing, OptProceed, OptCancel})
        options->addWidget(option);

    cmdOK = MakeButton(this, "cmdOK", QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1, 0, Qt::AlignHCenter);
    layout->addWidget(Label2);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    setMinimumWidth(twips(7200));

    // The fourth option stops at once, as Cancel does.
    connect(OptCancel, &QRadioButton::toggled, this, [this](bool on) {
        // toggled also fires when the option loses its mark; only gaining it ends the program.
        if (on)
            Guarded([this] { EndProgram(ws_); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Guarded([this] { EndProgram(ws_); }); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { Guarded([this] { cmdOKClick(); }); });
    adjustSize();
    // Placed now, so that the window reads right before it is first shown.
    layout->activate();
    // The outer layout goes first because it gives Frame1 its size, within which this one then
    // places the options.
    options->activate();
}

// Exceptions must not travel through Qt's event loop, so a handler's end request stops here: it is
// stored and the dialog closed. Any other exception is not caught, and a new handler that may end
// the program needs this wrapper too.
template <typename Fn>
void frmLastYearGone::Guarded(Fn&& fn) {
    try {
        fn();
    } catch (const ProgramEndRequested& end) {
        end_ = end;
        done(QDialog::Rejected);
    }
}

// The result of exec() is ignored; end_ alone tells whether a handler ended the program. Thrown
// from here, the request no longer crosses the dialog's event loop.
void frmLastYearGone::ShowModal() {
    CentreOnScreen(this);
    exec();
    if (end_)
        throw *end_;
}

// Exclusive options leave OptCancel for the last branch. Marking it already ends the program
// through toggled, so the branch only backs that up.
void frmLastYearGone::cmdOKClick() {
    if (optFloppy->isChecked())
        FromMedia();
    else if (optUseSharing->isChecked())
        FromSharing();
    else if (OptProceed->isChecked())
        WithDefaults();
    else
        EndProgram(ws_);
}

// Cancel at the prompt leads back to the options with nothing copied. A result below zero asks for
// another disk, and the user can then press OK again; any other result returns without a message.
void frmLastYearGone::FromMedia() {
    const std::string media = PathShown(ws_.paths.RemovableFolder);
    const MsgAnswer answer =
        Ask(ws_.platform,
            {"If you have a back up disk of last year's data, please put it into " + media +
                 " (your removable media) and then click OK.\r\n\r\nIf you can not locate a disk "
                 "from last year, any VRS back up disk will do. If you cannot find one, click CANCEL "
                 "and call Varsen support.\r\n\r\n",
             "Please insert a Back Up Disk in " + media, MsgButtons::OkCancel, MsgIcon::Exclamation, 0});
    if (answer != MsgAnswer::Ok)
        return;
    if (CopyLastYearFromMedia(ws_.paths.RemovableFolder, lastYear_) < 0)
        Tell(ws_.platform, "Please try another disk in " + media);
    // The window stays: the next launch finds last year's settings.
}

// The window is hidden for good, since each path through here finishes in EndProgram. Without an
// opener the set-up step is skipped, but taking the shared settings is still tried.
void frmLastYearGone::FromSharing() {
    hide();
    if (openSharingSetUp_)
        openSharingSetUp_(ws_, false);  // no publish at once: the program ends for a relaunch
    // Year folders stand side by side: with last year in "vrs24" and VRSDIR "vrs25", the target is
    // "vrs25" under the same parent.
    const std::vector<std::string> missing = TakeSharedSettings(lastYear_.parent_path() / ws_.dates.VRSDIR);
    if (!missing.empty()) {
        std::string list;
        // Puts a comma before every name but the first, so two names read "a, b".
        for (const std::string& name : missing)
            list += (list.empty() ? "" : ", ") + name;
        Tell(ws_.platform,
             "Last year's settings could not be taken from the shared folder: " + list +
                 ". Nothing was taken; the new year will be installed again at the next launch.",
             "VRS", MsgIcon::Exclamation);
    }
    Tell(ws_.platform, "Now please relaunch your Varsen program");
    EndProgram(ws_);
}

// Closes the program's files before the new settings are written. A cancelled question counts as
// an empty answer, so cancelling either one does not stop the installation: InstallDefaultSettings
// is called with the empty text.
void frmLastYearGone::WithDefaults() {
    CloseAllFiles(ws_);
    const std::string school =
        AskText(
            ws_.platform,
            {"Enter your school name as you want it to appear on all of your printed documents.", "VRS", ""})
            .value_or("");
    const std::string person =
        AskText(ws_.platform,
                {"Enter the name of the person in charge of your school discipline as you want it to "
                 "appear on printed documents",
                 "VRS", ""})
            .value_or("");
    const std::filesystem::path thisYear = lastYear_.parent_path() / ws_.dates.VRSDIR;
    // Zero means success, so the branch runs only for an error. It depends on EndProgram leaving
    // by its exception; if that returned, the message of success below would follow the failure.
    if (const int error = InstallDefaultSettings(thisYear, school, person)) {
        Tell(ws_.platform, "The default settings could not be written: " + FileErrorText(error), "VRS",
             MsgIcon::Critical);
        EndProgram(ws_);
    }
    Tell(ws_.platform,
         "Your data files have been created with default settings. Please relaunch VRS and use the "
         "Site Editor to set up your own parameters. ");
    EndProgram(ws_);
}

}  // namespace varsen
