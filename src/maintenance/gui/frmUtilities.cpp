#include "maintenance/gui/frmUtilities.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <array>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "maintenance/PrinterOrientation.h"
#include "maintenance/UtilitiesLoad.h"
#include "maintenance/gui/frmRollBack.h"
#include "maintenance/gui/frmSetUpWizard.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HiddenActions.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ScreenCatchUp.h"
#include "platform/gui/WindowHelpers.h"
#include "sharing/SharingSetUp.h"
#include "site/gui/frmExtensions.h"
#include "site/gui/frmsiteeditor.h"
#include "store/WorkspaceRules.h"
#include "store/changes/StudentWrites.h"
#include "store/records/TextFiles.h"

namespace varsen {

namespace {

constexpr int kUtilitiesFormWidth = 9030;
constexpr int kUtilitiesFormHeight = 5235;
constexpr int kUtilitiesButtonHeight = 375;
constexpr int kColumnWidth = 1575;
// The tool frames take turns in one place.
constexpr int kToolLeft = 4200;
constexpr int kToolTop = 120;
constexpr int kToolWidth = 2760;
constexpr int kToolHeight = 3900;

constexpr std::uint32_t kGreyFaceBgr = 0xC0C0C0;

constexpr const char* kDefaultHelp = "Move the pointer over a button at the right to view help information.";

QPushButton* UtilitiesButton(QWidget* parent, const char* name, const char* caption, int left, int top,
                             int width) {
    return MakePlacedButton(parent, name, caption, left, top, width, kUtilitiesButtonHeight);
}

// The picture of the help frame: a spanner over a page of records.
QPixmap ToolsPicture(QSize size) {
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = size.width();
    const int h = size.height();
    painter.setPen(QPen(QColor(0, 0, 128), 2));
    painter.setBrush(QColor(255, 255, 224));
    painter.drawRect(QRectF(w * 0.12, h * 0.08, w * 0.62, h * 0.78));
    for (int i = 1; i <= 6; ++i)
        painter.drawLine(QPointF(w * 0.2, h * (0.08 + 0.11 * i)), QPointF(w * 0.66, h * (0.08 + 0.11 * i)));
    painter.setPen(QPen(QColor(96, 96, 96), w * 0.09, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(w * 0.35, h * 0.88), QPointF(w * 0.78, h * 0.4));
    painter.setPen(QPen(QColor(96, 96, 96), w * 0.05));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(w * 0.8, h * 0.36), w * 0.12, w * 0.12);
    return picture;
}

}  // namespace

frmUtilities::YearTool& frmUtilities::ArchivesTool() {
    static frmUtilities::YearTool tool;
    return tool;
}

frmUtilities::YearTool& frmUtilities::BumpUpTool() {
    static frmUtilities::YearTool tool;
    return tool;
}

void frmUtilities::SetYearTools(YearTool archives, YearTool bumpUp) {
    ArchivesTool() = std::move(archives);
    BumpUpTool() = std::move(bumpUp);
}

frmUtilities::frmUtilities(Workspace& ws, const QString& mainCaption, QWidget* parent)
    : QWidget(parent, Qt::Window), ws_(ws), mainCaption_(mainCaption) {
    setObjectName("frmUtilities");
    setWindowTitle(QStringLiteral("VRS - Utilities"));
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kUtilitiesFormWidth, kUtilitiesFormHeight);
    setAutoFillBackground(true);
    SetBackColor(this, ColorFromBgr(kWhiteBgr));

    BuildHelpFrame();
    BuildButtonColumn();
    BuildToolFrames();
    RegisterHelp();
    ConnectSemesterTools();

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    // Offered once the window it opens is handed in (SetSharingSetUpWindow).
    Command8->setEnabled(false);
    // Acts on the release of any mouse button over it; Shift and Alt held
    // together open the working-directory window instead.
    ConnectReleaseActions(
        Command8, [this] { Command8Release(); }, [this] { Command8Release(); });
    // The set-up wizard opens on the release of any mouse button, beside this window.
    auto openWizard = [this] { (new frmSetUpWizard(ws_, parentWidget()))->show(); };
    ConnectReleaseActions(cmdWizard, openWizard, openWizard);
    connect(Command12, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command12Click(); }); });
    connect(cmdSynchAll, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdSynchAllClick(); }); });
    connect(cmdExtensions, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdExtensionsClick(); }); });
    // Roll Back Data: the roll back window, modal over this one.
    connect(Command3, &QPushButton::clicked, this, [this] {
        StampLastActivity(ws_);
        RunGuarded([this] { frmRollBack::ShowModal(ws_, this); });
    });
    // The archive assistant, modal over this window.
    cmdArchives->setEnabled(static_cast<bool>(ArchivesTool()));
    connect(cmdArchives, &QPushButton::clicked, this, [this] {
        StampLastActivity(ws_);
        if (ArchivesTool())
            RunGuarded([this] { ArchivesTool()(ws_, this); });
    });
    connect(cmdDocs, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdDocsClick(); }); });
    connect(cmdEndSemester, &QPushButton::clicked, this, [this] {
        StampLastActivity(ws_);
        frameSemester->show();
        frameBackup->hide();
        frameDR->hide();
    });
    connect(cmdDR, &QPushButton::clicked, this, [this] {
        StampLastActivity(ws_);
        frameDR->show();
        frameBackup->hide();
        frameSemester->hide();
    });
    ConnectSharingTools();
    connect(optPortrait, &QRadioButton::clicked, this,
            [this] { RunGuarded([this] { OrientationClick(false); }); });
    connect(optLandscape, &QRadioButton::clicked, this,
            [this] { RunGuarded([this] { OrientationClick(true); }); });
    ConnectRepairTools();
    ConnectBackupTools();

    RunGuarded([this] { Form_Load(); });
}

void frmUtilities::BuildHelpFrame() {
    Frame2 = MakePlaced<QGroupBox>(this, "Frame2", "Help", 120, 240, 3975, 3735);
    help = new QPlainTextEdit(Frame2);
    help->setObjectName("help");
    help->setReadOnly(true);
    help->setFrameShape(QFrame::NoFrame);
    help->setPlainText(QString::fromLatin1(kDefaultHelp) + "\n");
    // Kept clear of the frame's right border.
    PlaceTwips(help, 1560, 360, 2295, 2655);

    Picture1 = new QPushButton(Frame2);
    Picture1->setObjectName("Picture1");
    Picture1->setFlat(true);
    PlaceTwips(Picture1, 120, 720, 1095, 1575);
    Picture1->setIconSize(Picture1->size());
    Picture1->setIcon(ToolsPicture(Picture1->size()));

    cmdSynchAll = UtilitiesButton(Frame2, "cmdSynchAll", "SynchAll", 240, 360, 975);
    cmdFixGrades = UtilitiesButton(Frame2, "cmdFixGrades", "Unwanted Grades", 120, 2160, 1455);
    cmdExtensions = UtilitiesButton(Frame2, "cmdExtensions", "View Extensions", 120, 3120, 1335);
    cmdMergeAll = UtilitiesButton(Frame2, "cmdMergeAll", "Merge All", 1320, 2760, 1095);
    cmdNamedPhotos = UtilitiesButton(Frame2, "cmdNamedPhotos", "PhotoNamed", 2640, 2760, 1095);
    ClearLog = UtilitiesButton(Frame2, "ClearLog", "Clear Log", 2880, 3240, 975);
    for (QPushButton* hidden :
         {cmdSynchAll, cmdFixGrades, cmdExtensions, cmdMergeAll, cmdNamedPhotos, ClearLog})
        hidden->hide();

    Frame3 = MakePlaced<QGroupBox>(this, "Frame3", "Printer Orientation", 120, 3990, 3975, 615);
    optPortrait = MakePlaced<QRadioButton>(Frame3, "optPortrait", "Portrait", 360, 240, 1455, 315);
    optLandscape = MakePlaced<QRadioButton>(Frame3, "optLandscape", "Landscape", 2040, 240, 1455, 315);
    optPortrait->setChecked(true);

    cmdMergeRecord = UtilitiesButton(this, "cmdMergeRecord", "MergeData", 1440, 3480, 1095);
    cmdMergeRecord->hide();
    cmdDorvan = UtilitiesButton(this, "cmdDorvan", "@ Fix for Dorvan", 120, 4680, 1575);
    cmdDorvan->hide();
}

void frmUtilities::BuildButtonColumn() {
    Frame1 = MakePlaced<QGroupBox>(this, "Frame1", QString(), 7080, 120, 1815, 4695);
    // Nine buttons stand in the column (SetUp Wizard beside End of
    // Semester): from this top the last of them ends clear of Guide.
    int top = 120;
    auto next = [&top](QWidget* parent, const char* name, const char* caption) {
        QPushButton* button = UtilitiesButton(parent, name, caption, 120, top, kColumnWidth);
        top += 380;
        return button;
    };
    cmdBackUp = next(Frame1, "cmdBackUp", "Back Up Data");
    cmdRestore = next(Frame1, "cmdRestore", "Restore Data");
    cmdDR = next(Frame1, "cmdDR", "Dr. VRS");
    const int semesterTop = top;
    cmdEndSemester = next(Frame1, "cmdEndSemester", "End of Semester");
    cmdWizard = next(Frame1, "cmdWizard", "SetUp Wizard");
    Command8 = next(Frame1, "Command8", "Sharing Setup");
    cmdArchives = next(Frame1, "cmdArchives", "Archive Assistant");
    cmdUpdate = next(Frame1, "cmdUpdate", "Update Software");
    const int siteTop = top;
    Command12 = next(Frame1, "Command12", "Site Editor");
    // The hidden ones stand in front of the buttons they replace.
    cmdForceDownload =
        UtilitiesButton(Frame1, "cmdForceDownload", "Force Download", 120, semesterTop, kColumnWidth);
    cmdForceDownload->hide();
    cmdBumpPub = UtilitiesButton(Frame1, "cmdBumpPub", "Bump Publisher", 120, siteTop, kColumnWidth);
    cmdBumpPub->hide();

    // Guide and Close stand on the window, over the foot of the column.
    cmdDocs = UtilitiesButton(this, "cmdDocs", "Guide", 7200, 3720, kColumnWidth);
    Command1 = UtilitiesButton(this, "Command1", "Close", 7200, 4200, kColumnWidth);
}

void frmUtilities::BuildToolFrames() {
    frameDR = MakePlaced<QGroupBox>(this, "frameDR", "Dr. VRS - File Repair", kToolLeft, kToolTop, kToolWidth,
                                    kToolHeight);
    int top = 300;
    auto count = [&](const char* caption, const char* name) {
        MakePlaced<QLabel>(frameDR, QString::fromLatin1(name) + "Caption", QString::fromLatin1(caption), 120,
                           top, 1800, 285);
        auto* box = MakePlaced<QLabel>(frameDR, name, QString(), 1920, top, 720, 285);
        box->setFrameShape(QFrame::Box);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        top += 330;
        return box;
    };
    jLabel = count("Current # of Records:", "jLabel");
    eofLabel = count("Possible # of Records:", "eofLabel");
    zzzLabel = count("# of end of file markers:", "zzzLabel");
    top = 1290;
    auto repair = [&](const char* name, const char* caption) {
        QPushButton* button = UtilitiesButton(frameDR, name, caption, 120, top, 2520);
        top += 340;
        return button;
    };
    cmdSetJ = repair("cmdSetJ", "Reset end of file marker");
    SetBackColor(cmdSetJ, ColorFromBgr(kGreyFaceBgr));
    Command2 = repair("Command2", "Remove Blank Names");
    cmdExtensionLinking = repair("cmdExtensionLinking", "Check Extension Linking");
    cmdLostRecordRecovery = repair("cmdLostRecordRecovery", "Lost Record Recovery");
    cmdDeleteWithdrawn = repair("cmdDeleteWithdrawn", "Delete Withdrawn Students");
    const int ddrsTop = top;
    cmdDDRSoff = repair("cmdDDRSoff", "Turn DDRS Off");
    cmdDDRSon = UtilitiesButton(frameDR, "cmdDDRSon", "Turn DDRS On", 120, ddrsTop, 2520);
    cmdDDRSon->hide();
    Command3 = repair("Command3", "Roll Back Data");
    Command3->stackUnder(cmdDDRSon);

    frameBackup = MakePlaced<QGroupBox>(this, "frameBackup", "Back Up / Restore Data", kToolLeft, kToolTop,
                                        kToolWidth, kToolHeight);
    BuildBackupFrame();

    frameSemester = MakePlaced<QGroupBox>(this, "frameSemester", "End of Semester Utilities", kToolLeft,
                                          kToolTop, kToolWidth, kToolHeight);
    top = 300;
    for (const auto& [name, caption] : std::array<std::pair<const char*, const char*>, 9>{{
             {"cmdFlip", "Flip Roll/Advisor Codes"},
             {"cmdSwapRoll", "Swap 2 Roll Rooms Groups"},
             {"cmdSwapAdvis", "Swap 2 Advisor Groups"},
             {"cmdRestartMarker", "smstr/qrtr Restart"},
             {"cmdFreshAll", "Give everyone a Fresh Start"},
             {"cmdZeroOut", "Zero Out Student Records"},
             {"cmdImportData", "Import Demographic Data"},
             {"cmdBumpUp", "Bump Up Grade Levels"},
             {"Command4", "Data Collected Since Date"},
         }}) {
        UtilitiesButton(frameSemester, name, caption, 120, top, 2520);
        top += 390;
    }

    Frame4 = MakePlaced<QGroupBox>(this, "Frame4", "Loading Operator's Guide", kToolLeft, kToolTop,
                                   kToolWidth, 1500);
    auto* guideNote = MakePlaced<QLabel>(
        Frame4, "guideNote", "It may take a few minutes to load this document.", 120, 300, 2520, 1080);
    guideNote->setFont(FormFont("MS Sans Serif", 13.5));
    guideNote->setWordWrap(true);
    guideNote->setAutoFillBackground(true);
    SetBackColor(guideNote, ColorFromBgr(kLightYellowBgr));
    SetForeColor(guideNote, ColorFromBgr(kBlueBgr));

    ScreenNote = MakePlaced<QLabel>(this, "ScreenNote",
                                    "To better view this program, please set your screen size to 800 x 600",
                                    kToolLeft, 4080, kToolWidth, 735);
    ScreenNote->setWordWrap(true);
    SetForeColor(ScreenNote, ColorFromBgr(kRedBgr));

    for (QWidget* hidden : {static_cast<QWidget*>(frameDR), static_cast<QWidget*>(frameBackup),
                            static_cast<QWidget*>(frameSemester), static_cast<QWidget*>(Frame4),
                            static_cast<QWidget*>(ScreenNote)})
        hidden->hide();
}

void frmUtilities::RegisterHelp() {
    const std::string phone = ws_.support.Phone;
    const std::vector<std::pair<QWidget*, std::string>> texts = {
        {this, kDefaultHelp},
        {Frame1, kDefaultHelp},
        {Frame3,
         "For normal opertation, your printer orientation should be PORTRAIT. If it is not, select it here."},
        {cmdEndSemester,
         "Flip Roll Room and Advisor Groups, Swap two Roll Room Groups, Swap two Advisor Groups, etc."},
        {Command12,
         "Click here to customize VRS for your school.  You will be able to edit an extensive collection of "
         "site "
         "specific data.  You will also find Edit Staff Codes here."},
        {cmdExtensionLinking,
         "If a student's record suddenly appears to be much shorter than you expect, it may be because a "
         "link to "
         "extended data has been dropped. Click here to search for dropped links and restore them."},
        {cmdUpdate,
         "When you click this button, VRS will shut down and your computer will open up a web page on The "
         "Varsen "
         "web site where you can download and install the latest version of this software."},
        {cmdDR,
         "Sometimes it is necessary to repair files, especially if there has been a power interuption to "
         "your "
         "computer. If you can only find one student in your data base look here to recover the missing "
         "records."},
        {Command2,
         "If the end of file marker gets lost, blank names may appear in your data base. These can slow the "
         "computer down and use excessive space on your hard drive. Click here to search for blank names and "
         "remove them."},
        {jLabel,
         "This number should be the actual number of student records in you VRS data base. The number below "
         "this "
         "should always be slightly higher.  If this number is only 1, you should attempt to reset the end "
         "of "
         "file marker."},
        {zzzLabel,
         "There should always be a few markers.  They will be used whenever you add a new student. The "
         "program "
         "should create a new marker if one is needed. If you have no markers, click Reset end of file "
         "marker."},
        {Command8,
         "Click here to set the path to your shared data folder. This is only used by schools that network "
         "VRS "
         "and view data on more than one computer. It is not recommended that you make changes with out "
         "contacting us at " +
             phone + " first."},
        {cmdSetJ,
         "If the end of file marker is missing, VRS may think you have only one student in the data base. "
         "Click "
         "here to reset the marker, then relaunch the program. If the marker was dropped or overwritten, "
         "this "
         "should restore access to all of your records."},
        {cmdArchives,
         "The archive assistant will check your computer for VRS data from previous school years. Each year "
         "it "
         "finds is added to a list of choices; choose an archive to view it. Close and relaunch the program "
         "to "
         "return to this year's data."},
        {eofLabel,
         "This number is related to the actual size of your data file. Deleting a student does not make the "
         "file "
         "shorter, so the difference from the number above reflects the students deleted. An excessive "
         "number "
         "slows the start of the program; extra markers should then be removed."},
    };
    for (const auto& [control, text] : texts) {
        helpTexts_[control] = ToQt(text);
        control->setAttribute(Qt::WA_Hover);
        control->installEventFilter(this);
    }
}

bool frmUtilities::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frameDR && event->type() == QEvent::Show)
        RunGuarded([this] { ShowRecordCounts(); });
    if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter) {
        if (auto it = helpTexts_.find(watched); it != helpTexts_.end() && help->toPlainText() != it->second)
            help->setPlainText(it->second);
    }
    return QWidget::eventFilter(watched, event);
}

void frmUtilities::Form_Load() {
    CentreOnScreen(this);
    UtilitiesSurroundings around;
    around.mainCaption = mainCaption_.toStdString();
    if (const QScreen* screen = this->screen())
        around.screenWidthTwips = ToTwips(screen->geometry().width());
    const UtilitiesView view = LoadUtilities(ws_, around);
    cmdDDRSon->setVisible(view.ddrsOn);
    cmdBumpPub->setVisible(view.bumpPublisher);
    cmdDorvan->setVisible(view.dorvanFix);
    cmdForceDownload->setVisible(view.forceDownload);
    ScreenNote->setVisible(view.screenNote);
    for (QPushButton* button :
         {cmdMergeRecord, cmdFixGrades, cmdExtensions, cmdSynchAll, cmdNamedPhotos, cmdMergeAll})
        button->setVisible(view.maintenance);
    ClearLog->setVisible(view.clearLog);
    if (!view.publisherTools) {
        for (QPushButton* button : {cmdBackUp, cmdRestore, cmdDR, cmdEndSemester, Command12})
            button->setEnabled(false);
    }
    if (view.landscape) {
        (*view.landscape ? optLandscape : optPortrait)->setChecked(true);
    } else {
        optPortrait->setEnabled(false);
        optLandscape->setEnabled(false);
    }
}

void frmUtilities::closeEvent(QCloseEvent* event) {
    // What changed here is published soon after the window goes.
    if (ws_.DataChanged)
        RunGuarded([this] { ws_.Timers().StartNetworking(); });
    event->accept();
}

void frmUtilities::Command12Click() {
    StampLastActivity(ws_);
    frameSemester->hide();
    // The editor stays open when this window closes: it belongs to the main
    // window. An editor already open, from this window or an earlier one,
    // comes forward.
    siteEditor_ = frmsiteeditor::Open(ws_, parentWidget());
}

void frmUtilities::SetSharingSetUpWindow(SharingSetUpWindow open) {
    sharingSetUp_ = std::move(open);
    Command8->setEnabled(static_cast<bool>(sharingSetUp_));
}

void frmUtilities::Command8Release() {
    if (!sharingSetUp_)
        return;
    StampLastActivity(ws_);
    frameSemester->hide();
    frameBackup->hide();
    hide();
    {
        // The timers run again once the set-up is over, however it ends.
        TimerGuard timers(ws_.Timers());
        const KeyState* keys = ws_.platform.keys;
        const bool workingDirectory = keys && keys->ShiftHeld() && keys->AltHeld();
        if (workingDirectory)
            sharingSetUp_(ws_, false, parentWidget());
        else
            RunSharingSetUp(ws_, [this] { sharingSetUp_(ws_, true, parentWidget()); });
    }
    show();
}

void frmUtilities::cmdExtensionsClick() {
    // The viewer belongs to the main window, as the site editor does.
    frmExtensions::Open(ws_, parentWidget());
}

void frmUtilities::cmdSynchAllClick() {
    TimerGuard timers(ws_.Timers());
    Progress* progress = ws_.platform.progress;
    if (progress)
        progress->Show("SynchAll", static_cast<int>(ws_.store.RecordCount));
    const SynchAllResult result = SynchAll(ws_, [this, progress](long n, const std::string& name) {
        setWindowTitle(ToQt(name.substr(0, 28)));
        if (progress)
            progress->SetValue(static_cast<int>(n));
    });
    if (progress)
        progress->Hide();
    if (result.synchronised > 0)
        ws_.DataChanged = true;
    if (result.fileError != 0) {
        Tell(ws_.platform,
             "The student records could not be written (" + FileErrorText(result.fileError) +
                 "); no history was changed.",
             "SynchAll", MsgIcon::Exclamation);
    }
}

void frmUtilities::cmdDocsClick() {
    StampLastActivity(ws_);
    Frame4->show();
    Frame4->raise();
    ScreenCatchUp();
    struct HideFrame {
        QWidget* frame;
        ~HideFrame() { frame->hide(); }
    } hideFrame{Frame4};
    OpenOperatorsGuide(ws_.platform, ws_.paths);
}

void frmUtilities::OrientationClick(bool landscape) {
    if (!landscape)
        ws_.platform.prompter->Beep();
    const int error = ChoosePrinterOrientation(ws_, landscape);
    if (error != 0)
        Tell(ws_.platform, "The printer orientation could not be kept (" + FileErrorText(error) + ").", "VRS",
             MsgIcon::Exclamation);
}

}  // namespace varsen
