#pragma once
// The software-update steps of the start-up: completing an update the user
// started, the update that next year's published data calls for, and the
// checks of the program's version against the last launch and the shared
// data set. Until they are built, a workstation finds nothing to update.
namespace varsen {

struct Workspace;
struct MainWindowState;

class StartUpUpdates {
public:
    virtual ~StartUpUpdates() = default;
    // "updateAttempt.txt" stands in the program folder: finish the update.
    virtual void UpDateAttempt(Workspace&) {}
    // Next year's data set was published: update the program (ends it).
    virtual void NewYearUpdate(Workspace&) {}
    // Logs "Software Updated:" when the caption's version differs from the
    // one the last launch recorded.
    virtual void LaunchDateCheck(Workspace&, const MainWindowState&) {}
    // Compares the version date with the shared data set's.
    virtual void NetworkVersionCheck(Workspace&, MainWindowState&) {}
};

}  // namespace varsen
