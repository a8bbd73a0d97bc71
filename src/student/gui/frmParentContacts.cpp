/*
 * Takes down a contact with a student's parents: the kind of contact, the date and the staff
 * member. The constructor first fetches a view with the record number, the lists and the date, and
 * then builds the controls from it. Typing in the staff box and clicking in the staff list meet in
 * one handler, because a click merely sets the box's text. OK gathers the controls into a form and
 * passes it on with the record number taken at opening; the window closes only when the result is
 * a success.
 */
#include "student/gui/frmParentContacts.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

#include "entry/DirectAssign.h"
#include "entry/gui/DialogResultView.h"
#include "entry/gui/frmDirectAssign.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TypeOverMark.h"
#include "platform/gui/WarningLabel.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

constexpr int kParentContactsFormWidth = 6630;
constexpr int kParentContactsFormHeight = 4065;
// In twips. The label and the pixmap drawn for it use the same two values, so the picture fits
// without scaling.
constexpr int kImageWidth = 1335;
constexpr int kImageHeight = 945;

// A grown-up and a pupil side by side: the picture the date box stands over.
QPixmap StudentAndTeacherPicture() {
    const int width = twips(kImageWidth), height = twips(kImageHeight);
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Draws one figure upwards from a common ground line, so that both stand level whatever their
    // scale. The head is 14 units high and the legs start 38 units below the top, which leaves 12
    // of the 50 units for the legs. At scale 1.15 the top lies 59.5 pixels above the bottom edge,
    // at 0.8 only 42.
    auto figure = [&](double x, double scale, const QColor& colour) {
        const double head = 7 * scale;
        const double top = height - 50 * scale - 2;
        painter.setPen(QPen(colour, 2));
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(x, top + head), head, head);
        painter.drawRoundedRect(QRectF(x - 9 * scale, top + 2 * head + 2, 18 * scale, 22 * scale), 3, 3);
        painter.drawLine(QPointF(x - 5 * scale, top + 2 * head + 24 * scale),
                         QPointF(x - 6 * scale, height - 2));
        painter.drawLine(QPointF(x + 5 * scale, top + 2 * head + 24 * scale),
                         QPointF(x + 6 * scale, height - 2));
    };
    figure(width * 0.33, 1.15, QColor(40, 70, 140));
    figure(width * 0.70, 0.8, QColor(170, 60, 40));
    return picture;
}

// The captions are read as Latin-1, so a literal with characters outside that set would come out
// wrong.
QGroupBox* MakeFrame(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                     int height) {
    return MakePlaced<QGroupBox>(parent, name, QString::fromLatin1(caption), left, top, width, height);
}

}  // namespace

frmParentContacts::frmParentContacts(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("frmParentContacts");
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kParentContactsFormWidth, kParentContactsFormHeight);
    // The view must be there before BuildControls, which fills the lists and the date box from it.
    view_ = OpenParentContacts(ws_);
    BuildControls();
    setWindowTitle(ToQt(view_.caption));
    CentreOnScreen(this);
}

void frmParentContacts::BuildControls() {
    Frame1 = MakeFrame(this, "Frame1", "Highlight the type of parent contact", 120, 120, 4260, 2775);
    ListContacts = new QListWidget(Frame1);
    ListContacts->setObjectName("ListContacts");
    PlaceTwips(ListContacts, 120, 240, 4020, 2415);
    // The items keep the order of view_.contactTypes, because Command1Click passes the row number
    // on as the contact type.
    for (const std::string& type : view_.contactTypes)
        ListContacts->addItem(ToQt(type));

    Frame2 = MakeFrame(this, "Frame2", "Date Contacted:", 4500, 120, 2010, 735);
    TextDate = new QLineEdit(ToQt(view_.date), Frame2);
    TextDate->setObjectName("TextDate");
    PlaceTwips(TextDate, 120, 300, 1770, 315);
    new TypeOverMark(TextDate);

    Frame4 = MakeFrame(this, "Frame4", "Contacted by:", 4500, 960, 2010, 2535);
    TextStaff = new QLineEdit(Frame4);
    TextStaff->setObjectName("TextStaff");
    PlaceTwips(TextStaff, 120, 240, 1770, 315);
    // The prompt is set before textChanged is connected, so it does not count as typing and
    // TextStaffChange does not run for it.
    TextStaff->setText(ToQt(std::string(kStaffBoxPrompt)));
    TextStaff->setCursorPosition(0);
    new TypeOverMark(TextStaff);
    ListStaff = new QListWidget(Frame4);
    ListStaff->setObjectName("ListStaff");
    PlaceTwips(ListStaff, 120, 630, 1770, 1785);
    for (const std::string& code : view_.staffCodes)
        ListStaff->addItem(ToQt(code));

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    PlaceTwips(Image1, 120, 3000, kImageWidth, kImageHeight);
    Image1->setPixmap(StudentAndTeacherPicture());

    warning = new WarningLabel(this);
    warning->setObjectName("warning");
    PlaceTwips(warning, 1560, 3000, 2820, 855);

    Command1 = MakeButton(this, "Command1", QStringLiteral("OK"));
    PlaceTwips(Command1, 4500, 3600, 915, 375);
    Command2 = MakeButton(this, "Command2", QStringLiteral("Cancel"));
    PlaceTwips(Command2, 5595, 3600, 915, 375);

    // Tracking makes Qt report mouse moves without a pressed button, which eventFilter needs to
    // notice activity.
    ListContacts->viewport()->setMouseTracking(true);
    ListContacts->viewport()->installEventFilter(this);

    connect(TextStaff, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { TextStaffChange(); }); });
    // Setting the text emits textChanged, so a picked code goes through TextStaffChange just like
    // a typed one.
    connect(ListStaff, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { TextStaff->setText(item->text()); });
    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command1Click(); }); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    ListContacts->setFocus();
}

bool frmParentContacts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove && watched == ListContacts->viewport())
        StampLastActivity(ws_);
    return QDialog::eventFilter(watched, event);
}

// Gets the same codes, in the same order, that filled ListStaff, so a position in one matches a
// row in the other.
void frmParentContacts::TextStaffChange() {
    FollowStaffBox(ws_.platform, TextStaff, ListStaff, view_.staffCodes);
}

// Clears the previous warning before trying again. If the entry is refused the window stays open
// with the boxes as typed.
void frmParentContacts::Command1Click() {
    warning->hide();
    ParentContactForm form;
    // A list can have a current item that is not highlighted, for example one that merely has the
    // focus. Only a highlighted row counts; otherwise form.contact keeps its default.
    if (QListWidgetItem* item = ListContacts->currentItem(); item && item->isSelected())
        form.contact = ListContacts->row(item);
    form.dateBox = FromQt(TextDate->text());
    form.staffBox = FromQt(TextStaff->text());
    // The record number dates from the opening of the window. As the window does not block,
    // another student may be current by now, and the contact still goes to the right one.
    if (ShowDialogResult(ws_, warning, ParentContactOk(ws_, view_.recordNumber, form)))
        accept();
}

// The window owns itself and is deleted when it closes, so the returned pointer is good only until
// then.
frmParentContacts* ShowParentContacts(Workspace& ws, QWidget* parent) {
    auto* window = new frmParentContacts(ws, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

}  // namespace varsen
