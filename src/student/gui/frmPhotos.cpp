/*
 * Shows a list of photos in pages of slots, five to a row, and lets the user enlarge one and act
 * on it. PhotoWindowModel holds the rows and the position; the step buttons move it, and Fill then
 * redraws the slots and buttons from it. Enlarging stores the slot in bigSlot_, which the buttons
 * of the enlarged view use to find their row again. The window caption decides whether those
 * buttons open the student's record or delete and link the photo. After a deletion or a link the
 * window closes and reports through onChanged.
 */
#include "student/gui/frmPhotos.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <optional>

#include "base/NetworkTimers.h"
#include "platform/Platform.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/ShowRecord.h"
#include "store/Workspace.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/CurrentStudent.h"
#include "store/records/Names.h"
#include "student/PhotoLinkWriter.h"

namespace varsen {

namespace {

constexpr int kPhotosFormWidth = 10995;
constexpr int kPhotosFormHeight = 7245;
constexpr std::uint32_t kDarkGreenBgr = 0x004000;
// In twips. A slot is slightly smaller than the steps of 2100 and 3000 in SlotLeft and SlotTop,
// which leaves gaps of 120 and 30.
constexpr int kSlotWidth = 1980;
constexpr int kSlotHeight = 2970;
constexpr int kPhotoWidth = 1800;
constexpr int kPhotoHeight = 2400;
// The enlarged view and the delete confirmation cover two columns of slots.
constexpr int kEnlargeWidth = 4080;
// One row step plus one slot height, 3000 + 2970, so the view ends level with the second row of
// slots.
constexpr int kEnlargeHeight = 5970;
constexpr int kBigWidth = 3600;
constexpr int kBigHeight = 4800;

// Slots are numbered from 0, row by row. Slot 7 is in column 2 of row 1, so its left is 240 + 2 *
// 2100 = 4440 and its top 120 + 3000 = 3120.
int SlotLeft(int slot) {
    return 240 + (slot % 5) * 2100;
}
int SlotTop(int slot) {
    return 120 + (slot / 5) * 3000;
}
// The enlarged view stands over the slot's side of the window: the first
// two columns for the left column, the last two for the right column, else
// the second and third.
int EnlargeLeft(int slot) {
    // The view is two columns wide, so it cannot start at the last column: 8640 + 4080 would pass
    // the form's width of 10995. Starting at column 3 it ends at 6540 + 4080 = 10620.
    if (slot % 5 == 0)
        return SlotLeft(0);
    if (slot % 5 == 4)
        return SlotLeft(3);
    return SlotLeft(1);
}

// Done gives an empty text, and the callers ask only after another result. PhotoKept is the one
// failure that has changed something: the links are gone although the photo file remains.
QString ChangeFailedText(PhotoLinkChange change) {
    switch (change) {
        case PhotoLinkChange::NoLinkFile:
            return QStringLiteral("The photo link file could not be read. Nothing was changed.");
        case PhotoLinkChange::WriteFailed:
            return QStringLiteral("The photo link file could not be written. Nothing was changed.");
        case PhotoLinkChange::PhotoKept:
            return QStringLiteral("The photo's links were removed, but the photo file could not be deleted.");
        case PhotoLinkChange::NotInFolder:
            return QStringLiteral("This photo is not a file of the photo folder. Nothing was changed.");
        case PhotoLinkChange::Done:
            break;
    }
    return {};
}

}  // namespace

// The rows move into the model, which owns them from then on; the row pointers used elsewhere in
// the class come from it. The three Build methods must run before Fill, which writes to controls
// they create.
frmPhotos::frmPhotos(Workspace& ws, std::vector<PhotoListRow> rows, const QString& caption, QWidget* parent)
    : QDialog(parent), ws_(ws), model_(std::move(rows)) {
    setObjectName("frmPhotos");
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kPhotosFormWidth, kPhotosFormHeight);
    setAutoFillBackground(true);
    SetBackColor(this, ColorFromBgr(kDarkGreenBgr));
    setWindowTitle(caption);

    BuildSlots();
    OurRef = new QLabel(QStringLiteral("1"), this);
    OurRef->setObjectName("OurRef");
    OurRef->hide();

    Command2 = MakeButton(this, "Command2", QStringLiteral("<- Prev. Student"));
    PlaceTwips(Command2, 240, 6180, 1695, 375);
    Command6 = MakeButton(this, "Command6", QStringLiteral("Prev. Row"));
    PlaceTwips(Command6, 2040, 6180, 1335, 375);
    Command5 = MakeButton(this, "Command5", QStringLiteral("Next Row"));
    PlaceTwips(Command5, 3480, 6180, 1335, 375);
    Command1 = MakeButton(this, "Command1", QStringLiteral("Next Student ->"));
    PlaceTwips(Command1, 4920, 6180, 1695, 375);
    Command7 = MakeButton(this, "Command7", QStringLiteral("Close"));
    PlaceTwips(Command7, 9000, 6180, 1335, 375);
    // They start hidden, and Fill decides from the model which of them to show.
    for (QPushButton* b : {Command1, Command2, Command5, Command6, Command7})
        b->hide();
    connect(Command1, &QPushButton::clicked, this, [this] { Step(&PhotoWindowModel::NextStudent); });
    connect(Command2, &QPushButton::clicked, this, [this] { Step(&PhotoWindowModel::PrevStudent); });
    connect(Command5, &QPushButton::clicked, this, [this] { Step(&PhotoWindowModel::NextRow); });
    connect(Command6, &QPushButton::clicked, this, [this] { Step(&PhotoWindowModel::PrevRow); });
    connect(Command7, &QPushButton::clicked, this, &QDialog::close);

    BuildEnlarged();
    BuildDeleteConfirmation();
    Fill();
    CentreOnScreen(this);
}

void frmPhotos::BuildSlots() {
    // PhotoRatio is height divided by width, and 0 or less means that none is set. With 1.25 the
    // photo is 1800 * 1.25 = 2250 high; with 1.5 it would be 2700 and is cut to 2400 below, so
    // that it ends above the name at 2505.
    const int photoHeight =
        ws_.settings.PhotoRatio > 0 ? static_cast<int>(kPhotoWidth * ws_.settings.PhotoRatio) : kPhotoHeight;
    for (int i = 0; i < PhotoWindowModel::kSlots; ++i) {
        Frame[i] = MakePlaced<QGroupBox>(this, QStringLiteral("Frame%1").arg(i), QString(), SlotLeft(i),
                                         SlotTop(i), kSlotWidth, kSlotHeight);
        photo[i] = new QLabel(Frame[i]);
        photo[i]->setObjectName(QStringLiteral("photo%1").arg(i));
        // The picture is stretched to the label, so its proportions are right only as far as the
        // label follows the ratio.
        photo[i]->setScaledContents(true);
        PlaceTwips(photo[i], 90, 90, kPhotoWidth, std::min(photoHeight, kPhotoHeight));
        // Labels send no click signals; eventFilter turns a press on the photo into Enlarge and a
        // double click on the name into GoToRecord.
        photo[i]->installEventFilter(this);
        // Two lines: a long name wraps under the photo.
        student[i] = MakePlaced<QLabel>(Frame[i], QStringLiteral("student%1").arg(i), QString(), 30, 2505,
                                        kSlotWidth - 60, 420);
        student[i]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        student[i]->setWordWrap(true);
        SetForeColor(student[i], ColorFromBgr(kWhiteBgr));
        student[i]->installEventFilter(this);
        Frame[i]->hide();
    }
}

// Builds the enlarged view, hidden and at a provisional place; Enlarge moves it beside the chosen
// slot before showing it.
void frmPhotos::BuildEnlarged() {
    EnlargeFrame = MakePlaced<QGroupBox>(this, "EnlargeFrame", QString(), SlotLeft(1), 120, kEnlargeWidth,
                                         kEnlargeHeight);
    EnlargeFrame->setAutoFillBackground(true);
    SetBackColor(EnlargeFrame, ColorFromBgr(kLightGreyBgr));
    enlargement = new QLabel(EnlargeFrame);
    enlargement->setObjectName("enlargement");
    enlargement->setScaledContents(true);
    // The same rule as for the small photos: a ratio of 1.25 gives 4500, while 1.5 gives 5400 and
    // is cut to 4800. The picture then ends at 5040 at the latest, above the name at 5100.
    const int bigHeight =
        ws_.settings.PhotoRatio > 0 ? static_cast<int>(kBigWidth * ws_.settings.PhotoRatio) : kBigHeight;
    PlaceTwips(enlargement, 240, 240, kBigWidth, std::min(bigHeight, kBigHeight));
    enlargement->installEventFilter(this);
    bigName = MakePlaced<QLabel>(EnlargeFrame, "bigName", QString(), 120, 5100, kEnlargeWidth - 240, 255);
    bigName->setAlignment(Qt::AlignCenter);
    bigName->installEventFilter(this);
    Command3 = MakeButton(EnlargeFrame, "Command3", QStringLiteral("Go to Record"));
    PlaceTwips(Command3, 90, 5460, 1350, 375);
    cmdDeletePhoto = MakeButton(EnlargeFrame, "cmdDeletePhoto", QStringLiteral("Delete Photo"));
    // Same place as Command3. The two never show together, because Enlarge makes one visible
    // exactly when it hides the other.
    PlaceTwips(cmdDeletePhoto, 90, 5460, 1350, 375);
    cmdDeletePhoto->hide();
    Command4 = MakeButton(EnlargeFrame, "Command4", QStringLiteral("X"));
    PlaceTwips(Command4, 1500, 5460, 375, 375);
    cmdLinkPhoto = MakeButton(EnlargeFrame, "cmdLinkPhoto", QStringLiteral("Link To Student Record"));
    PlaceTwips(cmdLinkPhoto, 1935, 5460, 2055, 375);
    cmdLinkPhoto->hide();
    EnlargeFrame->hide();
    // bigSlot_ is read at the time of the click, so the button acts on the slot enlarged last.
    connect(Command3, &QPushButton::clicked, this, [this] { RunGuarded([this] { GoToRecord(bigSlot_); }); });
    connect(Command4, &QPushButton::clicked, EnlargeFrame, &QWidget::hide);
    connect(cmdDeletePhoto, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdDeletePhotoClick(); }); });
    connect(cmdLinkPhoto, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdLinkPhotoClick(); }); });
}

// Builds the question shown before a photo is deleted. The labels are more than display:
// Command8Click takes the name of the file to delete from DeleteFileName.
void frmPhotos::BuildDeleteConfirmation() {
    frmDeleteOK = MakePlaced<QGroupBox>(this, "frmDeleteOK", QString(), SlotLeft(1), 120, kEnlargeWidth,
                                        kEnlargeHeight);
    frmDeleteOK->setAutoFillBackground(true);
    SetBackColor(frmDeleteOK, ColorFromBgr(kLightGreyBgr));
    deletePhoto = new QLabel(frmDeleteOK);
    deletePhoto->setObjectName("deletePhoto");
    deletePhoto->setScaledContents(true);
    PlaceTwips(deletePhoto, 690, 240, 2700, 3600);
    DeleteLinkID =
        MakePlaced<QLabel>(frmDeleteOK, "DeleteLinkID", QString(), 120, 3960, kEnlargeWidth - 240, 255);
    DeleteLinkName =
        MakePlaced<QLabel>(frmDeleteOK, "DeleteLinkName", QString(), 120, 4260, kEnlargeWidth - 240, 255);
    DeleteFileName =
        MakePlaced<QLabel>(frmDeleteOK, "DeleteFileName", QString(), 120, 4560, kEnlargeWidth - 240, 255);
    DeleteFileName->setAutoFillBackground(true);
    SetBackColor(DeleteFileName, ColorFromBgr(kYellowBgr));
    deleteQuestion = MakePlaced<QLabel>(frmDeleteOK, "deleteQuestion", QStringLiteral("Delete this photo?"),
                                        120, 4920, kEnlargeWidth - 240, 255);
    for (QLabel* label : {DeleteLinkID, DeleteLinkName, DeleteFileName, deleteQuestion})
        label->setAlignment(Qt::AlignCenter);
    Command8 = MakeButton(frmDeleteOK, "Command8", QStringLiteral("OK"));
    PlaceTwips(Command8, 720, 5400, 1215, 375);
    Command8->setDefault(true);
    Command9 = MakeButton(frmDeleteOK, "Command9", QStringLiteral("Cancel"));
    PlaceTwips(Command9, 2160, 5400, 1215, 375);
    frmDeleteOK->hide();
    connect(Command8, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command8Click(); }); });
    connect(Command9, &QPushButton::clicked, frmDeleteOK, &QWidget::hide);
}

// Gives a null pixmap when the row has no photo path or the file cannot be loaded. The slot then
// shows the name without a picture.
QPixmap frmPhotos::PictureOf(const PhotoListRow& row) const {
    QPixmap picture;
    if (const std::optional<std::filesystem::path> path = PhotoOfRow(ws_.settings, row))
        picture.load(QString::fromStdString(path->string()));
    return picture;
}

// Brings the controls in line with the model and has to run after each change of its position. It
// loads the pictures of the visible slots from their files again.
void frmPhotos::Fill() {
    OurRef->setText(QString::number(model_.OurRef()));
    for (int i = 0; i < PhotoWindowModel::kSlots; ++i) {
        // The pointer is null for a slot beyond the end of the list. Such a slot is hidden and
        // also emptied, so that no name or picture of an earlier page remains in it.
        const PhotoListRow* row = model_.RowOfSlot(i);
        Frame[i]->setVisible(row != nullptr);
        student[i]->setText(row ? ToQt(PhotoSlotName(*row)) : QString());
        photo[i]->setPixmap(row ? PictureOf(*row) : QPixmap());
    }
    for (QPushButton* b : {Command1, Command2, Command5, Command6})
        b->setVisible(model_.StepsShown());
    Command1->setEnabled(model_.ForwardEnabled());
    Command5->setEnabled(model_.ForwardEnabled());
    Command2->setEnabled(model_.BackEnabled());
    Command6->setEnabled(model_.BackEnabled());
    Command7->show();
}

// Takes the model's method as a pointer, so the four step buttons share the same sequel. The
// enlarged view is hidden because bigSlot_ would now stand for another row.
void frmPhotos::Step(void (PhotoWindowModel::*step)()) {
    (model_.*step)();
    EnlargeFrame->hide();
    Fill();
}

// The clicks are handled here and the event is still passed on to QDialog, so the labels also get
// it.
bool frmPhotos::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < PhotoWindowModel::kSlots; ++i)
            if (watched == photo[i])
                RunGuarded([this, i] { Enlarge(i); });
        if (watched == enlargement)
            EnlargeFrame->hide();
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < PhotoWindowModel::kSlots; ++i)
            if (watched == student[i])
                RunGuarded([this, i] { GoToRecord(i); });
        // Goes through the button, so the name and "Go to Record" share one path.
        if (watched == bigName)
            Command3->click();
    }
    return QDialog::eventFilter(watched, event);
}

void frmPhotos::Enlarge(int slot) {
    const PhotoListRow* row = model_.RowOfSlot(slot);
    if (!row)
        return;
    // Remembered for the buttons of the enlarged view, which have no slot number of their own.
    bigSlot_ = slot;
    // The caption given at opening selects the mode, so changing its wording can change which
    // buttons appear.
    const bool changes = PhotoCaptionAllowsChanges(FromQt(windowTitle()));
    cmdDeletePhoto->setVisible(changes);
    cmdLinkPhoto->setVisible(changes);
    Command3->setVisible(!changes);
    // The confirmation may cover the same area and still name a photo chosen earlier.
    frmDeleteOK->hide();
    // Uses the picture already loaded into the slot and does not read the file again.
    enlargement->setPixmap(photo[slot]->pixmap());
    bigName->setText(student[slot]->text());
    EnlargeFrame->move(twips(EnlargeLeft(slot)), twips(120));
    EnlargeFrame->show();
    EnlargeFrame->raise();
}

// Record numbers count from 1, so a value outside 1 to RecordCount means the list does not know
// the record, and the student is then searched by name. If that finds nobody, nothing opens.
void frmPhotos::GoToRecord(int slot) {
    const PhotoListRow* row = model_.RowOfSlot(slot);
    if (!row)
        return;
    TimerGuard timers(ws_.Timers());
    // The list's own record where the opener knows it: a name that several
    // students share would otherwise open the first of them.
    if (row->recordNumber >= 1 && row->recordNumber <= ws_.store.RecordCount)
        ShowRecordAt(ws_, row->recordNumber, timers);
    else if (FindStudentByName(ws_, NameToFirstLast(PhotoSlotName(*row))).found)
        ShowCurrentRecord(ws_, timers);
}

// Only asks: it swaps the enlarged view for the confirmation and fills that in. The photo is
// deleted in Command8Click.
void frmPhotos::cmdDeletePhotoClick() {
    const PhotoListRow* row = model_.RowOfSlot(bigSlot_);
    if (!row)
        return;
    EnlargeFrame->hide();
    DeleteLinkName->setText(ToQt(PhotoSlotName(*row)));
    DeleteFileName->setText(ToQt(row->file));
    DeleteLinkID->setText(ToQt(row->number));
    // Loaded from the photo folder by the file name that would be deleted, so the user sees that
    // very file. It stays empty if no path is found.
    QPixmap picture;
    if (const std::optional<std::filesystem::path> path = PhotoInFolder(ws_.settings, row->file))
        picture.load(QString::fromStdString(path->string()));
    deletePhoto->setPixmap(picture);
    frmDeleteOK->show();
    frmDeleteOK->raise();
}

// Deletes the file named in the confirmation and not the row in bigSlot_, so what the user read
// there is what counts.
void frmPhotos::Command8Click() {
    const PhotoLinkChange change = DeletePhoto(ws_.settings, FromQt(DeleteFileName->text()));
    if (change != PhotoLinkChange::Done)
        Tell(ws_.platform, FromQt(ChangeFailedText(change)), "Delete Photo", MsgIcon::Exclamation);
    // PhotoKept belongs here because the links have been removed, so the list shown is out of
    // date. After the other failures nothing has changed, and only the confirmation is closed.
    if (change == PhotoLinkChange::Done || change == PhotoLinkChange::PhotoKept) {
        // WA_DeleteOnClose deletes the window later, from the event loop, so onChanged can still
        // be read and called after this. The false tells the opener that no photo was linked.
        close();
        if (onChanged)
            onChanged(false);
        return;
    }
    frmDeleteOK->hide();
}

void frmPhotos::cmdLinkPhotoClick() {
    const PhotoListRow* row = model_.RowOfSlot(bigSlot_);
    if (!row)
        return;
    // A copy of its own, so the name does not depend on the model's row while the student is being
    // asked for.
    const std::string file = row->file;
    TimerGuard timers(ws_.Timers());
    // Stays empty when no student was chosen, which keeps that case apart from a link that failed.
    // Giving up needs no message.
    std::optional<PhotoLinkChange> change;
    {
        // The student found is current while the photo is linked to it.
        ScopedCurrentStudent borrowed(ws_.store);
        if (AskForStudent(ws_, std::string(kLinkPhotoTitle)).found)
            change = LinkPhotoToStudent(ws_.settings, file, ws_.store.CurrentStudent);
    }
    // By now the scope above has ended and the borrowed student has been given back, so the
    // messages and the callback below run with the opener's student.
    if (!change) {
        EnlargeFrame->hide();
        return;
    }
    if (*change != PhotoLinkChange::Done) {
        Tell(ws_.platform, FromQt(ChangeFailedText(*change)), "Link Photo", MsgIcon::Exclamation);
        EnlargeFrame->hide();
        return;
    }
    // The opener is told last, after the window has closed. The biographical editor answers true
    // by pressing its own OK.
    close();
    if (onChanged)
        onChanged(true);
}

// The window does not block and deletes itself on closing. An opener that wants to hear of changes
// sets onChanged on the returned pointer straight away, before the event loop can deliver a click.
frmPhotos* ShowPhotos(Workspace& ws, std::vector<PhotoListRow> rows, const QString& caption,
                      QWidget* parent) {
    auto* window = new frmPhotos(ws, std::move(rows), caption, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

frmPhotos* ShowFoundPhotos(Workspace& ws, const FoundPhotos& found, QWidget* parent) {
    return ShowPhotos(ws, PhotoListOf(found.rows), ToQt(found.caption), parent);
}

}  // namespace varsen
