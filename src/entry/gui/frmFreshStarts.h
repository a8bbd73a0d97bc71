#pragma once
// The whole-school fresh-start window, shown modally once the verification
// code was typed. It reads its grade boxes and calls entry/FreshStarts.h.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <array>

#include "store/Workspace.h"

namespace varsen {

class frmFreshStarts : public QDialog {
    Q_OBJECT
public:
    explicit frmFreshStarts(Workspace& ws, QWidget* parent = nullptr);

    QGroupBox* FrameGrades;
    std::array<QCheckBox*, 13> includeGrade;
    QProgressBar* ProgressBar1;
    QPushButton* cmdContinue;
    QPushButton* cmdCancel;

private:
    void cmdContinueClick();

    Workspace& ws_;
};

// The utilities window's "Give everyone a Fresh Start": asks for the
// verification code in a masked box and shows the window modally only when
// it is the site's code.
void ShowFreshStarts(Workspace& ws, QWidget* parent = nullptr);

}  // namespace varsen
