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
    // Simple networking's publisher keeps no role word: set when this launch
    // claimed the shared folder (at its start or in the sharing set-up);
    // the sign-off and the web pages both read it.
    bool SimplePublisher = false;
    // The publisher was told that another workstation's marker stands in
    // place of its own: it is told once.
    bool PublisherRoleLostTold = false;
    // The publisher was told that its memory of applied requests cannot be
    // read, so the requests wait: it is told once a run.
    bool RequestsMemoryDamageTold = false;
    // The shared folder was found out of reach (sharing/SharedFolderReach.h)
    // and has not been found in reach since: the event log noted it. The
    // user is told once in that spell.
    bool SharedFolderOutOfReach = false;
    bool SharedFolderOutOfReachTold = false;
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
    // The web pages' seed files that come with the installed program (beside
    // it); the program folder's own "html" is taken first where it stands.
    std::filesystem::path InstalledSeedFolder;
    std::string GuidePage = "https://varsen.example.org/guide/";
    // The page that offers the set-up tutorial when it is not installed.
    std::string TutorialPage = "https://varsen.example.org/tutorial/";
    // The page that tells how to update the program; Update Software opens it.
    std::string UpdatePage = "https://varsen.example.org/update/";
    // The web engine's tutorial, which the site editor's Tutorial button opens.
    std::string WebTutorialPage = "https://varsen.example.org/data/wet/";
    // The daily-content site the web pages' token WDAY links to.
    std::string DailyContentPage = "https://varsen.example.org/daily";
};

}  // namespace varsen
