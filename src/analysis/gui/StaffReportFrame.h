#pragma once
// The Staff Member Report tab of the analysis window: the staff codes not in
// the job and the job list, Add All and Clear All, the cross-reference switch
// that turns the right-hand list into the students, the Include boxes, and
// Print Report.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace varsen {

struct Workspace;
class frmDataAnalysis;
class HelpTexts;

class StaffReportFrame : public QGroupBox {
    Q_OBJECT
public:
    StaffReportFrame(frmDataAnalysis& window, Workspace& ws, HelpTexts& help);

    QGroupBox* Frame1;
    QListWidget* StaffList;
    QGroupBox* Frame2;
    QListWidget* JobList;
    QLabel* Label1;  // carries the XREF box's help, also while the box is disabled
    QCheckBox* chkXREF;
    QPushButton* Command2;     // Print Report
    QPushButton* Command1;     // Add All
    QPushButton* cmdClearAll;  // Clear All
    // The Include frame stands where the grade frame stands on other tabs.
    QGroupBox* frameStaffIncludes;
    QCheckBox* IncludeInfractions;
    QCheckBox* IncludeAdmins;
    QCheckBox* IncludeContacts;
    QCheckBox* IncludeTally;

    // The tab's starting state.
    void StaffReport();
    void StaffListClick();
    void StaffListDblClick();
    void JobListDblClick();
    void Command1Click();
    void cmdClearAllClick();
    void chkXREFClick();
    void IncludeClick();
    void Command2Click();

private:
    void BuildIncludes();
    void RegisterHelp(HelpTexts& help);
    void FillStaffCodes(QListWidget* list);
    bool XrefOn() const { return chkXREF->isChecked(); }

    frmDataAnalysis& window_;
    Workspace& ws_;
};

}  // namespace varsen
