#pragma once
// "Set Printer Quality": tries the printer's qualities on paper and sets the
// chosen one for the printouts of the rest of the run (printing/PrintQuality.h).
// Nothing is stored. No window of the program opens it yet.
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "store/Workspace.h"

namespace varsen {

class frmPrintQuality : public QDialog {
    Q_OBJECT
public:
    // Prints on ws.platform.printer, which is always set.
    explicit frmPrintQuality(Workspace& ws, QWidget* parent = nullptr);

    QRadioButton* Option1;  // draft
    QRadioButton* Option2;  // low
    QRadioButton* Option3;  // medium
    QRadioButton* Option4;  // high
    QPushButton* Command2;  // "Test 4 Qualities"
    QPushButton* Command3;  // "Manual Test"
    QPushButton* Command1;  // "Done"

private:
    void Command2Click();
    void Command3Click();
    void Command1Click();
    // The quality code of the option chosen.
    int ChosenQuality() const;

    Workspace& ws_;
    std::array<QRadioButton*, 4> options_;
};

}  // namespace varsen
