/*
 * Uses an application-wide event filter to end the process when a modal dialog appears too early,
 * and a queued step to report the main window and click its close button. The two halves share one
 * watch pointer: the first creates and installs the filter, so it needs the QApplication to exist,
 * and the second disarms it.
 */
#include "app/gui/StartCheck.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace varsen {

namespace {

// Watches every window shown until the main window stands.
class PromptWatch : public QObject {
public:
    using QObject::QObject;
    // Disarms the filter for good, so dialogs shown during closing pass.
    void MainWindowShown() { mainShown_ = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (mainShown_ || event->type() != QEvent::Show)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isModal())
            return false;
        QString text = dialog->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            text += QStringLiteral(": ") + box->text();
        std::fprintf(stderr, "A window waits for an answer before the main window stands: %s\n",
                     text.toLocal8Bit().constData());
        std::fflush(stderr);
        // _Exit runs no destructors or exit handlers and need not flush streams, hence the flush
        // before it.
        std::_Exit(3);
    }

private:
    bool mainShown_ = false;
};

PromptWatch* watch = nullptr;

}  // namespace

bool StartCheckRequested() {
    const char* asked = std::getenv("VARSEN_START_CHECK");
    // Only exactly "1" counts; "true" or an unset variable leaves the check off.
    return asked && std::string_view(asked) == "1";
}

void StopAtPromptsBeforeMainWindow() {
    if (!StartCheckRequested() || watch)
        return;
    watch = new PromptWatch(qApp);
    qApp->installEventFilter(watch);
}

void CloseOnceShown(QWidget& mainWindow, QPushButton& close) {
    if (!StartCheckRequested())
        return;
    // Null when StopAtPromptsBeforeMainWindow has not run.
    if (watch)
        watch->MainWindowShown();
    // Queued: it runs once the event loop has shown the window.
    QTimer::singleShot(0, &mainWindow, [&mainWindow, &close] {
        // Still hidden by now counts as a failed start, with its own exit code, 4.
        if (!mainWindow.isVisible()) {
            std::fprintf(stderr, "The main window is not shown\n");
            std::fflush(stderr);
            QApplication::exit(4);
            return;
        }
        std::printf("Main window shown: %s\n", mainWindow.windowTitle().toLocal8Bit().constData());
        std::fflush(stdout);
        close.click();
    });
}

}  // namespace varsen
