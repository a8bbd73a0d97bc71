/*
 * Builds one dialog that serves as two windows: choosing the working folder or, once
 * SetSharingPath has run, setting up sharing. Both use one folder tree, and the folder picked
 * there is kept in folder_, which is handed on to change directory, copy the data, make a folder
 * or set up sharing. Clicks and Enter go through OpenFolder and cursor moves through ChooseFolder;
 * OpenFolder ends in ChooseFolder too, so folder_ and the shown path change together. Tree and
 * button handlers work inside Run, which leaves a request to end the program in end_ until
 * ShowWorkingDirectoryWindow throws it after the dialog has closed.
 */
#include "sharing/gui/frmWorkingDirectoryFixed.h"

#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QShowEvent>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "sharing/SharingSetUp.h"
#include "sharing/SharingSetUpView.h"
#include "sharing/WorkingDirectory.h"

namespace varsen {

namespace {

// Positions and sizes here are in twips. The inner width leaves a margin of 120 on both sides: 120
// + 6000 + 120 = 6240.
constexpr int kFormWidth = 6240;
constexpr int kInnerWidth = 6000;
constexpr int kButtonHeight = 375;
constexpr int kHelpBoxTop = 3960;
constexpr int kHelpHeight = 1095;

constexpr const char* kBackgroundHelp = "Move your pointer over objects in this window to view help.";
constexpr const char* kFolderHelp =
    "Select drive in the small box above. Then navigate to the folder containing the desired data. If you "
    "are "
    "looking for data from a previous year try clicking on 'Archive Assistant.'";
constexpr const char* kSharedFolderHelp =
    "First select the drive with the shared network folder in the small box above. Then navigate to the "
    "folder "
    "here.";

// A path shown whole when it fits, else with its middle left out (the
// whole path is the tool tip).
void ShowPath(QLabel* label, const QString& path) {
    label->setToolTip(path);
    // The cut depends on the label's present width, so a label must be placed before its path is
    // shown, and shown again if its width changes.
    label->setText(label->fontMetrics().elidedText(path, Qt::ElideMiddle, label->width()));
}

}  // namespace

frmWorkingDirectoryFixed::frmWorkingDirectoryFixed(Workspace& ws, QWidget* parent)
    : QDialog(parent), ws_(ws) {
    setObjectName("frmWorkingDirectoryFixed");
    setWindowTitle(QStringLiteral("Choose Your Working Directory"));
    ApplyFormStyle(this,
                   {.controlBox = true, .minButton = false, .maxButton = false, .showInTaskbar = false});
    setFont(FormFont("MS Sans Serif", 8.25));
    setAutoFillBackground(true);
    SetBackColor(this, ColorFromBgr(kLightYellowBgr));

    cmdSetDefault = MakeButton(this, "cmdSetDefault", QStringLiteral("Set Recomended Default Directory"));
    Command3 = MakeButton(this, "Command3", QStringLiteral("New Folder"));
    FolderPath = new QLabel(this);
    FolderPath->setObjectName("FolderPath");

    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QString());
    Dir1 = new QTreeView(this);
    Dir1->setObjectName("Dir1");
    Dir1->setModel(model_);
    Dir1->setHeaderHidden(true);
    // Column 0 holds the folder name; the file details in the later columns are of no use for
    // picking a folder.
    for (int column = 1; column < model_->columnCount(); ++column)
        Dir1->hideColumn(column);

    Command2 = MakeButton(this, "Command2", QStringLiteral("Copy current data base to this directory"));
    Command1 = MakeButton(this, "Command1", QStringLiteral("Change Directory"));
    chkHelp = MakePlaced<QCheckBox>(this, "chkHelp", QStringLiteral("help"), 120, kHelpBoxTop, 855, 255);
    help = new QLabel(this);
    help->setObjectName("help");
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdVelk = MakeButton(this, "cmdVelk", QStringLiteral("Set Sharing Path"));
    Frame1 = new QGroupBox(QStringLiteral("Share as:"), this);
    Frame1->setObjectName("Frame1");
    optPub = MakePlaced<QRadioButton>(Frame1, "optPub", QStringLiteral("Publisher"), 120, 330, 1215, 255);
    optSub = MakePlaced<QRadioButton>(Frame1, "optSub", QStringLiteral("Other User"), 1440, 330, 1335, 255);
    // Other User is the starting choice, so Publisher is set only by the sharing file or by the
    // user. The two buttons exclude each other because both have Frame1 as parent.
    optSub->setChecked(true);
    Label2 = new QLabel(QStringLiteral("Shared Folder Path:"), this);
    Label2->setObjectName("Label2");
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    cmdSharingOff = MakeButton(this, "cmdSharingOff", QStringLiteral("Sharing Off"));
    // Qt shows child widgets together with their window unless they were hidden explicitly, so the
    // sharing controls are hidden here until SetSharingPath shows them.
    for (QWidget* hidden : std::initializer_list<QWidget*>{cmdVelk, Frame1, Label2, Label1, cmdSharingOff})
        hidden->hide();

    helpTexts_ = new HelpTexts(chkHelp, help);
    RegisterHelp();
    help->setText(QString::fromLatin1(kBackgroundHelp));

    // A click that moves the cursor reaches ChooseFolder first, by currentChanged, and then
    // OpenFolder, which also expands the folder. A click on the folder already under the cursor
    // raises no currentChanged, so this connection is needed to open it.
    connect(Dir1, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        Run([&] { OpenFolder(PathFromQt(model_->filePath(index))); });
    });
    // The folder under the cursor is the one chosen, however the cursor got
    // there: by the mouse, the arrow keys or typing a folder's first letters.
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                // Without a valid index the cursor is on no folder, and the earlier choice stands.
                if (index.isValid())
                    Run([&] { ChooseFolder(PathFromQt(model_->filePath(index))); });
            });
    // Enter opens the folder under the cursor.
    connect(Dir1, &QTreeView::activated, this, [this](const QModelIndex& index) {
        Run([&] { OpenFolder(PathFromQt(model_->filePath(index))); });
    });
    connect(Command1, &QPushButton::clicked, this, [this] { Run([this] { Command1Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { Run([this] { Command2Click(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { Run([this] { Command3Click(); }); });
    connect(cmdSetDefault, &QPushButton::clicked, this, [this] { Run([this] { cmdSetDefaultClick(); }); });
    connect(cmdVelk, &QPushButton::clicked, this, [this] { Run([this] { cmdVelkClick(); }); });
    connect(cmdSharingOff, &QPushButton::clicked, this, [this] { Run([this] { cmdSharingOffClick(); }); });
    connect(chkHelp, &QCheckBox::toggled, this, [this] { LayOut(); });

    LayOut();
    // Set before the first OpenFolder, so that a working folder already on a network does not
    // count as a move onto one and opening the window gives no warning.
    onNetwork_ = IsNetworkFolder(ws_.paths.WorkingDir);
    OpenFolder(ws_.paths.WorkingDir);
}

void frmWorkingDirectoryFixed::Run(const std::function<void()>& step) {
    // Qt does not support exceptions passing through its event loop, so a step that may throw has
    // to be run through this guard and not called directly from a signal handler.
    RunGuardedInDialog(*this, end_, step);
}

void frmWorkingDirectoryFixed::RegisterHelp() {
    helpTexts_->Register(this, QString::fromLatin1(kBackgroundHelp));
    helpTexts_->Register(Command1,
                         QStringLiteral("After choosing the drive and the new working folder above, "
                                        "click here. The program will shut down. When you start it "
                                        "again, your working directory will be the one you selected."));
    helpTexts_->Register(
        Command2,
        QStringLiteral("Click here to place copies of all the VRS data files in the selected folder."));
    helpTexts_->Register(Command3,
                         QStringLiteral("If you need to make a new or temporary folder, click here."));
    // The text is looked up by a function because the mode can change after registration: the
    // constructor registers the help before SetSharingPath can set sharingMode_.
    helpTexts_->Register(
        Dir1, [this] { return QString::fromLatin1(sharingMode_ ? kSharedFolderHelp : kFolderHelp); });
    helpTexts_->Register(cmdVelk,
                         QStringLiteral("After selecting the drive, folder, and sharing status below, "
                                        "click here to set up sharing."));
    helpTexts_->Register(cmdSharingOff,
                         QStringLiteral("Click here to disable sharing at this computer. If this "
                                        "computer is the publisher, the subscribers will no longer "
                                        "get fresh data."));
    helpTexts_->Register(optPub,
                         QStringLiteral("The publisher is the workstation where permanent changes to your "
                                        "data are made and published on your network.\n MAKE SURE THERE "
                                        "IS ONLY ONE COMPUTER SET UP AS PUBLISHER."));
    helpTexts_->Register(optSub,
                         QStringLiteral("A subscriber is a workstation that collects a fresh copy of the "
                                        "published data each time VRS is launched. There may be any "
                                        "number of subscribers."));
}

// Places the controls for the present mode and sizes the window to fit, with or without the help
// text. It only reads state and can be repeated at will; run it again after sharingMode_ or
// chkHelp changes.
void frmWorkingDirectoryFixed::LayOut() {
    const bool helpOn = chkHelp->isChecked();
    // The controls of the other mode keep a place too, hidden.
    PlaceTwips(Frame1, 120, 3300, 2895, 735);
    PlaceTwips(Label2, 120, 180, 2400, 255);
    PlaceTwips(Label1, 120, 540, kInnerWidth, 255);
    PlaceTwips(cmdVelk, 3120, 3420, 1560, kButtonHeight);
    PlaceTwips(cmdSharingOff, 4800, 3420, 1320, kButtonHeight);
    PlaceTwips(cmdSetDefault, 120, 120, 3375, kButtonHeight);
    PlaceTwips(Command2, 120, 3360, 3615, kButtonHeight);
    PlaceTwips(Command1, 3840, 3360, 2280, kButtonHeight);
    if (!sharingMode_) {
        PlaceTwips(Command3, 3600, 120, 2520, kButtonHeight);
        PlaceTwips(FolderPath, 120, 600, kInnerWidth, 255);
        PlaceTwips(Dir1, 120, 900, kInnerWidth, 2355);
        PlaceTwips(chkHelp, 120, kHelpBoxTop, 855, 255);
        PlaceTwips(help, 960, kHelpBoxTop, 5160, kHelpHeight);
        // With help on, the height is 3960 + 1095 + 120 = 5175; with help off it is 3960 + 375 =
        // 4335, which cuts the window off just below the check box.
        SetFormSizeTwips(this, kFormWidth, helpOn ? kHelpBoxTop + kHelpHeight + 120 : kHelpBoxTop + 375);
    } else {
        constexpr int helpBoxTop = 4140;
        constexpr int helpTop = helpBoxTop + 300;
        constexpr int helpHeight = 855;
        PlaceTwips(Command3, 4560, 120, 1560, kButtonHeight);
        PlaceTwips(FolderPath, 120, 900, kInnerWidth, 255);
        PlaceTwips(Dir1, 120, 1200, kInnerWidth, 2055);
        PlaceTwips(chkHelp, 120, helpBoxTop, 855, 255);
        PlaceTwips(help, 120, helpTop, kInnerWidth, helpHeight);
        // The same sum in sharing mode, where the help text sits below its check box: 4440 + 855 +
        // 120 = 5415 with help, 4140 + 375 = 4515 without.
        SetFormSizeTwips(this, kFormWidth, helpOn ? helpTop + helpHeight + 120 : helpBoxTop + 375);
    }
    // Shown again here because the label has just been placed and the shortened path has to match
    // its width.
    ShowPath(FolderPath, QtFolder(folder_));
}

void frmWorkingDirectoryFixed::SetSharingPath(bool publishWhenDone) {
    // Set first, because LayOut and the network check in ChooseFolder below both depend on it.
    // Call this before the window is shown, since showEvent picks its buttons by the same flag.
    sharingMode_ = true;
    publishWhenDone_ = publishWhenDone;
    // The qualifier is needed: inside the class the plain name would find this method and not the
    // namespace's function.
    const SharingSetUpView view = varsen::SetSharingPath(SharingSetUpFolder(ws_));
    setWindowTitle(ToQt(view.caption));
    for (QWidget* shown :
         std::initializer_list<QWidget*>{cmdVelk, Frame1, Label2, Label1, Command3, cmdSharingOff})
        shown->show();
    for (QWidget* hidden : std::initializer_list<QWidget*>{Command1, Command2, cmdSetDefault})
        hidden->hide();
    LayOut();
    // Without a sharing file the options stay as they are.
    if (view.publisherChosen)
        optPub->setChecked(true);
    else if (view.otherUserChosen)
        optSub->setChecked(true);
    ShowPath(Label1, QtPath(view.pathLabel));
    // With no start folder the tree stays on the working folder that the constructor opened.
    if (!view.startFolder.empty())
        OpenFolder(view.startFolder);
}

void frmWorkingDirectoryFixed::OpenFolder(const std::filesystem::path& folder) {
    std::filesystem::path opened = folder.lexically_normal();
    // A path ending in a separator has no file name, so the separator is dropped: "C:\data\"
    // becomes "C:\data". A root such as "C:\" is kept whole, as it would no longer name the root
    // without its separator.
    if (opened.has_filename() == false && opened.has_parent_path() && opened != opened.root_path())
        opened = opened.parent_path();
    const QModelIndex index = model_->index(QtPath(opened.string()));
    if (index.isValid()) {
        // Moving the cursor raises currentChanged, so ChooseFolder already runs from here when the
        // cursor moves.
        Dir1->setCurrentIndex(index);
        Dir1->expand(index);
        Dir1->scrollTo(index);
    }
    // Still needed when the cursor did not move or the tree has no such folder; in the latter case
    // the tree stays put but the folder is chosen all the same.
    ChooseFolder(opened);
}

void frmWorkingDirectoryFixed::ChooseFolder(const std::filesystem::path& folder) {
    folder_ = folder;
    ShowPath(FolderPath, QtFolder(folder_));
    // Working folders on a network are warned of once each time the choice
    // moves onto one.
    const bool onNetwork = IsNetworkFolder(folder_);
    // Going from a local folder to a network one warns; going on to another network folder does
    // not, until a local one has been chosen in between. Sharing set-up skips the warning, since a
    // network folder is what the user looks for there.
    if (onNetwork && !onNetwork_ && !sharingMode_)
        WarnWhenNetworkFolder(ws_, folder_);
    // Kept up to date in both modes. When OpenFolder gets here twice for one folder, the second
    // pass finds the flag set and does not warn again.
    onNetwork_ = onNetwork;
}

void frmWorkingDirectoryFixed::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Decided at each showing, from the files as they are then. This overrides SetSharingPath,
    // which shows the Sharing Off button whether or not there is a sharing file.
    if (sharingMode_)
        cmdSharingOff->setVisible(FileExistsCi(SharingSetUpFolder(ws_), kSharingFile));
    else
        cmdSetDefault->setVisible(OffersDefaultDirectory(ws_));
    LayOut();
    CentreOnScreen(this);
}

void frmWorkingDirectoryFixed::Command1Click() {
    ChangeDirectory(ws_, folder_);
}

void frmWorkingDirectoryFixed::Command2Click() {
    // If nothing was copied the window stays open, so that another folder can be chosen.
    if (CopyDataBaseTo(ws_, folder_))
        accept();
}

void frmWorkingDirectoryFixed::Command3Click() {
    // A new folder becomes the chosen one at once; without one, the choice stays as it was.
    if (const std::optional<std::filesystem::path> made = NewFolder(ws_, folder_))
        OpenFolder(*made);
}

void frmWorkingDirectoryFixed::cmdSetDefaultClick() {
    SetDefaultDirectory(ws_);
}

void frmWorkingDirectoryFixed::cmdVelkClick() {
    const SharingSetUpResult result = SetUpSharing(
        ws_, folder_, optPub->isChecked() ? ShareAs::Publisher : ShareAs::OtherUser, publishWhenDone_);
    if (!result.written)
        return;
    // Stored before the window closes, because ShowWorkingDirectoryWindow returns it once exec is
    // over. An unwritten set-up leaves the window open and the flag false.
    publishedAsPublisher_ = result.publishedAsPublisher;
    accept();
}

void frmWorkingDirectoryFixed::cmdSharingOffClick() {
    if (!TurnSharingOff(ws_))
        return;
    // Done by hand because showEvent will not run again while the window is open. The window
    // stays, so sharing can be set up anew.
    cmdSharingOff->hide();
    Label1->setText(QString::fromLatin1(kPathNotYetSet));
}

bool ShowWorkingDirectoryWindow(Workspace& ws, bool sharingSetUp, QWidget* parent, bool publishWhenDone) {
    frmWorkingDirectoryFixed window(ws, parent);
    if (sharingSetUp)
        window.SetSharingPath(publishWhenDone);
    window.exec();
    // How the dialog was closed does not matter, only whether an action asked to end the program.
    // The throw copies the request, so it outlives the window, which is destroyed as the exception
    // leaves.
    if (window.EndRequested())
        throw *window.EndRequested();
    return window.PublishedAsPublisher();
}

}  // namespace varsen
