#pragma once
// The analysis window: a tab strip of nine reports, the date range and the
// grades on the left, the frame of the chosen report on the right. The
// staff member report (tab 1), the rank order (tab 2) and the frequent
// infractions (tab 5) are not built yet: their tabs are shown and disabled.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QWidget>
#include <array>

#include "analysis/EventReports.h"
#include "analysis/gui/EthnicityFrame.h"

namespace varsen {

struct Workspace;
class HelpTexts;
class AdminAssignFrame;
class StuConsFrame;
class FrequentFrame;

inline constexpr int kAnalysisTabCount = 9;
inline constexpr int kEventReportsTab = 3;
inline constexpr int kStudentSummariesTab = 8;
inline constexpr int kAdminReportsTab = 6;
inline constexpr int kConsequenceReportTab = 7;
inline constexpr const char* kAnalysisCaption = "VRS Data Analysis";

class frmDataAnalysis : public QWidget {
    Q_OBJECT
public:
    explicit frmDataAnalysis(Workspace& ws, QWidget* parent = nullptr);

    // The window's own tab (1 to 9); the main window opens it on tab 1.
    int SelectedTab() const { return selectedTab_; }
    void SelectTab(int tab);

    QTabBar* DataTabStrip;
    QGroupBox* frameRange;
    std::array<QRadioButton*, 3> OptRange{};
    QLineEdit* textDaysBack;
    QLineEdit* textFrom;
    QLineEdit* textTo;
    QLabel* labelFrom;
    QLabel* labelTo;
    QGroupBox* frameGradeIncludes;
    std::array<QCheckBox*, 13> chkGrade{};
    QGroupBox* DataFrame2;
    QTabBar* EventTabStrip;
    QListWidget* sortedStaffList;
    QListWidget* sortedInfractionItemList;
    QPushButton* cmdViewInfractionList;
    QPushButton* cmdShowAll;
    QPushButton* cmdPrintStaff;
    QPushButton* cmdPrintBoth;
    QPushButton* cmdPrintInfractions;
    QLabel* InfractionTotal;
    EthnicityFrame* frameEthnicity;
    QGroupBox* frameStudentSummery;
    QPushButton* cmdEnterStudent;
    QCheckBox* chkDataHelp;
    QLabel* help;
    AdminAssignFrame* frameAdminAssign = nullptr;
    StuConsFrame* frameStuConsReport = nullptr;
    FrequentFrame* FrameFrequent = nullptr;

    void OptRangeClick();
    void textDaysBackChange();
    void DateBoxChange();
    void DateBoxLostFocus(QLineEdit* box);
    void SetDefaultDateRange();
    void ResetAnalysisResults();
    void EventTabClick();
    void cmdViewInfractionListClick();
    void StaffLineClick(int row);
    void ItemLineClick(int row);
    void cmdShowAllClick();
    void PrintButtonClick(QPushButton* button);
    void cmdEnterStudentClick();
    void chkDataHelpClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Shown { Full, Staff, Item };
    void BuildRange();
    void BuildGrades();
    void BuildEventFrame();
    void BuildHelp();
    void DataTabStripClick(int index);
    std::string Grades() const;
    EventKind Kind() const;
    void FillEventLists();
    void ShowLines(QListWidget* list, const std::vector<std::string>& lines);
    void SetTotal(int count, const char* word);
    void PrintEventReportNow();
    QString HelpForFrame() const;

    Workspace& ws_;
    HelpTexts* helpTexts_ = nullptr;
    int selectedTab_ = 1;
    bool printing_ = false;     // chkprinting: the lists move their selection themselves
    bool settingDays_ = false;  // the day count is being written by the window
    Shown shown_ = Shown::Full;
    EventReport report_;
};

// Shows the analysis window without blocking, on its first tab.
frmDataAnalysis* OpenDataAnalysis(Workspace& ws, QWidget* parent);

}  // namespace varsen
