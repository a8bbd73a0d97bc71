#pragma once
// The history editor's two twin code dialogs: frmEditInfraction changes the
// code of an infraction entry ("D", "M"), frmEditTimeOut that of a minor
// infraction entry ("T", "m"). Both are shown without blocking the history
// editor, which redraws its grid when told that the entry changed.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <string>

#include "entry/EditEntry.h"
#include "store/Workspace.h"

namespace varsen {

class WarningLabel;

class EditEntryDialog : public QDialog {
    Q_OBJECT
public:
    QLabel* currentItem;
    QGroupBox* Frame1;
    QListWidget* listInfraction;
    QPushButton* Command8;  // Cancel
    QPushButton* Command9;  // OK

    EntryEditor Editor() const { return editor_; }
    int EntryNumber() const { return entryNumber_; }

signals:
    // The entry's code was changed and stored: the history editor redraws its
    // grid (fillGrid) and selects row `entryNumber` over columns 0 to 7.
    void entryEdited(int entryNumber);

protected:
    // `openedEntry` is entry `entryNumber` of the current student as the
    // history editor showed it.
    EditEntryDialog(Workspace& ws, EntryEditor editor, int entryNumber, std::string openedEntry,
                    int widthTwips, int heightTwips, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void okClick();
    void Say(const std::string& text);

    Workspace& ws_;
    EntryEditor editor_;
    int entryNumber_;
    std::string openedEntry_;
};

class frmEditInfraction : public EditEntryDialog {
    Q_OBJECT
public:
    frmEditInfraction(Workspace& ws, int entryNumber, std::string openedEntry, QWidget* parent = nullptr);
};

class frmEditTimeOut : public EditEntryDialog {
    Q_OBJECT
public:
    frmEditTimeOut(Workspace& ws, int entryNumber, std::string openedEntry, QWidget* parent = nullptr);
};

// What the history editor does on a click in the consequence or code column
// of its grid: opens, without blocking, the dialog for entry `entryNumber`
// (grid column 0) of the current student, with the texts of grid columns 1,
// 2 and 6 appended to its "Current Item: " caption, each followed by a blank.
// The history editor's warning label is hidden while the dialog is open.
// For an entry of any other kind it beeps and warns "It would be better to
// delete this item and re-enter it correctly." and returns null.
EditEntryDialog* ShowEditEntryDialog(Workspace& ws, int entryNumber, const QStringList& itemTexts,
                                     QWidget* historyEditor, WarningLabel* warning);

}  // namespace varsen
