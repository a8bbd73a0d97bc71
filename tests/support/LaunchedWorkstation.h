#pragma once
// One launch of a workstation's program over a shared folder, wired as main()
// wires it: the real start-up, sharing, request files, copy engine, backups,
// school years and updates, with the log-on window answered by a user's id,
// password and role. The user clicks the default button of every message
// (each text is kept) and types what the test queued into input boxes.
// Header only: the programs that include it link the start-up themselves.
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/SoftwareUpdates.h"
#include "app/StartUp.h"
#include "app/StartUpRepairs.h"
#include "base/ProgramEndRequested.h"
#include "maintenance/Backups.h"
#include "sharing/CopyEngine.h"
#include "sharing/LogOn.h"
#include "sharing/SharedFolderSharing.h"
#include "sharing/requests/SharedFolderRequests.h"
#include "store/StoreFilesFixture.h"
#include "store/Workspace.h"
#include "support/Fakes.h"
#include "support/Workstations.h"
#include "years/SchoolYears.h"

namespace varsen::test {

// A user of the shared folder's user table and the workstation it logs on at.
struct StationUser {
    std::string station;
    std::string id;
    std::string password;
    RoleOption role = RoleOption::None;
    std::string roleWord;  // the role the start-up leaves, as the user table names the level
};

// Answers every message with the next queued answer, or with its default
// button, as a user who clicks OK, and keeps each text; an input box takes
// the next queued text, or is cancelled.
class ClickingPrompter : public Prompter {
public:
    MsgAnswer Message(const MessageRequest& request) override {
        texts.push_back(request.text);
        if (answers.empty())
            return DefaultAnswer(request);
        const MsgAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> Input(const InputRequest&) override {
        if (typed.empty())
            return std::nullopt;
        std::optional<std::string> text = std::move(typed.front());
        typed.pop_front();
        return text;
    }
    void Beep() override {}

    std::vector<std::string> texts;
    std::deque<MsgAnswer> answers;
    std::deque<std::optional<std::string>> typed;
};

struct LaunchedWorkstation {
    LaunchedWorkstation(const Workstation& station, const StationUser& user) : user_(user) {
        ws.platform = fakes.Wire();
        ws.platform.prompter = &prompter;
        ws.paths.BasePath = station.program;
        ws.paths.DataRoot = station.working;
        ws.paths.RemovableFolder = station.program / "media";
        ws.storeWindows = &windows;
        ws.timers = &timers;
        ws.startUpRepairs = &repairs;
        ws.requests = &requests;
        ws.sharingStartUp = &sharing;
        ws.timerWork = &tickWork;
        ws.downloads = &copies;
        ws.backupServices = &backups;
        ws.yearServices = &years;
        ws.startUpUpdates = &updates;
        sharing.openLogOn = [this](Workspace& w) {
            LoadLogOn(w);
            LogOnForm form;
            form.userId = user_.id;
            form.password = user_.password;
            form.role = user_.role;
            loggedOn = LogOn(w, form, HashCost::Minimum).result == LogOnResult::LoggedOn;
        };
    }
    // The start-up to the main window with the user's role; what stopped it otherwise.
    std::optional<std::string> Start() {
        const StartUpResult result = RunStartUp(ws, ws.paths.BasePath);
        if (result.end != StartUpEnd::ShowMainWindow)
            return "the start-up ended the program: " + Messages();
        if (!loggedOn)
            return "the log-on failed: " + Messages();
        if (ws.paths.NetUserStatus != user_.roleWord)
            return "started as \"" + ws.paths.NetUserStatus + "\": " + Messages();
        return std::nullopt;
    }
    // The Close button; the program ends.
    void Close() {
        try {
            CloseProgram(ws);
        } catch (const ProgramEndRequested&) {
        }
    }
    std::string Messages() const {
        std::string all;
        for (const std::string& text : prompter.texts)
            all += "[" + text + "]";
        return all;
    }
    // The messages shown since `from`.
    std::vector<std::string> MessagesSince(std::size_t from) const {
        return {prompter.texts.begin() + static_cast<std::ptrdiff_t>(from), prompter.texts.end()};
    }

    StationUser user_;
    bool loggedOn = false;
    FakePlatform fakes;
    ClickingPrompter prompter;
    RecordingWindows windows;
    RecordingTimers timers;
    DroppedFileRepairs repairs;
    SharedFolderRequests requests;
    SharedFolderSharing sharing;
    SharedFolderTimerWork tickWork;
    CopyEngine copies;
    MaintenanceBackups backups;
    SchoolYears years;
    SoftwareUpdates updates;
    Workspace ws;
};

}  // namespace varsen::test
