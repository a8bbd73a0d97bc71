#pragma once
#include <QMainWindow>

#include "store/Workspace.h"

namespace varsen {

// The hub window from which every other window is opened.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(Workspace& ws, QWidget* parent = nullptr);

private:
    Workspace& ws_;
};

}  // namespace varsen
