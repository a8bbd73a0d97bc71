#pragma once
// The network-down window: the start-up shows it modally when the sharing
// control file cannot be found. It can only be left through its buttons.
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "app/NetworkDown.h"

namespace varsen {

class frmNetworkDown : public QDialog {
    Q_OBJECT
public:
    explicit frmNetworkDown(QWidget* parent = nullptr);

    NetworkDownChoice Choice() const { return choice_; }
    // Escape does not leave it.
    void reject() override {}

    QLabel* Picture1;
    QLabel* Label1;
    QPushButton* cmdLaunchAnyWay;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;

private:
    void Choose(NetworkDownChoice choice);

    NetworkDownChoice choice_ = NetworkDownChoice::Cancel;
};

class QtNetworkDownWindow : public NetworkDownWindow {
public:
    explicit QtNetworkDownWindow(QWidget* parent = nullptr) : parent_(parent) {}
    NetworkDownChoice Show(Workspace& ws, const std::string& caption) override;

private:
    QWidget* parent_;
};

}  // namespace varsen
