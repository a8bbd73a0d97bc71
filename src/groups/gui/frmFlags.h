#pragma once
// The groups window "VRS Groups": ten views of student groups (staff rolls
// and advisors, grades, group flags, ethnic codes, consequence stages,
// levels), the edits of group flags, staff codes and ethnic codes, and the
// member list of the selected group.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <optional>
#include <vector>

#include "groups/GroupsWindowModel.h"

namespace varsen {

struct Workspace;
class HelpTexts;
class frmListMembers;

class frmFlags : public QDialog {
    Q_OBJECT
public:
    explicit frmFlags(Workspace& ws, QWidget* parent = nullptr);

    // Resets the buttons for a newly filled list.
    void grayButtons();
    // The member list request of the selected item; nullopt when nothing is
    // selected (All Rolls and All Advisors need no selection).
    std::optional<MemberListRequest> SelectedRequest() const;
    GroupsView View() const { return view_; }
    // The member list window, while one is open.
    frmListMembers* MemberWindow() const;

    QGroupBox* Frame2;
    QRadioButton* optRoll;
    QRadioButton* optAllRoll;
    QRadioButton* optAdv;
    QRadioButton* optAllAdv;
    QRadioButton* optGrade;
    QRadioButton* optFlags;
    QRadioButton* optEthnic;
    QRadioButton* optCons;
    QRadioButton* optAssigned;
    QRadioButton* optVR;
    QGroupBox* Frame1;
    QListWidget* ListFlags;
    QPushButton* cmdAddFlag;
    QPushButton* cmdRemove;
    QPushButton* cmdView;
    QPushButton* cmdConsolodate;
    QPushButton* Command1;
    QCheckBox* chkHelp;
    QLabel* help;

    // However the window ends (Close, Escape, the close box); a window
    // made to be deleted on closing is deleted however it ended.
    void done(int result) override;

private:
    void ChooseView(GroupsView view);
    void FillList(const std::vector<GroupItem>& items);
    void ListFlagsClick();
    void ListFlagsDblClick();
    void cmdViewClick();
    void cmdAddFlagClick();
    void cmdRemoveClick();
    void cmdConsolodateClick();
    void OpenMembers();
    void SelectRow(int row);
    void SelectText(const std::string& text);
    std::vector<std::string> ItemTexts() const;
    void BuildHelp();

    Workspace& ws_;
    GroupsView view_ = GroupsView::Roll;
    std::vector<GroupItem> items_;  // the list's items, in list order
    QPointer<frmListMembers> members_;
    HelpTexts* helpTexts_ = nullptr;
    bool addHidden_ = false;  // the "staff" profile never sees the add button
    bool closed_ = false;
};

}  // namespace varsen
