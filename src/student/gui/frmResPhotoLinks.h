#pragma once
// The photo link resolver's window: the link being resolved beside the
// student it was matched to, the scan's start, continue and save button,
// and the list of unlinked photos.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "student/PhotoLinkResolver.h"

namespace varsen {

class frmResPhotoLinks : public QDialog {
    Q_OBJECT
public:
    explicit frmResPhotoLinks(Workspace& ws, QWidget* parent = nullptr);
    ~frmResPhotoLinks() override;

    // "Start", "Continue" or "Save", by the resolver's stage.
    void cmdStartClick();
    // Lists the unlinked photos in the photo window.
    void ShowUnresolved();

    QLabel* photo;
    QLabel* yellowName;
    QGroupBox* LinkFrame;
    QLabel* linkName;
    QLabel* linkID;
    QLabel* linkGrade;
    QLabel* PhotoFile;
    QLabel* counter;
    QGroupBox* VrsFrame;
    QLabel* StudentName;
    QLabel* StudentID;
    QLabel* StudentGrade;
    QProgressBar* ProgressBar1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QCheckBox* skip;
    QPushButton* cmdStart;
    QPushButton* cmdCancel;

private:
    void ShowPanel(const ResolverPanel& panel);
    void Save();
    void ShowStage();

    Workspace& ws_;
    std::unique_ptr<PhotoLinkResolver> resolver_;
};

// Shows the window without blocking; it deletes itself when it closes.
frmResPhotoLinks* ShowResolvePhotoLinks(Workspace& ws, QWidget* parent = nullptr);

}  // namespace varsen
