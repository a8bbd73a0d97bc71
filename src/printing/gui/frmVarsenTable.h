#pragma once
// The Varsen table window: the counts by grade and level in seven one-line
// strips, with buttons to print the table (landscape) and the lists of the
// students it counted. The table is built once, as the window opens, and
// stays as built while the window is open.
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <array>

#include "printing/VarsenTable.h"

namespace varsen {

struct Workspace;

class frmVarsenTable : public QDialog {
    Q_OBJECT
public:
    explicit frmVarsenTable(Workspace& ws, QWidget* parent = nullptr);

    // Counts the student file into the strips; the buttons stay hidden
    // meanwhile, so that a half-built table can be neither printed nor closed.
    void Build();
    const VarsenTable& Table() const { return table_; }

    void Command1Click();  // Print Table

    QLabel* Label1;
    QLabel* Label2;
    std::array<QTableWidget*, 7> VR{};
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QProgressBar* ProgressBar1;

private:
    void Fill();

    Workspace& ws_;
    VarsenTable table_;
};

// Shows the table window without blocking and builds the table in it; the
// caller holds the network timers stopped for the pass. The window stays open.
frmVarsenTable* ShowVarsenTable(Workspace& ws, QWidget* parent = nullptr);

}  // namespace varsen
