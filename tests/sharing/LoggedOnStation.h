#pragma once
// One launch of a workstation that logs on to sharing through the log-on, as
// a school's workstations do, over the shared folder of a Workstations set:
// its own working and program folders, the real sharing subsystem, request
// files and copy engine. The user table the tests write holds every user
// with the password kStationPassword.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "SharingStation.h"
#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "base/Text.h"
#include "sharing/LogOn.h"
#include "sharing/StationMarkers.h"
#include "sharing/requests/SharedFolderRequests.h"
#include "store/EndProgram.h"
#include "store/formats/Secrets.h"
#include "store/formats/StaffTable.h"
#include "store/records/StudentRecord.h"
#include "support/SchoolBuilder.h"
#include "support/WorkingFolder.h"

namespace varsen::test {

inline constexpr const char* kStationPassword = "secret";
// The students of a station's working folder: more than a publication needs
// to apply the requests that wait before it copies.
inline const std::vector<std::string> kStationStudents{"Adams Ann", "Baker Bob", "Chen Cy",
                                                       "Diaz Dan",  "Evans Eve", "Fox Fay"};

// The user table of `shared`: each user "id,level" with kStationPassword.
inline void WriteStationUsers(const std::filesystem::path& shared,
                              const std::vector<std::pair<std::string, std::string>>& users) {
    const std::string hash = HashVerificationCode(kStationPassword, HashCost::Minimum).value();
    std::vector<std::string> lines;
    for (const auto& [id, level] : users)
        lines.push_back(id + "," + id + "-alt,\"" + hash + "\"," + level);
    WriteTextFileAtomic(shared / "cntrl.csv", lines);
}

// Everything of `shared` but its user table: no workstation has been there.
inline void ClearSharedFolder(const std::filesystem::path& shared) {
    for (const auto& entry : std::filesystem::directory_iterator(shared)) {
        if (entry.path().filename() != "cntrl.csv")
            std::filesystem::remove(entry.path());
    }
}

struct LoggedOnStation : SharingStation {
    LoggedOnStation(const Workstation& folders, const std::filesystem::path& shared)
        : SharingStation(folders, shared) {
        ws.requests = &requests;
        ws.site.VerificationCode = "4711";
        LoadStaffTable(ws.staff, ws.paths.WorkingDir);
        OpenFiles(ws, OpenMode::SkipCheck);
    }
    // Logs on as `id` in `role`; `answers` are the user's to the log-on's messages.
    LogOnResult LogOnAs(const std::string& id, RoleOption role, std::vector<MsgAnswer> answers = {}) {
        fakes.prompter.answers.assign(answers.begin(), answers.end());
        LogOnForm form;
        form.userId = id;
        form.password = kStationPassword;
        form.role = role;
        const LogOnResult result = LogOn(ws, form, HashCost::Minimum).result;
        if (!ws.store.students.IsOpen())
            OpenFiles(ws, OpenMode::SkipCheck);
        return result;
    }
    // Runs `work` and says whether it ended the program.
    static bool Ends(const std::function<void()>& work) {
        try {
            work();
        } catch (const ProgramEndRequested&) {
            return true;
        }
        return false;
    }

    SharedFolderRequests requests;
};

// The names of the students of a working folder's student file, end marker left out.
inline std::vector<std::string> StudentNames(const std::filesystem::path& working) {
    return StudentNamesIn(ReadFileBytes(working / "maindata.dat").value_or(""));
}

}  // namespace varsen::test
