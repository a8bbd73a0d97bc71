/*
 * Runs the modal window that points the program at another year's folder or imports an old year
 * from removable media. The constructor turns each entry of an ArchiveLayout into a radio button;
 * Choose stores the picked path in sister_, and cmdSwitchClick hands that to SwitchYearFolder
 * together with browse_, the folder in use. A completed switch ends the program: the request waits
 * in end_ until exec() has returned, and ShowArchives then throws it on. A completed import closes
 * the window with kReopen, upon which ShowArchives builds a new one. The Details and help panels
 * both resize the window from its present state, so their order matters.
 */
#include "years/gui/frmArchives.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include "base/FileSystem.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/formats/Secrets.h"
#include "years/YearFolders.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// Positions and sizes here are in twips, 1440 to the inch, and reach the widgets through
// PlaceTwips, MakePlaced and SetFormSizeTwips. Qt's own geometry is in pixels, so a value read
// back from a widget must go through ToTwips before it is added to one of these.
constexpr int kFormWidth = 6600;
constexpr int kOptionLeft = 480;
constexpr int kOptionWidth = 3960;
constexpr int kOptionHeight = 240;
constexpr int kArchivesButtonHeight = 375;
constexpr int kArchivesButtonWidth = 1335;
constexpr int kRightColumn = 4800;
constexpr int kRightWidth = 1560;
constexpr int kBoxHeight = 285;
constexpr int kHelpHeight = 1455;

// Blue stands in the high byte and red in the low one, as ColorFromBgr takes it. With 0xC0 in
// both, this value happens to read the same in either order; another colour would not.
constexpr std::uint32_t kLightGreenBgr = 0xC0FFC0;

const std::string kTitle(kArchivesTitle);

}  // namespace

// Creates the controls as children of the dialog, so Qt deletes them with it and the pointer
// members own nothing. The order counts: the layout is worked out before the options are placed,
// and the event filter and the first choice come last because they use controls made above.
frmArchives::frmArchives(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws), timers_(ws.Timers()) {
    setObjectName("frmArchives");
    setWindowTitle(ToQt(kTitle));
    ApplyFormStyle(this, {.controlBox = true});
    setFont(FormFont("MS Sans Serif", 8.25));
    SetBackColor(this, ColorFromBgr(kLightYellowBgr));
    setAutoFillBackground(true);

    // The folder in use when the window opens. It stays unchanged while the window lives, and its
    // parent is the base of both the option paths and the import's target.
    browse_ = ws_.paths.WorkingDir;
    parent_ = browse_.parent_path();
    const std::string workingName = browse_.filename().string();
    // The year comes from the folder name in VRSDIR: "vrs25" gives 2025, while a name that is no
    // year folder's falls back to the release's year.
    layout_ =
        ArchiveLayoutFor(parent_, workingName, YearOfFolderName(ws_.dates.VRSDIR).value_or(kReleaseFirstYear),
                         SouthernCalendarFolder(browse_));

    SearchPrompt =
        MakePlaced<QLabel>(this, "SearchPrompt", "Choose a directory below.", kOptionLeft, 120, 3960, 255);
    Label1 =
        MakePlaced<QLabel>(this, "Label1", "Current working directory is in", kOptionLeft, 420, 2400, 255);
    // The last word of Label1's sentence, in a label of its own so that it alone is red. It starts
    // at 480 + 2400 = 2880, just where Label1 ends.
    Label2 = MakePlaced<QLabel>(this, "Label2", "red.", kOptionLeft + 2400, 420, 600, 255);
    SetForeColor(Label2, ColorFromBgr(kRedBgr));

    // Hidden options get a button as well, so a button's index in optArchive equals its option's
    // index in layout_.options. Choose relies on that match through the captured i; skipping an
    // entry here would make the later buttons pick the wrong folder.
    for (std::size_t i = 0; i < layout_.options.size(); ++i) {
        const ArchiveOption& option = layout_.options[i];
        QRadioButton* button =
            MakePlaced<QRadioButton>(this, QStringLiteral("optArchive%1").arg(i), ToQt(option.caption),
                                     kOptionLeft, option.top, kOptionWidth, kOptionHeight);
        optArchive.push_back(button);
        button->setVisible(option.shown);
        if (option.current)
            SetForeColor(button, ColorFromBgr(kRedBgr));
        connect(button, &QRadioButton::clicked, this, [this, i] { Choose(i); });
    }

    const int top = layout_.buttonsTop;
    cmdSwitch = MakeButton(this, "cmdSwitch", QStringLiteral("Switch to 2001"));
    PlaceTwips(cmdSwitch, 240, top, kArchivesButtonWidth, kArchivesButtonHeight);
    cmdSwitch->hide();
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Cancel"));
    // The three buttons start at 240, 1695 and 3150 twips, each 1335 wide with a gap of 120. The
    // last ends at 4485, clear of the right column at 4800.
    PlaceTwips(cmdCancel, 240 + kArchivesButtonWidth + 120, top, kArchivesButtonWidth, kArchivesButtonHeight);
    cmdImport = MakeButton(this, "cmdImport", QStringLiteral("Import Archive"));
    PlaceTwips(cmdImport, 240 + 2 * (kArchivesButtonWidth + 120), top, kArchivesButtonWidth,
               kArchivesButtonHeight);
    cmdDetails = MakeButton(this, "cmdDetails", QStringLiteral("Details"));
    PlaceTwips(cmdDetails, kRightColumn, layout_.detailsTop, kRightWidth, kArchivesButtonHeight);
    chkHelp =
        MakePlaced<QCheckBox>(this, "chkHelp", "help", kRightColumn, layout_.helpBoxTop, kRightWidth, 255);

    // The top of 0 is provisional for these labels, and the two boxes have no place yet:
    // cmdDetailsClick positions all four before each time it shows them.
    Label3 = MakePlaced<QLabel>(this, "Label3", "Current Directory:", 240, 0, 3000, 255);
    Label4 = MakePlaced<QLabel>(this, "Label4", "New Directory:", 240, 0, 3000, 255);
    HoldDir = new QLineEdit(QtFolder(browse_), this);
    HoldDir->setObjectName("HoldDir");
    sister_ = parent_ / "???";
    SisterDir = new QLineEdit(QtFolder(parent_) + QStringLiteral("/???"), this);
    SisterDir->setObjectName("SisterDir");
    for (QLineEdit* box : {HoldDir, SisterDir})
        box->setReadOnly(true);
    for (QWidget* control : std::initializer_list<QWidget*>{Label3, Label4, HoldDir, SisterDir})
        control->hide();

    // Also placed at 0 for now; chkHelpClick moves it to the bottom of the window before showing
    // it.
    help = MakePlaced<QLabel>(this, "help", "Move pointer over object to view help.", 240, 0,
                              kFormWidth - 480, kHelpHeight);
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    help->setAutoFillBackground(true);
    SetBackColor(help, ColorFromBgr(kLightGreenBgr));
    help->hide();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    // The values come from ImportArchiveFiles through the callback in cmdImportClick. QProgressBar
    // ignores a value outside its range, so a longer count needs a larger maximum here.
    ProgressBar1->setRange(0, 9);
    // The bar is 240 high and starts 360 above the buttons, which leaves a gap of 120 between
    // them.
    PlaceTwips(ProgressBar1, 240, top - 360, kFormWidth - 480, 240);
    ProgressBar1->hide();

    SetFormSizeTwips(this, kFormWidth, layout_.windowHeight);

    // A switch ends the program: the request leaves through the dialog, never through Qt.
    connect(cmdSwitch, &QPushButton::clicked, this,
            [this] { RunGuardedInDialog(*this, end_, [this] { cmdSwitchClick(); }); });
    connect(cmdImport, &QPushButton::clicked, this,
            [this] { RunGuardedInDialog(*this, end_, [this] { cmdImportClick(); }); });
    // reject() gives a result other than kReopen, so the loop in ShowArchives stops.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdDetails, &QPushButton::clicked, this, &frmArchives::cmdDetailsClick);
    connect(chkHelp, &QCheckBox::clicked, this, &frmArchives::chkHelpClick);
    // Takes in the widgets that exist at this point; a control created below this loop would show
    // no help when the pointer is over it.
    for (QObject* control : children())
        if (control->isWidgetType())
            control->installEventFilter(this);
    // Without tracking, Qt reports pointer moves over the window itself only while a mouse button
    // is held down.
    setMouseTracking(true);
    installEventFilter(this);

    // setChecked does not emit clicked, so Choose has to be called by hand; otherwise the option
    // would look picked while sister_ still held the placeholder.
    if (layout_.offerThisYear) {
        optArchive[0]->setChecked(true);
        Choose(0);
        cmdSwitch->setDefault(true);
    }

    // A quarter of the screen across less a quarter of its width, a quarter
    // down less an eighth of its height.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // On a screen of 1920 by 1080 at the origin, a window of 440 by 400 pixels goes to 480 -
        // 110 = 370 across and 270 - 50 = 220 down.
        const QRect area = screen->geometry();
        move(area.left() + area.width() / 4 - width() / 4, area.top() + area.height() / 4 - height() / 8);
    }
}

void frmArchives::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    StampLastActivity(ws_);
    // A child reports isVisible() only once its window is shown, so this test works here but would
    // always fail in the constructor.
    if (cmdSwitch->isVisible())
        cmdSwitch->setFocus();
}

// Makes an option the target of the switch: the path, the box in the details panel and the
// button's caption change together. The index must be a valid one in layout_.options, as it is not
// checked.
void frmArchives::Choose(std::size_t index) {
    const ArchiveOption& option = layout_.options[index];
    sister_ = parent_ / option.folder;
    SisterDir->setText(QtFolder(sister_));
    cmdSwitch->setText(ToQt(SwitchCaption(option.caption)));
    cmdSwitch->show();
}

void frmArchives::cmdSwitchClick() {
    StampLastActivity(ws_);
    // Every outcome but Switched explains itself and closes the window by reject(), so another try
    // means opening the assistant again. Only Switched goes on below the switch statement.
    switch (SwitchYearFolder(ws_, browse_, sister_)) {
        case ArchiveSwitch::SameFolder:
            Tell(ws_.platform, "There is no need to switch to the current working directory.", kTitle,
                 MsgIcon::Exclamation);
            reject();
            return;
        case ArchiveSwitch::MissingFiles:
            Tell(ws_.platform, "This directory is missing one or more files. Please try another.",
                 kTitle + " - " + sister_.filename().string(), MsgIcon::Exclamation);
            reject();
            return;
        case ArchiveSwitch::PointerFailed:
            Tell(ws_.platform,
                 "The program could not be pointed at " + PathShown(sister_) + ". Nothing was changed.",
                 kTitle, MsgIcon::Exclamation);
            reject();
            return;
        case ArchiveSwitch::Switched:
            break;
    }
    // The window goes away first, so the notice stands alone. EndProgram's request is then caught
    // by the guard around this handler and kept in end_.
    hide();
    ws_.Windows().ShowTimedNotice(ws_, "Directory changed relaunch program.");
    EndProgram(ws_);
}

// Settles on a target folder, checks the source disk, then copies. The questions loop until the
// answer names a usable year or the user gives up, and nothing is copied before all the checks
// have passed.
void frmArchives::cmdImportClick() {
    StampLastActivity(ws_);
    const MsgAnswer copy =
        Ask(ws_.platform, {"If you have data on a floppy disk from a year not listed here,  that data "
                           "can be copied and accessed with the Archive Assistant. Would you like to "
                           "copy that data now?",
                           kTitle, MsgButtons::YesNo, MsgIcon::None, 0});
    if (copy != MsgAnswer::Yes)
        return;
    fs::path yearFolder;
    for (;;) {
        const std::string answer =
            AskText(ws_.platform,
                    {"Enter the last two digits of the starting year for your data. For example, enter "
                     "02 for the 2002-2003 school year",
                     kTitle, "", false})
                .value_or("");
        // A cancelled question arrives here as an empty string too, so both give up the import and
        // leave the window open.
        if (answer.empty())
            return;
        const ImportYear verdict = ImportYearAnswer(answer, ws_.dates.VRSDIR);
        if (verdict != ImportYear::Accepted) {
            Tell(ws_.platform, ImportYearMessage(verdict), kTitle);
            continue;
        }
        // The two digits are used as typed: "02" gives "vrs02" beside the working folder. A name
        // not yet in use leaves the loop at once, without the overwrite question or the code.
        yearFolder = parent_ / ("vrs" + answer);
        if (!FileExistsCi(parent_, yearFolder.filename().string()))
            break;
        // Refusing to overwrite returns to the year question rather than ending the import, so
        // another year can be entered.
        if (Ask(ws_.platform,
                {"A directory already exists for that year, do you want to overwrite the data in it?",
                 "Caution!!!", MsgButtons::YesNo, MsgIcon::None, 0}) != MsgAnswer::Yes)
            continue;
        // Writing over a year's data needs the verification code.
        const CodeAnswer code = AskVerificationCode(
            ws_.platform, ws_.site, "Enter verification number to write over the data of this year.",
            "Caution!!!");
        // A cancelled code ends the import silently, a refused one with a message; neither gets a
        // second try in this run.
        if (code == CodeAnswer::Cancelled)
            return;
        if (code == CodeAnswer::Refused) {
            Tell(ws_.platform, "Incorrect code! The directory has not been changed.", kTitle,
                 MsgIcon::Critical);
            return;
        }
        // An existing folder is taken by the name ResolveFileName finds for it in the parent, so
        // the copy goes into that folder.
        yearFolder = ResolveFileName(parent_, yearFolder.filename().string());
        break;
    }

    const fs::path from = ws_.paths.RemovableFolder;
    // The whole list is checked before the first copy, so a disk that lacks one of the files is
    // turned down before the target year is touched.
    for (std::string_view name : kArchiveDataFiles) {
        if (!FileExistsCi(from, name)) {
            Tell(
                ws_.platform,
                "One or more import VRS files are missing from this disk. Please try again with another one.",
                kTitle);
            return;
        }
    }
    ProgressBar1->show();
    // The copy runs inside this click handler, so the event loop cannot redraw the bar meanwhile;
    // repaint() draws each step at once.
    const bool copied = ImportArchiveFiles(from, yearFolder, [this](int value) {
        ProgressBar1->setValue(value);
        ProgressBar1->repaint();
    });
    ProgressBar1->hide();
    if (!copied) {
        Tell(ws_.platform, "The data could not be copied into " + PathShown(yearFolder) + ".", kTitle,
             MsgIcon::Exclamation);
        return;
    }
    // Closes with the result that makes ShowArchives build a new window, whose constructor lists
    // the folders again, with the imported year among those it can find.
    done(kReopen);
}

// Opens or closes the panel with the two paths. The button's caption is the only record of which
// state holds, and HelpFor reads it as well, so the literals must agree.
void frmArchives::cmdDetailsClick() {
    StampLastActivity(ws_);
    const bool helpOn = chkHelp->isChecked();
    // The help panel hangs below whatever height the window has, so it is folded away first and
    // unfolded again at the end. chkHelpClick is called by hand because setChecked does not emit
    // clicked.
    if (helpOn) {
        chkHelp->setChecked(false);
        chkHelpClick();
    }
    if (cmdDetails->text() == QStringLiteral("Details")) {
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. With the button
        // ending at 3000, the rows start at 3200, 3440, 3840 and 4080, and the window becomes 4080
        // + 285 + 520 = 4885 high.
        const int cancelBottom = ToTwips(cmdCancel->geometry().bottom() + 1);
        const int label3 = cancelBottom + 200;
        const int hold = label3 + 240;
        const int label4 = hold + 400;
        const int sister = label4 + 240;
        PlaceTwips(Label3, 240, label3, 3000, 255);
        PlaceTwips(HoldDir, 240, hold, kFormWidth - 480, kBoxHeight);
        PlaceTwips(Label4, 240, label4, 3000, 255);
        PlaceTwips(SisterDir, 240, sister, kFormWidth - 480, kBoxHeight);
        for (QWidget* control : std::initializer_list<QWidget*>{Label3, Label4, HoldDir, SisterDir})
            control->show();
        SetHeightTwips(sister + kBoxHeight + 520);
        cmdDetails->setText(QStringLiteral("Hide"));
    } else {
        for (QWidget* control : std::initializer_list<QWidget*>{Label3, Label4, HoldDir, SisterDir})
            control->hide();
        SetHeightTwips(ToTwips(cmdCancel->y()) + 850);
        cmdDetails->setText(QStringLiteral("Details"));
    }
    if (helpOn) {
        chkHelp->setChecked(true);
        chkHelpClick();
    }
}

// Opening stores the old height in the label's position, and closing reads it back. From 4000, the
// help goes to 3760 and the window grows to 4000 + 1455 + 420 = 5875; closing gives 3760 + 240 =
// 4000. Moving the label in between, or changing just one of the two 240s, would lose the height.
void frmArchives::chkHelpClick() {
    const int height = HeightTwips();
    if (chkHelp->isChecked()) {
        PlaceTwips(help, 240, height - 240, kFormWidth - 480, kHelpHeight);
        SetHeightTwips(height + kHelpHeight + 420);
        help->show();
    } else {
        SetHeightTwips(ToTwips(help->y()) + 240);
        help->hide();
    }
}

void frmArchives::SetHeightTwips(int height) {
    SetFormSizeTwips(this, kFormWidth, height);
}

int frmArchives::HeightTwips() const {
    return ToTwips(height());
}

// Finds the text by comparing pointers, and by state where a control has two texts. An empty
// result means the control has none, and eventFilter then leaves the former text standing.
QString frmArchives::HelpFor(QObject* control) const {
    if (control == this || control == SearchPrompt)
        return QStringLiteral(
            "If you do not see the archive you are looking for, it may be located in another parent "
            "directory. "
            "Choose that directory in the previous window. The Archive Assistant only knows directories "
            "named "
            "like \"vrs00\", back to 1995.");
    if (control == Label1 || control == Label2)
        return QStringLiteral(
            "'Current Working Directory' refers the to directory VRS is using right now. It is show in red "
            "on this "
            "window.\n\nIt would not make sence to switch to this directory because you are already there. "
            "The "
            "program will stop you.");
    if (control == HoldDir)
        return QStringLiteral(
            "This window shows you the full path to the current working directory. This is the exact path "
            "used to "
            "find the archived or current data indicated in red above.");
    if (control == SisterDir) {
        if (SisterDir->text().contains(QStringLiteral("???")))
            return QStringLiteral(
                "When you select an item from the list above this box will show you the full path on your "
                "computer "
                "to that directory. It currently ends with '???"
                "' because YOU haven't selected an item.");
        return QStringLiteral(
            "In this box you see the full path on your computer to the directory that you have selected "
            "above.");
    }
    for (QRadioButton* option : optArchive) {
        if (control != option)
            continue;
        return QStringLiteral(
                   "When this window opened the computer scanned the your working directory's parent "
                   "directory for "
                   "possible archives. Archives are kept in directories named \"vrs\" followed by the last "
                   "two digits "
                   "of the year the school year began.\n\n") +
               (cmdSwitch->isVisible()
                    ? QStringLiteral("Click on an Archive to select it.")
                    : QStringLiteral("Click on the an Archive to show the Switch Directory button."));
    }
    if (control == cmdDetails)
        return cmdDetails->text() == QStringLiteral("Details")
                   ? QStringLiteral(
                         "Click the 'Details' button to see the full path of the current directory and the "
                         "path to the new directory.")
                   : QStringLiteral("Click the 'Hide' button to hide the paths to your directories.");
    return {};
}

// Sees the events of the dialog and of its child widgets. Entering or moving over one updates the
// help while the box is checked, but only events on the dialog itself count as activity here.
// Events are passed on to QDialog, not swallowed.
bool frmArchives::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        if (watched == this)
            StampLastActivity(ws_);
        if (chkHelp->isChecked()) {
            const QString text = HelpFor(watched);
            if (!text.isEmpty())
                help->setText(text);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowArchives(Workspace& ws, QWidget* parent) {
    int result = frmArchives::kReopen;
    while (result == frmArchives::kReopen) {
        // A new window for each turn, so its folder list is fresh. The request is thrown only
        // after exec() has returned, and the throw destroys the window on its way out.
        frmArchives window(ws, parent);
        result = window.exec();
        if (window.EndRequest())
            throw *window.EndRequest();
    }
    // The working folder stays the current folder, whatever was chosen.
}

}  // namespace varsen
