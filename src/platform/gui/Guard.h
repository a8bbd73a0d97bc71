#pragma once
// Every window's event handler runs its work through RunGuarded, so that a
// routine that ends the program (EndProgram) leaves the event loop cleanly
// and no exception ever escapes into Qt.
#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "base/ProgramEndRequested.h"

namespace varsen {

template <typename Fn>
void RunGuarded(Fn&& fn) {
    try {
        fn();
    } catch (const ProgramEndRequested& end) {
        QApplication::closeAllWindows();
        QApplication::exit(end.exitCode);
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("VRS"), QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace varsen
