#pragma once
// Makes a window the active one, as a click into it would, so that the focus
// moves as it does for a user. Gives up after a minute.
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

namespace varsen::test {

inline bool Activate(QWidget& window) {
    constexpr int kGiveUpMs = 60000;
    window.show();
    window.activateWindow();
    QElapsedTimer waited;
    waited.start();
    while (QApplication::activeWindow() != &window && waited.elapsed() < kGiveUpMs)
        QApplication::processEvents();
    return QApplication::activeWindow() == &window;
}

}  // namespace varsen::test
