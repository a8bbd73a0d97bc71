#pragma once
// The group member list: the members of the group chosen in the groups
// window in an eleven-column grid, their count and the group rating. A click
// selects a member, a double-click opens the member's record (by the record
// number kept with each row). Other windows read the grid, the count and the
// caption, or load the window without a list and fill it themselves.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <optional>
#include <vector>

#include "base/LookupDialogs.h"
#include "groups/MemberList.h"

namespace varsen {

struct Workspace;
class GridAdapter;
class HelpTexts;

class frmListMembers : public QDialog {
    Q_OBJECT
public:
    // What the groups window has selected, read afresh by SetGrid;
    // nullopt while the groups window is not shown (the window is then
    // loaded by another window, which fills it).
    using RequestSource = std::function<std::optional<MemberListRequest>()>;

    frmListMembers(Workspace& ws, RequestSource source, QWidget* parent = nullptr);

    // Rebuilds the list for the group selected in the groups window and
    // shows the window without blocking.
    void SetGrid();

    // The members as the photo window takes them, in grid order.
    std::vector<PhotoRow> PhotoRows() const;
    // The record number of a grid row; 0 for a row without a member.
    long RecordNumberOfRow(int row) const;
    // The listed members, row 1 down to the first row without a name.
    std::vector<MemberRow> ListedRows() const;
    // Whether the changing actions may run: the "staff" profile looks only.
    bool MayChange() const;

    GridAdapter* gridMembers;
    QLabel* Label5;
    QCheckBox* Check1;
    QCheckBox* Check8;
    QCheckBox* Check2;
    QCheckBox* Check3;
    QCheckBox* Check4;
    QCheckBox* Check5;
    QCheckBox* Check6;
    QCheckBox* Check10;
    QCheckBox* Check7;
    QGroupBox* Frame4;
    QLabel* Label2;
    QLabel* Label1;
    QLabel* Label4;
    QGroupBox* Frame3;
    QPushButton* Command1;
    QGroupBox* Frame2;
    QPushButton* cmdRemove;
    QPushButton* cmdRemoveAll;
    QGroupBox* AutoFlag;
    QPushButton* cmdAutoFlag;
    QGroupBox* Frame1;
    QPushButton* Command3;
    QPushButton* Command2;
    QPushButton* cmdSummeries;
    QGroupBox* Frame6;
    QPushButton* cmdExport;
    QPushButton* cmdPhoneDialer;
    QGroupBox* Frame5;
    QPushButton* cmdPhotos;
    QPushButton* Command4;
    QCheckBox* chkWithdrawn;
    QCheckBox* chkAll;
    QLabel* Shape1;
    QLabel* Label6;
    QLabel* Label3;
    QCheckBox* chkHelp;
    QLabel* help;

    // However the window ends (Close, Escape, the close box); a window
    // made to be deleted on closing is deleted however it ended.
    void done(int result) override;

protected:
    // The pointer moving over the grid is user activity.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Builds the list for `request` (nothing without one; the slip maker's
    // hand-over list when that was asked for) and shows the window.
    void BuildGrid(std::optional<MemberListRequest> request);
    // After a change to its members, the list is built again for the group
    // it showed, whatever the groups window has selected since.
    void RebuildShown();
    void HideForKind(ListKind kind, char letter);
    void GridClick();
    void GridDblClick();
    void ChkWithdrawnClick();
    void Command1Release(bool hidden);
    void SelectAddedMember(const std::string& displayName, bool keptWithdrawn);
    void ShowRemoveName(const std::string& displayName, bool enable);
    void cmdRemoveClick();
    void cmdRemoveAllClick();
    void Command4HiddenRelease();
    // The List button (frmListMembersList.cpp) prints the list; `hidden`
    // is the press with Shift or Alt held.
    void ListRelease(bool hidden);
    // The side actions (frmListMembersSide.cpp): the hand-over to the slip
    // maker, the photos, the summaries, the group reports, the phone dialer
    // and the help texts.
    void ConnectSideActions();
    void cmdExportClick();
    void cmdPhotosClick();
    void cmdSummeriesClick();
    void Command2Click();
    void cmdPhoneDialerClick();
    void cmdAutoFlagClick();

    Workspace& ws_;
    RequestSource source_;
    // The group the list was last built for: what Add Members, Remove and
    // All change, and what the printout splits by.
    std::optional<MemberListRequest> shown_;
    HelpTexts* helpTexts_ = nullptr;
    std::vector<long> recordNumbers_;  // of grid rows 1 onward
    std::string workText_;             // the clicked member's student number
    std::string nameWork_;             // the clicked member's display name
    int selectedRow_ = 1;              // the grid row of that member
    bool closed_ = false;
    bool exportListRequested_ = false;  // the next rebuild lists the slip maker's hand-over
};

}  // namespace varsen
