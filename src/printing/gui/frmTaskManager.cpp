/*
 * Lets the user pick which of four print jobs to run, for which grades and stages, and runs them.
 * The constructor builds the controls and Load then fills them from the workspace and its working
 * directory. On Print Tasks, Choice copies the controls into a plain structure for RunPrintTasks,
 * which reports each job back so its tick appears. The reminder rows live in rows_: FillRows reads
 * them, the date buttons change them in memory, and the edit frame saves a stage's setting and
 * reads them again.
 */
#include "printing/gui/frmTaskManager.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSignalBlocker>

#include "base/FileSystem.h"
#include "base/NetworkTimers.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/TaskManagerHelp.h"
#include "store/Workspace.h"
#include "store/formats/CallHome.h"

namespace varsen {

namespace {

// Sizes are in twips. The narrow form ends 120 past the filter column (3960 + 3465 + 120 = 7545),
// the wide one 120 past the reminder column (7560 + 4050 + 120 = 11730).
constexpr int kNarrowWidth = 7545;
constexpr int kWideWidth = 11730;
constexpr int kHelpOffHeight = 6585;
// Makes room for the help label: 6600 + 1200 = 7800, plus a margin of 120.
constexpr int kHelpOnHeight = 7920;
// Below the window while help is off.
constexpr int kHelpLabelTop = 6600;
constexpr int kHelpLabelHeight = 1200;

constexpr int kTaskFrameLeft = 120;
constexpr int kTaskFrameWidth = 3720;
constexpr int kFilterLeft = 3960;
constexpr int kFilterWidth = 3465;
constexpr int kReminderLeft = 7560;
constexpr int kReminderWidth = 4050;
constexpr int kRowTop = 270;
// Stage 7 starts at 270 + 6 * 690 = 4410 and ends at 5070, clear of the date buttons at 5250. A
// larger pitch would run into them.
constexpr int kRowPitch = 690;
constexpr int kRowHeight = 660;
constexpr int kEditFrameHeight = 1800;
// Stages below this get the edit frame under their row, the others above it.
constexpr int kEditBelowUpTo = 4;

// Index 0 means no reminder and 1 to 7 are the days from Sunday. The UseDay boxes and
// ServeDayBoxes go by the same index.
constexpr std::array<const char*, 8> kUseDayCaptions{"No Reminder", "Sundays",   "Mondays", "Tuesdays",
                                                     "Wednesdays",  "Thursdays", "Fridays", "Saturdays"};
// The reminder rows' coloured boxes, stage 1 to 7.
constexpr std::array<std::uint32_t, 8> kRowColoursBgr{0,        0xC0FFFF, 0xFFFFC0, 0xC0FFC0,
                                                      0xFFC0FF, 0xC0E0FF, 0xFFC0C0, 0xE0E0E0};
constexpr std::uint32_t kTickGreenBgr = 0x008000;

QString Text(std::string_view text) {
    return ToQt(std::string(text));
}

// The picture each task shows as it starts: a tick.
QPixmap TickPicture(int sizeTwips) {
    const int size = twips(sizeTwips);
    QPixmap picture(size, size);
    // A new QPixmap has undefined contents, so it is cleared before the tick is drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(ColorFromBgr(kTickGreenBgr));
    pen.setWidthF(size / 6.0);
    painter.setPen(pen);
    painter.drawPolyline(QPolygonF{QPointF(size * 0.15, size * 0.55), QPointF(size * 0.4, size * 0.8),
                                   QPointF(size * 0.85, size * 0.2)});
    return picture;
}

QCheckBox* MakeCheck(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                     int width) {
    return MakePlaced<QCheckBox>(parent, name, caption, left, top, width, 255);
}

QRadioButton* MakeOption(QWidget* parent, const char* name, const QString& caption, int left, int top,
                         int width, int height = 255) {
    return MakePlaced<QRadioButton>(parent, QString::fromLatin1(name), caption, left, top, width, height);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                  int height) {
    return MakePlaced<QLabel>(parent, name, caption, left, top, width, height);
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                     int height) {
    return MakePlaced<QGroupBox>(parent, QString::fromLatin1(name), caption, left, top, width, height);
}

// Made hidden at the right end of a task's title line; Command1Click shows it when that task is
// reported.
QLabel* MakeDonePicture(QWidget* frame, const char* name) {
    auto* picture = MakeLabel(frame, name, {}, 3360, 120, 300, 300);
    picture->setPixmap(TickPicture(300));
    picture->hide();
    return picture;
}

}  // namespace

frmTaskManager::frmTaskManager(Workspace& ws, QWidget* parent, PrintTaskPrinters printers)
    : QDialog(parent), ws_(ws), printers_(std::move(printers)) {
    setObjectName("frmTaskManager");
    setWindowTitle(Text(kTaskManagerCaption));
    ApplyFormStyle(this, {.controlBox = true});
    // Without tracking, Qt sends move events only while a mouse button is held, and the help would
    // not follow the pointer.
    setMouseTracking(true);

    // The builders come before Load, which writes into their controls. BuildHelp also has to
    // follow the two buttons below, because it registers them.
    BuildTaskFrames();
    BuildFilterFrames();
    BuildReminderFrame();
    BuildEditFrame();

    Command1 = MakeButton(this, "Command1", QStringLiteral("Print Tasks"));
    PlaceTwips(Command1, kFilterLeft, 5400, 1650, 495);
    Command1->setDefault(true);
    Command2 = MakeButton(this, "Command2", QStringLiteral("Cancel"));
    PlaceTwips(Command2, kFilterLeft + kFilterWidth - 1650, 5400, 1650, 495);
    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command1Click(); }); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::close);

    BuildHelp();
    // A cancelled read of the reminder dates does not stop the construction; Load records it in
    // loadCancelled_ and leaves the rest of its work undone.
    RunGuarded([this] { Load(); });
}

void frmTaskManager::BuildTaskFrames() {
    const int left = kTaskFrameLeft, width = kTaskFrameWidth, inner = kTaskFrameWidth - 480;
    FrameSlips = MakeFrame(this, "FrameSlips", {}, left, 60, width, 1020);
    chkSlips =
        MakeCheck(FrameSlips, "chkSlips", QStringLiteral("Print Report to Detention Slips"), 120, 150, 3120);
    chkSlips->setChecked(true);
    SlipsDone = MakeDonePicture(FrameSlips, "SlipsDone");
    optByRoll = MakeOption(FrameSlips, "optByRoll", QStringLiteral("A-Day - by Roll"), 360, 435, inner);
    optByRoll->setChecked(true);
    optByRoll->setFocusPolicy(Qt::ClickFocus);  // no tab stop
    Option2 = MakeOption(FrameSlips, "Option2", QStringLiteral("B-Day - by Advisor"), 360, 705, inner);

    FrameAttendance = MakeFrame(this, "FrameAttendance", {}, left, 1140, width, 1020);
    chkAttendance =
        MakeCheck(FrameAttendance, "chkAttendance", QStringLiteral("Print Attendance Lists"), 120, 150, 3120);
    chkAttendance->setChecked(true);
    AttendanceDone = MakeDonePicture(FrameAttendance, "AttendanceDone");
    Label1 = MakeLabel(FrameAttendance, "Label1", QStringLiteral("copies of list:"), 360, 465, 1200, 225);
    NumLists = new QLineEdit(FrameAttendance);
    NumLists->setObjectName("NumLists");
    PlaceTwips(NumLists, 1560, 420, 555, 285);
    SortByGrade =
        MakeCheck(FrameAttendance, "SortByGrade", QStringLiteral("Sorted by Grade"), 360, 735, inner);
    connect(SortByGrade, &QCheckBox::clicked, this, [this] { RunGuarded([this] { SortByGradeClick(); }); });

    FrameCallHome = MakeFrame(this, "FrameCallHome", {}, left, 2220, width, 1020);
    chkCallHome = MakeCheck(FrameCallHome, "chkCallHome", QStringLiteral("Print Contact Home Requests"), 120,
                            150, 3120);
    CallHomeDone = MakeDonePicture(FrameCallHome, "CallHomeDone");
    optContactsYes = MakeOption(FrameCallHome, "optContactsYes", Text(kNoCallHomeRequests), 360, 435, inner);
    optContactsYes->setChecked(true);
    optContactClear = MakeOption(FrameCallHome, "optContactClear",
                                 QStringLiteral("Clear list and print later. "), 360, 705, inner);
    connect(optContactClear, &QRadioButton::clicked, this,
            [this] { RunGuarded([this] { optContactClearClick(); }); });

    FrameAutoRpt = MakeFrame(this, "FrameAutoRpt", {}, left, 3300, width, 2640);
    chkAutoRpt = MakeCheck(FrameAutoRpt, "chkAutoRpt", QStringLiteral("Print Automatic 30 Day Reports for:"),
                           120, 150, 3120);
    chkAutoRpt->setChecked(true);
    AutoDone = MakeDonePicture(FrameAutoRpt, "AutoDone");
    // The index is the stage number, so element 0 stays unset and loops over chkStage must start
    // at 1. The boxes stay hidden until Load finds a title for their stage.
    for (std::size_t i = 1; i < kStages; ++i) {
        chkStage[i] = MakeCheck(FrameAutoRpt, QString("chkStage%1").arg(i), {}, 360,
                                450 + static_cast<int>(i - 1) * 300, inner);
        chkStage[i]->hide();
    }
    // toggled, unlike clicked, also fires when code changes the box, so Load and SetTasks keep the
    // stage boxes in step as well.
    connect(chkAutoRpt, &QCheckBox::toggled, this, [this] { UpdateStageBoxes(); });
}

void frmTaskManager::BuildFilterFrames() {
    FrameGrades = MakeFrame(this, "FrameGrades", QStringLiteral("Include These Grades:"), kFilterLeft, 60,
                            kFilterWidth, 2460);
    Check1[0] = MakeCheck(FrameGrades, "Check1_0", QStringLiteral("Include All Grades"), 120, 270, 3225);
    for (std::size_t p = 1; p < kGradeBoxes; ++p) {
        // Seven boxes to a column: position 8 gives column 1, row 0, and so stands at left 1740,
        // top 555.
        const int column = static_cast<int>(p - 1) / 7, row = static_cast<int>(p - 1) % 7;
        Check1[p] = MakeCheck(FrameGrades, QString("Check1_%1").arg(p), {}, 120 + column * 1620,
                              555 + row * 255, 1560);
        Check1[p]->hide();
    }
    FrameStages = MakeFrame(this, "FrameStages", QStringLiteral("Include These Consequences:"), kFilterLeft,
                            2580, kFilterWidth, 2640);
    IncludeStage[0] =
        MakeCheck(FrameStages, "IncludeStage0", QStringLiteral("Include All Stages"), 120, 270, 3225);
    for (std::size_t i = 1; i < kStages; ++i) {
        IncludeStage[i] = MakeCheck(FrameStages, QString("IncludeStage%1").arg(i), {}, 120,
                                    555 + static_cast<int>(i - 1) * 285, 3225);
        IncludeStage[i]->hide();
    }
    // "Include All" ticks every box and steps aside; unticking any box brings
    // it back, unticked. Until then every grade and stage is in.
    for (auto [boxes, count] :
         {std::pair{Check1.data(), Check1.size()}, std::pair{IncludeStage.data(), kStages}}) {
        // Element 0 of both arrays is the "Include All" box and the others are the boxes it
        // governs, so one loop serves grades and stages.
        QCheckBox* all = boxes[0];
        all->setChecked(true);
        // Whether this box is hidden carries meaning: Choice reads it to tell if stages may have
        // been left out.
        all->hide();
        // The handler keeps a pointer into a member array, which is valid as long as the window,
        // the connection's context, exists.
        connect(all, &QCheckBox::clicked, this,
                [this, all, boxes = boxes, count = count] { IncludeAllClick(all, boxes, count); });
        for (std::size_t i = 1; i < count; ++i) {
            // Boxes that Load never shows are ticked too, so a grade or stage without a box on
            // screen counts as included.
            boxes[i]->setChecked(true);
            // A click that ticks a box again does this as well, so "Include All" stays on view
            // until it is clicked itself.
            connect(boxes[i], &QCheckBox::clicked, this, [all] {
                all->setChecked(false);
                all->show();
            });
        }
    }
}

void frmTaskManager::BuildReminderFrame() {
    FrameReminder = MakeFrame(this, "FrameReminder", QStringLiteral("Date To Be Served Reminder"),
                              kReminderLeft, 60, kReminderWidth, 5880);
    // Each option sits in its own row box, and Qt makes radio buttons exclusive only among
    // siblings. The group makes choosing one stage release the others.
    auto* options = new QButtonGroup(this);
    for (std::size_t i = 1; i < kStages; ++i) {
        auto* box = new QFrame(FrameReminder);
        box->setObjectName(QString("RowBox%1").arg(i));
        PlaceTwips(box, 120, kRowTop + static_cast<int>(i - 1) * kRowPitch, kReminderWidth - 240, kRowHeight);
        SetBackColor(box, ColorFromBgr(kRowColoursBgr[i]));
        box->setFrameShape(QFrame::Box);
        RowBox[i] = box;
        TitleCons[i] = MakeLabel(box, QString("TitleCons%1").arg(i), {}, 60, 15, 3690, 210);
        TitleCons[i]->setFont(FormFont("MS Sans Serif", 8.25, true));
        Prefix[i] = MakeLabel(box, QString("Prefix%1").arg(i), {}, 60, 225, 3690, 210);
        OptionCons[i] = MakeOption(box, "", {}, 60, 435, 2220, 210);
        OptionCons[i]->setObjectName(QString("OptionCons%1").arg(i));
        options->addButton(OptionCons[i]);
        connect(OptionCons[i], &QRadioButton::clicked, this, [this, i] { OptionConsClick(i); });
        WeekDays[i] = MakeLabel(box, QString("WeekDays%1").arg(i), {}, 2340, 435, 1410, 210);
        WeekDays[i]->setFont(FormFont("Courier New", 8.25));
        box->hide();
    }
    cmdAddDay = MakeButton(FrameReminder, "cmdAddDay", QStringLiteral("+ Date"));
    PlaceTwips(cmdAddDay, 120, 5250, 1185, 375);
    cmdSubDay = MakeButton(FrameReminder, "cmdSubDay", QStringLiteral("- Date"));
    PlaceTwips(cmdSubDay, 1425, 5250, 1185, 375);
    cmdEdit = MakeButton(FrameReminder, "cmdEdit", QStringLiteral("Edit"));
    PlaceTwips(cmdEdit, 2730, 5250, 1200, 375);
    // Disabled until a row is chosen; OptionConsClick then enables those that suit the row.
    for (QPushButton* button : {cmdAddDay, cmdSubDay, cmdEdit})
        button->setEnabled(false);
    connect(cmdAddDay, &QPushButton::clicked, this, [this] { MoveDateClick(1); });
    connect(cmdSubDay, &QPushButton::clicked, this, [this] { MoveDateClick(-1); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdEditClick(); }); });
}

void frmTaskManager::BuildEditFrame() {
    // A child of FrameReminder, so its position is in the same coordinates as the row boxes it is
    // placed against.
    EditFrame =
        MakeFrame(FrameReminder, "EditFrame", {}, 120, kRowTop, kReminderWidth - 240, kEditFrameHeight);
    PrefixText = new QLineEdit(EditFrame);
    PrefixText->setObjectName("PrefixText");
    PlaceTwips(PrefixText, 120, 270, 2640, 285);
    cmdSave = MakeButton(EditFrame, "cmdSave", QStringLiteral("Save"));
    PlaceTwips(cmdSave, 2880, 255, 810, 315);
    connect(cmdSave, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdSaveClick(); }); });
    for (std::size_t day = 0; day < kStages; ++day) {
        // Days 0 to 3 fill the left column and 4 to 7 the right. Day 5 gets left 1920 and top 660
        // + 255 = 915.
        const bool firstColumn = day < 4;
        UseDay[day] = MakeCheck(EditFrame, QString("UseDay%1").arg(day),
                                QString::fromLatin1(kUseDayCaptions[day]), firstColumn ? 120 : 1920,
                                660 + static_cast<int>(firstColumn ? day : day - 4) * 255, 1740);
        connect(UseDay[day], &QCheckBox::clicked, this, [this, day] { UseDayClick(day); });
    }
    // Never shown. Its tick serves as a flag that code is setting the day boxes, and UseDayClick
    // returns at once while it is on.
    HoldCheck = new QCheckBox(EditFrame);
    HoldCheck->setObjectName("HoldCheck");
    PlaceTwips(HoldCheck, 3480, 660, 210, 210);
    HoldCheck->hide();
    EditFrame->hide();
}

void frmTaskManager::BuildHelp() {
    chkhelp = MakeCheck(this, "chkhelp", QStringLiteral("help"), 120, 6120, 855);
    help = MakeLabel(this, "help", Text(TaskManagerHelp(kTaskManagerBackground)), 150, kHelpLabelTop,
                     kNarrowWidth - 300, kHelpLabelHeight);
    SetBackColor(help, ColorFromBgr(kYellowBgr));
    help->setFrameShape(QFrame::Box);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    helpTexts_ = new HelpTexts(chkhelp, help);
    connect(chkhelp, &QCheckBox::clicked, this, [this] { chkhelpClick(); });

    const std::vector<QWidget*> controls{
        Command2,      chkSlips,       FrameSlips,      chkAttendance, FrameAttendance, Command1,
        FrameReminder, optByRoll,      Option2,         NumLists,      Label1,          chkCallHome,
        FrameCallHome, optContactsYes, optContactClear, FrameAutoRpt,  FrameGrades,     FrameStages};
    for (QWidget* control : controls) {
        // The object name is the key to the help text, so renaming a control in a builder means
        // changing its key in TaskManagerHelp too.
        const std::string name = control->objectName().toStdString();
        helpTexts_->Register(control, ToQtLines(TaskManagerHelp(name)));
    }
}

void frmTaskManager::Load() {
    for (const GradeBox& grade : GradeBoxesFor(ws_)) {
        QCheckBox* box = Check1[grade.position];
        box->setChecked(true);
        box->setText(ToQt(grade.caption));
        box->show();
    }
    // Ticked from the marker without writing it (clicked reacts to the user only).
    SortByGrade->setChecked(SortByGradeMarked(ws_.paths.WorkingDir));
    NumLists->setText(QString::number(ws_.site.NumberOfLists));

    // Captions are fitted by their measured width in the check box's own font, converted to twips
    // to match the layout.
    const QFontMetrics metrics(chkStage[1]->font());
    const auto widthTwips = [&metrics](const std::string& text) {
        return ToTwips(metrics.horizontalAdvance(ToQt(text)));
    };
    for (std::size_t i = 1; i < kStages; ++i) {
        const std::string& title = ws_.site.ConsequenceTable[i][0];
        // A stage without a title has no meaning here: its boxes stay hidden, and UpdateStageBoxes
        // keeps its report box disabled.
        if (title.empty())
            continue;
        const StageCaption caption = FitStageCaption(static_cast<int>(i), title, widthTwips);
        chkStage[i]->setText(ToQt(caption.box));
        // Bit i of the mask belongs to stage i, and bit 0 is not used. A mask of 6 (2 + 4) ticks
        // stages 1 and 2.
        chkStage[i]->setChecked((ws_.settings.StageMaskWork & (1 << i)) != 0);
        chkStage[i]->show();
        IncludeStage[i]->setText(ToQt(caption.include));
        IncludeStage[i]->show();
    }

    // The reminder column depends on whether the dates file exists. Without it the form is narrow
    // and rows_ stays empty.
    const bool reminders = FileExistsCi(ws_.paths.WorkingDir, kServeDatesFile);
    formWidth_ = reminders ? kWideWidth : kNarrowWidth;
    SetFormSizeTwips(this, formWidth_, kHelpOffHeight);
    PlaceTwips(help, 150, kHelpLabelTop, formWidth_ - 300, kHelpLabelHeight);
    FrameReminder->setVisible(reminders);
    // Must come after the stage captions are set, because ShowRows copies its titles from
    // chkStage. A cancelled read returns here, before the form is centred and the task boxes are
    // enabled or disabled.
    if (reminders && !FillRows()) {
        loadCancelled_ = true;
        return;
    }
    CentreOnScreen(this);
    // With no stage selected there is nothing to report on, so the task starts unticked.
    if (ws_.settings.StageMaskWork == 0)
        chkAutoRpt->setChecked(false);

    const int requests = CallHomeRequestCount(ws_.paths.WorkingDir);
    optContactsYes->setText(ToQt(CallHomeCountCaption(requests)));
    // This enables the box without ticking it; the user or SetTasks decides whether the requests
    // are printed.
    chkCallHome->setEnabled(printers_.Has(PrintTask::CallHome) && CallHomeAllowed(ws_) && requests > 0);
    if (requests <= 0) {
        optContactsYes->setEnabled(false);
        optContactClear->hide();
    }
    // The printouts this build lacks leave their tasks' boxes disabled.
    chkSlips->setEnabled(printers_.Has(PrintTask::Slips));
    chkAttendance->setEnabled(printers_.Has(PrintTask::Attendance));
    chkAutoRpt->setEnabled(printers_.Has(PrintTask::AutoReports));
    // Called directly because the toggled signal may not have fired: the box was ticked before the
    // signal was connected.
    UpdateStageBoxes();
}

// On a cancelled load rows_ is left as it was, and the caller decides what to do with the old
// rows. Otherwise they are replaced as a whole, which drops dates moved but not saved.
bool frmTaskManager::FillRows() {
    ServeDatesLoad load = FillConsequences(ws_);
    if (load.status == ServeDatesLoadStatus::Cancelled)
        return false;
    rows_ = std::move(load.rows);
    ShowRows();
    return true;
}

void frmTaskManager::ShowRows() {
    // All boxes are hidden first, so a stage that no longer has a row disappears. This also ends
    // the single-row view that cmdEditClick sets up.
    for (std::size_t i = 1; i < kStages; ++i)
        RowBox[i]->hide();
    for (const ServeDateRow& row : rows_) {
        const auto i = static_cast<std::size_t>(row.stage);
        TitleCons[i]->setText(chkStage[i]->text());
        Prefix[i]->setText(ToQt(row.prefix));
        WeekDays[i]->setText(ToQt(row.weekDays));
        OptionCons[i]->setText(ToQt(row.Caption()));
        RowBox[i]->show();
    }
}

void frmTaskManager::UpdateStageBoxes() {
    const bool on = chkAutoRpt->isChecked() && printers_.Has(PrintTask::AutoReports);
    // Disabling a stage box keeps its tick, so switching the task off and on again restores the
    // earlier selection.
    for (std::size_t i = 1; i < kStages; ++i)
        chkStage[i]->setEnabled(on && !ws_.site.ConsequenceTable[i][0].empty());
}

// A task can be ticked here while its box is disabled; Choice leaves such a task out.
void frmTaskManager::SetTasks(bool slips, bool attendance, bool callHome, bool autoReports) {
    chkSlips->setChecked(slips);
    chkAttendance->setChecked(attendance);
    chkCallHome->setChecked(callHome);
    chkAutoRpt->setChecked(autoReports);
}

// Ticking the boxes from code sends no clicked signal, so their handlers do not bring "Include
// All" back while it is being hidden.
void frmTaskManager::IncludeAllClick(QCheckBox* all, QCheckBox* const* boxes, std::size_t count) {
    if (!all->isChecked())
        return;
    for (std::size_t i = 1; i < count; ++i)
        boxes[i]->setChecked(true);
    all->hide();
}

void frmTaskManager::SortByGradeClick() {
    // If the marker cannot be changed the box keeps the user's tick. Choice reads the box and not
    // the marker, so this run is still sorted as shown.
    if (const int error = MarkSortByGrade(ws_.paths.WorkingDir, SortByGrade->isChecked()); error != kFileOk)
        Tell(ws_.platform,
             std::string(kSortByGradeFile) + " could not be changed (" + FileErrorText(error) + ").", "VRS",
             MsgIcon::Exclamation);
}

void frmTaskManager::optContactClearClick() {
    if (const int error = ClearCallHomeList(ws_.paths.WorkingDir); error != kFileOk) {
        Tell(ws_.platform,
             "The contact home list could not be cleared (" + FileErrorText(error) +
                 "), so it is left as it was.",
             "VRS", MsgIcon::Exclamation);
        // Clicking the clear option has already moved the selection, so it is put back to match
        // the list that still exists.
        optContactsYes->setChecked(true);
        return;
    }
    // The list is now empty, so the controls take the state Load gives them when there are no
    // requests, and the task is unticked.
    chkCallHome->setEnabled(false);
    chkCallHome->setChecked(false);
    optContactsYes->setText(Text(kNoCallHomeRequests));
    optContactsYes->setEnabled(false);
    optContactClear->hide();
}

// Returns an index into rows_, not a stage number, since stages may have no row. With nothing
// chosen it returns rows_.size(), which callers must test before indexing.
std::size_t frmTaskManager::ChosenRow() const {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (OptionCons[static_cast<std::size_t>(rows_[r].stage)]->isChecked())
            return r;
    }
    return rows_.size();
}

void frmTaskManager::OptionConsClick(std::size_t stage) {
    const std::size_t r = ChosenRow();
    // A row without a date can be edited but has nothing for the date buttons to move.
    const bool dated = r < rows_.size() && rows_[r].date.has_value();
    cmdAddDay->setEnabled(dated);
    cmdSubDay->setEnabled(dated);
    cmdEdit->setEnabled(OptionCons[stage]->isChecked());
}

void frmTaskManager::MoveDateClick(int days) {
    const std::size_t r = ChosenRow();
    if (r >= rows_.size())
        return;
    // Changes the row in memory only. The moved date reaches the printouts through Choice, and the
    // next FillRows that succeeds discards it.
    rows_[r].MoveDate(days);
    OptionCons[static_cast<std::size_t>(rows_[r].stage)]->setText(ToQt(rows_[r].Caption()));
}

void frmTaskManager::cmdEditClick() {
    const std::size_t r = ChosenRow();
    if (r >= rows_.size())
        return;
    const int stage = rows_[r].stage;
    HoldCheck->setChecked(true);
    // The editor starts from the stored setting, not from the row on screen, whose date may have
    // been moved.
    const ServeDateSetting setting = ReadServeDateSetting(ws_.paths.WorkingDir, stage);
    // The other rows are hidden because the edit frame covers their place.
    for (std::size_t i = 1; i < kStages; ++i)
        RowBox[i]->setVisible(static_cast<int>(i) == stage);
    const int rowTop = kRowTop + (stage - 1) * kRowPitch;
    // Stages 1 to 4 get the frame below: stage 2 has row top 960, so the frame goes to 960 + 660 +
    // 15 = 1635. From stage 5 on it goes above, as below it would overlap the buttons at 5250.
    // Stage 6 has row top 3720, giving 3720 - 1800 - 15 = 1905.
    const int top = stage <= kEditBelowUpTo ? rowTop + kRowHeight + 15 : rowTop - kEditFrameHeight - 15;
    PlaceTwips(EditFrame, 120, top, kReminderWidth - 240, kEditFrameHeight);
    EditFrame->setTitle(QStringLiteral("Edit Consequence #%1").arg(stage));
    PrefixText->setText(ToQt(setting.prefix));
    const ServeDayBoxes boxes = DayBoxesFor(setting.days);
    for (std::size_t day = 0; day < kStages; ++day)
        UseDay[day]->setChecked(boxes[day]);
    // Remembered for cmdSaveClick, which writes to this stage and does not look at the chosen
    // option again.
    editingStage_ = stage;
    HoldCheck->setChecked(false);
    EditFrame->show();
    EditFrame->raise();
    PrefixText->setFocus();
}

void frmTaskManager::UseDayClick(std::size_t day) {
    if (HoldCheck->isChecked())
        return;
    ServeDayBoxes boxes{};
    // The clicked box has already changed, so the array holds the state after the click.
    // DayBoxesAfterClick turns that into the combination to show.
    for (std::size_t d = 0; d < kStages; ++d)
        boxes[d] = UseDay[d]->isChecked();
    boxes = DayBoxesAfterClick(boxes, static_cast<int>(day));
    HoldCheck->setChecked(true);
    for (std::size_t d = 0; d < kStages; ++d)
        UseDay[d]->setChecked(boxes[d]);
    HoldCheck->setChecked(false);
}

void frmTaskManager::cmdSaveClick() {
    ServeDayBoxes boxes{};
    for (std::size_t d = 0; d < kStages; ++d)
        boxes[d] = UseDay[d]->isChecked();
    TypedText typed;
    // Reading the field through typed also notes text that cannot be held, so this has to come
    // before RefuseUnheldText looks at it.
    const ServeDateSetting setting{DaysField(boxes), typed(PrefixText)};
    if (RefuseUnheldText(ws_.platform, typed))
        return;
    if (const int error = SaveServeDateSetting(ws_.paths.WorkingDir, editingStage_, setting);
        error != kFileOk) {
        Tell(ws_.platform,
             std::string(kServeDatesFile) + " could not be written (" + FileErrorText(error) +
                 "), so the reminder was not changed.",
             "VRS", MsgIcon::Exclamation);
        // The edit frame stays open with its entries, so the user can try saving again.
        return;
    }
    EditFrame->hide();
    editingStage_ = 0;
    // The rows are about to be replaced, so the buttons wait for a new click on an option.
    for (QPushButton* button : {cmdAddDay, cmdSubDay, cmdEdit})
        button->setEnabled(false);
    if (!FillRows()) {
        // If the reload is cancelled the old rows no longer match the saved setting. They are
        // dropped, and Choice then passes no serve dates.
        rows_.clear();
        ShowRows();
    }
}

void frmTaskManager::chkhelpClick() {
    const int height = chkhelp->isChecked() ? kHelpOnHeight : kHelpOffHeight;
    SetFormSizeTwips(this, formWidth_, height);
    // Centred vertically again on the screen it stands on.
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        // Only the top moves; the left edge stays where the user put it. With the screen's centre
        // at 540 and a frame 600 high, the top becomes 240.
        frame.moveTop(screen->availableGeometry().center().y() - frame.height() / 2);
        move(frame.topLeft());
    }
}

PrintTaskChoice frmTaskManager::Choice() const {
    // A tick on a disabled box does not count, which keeps out tasks without a printout and
    // contact requests that are not allowed.
    auto ticked = [](const QCheckBox* box) { return box->isChecked() && box->isEnabled(); };
    PrintTaskChoice choice;
    choice.slips = ticked(chkSlips);
    choice.attendance = ticked(chkAttendance);
    choice.callHome = ticked(chkCallHome);
    choice.autoReports = ticked(chkAutoRpt);
    // isHidden tells whether this box itself was hidden, whatever the state of the window around
    // it. Ticking all stages again one by one still counts as left out, as the box stays on view.
    choice.stagesLeftOut = !IncludeStage[0]->isHidden();
    choice.style.byRoll = optByRoll->isChecked();
    choice.style.sortByGrade = SortByGrade->isChecked();
    choice.grades.gradeSpan = ws_.settings.GradeSpan;
    for (std::size_t p = 0; p < kGradeBoxes; ++p)
        choice.grades.ticked[p] = Check1[p]->isChecked();
    for (std::size_t i = 0; i < kStages; ++i)
        choice.stages[i] = IncludeStage[i]->isChecked();
    // Passed on as typed, without a check that it is a number.
    choice.numLists = FromQt(NumLists->text());
    for (std::size_t i = 1; i < kStages; ++i) {
        // Stages 1 and 3 give 2 + 8 = 10. The mask is filled even if the report task is off;
        // autoReports says whether the task was chosen.
        if (chkStage[i]->isChecked())
            choice.autoStageMask |= 1 << i;
    }
    // Copied with the dates as moved in the window, saved or not.
    choice.serveDates = rows_;
    return choice;
}

void frmTaskManager::Command1Click() {
    // The printouts and the attendance-only list stop the network timers
    // while they run; they start again however the run ends.
    TimerGuard timers(ws_.Timers());
    // The callback uses the task's numeric value as the index, so this order must match that of
    // PrintTask.
    const std::array<QLabel*, 4> pictures{SlipsDone, AttendanceDone, CallHomeDone, AutoDone};
    const PrintTasksOutcome outcome = RunPrintTasks(ws_, Choice(), printers_, [&pictures](PrintTask task) {
        pictures[static_cast<std::size_t>(task)]->show();
    });
    // After a cancelled run the window stays open with its choices, and ticks already shown
    // remain.
    if (outcome != PrintTasksOutcome::Cancelled)
        close();
}

void frmTaskManager::mouseMoveEvent(QMouseEvent* event) {
    // Reached when the pointer is over the window's own surface, or over a child that passes the
    // move on.
    helpTexts_->Show(Text(TaskManagerHelp(kTaskManagerBackground)));
    QDialog::mouseMoveEvent(event);
}

void frmTaskManager::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        // Set first, so a further close event does not start the networking again.
        closed_ = true;
        // Data changed while the window was open are published by the web timer.
        if (ws_.DataChanged)
            ws_.Timers().StartNetworking();
    }
    // QDialog's own handler is not called, because it would call reject, which here calls close
    // again.
    event->accept();
}

// QDialog::reject would hide the window without a close event. Going through close gives Escape
// the same ending as Cancel, including the start of the networking after a data change.
void frmTaskManager::reject() {
    close();
}

}  // namespace varsen
