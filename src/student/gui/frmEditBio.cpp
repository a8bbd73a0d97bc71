/*
 * Lets the user change a student's biographical fields, flags and photo link, and opens the
 * consequence mask or deletes the record. The constructor builds the controls, then Fill loads the
 * record into view_ and the boxes. OK collects the boxes into a BioForm and passes it on together
 * with the form from view_; the result decides whether the window closes or stays open with a
 * warning, a beep or a new focus. The window does not block the rest of the program, so its
 * actions work on the record number in keepThisRecord_ and do not rely on which record is current.
 */
#include "student/gui/frmEditBio.h"

#include <QEvent>

#include "entry/gui/frmAutoReports.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TypeOverMark.h"
#include "platform/gui/WarningLabel.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

constexpr int kEditBioFormWidth = 6690;
constexpr int kEditBioFormHeight = 6885;
constexpr int kEditBioBoxHeight = 285;
constexpr int kLabelHeight = 255;

const char* const kFrameHelp = "Move pointer over data item to view help";
const char* const kListFlagsHelp = "Double Click any item here to add or delete it in the flag register.";

}  // namespace

frmEditBio::frmEditBio(Workspace& ws, const std::string& fieldKey, const QPixmap& picture,
                       const QString& photoName, QWidget* parent)
    : QDialog(parent), ws_(ws), startBox_(BioBoxOfFieldKey(fieldKey)) {
    setObjectName("frmEditBio");
    ApplyFormStyle(this);
    SetFormSizeTwips(this, kEditBioFormWidth, kEditBioFormHeight);
    BuildControls(picture, photoName);
    // Needs the controls and the boxes_ map from BuildControls, since it writes into the boxes and
    // looks up the one to focus.
    RunGuarded([this] { Fill(); });
    CentreOnScreen(this);
}

// Creates an edit box in Frame1 with its caption directly above it: a box at top 600 has its
// caption at 600 - 255 = 345. Positions are relative to the frame, not to the window.
QLineEdit* frmEditBio::MakeBox(const char* name, const char* label, int left, int top, int width) {
    auto* caption = new QLabel(QString::fromLatin1(label), Frame1);
    // BuildControls finds the date caption by this name, so the "Label" ending must stay the same
    // in both places.
    caption->setObjectName(QString::fromLatin1(name) + "Label");
    PlaceTwips(caption, left, top - kLabelHeight, 3135, kLabelHeight);
    auto* box = new QLineEdit(Frame1);
    box->setObjectName(name);
    PlaceTwips(box, left, top, width, kEditBioBoxHeight);
    new TypeOverMark(box);
    return box;
}

void frmEditBio::BuildControls(const QPixmap& picture, const QString& photoName) {
    Frame1 = MakePlaced<QGroupBox>(this, "Frame1", "Edit data by changing text in these boxes.", 240, 120,
                                   6135, 5775);
    Frame1->setMouseTracking(true);
    Frame1->installEventFilter(this);

    StuName = MakeBox("StuName", "Student Name:", 480, 600, 3135);
    StuPhone = MakeBox("StuPhone", "Student Phone Number:", 480, 1200, 3135);
    StuRoll = MakeBox("StuRoll", "Home Room/Roll Teacher's Code:", 480, 1800, 855);
    StuAdv = MakeBox("StuAdv", "Advisor's Code:", 480, 2400, 855);
    StuGrade = MakeBox("StuGrade", "Grade Level:", 480, 3000, 615);
    StuEthnic = MakeBox("StuEthnic", "Ethnic Code:", 480, 3600, 495);
    StuFlags = MakeBox("StuFlags", "Flag Register:", 480, 4200, 1095);
    TextStuNum = MakeBox("TextStuNum", "Student ID or Number:", 480, 4800, 2055);
    textDate = MakeBox("textDate", "", 4920, 4800, 1095);
    // Its caption ends where the box ends.
    auto* dateLabel = Frame1->findChild<QLabel*>("textDateLabel");
    // MakeBox was given an empty caption for this box, because its standard left-aligned placement
    // does not suit the longer text at the right edge of the frame.
    dateLabel->setText(QStringLiteral("Data Collected Since:"));
    // The right edge is 3660 + 2355 = 6015, equal to the box's 4920 + 1095; moving one means
    // moving the other.
    PlaceTwips(dateLabel, 3660, 4800 - kLabelHeight, 2355, kLabelHeight);
    dateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Links each box identifier to its widget. Box() looks identifiers up here, so a new field
    // needs an entry as well as a widget.
    boxes_ = {{BioBox::Name, StuName},   {BioBox::Phone, StuPhone},    {BioBox::Roll, StuRoll},
              {BioBox::Advisor, StuAdv}, {BioBox::Grade, StuGrade},    {BioBox::Ethnic, StuEthnic},
              {BioBox::Flags, StuFlags}, {BioBox::Number, TextStuNum}, {BioBox::Date, textDate}};

    Frame2 = MakePlaced<QGroupBox>(Frame1, "Frame2", "Current Flags: [double click to add or remove]", 1920,
                                   2640, 3855, 1620);
    ListFlags = new QListWidget(Frame2);
    ListFlags->setObjectName("ListFlags");
    ListFlags->setFont(FormFont("Courier", 9.75));
    // The list sorts items as they are added, so the order of view_.groups does not show.
    ListFlags->setSortingEnabled(true);
    PlaceTwips(ListFlags, 120, 240, 3615, 1260);

    Command3 = MakeButton(Frame1, "Command3", QStringLiteral("Consequence Mask"));
    PlaceTwips(Command3, 840, 5160, 1575, 375);
    cmdDeleteRecord = MakeButton(Frame1, "cmdDeleteRecord", QStringLiteral("Delete student record"));
    PlaceTwips(cmdDeleteRecord, 2520, 5160, 1695, 375);
    // Inside the frame, clear of the mask button beside it.
    chkHelp = MakePlaced<QCheckBox>(Frame1, "chkHelp", QStringLiteral("Help"), 120, 5280, 700, 255);

    // Shape1, Label8 and photo lie on the same spot, and Qt puts later siblings on top. While
    // photo has no picture it is transparent, so the invitation in Label8 shows through it.
    Shape1 = new QFrame(this);
    Shape1->setObjectName("Shape1");
    PlaceTwips(Shape1, 4580, 340, 1125, 1500);
    Shape1->setFrameShape(QFrame::Box);
    SetBackColor(Shape1, ColorFromBgr(kWhiteBgr));
    Label8 = MakePlaced<QLabel>(this, "Label8",
                                QStringLiteral("Click here to link a photo to this student's record"), 4680,
                                360, 975, 1455);
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setWordWrap(true);
    photo = new QLabel(this);
    photo->setObjectName("photo");
    PlaceTwips(photo, 4580, 340, 1125, 1500);
    // The picture is stretched to the size of the label, so the label's shape decides whether the
    // proportions are right.
    photo->setScaledContents(true);
    Label11 = MakePlaced<QLabel>(this, "Label11",
                                 QStringLiteral("Click the photo if it is not the correct picture"), 3840,
                                 360, 615, 1455);
    Label11->setWordWrap(true);
    SetForeColor(Label11, ColorFromBgr(kBlueBgr));
    photoFileName = MakePlaced<QLabel>(this, "photoFileName", photoName, 3765, 1920, 1960, 255);
    SetBackColor(photoFileName, ColorFromBgr(kWhiteBgr));
    // Without a picture Label8 stays visible and Label11 gives a hint about the ID number instead
    // of inviting a correction.
    if (picture.isNull()) {
        Label11->setText(QStringLiteral("Make sure Student ID Number is correct."));
    } else {
        QPixmap shown = picture;
        // PhotoRatio is height divided by width. A ratio of 1.25 gives 1125 * 1.25 = 1406.25, cut
        // to 1406 twips; zero or less keeps the standard height of 1500.
        if (ws_.settings.PhotoRatio > 0)
            PlaceTwips(photo, 4580, 340, 1125, static_cast<int>(1125 * ws_.settings.PhotoRatio));
        photo->setPixmap(shown);
        Label8->hide();
    }

    Command1 = MakeButton(this, "Command1", QStringLiteral("OK"));
    PlaceTwips(Command1, 5520, 5280, 735, 375);
    Command2 = MakeButton(this, "Command2", QStringLiteral("Cancel"));
    PlaceTwips(Command2, 4560, 5280, 855, 375);
    // Both buttons belong to the window but stand within the area of Frame1, so they are raised to
    // stay above it and receive clicks.
    Command1->raise();
    Command2->raise();

    // The warning and the help label take up the same rectangle, so one can cover the other. That
    // is why other methods hide one of them at certain moments.
    warning = new WarningLabel(this);
    warning->setObjectName("warning");
    PlaceTwips(warning, 240, 6000, 6135, 615);
    help = MakePlaced<QLabel>(this, "help", QStringLiteral("Label9"), 240, 6000, 6135, 615);
    help->setFrameShape(QFrame::Box);
    help->setAutoFillBackground(true);
    help->setWordWrap(true);
    SetBackColor(help, ColorFromBgr(kYellowBgr));

    helpTexts_ = new HelpTexts(chkHelp, help);
    helpTexts_->Register(ListFlags, QString::fromLatin1(kListFlagsHelp));
    helpTexts_->Register(StuName, QStringLiteral("Current version will allow only one space in a name."));
    helpTexts_->Register(StuPhone,
                         QStringLiteral("Current version allows for only 8 characters in this field"));
    helpTexts_->Register(
        TextStuNum, QStringLiteral("This field is optional and may be used for a student number or id."));
    helpTexts_->Register(
        StuRoll,
        QStringLiteral("This is the primary staff code.  Slips will be sorted and printed by this."));
    helpTexts_->Register(StuAdv, QStringLiteral("This is a secondary staff code."));
    // Given as a function because the text includes the school's grade span, which is read from
    // the settings when the function runs.
    helpTexts_->Register(StuGrade, [this] {
        return QStringLiteral("A warning will occur if the grade is not within your school's grade span:") +
               ToQt(ws_.settings.GradeSpan);
    });
    helpTexts_->Register(StuEthnic,
                         QStringLiteral("Change the enthnic code here.  This code may be no more than "
                                        "two characters. ?? means no code has been set."));
    helpTexts_->Register(StuFlags,
                         QStringLiteral("Add and Delete items from the flag register by double clicking "
                                        "them in the list to the right."));
    helpTexts_->Register(textDate,
                         QStringLiteral("This date was set the day that this student was added to the "
                                        "VRS data base.  You can change it here."));
    helpTexts_->Register(Command3,
                         QStringLiteral("If you would like to skip certain stages of consequence for "
                                        "this student only. Click here."));
    helpTexts_->Register(
        cmdDeleteRecord,
        QStringLiteral("You will be required to enter a verification code correctly in order to "
                       "completely remove this record.  You may want to mark the the student as "
                       "WITHDRAWN (see flags above) instead."));
    // A list widget receives mouse events on its viewport, so tracking and the filter go there;
    // eventFilter compares against the viewport for the same reason.
    ListFlags->viewport()->setMouseTracking(true);
    ListFlags->viewport()->installEventFilter(this);
    // Unticking Help also clears a warning that is still showing. The clicked signal comes from
    // the user's action, not from a change of the tick made in code.
    connect(chkHelp, &QCheckBox::clicked, this, [this](bool ticked) {
        if (!ticked)
            warning->hide();
    });

    connect(ListFlags, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { RunGuarded([&] { ListFlagsDblClick(item); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command1Click(); }); });
    // Cancel stores nothing: edits live only in the boxes until OK reads them.
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command3, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command3Click(); }); });
    connect(cmdDeleteRecord, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdDeleteRecordClick(); }); });
    BuildPhotoCorrection();
}

// An identifier without an entry in boxes_ makes at() throw instead of returning null.
QLineEdit* frmEditBio::Box(BioBox box) const {
    return boxes_.at(box);
}

// view_ is kept after loading because Command1Click needs the form as it was before editing. The
// groups are appended to the list, so a second call would show them twice.
void frmEditBio::Fill() {
    view_ = OpenEditBio(ws_);
    keepThisRecord_ = view_.recordNumber;
    setWindowTitle(ToQt(view_.caption));
    const BioForm& form = view_.form;
    StuName->setText(ToQt(form.name));
    StuPhone->setText(ToQt(form.phone));
    StuRoll->setText(ToQt(form.roll));
    StuAdv->setText(ToQt(form.advisor));
    StuGrade->setText(ToQt(form.grade));
    StuEthnic->setText(ToQt(form.ethnic));
    StuFlags->setText(ToQt(form.flags));
    TextStuNum->setText(ToQt(form.number));
    textDate->setText(ToQt(form.date));
    for (const std::string& group : view_.groups)
        ListFlags->addItem(ToQt(group));
    Box(startBox_)->setFocus();
}

// Photo correction sees each event first and can consume it by returning true. Pointer moves over
// the frame or the flag list update the help text and the activity stamp, then pass on to normal
// handling.
bool frmEditBio::eventFilter(QObject* watched, QEvent* event) {
    if (PhotoCorrectionEvent(watched, event))
        return true;
    if (event->type() == QEvent::MouseMove) {
        if (watched == Frame1) {
            helpTexts_->Show(QString::fromLatin1(kFrameHelp));
            StampLastActivity(ws_);
        } else if (watched == ListFlags->viewport()) {
            helpTexts_->Show(QString::fromLatin1(kListFlagsHelp));
            StampLastActivity(ws_);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// One TypedText reads all nine boxes, so a single check in Command1Click can cover the whole form.
BioForm frmEditBio::ReadForm(TypedText& typed) const {
    BioForm form;
    form.name = typed(StuName);
    form.phone = typed(StuPhone);
    form.roll = typed(StuRoll);
    form.advisor = typed(StuAdv);
    form.grade = typed(StuGrade);
    form.ethnic = typed(StuEthnic);
    form.flags = typed(StuFlags);
    form.number = typed(TextStuNum);
    form.date = typed(textDate);
    return form;
}

// Changes only the text in the flag box; the list stays as it is, and the flags reach the record
// when OK is pressed.
void frmEditBio::ListFlagsDblClick(QListWidgetItem* item) {
    const std::string group = FromQt(item->text());
    ReworkBox(StuFlags, [&group](const std::string& flags) { return ToggleFlag(flags, group); });
}

void frmEditBio::Command1Click() {
    // Clears the message of an earlier attempt, so that it cannot be taken for the result of this
    // one.
    warning->hide();
    TypedText typed;
    BioForm form = ReadForm(typed);
    // Leaves before EditBioOk is called, so a refused text stores nothing and the window stays
    // open for correction.
    if (RefuseUnheldText(ws_.platform, typed))
        return;
    const EditBioResult result = EditBioOk(ws_, keepThisRecord_, view_.form, std::move(form));
    // The number and name are taken over even if the window stays open, so the next OK, mask or
    // delete starts from what this attempt left behind.
    keepThisRecord_ = result.recordNumber;
    view_.form.name = result.nameShown;
    if (result.close) {
        accept();
        return;
    }
    // The warning takes precedence: the beep sounds only when there is no text to show.
    if (!result.warning.empty())
        warning->Warn(ToQt(result.warning));
    else if (result.beep)
        ws_.platform.prompter->Beep();
    if (result.focus)
        Box(*result.focus)->setFocus();
}

void frmEditBio::Command3Click() {
    // ShowConsequenceMask gets the workspace and a name but no record number, so this window's
    // record has to be read in first.
    ReadEditorRecord(ws_, keepThisRecord_);
    // The state is remembered before the mask opens, so the help label comes back only if it was
    // ticked at that point.
    const bool helpShown = chkHelp->isChecked();
    if (helpShown)
        help->hide();
    ShowConsequenceMask(ws_, StuName->text(), this);
    if (helpShown)
        help->show();
}

// Passes on the name as it now stands in the box, which may differ from the loaded one. The window
// closes only if the call reports true.
void frmEditBio::cmdDeleteRecordClick() {
    if (RemoveFromEditor(ws_, keepThisRecord_, FromQt(StuName->text())))
        accept();
}

frmEditBio* ShowEditBio(Workspace& ws, const std::string& fieldKey, const QPixmap& photo,
                        const QString& photoName, QWidget* parent) {
    auto* window = new frmEditBio(ws, fieldKey, photo, photoName, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // Fill asked for this focus before the window was visible; it is set again once the window is
    // shown. The pointer returned below is valid only until the window closes and deletes itself.
    window->Box(BioBoxOfFieldKey(fieldKey))->setFocus();
    return window;
}

}  // namespace varsen
