/*
 * Runs the dialog that edits the award slips' texts, options and date, and prints slips as a test
 * page, as a batch or student by student. The constructor builds the controls with the design's
 * settings, the first activation puts the saved ones over them, and done() saves what has changed.
 * TextChanged, SortChosen and LevelClicked refresh the window and mark the settings changed, so
 * code that loads settings clears the mark afterwards. A batch is collected and printed in one go,
 * while single slips gather on an open page that singleCount_ follows. OpenSlipMaker shows the
 * window, and shows a new one when the settings file could not be used.
 */
#include "printing/gui/frmAwardSlip.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/RecordWindow.h"
#include "base/WorkFiles.h"
#include "platform/Platform.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/EditorNotice.h"
#include "printing/Printout.h"
#include "store/Workspace.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/CurrentStudent.h"
#include "store/records/History.h"
#include "store/records/Names.h"

namespace varsen {

namespace {

// Both sizes are in twips and follow from the controls: the help box ends at 5340 + 1140 = 6480
// and the text boxes at 6240 + 4320 = 10560, which leaves 240 at each edge.
constexpr int kFormHeight = 6720;
constexpr int kMinFormWidth = 10800;
constexpr const char* kHelpStart = "Move pointer over any object to view help.";
constexpr const char* kSingleTitle = "Print a single slip for:";

// The texts of a box with CR LF line breaks, as the slip and the file hold them.
std::string TextOf(TypedText& typed, QPlainTextEdit* box) {
    // The same TypedText reads both boxes, so that done() can ask it once whether either held
    // something the file cannot keep.
    std::string text = typed(box);
    std::string out;
    for (char c : text) {
        // Expects bare LF breaks, as the edit boxes give them; a CR already in the text would get
        // a second one beside it.
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

// The way back from TextOf: each CR LF pair becomes one LF, and a CR or LF standing alone is kept.
QString QtTextOf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") == 0) {
            out += '\n';
            // Steps over the LF of the pair, as the loop itself steps over the CR.
            ++i;
        } else {
            out += text[i];
        }
    }
    return ToQt(out);
}

QGroupBox* Frame(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                 int height) {
    return MakePlaced<QGroupBox>(parent, QString::fromLatin1(name), QString::fromLatin1(caption), left, top,
                                 width, height);
}

QRadioButton* Option(QWidget* parent, const char* name, const char* caption, int left, int top, int width) {
    return MakePlaced<QRadioButton>(parent, QString::fromLatin1(name), QString::fromLatin1(caption), left,
                                    top, width, 255);
}

QLabel* Caption(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
                int height) {
    return MakePlaced<QLabel>(parent, QString::fromLatin1(name), text, left, top, width, height);
}

}  // namespace

frmAwardSlip::frmAwardSlip(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("frmAwardSlip");
    setWindowTitle(QStringLiteral("VRS - Award Slip Maker"));
    ApplyFormStyle(this, {.controlBox = true, .minButton = true, .maxButton = true, .showInTaskbar = false});
    setFont(FormFont("MS Sans Serif", 8.25));
    // As wide as the printer's page, no wider than the screen, and never so
    // narrow that the controls do not fit.
    int width = ws_.platform.printer ? ws_.platform.printer->PageWidth() : kMinFormWidth;
    width = std::max(width, kMinFormWidth);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        width = std::min(width, ToTwips(screen->availableGeometry().width()));
    SetFormSizeTwips(this, width, kFormHeight);
    BuildControls();
    setMouseTracking(true);
    const std::string span = ws_.settings.GradeSpan;
    // The boxes are numbered from 1, so box g stands for letter g - 1 of the span. Boxes past the
    // span are hidden but stay checked, which is why PrintBatchClick stops at the span's length
    // too.
    for (std::size_t g = 1; g < chkBatch.size(); ++g) {
        const bool used = g <= span.size();
        chkBatch[g]->setVisible(used);
        if (used)
            chkBatch[g]->setText(
                ToQt(GradeCodeToText(span.substr(g - 1, 1), ws_.dates.USA, ws_.settings.CANADA)));
    }
    // Looked up once, as the window is made. OpenSlipMaker reads the enabled state to learn
    // whether there is a list to import.
    chkImport->setEnabled(FileExistsCi(ws_.paths.WorkingDir, kGroupExportFile));
    // The design's texts and options; a saved maker.dat replaces them as the
    // window becomes active.
    ApplySettings(AwardSlipSettings{});
    // ApplySettings has just set the mark; without this, closing an untouched window would write
    // the design's settings to the file.
    settingsChanged_ = false;
}

// Runs once, before anything reads or sets a control. Positions and sizes are twips, relative to
// the parent, so controls in a frame count from the frame's corner.
void frmAwardSlip::BuildControls() {
    FrameVarsen = Frame(this, "FrameVarsen", "", 120, 120, 2760, 2040);
    FrameVarsen->setTitle(ToQt("Select " + ws_.settings.VarsenTerm + ": "));
    for (int i = 0; i < 5; ++i) {
        // Box 0 is the All Stars; its bare "VR-" stands only until Activate adds the alias from
        // the settings.
        const std::string caption = i == 0 ? "VR-" : "VR-" + std::to_string(i);
        chkVLevel[i] = new QCheckBox(ToQt(caption), FrameVarsen);
        chkVLevel[i]->setObjectName(QStringLiteral("chkVLevel%1").arg(i));
        PlaceTwips(chkVLevel[i], 120, 300 + i * 330, 2520, 255);
        // clicked comes from the user and not from setChecked, so ApplySettings has to call
        // LevelClicked itself.
        connect(chkVLevel[i], &QCheckBox::clicked, this, [this] { LevelClicked(); });
    }
    // Radio buttons with the same parent exclude one another, so the sort, economy and batch
    // choices each need a frame of their own.
    FrameSort = Frame(this, "FrameSort", "Sort by:", 120, 2280, 2760, 660);
    optRoll = Option(FrameSort, "optRoll", "Roll", 120, 300, 1095);
    Option2 = Option(FrameSort, "Option2", "Advisor", 1320, 300, 1335);
    optRoll->setChecked(true);
    connect(optRoll, &QRadioButton::clicked, this, [this] { SortChosen(); });
    connect(Option2, &QRadioButton::clicked, this, [this] { SortChosen(); });
    chkImport = new QCheckBox(QStringLiteral("Import batch from list"), this);
    chkImport->setObjectName("chkImport");
    PlaceTwips(chkImport, 240, 3060, 2640, 255);
    chkImport->setEnabled(false);
    FrameDate = Frame(this, "FrameDate", "Date on slip: ", 120, 3420, 2760, 735);
    cmdUpDate = MakeButton(FrameDate, "cmdUpDate", QStringLiteral("Forward"));
    PlaceTwips(cmdUpDate, 120, 270, 1215, 375);
    cmdDownDate = MakeButton(FrameDate, "cmdDownDate", QStringLiteral("Back"));
    PlaceTwips(cmdDownDate, 1440, 270, 1215, 375);
    FrameEconomy = Frame(this, "FrameEconomy", "Economy: ", 120, 4260, 2760, 900);
    optSaveTime = Option(FrameEconomy, "optSaveTime", "Save Time", 120, 300, 2520);
    optSavePaper = Option(FrameEconomy, "optSavePaper", "Save Paper", 120, 570, 2520);
    optSaveTime->setChecked(true);

    FrameBatch = Frame(this, "FrameBatch", "Select Batch: ", 3000, 120, 3000, 3420);
    optByGrade = Option(FrameBatch, "optByGrade", "by grade", 120, 300, 1035);
    optByRoll = Option(FrameBatch, "optByRoll", "by Roll", 1200, 300, 1695);
    optByAdvs = Option(FrameBatch, "optByAdvs", "by Advs", 120, 570, 1035);
    optByFlag = Option(FrameBatch, "optByFlag", "by Flagged Group", 1200, 570, 1695);
    optByGrade->setChecked(true);
    // Only the choice by grade is open. PrintBatchClick reads the grade boxes and none of these
    // four buttons.
    for (QRadioButton* off : {optByRoll, optByAdvs, optByFlag})
        off->setEnabled(false);
    for (int g = 1; g <= 13; ++g) {
        chkBatch[g] = new QCheckBox(FrameBatch);
        chkBatch[g]->setObjectName(QStringLiteral("chkBatch%1").arg(g));
        chkBatch[g]->setChecked(true);
        // Seven boxes to a column: box 7 is the last of the first, at top 960 + 6 * 330 = 2940,
        // and box 8 starts the second, at left 1560 and top 960.
        const int column = (g - 1) / 7;
        const int row = (g - 1) % 7;
        PlaceTwips(chkBatch[g], 120 + column * 1440, 960 + row * 330, 1335, 255);
    }

    cmdPrintTest = MakeButton(this, "cmdPrintTest", QStringLiteral("Test Print"));
    PlaceTwips(cmdPrintTest, 3000, 3660, 1455, 375);
    cmdPrintBatch = MakeButton(this, "cmdPrintBatch", QStringLiteral("Print Batch"));
    PlaceTwips(cmdPrintBatch, 4545, 3660, 1455, 375);
    // Opened by LevelClicked as soon as one level is checked.
    cmdPrintBatch->setEnabled(false);
    cmdPrintPartial = MakeButton(this, "cmdPrintPartial", QStringLiteral("Print Partial"));
    PlaceTwips(cmdPrintPartial, 3000, 4140, 1455, 375);
    cmdPrintPartial->setEnabled(false);
    cmdPrintSingle = MakeButton(this, "cmdPrintSingle", QStringLiteral("Print Single"));
    PlaceTwips(cmdPrintSingle, 4545, 4140, 1455, 375);

    Caption(this, "lblSmall", QStringLiteral("Edit Small Print Here: "), 6240, 120, 4320, 255);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName("Text1");
    PlaceTwips(Text1, 6240, 375, 4320, 735);
    Caption(this, "lblLarge", QStringLiteral("Edit Large Print Here:"), 6240, 1200, 4320, 255);
    Text2 = new QPlainTextEdit(this);
    Text2->setObjectName("Text2");
    PlaceTwips(Text2, 6240, 1455, 4320, 735);
    // From here on, setting a text runs TextChanged, which writes to Label[5] and Label[6]. Those
    // are made further down, so no text may be set before them.
    connect(Text1, &QPlainTextEdit::textChanged, this, [this] { TextChanged(); });
    connect(Text2, &QPlainTextEdit::textChanged, this, [this] { TextChanged(); });

    // The slip's preview.
    auto* preview = new QFrame(this);
    preview->setObjectName("Preview");
    preview->setFrameShape(QFrame::Box);
    PlaceTwips(preview, 6240, 2340, 4320, 2820);
    SetBackColor(preview, ColorFromBgr(kWhiteBgr));
    // Index 0 is a filler, as the labels are numbered from 1. Labels 5 and 6 mirror the two text
    // boxes, so they are taller and wrap.
    const std::array<int, 8> tops{0, 120, 120, 480, 120, 840, 1620, 2400};
    for (int i = 1; i <= 7; ++i) {
        // The temporary bytes of the name live until the call returns, and Caption makes its own
        // QString of them, so no pointer outlasts them.
        Label[i] = Caption(preview, QStringLiteral("Label%1").arg(i).toLatin1().constData(), QString(), 120,
                           tops[i], 4080, i == 5 || i == 6 ? 720 : 300);
        Label[i]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        Label[i]->setWordWrap(i == 5 || i == 6);
    }
    Label[1]->setText(QStringLiteral("Student Name"));
    Label[2]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label[3]->setText(ToQt(ws_.settings.VarsenTerm));
    Label[4]->setText(QStringLiteral("roll"));
    Label[4]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Labels 4, 1 and 2 share the top line, so their full width from the loop is cut down: roll
    // from 120 to 840, name from 960 to 3120, date from 3120 to 4200.
    Label[4]->setGeometry(TwipsRect(120, 120, 720, 300));
    Label[1]->setGeometry(TwipsRect(960, 120, 2160, 300));
    Label[2]->setGeometry(TwipsRect(3120, 120, 1080, 300));
    Label[6]->setFont(FormFont("MS Sans Serif", 12, true));

    chkHelp = new QCheckBox(QStringLiteral("help"), this);
    chkHelp->setObjectName("chkHelp");
    PlaceTwips(chkHelp, 120, 5400, 735, 255);
    help = new QLabel(QString::fromLatin1(kHelpStart), this);
    help->setObjectName("help");
    PlaceTwips(help, 960, 5340, 9600, 1140);
    SetBackColor(help, ColorFromBgr(kYellowBgr));
    help->setFrameShape(QFrame::Box);
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    helpTexts_ = new HelpTexts(chkHelp, help);
    // Help that names the term is registered as a function, so its text is put together from the
    // settings when asked for. The functions hold vt by value because this local is gone once the
    // controls are built.
    const auto vt = [this] { return ws_.settings.VarsenTerm; };
    helpTexts_->Register(cmdPrintBatch, QStringLiteral("Click here when you are ready to print your slips."));
    helpTexts_->Register(cmdPrintSingle,
                         QStringLiteral("Use this button if you would like to print individual slips."));
    helpTexts_->Register(cmdPrintTest, [vt] {
        return ToQt(
            "Click here to view a sample page of your slips. The sample will always be made using the "
            "names and " +
            vt() + "s of the first five students in your data base printed on only one page.");
    });
    for (QWidget* date : {static_cast<QWidget*>(cmdUpDate), static_cast<QWidget*>(cmdDownDate)})
        helpTexts_->Register(date,
                             QStringLiteral("Click these buttons to change the date that will be printed "
                                            "on the slip."));
    helpTexts_->Register(Text1,
                         QStringLiteral("Edit this window to include one or two lines of small text on "
                                        "each slip."));
    helpTexts_->Register(Text2,
                         QStringLiteral("Edit this window to include one or two lines of large text on "
                                        "each slip."));
    helpTexts_->Register(FrameSort, QStringLiteral("Slips will be sorted by either the roll/home room or "
                                                   "advisor staff code.  Choose that option here."));
    helpTexts_->Register(chkImport,
                         QStringLiteral("A file has been exported from the Group List Window. Check "
                                        "this box to use only those students in your batch."));
    helpTexts_->Register(FrameVarsen, [vt] {
        return ToQtLines("Select one or more " + vt() +
                         "s or select All Stars only. Slips will be printed for these students only.  The "
                         "student's " +
                         vt() +
                         " will be displayed on the slip.\r\n\r\nAt least one of these boxes must be checked "
                         "to enable Print Batch button.");
    });
    helpTexts_->Register(
        FrameEconomy, ToQtLines("If \"Save Time\" is selected the printer will start each new class on a new "
                                "page, saving you time cutting and distributing the slips.\r\n\nIf \"Save "
                                "Paper\" is selected the printer will not skip to a new page between "
                                "classes."));

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    PlaceTwips(ProgressBar, 3000, 4680, 3000, 255);
    ProgressBar->hide();

    // Lies exactly over the preview, with the same place and size, and stays hidden until Print
    // Single shows and raises it.
    FrameSingle = Frame(this, "FrameSingle", "Print Single Slips", 6240, 2340, 4320, 2820);
    PrintedList = new QListWidget(FrameSingle);
    PrintedList->setObjectName("PrintedList");
    PlaceTwips(PrintedList, 120, 300, 2640, 2160);
    Command2 = MakeButton(FrameSingle, "Command2", QStringLiteral("Add Student"));
    PlaceTwips(Command2, 2880, 300, 1335, 375);
    PrintNow = MakeButton(FrameSingle, "PrintNow", QStringLiteral("Cancel"));
    PlaceTwips(PrintNow, 2880, 780, 1335, 375);
    SlipCounter = Caption(FrameSingle, "SlipCounter", QString(), 2880, 1260, 1335, 255);
    FrameSingle->hide();

    connect(cmdUpDate, &QPushButton::clicked, this, [this] {
        // Counting in days carries over months and years: a step forward from 31 January gives 1
        // February.
        slipDate_ = std::chrono::sys_days(slipDate_) + std::chrono::days(1);
        ShowSlipDate();
    });
    connect(cmdDownDate, &QPushButton::clicked, this, [this] {
        slipDate_ = std::chrono::sys_days(slipDate_) - std::chrono::days(1);
        ShowSlipDate();
    });
    connect(cmdPrintTest, &QPushButton::clicked, this, [this] { RunGuarded([this] { PrintTestClick(); }); });
    connect(cmdPrintBatch, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { PrintBatchClick(); }); });
    // Only opens the frame. The slips are printed by Add Student, and PrintNow finishes the page
    // and hides the frame again.
    connect(cmdPrintSingle, &QPushButton::clicked, this, [this] {
        FrameSingle->show();
        FrameSingle->raise();
    });
    connect(Command2, &QPushButton::clicked, this, [this] { RunGuarded([this] { AddStudentClick(); }); });
    connect(PrintNow, &QPushButton::clicked, this, [this] { RunGuarded([this] { PrintNowClick(); }); });
}

void frmAwardSlip::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

void frmAwardSlip::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The event comes on losing the activation as well as on gaining it; isActiveWindow lets only
    // the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        Activate();
}

// A disabled button takes no mouse moves and they reach the dialog instead, so the hints for such
// buttons are found here by position. Their geometry can be compared directly because they are
// children of the dialog itself.
void frmAwardSlip::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    std::string text = kHelpStart;
    if (!cmdPrintBatch->isEnabled() && cmdPrintBatch->geometry().contains(at))
        text = "You must check at least one " + ws_.settings.VarsenTerm + " to activate this button.";
    else if (cmdPrintPartial->geometry().contains(at))
        text =
            "For future use.  If you need to print part of a batch run old DOS version and halt printing by "
            "tapping H";
    helpTexts_->Show(ToQt(text));
    QDialog::mouseMoveEvent(event);
}

void frmAwardSlip::Activate() {
    // Nothing is to be done while ApplySettings fills the controls, or once the window is only
    // waiting to close.
    if (loading_ || reopen_)
        return;
    CentreOnScreen(this);
    slipDate_ = Today(ws_);
    ShowSlipDate();
    Label[7]->setText(ToQt(ws_.settings.SchoolName));
    chkVLevel[0]->setText(ToQt("VR-" + ws_.settings.VarsenAliases[0]));
    // The saved settings are read when the window first shows; later
    // activations (after any message box over it) keep what the user has
    // typed since, which the close saves.
    if (settingsRead_)
        return;
    // Set before the load, because the message box below takes the activation and gives it back,
    // which enters Activate again; the file would then be read a second time.
    settingsRead_ = true;
    AwardSettingsResult read = LoadAwardSlipSettings(ws_.paths.WorkingDir);
    if (read.load == AwardSettingsLoad::Read) {
        ApplySettings(read.settings);
        // The controls now match the file, so the mark left by ApplySettings is taken back.
        settingsChanged_ = false;
    } else if (read.load != AwardSettingsLoad::Missing) {
        // The file is kept aside, never deleted; the window closes and Slip
        // Maker is pressed again, which opens it with its first settings.
        Tell(ws_.platform, AwardSettingsNotice(read), "VRS", MsgIcon::Exclamation);
        settingsChanged_ = false;
        reopen_ = true;
        // Activate may be running inside showEvent, so the closing waits until the event loop gets
        // its turn. With reopen_ set, done() saves nothing and OpenSlipMaker knows to start again.
        QTimer::singleShot(0, this, [this] { reject(); });
    }
}

// Puts the settings into the controls and brings the preview and the Print Batch button in line
// with them. It leaves settingsChanged_ set, so a caller that only loads must clear it.
void frmAwardSlip::ApplySettings(const AwardSlipSettings& settings) {
    loading_ = true;
    Text1->setPlainText(QtTextOf(settings.smallText));
    Text2->setPlainText(QtTextOf(settings.largeText));
    (settings.byRoll ? optRoll : Option2)->setChecked(true);
    for (std::size_t i = 0; i < chkVLevel.size(); ++i)
        chkVLevel[i]->setChecked(settings.levels[i]);
    loading_ = false;
    // Called by hand because setChecked sends no clicked signal; without these calls the roll
    // label and the Print Batch button could show the earlier choice.
    TextChanged();
    SortChosen();
    LevelClicked();
}

// The caller owns `typed` and decides about characters that cannot be held: done() refuses to
// close over them, Style() lets them through.
AwardSlipSettings frmAwardSlip::CurrentSettings(TypedText& typed) const {
    AwardSlipSettings settings;
    settings.smallText = TextOf(typed, Text1);
    settings.largeText = TextOf(typed, Text2);
    settings.byRoll = optRoll->isChecked();
    for (std::size_t i = 0; i < chkVLevel.size(); ++i)
        settings.levels[i] = chkVLevel[i]->isChecked();
    return settings;
}

AwardSlipStyle frmAwardSlip::Style() const {
    // Printed, not kept: a character the files cannot hold prints as "?".
    TypedText printed;
    // The date is taken from the preview's label, so the slip carries exactly the text on the
    // screen.
    return {CurrentSettings(printed), FromQt(Label[2]->text())};
}

void frmAwardSlip::ShowSlipDate() {
    // The clock says whether the month or the day comes first.
    Label[2]->setText(ToQt(ShortDateText(slipDate_, ws_.platform.clock->MonthFirst())));
}

void frmAwardSlip::TextChanged() {
    Label[5]->setText(BoxText(Text1));
    Label[6]->setText(BoxText(Text2));
    settingsChanged_ = true;
}

void frmAwardSlip::SortChosen() {
    Label[4]->setText(optRoll->isChecked() ? QStringLiteral("roll") : QStringLiteral("advs"));
    settingsChanged_ = true;
}

void frmAwardSlip::LevelClicked() {
    // Covers the levels only; whether a grade is ticked is checked when the button is pressed.
    cmdPrintBatch->setEnabled(std::any_of(chkVLevel.begin(), chkVLevel.end(),
                                          [](const QCheckBox* box) { return box->isChecked(); }));
    settingsChanged_ = true;
}

// Accepting, rejecting and the window's close box all end here, so one place is enough for saving.
// Returning before QDialog::done keeps the window open.
void frmAwardSlip::done(int result) {
    if (settingsChanged_ && !reopen_) {
        // Texts the file cannot hold keep the window open, as typed.
        TypedText typed;
        const AwardSlipSettings settings = CurrentSettings(typed);
        if (RefuseUnheldText(ws_.platform, typed))
            return;
        // A failed save is reported but does not hold the window open; the changes are then given
        // up.
        if (const int error = SaveAwardSlipSettings(ws_.paths.WorkingDir, settings))
            Tell(ws_.platform, "The award slip settings could not be saved: " + FileErrorText(error), "VRS",
                 MsgIcon::Exclamation);
        settingsChanged_ = false;
    }
    if (ws_.DataChanged)
        ws_.Timers().StartNetworking();
    QDialog::done(result);
}

PagePrinter frmAwardSlip::Page() {
    // Dereferences the printer, so each click handler tests for one before it calls this.
    return PagePrinter(*ws_.platform.printer, ws_.settings);
}

void frmAwardSlip::PrintAward(PagePrinter& page) {
    // The qualified name is needed: a plain PrintAward would find this member and not the function
    // that prints the slip.
    varsen::PrintAward(ws_, page, Style());
}

void frmAwardSlip::PrintTestClick() {
    if (!ws_.platform.printer)
        return;
    ws_.StudentWindow().CloseRecordWindow(ws_);
    PagePrinter page = Page();
    PrintAwardTestPage(ws_, page, Style());
}

// Gathers the choices, collects the students' keys, asks with their number, and prints only after
// a Yes. The import file is offered for deletion last, when the batch no longer needs it.
void frmAwardSlip::PrintBatchClick() {
    if (!ws_.platform.printer)
        return;
    ws_.StudentWindow().CloseRecordWindow(ws_);
    AwardBatchChoice choice;
    for (std::size_t i = 0; i < chkVLevel.size(); ++i)
        choice.levels[i] = chkVLevel[i]->isChecked();
    const std::string span = ws_.settings.GradeSpan;
    // Bounded by the span as well, since the hidden boxes beyond it are still checked and have no
    // letter.
    for (std::size_t g = 1; g < chkBatch.size() && g <= span.size(); ++g)
        if (chkBatch[g]->isChecked())
            choice.grades += span[g - 1];
    // The button's state already asks for a level, but a batch with no grade ticked is stopped
    // only here.
    if (std::none_of(choice.levels.begin(), choice.levels.end(), [](bool b) { return b; }) ||
        choice.grades.empty()) {
        ws_.platform.prompter->Beep();
        return;
    }
    choice.importList = chkImport->isChecked();
    choice.byRoll = optRoll->isChecked();
    const std::vector<std::string> keys = CollectAwardBatch(ws_, choice);
    const MsgAnswer answer =
        Ask(ws_.platform, {AwardBatchQuestion(keys.size(), ws_.settings.VarsenTerm, choice.levels), "VRS",
                           MsgButtons::YesNo, MsgIcon::Question, 0});
    // The question is put for an empty batch too, so the user sees the number; a Yes then prints
    // nothing.
    if (answer != MsgAnswer::Yes || keys.empty())
        return;
    // The batch is not empty here, which matters because a range of 0 to 0 would turn the bar into
    // a busy indicator.
    ProgressBar->setRange(0, static_cast<int>(keys.size()));
    ProgressBar->show();
    PagePrinter page = Page();
    PrintAwardBatch(ws_, page, keys, optSaveTime->isChecked(), Style(),
                    [this](int done) { ProgressBar->setValue(done); });
    ProgressBar->hide();
    if (chkImport->isChecked() &&
        Ask(ws_.platform, {"Would you like to delete the Import List file at this time?", "VRS Wizard",
                           MsgButtons::YesNo, MsgIcon::Question, 0}) == MsgAnswer::Yes) {
        RemoveFile(ResolveFileName(ws_.paths.WorkingDir, kGroupExportFile));
        chkImport->setChecked(false);
        // With the file given up there is nothing left to import, so the box is closed for the
        // rest of this window.
        chkImport->setEnabled(false);
    }
}

// Each press looks up one student and adds one slip to the page in progress. The page goes out
// when it is full, when a lookup ends without a student, or when PrintNow is pressed.
void frmAwardSlip::AddStudentClick() {
    if (!ws_.platform.printer)
        return;
    // The caption doubles as state: PrintNowClick finishes a printout unless it reads "Cancel".
    PrintNow->setText(QStringLiteral("Print Now"));
    PagePrinter page = Page();
    // The student found is current for its slip only.
    ScopedCurrentStudent borrowed(ws_.store);
    if (!AskForStudent(ws_, kSingleTitle).found) {
        // No student found means the user has finished, so slips already on the page are sent.
        // With a count of 0 no page is open and there is nothing to end.
        if (singleCount_ > 0) {
            ws_.platform.printer->EndDocument();
            EndPrintout(ws_.platform);
            singleCount_ = 0;
        }
        SlipCounter->setText(QString::number(singleCount_));
        return;
    }
    // The count goes up before the test, so 1 means a fresh page: the document gets its name and
    // the page is begun before the slip is drawn. The cutting line below needs the raised count as
    // well.
    if (++singleCount_ == 1) {
        ws_.platform.printer->SetDocumentName(std::string(kAwardSlipsName));
        BeginAwardPage(page);
    }
    PrintAward(page);
    PrintCuttingLine(page, singleCount_);
    // The name must be read here, while `borrowed` still holds the student found as the current
    // one.
    PrintedList->addItem(ToQt(NameToLastCommaFirst(ws_.store.CurrentStudent.StudentName())));
    if (singleCount_ == kAwardSlipsPerPage) {
        ws_.platform.printer->EndDocument();
        EndPrintout(ws_.platform);
        // Back to 0, so that the next student opens a new document with a new page.
        singleCount_ = 0;
        PrintNow->setText(QStringLiteral("Done"));
    }
    SlipCounter->setText(QString::number(singleCount_));
}

void frmAwardSlip::PrintNowClick() {
    // "Cancel" means no student was asked for since the frame opened, so there is neither a page
    // to end nor a list to clear.
    if (PrintNow->text() != QStringLiteral("Cancel")) {
        // After a full page the count is 0 and the document already ended; ending it again here is
        // avoided.
        if (singleCount_ > 0 && ws_.platform.printer) {
            ws_.platform.printer->EndDocument();
            EndPrintout(ws_.platform);
        }
        PrintedList->clear();
    }
    // Resets count, counter and caption together, so that the frame opens next time as if new.
    singleCount_ = 0;
    SlipCounter->clear();
    PrintNow->setText(QStringLiteral("Cancel"));
    FrameSingle->hide();
}

void OpenSlipMaker(Workspace& ws, QWidget* parent, bool importList) {
    EditorNotice(ws);
    bool reopen = false;
    {
        // The inner block destroys this window before another is opened, so two slip makers never
        // stand at once.
        frmAwardSlip window(ws, parent);
        // The request counts only if the constructor found the file and enabled the box.
        if (importList && window.chkImport->isEnabled())
            window.chkImport->setChecked(true);
        window.exec();
        reopen = window.ReopenRequested();
    }
    StampLastActivity(ws);
    // The request to import is handed on, so the new window starts the way this one was asked to.
    if (reopen)
        OpenSlipMaker(ws, parent, importList);
}

}  // namespace varsen
