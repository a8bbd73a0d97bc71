/*
 * Drives a PhotoLinkResolver through scanning, continuing and saving with a single button, showing
 * the current link beside the student it was matched to. cmdStartClick chooses by the resolver's
 * stage and the radio buttons between Save, ShowUnresolved and a scan; the scan reports through
 * ShowPanel, and ShowStage then relabels the button. If the link file changed in the meantime,
 * Save swaps in a fresh resolver and the work starts over. Unlinked photos open in a separate
 * photo window, which reports back through onChanged.
 */
#include "student/gui/frmResPhotoLinks.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QPointer>

#include "base/FileSystem.h"
#include "platform/Platform.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"
#include "student/PhotoList.h"
#include "student/gui/frmPhotos.h"

namespace varsen {

namespace {

constexpr int kResPhotoLinksFormWidth = 6495;
constexpr int kResPhotoLinksFormHeight = 3330;
// Wide enough for a whole name field in the panels.
constexpr int kPanelWidth = 2520;
// The byte order is blue, green, red: 0x800000 is blue 128 with no green or red, while 0x000080 is
// red 128.
constexpr std::uint32_t kResPhotoLinksBlueBgr = 0x800000;
constexpr std::uint32_t kDarkRedBgr = 0x000080;
constexpr const char* kChangedMeanwhileText =
    "The photo link file was changed while the links were being resolved, so nothing was saved. Press "
    "Start to resolve the links again.";

// The label starts 90 twips inside the panel and is 180 narrower than it, 2520 - 180 = 2340, which
// leaves 90 on the right as well.
QLabel* PanelLabel(QGroupBox* frame, const char* name, const char* text, int top) {
    auto* label = MakePlaced<QLabel>(frame, name, QString::fromLatin1(text), 90, top, kPanelWidth - 180, 240);
    SetForeColor(label, ColorFromBgr(kWhiteBgr));
    return label;
}

QGroupBox* Panel(QWidget* parent, const char* name, const char* heading, int left, int height,
                 std::uint32_t colour) {
    auto* frame =
        MakePlaced<QGroupBox>(parent, name, QString::fromLatin1(heading), left, 120, kPanelWidth, height);
    frame->setAutoFillBackground(true);
    SetBackColor(frame, ColorFromBgr(colour));
    SetForeColor(frame, ColorFromBgr(kWhiteBgr));
    return frame;
}

}  // namespace

// The resolver is created before the widgets because Option2 and cmdStart take their enabled state
// from it.
frmResPhotoLinks::frmResPhotoLinks(Workspace& ws, QWidget* parent)
    : QDialog(parent), ws_(ws), resolver_(std::make_unique<PhotoLinkResolver>(ws)) {
    setObjectName("frmResPhotoLinks");
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kResPhotoLinksFormWidth, kResPhotoLinksFormHeight);
    setAutoFillBackground(true);
    SetBackColor(this, ColorFromBgr(kLightYellowBgr));
    setWindowTitle(QStringLiteral("Resolve Photo Links"));

    // Lies at the same place as the photo and is created first, so it stays underneath and shows
    // as a white area until a picture is set.
    auto* ground = new QLabel(this);
    ground->setObjectName("Shape1");
    PlaceTwips(ground, 90, 120, 1155, 1440);
    ground->setAutoFillBackground(true);
    SetBackColor(ground, ColorFromBgr(kWhiteBgr));
    photo = new QLabel(this);
    photo->setObjectName("photo");
    // Stretches the picture to the label's size without keeping its proportions.
    photo->setScaledContents(true);
    PlaceTwips(photo, 90, 120, 1155, 1440);
    yellowName = MakePlaced<QLabel>(this, "yellowName", QString(), 90, 1680, 3735, 255);
    yellowName->setAlignment(Qt::AlignCenter);

    LinkFrame = Panel(this, "LinkFrame", "LINK DATA", 1305, 1500, kResPhotoLinksBlueBgr);
    linkName = PanelLabel(LinkFrame, "linkName", "Link Name", 225);
    linkID = PanelLabel(LinkFrame, "linkID", "Link ID", 465);
    linkGrade = PanelLabel(LinkFrame, "linkGrade", "Link Grade", 705);
    PhotoFile = PanelLabel(LinkFrame, "PhotoFile", "Photo File Name", 945);
    counter = PanelLabel(LinkFrame, "counter", "Counter", 1185);
    // The link panel ends at 1305 + 2520 = 3825, so starting at 3900 leaves a gap of 75 twips.
    VrsFrame = Panel(this, "VrsFrame", "VRS DATA", 3900, 1020, kDarkRedBgr);
    StudentName = PanelLabel(VrsFrame, "StudentName", "Student Name", 225);
    StudentID = PanelLabel(VrsFrame, "StudentID", "Student ID", 465);
    StudentGrade = PanelLabel(VrsFrame, "StudentGrade", "Student Grade", 705);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    PlaceTwips(ProgressBar1, 3900, 1260, kPanelWidth, 240);
    ProgressBar1->hide();

    Option1 =
        MakePlaced<QRadioButton>(this, "Option1", QStringLiteral("Scan all links"), 90, 2040, 2400, 255);
    Option1->setChecked(true);
    Option2 = MakePlaced<QRadioButton>(this, "Option2", QStringLiteral("View Unresolved Photos"), 90, 2310,
                                       2400, 255);
    Option2->setEnabled(resolver_->HasUnresolved());
    skip = MakePlaced<QCheckBox>(this, "skip", QStringLiteral("Skip Staff Members"), 90, 2580, 2400, 255);

    cmdStart = MakeButton(this, "cmdStart", QStringLiteral("Start"));
    PlaceTwips(cmdStart, 3900, 2040, 1200, 375);
    cmdStart->setDefault(true);
    cmdStart->setEnabled(resolver_->Ready());
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Cancel"));
    PlaceTwips(cmdCancel, 5220, 2040, 1200, 375);
    connect(cmdStart, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdStartClick(); }); });
    // Nothing of the scan is written: the link file and the records stay as
    // they were.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    CentreOnScreen(this);
}

frmResPhotoLinks::~frmResPhotoLinks() = default;

void frmResPhotoLinks::ShowPanel(const ResolverPanel& panel) {
    linkName->setText(ToQt(panel.linkName));
    linkID->setText(ToQt(panel.linkID));
    linkGrade->setText(ToQt(panel.linkGrade));
    PhotoFile->setText(ToQt(panel.PhotoFile));
    counter->setText(ToQt(panel.counter));
    StudentName->setText(ToQt(panel.StudentName));
    StudentID->setText(ToQt(panel.StudentID));
    StudentGrade->setText(ToQt(panel.StudentGrade));
    yellowName->setText(ToQt(panel.yellowName));
    // A link whose picture is missing keeps the picture shown before.
    if (panel.picture) {
        QPixmap picture;
        // A file that exists but cannot be read as a picture also leaves the earlier picture in
        // place.
        if (picture.load(QString::fromStdString(panel.picture->string())))
            photo->setPixmap(picture);
    }
}

// Besides setting the text, this brings back the button that cmdStartClick hides for a scan, so it
// has to follow a finished scan.
void frmResPhotoLinks::ShowStage() {
    switch (resolver_->Stage()) {
        case ResolverStage::Start:
            cmdStart->setText(QStringLiteral("Start"));
            break;
        case ResolverStage::Continue:
            cmdStart->setText(QStringLiteral("Continue"));
            break;
        // Both stages read "Save" because cmdStartClick sends both to Save(), which lets a failed
        // copy to the shared folder be repeated.
        case ResolverStage::Save:
        case ResolverStage::Saved:
            cmdStart->setText(QStringLiteral("Save"));
            break;
    }
    cmdStart->show();
}

void frmResPhotoLinks::cmdStartClick() {
    const ResolverStage stage = resolver_->Stage();
    // Tested before the radio buttons: once the resolver is ready to save, Option2 no longer
    // affects what the button does.
    if (stage == ResolverStage::Save || stage == ResolverStage::Saved)
        return Save();
    if (Option2->isChecked())
        return ShowUnresolved();
    cmdStart->hide();
    // The maximum is at least 1 because Qt shows a range of 0 to 0 as a busy indicator. With no
    // links the bar runs from 0 to 1.
    ProgressBar1->setRange(0, static_cast<int>(std::max<long>(resolver_->Total(), 1)));
    ProgressBar1->show();
    // The scan's callback processes events, during which the window can be destroyed. The pointer
    // then becomes null and the members below must not be touched.
    QPointer<frmResPhotoLinks> alive(this);
    resolver_->Scan(skip->isChecked(), [this](const ResolverPanel& panel) {
        ShowPanel(panel);
        // The leading zero makes an empty counter convert to 0 instead of throwing; "37" becomes
        // "037", which std::stoi reads as decimal 37. The result is capped at the bar's maximum.
        ProgressBar1->setValue(std::min(ProgressBar1->maximum(), std::stoi("0" + panel.counter)));
        // Lets the window repaint during the scan while clicks and keys are held back, so the user
        // cannot start a second scan from inside the first.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    if (!alive)
        return;
    ShowPanel(resolver_->Panel());
    ShowStage();
}

// Has three outcomes: a changed link file discards the scan, a file error keeps the resolver and
// the window for another try, and success closes the window.
void frmResPhotoLinks::Save() {
    const ResolverSave saved = resolver_->Save();
    if (saved.changedMeanwhile) {
        Tell(ws_.platform, kChangedMeanwhileText, "Resolve Photo Links", MsgIcon::Exclamation);
        // Destroys the old resolver before the new one is constructed; the assignment alone would
        // let both exist for a moment.
        resolver_.reset();
        resolver_ = std::make_unique<PhotoLinkResolver>(ws_);
        Option2->setEnabled(resolver_->HasUnresolved());
        ShowStage();
        return;
    }
    if (saved.error != kFileOk) {
        // Written but not shared: Save copies it again.
        const std::string what = saved.written ? "The photo links were saved but could not be copied to the "
                                                 "shared folder: "
                                               : "The photo links could not be saved: ";
        Tell(ws_.platform, what + FileErrorText(saved.error) + ". Press Save to try again.",
             "Resolve Photo Links", MsgIcon::Exclamation);
        return;
    }
    accept();
}

void frmResPhotoLinks::ShowUnresolved() {
    UnresolvedList list = UnresolvedPhotos(ws_, skip->isChecked());
    if (list.resolveNow) {
        // Option1 must be checked before cmdStartClick is called. With Option2 still checked, that
        // method would come straight back here and the two would call each other without end.
        Option1->setChecked(true);
        show();
        // A scan starts by itself only from the first stage; in a later stage the window is just
        // shown and the user presses the button.
        if (resolver_->Stage() == ResolverStage::Start)
            cmdStartClick();
        return;
    }
    // The photo window gets this window's parent, not this window, so it can outlive it. That is
    // why the callback below holds a QPointer instead of a plain this.
    frmPhotos* photos =
        ShowPhotos(ws_, std::move(list.rows), ToQt(std::string(kUnlinkedPhotosCaption)), parentWidget());
    QPointer<frmResPhotoLinks> self(this);
    photos->onChanged = [self](bool linked) {
        if (!self)
            return;
        // A linked photo closes the resolver window, whereas a deleted one lists the remaining
        // photos again if Option2 is still chosen.
        if (linked)
            self->close();
        else if (self->Option2->isChecked())
            self->ShowUnresolved();
    };
}

// The returned pointer is valid only until the window closes. Accept and reject count as closing
// too, because QDialog deletes a dialog with this attribute when it is done.
frmResPhotoLinks* ShowResolvePhotoLinks(Workspace& ws, QWidget* parent) {
    auto* window = new frmResPhotoLinks(ws, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

}  // namespace varsen
