#pragma once
// The welcome window: a small splash that goes two seconds after it opens
// and offers F11 for the utilities window and F12 for the quick backup onto
// removable media.
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <functional>

#include "store/Workspace.h"

namespace varsen {

class frmUtilities;

class frmWelcome : public QDialog {
    Q_OBJECT
public:
    // `mainCaption` is the main window's caption, which the utilities window reads.
    frmWelcome(Workspace& ws, const QString& mainCaption, QWidget* parent = nullptr);

    // The utilities window F11 opens, once it is loaded and before it shows
    // (for the Sharing Setup window main() hands in).
    void SetUtilitiesSetUp(std::function<void(frmUtilities&)> setUp) { utilitiesSetUp_ = std::move(setUp); }

    QLabel* Label1;
    QLabel* Label2;
    QTimer* Timer1;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowUtilities();

    Workspace& ws_;
    QString mainCaption_;
    std::function<void(frmUtilities&)> utilitiesSetUp_;
};

}  // namespace varsen
