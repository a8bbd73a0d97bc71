#pragma once
// A workstation of a test of the user table's lock: a folder of its own
// beside "shared" under one root, no windows (the wait notice is only the
// lock's own pause), and the lock taken as the log-on takes it.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sharing/FolderClock.h"
#include "sharing/UserTable.h"
#include "sharing/UserTableCopies.h"
#include "store/Workspace.h"
#include "store/formats/Secrets.h"
#include "support/Fakes.h"
#include "support/Workstations.h"

namespace varsen::test {

// The wait notices are counted, and `onNotice` hears of each.
class QuietWindows : public StoreWindows {
public:
    void ShowNewYearWindow(Workspace&, const std::string&) override {}
    void ShowVerificationWindow(Workspace&) override {}
    void ShowRollBackWindow(Workspace&) override {}
    void ShowArchiveNotice(Workspace&, const std::string&) override {}
    void ShowTimedNotice(Workspace&, const std::string&) override {
        ++notices;
        if (onNotice)
            onNotice();
    }

    int notices = 0;
    std::function<void()> onNotice;
};

// A line of the user table: `id`, its alternative id, `password` hashed, `level`.
inline std::string UserLine(const std::string& id, const std::string& password, const std::string& level) {
    return id + "," + id + "-alt,\"" + HashVerificationCode(password, HashCost::Minimum).value() + "\"," +
           level;
}

// The line of `id` in `table`.
inline std::optional<UserTableLine> LineOf(const std::vector<UserTableLine>& table, const std::string& id) {
    const UserTableLine* line = FindUser(table, id);
    return line ? std::optional(*line) : std::nullopt;
}

// The names of the shared folder `shared` that the lock may leave: all but
// the probe of its clock and the workstations' copies of the table.
inline std::vector<std::string> LockFilesIn(const std::filesystem::path& shared) {
    std::vector<std::string> left = NamesIn(shared);
    std::erase(left, std::string(kFolderClockFile));
    std::erase_if(left, [](const std::string& name) { return name.starts_with(kPostedUserTableCopyPrefix); });
    return left;
}

struct LockStation {
    LockStation(const std::filesystem::path& root, const std::string& name) {
        ws.platform = fakes.Wire();
        ws.storeWindows = &windows;
        ws.StartUpTrace = false;
        const std::filesystem::path own = root / name;
        std::filesystem::create_directories(own);
        ws.paths.WorkingDir = own;
        ws.paths.BasePath = own;
        ws.paths.UserId = name;
        ws.paths.SharingPath = (root / "shared").string() + "/";
    }
    std::filesystem::path Shared() const { return std::filesystem::path(ws.paths.SharingPath); }
    UserTableLock Lock() { return TestCntrlHld(ws, Shared()); }

    FakePlatform fakes;
    QuietWindows windows;
    Workspace ws;
};

}  // namespace varsen::test
