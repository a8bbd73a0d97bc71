#pragma once
// "Print Varsen Lists": which levels to print, for which grades, with or
// without grey rules. Opened over the Varsen table, whose counts and student
// collections the lists print from.
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <array>

#include "printing/VarsenTable.h"

namespace varsen {

struct Workspace;

class frmVarsenLists : public QDialog {
    Q_OBJECT
public:
    frmVarsenLists(Workspace& ws, const VarsenTable& table, QWidget* parent = nullptr);

    // Prints the list of one level for the ticked grades.
    void PrintVarsens(int level);

    std::array<QCheckBox*, 5> Check{};  // 0 the All Stars, 1 to 4 the levels
    QCheckBox* CheckAll;
    QCheckBox* CheckGrayLine;
    std::array<QCheckBox*, 14> grade{};  // 1 to 13
    QPushButton* Command1;
    QPushButton* Command2;

private:
    void CheckAllClick();
    void Command1Click();
    void Command2Click();

    Workspace& ws_;
    const VarsenTable& table_;
};

}  // namespace varsen
