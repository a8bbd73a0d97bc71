#pragma once
// The windows that the opening and repair routines of the record store show.
// They belong to the start-up, backup and school-year windows; until a window
// is built, its call does what a stand-alone workstation with nothing to
// offer would do: return at once, or show the text as a plain notice
// (StandAloneStoreWindows, store/StandAloneWindows.h, which the workspace
// answers with until the main window is wired in).
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;

// The installation choices' own caption, when nothing more is to be said.
inline constexpr std::string_view kInstallationChoicesCaption =
    "Varsen System Installation - Choose One of the following:";

class StoreWindows {
public:
    virtual ~StoreWindows() = default;
    // The installation choices (modal), under `caption`: why the program
    // has no usable data (the working folder holds no student file, this
    // year's data are still to be installed, a new school year has begun).
    virtual void ShowNewYearWindow(
        Workspace&, const std::string& /*caption*/ = std::string(kInstallationChoicesCaption)) {}
    // The data file verification window (modal).
    virtual void ShowVerificationWindow(Workspace&) {}
    // The roll back to a daily backup (modal).
    virtual void ShowRollBackWindow(Workspace&) {}
    // The main window's notice that an earlier year's data are open.
    virtual void ShowArchiveNotice(Workspace&, const std::string& /*text*/) {}
    // A notice that closes by itself after a while (modal).
    virtual void ShowTimedNotice(Workspace& ws, const std::string& text) = 0;
    // The main window's Contact Home Requests button, switched with the
    // call-home option (ContactHomeRequestsOn) while the program runs.
    virtual void EnableContactHomeRequests(Workspace&, bool /*enabled*/) {}
};

}  // namespace varsen
