#pragma once
// "VRS Print Group Reports": the members of a member list, each marked or
// not, printed as student reports in one print job: full, over the 14-day
// window, or between two dates. A click toggles a name's mark, a
// double-click opens the student's record.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <optional>
#include <vector>

#include "groups/GroupReports.h"
#include "store/records/DateBoxes.h"

namespace varsen {

struct Workspace;
class HelpTexts;

class frmGroupReports : public QDialog {
    Q_OBJECT
public:
    frmGroupReports(Workspace& ws, std::vector<ReportListItem> items, QWidget* parent = nullptr);

    const std::vector<ReportListItem>& Items() const { return items_; }

    QGroupBox* Frame1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QLineEdit* textStart;
    QLabel* Label1;
    QLineEdit* textEnd;
    QCheckBox* chkSkip;
    QCheckBox* chkBeyondRestart;
    QPushButton* Command1;
    QPushButton* Command2;
    QLabel* counter;
    QLabel* Label2;
    QPushButton* Command3;
    QPushButton* Command4;
    QCheckBox* help;
    QLabel* warning;
    QListWidget* ListPrintJob;

private:
    void RegisterHelp();
    void ShowItems();
    void ShowItem(int index);
    void SetAllMarks(bool marked);
    void ListClick(QListWidgetItem* item);
    void ListDblClick(QListWidgetItem* item);
    void chkSkipClick();
    void KindChosen();
    void DateBoxLeft(QLineEdit* box);
    // What the box was left with: the day typed, which its rewritten month
    // and day alone may not name.
    std::optional<LeftDateBox>& LeftOf(const QLineEdit* box) {
        return box == textStart ? startLeft_ : endLeft_;
    }
    void Command3Click();

    Workspace& ws_;
    std::vector<ReportListItem> items_;
    std::optional<LeftDateBox> startLeft_, endLeft_;
    HelpTexts* helpTexts_ = nullptr;
};

// Opens the window for the members of the member list `memberList` without
// blocking, titled after the list's caption and placed 500 twips below and
// 300 twips right of the list's top left corner; it closes with the list.
frmGroupReports* ShowGroupReports(Workspace& ws, std::vector<ReportListItem> items, QWidget* memberList);

}  // namespace varsen
