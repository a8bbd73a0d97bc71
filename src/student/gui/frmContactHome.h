#pragma once
// "VRS - Contact Home Requests": prints the requests of the call-home list
// (a report for each, then the checklist) or empties the list.
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace varsen {

struct Workspace;

class frmContactHome : public QDialog {
    Q_OBJECT
public:
    explicit frmContactHome(Workspace& ws, QWidget* parent = nullptr);

    // Writes the number of waiting requests on the window; without one,
    // Print and Clear are disabled.
    void ShowRequestCount();

    void cmdPrintContactsClick();
    void cmdClearClick();

    QLabel* lblRequests;  // the lines written on the window
    QPushButton* cmdPrintContacts;
    QPushButton* cmdClear;
    QPushButton* cmdCancel;

private:
    Workspace& ws_;
};

}  // namespace varsen
