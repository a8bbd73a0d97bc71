#pragma once
// The spelling dialog: opened by the lookup for a name not found. It offers
// the nearest stored name and every student, can correct the stored spelling
// of the student chosen, asks again, or hands over to the lost-record search.
// In import mode it skips the name or stops the import instead. The model
// does the work; the window shows it and closes with the outcome of the
// button pressed.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "store/Workspace.h"
#include "store/lookup/LookupDialogModels.h"

namespace varsen {

class frmSpellCheck : public QDialog {
    Q_OBJECT
public:
    frmSpellCheck(Workspace& ws, SpellingDialogModel& model, QWidget* parent = nullptr);

    // What the dialog ended with; Cancel until a button ends it.
    const SpellingDialogOutcome& Outcome() const { return outcome_; }

    // Escape presses the second "Cancel" of import mode; otherwise the
    // dialog, which has no close box, ends only through its buttons.
    void reject() override;

    QLabel* Label1;
    QComboBox* Combo1;
    QPushButton* cmdOK;
    QPushButton* cmdReEnter;
    QPushButton* cmdCancel;
    QPushButton* cmdImprtCancel;
    QPushButton* cmdTryHard;
    QCheckBox* update;

private:
    void Finish(SpellingDialogOutcome outcome);
    void cmdOKClick();

    Workspace& ws_;
    SpellingDialogModel& model_;
    SpellingDialogOutcome outcome_;
};

}  // namespace varsen
