#pragma once
// The lookup's dialogs as windows: each call shows its window modally over
// the window that is active and returns what the user did there.
#include <functional>
#include <utility>

#include "base/LookupDialogs.h"

namespace varsen {

class QtLookupDialogs final : public LookupDialogs {
public:
    NameDialogOutcome ShowNameDialog(Workspace& ws, NameDialogModel& model) override;
    SpellingDialogOutcome ShowSpellCheck(Workspace& ws, SpellingDialogModel& model) override;
    DuplicateNamesOutcome ShowDuplicateNames(Workspace& ws, DuplicateNamesModel& model) override;

    // The photo window stands above the lookup; whoever wires the program
    // hands in what opens it.
    using PhotoWindowOpener = std::function<void(Workspace&, const FoundPhotos&)>;
    void SetPhotoWindow(PhotoWindowOpener open) { openPhotos_ = std::move(open); }
    void ShowFoundPhotos(Workspace& ws, const FoundPhotos& photos) override {
        if (openPhotos_)
            openPhotos_(ws, photos);
    }

    // The search of the daily backups for a vanished student ("Try Harder"),
    // a window of a higher folder too.
    using LostRecordSearchOpener = std::function<void(Workspace&)>;
    void SetLostRecordSearch(LostRecordSearchOpener open) { openLostRecordSearch_ = std::move(open); }
    void ShowLostRecordSearch(Workspace& ws) override {
        if (openLostRecordSearch_)
            openLostRecordSearch_(ws);
    }

private:
    PhotoWindowOpener openPhotos_;
    LostRecordSearchOpener openLostRecordSearch_;
};

}  // namespace varsen
