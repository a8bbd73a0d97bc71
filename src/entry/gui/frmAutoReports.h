#pragma once
// The consequence-mask window: one check box per stage the site uses, ticked
// for the stages the current student may be given. "Set Mask" stores the
// ticked set as the student's ConsequenceMask.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <cstdint>

#include "entry/ConsequenceMask.h"
#include "store/Workspace.h"

namespace varsen {

class frmAutoReports : public QDialog {
    Q_OBJECT
public:
    // `mask` is the set the boxes start from and the reset button goes back to.
    frmAutoReports(Workspace& ws, std::uint8_t mask, QWidget* parent = nullptr);

    // Check[1] to Check[7]; Check[0] is unused.
    std::array<QCheckBox*, kStageCount + 1> Check{};
    QPushButton* cmdSetMask;
    QPushButton* cmdCancel;
    QPushButton* cmdReset;
    QGroupBox* Frame1;
    QLabel* lblHelp;
    QLabel* Picture1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillBoxes();
    void SetMaskClick();

    Workspace& ws_;
    std::uint8_t mask_;
};

// The biographical window's "Consequence Mask" button: edits the current
// student's mask in the window, shown modally with the caption
// "Consequence Mask for " + `studentName`, 435 twips below and 270 twips
// right of `bioWindow` (centred when there is none). Returns whether a new
// mask was stored and written. On a workstation that may not change the mask
// the user is told so and no window opens.
bool ShowConsequenceMask(Workspace& ws, const QString& studentName, QWidget* bioWindow);

}  // namespace varsen
