#pragma once
// The ethnicity and disproportionality window: five blocks side by side (All
// School and the levels One to Four) of up to 14 codes with their counts and
// percentages, two views of the percentages, a help list and Print Table.
// The table is counted once, as the window opens; the views only recompute
// order, percentages and marks.
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>

#include "analysis/Ethnicity.h"

namespace varsen {

struct Workspace;

class frmEthnicity : public QWidget {
    Q_OBJECT
public:
    frmEthnicity(Workspace& ws, EthnicMode mode, QWidget* parent = nullptr);

    // Counts the student file into the table. The caller holds the network
    // timers stopped: the counted records are written back.
    void Build();
    const EthnicityTable& Table() const { return table_; }

    void optByRaceClick();
    void optByVRClick();
    void cmdPrintTableClick();

    std::array<QGroupBox*, kEthnicBlocks> Block{};
    // Row r of block b is element 16 b + r.
    std::array<QLabel*, kEthnicBlocks * kEthnicBlockRows> EthnicCodeAll{};
    std::array<QLabel*, kEthnicBlocks * kEthnicBlockRows> CountAll{};
    std::array<QLabel*, kEthnicBlocks * kEthnicBlockRows> PerCentAll{};
    QRadioButton* optByRace;
    QRadioButton* optByVR;
    QListWidget* ScrollingHelp;
    QPushButton* cmdPrintTable;

private:
    void Fill();

    Workspace& ws_;
    EthnicMode mode_;
    EthnicityTable table_;
    bool built_ = false;
};

// Shows the window, centred, and counts the table in it. The caller holds
// the network timers stopped for the count.
frmEthnicity* ShowEthnicity(Workspace& ws, EthnicMode mode, QWidget* parent);

}  // namespace varsen
