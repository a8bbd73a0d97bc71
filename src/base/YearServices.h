#pragma once
// The school-year routines the start-up calls while it looks for its working
// folder: last year's folder, the new-year check and the download of last
// year's published data. Until the school-year subsystem is wired in, the
// start-up sees an ordinary school year on a stand-alone workstation: the
// working folder is this year's, and nothing is downloaded.
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;

// The new-year check's verdicts that send the start-up elsewhere; any other
// verdict lets it go on in the working folder.
inline constexpr std::string_view kFromTheTop = "FromTheTop";
inline constexpr std::string_view kLoadSiteData = "LoadSiteData";

class YearServices {
public:
    virtual ~YearServices() = default;
    // Called when the working folder's path holds last year's folder name.
    // May change the year folder names or ws.paths.WorkingDir, or end the
    // program (EndProgram).
    virtual void LastYearDir(Workspace&) {}
    // Decides whether the pointer file leads to this year's folder, last
    // year's, an archive or nowhere. May change ws.paths.WorkingDir and
    // ws.dates.Archive, or end the program. Returns the verdict.
    virtual std::string IsThisNewYear(Workspace&) { return {}; }
    // Downloads last year's published data set into the folder beside the
    // working folder named after last year.
    virtual void RecoverArchive(Workspace&) {}
    // Shows the restart-marker window without blocking, for the current
    // student, under `caption`. A workstation without that window shows nothing.
    virtual void ShowRestartMarker(Workspace&, const std::string& /*caption*/) {}
};

}  // namespace varsen
