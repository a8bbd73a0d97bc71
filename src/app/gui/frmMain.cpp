#include "app/gui/frmMain.h"

namespace varsen {

frmMain::frmMain(Workspace& ws, QWidget* parent) : QMainWindow(parent), ws_(ws) {
    setObjectName("frmMain");
    setWindowTitle("VRS 9.7.0 version date: 08-15-08");
    resize(640, 480);
}

}  // namespace varsen
