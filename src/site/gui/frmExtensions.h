#pragma once
// The extension record viewer: a read-only look at one student's history and
// the extension records it links to, record by record through extend.dat.
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <optional>

#include "base/NetworkTimers.h"
#include "site/ExtensionViewer.h"

namespace varsen {

struct Workspace;

class frmExtensions : public QWidget {
    Q_OBJECT
public:
    frmExtensions(Workspace& ws, QWidget* parent);

    // Asks which student to view, shows the student and the window. The
    // main window's timers, stopped for the question, run again once the
    // window closes.
    static frmExtensions* Open(Workspace& ws, QWidget* parent);
    // Shows the student now current (nothing when the question found none).
    void ShowCurrentStudent(bool found);

    QLabel* Label1;  // the name
    QLabel* Label2;  // the history
    QLabel* Label3;  // the shown record's number
    QLabel* Label4;  // the shown record; a click previews its link
    QLabel* owner4;  // its owner, and whether it looks damaged
    QLabel* Label5;  // the previewed record's number
    QLabel* Label6;  // the previewed record
    QLabel* owner6;
    QLabel* notice;  // why a link was not followed
    QLabel* ScanPointer;
    QPushButton* cmdScan;
    QPushButton* Command1;  // +
    QPushButton* Command2;  // -
    QPushButton* Command3;  // Last
    QPushButton* Command4;  // Trace
    QPushButton* cmdMark;   // Bookmark

    ExtensionViewer& Viewer() { return viewer_; }
    // Shows what the viewer holds.
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Act(void (ExtensionViewer::*action)());

    Workspace& ws_;
    ExtensionViewer viewer_;
    // Stopped from the student question to the close.
    std::optional<TimerGuard> timers_;
};

}  // namespace varsen
