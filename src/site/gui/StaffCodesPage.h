#pragma once
// Tab 11 of the site editor: the staff codes in a sorted list, the call-home
// exempt mark, adding a code, and the reassignment and removal of a code.
// Every change rewrites teacher.dat at once; the page keeps nothing to save.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <vector>

#include "site/StaffCodes.h"
#include "site/gui/SiteEditorPage.h"

namespace varsen {

class HelpTexts;

class StaffCodesPage final : public SiteEditorPage {
    Q_OBJECT
public:
    StaffCodesPage(Workspace& ws, SiteEditorState& state, QWidget* parent);

    void Fill() override;
    void Print(PagePrinter& page) override;
    void RestHelp() override;

    QListWidget* staffList;
    QLabel* staffCount;
    QLabel* Label37;
    QLabel* Prompt;
    QCheckBox* chkExempt;
    QPushButton* cmdRemoveStaff;
    QPushButton* cmdReassign;
    QPushButton* Command5;
    QPushButton* cmdCancelRemove;
    QPushButton* cmdCancelReassign;
    QPlainTextEdit* guide;
    QPlainTextEdit* Warning;
    QPlainTextEdit* StaffWarning;
    QLabel* oldStaff;
    QLabel* newStaff;
    QCheckBox* chkHelp;
    QPlainTextEdit* help;

    // The handlers, for the window and the tests.
    void staffListClick(int row);
    void chkExemptClick();
    void Command5Click();
    void cmdRemoveStaffClick();
    void cmdReassignClick();
    void cmdCancelClick();

private:
    // Refills the list from the staff table; empties Prompt.
    void BuildStaffList();
    void SelectEntry(const std::string& text);
    void ShowWarning(const std::string& text);
    QString ExemptHelp(bool overBox) const;
    QString ReassignHelp() const;

    Workspace& ws_;
    std::vector<StaffListEntry> entries_;
    std::string selectedKey_;  // the key of the code in Prompt
    std::string targetKey_;    // the key of the code in newStaff
    HelpTexts* helpTexts_ = nullptr;
};

}  // namespace varsen
