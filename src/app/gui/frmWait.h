#pragma once
// The wait window, the one progress display of the program: routines of
// every subsystem show it while they scan or copy files, print their task
// lines on it and move its progress bar.
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>

#include "platform/Progress.h"

namespace varsen {

class frmWait : public QDialog, public Progress {
    Q_OBJECT
public:
    explicit frmWait(QWidget* parent = nullptr);

    void Show(const std::string& caption, int maximum) override;
    void SetValue(int value) override;
    void SetCaption(const std::string& caption) override;
    void Hide() override;
    void PrintLine(const std::string& line) override;
    void ScreenCatchUp() override;

    // The window's surface, on which the task lines are printed.
    QLabel* surface;
    QProgressBar* ProgressBar2;  // an inner level of progress; hidden until a caller shows it
    QProgressBar* ProgressBar1;

private:
    void Print(const std::string& text);
    // Repaints now and then while a long step moves the bar.
    void CatchUpNowAndThen();

    QStringList lines_;
    QElapsedTimer sinceRepaint_;
    bool centred_ = false;
};

}  // namespace varsen
