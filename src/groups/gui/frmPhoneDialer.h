#pragma once
// "Export to Phone Dialer": builds a list of students from the member list
// (or takes the previous one), lets the user edit and sort it and writes it
// as the file a telephone-messaging service reads, in six numbered steps.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRect>
#include <string>
#include <vector>

#include "groups/MemberList.h"

namespace varsen {

struct Workspace;

class frmPhoneDialer : public QDialog {
    Q_OBJECT
public:
    // `rows` and `caption` are the member list's grid rows and window
    // caption at the moment it opened this window.
    frmPhoneDialer(Workspace& ws, std::vector<MemberRow> rows, std::string caption,
                   QWidget* parent = nullptr);

    // Places the window 300 twips below the top of the member list window
    // (`listFrame`, in screen pixels) and 100 twips inside its right edge.
    void PlaceBeside(const QRect& listFrame);
    // The school's layout decides the file name and the header.
    void Form_Activate();

    void cmdViewPhoneListClick();
    void cmdAppendLastListClick();
    void PhoneListClick();
    void cmdRemoveNameClick();
    void cmdSortListClick();
    void cmdViewRecordClick();
    void cmdBuildPhoneListClick();

    // The list's lines in order.
    std::vector<std::string> Lines() const;

    QLabel* Label1;
    QLabel* Shape1;
    QCheckBox* chkOnlyOwes;
    QLabel* Label2;
    QPushButton* cmdViewPhoneList;
    QPushButton* cmdAppendLastList;
    QLabel* Label3;
    QPushButton* cmdRemoveName;
    QLabel* Label5;
    QLabel* Label4;
    QCheckBox* chkNoHeader;
    QLineEdit* FileHeader;
    QLabel* Label6;
    QLineEdit* exportFileName;
    QLabel* Label8;
    QCheckBox* chkHardCopy;
    QPushButton* cmdBuildPhoneList;
    QListWidget* PhoneList;
    QLabel* phoneCount;
    QPushButton* cmdSortList;
    QPushButton* cmdViewRecord;
    QPushButton* cmdCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetLines(const std::vector<std::string>& lines);
    void ShowCount();
    void ResetRemove();

    Workspace& ws_;
    std::vector<MemberRow> rows_;
    std::string caption_;
};

// Opens the window over the member list's right edge without waiting; it
// is deleted when it closes.
frmPhoneDialer* OpenPhoneDialer(Workspace& ws, std::vector<MemberRow> rows, std::string caption,
                                const QRect& listFrame, QWidget* parent = nullptr);

}  // namespace varsen
