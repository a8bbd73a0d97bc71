/*
 * Opens the direct assignments report on a button press. The dates are checked first, then the
 * ticked grades, and a new window is built only when both pass. That window is held in a QPointer,
 * which empties itself when the window is deleted, so this frame keeps at most one report open.
 */
#include "analysis/gui/AdminAssignFrame.h"

#include "analysis/gui/AnalysisInputs.h"
#include "analysis/gui/frmDataAnalysis.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"

namespace varsen {

AdminAssignFrame::AdminAssignFrame(frmDataAnalysis& window, Workspace& ws)
    : QGroupBox("Administrative Assignments", &window), window_(window), ws_(ws) {
    setObjectName("frameAdminAssign");
    Command5 = MakeButton(this, "Command5", "View Data");
    PlaceTwips(Command5, 2640, 1800, 1455, 375);
    connect(Command5, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command5Click(); }); });
    hide();
}

void AdminAssignFrame::Command5Click() {
    const std::optional<DateCheckResult> check = CheckWindowDates(window_, ws_);
    if (!check)
        return;
    const std::string grades = TickedGrades(window_, ws_);
    if (grades.empty()) {
        Tell(ws_.platform, kNoGradesToReport, kNoGradesTitle, MsgIcon::None);
        return;
    }
    // An open window is only brought forward: it gets no new request, so a range or grades changed
    // since then count only after it is closed.
    if (report_) {
        report_->raise();
        report_->activateWindow();
        return;
    }
    AdminReportRequest request;
    request.range.grades = grades;
    request.range.fromDay = check->fromDay;
    request.range.toDay = check->toDay;
    request.range.wholeYear = window_.OptRange[0]->isChecked();
    request.from = FromQt(window_.textFrom->text());
    request.to = FromQt(window_.textTo->text());
    report_ = new frmAdminReport(ws_, request, &window_);
    // Without this, closing would merely hide the window; report_ would stay set and later clicks
    // would try to raise a hidden window.
    report_->setAttribute(Qt::WA_DeleteOnClose);
    report_->show();
    CentreOnScreen(report_);
    // An entry older than the whole year's start moved it back.
    if (!report_->Table().earlierFromText.empty())
        window_.textFrom->setText(ToQt(report_->Table().earlierFromText));
}

}  // namespace varsen
