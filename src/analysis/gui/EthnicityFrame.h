#pragma once
// The frame the analysis window shows on its Ethnic Reports and Flagged
// Group Reports tabs: an introduction, the choice of what the levels are
// compared by, and View Data, which opens the ethnicity window counting by
// ethnic code or by group.
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "analysis/Ethnicity.h"

namespace varsen {

struct Workspace;
class frmEthnicity;

inline constexpr int kEthnicReportsTab = 4;
inline constexpr int kGroupReportsTab = 9;

class EthnicityFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit EthnicityFrame(Workspace& ws, QWidget* parent);

    // The set-up of each tab: the introduction, the captions and the mode
    // View Data opens.
    void ShowEthnicIntro();
    void ShowGroupIntro();
    EthnicMode Mode() const { return mode_; }

    // Opens the ethnicity window, counted inside a stop of the network
    // timers; nothing happens while one is open.
    void Command7Click();
    frmEthnicity* OpenWindow() const;

    QLabel* Label8;
    QGroupBox* Frame7;
    QRadioButton* optEthVR;
    QRadioButton* optEthInfractions;
    QPushButton* Command7;

private:
    Workspace& ws_;
    EthnicMode mode_ = EthnicMode::Ethnic;
    QPointer<frmEthnicity> window_;
};

}  // namespace varsen
