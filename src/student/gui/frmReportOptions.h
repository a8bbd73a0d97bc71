#pragma once
// "Print Report Options": the period of the current student's report (the
// full report, the 14-day short report, or a report between two typed
// dates). Hidden, not closed, after Print and Cancel, so it keeps the last
// choice; each time it is shown it fills the name and the dates again.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace varsen {

struct Workspace;

class frmReportOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmReportOptions(Workspace& ws, QWidget* parent = nullptr);

    // The name label and the two dates, from the current student and today.
    void Form_Activate();
    void cmdPrintClick();

    QLabel* Label1;
    QLabel* Label2;
    QGroupBox* Frame1;
    QRadioButton* optFull;
    QRadioButton* optShort;
    QRadioButton* optFromTo;
    QLineEdit* StartDate;
    QLabel* Label3;
    QLineEdit* EndDate;
    QRadioButton* optIndivid;
    QPushButton* cmdPrint;
    QPushButton* cmdCancel;

    // Whether the report shows the entries behind a restart marker: the
    // record window's "Show All" as it stands when Print is pressed.
    std::function<bool()> showAllHistory;

private:
    void OptionClick();

    Workspace& ws_;
};

// Shows the report options of the window `owner` without waiting: the one it
// already has, or a new one. `showAllHistory` reads the owner's "Show All".
frmReportOptions* ShowReportOptions(Workspace& ws, QWidget* owner, std::function<bool()> showAllHistory);

// The record window's quick report: the full report of the current student,
// printed with the network timers stopped.
void PrintQuickReport(Workspace& ws, bool showAllHistory);

}  // namespace varsen
