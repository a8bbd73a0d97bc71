#pragma once
// The folders of a running program and the workstation's sharing role.
#include <filesystem>
#include <string>

namespace varsen {

// Folders and the workstation's sharing role.
struct PathState {
    std::filesystem::path BasePath;    // program folder
    std::filesystem::path WorkingDir;  // the working (data) folder
    std::string DataPath;
    std::string SharedPath;        // shared folder without trailing separator
    std::string SharingPath;       // empty when not sharing
    std::string NetUserStatus;     // role word; see the role helper
    std::string UserId;            // the logged-on sharing user; empty when none
    bool BeSureToPublish = false;  // a publisher's log-on asks the start-up to publish once
    std::string WebPath;
    // The user the workstation's profile names; empty without a profile.
    // Requests carry it as the station user.
    std::string ProfileUserName;
    // The role word of the workstation profile; "staff" may look at groups
    // but change none.
    std::string ProfileRole;
    // The folder under which each school year's default working folder lies
    // (the default working folder is DataRoot/VRSDIR).
    std::filesystem::path DataRoot;
    // The removable-media folder that stands for the diskette drive: settings
    // and data files are fetched from it.
    std::filesystem::path RemovableFolder;
    // Where the operator's guide is installed, and the page that offers it
    // when it is not.
    std::filesystem::path GuideFolder;
    std::string GuidePage = "https://varsen.example.org/guide/";
    // The page that offers the set-up tutorial when it is not installed.
    std::string TutorialPage = "https://varsen.example.org/tutorial/";
    // The page that tells how to update the program; Update Software opens it.
    std::string UpdatePage = "https://varsen.example.org/update/";
};

}  // namespace varsen
