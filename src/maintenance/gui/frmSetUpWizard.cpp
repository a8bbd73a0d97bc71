/*
 * Walks a new user through first-time set-up in one window whose pages are stacked frames, shown
 * one at a time. The constructor builds the pages, wires the buttons and then fills the boxes from
 * earlier answers. From there the boxes hold the state: the checks behind Next read them through
 * Answers, and Finish reads them all again for FinishSetUp. Page numbers are frame indexes, not
 * the order shown: a first pass runs 0, 7, 1, 2, 3, 4, 5, 6. The wizard runs as a free window or,
 * through ShowSetUpWizardModal, blocks its caller.
 */
#include "maintenance/gui/frmSetUpWizard.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPainter>
#include <QPixmap>

#include "base/FileSystem.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/EndProgram.h"

namespace varsen {

namespace {

// Sizes are in twips and depend on each other. The picture ends at 120 + 975 = 1095, so normal
// pages start at 1215, one 120 gap lower. Normal and tall pages both end at 5640 (1215 + 4425 and
// 120 + 5520), which leaves the same gap above the bottom buttons at 5760. Change one and the
// others must follow.
constexpr int kSetUpWizardFormWidth = 9240;
constexpr int kSetUpWizardFormHeight = 6300;
constexpr int kPictureHeight = 975;
constexpr int kPictureWide = 8895;
// The width beside a tall page: the picture then ends at 120 + 1815 = 1935, clear of the page that
// starts at 2760. At full width it would run to 9015 and overlap it.
constexpr int kPictureNarrow = 1815;
constexpr int kLeftWidth = 2520;
constexpr int kPageLeft = 2760;
constexpr int kPageWidth = 6360;
constexpr int kPageTop = 1215;
constexpr int kPageHeight = 4425;
constexpr int kTallPageTop = 120;
constexpr int kTallPageHeight = 5520;
constexpr int kSetUpWizardButtonHeight = 375;
constexpr int kBottomTop = 5760;
constexpr int kSetUpWizardInnerWidth = kPageWidth - 240;

// Indexes into Frame; pages 0 to 3 are written as plain numbers. BuildPages and ShowPage each test
// for the two tall pages, 4 and 5, on their own, so a change to that pair has to be made in both.
constexpr int kInfractionPage = 4;
constexpr int kConsequencePage = 5;
constexpr int kCodePage = 6;
constexpr int kCalendarPage = 7;

// Blue is the high byte here, so 0xFFFF00 is full blue and green without red, which is cyan. Read
// as RGB it would be yellow; it has to pass through ColorFromBgr.
constexpr std::uint32_t kCyanBgr = 0xFFFF00;

const char* const kWelcome =
    "The SetUp Wizard will walk you through the steps needed to get VRS up and running the first time.";
const char* const kAboutYou = "Tell the wizard about you and your school.";
const char* const kStaffGuide = "Set up staff member codes.";
const char* const kGradeGuide = "Set up your grade span.";
const char* const kItemsGuide =
    "You will print your own infraction slip. You may edit items 1 through 8 here.";
const char* const kConsequenceGuide = "Set up your consequences here.";
const char* const kTutorialName = "tutorial.doc";
const char* const kTutorialTitle = "VRS Setup Tutorial";

// Paints the banner in code, so no image file is needed. Positions follow the height given, and
// the circles hang from the right edge, so a wider picture only gains plain background.
QPixmap Banner(QSize size) {
    QPixmap picture(size);
    picture.fill(QColor(0, 0, 128));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        // The circles shrink and grow more opaque, alpha 40, 70, 100, 130, 160, so they build up
        // to a bright core. Each stays centred vertically: at a height of 65, i = 1 gives a
        // diameter of 57 with 4 above and 4 below. The fifth has a diameter of height - 32, so a
        // picture must be taller than 32 pixels to show it.
        painter.setBrush(QColor(255, 255, 255, 40 + 30 * i));
        const int d = size.height() - 8 * i;
        painter.drawEllipse(QRect(size.width() - d - 12 * i, 4 * i, d, d));
    }
    painter.setBrush(QColor(255, 255, 160));
    painter.drawRect(QRect(10, size.height() / 3, size.height() / 2, size.height() / 3));
    return picture;
}

QPushButton* WizardButton(QWidget* parent, const char* name, const char* caption, int left, int top,
                          int width) {
    return MakePlacedButton(parent, name, caption, left, top, width, kSetUpWizardButtonHeight);
}

QLineEdit* PlacedBox(QWidget* parent, const QString& name, int left, int top, int width, int height = 315) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    PlaceTwips(box, left, top, width, height);
    return box;
}

QLabel* WrappedLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
                     int height) {
    auto* label = MakePlaced<QLabel>(parent, name, text, left, top, width, height);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

// BuildPages has to run before ConnectButtons, which connects the buttons it creates, and
// Form_Load comes last because it writes into the boxes and shows page 0.
frmSetUpWizard::frmSetUpWizard(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    setObjectName("frmSetUpWizard");
    setWindowTitle(QStringLiteral("Set Up Wizard"));
    // Closing deletes the window, so a wizard shown this way must be created with new.
    // ShowSetUpWizardModal switches this off for its local one.
    setAttribute(Qt::WA_DeleteOnClose);
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kSetUpWizardFormWidth, kSetUpWizardFormHeight);

    Picture1 = MakePlaced<QLabel>(this, "Picture1", QString(), 120, 120, kPictureWide, kPictureHeight);
    // The banner is drawn once at full width; ShowPage only resizes the label, and scaling
    // squeezes the picture into the narrow width.
    Picture1->setScaledContents(true);
    Picture1->setPixmap(Banner(TwipsRect(0, 0, kPictureWide, kPictureHeight).size()));
    Label1 = WrappedLabel(this, "Label1", QString(), 120, 1215, kLeftWidth, 1320);
    QFont guideFont = Label1->font();
    guideFont.setBold(true);
    Label1->setFont(guideFont);
    MoreFrame = MakePlaced<QGroupBox>(this, "MoreFrame", "More Information:", 120, 2595, kLeftWidth, 3045);
    help = WrappedLabel(MoreFrame, "help", QString(), 120, 300, kLeftWidth - 240, 2640);
    MoreFrame->hide();

    cmdCancel = WizardButton(this, "cmdCancel", "Cancel", kPageLeft, kBottomTop, 1215);
    cmdTutorial = WizardButton(this, "cmdTutorial", "View Tutorial", kPageLeft + 1335, kBottomTop, 1455);
    Finish = WizardButton(this, "Finish", "Finish", kPageLeft + kPageWidth - 1215, kBottomTop, 1215);
    // Stays hidden until ShowPage first reaches the code page, and is not hidden again after that.
    Finish->hide();

    BuildPages();
    ConnectButtons();
    RunGuarded([this] { Form_Load(); });
}

// Creates each frame hidden and fills it with its controls and its navigation buttons. The frames
// come first because the page builders and buttons use them as parents. What the buttons do is set
// in ConnectButtons.
void frmSetUpWizard::BuildPages() {
    for (std::size_t i = 0; i < Frame.size(); ++i) {
        Frame[i] = new QFrame(this);
        Frame[i]->setObjectName(QStringLiteral("Frame%1").arg(i));
        // The infraction and consequence pages reach up beside the narrow banner.
        const bool tall = i == kInfractionPage || i == kConsequencePage;
        PlaceTwips(Frame[i], kPageLeft, tall ? kTallPageTop : kPageTop, kPageWidth,
                   tall ? kTallPageHeight : kPageHeight);
        Frame[i]->hide();
    }
    // Button tops are relative to the frame, one 120 gap above its lower edge: 4425 - 375 - 120 =
    // 3930 on a normal page, 5025 on a tall one.
    const int buttons = kPageHeight - kSetUpWizardButtonHeight - 120;
    const int tallButtons = kTallPageHeight - kSetUpWizardButtonHeight - 120;
    // Column 0 is More Info at the left, 1 is Back, 2 is Next. At 1095 wide, Back ends at 4935,
    // just short of Next at 5040, so a wider button would need new columns. Any other column
    // number reads past the array.
    auto nav = [](QFrame* page, const char* name, const char* caption, int column, int top) {
        const int left[] = {120, 3840, 5040};
        return WizardButton(page, name, caption, left[column], top, 1095);
    };

    QLabel* welcome = WrappedLabel(Frame[0], "lblWelcome", QStringLiteral("Welcome to VRS."), 120, 120,
                                   kSetUpWizardInnerWidth, 480);
    QFont big = welcome->font();
    big.setPointSizeF(12);
    welcome->setFont(big);
    Next0 = nav(Frame[0], "Next0", "Next", 2, buttons);

    BuildCalendarPage(Frame[kCalendarPage]);
    More7 = nav(Frame[kCalendarPage], "More7", "More Info", 0, buttons);
    Back7 = nav(Frame[kCalendarPage], "Back7", "Back", 1, buttons);
    Next7 = nav(Frame[kCalendarPage], "Next7", "Next", 2, buttons);

    BuildSchoolPage(Frame[1]);
    More1 = nav(Frame[1], "More1", "More Info", 0, buttons);
    Next1 = nav(Frame[1], "Next1", "Next", 2, buttons);

    BuildStaffPage(Frame[2]);
    More2 = nav(Frame[2], "More2", "More Info", 0, buttons);
    Back2 = nav(Frame[2], "Back2", "Back", 1, buttons);
    Next2 = nav(Frame[2], "Next2", "Next", 2, buttons);

    BuildGradePage(Frame[3]);
    More3 = nav(Frame[3], "More3", "More Info", 0, buttons);
    Back3 = nav(Frame[3], "Back3", "Back", 1, buttons);
    Next3 = nav(Frame[3], "Next3", "Next", 2, buttons);

    BuildInfractionPage(Frame[kInfractionPage]);
    More4 = nav(Frame[kInfractionPage], "More4", "More Info", 0, tallButtons);
    Back4 = nav(Frame[kInfractionPage], "Back4", "Back", 1, tallButtons);
    Next4 = nav(Frame[kInfractionPage], "Next4", "Next", 2, tallButtons);

    BuildConsequencePage(Frame[kConsequencePage]);
    More5 = nav(Frame[kConsequencePage], "More5", "More Info", 0, tallButtons);
    Back5 = nav(Frame[kConsequencePage], "Back5", "Back", 1, tallButtons);
    Next5 = nav(Frame[kConsequencePage], "Next5", "Next", 2, tallButtons);

    BuildCodePage(Frame[kCodePage]);
    More6 = nav(Frame[kCodePage], "More6", "More Info", 0, buttons);
    Back6 = nav(Frame[kCodePage], "Back6", "Back", 1, buttons);
}

void frmSetUpWizard::BuildCalendarPage(QFrame* page) {
    WrappedLabel(page, "Label12", "Select a range of months that best include your entire school year.", 120,
                 120, kSetUpWizardInnerWidth, 480);
    Option1 = MakePlaced<QRadioButton>(page, "Option1", "AUG -> JUL", 360, 720, 2400, 300);
    Option2 = MakePlaced<QRadioButton>(page, "Option2", "JAN  -> DEC", 360, 1080, 2400, 300);
    Option3 = MakePlaced<QRadioButton>(page, "Option3", "DEC -> NOV", 360, 1440, 2400, 300);
}

void frmSetUpWizard::BuildSchoolPage(QFrame* page) {
    WrappedLabel(
        page, "Label3",
        "The text that you enter here will appear on slips and reports that you prepare for students "
        "and parents.",
        120, 120, kSetUpWizardInnerWidth, 480);
    MakePlaced<QLabel>(page, "lblSchool", "Enter the name of your school here:", 120, 840,
                       kSetUpWizardInnerWidth, 255);
    HisSchool = PlacedBox(page, "HisSchool", 120, 1110, kSetUpWizardInnerWidth);
    MakePlaced<QLabel>(page, "lblName", "Enter your own name here:", 120, 1560, kSetUpWizardInnerWidth, 255);
    HisName = PlacedBox(page, "HisName", 120, 1830, kSetUpWizardInnerWidth);
}

void frmSetUpWizard::BuildStaffPage(QFrame* page) {
    WrappedLabel(
        page, "Label7",
        "Staff codes are usually the first four letters of a staff member's last name. You may enter "
        "codes now or later as you use them. A code has at most 4 lower-case letters.",
        120, 120, kSetUpWizardInnerWidth, 720);
    // Boxes run down before across, four to a column: staff5 is column 1, row 1, so it sits at 360
    // + 1800 = 2160 and 1020 + 420 = 1440.
    for (std::size_t i = 0; i < staff.size(); ++i) {
        const int column = static_cast<int>(i / 4);
        const int row = static_cast<int>(i % 4);
        staff[i] =
            PlacedBox(page, QStringLiteral("staff%1").arg(i), 360 + column * 1800, 1020 + row * 420, 1215);
        // Limits only the length of what is typed; the codes themselves are checked by
        // CheckStaffCodes when Next is clicked.
        staff[i]->setMaxLength(static_cast<int>(kStaffCodeLength));
    }
}

void frmSetUpWizard::BuildGradePage(QFrame* page) {
    WrappedLabel(page, "Label6", "Check the grade levels of the students to be included in VRS.", 120, 120,
                 kSetUpWizardInnerWidth, 480);
    // Index 0 is kindergarten, alone on the first row; the numbered grades follow four to a row,
    // with the index as the grade. Grade 6 has i - 1 = 5, so column 1 and row 2, placed at 360 +
    // 1320 = 1680 and 840 + 840 = 1680.
    for (std::size_t i = 0; i < grade.size(); ++i) {
        const QString caption = i == 0 ? QStringLiteral("Kndrgtn") : QString::number(i);
        const int column = i == 0 ? 0 : static_cast<int>((i - 1) % 4);
        const int row = i == 0 ? 0 : 1 + static_cast<int>((i - 1) / 4);
        grade[i] = MakePlaced<QCheckBox>(page, QStringLiteral("grade%1").arg(i), caption, 360 + column * 1320,
                                         840 + row * 420, 1095, 285);
    }
}

void frmSetUpWizard::BuildInfractionPage(QFrame* page) {
    WrappedLabel(
        page, "Label10",
        "Here is a suggested list of possible infractions.  Items 0 and 9 are internal codes used by "
        "the software. You may change items 1 through 8 to meet your own needs.",
        120, 120, kSetUpWizardInnerWidth, 660);
    MakePlaced<QLabel>(page, "Label9", "demerits (0-9 possible 1,3 or 5 recommended)", 120, 840,
                       kSetUpWizardInnerWidth, 255);
    // One row per item, and the index is the item number shown beside it. Rows are 345 apart, so
    // item 9 starts at 4245 and ends at 4545, above the buttons at 5025.
    for (std::size_t i = 0; i < InItem.size(); ++i) {
        const int top = 1140 + static_cast<int>(i) * 345;
        InItem[i] = MakePlaced<QLabel>(page, QStringLiteral("InItem%1").arg(i), QString::number(i), 120, top,
                                       255, 285);
        demerits[i] = PlacedBox(page, QStringLiteral("demerits%1").arg(i), 420, top, 435, 300);
        demerits[i]->setMaxLength(1);
        demerits[i]->setAlignment(Qt::AlignCenter);
        infraction[i] = PlacedBox(page, QStringLiteral("infraction%1").arg(i), 960, top, 5280, 300);
    }
    // The absence, item 0, is the program's own; item 9 keeps its meaning
    // and may change only its demerits.
    demerits[0]->setText(QStringLiteral("0"));
    demerits[0]->setReadOnly(true);
    infraction[0]->setText(QStringLiteral("<< Absent/Excused >>"));
    infraction[0]->setReadOnly(true);
    // Read-only bars typing, not setText, so code can still fill a locked box.
    infraction[9]->setReadOnly(true);
}

void frmSetUpWizard::BuildConsequencePage(QFrame* page) {
    WrappedLabel(
        page, "cons0",
        "You may enter up to seven progressive consequences here, now or later with the Site Editor. "
        "The first box is the consequence for the first stage, the next box for the second stage, "
        "and so on.",
        120, 120, kSetUpWizardInnerWidth, 900);
    // The array counts from 0 but the label shows the stage from 1: consequence0 is the box for
    // stage 1.
    for (std::size_t i = 0; i < consequence.size(); ++i) {
        const int top = 1140 + static_cast<int>(i) * 420;
        MakePlaced<QLabel>(page, QStringLiteral("lblConsequence%1").arg(i), QString::number(i + 1), 120, top,
                           255, 285);
        consequence[i] = PlacedBox(page, QStringLiteral("consequence%1").arg(i), 420, top, 5820);
    }
}

void frmSetUpWizard::BuildCodePage(QFrame* page) {
    MakePlaced<QLabel>(page, "Label2", "Remember this verification code:", 120, 120, 3600, 255);
    // Shown as typed: the user is asked to remember it.
    DeleteCode = PlacedBox(page, "DeleteCode", 120, 420, 1815, 420);
    SetBackColor(DeleteCode, ColorFromBgr(kYellowBgr));
    SetForeColor(DeleteCode, ColorFromBgr(kRedBgr));
    DeleteCode->setFont(FormFont("MS Sans Serif", 12));
    WrappedLabel(
        page, "Label11",
        "Use the Back button to review your entries if you wish. Then click Finish to write you site "
        "data files. You can later use the Site Editor screen to make changes to these items.",
        120, 1080, kSetUpWizardInnerWidth, 900);
}

// Holds the whole route between pages. Forward steps that need a check go to a NextNClick method,
// which calls ShowPage itself once the page passes; the rest call ShowPage directly. Back steps
// check nothing, so a page may be left with unfinished entries.
void frmSetUpWizard::ConnectButtons() {
    // Sends each click through Guarded, so no handler has to deal with a program end itself. The
    // action is captured by value because it is run long after this method has returned.
    auto on = [this](QPushButton* button, std::function<void()> action) {
        connect(button, &QPushButton::clicked, this, [this, action] { Guarded(action); });
    };
    on(Next0, [this] { ShowPage(kCalendarPage, QStringLiteral("Set up school calendar year.")); });
    on(Next7, [this] { ShowPage(1, kAboutYou); });
    on(Back7, [this] { ShowPage(1, kAboutYou); });
    on(Next1, [this] { Next1Click(); });
    on(Back2,
       [this] { ShowPage(kCalendarPage, QStringLiteral("In which month does your school year begin?")); });
    on(Next2, [this] { Next2Click(); });
    on(Back3, [this] { ShowPage(2, kStaffGuide); });
    on(Next3, [this] { Next3Click(); });
    on(Back4, [this] { ShowPage(3); });
    on(Next4, [this] { Next4Click(); });
    on(Back5, [this] { ShowPage(kInfractionPage, kItemsGuide); });
    on(Next5, [this] { Next5Click(); });
    on(Back6, [this] { ShowPage(kConsequencePage, kConsequenceGuide); });
    on(Finish, [this] { FinishClick(); });
    // Nothing is written before Finish: Cancel only closes the wizard.
    on(cmdCancel, [this] { close(); });
    on(cmdTutorial, [this] { cmdTutorialClick(); });

    // The text is put together at the click, not here, so it quotes the first staff code and the
    // name as they stand in the boxes at that moment.
    on(More2, [this] {
        ShowMore(
            "These staff codes are abreviations that you will use in VRS. They are four characters or less "
            "in lower-case letters. The first code, " +
            staff[0]->text() + ", was made from the name you entered on the previous step, " +
            HisName->text().trimmed() +
            "; use Back to enter it again. More staff codes may be added later as you use them.");
    });
    on(More3, [this] {
        ShowMore(
            "Click on the boxes to the right to check the grades of the students you will include. A second "
            "click unchecks a grade. These are the only choices: pre-kindergarten children are best entered "
            "as kindergarten.");
    });
    on(More4, [this] {
        ShowMore(
            "These are sample infractions that you might use with your VRS program. Once you use them, do "
            "not change their wording: a change applies to every event already entered. The demerits "
            "decide a student's " +
            ToQt(ws_.settings.VarsenTerm) + " level: 1, 3 or 5 are recommended, 9 at most.");
    });
    on(More5, [this] {
        ShowMore(
            "VRS allows for up to 7 progressive stages of consequence. Begin with a minor consequence and "
            "leave the last stages open for actions such as \"Administrative Action\".");
    });
    on(More6, [this] {
        ShowMore(
            "When you click the Finish button, below, The Wizard will create the data files you need to "
            "start using VRS. Relaunch the program twice. A sample student record is created: delete it "
            "with Edit Biographic once real students are added, which needs the verification code. You "
            "may change the code here, if you wish.");
    });
    on(More7, [this] {
        ShowMore(
            "Example:\n\nIf your school year begins in August or September and runs to June or July,  select "
            "AUG -> JUL.\n\nIf your school year begins in January or February and runs to October or "
            "November, select JAN -> DEC.");
    });
}

// Gathers the answers first and shows them in one go. Since ReadEarlierAnswers gets the same
// object by reference after the calendar is set, the order of these two calls matters.
void frmSetUpWizard::Form_Load() {
    CentreOnScreen(this);
    SetUpAnswers answers;
    answers.calendar = CurrentCalendar(ws_.paths.WorkingDir);
    // Read only: the files of the wizard's folder stay as they are until Finish.
    ReadEarlierAnswers(ws_.DefaultWorkingDir(), answers);
    ShowAnswers(answers);
    if (Today(ws_).month() == std::chrono::December)
        Option2->hide();
    ShowPage(0, kWelcome);
}

// Puts a set of answers into the boxes; Answers is its reverse, so a field added to one has to be
// added to the other or it is lost between loading and Finish.
void frmSetUpWizard::ShowAnswers(const SetUpAnswers& answers) {
    Option1->setChecked(answers.calendar == SchoolCalendar::AugToJul);
    Option2->setChecked(answers.calendar == SchoolCalendar::JanToDec);
    Option3->setChecked(answers.calendar == SchoolCalendar::DecToNov);
    HisSchool->setText(ToQt(answers.school));
    HisName->setText(ToQt(answers.name));
    for (std::size_t i = 0; i < staff.size(); ++i)
        staff[i]->setText(ToQt(answers.staffCodes[i]));
    for (std::size_t i = 0; i < grade.size(); ++i)
        grade[i]->setChecked(answers.grades[i]);
    // Box 0 belongs to the fixed absence item, so stored item i goes to box i + 1: infractions[0]
    // appears in the row numbered 1. Answers reads back with the same shift.
    for (std::size_t i = 0; i < kStarterInfractionItems; ++i) {
        demerits[i + 1]->setText(ToQt(answers.site.infractions[i].demerits));
        infraction[i + 1]->setText(ToQt(answers.site.infractions[i].text));
    }
    for (std::size_t i = 0; i < consequence.size(); ++i)
        consequence[i]->setText(ToQt(answers.site.consequences[i]));
    DeleteCode->setText(ToQt(answers.site.verificationCode));
}

// Reads every page, including those not yet visited, so callers that check a single page must use
// only their part of the result or replace the rest. The boxes are read through the caller's
// TypedText, which lets FinishClick pass that same object on to RefuseUnheldText.
SetUpAnswers frmSetUpWizard::Answers(TypedText& typed) const {
    SetUpAnswers answers;
    // AUG -> JUL is the fallback: it is also the result when no option is checked.
    answers.calendar = Option2->isChecked()   ? SchoolCalendar::JanToDec
                       : Option3->isChecked() ? SchoolCalendar::DecToNov
                                              : SchoolCalendar::AugToJul;
    answers.school = typed(HisSchool);
    answers.name = typed(HisName);
    for (std::size_t i = 0; i < staff.size(); ++i)
        answers.staffCodes[i] = typed(staff[i]);
    for (std::size_t i = 0; i < grade.size(); ++i)
        answers.grades[i] = grade[i]->isChecked();
    // The name typed once serves two fields, the answers' own name and the site's person in
    // charge, so it has to be read before this line.
    answers.site.personInCharge = answers.name;
    for (std::size_t i = 0; i < kStarterInfractionItems; ++i)
        answers.site.infractions[i] = {typed(demerits[i + 1]), typed(infraction[i + 1])};
    for (std::size_t i = 0; i < consequence.size(); ++i)
        answers.site.consequences[i] = typed(consequence[i]);
    answers.site.verificationCode = typed(DeleteCode);
    return answers;
}

// Checks only the boxes given, through a TypedText of its own, so text on other pages cannot hold
// this page back. True means the page was refused and the caller must stay on it.
bool frmSetUpWizard::PageRefused(const std::vector<QLineEdit*>& boxes) {
    TypedText typed;
    for (QLineEdit* box : boxes)
        typed(box);
    return RefuseUnheldText(ws_.platform, typed, "Set Up Wizard");
}

// The one place that changes the page: it shows one frame, hides the others, fits the banner and
// closes the More Information box, whose text belonged to the page just left. It checks nothing,
// so any check must come before the call.
void frmSetUpWizard::ShowPage(int page, const QString& guide) {
    const bool tall = page == kInfractionPage || page == kConsequencePage;
    for (std::size_t i = 0; i < Frame.size(); ++i)
        Frame[i]->setVisible(static_cast<int>(i) == page);
    PlaceTwips(Picture1, 120, 120, tall ? kPictureNarrow : kPictureWide, kPictureHeight);
    // A null guide leaves the label as it is; an empty but non-null string would clear it.
    if (!guide.isNull())
        Label1->setText(guide);
    MoreFrame->hide();
    page_ = page;
    if (page == kCodePage)
        Finish->show();
}

// Reports a problem in the guide label with a beep instead of a message box. The page does not
// change, and the text stays until something sets the label again, such as ShowPage with a guide.
// The prompter must be set, as it is used without a test.
void frmSetUpWizard::Refuse(const QString& guide) {
    Label1->setText(guide);
    ws_.platform.prompter->Beep();
}

void frmSetUpWizard::ShowMore(const QString& text) {
    help->setText(text);
    MoreFrame->show();
}

// Checks go from cheap to full: blank boxes first, each with its own request, then the text of
// both boxes, then the settings rules. The first failure ends the method with the page unchanged.
// A name of spaces alone counts as blank.
void frmSetUpWizard::Next1Click() {
    if (HisSchool->text().trimmed().isEmpty())
        return Refuse(QStringLiteral("Please enter the name of your school in the box at the right."));
    if (HisName->text().trimmed().isEmpty())
        return Refuse(QStringLiteral("Please enter your name in the box at the right."));
    if (PageRefused({HisSchool, HisName}))
        return;
    TypedText typed;
    const SetUpAnswers answers = Answers(typed);
    if (auto problem = StarterSettingsProblem({answers.school, answers.name, "", ""}))
        return Refuse(ToQt(*problem));
    // The first code is made from the name each time this page passes, so a code typed into that
    // box by hand is replaced when the user comes through here again.
    staff[0]->setText(ToQt(FirstStaffCode(answers.name)));
    ShowPage(2, kStaffGuide);
}

// Takes off the colour left by an earlier refusal before checking anew; otherwise a corrected box
// would stay marked beside the next one found.
void frmSetUpWizard::Next2Click() {
    for (QLineEdit* box : staff)
        SetBackColor(box, palette().color(QPalette::Base));
    if (PageRefused({staff.begin(), staff.end()}))
        return;
    TypedText typed;
    const StaffCodesCheck check = CheckStaffCodes(Answers(typed).staffCodes);
    // Tests whether a box was reported, not its number, so a problem in box 0 is caught too.
    if (check.badBox) {
        Tell(ws_.platform, check.message, check.title, MsgIcon::Critical);
        SetBackColor(staff[*check.badBox], ColorFromBgr(kCyanBgr));
        staff[*check.badBox]->setFocus();
        return;
    }
    ShowPage(3, kGradeGuide);
}

// This page has only check boxes, so there is no text to refuse; at least one grade has to be
// checked.
void frmSetUpWizard::Next3Click() {
    TypedText typed;
    if (GradeSpanOf(Answers(typed).grades).empty())
        return Refuse(QStringLiteral("Please check the grade or grades you need at the right."));
    ShowPage(kInfractionPage, kItemsGuide);
}

void frmSetUpWizard::Next4Click() {
    // The items alone: the consequences and the code come on later pages.
    std::vector<QLineEdit*> items(demerits.begin() + 1, demerits.end());
    // Both lists start at 1 because item 0 is fixed by the program and cannot be typed in.
    items.insert(items.end(), infraction.begin() + 1, infraction.end());
    if (PageRefused(items))
        return;
    TypedText typed;
    SetUpAnswers answers = Answers(typed);
    const StarterSiteAnswers later = DefaultStarterSiteAnswers();
    // StarterSiteProblem judges the whole site, so the parts the user has not reached are swapped
    // for the defaults in this local copy. Without that, an entry on a later page could block this
    // one. The boxes keep what was typed.
    answers.site.consequences = later.consequences;
    answers.site.verificationCode = later.verificationCode;
    if (auto problem = StarterSiteProblem(answers.site))
        return Refuse(ToQt(*problem));
    ShowPage(kConsequencePage, kConsequenceGuide);
}

void frmSetUpWizard::Next5Click() {
    // The code comes on the next page; Finish checks it.
    if (PageRefused({consequence.begin(), consequence.end()}))
        return;
    TypedText typed;
    SetUpAnswers answers = Answers(typed);
    // The default stands in for the code in this copy only. The infraction items are checked again
    // along with the consequences, so a problem there is reported here as well.
    answers.site.verificationCode = DefaultStarterSiteAnswers().verificationCode;
    if (auto problem = StarterSiteProblem(answers.site))
        return Refuse(ToQt(*problem));
    ShowPage(kCodePage, QStringLiteral("The wizard is ready to write your data files"));
}

// Whatever fails, the wizard stays open with its entries, so the user can correct them and click
// Finish again. Only Written goes on to end the program.
void frmSetUpWizard::FinishClick() {
    // Every page again: a box may have been changed after Back.
    TypedText typed;
    const SetUpAnswers answers = Answers(typed);
    if (RefuseUnheldText(ws_.platform, typed, "Set Up Wizard"))
        return;
    const SetUpResult result = FinishSetUp(ws_, answers);
    switch (result.status) {
        case SetUpStatus::NoGrades:
            Tell(ws_.platform, "The wizard needs to know what grades to include.", "What grade levels?",
                 MsgIcon::None);
            // The one refusal that changes the page, because the missing answer has a known place.
            // Finish is already visible by then, so it can be clicked from there.
            ShowPage(3, kGradeGuide);
            return;
        case SetUpStatus::BadAnswers:
        case SetUpStatus::Declined:
        case SetUpStatus::WriteFailed:
            Tell(ws_.platform, result.message, "Set Up Wizard", MsgIcon::Exclamation);
            return;
        case SetUpStatus::Written:
            // Leaves the switch, not the method: the closing message and EndProgram follow.
            break;
    }
    Tell(ws_.platform, "The wizard has prepared your files. Please relaunch the program.",
         "Set up is complete", MsgIcon::None);
    EndProgram(ws_);
}

// Qt does not support exceptions passing out of a slot through its event loop. A free window
// leaves the matter to RunGuarded; a modal one keeps the request in end_ and closes, which ends
// the loop in ShowSetUpWizardModal, where it is thrown again.
template <typename Fn>
void frmSetUpWizard::Guarded(Fn&& fn) {
    if (!modal_) {
        RunGuarded(fn);
        return;
    }
    // Shown from a window of the start-up: the end of the program closes the
    // wizard and is handed to the window that showed it.
    try {
        fn();
    } catch (const ProgramEndRequested& end) {
        end_ = end;
        close();
    }
}

// Blocks until the wizard closes. A plain QWidget has no exec of its own, so a local event loop
// waits for Closed. If a handler asked for the program's end, the request is thrown here, outside
// that loop, for the caller to handle.
void ShowSetUpWizardModal(Workspace& ws, QWidget* parent) {
    frmSetUpWizard wizard(ws, parent);
    // This wizard lives on the stack; deleting it on close would destroy it a second time, and
    // end_ is still read after the loop.
    wizard.setAttribute(Qt::WA_DeleteOnClose, false);
    wizard.modal_ = true;
    // Has to be set before show, since modality does not change for a window already visible.
    wizard.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&wizard, &frmSetUpWizard::Closed, &loop, &QEventLoop::quit);
    wizard.show();
    loop.exec();
    if (wizard.end_)
        throw *wizard.end_;
}

// Runs for Cancel, the title bar and a program end alike, so the modal loop is released whichever
// way the window closes.
void frmSetUpWizard::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit Closed();
}

// Opens the tutorial if there is a launcher and the file exists; if either is lacking, or opening
// fails, it tells the user where to get a copy.
void frmSetUpWizard::cmdTutorialClick() {
    const std::filesystem::path tutorial = ResolveFileName(ws_.paths.GuideFolder, kTutorialName);
    std::error_code ec;
    Launcher* launcher = ws_.platform.launcher;
    // With an error code, exists returns false on a failed look-up instead of throwing, so an
    // unreadable folder is treated like a missing file.
    if (launcher && std::filesystem::exists(tutorial, ec)) {
        const QString guide = Label1->text();
        Label1->setText(QStringLiteral("Please be patient while we load your tutorial."));
        const bool opened = launcher->OpenDocument(tutorial.string());
        // Put back before the result is looked at, so the waiting text does not stay on the page
        // after a failure either.
        Label1->setText(guide);
        if (opened)
            return;
    }
    Tell(ws_.platform,
         "This tutorial is not on your computer.\n\nYou can obtain a copy of the tutorial on the web "
         "from:\n\n" +
             ws_.paths.TutorialPage,
         kTutorialTitle, MsgIcon::None);
}

}  // namespace varsen
