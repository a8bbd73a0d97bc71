#pragma once
// The demerit history chart: bars of the current student's demerits on the
// 14 days before today, today and the 14 days after, against the site's
// level thresholds. Drawn once when it opens; it changes nothing.
#include <QDialog>
#include <QLabel>

#include "student/DemeritChart.h"

namespace varsen {

struct Workspace;

class frmDemeritHistory : public QDialog {
    Q_OBJECT
public:
    explicit frmDemeritHistory(Workspace& ws, QWidget* parent = nullptr);

    const DemeritChart& Chart() const { return chart_; }

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Workspace& ws_;
    DemeritChart chart_;
};

// The record window's "Demerit History": shows the chart of the current
// student without blocking, 1200 twips below the top of `recordWindow`
// (which closes it when it closes).
frmDemeritHistory* ShowDemeritHistory(Workspace& ws, QWidget* recordWindow);

}  // namespace varsen
