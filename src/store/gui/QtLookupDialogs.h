#pragma once
// The lookup's dialogs as windows: each call shows its window modally over
// the window that is active and returns what the user did there.
#include "base/LookupDialogs.h"

namespace varsen {

class QtLookupDialogs final : public LookupDialogs {
public:
    NameDialogOutcome ShowNameDialog(Workspace& ws, NameDialogModel& model) override;
    SpellingDialogOutcome ShowSpellCheck(Workspace& ws, SpellingDialogModel& model) override;
    DuplicateNamesOutcome ShowDuplicateNames(Workspace& ws, DuplicateNamesModel& model) override;
};

}  // namespace varsen
