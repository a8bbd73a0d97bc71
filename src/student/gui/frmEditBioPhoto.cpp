// The biographical editor's photo correction: choosing the student's photo
// among the unlinked photos, or giving the photo shown to the student it
// really pictures.
#include <QEvent>
#include <QPointer>

#include "base/NetworkTimers.h"
#include "base/Text.h"
#include "platform/Platform.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"
#include "store/lookup/StudentLookup.h"
#include "student/PhotoLinkWriter.h"
#include "student/PhotoList.h"
#include "student/gui/frmEditBio.h"
#include "student/gui/frmPhotos.h"
#include "student/gui/frmResPhotoLinks.h"

namespace varsen {

namespace {}  // namespace

// Frame3 is built hidden and PhotoClick shows it on demand. The two radio buttons carry no text
// because their long captions need word wrap, so Label12 and Label13 stand beside them and take
// the clicks for them. Both buttons have Frame3 as parent, which makes Qt uncheck one when the
// other is checked.
void frmEditBio::BuildPhotoCorrection() {
    Frame3 =
        MakePlaced<QGroupBox>(this, "Frame3", QStringLiteral("Correct Photo by ..."), 1800, 2400, 4095, 2175);
    Frame3->setAutoFillBackground(true);
    optFindPhoto = MakePlaced<QRadioButton>(Frame3, "optFindPhoto", QString(), 120, 240, 255, 255);
    // This runs before the toggled handlers are connected, so the text given to cmdCorrectPhoto at
    // creation has to match this first choice.
    optFindPhoto->setChecked(true);
    Label12 = MakePlaced<QLabel>(Frame3, "Label12",
                                 QStringLiteral("choosing another photo from a group of unresolved photos."),
                                 480, 240, 3495, 615);
    Label12->setWordWrap(true);
    optIDKid = MakePlaced<QRadioButton>(Frame3, "optIDKid", QString(), 120, 960, 255, 255);
    Label13 = MakePlaced<QLabel>(Frame3, "Label13",
                                 QStringLiteral("identifying the name of the student who is pictured here."),
                                 480, 960, 3375, 495);
    Label13->setWordWrap(true);
    cmdCorrectPhoto = MakeButton(Frame3, "cmdCorrectPhoto", QStringLiteral("Choose a Photo"));
    PlaceTwips(cmdCorrectPhoto, 1320, 1560, 1335, 375);
    cmdCancelPhoto = MakeButton(Frame3, "cmdCancelPhoto", QStringLiteral("Cancel"));
    PlaceTwips(cmdCancelPhoto, 2760, 1560, 1095, 375);
    Frame3->hide();

    // A QLabel has no clicked signal, so presses on these four arrive through the event filter and
    // are sorted out in PhotoCorrectionEvent. The photo and Label8 must already exist when this
    // loop runs.
    for (QWidget* w : std::initializer_list<QWidget*>{photo, Label8, Label12, Label13})
        w->installEventFilter(this);
    // A change of choice emits toggled from both buttons, one turning on and one turning off. The
    // test lets just the newly checked one write the button text, whatever order the signals come
    // in.
    connect(optFindPhoto, &QRadioButton::toggled, this, [this](bool chosen) {
        if (chosen)
            cmdCorrectPhoto->setText(QStringLiteral("Choose a Photo"));
    });
    connect(optIDKid, &QRadioButton::toggled, this, [this](bool chosen) {
        if (chosen)
            cmdCorrectPhoto->setText(QStringLiteral("Id this Photo"));
    });
    connect(cmdCorrectPhoto, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdCorrectPhotoClick(); }); });
    connect(cmdCancelPhoto, &QPushButton::clicked, Frame3, &QWidget::hide);
}

// Returns true when the press was meant for the photo correction and is used up, and false for
// other events, which are left to the caller.
bool frmEditBio::PhotoCorrectionEvent(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    if (watched == photo || watched == Label8) {
        RunGuarded([this] { PhotoClick(); });
        return true;
    }
    if (watched == Label12) {
        optFindPhoto->setChecked(true);
        return true;
    }
    // setChecked would work even on a disabled button, so the enabled state is tested by hand. The
    // press is used up either way.
    if (watched == Label13) {
        if (optIDKid->isEnabled())
            optIDKid->setChecked(true);
        return true;
    }
    return false;
}

void frmEditBio::PhotoClick() {
    if (!ws_.settings.Photos)
        return;
    // Without a picture there is nobody to identify. The second choice is disabled then, and the
    // check mark moves to the first so that the disabled button cannot stay chosen.
    const bool pictureShown = !photo->pixmap().isNull();
    optIDKid->setEnabled(pictureShown);
    if (!pictureShown) {
        optFindPhoto->setChecked(true);
        SetForeColor(Label13, ColorFromBgr(kGreyBgr));
    }
    Frame3->show();
    Frame3->raise();
}

void frmEditBio::cmdCorrectPhotoClick() {
    // The next OK finds the register changed: it writes the record and shows
    // the record window again with the photo now linked.
    StuFlags->setText(StuFlags->text() + QStringLiteral("~"));
    TimerGuard timers(ws_.Timers());

    if (optFindPhoto->isChecked()) {
        ws_.lookup.NameToCheck = FromQt(StuName->text());
        // The answer decides the way on: resolveNow opens the link resolver and starts it at once,
        // otherwise the rows go to a window where the user picks a photo.
        UnresolvedList list = UnresolvedPhotos(ws_, false);
        if (list.resolveNow) {
            frmResPhotoLinks* resolver = ShowResolvePhotoLinks(ws_, parentWidget());
            resolver->cmdStartClick();
            return;
        }
        frmPhotos* photos = ShowPhotos(ws_, std::move(list.rows),
                                       ToQt(WhichPhotoCaption(FromQt(StuName->text()))), parentWidget());
        // The photo window does not block, so this editor may be gone when a photo is linked. The
        // QPointer turns null in that case and the callback does nothing. A deleted photo reports
        // false and does not press OK here either.
        QPointer<frmEditBio> self(this);
        photos->onChanged = [self](bool linked) {
            if (linked && self)
                RunGuarded([&] { self->Command1Click(); });
        };
        return;
    }

    // The photo shown pictures another student: it becomes that student's.
    const std::string edited =
        TrimRight(StudentRecord(ws_.store.students.Read(keepThisRecord_)).StudentNumber());
    // The lookup can leave another student current, so each way out below reads keepThisRecord_
    // again.
    const StudentLookup chosen = AskForStudent(ws_, std::string(kLinkPhotoTitle));
    if (!chosen.found) {
        ReadEditorRecord(ws_, keepThisRecord_);
        return;
    }
    // CurrentStudent is the student just found, while edited is the number of the student whose
    // record is open in the editor.
    const PhotoLinkChange change =
        LinkPhotoToStudent(ws_.settings, FromQt(photoFileName->text()), ws_.store.CurrentStudent, edited);
    // This has to follow the link call, which still needs the found student as the current one. It
    // comes before the result is tested so that a failure also leaves the edited record current.
    ReadEditorRecord(ws_, keepThisRecord_);
    if (change != PhotoLinkChange::Done) {
        Tell(ws_.platform, "The photo link file could not be changed. Nothing was changed.", "Correct Photo",
             MsgIcon::Exclamation);
        return;
    }
    // The picture now belongs to someone else, so the editor goes back to its state without a
    // photo. The empty pixmap also makes the next PhotoClick disable the identify choice.
    photo->setPixmap(QPixmap());
    Label8->show();
    photoFileName->setText(QStringLiteral("No Photo Available"));
    Frame3->hide();
}

}  // namespace varsen
