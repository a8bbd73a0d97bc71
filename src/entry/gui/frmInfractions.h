#pragma once
// The entry window: a day's infractions, or minor infractions, for many
// students at once. Each "Next" checks one entry and puts its rows on top of
// the grid; "Done" hands the grid's entries to the mode's encoder and
// closes the window. Nothing reaches a student's record before "Done".
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <optional>
#include <vector>

#include "entry/EntryWindow.h"
#include "entry/SharedBatches.h"
#include "store/Workspace.h"

namespace varsen {

class GridAdapter;
class TypeOverMark;
class WarningLabel;

class frmInfractions : public QDialog {
    Q_OBJECT
public:
    // Sets the window up in the mode ws.MinorMode names at this moment; the
    // window keeps that mode for its whole life.
    explicit frmInfractions(Workspace& ws, QWidget* parent = nullptr);
    ~frmInfractions() override;

    bool MinorMode() const { return minorMode_; }
    const EntryGrid& Grid() const { return grid_; }

    // Escape presses Cancel.
    void reject() override;

    GridAdapter* InfractionGrid;
    QLabel* counter;
    QLineEdit* StuName;
    QLineEdit* StaffCode;
    QLineEdit* InfractCode;
    QLabel* lblStudent;
    QLabel* lblStaff;
    QLabel* lblCode;
    WarningLabel* warning;
    QPushButton* Command1;  // "Next"
    QPushButton* cmdDone;
    QPushButton* Command3;  // "Cancel"
    QPushButton* cmdDelete;
    QPushButton* cmdCancelDelete;
    QPushButton* cmdUndoClear;
    QPushButton* cmdOverRide;
    QGroupBox* fraDate;
    QLineEdit* TextDate;
    QPushButton* cmdDayBack;
    QPushButton* cmdDayOn;
    QLabel* lblPageKeys;
    QCheckBox* chkChangeAll;
    QLabel* lblChangeAll;
    QGroupBox* fraHint;
    // The publisher's part: other users' waiting and unfinished batches, its
    // own batch logs, and the notice over a reloaded log.
    QGroupBox* fraAltEntry;  // "Other's Entries:"
    QListWidget* listAltEntry;
    QGroupBox* fraWorking;  // "Currently Working:"
    QListWidget* listWorking;
    QGroupBox* fraPrevious;  // "Previous Entries:"
    QListWidget* SortedFiles;
    QGroupBox* Frame4;
    QLabel* lblPrevious;

    // Shows one waiting message for this user.
    void CheckMyMessages();
    // Relists the waiting and unfinished batches of the mode's folder.
    void RefreshAltEntry();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window has no close box; a close from elsewhere is a Cancel.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildGrid();
    void BuildBoxes();
    void BuildButtons();
    void BuildDateFrame();
    void BuildHint();
    void BuildSharing();
    void SharingSetUp();
    void ShowAltLists(const AltEntryLists& lists);
    void Load();
    void OfferNotEntered();
    // The entries taken from "Not Entered.txt" go back into it.
    void ReturnNotEntered();

    // The table drawn from the grid's rows, and the selected entry highlighted.
    void RefreshGrid();
    void Highlight();
    // A refused value: the warning, the focus in the box and the type-over mark.
    void Refuse(QLineEdit* box, TypeOverMark* mark, const std::string& message, bool beep);
    int Counter() const;
    void SetCounter(int value);

    void Command1Click();
    void cmdDoneClick();
    void Command3Click();
    void cmdDeleteClick();
    void cmdUndoClearClick();
    void cmdCancelDeleteClick();
    void ShiftDate(int days);
    // Shows why the date box holds no date it takes; the warning goes again
    // once it does (TextDateChange).
    void WarnDate();
    void TextDateChange();
    void chkChangeAllClick();
    void GridMouseUp(int row, int col);
    void listAltEntryDblClick(const QString& stem);
    void cmdOverRideClick();
    void SortedFilesDblClick(int index);
    void NoteColumn(int row);
    // Closes the window and runs the closing steps; a close other than by
    // "Done" hands the publisher's loaded batches back.
    void CloseWindow(bool handBack);

    Workspace& ws_;
    bool minorMode_;
    EntryGrid grid_;
    std::optional<EntryRange> selection_;
    TypeOverMark* studentMark_;
    TypeOverMark* staffMark_;
    TypeOverMark* codeMark_;
    QIcon imgGraphic;   // the entry has a note
    QIcon imgGraphic2;  // the entry has no note yet
    bool finishing_ = false;
    bool dateWarned_ = false;  // the warning shown is the date box's
    bool closing_ = false;
    // The items behind "Previous Entries:", in the list's order.
    std::vector<PreviousEntry> PrevEntries;
    // A batch log is in the grid: "Cancel" closes without asking.
    bool viewingPrevious_ = false;
    // The entries an earlier batch could not enter, in the grid until "Done".
    NotEnteredInGrid notEntered_;
};

}  // namespace varsen
