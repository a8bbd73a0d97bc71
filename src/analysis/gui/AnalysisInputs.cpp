/*
 * Turns the analysis window's date boxes into a checked day range and its grade boxes into a
 * string of grade codes.
 */
#include "analysis/gui/AnalysisInputs.h"

#include "analysis/gui/frmDataAnalysis.h"
#include "platform/gui/QtText.h"
#include "store/Workspace.h"

namespace varsen {

std::optional<DateCheckResult> CheckWindowDates(frmDataAnalysis& window, Workspace& ws) {
    const DateCheckResult check =
        CheckAnalysisDates(ws, FromQt(window.textFrom->text()), FromQt(window.textTo->text()));
    if (check.flip) {
        // The From text is saved before it is overwritten; otherwise both boxes would end up with
        // the To text.
        const QString from = window.textFrom->text();
        window.textFrom->setText(window.textTo->text());
        window.textTo->setText(from);
    }
    if (check.check != DateCheck::Run)
        return std::nullopt;
    return check;
}

std::string TickedGrades(const frmDataAnalysis& window, const Workspace& ws) {
    // One flag for each box, ticked or not, so a flag's position tells which box it came from.
    std::vector<bool> ticked;
    for (const QCheckBox* box : window.chkGrade)
        ticked.push_back(box->isChecked());
    return SelectedGrades(ws.settings.GradeSpan, ticked);
}

}  // namespace varsen
