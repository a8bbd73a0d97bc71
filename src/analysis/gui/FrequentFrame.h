#pragma once
// The Frequent Infractions Report frame of the analysis window: the kind of
// entry, the minimum number, the code list with its marks, and View (Shift
// or Alt: with the export file), Print and the result list, whose double
// click opens a student's record.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "analysis/AnalysisRules.h"
#include "analysis/FrequentInfractions.h"

namespace varsen {

struct Workspace;
class frmDataAnalysis;

inline constexpr int kFrequentInfractionsTab = 5;

class FrequentFrame : public QGroupBox {
    Q_OBJECT
public:
    FrequentFrame(frmDataAnalysis& window, Workspace& ws);

    QRadioButton* optStandard;
    QRadioButton* Option2;
    QRadioButton* optAdminAssign;
    QLabel* Label2;
    QLineEdit* MinBox;
    QListWidget* InfractionsList;
    QListWidget* stuList;
    QLabel* Label4;
    QPushButton* cmdMarkAll;
    QPushButton* cmdClearMarks;
    QPushButton* cmdPrintFrequents;
    QPushButton* Command4;  // View, acting on the release of a mouse button
    QPushButton* Command3;  // Close

    // The tab was chosen: the code list of the selected kind, unmarked.
    void FrequentInfractionsReport();
    void FrequentInfractionSetUp();
    void InfractionsListClick(int row);
    void MarkAll(bool mark);
    // View; `hidden` when Shift or Alt was held as the button was released.
    void ViewRelease(bool hidden);
    void cmdPrintFrequentsClick();
    void stuListDblClick(int row);

private:
    FrequentKind Kind() const;
    std::string MarkedCodes() const;
    FrequentSettings Settings(const std::string& grades, const DateCheckResult& range) const;
    void HideResults();
    void RunView(bool exporting);

    frmDataAnalysis& window_;
    Workspace& ws_;
    bool busy_ = false;  // the code list's own changes do not count as clicks
};

}  // namespace varsen
