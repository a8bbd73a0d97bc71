#pragma once
// How a consequence dialog shows what its action did: the warning label for
// a refused input, one notice for the problems met on the way.
#include "store/changes/StudentWrites.h"

namespace varsen {

class WarningLabel;
struct Workspace;

// Shows the result; returns whether the dialog should now close.
bool ShowDialogResult(Workspace& ws, WarningLabel* warning, const DialogResult& result);

}  // namespace varsen
