#pragma once
// The new-year check of the start-up, as a machine of explicit steps over the
// year folders and the windows it may show:
//   A  the top of a pass: this year's and last year's folder beside the working folder;
//   B  this year's folder: created at the first launch of a new year (the
//      list of data folders carried forward, or the data fetched from the
//      network, or the installation choices), the data-folder chooser, and
//      the roll-over of last year's settings when "bump.tmp" asks for it;
//   C  files shipped with a release put in place, and the verdict;
//   D  an earlier year's folder opened as an archive.
// The verdict is kFromTheTop or kLoadSiteData where the start-up must begin
// again or skip ahead; anything else lets it go on in ws.paths.WorkingDir.
#include <filesystem>
#include <string>

namespace varsen {

struct Workspace;
class SchoolYears;

class NewYearCheck {
public:
    NewYearCheck(Workspace& ws, const SchoolYears& years);
    std::string Run();

private:
    enum class Step {
        TopOfPass,           // A
        ThisYearsFolder,     // B1
        EnterWorkingFolder,  // B2
        ChooseDataFolder,    // B3
        PendingRollOver,     // B4 to B6
        ShippedFiles,        // C1
        Verdict,             // C2 to C4
        ArchiveLabel,        // D
        Done,
    };

    Step TopOfPass();
    Step ThisYearsFolder();
    Step EnterWorkingFolder();
    Step ChooseDataFolder();
    Step PendingRollOver();
    Step ShippedFiles();
    Step Verdict();
    Step ArchiveLabel();

    Step InstallFromNetwork(const std::filesystem::path& lastYear);
    Step OfferInstallationChoices();
    Step RollOver(const std::filesystem::path& lastYear);
    Step DriveNotFound();
    void TraceDataFiles(const std::string& heading, std::size_t rule);
    // The school year this year's folder holds (DataYearOfName).
    int ThisYear() const;

    Workspace& ws_;
    const SchoolYears& years_;
    std::string verdict_;
    // The folder the launch works in; ws.paths.WorkingDir when the check ends.
    std::filesystem::path workingFolder_;
    // The school keeps a January year under the name of the year before.
    bool southern_ = false;
    // The folder the year steps act in: the working folder, or this year's
    // folder once a step has made or chosen it.
    std::filesystem::path current_;
    std::filesystem::path parentFolder_;
    std::filesystem::path thisYear_;
    bool inThisYear_ = false;
    // Set when this check started the installation choices or a roll-over.
    bool newYear_ = false;
    // The folder whose data-folder list was offered; empty when none was.
    std::filesystem::path hub_;
};

}  // namespace varsen
