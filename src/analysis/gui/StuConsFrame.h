#pragma once
// The Student/Consequence Report frame of the analysis window: the
// consequence boxes, what to count, the separator option, and View List,
// which opens the result window.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "analysis/gui/frmStuConsReport.h"

namespace varsen {

struct Workspace;
class frmDataAnalysis;

inline constexpr const char* kNoConsequenceTicked = "You must check at least one consequence.";
inline constexpr const char* kNoGradeTicked = "You must check at least one grade level.";
inline constexpr const char* kStopTitle = "Stop";

class StuConsFrame : public QGroupBox {
    Q_OBJECT
public:
    StuConsFrame(frmDataAnalysis& window, Workspace& ws);

    std::array<QCheckBox*, 17> chkCons{};
    QGroupBox* frameCount;
    QRadioButton* optAdminOnly;
    QRadioButton* optInfractionsOnly;
    QRadioButton* optCountBoth;
    QCheckBox* chkSplitCounts;
    QLabel* Label5;
    QPushButton* cmdViewStuConsList;
    QPushButton* Command6;

    // The box captions from the consequence table; ticks stay.
    void FillConsequenceBoxes();
    void cmdViewStuConsListClick();
    // The result window of the last View List while it is open.
    frmStuConsReport* Result() const { return result_; }

private:
    ConsequenceCount Count() const;
    std::vector<std::string> TickedNames() const;

    frmDataAnalysis& window_;
    Workspace& ws_;
    QPointer<frmStuConsReport> result_;
};

}  // namespace varsen
