#pragma once
// Every window's event handler runs its work through RunGuarded, so that a
// routine that ends the program (EndProgram) leaves the event loop cleanly
// and no exception ever escapes into Qt. Each run is one action of the user,
// also inside another handler's modal dialog, for the test build's check of
// what one action writes (base/ActionWrites.h).
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <exception>
#include <optional>

#include "base/ActionWrites.h"
#include "base/ProgramEndRequested.h"

namespace varsen {

template <typename Fn>
void RunGuarded(Fn&& fn) {
    const ActionForTesting action(__builtin_return_address(0));
    try {
        fn();
    } catch (const ProgramEndRequested& end) {
        QApplication::closeAllWindows();
        QApplication::exit(end.exitCode);
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("VRS"), QString::fromLocal8Bit(e.what()));
    }
}

// For a dialog the start-up shows before the event loop runs, where leaving
// the loop would end nothing: a routine that ends the program closes the
// dialog (Rejected) and leaves the request in `end`, handed on to whoever
// showed the dialog once it is gone.
template <typename Fn>
void RunGuardedInDialog(QDialog& dialog, std::optional<ProgramEndRequested>& end, Fn&& fn) {
    const ActionForTesting action(__builtin_return_address(0));
    try {
        fn();
    } catch (const ProgramEndRequested& request) {
        end = request;
        dialog.done(QDialog::Rejected);
    } catch (const std::exception& e) {
        QMessageBox::critical(&dialog, QStringLiteral("VRS"), QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace varsen
