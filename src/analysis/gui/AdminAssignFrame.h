#pragma once
// The Administrator's Reports frame of the analysis window: View Data opens
// the direct assignments window for the range and grades chosen.
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>

#include "analysis/gui/frmAdminReport.h"

namespace varsen {

struct Workspace;
class frmDataAnalysis;

inline constexpr const char* kNoGradesToReport =
    "Please check one or more grade level boxes before printing report.";
inline constexpr const char* kNoGradesTitle = "Please Note:";

class AdminAssignFrame : public QGroupBox {
    Q_OBJECT
public:
    AdminAssignFrame(frmDataAnalysis& window, Workspace& ws);

    QPushButton* Command5;  // View Data
    void Command5Click();

    // The open report window, if any.
    frmAdminReport* Report() const { return report_; }

private:
    frmDataAnalysis& window_;
    Workspace& ws_;
    QPointer<frmAdminReport> report_;
};

}  // namespace varsen
