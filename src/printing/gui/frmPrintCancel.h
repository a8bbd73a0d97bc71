#pragma once
// The progress window of a long printout that scans the whole student file.
// The printout drives it through Progress: Show puts it up without waiting,
// with its caption and a bar from 0 to the maximum, SetValue moves the bar,
// Hide takes it down. Its "Cancel Printing" button is hidden and only beeps:
// Escape, which presses it, never stops the printout.
#include <QDialog>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>

#include "platform/Progress.h"

namespace varsen {

class Prompter;

class frmPrintCancel : public QDialog, public Progress {
    Q_OBJECT
public:
    explicit frmPrintCancel(Prompter& prompter, QWidget* parent = nullptr);

    void Show(const std::string& caption, int maximum) override;
    void SetValue(int value) override;
    void SetCaption(const std::string& caption) override;
    void Hide() override;
    void ScreenCatchUp() override;

    // Escape presses Command1.
    void reject() override;

    QPushButton* Command1;
    QProgressBar* progressBar1;

private:
    void Command1Click();

    Prompter& prompter_;
    QElapsedTimer sinceRepaint_;
};

}  // namespace varsen
