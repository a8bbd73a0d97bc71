#pragma once
// The diagnostics window: whether the pointer file to the working folder is
// present and can be changed, and which folder it names. It works alone and
// is closed with its close box.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>

#include "store/Workspace.h"

namespace varsen {

class frmDiagnostics : public QDialog {
    Q_OBJECT
public:
    explicit frmDiagnostics(Workspace& ws, QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QLabel* Label3;
    QLabel* vrsPathExists;
    QLabel* vrsPathRW;
    QLabel* Label1;
    QLabel* WorkingIs;
    QLabel* Label2;
};

}  // namespace varsen
