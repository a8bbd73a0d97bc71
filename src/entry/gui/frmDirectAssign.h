#pragma once
// The direct administrative assignment window, opened without blocking from
// the record window for its student. It reads its controls and calls the
// rules of entry/DirectAssign.h.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "entry/DirectAssign.h"
#include "store/Workspace.h"
#include "store/changes/StudentWrites.h"

namespace varsen {

class WarningLabel;

// The staff box's change handler the windows with a staff box and a staff
// list share: a character a staff code cannot hold beeps and is taken out,
// and the list selects the code typed so far (or nothing).
void FollowStaffBox(const Platform& platform, QLineEdit* box, QListWidget* list,
                    const std::vector<std::string>& staffCodes);

class frmDirectAssign : public QDialog {
    Q_OBJECT
public:
    explicit frmDirectAssign(Workspace& ws, QWidget* parent = nullptr);

    // However the window ends (a button, Escape, the close box).
    void done(int result) override;

    QLineEdit* TextName;
    QGroupBox* FrameInfraction;
    QListWidget* ListInfraction;
    QLineEdit* TextInfraction;
    QGroupBox* FrameCons;
    QListWidget* ListCons;
    QLineEdit* TextCons;
    QGroupBox* FrameStaff;
    QLineEdit* TextStaff;
    QListWidget* ListStaff;
    QLabel* LabelDate;
    QLineEdit* TextDate;
    QGroupBox* FrameHold;
    std::array<QRadioButton*, 4> optVR;
    QGroupBox* FrameBravo;
    std::array<QRadioButton*, 6> Bravo;
    QPushButton* cmdAboutBravo;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdForce;
    QPushButton* cmdLock;
    QPushButton* cmdFreshStart;
    QPushButton* cmdRestartMarker;
    QCheckBox* chkHoldWindow;
    WarningLabel* warning;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void Fill();
    DirectAssignForm ReadForm() const;
    // Shows what a button did; true when the window is to close.
    bool Show(const DialogResult& result);

    void TextStaffChange();
    void ListStaffClick(QListWidgetItem* item);
    void ListInfractionClick(QListWidgetItem* item);
    void ListConsClick(QListWidgetItem* item);
    void optVRClick(int index);
    void BravoClick(int index);
    void cmdOKClick();
    void cmdForceClick();
    void cmdFreshStartClick();
    void cmdLockClick();

    Workspace& ws_;
    DirectAssignView view_;
};

// Opens the window for the current student without blocking; it deletes
// itself when it closes. The record window's "&Administrative Assignment"
// button calls this.
frmDirectAssign* ShowDirectAssign(Workspace& ws, QWidget* parent = nullptr);

}  // namespace varsen
