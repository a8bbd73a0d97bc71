#pragma once
// The consequence-served window, opened without blocking from the record
// window for its student. It reads its controls and calls the rules of
// entry/ConsequencesServed.h.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "store/Workspace.h"

namespace varsen {

class WarningLabel;

class frmMarkConsServed : public QDialog {
    Q_OBJECT
public:
    explicit frmMarkConsServed(Workspace& ws, QWidget* parent = nullptr);

    QGroupBox* FrameCons;
    QListWidget* ListCons;
    QGroupBox* FrameDate;
    QLineEdit* TextDate;
    QCheckBox* chkFreshStart;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    WarningLabel* warning;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdOKClick();

    Workspace& ws_;
};

// Opens the window for the current student without blocking; it deletes
// itself when it closes. The record window's "&Served Consequence" button
// calls this.
frmMarkConsServed* ShowMarkConsServed(Workspace& ws, QWidget* parent = nullptr);

}  // namespace varsen
