#pragma once
// The history editor: every entry of the current student's history and
// extension chain in a grid, and the three small frames that move an event
// to another date, give it another staff member or another stage character.
// A click in the first column deletes or restores an event; the code and
// description columns open the code dialogs. It takes the record window's
// place while it is open; "Done" puts the history in date order and shows
// the record window again.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "student/HistoryEditor.h"

namespace varsen {

struct Workspace;
class GridAdapter;
class WarningLabel;

class frmEditHistory : public QDialog {
    Q_OBJECT
public:
    // Edits record `recordNumber`, the current student.
    frmEditHistory(Workspace& ws, long recordNumber, QWidget* parent = nullptr);

    // Selects the event that holds grid row `row` and keeps its first row.
    void HighlightRow(int row);
    // Empties the grid and fills it again from the record files.
    void fillGrid();
    // The first row of the selected event (WorkValue).
    int WorkValue() const { return workValue_; }

    QLabel* kid;
    WarningLabel* warning;
    QPushButton* Command1;  // Done
    GridAdapter* grdVideoExtra;
    QGroupBox* frameEditDate;
    QLineEdit* TextDate;
    QPushButton* Command2;  // OK (date)
    QPushButton* Command3;  // Cancel
    QGroupBox* frameEditStaff;
    QListWidget* listStaff;
    QLineEdit* textStaff;
    QPushButton* Command4;  // OK (staff)
    QPushButton* Command5;  // Cancel
    QGroupBox* frameEditCons;
    QLineEdit* textCons;
    QPushButton* Command7;  // OK (consequence character)
    QPushButton* Command6;  // Cancel

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFrames();
    void HideFrames();
    void GridClick();
    void OpenEditDialog(int row);
    void Apply(const HistoryEditOutcome& outcome, QGroupBox* frame);
    void SelectRow(int row);
    void Command1Click();
    void Command2Click();
    void Command4Click();
    void Command7Click();
    void CancelFrame(QGroupBox* frame);
    ShownEvent SelectedEvent() const;

    Workspace& ws_;
    long recordNumber_;
    EditorGrid grid_;
    int workValue_ = 0;
    int lastRow_ = 0;
};

// The record window's "Edit History": closes the record window (keeping the
// current record) and shows the editor over the current student without
// blocking; null when there is no current student.
frmEditHistory* ShowEditHistory(Workspace& ws, QWidget* parent = nullptr);

}  // namespace varsen
