#pragma once
// The school-year subsystem's side of the start-up: last year's folder when
// the pointer file still names it, the new-year check that settles which
// year folder the launch works in, and the download of last year's
// published data set for a workstation that has no folder for it.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/YearServices.h"

namespace varsen {

struct Workspace;

class SchoolYears : public YearServices {
public:
    // The data-folder chooser, shown modally over the hub folder that holds
    // "MultiDir.txt": the folder chosen, or nullopt for Cancel, which ends
    // the program. Without a chooser the launch ends as on Cancel.
    using DataFolderChooser =
        std::function<std::optional<std::string>(Workspace&, const std::filesystem::path&)>;
    // The window that offers the ways to get last year's settings when the
    // roll-over finds none in `lastYear`. Without one the roll-over stops with
    // a message and the program ends, "bump.tmp" left for the next launch.
    using LastYearGoneWindow = std::function<void(Workspace&, const std::filesystem::path& lastYear)>;

    // The restart-marker window, shown modeless under `caption`: the whole
    // school's markers under the utilities' caption, one student's under
    // "Set Restart Marker for " + the name. Without one nothing opens.
    using RestartMarkerWindow = std::function<void(Workspace&, const std::string& caption)>;

    DataFolderChooser chooseDataFolder;
    LastYearGoneWindow showLastYearGone;
    RestartMarkerWindow showRestartMarker;

    void LastYearDir(Workspace& ws) override;
    std::string IsThisNewYear(Workspace& ws) override;
    void RecoverArchive(Workspace& ws) override;
    void ShowRestartMarker(Workspace& ws, const std::string& caption) override {
        if (showRestartMarker)
            showRestartMarker(ws, caption);
    }
};

// The message of the roll-over, naming the school year it is made for.
std::string RollOverMessage(int openYear);

}  // namespace varsen
