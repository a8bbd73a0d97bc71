#pragma once
// The 14-day roll-over calendar of the current student: three weeks of day
// cells with the day of the month, a coloured square per event and the
// day's demerits. Built once when it opens; it changes nothing. Its Print
// button prints the window as it is shown.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "student/RollOverCalendar.h"

namespace varsen {

struct Workspace;
class HelpTexts;

class frmDisplayWindow : public QDialog {
    Q_OBJECT
public:
    explicit frmDisplayWindow(Workspace& ws, QWidget* parent = nullptr);

    // Prints the window's picture, the help label showing the caption in
    // place of the buttons.
    void cmdPrintClick();

    QGroupBox* Frame1;
    std::array<QLabel*, 7> Label1{};
    std::array<QGroupBox*, kCalendarCells> Frame2{};
    std::array<QLabel*, kCalendarCells> Label2{};
    std::array<QLabel*, kCalendarCells * kCalendarSquares> Label3{};
    std::array<QLabel*, kCalendarCells> Label4{};
    QPushButton* cmdPrint;
    QPushButton* cmdClose;
    QCheckBox* chkhelp;
    QLabel* help;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildCells();

    Workspace& ws_;
    HelpTexts* helpTexts_ = nullptr;
};

// The record window's "14 day rollover": shows the calendar modally.
void ShowRollOverCalendar(Workspace& ws, QWidget* parent);

}  // namespace varsen
