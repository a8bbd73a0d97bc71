#pragma once
// The name dialog: opened by the lookup for a name typed as a single word. It
// lists the students whose name holds the word, hands the family name to the
// spelling dialog, asks again, or shows the photos of the students found. The
// model does the work; the window shows it and closes with the outcome of
// the button pressed.
#include <QDialog>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "store/Workspace.h"
#include "store/lookup/LookupDialogModels.h"

namespace varsen {

class frmShortName : public QDialog {
    Q_OBJECT
public:
    frmShortName(Workspace& ws, NameDialogModel& model, QWidget* parent = nullptr);

    // What the dialog ended with; Cancel until a button ends it.
    const NameDialogOutcome& Outcome() const { return outcome_; }

    // The dialog has no Escape button; its close box gives up, as Cancel does.
    void reject() override {}

    QPushButton* cmdFirstName;
    QPushButton* cmdOK;
    QPushButton* cmdLastName;
    QPushButton* cmdReEnter;
    QPushButton* cmdCancel;
    QPushButton* cmdPhotos;
    QProgressBar* progressBar1;
    QListWidget* lstFirstNames;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Caption, list and buttons as the model stands.
    void ShowModel();
    void SyncList();
    void Finish(NameDialogOutcome outcome);
    void cmdFirstNameClick();
    void cmdReEnterClick();

    Workspace& ws_;
    NameDialogModel& model_;
    NameDialogOutcome outcome_;
};

}  // namespace varsen
