#include "store/gui/QtLookupDialogs.h"

#include <QApplication>

#include "store/gui/frmDuplicateNames.h"
#include "store/gui/frmShortName.h"
#include "store/gui/frmSpellCheck.h"

namespace varsen {

namespace {

// The window is gone before the lookup acts on the outcome, so that a
// lookup the outcome starts may open a fresh dialog of the same kind.
template <typename Window, typename Model>
auto ShowModal(Workspace& ws, Model& model) {
    Window window(ws, model, QApplication::activeWindow());
    window.exec();
    return window.Outcome();
}

}  // namespace

NameDialogOutcome QtLookupDialogs::ShowNameDialog(Workspace& ws, NameDialogModel& model) {
    return ShowModal<frmShortName>(ws, model);
}

SpellingDialogOutcome QtLookupDialogs::ShowSpellCheck(Workspace& ws, SpellingDialogModel& model) {
    return ShowModal<frmSpellCheck>(ws, model);
}

DuplicateNamesOutcome QtLookupDialogs::ShowDuplicateNames(Workspace& ws, DuplicateNamesModel& model) {
    return ShowModal<frmDuplicateNames>(ws, model);
}

}  // namespace varsen
