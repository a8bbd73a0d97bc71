#pragma once
// The duplicate-names dialog: opened by the lookup when the student found
// shares the name with the records next to it. It offers the students of
// that name, at most twelve, and makes the one chosen current. The model
// does the work; the window shows it and closes with the outcome of the way
// the user left it.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "store/Workspace.h"
#include "store/lookup/LookupDialogModels.h"

namespace varsen {

class frmDuplicateNames : public QDialog {
    Q_OBJECT
public:
    frmDuplicateNames(Workspace& ws, DuplicateNamesModel& model, QWidget* parent = nullptr);

    // What the dialog ended with; Cancel until the user ends it.
    const DuplicateNamesOutcome& Outcome() const { return outcome_; }

    // Escape presses "Cancel".
    void reject() override;

    QLabel* Label1;
    QGroupBox* Frame1;
    // The entries, objectName "DupeOption0" to "DupeOption11"; those past the
    // group's size are hidden.
    std::array<QRadioButton*, kMaxDuplicateEntries> DupeOption{};
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The close box takes the current student, as "OK" does.
    void closeEvent(QCloseEvent* event) override;

private:
    void Finish(DuplicateNamesOutcome outcome);
    // Beside the main window's top-left corner, or in the middle of the
    // screen when there is no main window.
    void PlaceOverMainWindow();

    Workspace& ws_;
    DuplicateNamesModel& model_;
    DuplicateNamesOutcome outcome_;
};

}  // namespace varsen
