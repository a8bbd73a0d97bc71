#pragma once
// The import wizard: step 1 chooses the file, step 2 gives each field of a
// sample line its role, step 3 ticks the fields that may change, and "Next
// >>>" runs the import (maintenance/ImportData.h), after which the window
// closes. The network timers stay stopped while it is open.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/NetworkTimers.h"
#include "maintenance/ImportFile.h"
#include "store/Workspace.h"

namespace varsen {

class frmImport : public QDialog {
    Q_OBJECT
public:
    explicit frmImport(Workspace& ws, QWidget* parent = nullptr);

    // Step 1.
    QGroupBox* frameImport;
    QLabel* Label2;  // the prompt, in every step
    QLineEdit* fileList;
    QPushButton* cmdBrowse;
    QPushButton* cmdCancel;  // in every step until the import runs
    QPushButton* cmdNext;
    // Steps 2 and 3.
    std::array<QLabel*, kImportFieldLabels> TheData{};
    std::array<QCheckBox*, kImportFieldLabels> Check1{};
    std::array<QLabel*, kImportFieldLabels> LockedOut{};
    std::array<QRadioButton*, kImportRoleCount> Option1{};
    QLabel* Step3Label;
    QPushButton* Command1;  // "Show A Different Record"
    QPushButton* Command2;  // "Redo"
    QPushButton* Command4;  // "Next >>"
    QPushButton* Command6;  // "Next >>>"
    QProgressBar* ProgressBar;

    // "Next >" with `file` chosen: counts its lines and shows step 2.
    void cmdNextClick();

private:
    void cmdBrowseClick();
    void fill();
    void ShowField(std::size_t field, bool asked);
    void RoleClick(std::size_t option);
    void Redo();
    void ShowDifferentRecord();
    void Command4Click();
    void Command6Click();

    Workspace& ws_;
    std::optional<TimerGuard> timers_;
    std::filesystem::path importFile_;
    ImportText text_;
    std::size_t sampleLine_ = 0;
    std::vector<std::string> fields_;  // the sample line's fields, as many as the labels show
    std::vector<ImportRole> roles_;    // one for each field mapped so far
};

// Shows the wizard without blocking; it deletes itself when closed. On a
// workstation that may not import (its changes are not kept here) the user
// is told so and no window opens: nullptr.
frmImport* ShowImportWindow(Workspace& ws, QWidget* parent = nullptr);

}  // namespace varsen
