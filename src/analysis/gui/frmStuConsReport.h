#pragma once
// The result window of the student/consequence report: the names of the
// consequences counted on the left, the students with their counts on the
// right. It closes as soon as another window becomes active.
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "analysis/ConsequenceReport.h"

namespace varsen {

struct Workspace;

inline constexpr const char* kStuConsCaption = "Student/Consequence Report";

class frmStuConsReport : public QWidget {
    Q_OBJECT
public:
    // `printout` gives, when Print Report is pressed, what the analysis
    // window's boxes hold then; the window adds its own lines.
    frmStuConsReport(Workspace& ws, std::function<ConsequencePrintout()> printout, QWidget* parent = nullptr);

    // Counts and fills the list; the progress bar shows meanwhile.
    void Run(const ConsequenceScan& scan, bool split, const std::vector<std::string>& consequenceNames);

    QLabel* surface;  // the text drawn on the window's left part
    QListWidget* StuConsList;
    QProgressBar* ProgressBar1;
    QPushButton* cmdPrintStudConsReport;

    void StuConsListDblClick(int row);
    void cmdPrintStudConsReportClick();

protected:
    void changeEvent(QEvent* event) override;

private:
    Workspace& ws_;
    std::function<ConsequencePrintout()> printout_;
};

}  // namespace varsen
