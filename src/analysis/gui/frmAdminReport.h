#pragma once
// The direct assignments window: the counts of the "A" entries by offence
// and by consequence, the number of students who received them, and the
// buttons that print the detailed table with the Frequent Flyers list, or
// the window itself.
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <vector>

#include "analysis/AdminReport.h"
#include "store/formats/SiteFile.h"

namespace varsen {

struct Workspace;

struct AdminReportRequest {
    AdminScanRange range;
    std::string from, to;  // the date boxes as shown
};

class frmAdminReport : public QWidget {
    Q_OBJECT
public:
    // Builds the window and scans the student file for it.
    frmAdminReport(Workspace& ws, const AdminReportRequest& request, QWidget* parent = nullptr);

    const AdminTable& Table() const { return table_; }

    std::array<QLabel*, kMaxDirectOffences> InfractionTotal{};
    std::array<QLabel*, kMaxDirectOffences> InfractionText{};
    std::array<QLabel*, kAdminColumns> ConsqTotal{};
    std::array<QLabel*, kAdminColumns> ConsqName{};
    QLabel* counter;
    QLabel* AdminCounter;
    QPushButton* Command1;  // Print Detailed Report
    QPushButton* Command3;  // Print this form
    QPushButton* Command2;  // the hidden Close

    void Command1Click();
    void Command3Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowCounts();
    void FitConsequenceNames();

    Workspace& ws_;
    AdminTable table_;
};

}  // namespace varsen
