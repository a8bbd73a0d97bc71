/*
 * Builds and runs the window that shows one student's record: labels in an upper frame, the
 * history in a grid, a photo, buttons and a help box. QtRecordWindow gets the content from the
 * builders, opens or reuses a frmVideo, and calls Fill, which sets the labels and passes the rows
 * to FillHistory; that method also refills the grid alone after a note or a change of the Show All
 * box. The student is the store's current one unless SetLostRecordView has stored a copy, and a
 * stored copy bars the notes. The closed_ flag is shared by the ways of closing, so that the
 * closing work isn't repeated.
 */
#include "student/gui/frmVideo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalBlocker>
#include <cmath>
#include <utility>

#include "entry/gui/frmDirectAssign.h"
#include "entry/gui/frmMarkConsServed.h"
#include "platform/gui/GridAdapter.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/ShowRecord.h"
#include "store/Workspace.h"
#include "store/lookup/StudentLookup.h"
#include "student/RecordViewHelp.h"
#include "student/VideoHelp.h"
#include "student/gui/frmComments.h"
#include "student/gui/frmDemeritHistory.h"
#include "student/gui/frmDisplayWindow.h"
#include "student/gui/frmEditBio.h"
#include "student/gui/frmEditHistory.h"
#include "student/gui/frmParentContacts.h"
#include "student/gui/frmReportOptions.h"
#include "student/gui/frmStudentSummery.h"

namespace varsen {

namespace {

// These sizes are in twips, not pixels; they are converted when a control is placed or a picture
// drawn.
constexpr int kVideoFormWidth = 10815;
constexpr int kVideoFormHeight = 6810;
// The grid's top is at 1800, so it ends at 6615 without help. With help it ends at 5415, clear of
// the help box, which runs from 5520 to the same 6615. A change to one of these heights needs the
// other numbers checked too.
constexpr int kGridHeight = 4815;
constexpr int kGridHeightWithHelp = 3615;
constexpr int kFrameTop = 120;  // of the upper frame and the photo frame
constexpr int kPhotoLeft = 30;  // the photo's place in its frame
constexpr int kPhotoTop = 120;
// Used for the drawn pictures and for the table's icon size alike, so that the icons are not
// scaled in the grid.
constexpr int kNoteIconWidth = 450;
constexpr int kNoteIconHeight = 210;

// Blue is in the high byte and red in the low one, the reverse of the usual web order: 0x80FFFF is
// a light yellow and 0x0000C0 a dark red.
constexpr std::uint32_t kPadYellowBgr = 0x80FFFF;
constexpr std::uint32_t kPadLineBgr = 0xC08000;
constexpr std::uint32_t kPadBindingBgr = 0x0000C0;

// A note pad: lined paper under a binding; without a note only its outline.
QPixmap NotePadPicture(int widthTwips, int heightTwips, bool withNote) {
    const int width = twips(widthTwips), height = twips(heightTwips);
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // drawRect paints its right and bottom edges one pixel beyond the rectangle's size, hence the
    // extra pixel taken off. With 30 pixels of width the inset is 3 and the pad 23 wide, so the
    // outline runs from column 3 to 26 and leaves 3 columns free on both sides.
    const int inset = std::max(1, width / 8);
    const QRect pad(inset, 1, width - 2 * inset - 1, height - 2);
    if (!withNote) {
        painter.setPen(ColorFromBgr(kGreyBgr));
        painter.drawRect(pad);
        return picture;
    }
    painter.fillRect(pad, ColorFromBgr(kPadYellowBgr));
    painter.setPen(ColorFromBgr(kPadLineBgr));
    // The lower limit keeps the lines apart on a small icon and keeps the step above zero, without
    // which the loop would not end. At 14 pixels of height, 14 / 6 gives 2, raised to 3, and lines
    // fall at 4, 7 and 10.
    const int step = std::max(3, height / 6);
    for (int y = pad.top() + step; y < pad.bottom(); y += step)
        painter.drawLine(pad.left() + 2, y, pad.right() - 2, y);
    // The binding goes over the ruled lines and the outline over both, so this order matters. The
    // added pixel of width reaches the column where the outline's right edge falls.
    painter.fillRect(QRect(pad.left(), pad.top(), pad.width() + 1, std::max(2, height / 10)),
                     ColorFromBgr(kPadBindingBgr));
    painter.setPen(Qt::black);
    painter.drawRect(pad);
    return picture;
}

// Controls that keep the pointer's movement to themselves, so that only the
// bare background and the upper frame show the background's help text.
void KeepPointerToItself(QWidget* control) {
    control->setAttribute(Qt::WA_NoMousePropagation);
}

// Breaks a button's caption between words so that each line fits the
// button, as a form's multi-line button did.
void WrapCaption(QPushButton* button) {
    const QFontMetrics metrics(button->font());
    // Reads the button's present width, so the button must have been placed before its caption is
    // wrapped. One space's width is kept free on both sides.
    const int room = button->width() - 2 * metrics.horizontalAdvance(QLatin1Char(' '));
    QStringList lines;
    for (const QString& word : button->text().split(QLatin1Char(' '))) {
        const QString joined = lines.isEmpty() ? word : lines.back() + QLatin1Char(' ') + word;
        // A word joins the last line if the joined text still fits and otherwise starts a new one,
        // so a word wider than the button stands alone and is not split. The ampersand marks the
        // shortcut letter and is not drawn, so it is left out of the measurement but kept in the
        // caption.
        if (!lines.isEmpty() && metrics.horizontalAdvance(QString(joined).remove(QLatin1Char('&'))) <= room)
            lines.back() = joined;
        else
            lines << word;
    }
    button->setText(lines.join(QLatin1Char('\n')));
}

// Rounds to the nearest whole twip, with halves going away from zero: 1234.5 becomes 1235, where a
// plain cast would give 1234.
int Rounded(double twipsValue) {
    return static_cast<int>(std::lround(twipsValue));
}

}  // namespace

// The order of the build steps matters: BuildHelp registers controls that the earlier steps
// create, and the grid's double-click handler refers to a box from the upper frame. The two note
// pictures are drawn once here and reused for the rows of the grid.
frmVideo::frmVideo(Workspace& ws, QWidget* parent)
    : QDialog(parent),
      ws_(ws),
      imgGraphic_(NotePadPicture(kNoteIconWidth, kNoteIconHeight, true)),
      imgGraphic2_(NotePadPicture(kNoteIconWidth, kNoteIconHeight, false)) {
    setObjectName("frmVideo");
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kVideoFormWidth, kVideoFormHeight);
    // Without tracking, Qt reports movement only while a button is held, and mouseMoveEvent could
    // not show the background's help text.
    setMouseTracking(true);

    BuildButtons();
    BuildPhoto();
    BuildUpperFrame();
    BuildGrid();
    BuildHelp();
}

void frmVideo::BuildButtons() {
    // Turns a place measured from the window into one measured from the frame, so the frame must
    // already be in position. Quick Report at 200, 360 in a frame at 100, 120 lands at about 100,
    // 240 inside it; the frame's position is read back from pixels, so rounding can shift this by
    // a few twips.
    auto place = [](QPushButton* button, QWidget* frame, int left, int top, int width, int height) {
        // The layout gives the buttons' places from the window's corner.
        PlaceTwips(button, left - (frame ? ToTwips(frame->x()) : 0), top - (frame ? ToTwips(frame->y()) : 0),
                   width, height);
        KeepPointerToItself(button);
    };
    auto frame = [this](const char* name, const char* caption, int left, int top, int width, int height) {
        auto* box = new QGroupBox(QString::fromLatin1(caption), this);
        box->setObjectName(name);
        PlaceTwips(box, left, top, width, height);
        KeepPointerToItself(box);
        return box;
    };

    // The frames stand one pixel apart rather than on each other's border,
    // and the assignments' frame is as wide as its caption.
    Frame3 = frame("Frame3", "Print", 100, 120, 1500, 1440);
    cmdQuickReport = MakeButton(Frame3, "cmdQuickReport", QStringLiteral("Quick Re&port"));
    place(cmdQuickReport, Frame3, 200, 360, 1300, 375);
    cmdReports = MakeButton(Frame3, "cmdReports", QStringLiteral("Print Reports"));
    place(cmdReports, Frame3, 200, 720, 1300, 375);
    cmdSummery = MakeButton(Frame3, "cmdSummery", QStringLiteral("Print Summary"));
    place(cmdSummery, Frame3, 200, 1080, 1300, 375);

    Frame2 = frame("Frame2", "Edit", 120, 1560, 1500, 1080);
    Command5 = MakeButton(Frame2, "Command5", QStringLiteral("&Edit Biographic"));
    place(Command5, Frame2, 240, 1800, 1300, 375);
    Command2 = MakeButton(Frame2, "Command2", QStringLiteral("Edit History"));
    place(Command2, Frame2, 240, 2160, 1300, 375);

    Frame4 = frame("Frame4", "Direct Assignments", 105, 2640, 1530, 1815);
    Command1 = MakeButton(Frame4, "Command1", QStringLiteral("&Administrative Assignment"));
    place(Command1, Frame4, 195, 2880, 1300, 495);
    Command3 = MakeButton(Frame4, "Command3", QStringLiteral("&Served Consequence"));
    place(Command3, Frame4, 195, 3360, 1300, 495);
    Command4 = MakeButton(Frame4, "Command4", QStringLiteral("Record Parent &Contacts"));
    place(Command4, Frame4, 195, 3840, 1300, 495);
    // The tall buttons break their captions into lines, as the form's buttons did.
    for (QPushButton* tall : {Command1, Command3, Command4})
        WrapCaption(tall);

    cmdDemeritHistory = MakeButton(this, "cmdDemeritHistory", QStringLiteral("Demerit History"));
    place(cmdDemeritHistory, nullptr, 120, 4560, 1455, 375);
    Command7 = MakeButton(this, "Command7", QStringLiteral("14 day rollover"));
    place(Command7, nullptr, 120, 4920, 1455, 375);
    // Stays hidden until Form_Activate finds that the dates belong to the current archive.
    Command7->hide();
    Command6 = MakeButton(this, "Command6", QStringLiteral("Another &Record"));
    place(Command6, nullptr, 120, 5280, 1455, 375);
    cmdDone = MakeButton(this, "cmdDone", QStringLiteral("Close"));
    place(cmdDone, nullptr, 120, 5760, 1425, 375);

    chkShowAll = new QCheckBox(QStringLiteral("Show All"), this);
    chkShowAll->setObjectName("chkShowAll");
    PlaceTwips(chkShowAll, 240, 6120, 1215, 255);
    chkShowAll->hide();
    helpCheck = new QCheckBox(QStringLiteral("Help"), this);
    helpCheck->setObjectName("helpCheck");
    PlaceTwips(helpCheck, 240, 6360, 1215, 255);
    for (QWidget* box : {static_cast<QWidget*>(chkShowAll), static_cast<QWidget*>(helpCheck)})
        KeepPointerToItself(box);

    // Hidden store for the note keys behind the grid's rows. FillHistory adds one item per history
    // row, so item 0 belongs to grid row 1, and GridNoteRelease relies on that offset.
    NotesTable = new QListWidget(this);
    NotesTable->setObjectName("NotesTable");
    PlaceTwips(NotesTable, 1320, 2400, 255, 645);
    NotesTable->hide();

    // This slot and several below pass on parentWidget() and not this window. The record window is
    // deleted when it closes, and Qt would delete its child windows along with it.
    connect(Command1, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ShowDirectAssign(ws_, parentWidget()); }); });
    connect(Command3, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ShowMarkConsServed(ws_, parentWidget()); }); });
    connect(cmdQuickReport, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { PrintQuickReport(ws_, chkShowAll->isChecked()); }); });
    connect(cmdReports, &QPushButton::clicked, this, [this] {
        // Show All is passed as a function, so its state can be read when it is needed and is not
        // fixed at the moment the report window opens.
        RunGuarded([this] { ShowReportOptions(ws_, this, [this] { return chkShowAll->isChecked(); }); });
    });
    connect(Command5, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command5Click(); }); });
    connect(Command4, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ShowParentContacts(ws_, parentWidget()); }); });
    connect(cmdSummery, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ShowStudentSummary(ws_, parentWidget()); }); });
    connect(Command2, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ShowEditHistory(ws_, parentWidget()); }); });
    connect(cmdDemeritHistory, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ShowDemeritHistory(ws_, this); }); });
    connect(Command7, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ShowRollOverCalendar(ws_, this); }); });
    connect(Command6, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command6Click(); }); });
    connect(cmdDone, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdDoneClick(); }); });
    // The clicked signal comes from the user's click and not from setChecked, so ticking the box
    // in code does not refill the grid.
    connect(chkShowAll, &QCheckBox::clicked, this, [this] { RunGuarded([this] { chkShowAllClick(); }); });
}

void frmVideo::BuildPhoto() {
    PhotoFrame = new QGroupBox(this);
    PhotoFrame->setObjectName("PhotoFrame");
    // Opaque: the large photo stands over the upper frame and the grid.
    PhotoFrame->setAutoFillBackground(true);
    KeepPointerToItself(PhotoFrame);
    // Stands in for the picture until LoadPhoto succeeds and hides it.
    Label2 = new QLabel(QStringLiteral("no photo available"), PhotoFrame);
    Label2->setObjectName("Label2");
    // As wide as its longest word.
    PlaceTwips(Label2, 150, 360, 720, 735);
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);
    Photo = new QLabel(PhotoFrame);
    Photo->setObjectName("Photo");
    // The picture stretches with its label, so PlacePhoto can change the photo's size without
    // loading the file again.
    Photo->setScaledContents(true);
    Photo->installEventFilter(this);
    photoPlace_ = PhotoPlace{};
    PlacePhoto(photoPlace_);

    Label1 = new QLabel(QStringLiteral("click to +"), this);
    Label1->setObjectName("Label1");
    PlaceTwips(Label1, 1680, 1500, 975, 255);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->hide();
    // Carries the file name from LoadPhoto to Command5Click, which passes it to the biographical
    // editor.
    photoFileName = new QLabel(QStringLiteral("No photo available"), this);
    photoFileName->setObjectName("photoFileName");
    // Never shown; high enough for its text all the same.
    PlaceTwips(photoFileName, 2160, 0, 1815, 195);
    photoFileName->hide();
}

// Makes one label of the upper frame, so Frame1 must exist first; left and top count from the
// frame's corner. The event filter is how double-clicks on a label reach this window, since a
// QLabel has no click signal and the label's mouse events are not passed up to its parents.
QLabel* frmVideo::MakeLabel(const char* name, const char* caption, int left, int top, int width, int height,
                            Qt::Alignment alignment) {
    auto* label = new QLabel(QString::fromLatin1(caption), Frame1);
    label->setObjectName(name);
    PlaceTwips(label, left, top, width, height);
    label->setAlignment(alignment | Qt::AlignVCenter);
    KeepPointerToItself(label);
    label->installEventFilter(this);
    return label;
}

void frmVideo::BuildUpperFrame() {
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    PlaceTwips(Frame1, 2700, kFrameTop, 7995, 1575);
    // Tracking together with the filter lets eventFilter show the frame's own help text while the
    // pointer moves over its bare parts.
    Frame1->setMouseTracking(true);
    Frame1->installEventFilter(this);

    kidName = MakeLabel("kidName", "", 120, 240, 4240, 375);
    kidName->setFont(FormFont("MS Sans Serif", 13.5));
    SetForeColor(kidName, ColorFromBgr(kNameBlue));
    Phone = MakeLabel("Phone", "no  phone", 120, 600, 1695, 255);
    StuNumber = MakeLabel("StuNumber", "", 1800, 600, 2055, 255);
    status = MakeLabel("status", "free", 120, 840, 3615, 255);
    flags = MakeLabel("flags", "??????", 3240, 840, 855, 255);
    ethnic = MakeLabel("ethnic", "", 4200, 840, 855, 255);
    DataCollectedDate = MakeLabel("DataCollectedDate", "Since", 3840, 240, 2295, 255);
    recordNum = MakeLabel("recordNum", "Number:", 3840, 480, 2175, 255);
    roll = MakeLabel("roll", "none", 6120, 240, 600, 255);
    Advisor = MakeLabel("Advisor", "none", 6620, 240, 600, 255, Qt::AlignRight);
    grade = MakeLabel("grade", "grade level", 6020, 480, 1200, 255, Qt::AlignRight);
    numDemerits = MakeLabel("numDemerits", "demerits", 4920, 720, 2295, 255, Qt::AlignRight);
    Varsen = MakeLabel("Varsen", "", 5420, 960, 1800, 255, Qt::AlignRight);
    // A starting value from the settings; Fill replaces it with the text of the record's header.
    Varsen->setText(ToQt(ws_.settings.VarsenTerm));
    DayBack = MakeLabel("DayBack", "", 4680, 1200, 2540, 255, Qt::AlignRight);

    DaysBack = new QComboBox(Frame1);
    DaysBack->setObjectName("DaysBack");
    // Editable with a read-only line: code can then show a text that is not in the list, while the
    // user can't type one.
    DaysBack->setEditable(true);
    DaysBack->lineEdit()->setReadOnly(true);
    DaysBack->setEditText(QStringLiteral("DaysBack"));
    PlaceTwips(DaysBack, 4800, 1200, 3135, 315);
    KeepPointerToItself(DaysBack);
    DaysBack->hide();

    chkowes = new QCheckBox(QStringLiteral("Assigned this Consequence"), Frame1);
    chkowes->setObjectName("chkowes");
    PlaceTwips(chkowes, 120, 1200, 2415, 255);
    chkowesNonProg = new QCheckBox(QStringLiteral("Assigned Non-Prog."), Frame1);
    chkowesNonProg->setObjectName("chkowesNonProg");
    PlaceTwips(chkowesNonProg, 2520, 1200, 2175, 255);
    // Hidden, and used as a flag: OpenStudentNoteWindow ticks it while the note window is up. The
    // grid's double-click handler and GridNoteRelease read it, so that a mouse action that ends a
    // note is not taken for a new request.
    CommentOpen = new QCheckBox(Frame1);
    CommentOpen->setObjectName("CommentOpen");
    PlaceTwips(CommentOpen, 7440, 1200, 495, 255);
    for (QCheckBox* box : {chkowes, chkowesNonProg, CommentOpen}) {
        KeepPointerToItself(box);
        box->hide();
    }
    // A click is a release over the box: its new state decides the question.
    connect(chkowes, &QCheckBox::clicked, this,
            [this](bool ticked) { RunGuarded([&] { OwesReleased(OwesBox::Owes, chkowes, ticked); }); });
    connect(chkowesNonProg, &QCheckBox::clicked, this, [this](bool ticked) {
        RunGuarded([&] { OwesReleased(OwesBox::NonProg, chkowesNonProg, ticked); });
    });

    // A label used as a button: it has no click signal, so eventFilter waits for the mouse release
    // and calls NotesButtonClick.
    NotesButton = new QLabel(Frame1);
    NotesButton->setObjectName("NotesButton");
    // Below the frame's caption line, ending where the form has it end.
    PlaceTwips(NotesButton, 7320, 210, 645, 915);
    NotesButton->setPixmap(NotePadPicture(645, 915, true));
    KeepPointerToItself(NotesButton);
    NotesButton->installEventFilter(this);
}

void frmVideo::BuildGrid() {
    grdVideoExtra = new GridAdapter(this, QStringLiteral("grdVideoExtra"));
    QTableWidget* table = grdVideoExtra->Table();
    PlaceTwips(table, 1680, 1800, 9015, kGridHeight);
    grdVideoExtra->SetCols(kVideoCols);
    grdVideoExtra->SetFixedRows(1);
    grdVideoExtra->SetRows(kVideoGridMinRows);
    table->setIconSize(QSize(twips(kNoteIconWidth), twips(kNoteIconHeight)));
    // In a Qt table the mouse events go to the viewport and not to the table itself, so tracking
    // and the filter are set there; eventFilter compares against the viewport for the same reason.
    table->viewport()->setMouseTracking(true);
    table->viewport()->installEventFilter(this);
    KeepPointerToItself(table);
    SetUpGridColumns();
    // A double-click edits the history, unless it closes a note opened from the grid.
    connect(grdVideoExtra, &GridAdapter::DblClick, this, [this] {
        if (!CommentOpen->isChecked())
            Command2->click();
    });
}

void frmVideo::BuildHelp() {
    txtHelpWindow = new QPlainTextEdit(this);
    txtHelpWindow->setObjectName("txtHelpWindow");
    PlaceTwips(txtHelpWindow, 1700, 5520, 9015, 1095);
    txtHelpWindow->setReadOnly(true);
    SetBackColor(txtHelpWindow, ColorFromBgr(kYellowBgr));
    // As with the grid, clicks on a text box arrive at its viewport, and eventFilter looks for
    // that object.
    txtHelpWindow->viewport()->installEventFilter(this);
    KeepPointerToItself(txtHelpWindow);

    helpTexts_ = new HelpTexts(helpCheck, txtHelpWindow);
    connect(helpCheck, &QCheckBox::clicked, this, [this] { helpCheckClick(); });
    // These texts are looked up once, here, with the control's object name as the key. Renaming
    // one of these controls therefore changes which help text is asked for.
    for (QWidget* control : std::initializer_list<QWidget*>{
             cmdDone, cmdQuickReport, cmdReports, Command1, Command2, Command3, Command4, Command5, Command6,
             Command7, StuNumber, flags, ethnic, DataCollectedDate, roll, grade, chkowes}) {
        const std::string name = control->objectName().toStdString();
        helpTexts_->Register(control, ToQt(VideoControlHelp(name)));
    }
    // The texts from here on depend on what a label, the student or the settings hold, so
    // functions are registered. A plain string would fix the starting captions, such as "no
    // phone", before Fill has run.
    helpTexts_->Register(Phone, [this] { return ToQt(PhoneHelpText(FromQt(Phone->text()))); });
    helpTexts_->Register(status, [this] { return ToQt(StatusHelpText(ws_.site, FromQt(status->text()))); });
    helpTexts_->Register(Advisor, [this] { return ToQt(AdvisorHelpText(FromQt(Advisor->text()))); });
    helpTexts_->Register(numDemerits, [this] { return ToQt(DemeritsHelpText(Shown(), ws_.settings)); });
    helpTexts_->Register(Varsen, [this] { return ToQt(VarsenHelpText(ws_.settings)); });
    // The list of days back stands over the label when it is shown.
    for (QWidget* dayBack : {static_cast<QWidget*>(DayBack), static_cast<QWidget*>(DaysBack)})
        helpTexts_->Register(dayBack,
                             [this] { return ToQt(DayBackHelpText(ws_.settings, FromQt(Varsen->text()))); });
    helpTexts_->Register(chkowesNonProg, [this] { return ToQt(OwesNonProgHelpText(ws_.site)); });
}

// Runs at construction and again at each activation, so column widths changed in the meantime go
// back to the layout's. The width and header tables must both have an entry for each of the
// kVideoCols columns.
void frmVideo::SetUpGridColumns() {
    grdVideoExtra->SetCols(kVideoCols);
    for (int col = 0; col < kVideoCols; ++col) {
        grdVideoExtra->SetColWidth(col, kVideoColumnWidths[static_cast<std::size_t>(col)]);
        grdVideoExtra->SetTextMatrix(0, col,
                                     ToQt(std::string(kVideoColumnHeaders[static_cast<std::size_t>(col)])));
    }
    grdVideoExtra->SetFixedAlignment(kVideoColCode, Qt::AlignCenter);
}

void frmVideo::PlacePhoto(const PhotoPlace& place) {
    // The place is remembered because the next change starts from it: Form_Activate fits it to the
    // photo ratio and PhotoClick toggles it.
    photoPlace_ = place;
    PlaceTwips(PhotoFrame, place.frameLeft, place.frameTop, Rounded(place.frameWidth),
               Rounded(place.frameHeight));
    PlaceTwips(Photo, kPhotoLeft, kPhotoTop, Rounded(place.photoWidth), Rounded(place.photoHeight));
    // The large photo covers most of the grid.
    PhotoFrame->raise();
}

// The student whose data the help and the printouts use: the stored copy in a lost-record view,
// otherwise the store's current student. In the second case the reference follows the store and is
// no snapshot, so it shows another student as soon as the store does.
const StudentRecord& frmVideo::Shown() const {
    return lostRecord_ ? lostRecord_->student : ws_.store.CurrentStudent;
}

// Copies the content into the controls, in an order that matters: the header first, then
// FillHistory, which may replace the date and sets both consequence boxes anew, and the hiding for
// an archive last.
void frmVideo::Fill(const VideoContent& content) {
    const VideoHeader& header = content.header;
    setWindowTitle(ToQt(header.caption));
    Frame1->setTitle(ToQt(header.frameCaption));
    kidName->setText(ToQt(header.kidName));
    SetForeColor(kidName, ColorFromBgr(header.kidNameColour));
    recordNum->setText(ToQt(header.recordNum));
    Phone->setText(ToQt(header.phone));
    DataCollectedDate->setText(ToQt(header.dataCollectedDate));
    roll->setText(ToQt(header.roll));
    Advisor->setText(ToQt(header.advisor));
    if (header.grade)
        grade->setText(ToQt(*header.grade));
    status->setText(ToQt(header.status));
    if (header.chkowesShown) {
        chkowes->setChecked(true);
        chkowes->show();
    }
    if (header.chkowesNonProgTicked) {
        chkowesNonProg->setChecked(*header.chkowesNonProgTicked);
        if (*header.chkowesNonProgTicked)
            chkowesNonProg->show();
    }
    numDemerits->setText(ToQt(header.numDemerits));
    flags->setText(ToQt(header.flags));
    ethnic->setText(ToQt(header.ethnic));
    StuNumber->setText(ToQt(header.stuNumber));
    if (header.daysBackShown) {
        // Cleared first, so that filling a window already open doesn't add the days a second time.
        // The edit text is set after the items, because adding the first item to an empty box
        // makes that item current and would replace the text.
        DaysBack->clear();
        for (const std::string& item : header.daysBackItems)
            DaysBack->addItem(ToQt(item));
        DaysBack->setEditText(ToQt(header.daysBackText));
        DaysBack->show();
    }
    Varsen->setText(ToQt(header.varsen));

    FillHistory(content.history);

    // Must follow FillHistory, which sets the visibility of the two consequence boxes and could
    // otherwise bring them back into an archived record.
    if (header.archive) {
        for (QWidget* current :
             std::initializer_list<QWidget*>{Varsen, numDemerits, status, chkowes, chkowesNonProg})
            current->hide();
    }
}

// Replaces the grid's rows and the note keys together; the two must stay in step. The row count
// comes separately from the rows, so the grid may have blank rows after the last entry, and those
// have no item in NotesTable.
void frmVideo::FillHistory(const VideoHistory& history) {
    QTableWidget* table = grdVideoExtra->Table();
    table->clearContents();
    grdVideoExtra->SetRows(history.rowCount);
    NotesTable->clear();
    for (std::size_t i = 0; i < history.rows.size(); ++i) {
        const VideoRow& row = history.rows[i];
        // Row 0 is the header in the adapter's counting, so the first history entry goes to row 1.
        const int gridRow = static_cast<int>(i) + 1;
        for (int col = 0; col < kVideoColNotes; ++col)
            grdVideoExtra->SetTextMatrix(gridRow, col, ToQt(row.cells[static_cast<std::size_t>(col)]));
        grdVideoExtra->SetCellPicture(gridRow, kVideoColNotes, row.hasNote ? imgGraphic_ : imgGraphic2_);
        NotesTable->addItem(ToQt(row.noteKey));
    }
    // The rows inside the roll-over window stand out as one selected block.
    if (history.selectedLastRow > 0) {
        // Row and column first fix the corner where the block starts; the two calls after them
        // stretch it. With selectedLastRow at 3 the block covers rows 1 to 3, from column 0 to the
        // demerits column.
        grdVideoExtra->SetRow(1);
        grdVideoExtra->SetCol(0);
        grdVideoExtra->SetRowSel(history.selectedLastRow);
        grdVideoExtra->SetColSel(kVideoColDemerits);
    } else {
        table->clearSelection();
    }

    // The box is only ever shown here: once ticked, the history it shows
    // passes the restart, and the box must stay to be cleared again.
    if (history.showAllShown)
        chkShowAll->show();
    // A date found with the history takes the place of the one Fill has just set from the header.
    if (history.dataCollectedDate)
        DataCollectedDate->setText(ToQt(*history.dataCollectedDate));
    chkowes->setVisible(history.chkowesShown);
    chkowes->setChecked(history.chkowesTicked);
    chkowesNonProg->setVisible(history.chkowesNonProgShown);
    LoadPhoto(history.photo);
    // Told last, when the rows that could be read are already in the grid behind the message.
    if (history.damaged)
        Tell(ws_.platform, history.damageNote, "VRS", MsgIcon::Exclamation);
}

// Shows the photo if one was found. Without one the method returns at once and changes nothing, so
// the photo area stays as it was.
void frmVideo::LoadPhoto(const std::optional<PhotoFound>& photo) {
    if (!photo)
        return;
    QPixmap picture;
    if (!picture.load(QString::fromStdString(photo->path.string()))) {
        Tell(ws_.platform, PhotoLoadErrorText(ws_.settings), std::string(kPhotoLoadErrorTitle),
             MsgIcon::Exclamation);
        // One picture that can't be loaded turns the Photos setting off for the workspace, so
        // later activations of a record window skip the photo hint and the fitting of the ratio.
        ws_.settings.Photos = false;
        return;
    }
    Photo->setPixmap(picture);
    // From here on a click on the photo changes its size, and the biographical editor is given the
    // picture; until then PhotoClick does nothing and the editor gets an empty one.
    photoLoaded_ = true;
    Label2->hide();
    photoFileName->setText(ToQt(photo->fileName));
}

// Turns the window into a view of a record that is not the store's current one. The extensions
// file is kept as a pointer, so it must outlive the window's use of it: chkShowAllClick reads it
// again later. Call this before the window is filled and shown, because activation checks for the
// stored record.
void frmVideo::SetLostRecordView(const StudentRecord& student, long recordNumber, RecordFile& extensions) {
    lostRecord_ = LostRecord{student, recordNumber, &extensions};
    // Nothing here may write the copy into the student file.
    for (QCheckBox* box : {chkowes, chkowesNonProg})
        box->setEnabled(false);
}

// Runs whenever the window becomes active, and directly from QtRecordWindow as well, so a step
// added here must stand being repeated.
void frmVideo::Form_Activate() {
    CentreOnScreen(this);
    if (ws_.settings.Photos) {
        Label1->show();
        // A ratio of zero or less counts as none, and the photo then keeps its present shape.
        if (ws_.settings.PhotoRatio > 0)
            PlacePhoto(FitPhotoRatio(photoPlace_, ws_.settings.PhotoRatio));
    }
    // The yellow grid sets this view apart, and the disabled buttons also block the shortcuts in
    // eventFilter, because click() does nothing on a disabled button.
    if (lostRecord_) {
        for (QPushButton* button : {Command1, Command2, Command3, Command4, Command5, Command6, Command7,
                                    cmdQuickReport, cmdReports})
            button->setEnabled(false);
        SetBackColor(grdVideoExtra->Table(), ColorFromBgr(kYellowBgr));
    }
    if (ws_.dates.Archive == "current")
        Command7->show();
    SetUpGridColumns();
}

bool frmVideo::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        RunGuarded([this] { Form_Activate(); });
    return QDialog::event(event);
}

// Gathers the mouse events of the watched controls. It observes and doesn't consume them: the base
// class's answer is returned, so the control still handles the event itself.
bool frmVideo::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove) {
        if (watched == grdVideoExtra->Table()->viewport()) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // The position is mapped from the viewport to the table and turned into twips, the
            // unit of the column widths, before the column is worked out from it.
            GridPointerMove(
                ToTwips(grdVideoExtra->Table()->viewport()->mapTo(grdVideoExtra->Table(), at).x()));
        } else if (watched == Frame1) {
            helpTexts_->Show(ToQt(VideoControlHelp("Frame1")));
        }
    } else if (type == QEvent::MouseButtonDblClick) {
        // Goes through the button, not straight to the window it opens, so a disabled button
        // blocks the double-click too.
        if (watched == Varsen)
            Command1->click();
        else if (const auto keys = BioFieldKeys(); keys.contains(watched)) {
            // Set before the click, because click() runs Command5Click at once and that takes the
            // key. A double-click on the phone label, for example, passes on "phone".
            bioFieldKey_ = keys.at(watched);
            Command5->click();  // the biographical editor, on the field's box
        } else if (watched == txtHelpWindow->viewport())
            RunGuarded([this] { txtHelpWindowDblClick(); });
    } else if (type == QEvent::MouseButtonRelease) {
        if (watched == Photo)
            PhotoClick();
        else if (watched == txtHelpWindow->viewport())
            txtHelpWindowClick();
        else if (watched == NotesButton && NotesButton->isEnabled())
            RunGuarded([this] { NotesButtonClick(); });
        else if (watched == grdVideoExtra->Table()->viewport()) {
            QTableWidget* table = grdVideoExtra->Table();
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // rowAt counts from 0 without the header and gives -1 below the last row. The call
            // below turns the first row into 1, the adapter's counting, and -1 into 0, which
            // GridNoteRelease ignores.
            const int row = table->rowAt(at.y());
            const int x = ToTwips(table->viewport()->mapTo(table, at).x());
            // A note that cannot be opened leaves the grid as it was.
            RunGuarded([&] { GridNoteRelease(x, row < 0 ? 0 : row + 1); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmVideo::mouseMoveEvent(QMouseEvent* event) {
    helpTexts_->Show(ToQt(VideoControlHelp("background")));
    QDialog::mouseMoveEvent(event);
}

// Reached by the window's own close box and by close() in code. In the second case closed_ is
// already set, so the closing work is not done twice.
void frmVideo::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        RunGuarded([this] { RecordWindowClosed(ws_, LostRecordView()); });
    }
    // Accepted directly and not handed to QDialog, whose handler calls reject(); that would click
    // the Close button again in the middle of closing.
    event->accept();
}

// The Escape key ends up here in a QDialog. Sending it through the Close button gives it the same
// closing work as a click.
void frmVideo::reject() {
    cmdDone->click();
}

// Closes the window on behalf of the program. With closed_ set first, closeEvent skips
// RecordWindowClosed, and RecordWindowUnloaded is called in its place.
void frmVideo::CloseFromCode() {
    closed_ = true;
    RecordWindowUnloaded(ws_);
    close();
}

void frmVideo::cmdDoneClick() {
    if (!closed_) {
        // Set before the call: should RecordWindowClosed throw, the next click skips it and still
        // closes the window.
        closed_ = true;
        RecordWindowClosed(ws_, LostRecordView());
    }
    close();
}

std::map<QObject*, std::string> frmVideo::BioFieldKeys() const {
    return {{kidName, ""},    {StuNumber, "id"}, {roll, "roll"},  {Advisor, "adv"},
            {grade, "grade"}, {Phone, "phone"},  {flags, "flag"}, {DataCollectedDate, "date"}};
}

void frmVideo::Command5Click() {
    // Takes the key and empties it in one step, so that a later plain click on the button does not
    // open the editor on the field of an earlier double-click.
    const std::string fieldKey = std::exchange(bioFieldKey_, std::string());
    ShowEditBio(ws_, fieldKey, photoLoaded_ ? Photo->pixmap() : QPixmap(), photoFileName->text(),
                parentWidget());
}

void frmVideo::Command6Click() {
    // The window is deleted on closing, but Qt puts that off until control is back in the event
    // loop that was running, so ws_ can still be read after the look-up below.
    cmdDoneClick();
    RecordWindowUnloaded(ws_);
    // The look-up stops the timers; they run again unless a record window,
    // which restarts them when it closes, is open at the end.
    TimerGuard timers(ws_.Timers());
    if (!AskForStudent(ws_, std::string(kViewStudentTitle)).found)
        return;
    ShowCurrentRecord(ws_, timers);
}

// Refills the grid alone, leaving the header as it is. A lost record is rebuilt from the stored
// copy and its extensions file, since the other path reads the workspace's current student.
void frmVideo::chkShowAllClick() {
    if (lostRecord_)
        FillHistory(BuildVideoContentReadOnly(ws_, lostRecord_->student, lostRecord_->recordNumber,
                                              *lostRecord_->extensions, chkShowAll->isChecked())
                        .history);
    else
        FillHistory(FillStudentHistoryList(ws_, chkShowAll->isChecked()));
}

void frmVideo::helpCheckClick() {
    const bool on = helpCheck->isChecked();
    const QRect grid = grdVideoExtra->Table()->geometry();
    // Only the height changes, which makes room for the help box below the grid.
    grdVideoExtra->Table()->resize(grid.width(), twips(on ? kGridHeightWithHelp : kGridHeight));
    if (on)
        helpTexts_->Show(ToQt(std::string(kVideoHelpStart)));
}

void frmVideo::PhotoClick() {
    if (!photoLoaded_)
        return;
    // The next place is worked out from the present one, and PlacePhoto stores it, so a further
    // click starts from there.
    PlacePhoto(ToggledPhoto(photoPlace_, ws_.settings.PhotoRatio));
}

// The box has already changed when this runs. EditConsequenceOwed decides which state stands, and
// setting that may take the click back; setChecked sends no clicked signal, so this does not call
// itself again.
void frmVideo::OwesReleased(OwesBox box, QCheckBox* control, bool ticked) {
    const OwesEdit edit = EditConsequenceOwed(ws_, box, ticked);
    control->setChecked(edit.ticked);
    if (edit.problem)
        Tell(ws_.platform, *edit.problem, "VRS", MsgIcon::Exclamation);
}

// Also runs around a double-click, because Qt reports a mouse release before and after it.
void frmVideo::txtHelpWindowClick() {
    txtHelpWindow->setPlainText(ToQt(Shown().History()));
}

void frmVideo::txtHelpWindowDblClick() {
    // Without a print surface nothing happens.
    if (PrintSurface* printer = ws_.platform.printer)
        PrintInternalCodes(ws_, Shown(),
                           lostRecord_ ? lostRecord_->recordNumber : ws_.store.CurrentRecordNumber, *printer);
}

void frmVideo::GridPointerMove(int x) {
    // Moving the pointer over the grid counts as activity, even without a click.
    StampLastActivity(ws_);
    helpTexts_->Show(ToQt(GridColumnHelpText(x, ws_.site)));
}

void frmVideo::NotesButtonClick() {
    if (lostRecord_)
        return;
    StudentNoteRequest request;
    request.studentNumber = ws_.store.CurrentStudent.StudentNumber();
    // On a workstation that shares, the button opens the private note.
    if (!ws_.paths.SharingPath.empty())
        request.option = NoteOption::Private;
    OpenStudentNoteWindow(request);
}

// Opens the shared alert note if the student has one. Video calls this for a newly opened window
// only, so refilling an open window does not bring the alert up again.
void frmVideo::ShowAlertNote() {
    if (lostRecord_ || !HasAlertNote(ws_, ws_.store.CurrentStudent.StudentNumber()))
        return;
    StudentNoteRequest request;
    request.studentNumber = ws_.store.CurrentStudent.StudentNumber();
    request.option = NoteOption::SharedAlert;
    OpenStudentNoteWindow(request);
}

// Opens the note of the clicked history row. If a note is marked as open, the release merely
// clears that mark. Row 0, a place outside the notes column, a lost record and the blank rows past
// the last note key lead to nothing.
void frmVideo::GridNoteRelease(int x, int row) {
    if (CommentOpen->isChecked()) {
        CommentOpen->setChecked(false);
        return;
    }
    if (row < 1 || !InNotesColumn(x) || lostRecord_ || row > NotesTable->count())
        return;
    if (grdVideoExtra->TextMatrix(row, kVideoColDescription).isEmpty()) {
        grdVideoExtra->Table()->clearSelection();
        return;
    }
    // Marks the row whose note is being opened, from column 0 to the demerits column.
    grdVideoExtra->SetRow(row);
    grdVideoExtra->SetCol(0);
    grdVideoExtra->SetColSel(kVideoColDemerits);
    StudentNoteRequest request;
    request.studentNumber = ws_.store.CurrentStudent.StudentNumber();
    // The keys count from 0 and the grid from 1: grid row 3 takes its key from item 2.
    request.entryKey = FromQt(NotesTable->item(row - 1)->text());
    for (int col : {kVideoColDate, kVideoColStaff, kVideoColType, kVideoColDescription})
        request.entryLine += FromQt(grdVideoExtra->TextMatrix(row, col)) + " ";
    OpenStudentNoteWindow(request);
}

void frmVideo::OpenStudentNoteWindow(const StudentNoteRequest& asked) {
    StudentNoteRequest request = asked;
    request.studentName = FromQt(kidName->text());
    QTableWidget* table = grdVideoExtra->Table();
    // The grid is disabled and CommentOpen ticked for as long as the note window runs, so the
    // history can't be clicked while a note on it is being edited.
    table->setEnabled(false);
    CommentOpen->setChecked(true);
    const std::optional<StudentNoteSaved> saved = ShowStudentNote(ws_, request, this);
    CommentOpen->setChecked(false);
    table->setEnabled(true);
    // Nothing was saved, so the grid keeps its rows, selection and scroll position.
    if (!saved)
        return;
    // The notes column shows the note as kept, the grid where it stood.
    const int firstShown = table->verticalScrollBar()->value();
    FillHistory(FillStudentHistoryList(ws_, chkShowAll->isChecked()));
    table->verticalScrollBar()->setValue(firstShown);
    NotesButton->show();
}

// The window deletes itself on closing. Between close and deletion window_ may still point to it,
// which is why the methods below test Closed() as well as the pointer.
frmVideo* QtRecordWindow::OpenWindow(Workspace& ws) {
    auto* window = new frmVideo(ws, parent_);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window_ = window;
    return window;
}

// Shows the store's current student, in the open window if there is one. The content is built
// before a window is made, so nothing opens when there is nothing to show; an open window's Show
// All setting is kept.
void QtRecordWindow::Video(Workspace& ws) {
    frmVideo* open = window_ && !window_->Closed() ? window_.data() : nullptr;
    const VideoContent content = BuildVideoContent(ws, open && open->chkShowAll->isChecked());
    if (!content.shown)
        return;
    frmVideo* window = open ? open : OpenWindow(ws);
    window->Fill(content);
    window->show();
    window->raise();
    window->activateWindow();
    // Called directly because a window that is already active gets no new activation event, and
    // its photo and buttons would then not be updated for the new content.
    window->Form_Activate();
    // Painted before a question that follows is asked about it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!open)
        window->ShowAlertNote();
}

void QtRecordWindow::VideoLostRecord(Workspace& ws, const StudentRecord& student, long recordNumber,
                                     RecordFile& extensions) {
    // A lost record gets a window of its own and does not reuse an open one, whose controls were
    // set up for the current student.
    if (window_ && !window_->Closed())
        window_->CloseFromCode();
    const VideoContent content = BuildVideoContentReadOnly(ws, student, recordNumber, extensions);
    if (!content.shown)
        return;
    frmVideo* window = OpenWindow(ws);
    // Comes before Fill and show, because showing the window can already trigger Form_Activate,
    // which checks for the lost record to disable the buttons.
    window->SetLostRecordView(student, recordNumber, extensions);
    window->Fill(content);
    window->show();
    window->raise();
    window->activateWindow();
    window->Form_Activate();
}

void QtRecordWindow::CloseRecordWindow(Workspace&) {
    if (window_ && !window_->Closed())
        window_->CloseFromCode();
}

bool QtRecordWindow::RecordWindowShown() const {
    return window_ && !window_->Closed() && window_->isVisible();
}

bool QtRecordWindow::HistoryEditorShown() const {
    // No pointer to the history editor is kept here, so the program's top-level windows are
    // searched for one. An editor that exists but is hidden doesn't count.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<frmEditHistory*>(widget) && widget->isVisible())
            return true;
    }
    return false;
}

}  // namespace varsen
