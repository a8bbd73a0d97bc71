/*
 * Builds the dialog for adding a student and passes what was typed to the code that checks and
 * stores it. The constructor lays out the boxes, fills in defaults and wires the signals; some
 * boxes rewrite their text when the user leaves them, and a double click in the group list changes
 * the flag register. Add gathers the boxes into one form, and the result either closes the dialog
 * and shows the new student or puts a warning on the box at fault. Closing by Add or Cancel passes
 * through done, where the closing step runs.
 */
#include "student/gui/frmAddStudent.h"

#include <QEvent>

#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TypeOverMark.h"
#include "platform/gui/WarningLabel.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"
#include "store/records/Names.h"

namespace varsen {

namespace {

constexpr int kAddStudentBoxHeight = 285;
// A box's caption stands just above it.
constexpr int kCaptionAbove = 240;
constexpr int kCaptionHeight = 225;
// The colour is stored as blue, green, red from the high byte down, so 0xFF0000 is pure blue here
// and not red.
constexpr std::uint32_t kHintBlueBgr = 0xFF0000;

constexpr const char* kAddStudentFrameHelp = "Move pointer over data item to view help";

}  // namespace

// Creation order counts: Frame1 must exist before MakeBox is called, because the boxes are its
// children, and BuildHelp needs the boxes, the Help check box and the help label.
frmAddStudent::frmAddStudent(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("frmAddStudent");
    setWindowTitle(ToQt(std::string(kAddStudentCaption)));
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, 6480, 6900);

    Frame1 = MakePlaced<QGroupBox>(this, "Frame1", "Enter Data in boxes below.", 120, 120, 6135, 5655);
    StuName = MakeBox("StuName", "Student Name:   (First name first)", 480, 600, 3135, 3135);
    StuPhone = MakeBox("StuPhone", "Home Phone Number:", 480, 1200, 3135, 3135);
    StuRoll = MakeBox("StuRoll", "Home Room/Roll Teacher's Code:", 480, 1800, 855, 3135);
    StuAdv = MakeBox("StuAdv", "Advisor's Code:", 480, 2400, 855, 1395);
    StuGrade = MakeBox("StuGrade", "Grade Level:", 480, 3000, 615, 1395);
    StuEthnic = MakeBox("StuEthnic", "Ethnic Code:", 480, 3600, 495, 1395);
    // The box starts with the "no code" value instead of empty, so a user who skips it still
    // submits that value. The flag register below starts the same way.
    StuEthnic->setText(ToQt(std::string(kNoEthnicCode)));
    StuFlags = MakeBox("StuFlags", "Flag Register:", 480, 4200, 1095, 1395);
    StuFlags->setText(ToQt(std::string(kEmptyFlags)));
    textStuNum = MakeBox("textStuNum", "Student ID or Number:", 480, 4800, 1575, 3135);
    textDate = MakeBox("textDate", "Data Collected Since:", 3840, 4800, 1095, 2160);

    Frame2 = MakePlaced<QGroupBox>(Frame1, "Frame2", "Current Flags: [double click to add or remove]", 1920,
                                   2160, 3855, 2205);
    ListFlags = new QListWidget(Frame2);
    ListFlags->setObjectName("ListFlags");
    ListFlags->setFont(FormFont("Courier", 9.75));
    PlaceTwips(ListFlags, 120, 240, 3615, 1845);

    Label8 =
        MakePlaced<QLabel>(Frame1, "Label8", "HINT:                       Use TAB to move from box to box.",
                           3840, 480, 855, 975);
    Label8->setWordWrap(true);
    Label8->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetBackColor(Label8, ColorFromBgr(kWhiteBgr));
    SetForeColor(Label8, ColorFromBgr(kHintBlueBgr));

    chkHelp = MakePlaced<QCheckBox>(Frame1, "chkHelp", "Help", 120, 5280, 1215, 255);

    Command1 = MakeButton(this, "Command1", "Add");
    PlaceTwips(Command1, 5040, 6000, 1215, 615);
    Command2 = MakeButton(this, "Command2", "Cancel");
    PlaceTwips(Command2, 3720, 6000, 1215, 615);

    help = new QLabel(this);
    help->setObjectName("help");
    PlaceTwips(help, 0, 6000, 3495, 615);
    SetBackColor(help, ColorFromBgr(kYellowBgr));
    help->setFrameShape(QFrame::Box);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Takes the same rectangle as the help label. Being created later, it lies above that label
    // and covers it while visible.
    warning = new WarningLabel(this);
    warning->setObjectName("warning");
    warning->setFrameShape(QFrame::Box);
    PlaceTwips(warning, 0, 6000, 3495, 615);
    BuildHelp();

    // These are the six boxes that BoxOf can return. A box added there but not here would get the
    // focus after a refusal but no mark.
    for (QLineEdit* box : {StuName, StuRoll, StuAdv, StuGrade, StuEthnic, textDate})
        marks_.emplace_back(box, new TypeOverMark(box));

    // Runs when Enter is pressed or the focus leaves the box. A name of blanks alone is left as it
    // is and not passed to CapitalizeName.
    connect(StuName, &QLineEdit::editingFinished, this, [this] {
        if (!StuName->text().trimmed().isEmpty())
            ReworkBox(StuName, [](const std::string& name) { return CapitalizeName(name); });
    });
    // The box pointer is captured by value, because the loop variable is gone by the time the
    // signal fires.
    for (QLineEdit* staffBox : {StuRoll, StuAdv})
        connect(staffBox, &QLineEdit::editingFinished, this, [staffBox] {
            ReworkBox(staffBox, [](const std::string& box) { return StaffBoxLeft(box); });
        });
    // The list itself does not change; its item names the group whose flag is switched in
    // StuFlags, so a second double click on the same item asks for the opposite change. The group
    // text lives only as long as this handler, which is why the inner function may borrow it by
    // reference.
    connect(ListFlags, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const std::string group = FromQt(item->text());
        ReworkBox(StuFlags, [&group](const std::string& flags) { return ToggleGroupFlag(flags, group); });
    });
    // Turning help off also takes away a warning still on show, since both use the same spot;
    // turning it on leaves the warning in place.
    connect(chkHelp, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            warning->hide();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command1Click(); }); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    // Comes after the widgets are built because it fills two of them: the starting date and the
    // list of groups.
    RunGuarded([this] {
        const AddStudentView view = OpenAddStudent(ws_);
        textDate->setText(ToQt(view.date));
        for (const std::string& group : view.groups)
            ListFlags->addItem(ToQt(group));
    });
    CentreOnScreen(this);
    StuName->setFocus();
}

// Creates a caption and its edit box as a pair inside Frame1, with positions in twips relative to
// that frame. A box at top 600 gets its caption at 360; with a height of 225 the caption ends at
// 585, just clear of the box. The caption's object name is the box's name plus "Label".
QLineEdit* frmAddStudent::MakeBox(const char* name, const char* caption, int left, int top, int width,
                                  int captionWidth) {
    auto* label =
        MakePlaced<QLabel>(Frame1, QString::fromLatin1(name) + "Label", QString::fromLatin1(caption), left,
                           top - kCaptionAbove, captionWidth, kCaptionHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    auto* box = new QLineEdit(Frame1);
    box->setObjectName(name);
    PlaceTwips(box, left, top, width, kAddStudentBoxHeight);
    return box;
}

// Ties a help text to each box through one HelpTexts object, which works with the Help check box
// and the help label, so both must have been created by now.
void frmAddStudent::BuildHelp() {
    helpTexts_ = new HelpTexts(chkHelp, help);
    helpTexts_->Register(StuName, QStringLiteral("Current version will allow only one space in a name."));
    helpTexts_->Register(StuPhone,
                         QStringLiteral("Current version now allows for up to 14 characters in this field"));
    helpTexts_->Register(
        StuRoll,
        QStringLiteral("This is the primary staff code.  Slips will be sorted and printed by this."));
    helpTexts_->Register(StuAdv, QStringLiteral("This is a secondary staff code."));
    // Given as a function and not as a fixed text, because it includes the school's grade span
    // from the settings.
    helpTexts_->Register(StuGrade, [this] {
        return QStringLiteral("A warning will occur if the grade is not within your school's grade span:") +
               ToQt(ws_.settings.GradeSpan);
    });
    helpTexts_->Register(StuEthnic, QStringLiteral("Change the enthnic code here.  This code may be no more "
                                                   "than two characters. ?? means no code has been set."));
    helpTexts_->Register(StuFlags, QStringLiteral("Add and Delete items from the flag register by double "
                                                  "clicking them in the list to the right."));
    helpTexts_->Register(
        ListFlags, QStringLiteral("Double Click any item here to add or delete it in the flag register."));
    helpTexts_->Register(
        textStuNum, QStringLiteral("This field is optional and may be used for a student number or id."));
    helpTexts_->Register(textDate, QStringLiteral("This date was set the day that this student was added to "
                                                  "the VRS data base.  You can change it here."));
    // The frame's own text, and the activity stamp, follow the pointer over its background.
    Frame1->setMouseTracking(true);
    // Sends the frame's events through eventFilter below. Mouse tracking is needed with it, since
    // Qt otherwise reports moves only while a button is held down.
    Frame1->installEventFilter(this);
}

// Watches pointer moves over Frame1 and passes the event on to the base class afterwards, so the
// frame still handles it as usual.
bool frmAddStudent::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Frame1 && event->type() == QEvent::MouseMove) {
        StampLastActivity(ws_);
        helpTexts_->Show(QString::fromLatin1(kAddStudentFrameHelp));
    }
    return QDialog::eventFilter(watched, event);
}

// QDialog's accept and reject both end up here, so the closing step is written once for Add,
// Cancel and Escape. It runs before the base class hides the dialog and sets the result.
void frmAddStudent::done(int result) {
    AddStudentClosed(ws_);
    QDialog::done(result);
}

// Maps the box named in a refusal to its widget. The result is null when the refusal concerns no
// particular box, and callers must test for that.
QLineEdit* frmAddStudent::BoxOf(NewStudentBox box) const {
    switch (box) {
        case NewStudentBox::Name:
            return StuName;
        case NewStudentBox::Roll:
            return StuRoll;
        case NewStudentBox::Advisor:
            return StuAdv;
        case NewStudentBox::Grade:
            return StuGrade;
        case NewStudentBox::Ethnic:
            return StuEthnic;
        case NewStudentBox::Date:
            return textDate;
        case NewStudentBox::None:
            break;
    }
    return nullptr;
}

// Hides the last warning first, so an old message cannot stand beside a new attempt. On any
// refusal the dialog stays open with what the user typed, ready for another try.
void frmAddStudent::Command1Click() {
    warning->hide();
    // Collects the texts as they are read from the boxes, so the check below must come after the
    // form has been filled.
    TypedText typed;
    NewStudentForm form{.name = typed(StuName),
                        .phone = typed(StuPhone),
                        .roll = typed(StuRoll),
                        .advisor = typed(StuAdv),
                        .grade = typed(StuGrade),
                        .ethnic = typed(StuEthnic),
                        .flags = typed(StuFlags),
                        .number = typed(textStuNum),
                        .date = typed(textDate)};
    if (RefuseUnheldText(ws_.platform, typed))
        return;
    const NewStudentResult result = AddNewStudent(ws_, form);
    // These three boxes are set from the form after the call whether or not the student was added,
    // so after a refusal the user sees the values as the form now holds them.
    StuName->setText(ToQt(form.name));
    StuRoll->setText(ToQt(form.roll));
    StuAdv->setText(ToQt(form.advisor));
    if (result.added) {
        // Closing comes first: accept runs done and with it AddStudentClosed, so the add step is
        // finished before the new student is shown.
        accept();
        ShowAddedStudent(ws_);
        return;
    }
    // Not added and nothing to say: the dialog simply stays open, with no warning and no change of
    // focus.
    if (result.warning.empty())
        return;
    warning->Warn(ToQt(result.warning));
    if (QLineEdit* box = BoxOf(result.box)) {
        // Looks for the mark that belongs to the refused box. The focus is set after the search,
        // whether or not one was found.
        for (auto& [marked, mark] : marks_) {
            if (marked == box)
                mark->Mark();
        }
        box->setFocus();
    }
}

}  // namespace varsen
