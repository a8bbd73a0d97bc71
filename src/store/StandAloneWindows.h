#pragma once
// The windows of the record store as a stand-alone workstation without them
// shows them: the timed notice as a plain notice, every other window not at
// all. The workspace answers with it until the main window is wired in.
#include <string>

#include "base/StoreWindows.h"

namespace varsen {

class StandAloneStoreWindows : public StoreWindows {
public:
    void ShowTimedNotice(Workspace& ws, const std::string& text) override;
};

}  // namespace varsen
