#pragma once
// The photo window: ten photos with their names from a list of students or
// of unlinked photos, stepped by one student or one row, enlarged on a
// click; from it the user opens a student's record and, for unlinked
// photos, deletes a photo or links it to a student.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <functional>
#include <vector>

#include "student/PhotoList.h"

namespace varsen {

class frmPhotos : public QDialog {
    Q_OBJECT
public:
    frmPhotos(Workspace& ws, std::vector<PhotoListRow> rows, const QString& caption,
              QWidget* parent = nullptr);

    // Told after a photo was linked to a student (true) or deleted (false);
    // the window closes afterwards.
    std::function<void(bool linked)> onChanged;

    std::array<QGroupBox*, PhotoWindowModel::kSlots> Frame{};
    std::array<QLabel*, PhotoWindowModel::kSlots> photo{};
    std::array<QLabel*, PhotoWindowModel::kSlots> student{};
    QLabel* OurRef;
    QGroupBox* EnlargeFrame;
    QLabel* enlargement;
    QLabel* bigName;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* cmdLinkPhoto;
    QPushButton* cmdDeletePhoto;
    QGroupBox* frmDeleteOK;
    QLabel* deletePhoto;
    QLabel* DeleteLinkID;
    QLabel* DeleteLinkName;
    QLabel* DeleteFileName;
    QLabel* deleteQuestion;
    QPushButton* Command8;
    QPushButton* Command9;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command5;
    QPushButton* Command6;
    QPushButton* Command7;

    const PhotoWindowModel& Model() const { return model_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildSlots();
    void BuildEnlarged();
    void BuildDeleteConfirmation();
    void Fill();
    void Step(void (PhotoWindowModel::*step)());
    void Enlarge(int slot);
    void GoToRecord(int slot);
    void cmdDeletePhotoClick();
    void Command8Click();
    void cmdLinkPhotoClick();
    QPixmap PictureOf(const PhotoListRow& row) const;

    Workspace& ws_;
    PhotoWindowModel model_;
    int bigSlot_ = -1;
};

// Shows the window without blocking over `parent`; it deletes itself when
// it closes.
frmPhotos* ShowPhotos(Workspace& ws, std::vector<PhotoListRow> rows, const QString& caption,
                      QWidget* parent = nullptr);

// The name dialog's "Show Photos": the students it found, under its caption.
frmPhotos* ShowFoundPhotos(Workspace& ws, const FoundPhotos& found, QWidget* parent = nullptr);

}  // namespace varsen
