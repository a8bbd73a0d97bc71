#pragma once
// The biographical editor, opened without blocking from the record window
// for its student. It reads its boxes and calls student/EditBio.h.
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <map>

#include "platform/gui/QtText.h"
#include "student/EditBio.h"

namespace varsen {

class HelpTexts;
class WarningLabel;

class frmEditBio : public QDialog {
    Q_OBJECT
public:
    // `fieldKey` names the box the window starts in ("phone", "roll", ...);
    // `photo` and `photoName` are what the record window shows.
    frmEditBio(Workspace& ws, const std::string& fieldKey, const QPixmap& photo, const QString& photoName,
               QWidget* parent = nullptr);

    // The record the window edits; a rename moves it.
    long KeepThisRecord() const { return keepThisRecord_; }
    // The box the window starts in, or puts the focus back into.
    QLineEdit* Box(BioBox box) const;

    QGroupBox* Frame1;
    QLineEdit* StuName;
    QLineEdit* StuPhone;
    QLineEdit* StuRoll;
    QLineEdit* StuAdv;
    QLineEdit* StuGrade;
    QLineEdit* StuEthnic;
    QLineEdit* StuFlags;
    QLineEdit* TextStuNum;
    QLineEdit* textDate;
    QGroupBox* Frame2;
    QListWidget* ListFlags;
    QPushButton* Command3;
    QPushButton* cmdDeleteRecord;
    QCheckBox* chkHelp;
    QFrame* Shape1;
    QLabel* photo;
    QLabel* Label8;
    QLabel* Label11;
    QLabel* photoFileName;
    QGroupBox* Frame3;
    QRadioButton* optFindPhoto;
    QLabel* Label12;
    QRadioButton* optIDKid;
    QLabel* Label13;
    QPushButton* cmdCorrectPhoto;
    QPushButton* cmdCancelPhoto;
    QPushButton* Command1;
    QPushButton* Command2;
    WarningLabel* warning;
    QLabel* help;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls(const QPixmap& picture, const QString& photoName);
    QLineEdit* MakeBox(const char* name, const char* label, int left, int top, int width);
    void Fill();
    // The boxes as OK reads them; `typed` keeps what the record cannot hold.
    BioForm ReadForm(TypedText& typed) const;
    void ListFlagsDblClick(QListWidgetItem* item);
    void Command1Click();
    void Command3Click();
    void cmdDeleteRecordClick();
    // The photo correction (frmEditBioPhoto.cpp).
    void BuildPhotoCorrection();
    bool PhotoCorrectionEvent(QObject* watched, QEvent* event);
    void PhotoClick();
    void cmdCorrectPhotoClick();

    Workspace& ws_;
    BioBox startBox_;
    EditBioView view_;
    long keepThisRecord_ = 0;
    HelpTexts* helpTexts_ = nullptr;
    std::map<BioBox, QLineEdit*> boxes_;
};

// Opens the editor for the current student without blocking; it deletes
// itself when it closes. The record window's "&Edit Biographic" button
// calls this.
frmEditBio* ShowEditBio(Workspace& ws, const std::string& fieldKey, const QPixmap& photo,
                        const QString& photoName, QWidget* parent = nullptr);

}  // namespace varsen
