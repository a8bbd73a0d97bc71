/*
 * Lets the user tick which stages belong in one student's consequence mask and stores the ticked
 * set. ShowConsequenceMask is the way in: it checks that the workstation may change the mask, then
 * runs the window modally. The constructor builds the controls and ends with FillBoxes, which
 * derives each box from the mask passed in; the reset button runs the same method again. The ticks
 * stay in the boxes until SetMaskClick passes them on, and its result decides whether the dialog
 * is accepted, rejected or kept open.
 */
#include "entry/gui/frmAutoReports.h"

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/changes/Requests.h"

namespace varsen {

namespace {

constexpr int kCheckTop = 120;
// Twips from the top of one box to the next. Stage 7 starts at 120 + 6 * 330 = 2100 and, being 315
// high, ends at 2415, just clear of the reset button at 2520.
constexpr int kCheckPitch = 330;
constexpr int kBelowBio = 435;
constexpr int kRightOfBio = 270;

QString Text(std::string_view text) {
    return ToQt(std::string(text));
}

}  // namespace

frmAutoReports::frmAutoReports(Workspace& ws, std::uint8_t mask, QWidget* parent)
    : QDialog(parent), ws_(ws), mask_(mask) {
    setObjectName("frmAutoReports");
    setWindowTitle(Text(kMaskInitialCaption));
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, 6135, 5565);
    SetBackColor(this, ColorFromBgr(kLightYellowBgr));

    for (int stage = 1; stage <= kStageCount; ++stage) {
        auto* box = new QCheckBox(Text(kUnusedStepCaption), this);
        box->setObjectName(QString("Check%1").arg(stage));
        PlaceTwips(box, 240, kCheckTop + (stage - 1) * kCheckPitch, 3615, 315);
        // Connected to clicked, which setChecked does not raise: FillBoxes can tick boxes without
        // bringing up the reset button.
        connect(box, &QCheckBox::clicked, this, [this] { cmdReset->show(); });
        Check[static_cast<std::size_t>(stage)] = box;
    }

    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    PlaceTwips(Picture1, 4080, 120, 1815, 1455);

    cmdSetMask = MakeButton(this, "cmdSetMask", Text(kSetMaskCaption));
    PlaceTwips(cmdSetMask, 4080, 1800, 1815, 375);
    cmdCancel = MakeButton(this, "cmdCancel", Text(kMaskCancelCaption));
    PlaceTwips(cmdCancel, 4080, 2280, 1815, 375);
    cmdReset = MakeButton(this, "cmdReset", Text(kResetMarksCaption));
    PlaceTwips(cmdReset, 240, 2520, 2415, 375);
    cmdReset->hide();

    Frame1 = new QGroupBox(Text(kMaskHelpFrameCaption), this);
    Frame1->setObjectName("Frame1");
    PlaceTwips(Frame1, 120, 3000, 5895, 2445);
    lblHelp = new QLabel(ToQtLines(ConsequenceMaskHelpText()), Frame1);
    lblHelp->setObjectName("lblHelp");
    lblHelp->setWordWrap(true);
    lblHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblHelp->setFont(FormFont("MS Sans Serif", 7.8));
    PlaceTwips(lblHelp, 120, 240, 5655, 2085);

    connect(cmdSetMask, &QPushButton::clicked, this, [this] { RunGuarded([this] { SetMaskClick(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // mask_ keeps the value the window was opened with, so refilling drops whatever the user
    // ticked since.
    connect(cmdReset, &QPushButton::clicked, this, [this] {
        FillBoxes();
        cmdReset->hide();
    });

    FillBoxes();
}

void frmAutoReports::FillBoxes() {
    // This array counts stages from 0 and Check counts them from 1: stage 3 is boxes[2] and
    // Check[3].
    const auto boxes = ConsequenceMaskBoxes(ws_, mask_);
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const MaskStageBox& state = boxes[static_cast<std::size_t>(stage - 1)];
        QCheckBox* box = Check[static_cast<std::size_t>(stage)];
        box->setChecked(state.ticked);
        box->setText(ToQt(state.caption));
        box->setVisible(state.visible);
    }
}

void frmAutoReports::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // With the focus on "Cancel", a stray press of the space bar as the window opens stores
    // nothing.
    cmdCancel->setFocus();
}

void frmAutoReports::SetMaskClick() {
    std::array<bool, kStageCount> ticked{};
    for (int stage = 1; stage <= kStageCount; ++stage)
        ticked[static_cast<std::size_t>(stage - 1)] = Check[static_cast<std::size_t>(stage)]->isChecked();
    const MaskResult result = SetConsequenceMask(ws_, MaskFromBoxes(ticked));
    switch (result.status) {
        case MaskStatus::Set:
            accept();
            return;
        case MaskStatus::Refused:
            reject();
            return;
        // The window stays open with the ticks as they are, so the user can try again or cancel.
        case MaskStatus::FileError:
            Tell(ws_.platform,
                 std::string(kStudentRecordNotWritten) + FileErrorText(result.fileError) +
                     "), so the mask was not changed.",
                 "VRS", MsgIcon::Exclamation);
            return;
    }
}

bool ShowConsequenceMask(Workspace& ws, const QString& studentName, QWidget* bioWindow) {
    if (!MayChangeConsequenceMask(ws)) {
        WarnPrivilegeExceeded(ws);
        return false;
    }
    frmAutoReports window(ws, ws.store.CurrentStudent.ConsequenceMask(), bioWindow);
    window.setWindowTitle(Text(kMaskCaptionPrefix) + studentName);
    window.cmdReset->setText(Text(kResetMaskCaption));
    if (bioWindow)
        window.move(bioWindow->pos() + QPoint(twips(kRightOfBio), twips(kBelowBio)));
    else
        CentreOnScreen(&window);
    // A refused mask and a cancelled window both end in reject, so the caller gets false for
    // either.
    return window.exec() == QDialog::Accepted;
}

}  // namespace varsen
