#pragma once
// The software-update steps of the start-up: completing an update the user
// started, the update that next year's published data calls for, and the
// checks of the program's version against the last launch and the shared
// data set. The defaults find nothing to update (a tool without the
// program's start-up); the program wires in its own (app/SoftwareUpdates.h).
namespace varsen {

struct Workspace;
struct MainWindowState;

class StartUpUpdates {
public:
    virtual ~StartUpUpdates() = default;
    // "updateAttempt.txt" stands in the program folder: tell whether the
    // update took place.
    virtual void UpDateAttempt(Workspace&) {}
    // Next year's data set was published: the program must be updated (ends it).
    virtual void NewYearUpdate(Workspace&, const MainWindowState&) {}
    // Logs "Software Updated:" when the caption's version differs from the
    // one the last launch recorded.
    virtual void LaunchDateCheck(Workspace&, const MainWindowState&) {}
    // Compares the version date with the shared data set's.
    virtual void NetworkVersionCheck(Workspace&, MainWindowState&) {}
};

}  // namespace varsen
