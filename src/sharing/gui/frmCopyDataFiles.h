#pragma once
// The copy window: shows a copy of the data set between two folders while
// the copy engine runs it (which stage runs, the progress, the folders, and
// when it waits for another user, which the user may stop with Cancel).
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "sharing/CopyEngine.h"

namespace varsen {

class frmCopyDataFiles : public QDialog, public CopyView {
    Q_OBJECT
public:
    explicit frmCopyDataFiles(QWidget* parent = nullptr);

    void Open(const std::string& from, const std::string& to) override;
    void ShowStatus(std::string_view text, bool waiting) override;
    void ShowStage(CopyStage stage, StageState state) override;
    void ShowProgress(int value) override;
    void Pause(std::chrono::milliseconds span) override;
    bool CancelRequested() override { return cancelled_; }
    void Close() override;

    QLabel* Label4;  // the status
    QFrame* Frame1;
    QLabel* Label1;  // the three stages
    QLabel* Label2;
    QLabel* Label3;
    QProgressBar* ProgressBar1;
    QLabel* Label5;          // from:
    QLabel* Label6;          // to:
    QPushButton* cmdCancel;  // shown while the copy waits for another user

private:
    QLabel* StageLabel(CopyStage stage) const;
    bool placed_ = false;
    bool cancelled_ = false;
};

}  // namespace varsen
