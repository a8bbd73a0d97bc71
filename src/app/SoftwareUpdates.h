#pragma once
// The program's own start-up checks of its version: whether an update the
// user started took place, the update that next year's published data calls
// for, the event log's record of a new version, and the version dates of the
// workstations that share one data set. The program is updated through the
// distribution's packages: these steps tell the user so, and never start,
// copy or install a program file.
#include <chrono>
#include <optional>
#include <string_view>

#include "base/StartUpUpdates.h"
#include "base/WorkFiles.h"

namespace varsen {

// A version date as captions and "updateAttempt.txt" write it (MM-DD-YY),
// with its year; nullopt when the text is no such date.
std::optional<std::chrono::year_month_day> VersionDate(std::string_view text);

class SoftwareUpdates : public StartUpUpdates {
public:
    // `programVersion`: the version date of the running program.
    explicit SoftwareUpdates(std::string_view programVersion = kVersionDate)
        : programVersion_(programVersion) {}

    void UpDateAttempt(Workspace& ws) override;
    void NewYearUpdate(Workspace& ws, const MainWindowState& main) override;
    void LaunchDateCheck(Workspace& ws, const MainWindowState& main) override;
    void NetworkVersionCheck(Workspace& ws, MainWindowState& main) override;

private:
    std::string_view programVersion_;
};

}  // namespace varsen
