#pragma once
// The student summary: the current student's whole history counted by
// infraction, minor infraction, administrative assignment, consequence and
// the staff member who wrote the slip, with a button that prints the lists.
// The window is built for the student current when it loads and is not
// rebuilt while it stays open.
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "student/StudentSummary.h"

namespace varsen {

struct Workspace;

class frmStudentSummery : public QDialog {
    Q_OBJECT
public:
    explicit frmStudentSummery(Workspace& ws, QWidget* parent = nullptr);

    // Prints the summary as the window shows it, as a printout of its own.
    void cmdPrintSummeryClick();
    // Prints the summary as one document of a longer printout, which the
    // caller ends (EndPrintout).
    void PrintSummary();

    QLabel* StudentName;
    QLabel* InfractionsLabel;
    QListWidget* SummeryInfractionList;
    QListWidget* SummeryConsequenceList;
    QListWidget* SummeryAdmin;
    QListWidget* SummeryMinorsList;
    QLabel* ConsequencesLabel;
    QLabel* AdminsLabel;
    QLabel* MinorsLabel;
    QLabel* Label2;
    QListWidget* SummeryStaffList;
    QPushButton* cmdPrintSummery;

private:
    // Places the shown lists from the infraction list's top down, 260 twips
    // apart, shrinking them when they would pass the window's bottom, and
    // their headings 220 twips above them.
    void PlaceLists();

    Workspace& ws_;
    StudentSummary summary_;
};

// Opens the summary of the current student (the caller makes the student
// current first), without blocking.
frmStudentSummery* ShowStudentSummary(Workspace& ws, QWidget* parent = nullptr);

}  // namespace varsen
