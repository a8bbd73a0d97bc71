#pragma once
// The parent-contact window, opened without blocking from the record window
// for its student. It reads its controls and calls student/ParentContacts.h.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "student/ParentContacts.h"

namespace varsen {

class WarningLabel;

class frmParentContacts : public QDialog {
    Q_OBJECT
public:
    explicit frmParentContacts(Workspace& ws, QWidget* parent = nullptr);

    // The record the contact is for, taken when the window opened.
    long KeepThisRecord() const { return view_.recordNumber; }

    QGroupBox* Frame1;
    QListWidget* ListContacts;
    QGroupBox* Frame2;
    QLineEdit* TextDate;
    QGroupBox* Frame4;
    QLineEdit* TextStaff;
    QListWidget* ListStaff;
    QPushButton* Command1;
    QPushButton* Command2;
    WarningLabel* warning;
    QLabel* Image1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void TextStaffChange();
    void Command1Click();

    Workspace& ws_;
    ParentContactsView view_;
};

// Opens the window for the current student without blocking; it deletes
// itself when it closes. The record window's "Record Parent &Contacts"
// button calls this.
frmParentContacts* ShowParentContacts(Workspace& ws, QWidget* parent = nullptr);

}  // namespace varsen
