#pragma once
// The search of the daily backups for a vanished student: a student number
// is looked for in every backup of the student file, and the record found in
// one of them can be viewed (held in memory, nothing written) or restored.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "maintenance/LostRecordSearch.h"
#include "store/Workspace.h"
#include "store/records/RecordFile.h"

namespace varsen {

class QtRecordWindow;

class frmLostRecordSearch : public QWidget {
    Q_OBJECT
public:
    // `recordWindow` shows a viewed record; without one View does nothing.
    // `onCancel`, when given, runs after Cancel has closed the window.
    frmLostRecordSearch(Workspace& ws, QtRecordWindow* recordWindow, std::function<void()> onCancel,
                        QWidget* parent = nullptr);

    QLabel* Label1;  // the prompt
    QLineEdit* SearchID;
    QPushButton* cmdSearchOK;
    QPushButton* cmdSearchCancel;
    QLabel* Label5;
    QGroupBox* Frame1;  // "Select one:"
    std::array<QRadioButton*, 6> FoundRecord{};
    QPushButton* cmdViewRecord;
    QPushButton* cmdRestoreRecord;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void cmdSearchOKClick();
    void cmdViewRecordClick();
    void cmdRestoreRecordClick();
    std::optional<std::size_t> Chosen() const;

    Workspace& ws_;
    QtRecordWindow* recordWindow_;
    std::function<void()> onCancel_;
    std::vector<FoundBackupRecord> found_;
    // The extension file of the backup a viewed record came from: the record
    // window reads its history chain from it while it shows the record.
    RecordFile viewedExtensions_;
};

// Opens the search without blocking, over `parent`; the record window is the
// one the workspace has wired in.
void OpenLostRecordSearch(Workspace& ws, QWidget* parent, std::function<void()> onCancel = {});

}  // namespace varsen
