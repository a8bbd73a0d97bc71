#include "years/NewYearCheck.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/EndProgram.h"
#include "store/PointerFile.h"
#include "store/ShippedSettings.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/SettingsFile.h"
#include "store/formats/SharingFile.h"
#include "years/SchoolYears.h"
#include "years/YearFolders.h"

namespace varsen {

namespace {

// More passes than any launch takes (a roll-over reached through the
// chooser takes three): a marker that cannot be removed must not hold the
// start-up in this loop.
constexpr int kMostPasses = 8;

// The files last year's settings bring along at the roll-over, the site file
// first: without it the roll-over stops.
constexpr std::array<std::string_view, 5> kCarriedFiles{kSiteFile, kServeDatesFile, kFlagFile, kMakerFile,
                                                        kSharingFile};

bool Holds(const fs::path& folder, const std::string& part) {
    return !part.empty() && FolderText(folder).find(part) != std::string::npos;
}

// The shared folder holds a publication of the year `vrsdir`: its settings
// file, "vrs." + VRSDIR as an older version named it, or "vrs." + publish
// sequence + "." + VRSDIR.
bool HoldsPublishedSettings(const fs::path& shared, const std::string& vrsdir) {
    const std::string head = "vrs.";
    const std::string tail = "." + LowerAscii(vrsdir);
    std::error_code ec;
    for (fs::directory_iterator it(shared, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = LowerAscii(it->path().filename().string());
        if ((name == head + LowerAscii(vrsdir) || (name.starts_with(head) && name.ends_with(tail))) &&
            it->is_regular_file(ec))
            return true;
    }
    return false;
}

// Copies `name` from `from` into `to` under the same name, through a
// temporary file. Returns 0 or a file error.
int CopyInto(const fs::path& from, const fs::path& to, std::string_view name) {
    int error = kFileOk;
    auto bytes = ReadFileBytes(ResolveFileName(from, name), error);
    if (!bytes)
        return error;
    return WriteFileAtomic(ResolveFileName(to, name), *bytes);
}

std::vector<std::string> FileNamesEndingIn(const fs::path& folder, std::string_view extension) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && LowerAscii(entry.path().extension().string()) == extension)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

NewYearCheck::NewYearCheck(Workspace& ws, const SchoolYears& years)
    : ws_(ws),
      years_(years),
      workingFolder_(ws.paths.WorkingDir),
      southern_(SouthernCalendarFolder(ws.paths.WorkingDir)) {}

std::string NewYearCheck::Run() {
    const WriteKindForTesting installed(WriteKind::InstallFromSource);
    Step step = Step::TopOfPass;
    int passes = 0;
    while (step != Step::Done) {
        switch (step) {
            case Step::TopOfPass:
                if (++passes > kMostPasses) {
                    Trace(ws_, "New year check stopped: the year folders did not settle");
                    step = Step::Done;
                    break;
                }
                step = TopOfPass();
                break;
            case Step::ThisYearsFolder:
                step = ThisYearsFolder();
                break;
            case Step::EnterWorkingFolder:
                step = EnterWorkingFolder();
                break;
            case Step::ChooseDataFolder:
                step = ChooseDataFolder();
                break;
            case Step::PendingRollOver:
                step = PendingRollOver();
                break;
            case Step::ShippedFiles:
                step = ShippedFiles();
                break;
            case Step::Verdict:
                step = Verdict();
                break;
            case Step::ArchiveLabel:
                step = ArchiveLabel();
                break;
            case Step::Done:
                break;
        }
    }
    ws_.paths.WorkingDir = workingFolder_;
    return verdict_;
}

NewYearCheck::Step NewYearCheck::TopOfPass() {
    inThisYear_ = Holds(workingFolder_, ws_.dates.VRSDIR);
    parentFolder_ = fs::path(FolderText(workingFolder_)).parent_path();
    thisYear_ = ResolveFileName(parentFolder_, ws_.dates.VRSDIR);
    // A folder whose name names no year holds this year's data under a name
    // of the school's choosing: it is this year's folder, as no other year's
    // folder could be.
    if (!inThisYear_ && !YearOfFolderName(fs::path(FolderText(workingFolder_)).filename().string())) {
        inThisYear_ = true;
        thisYear_ = workingFolder_;
    }
    current_ = workingFolder_;
    return Step::ThisYearsFolder;
}

NewYearCheck::Step NewYearCheck::ThisYearsFolder() {
    // What a stopped bump-up left under its working name is no year: the
    // bump-up, offered again, builds it anew.
    const fs::path staged = StagedYearFolder(thisYear_);
    if (PathExists(staged) && RemoveFolderTree(staged) == kFileOk)
        Trace(ws_, "Removed an unfinished year folder: " + FolderText(staged));
    // A year folder is this year's once it holds data: an empty one (left
    // by a stop) is a year not made yet.
    if (HoldsSchoolData(thisYear_))
        return Step::EnterWorkingFolder;
    // A folder named on a path that is not there (a shared folder not mounted
    // at this launch) is not made: the school's data are there, not here.
    if (!FolderText(parentFolder_).empty() && !IsFolder(parentFolder_) &&
        !SameFolder(parentFolder_, ws_.paths.DataRoot))
        return DriveNotFound();
    Trace(ws_, "Launching First time VRSDIR doesn't exist");
    const fs::path lastYear = ResolveFileName(parentFolder_, ws_.dates.LastYearFolder);

    if (FileExistsCi(lastYear, kMultiDirFile)) {
        // Each data folder of the list moves into the new year when it is
        // first chosen; the pointer moves to this year's hub at once.
        Trace(ws_, "Multiple directories detected in last year's configuration");
        std::error_code ec;
        fs::create_directories(thisYear_, ec);
        CarryDataFolderListForward(lastYear, thisYear_, ws_.dates.LastYearFolder, ws_.dates.VRSDIR);
        const PointerFileContents pointer = ReadPointerFile(ws_);
        if (pointer.error == kFileOk) {
            std::string line = pointer.workingFolder;
            MoveYearFolderIn(line, ws_.dates.LastYearFolder, ws_.dates.VRSDIR);
            WritePointerFile(ws_, line);
        }
        verdict_ = kFromTheTop;
        return Step::Done;
    }
    if (FileExistsCi(lastYear, kSharingFile))
        return InstallFromNetwork(lastYear);
    return OfferInstallationChoices();
}

NewYearCheck::Step NewYearCheck::OfferInstallationChoices() {
    // No folder is made for the year before the user has chosen how its
    // data come: a choice makes it when it fills it.
    newYear_ = true;
    ws_.Windows().ShowNewYearWindow(ws_, NewSchoolYearCaption(ThisYear()));
    // A choice that does not end the program leaves the working folder
    // without data: there is nothing to open, and the next launch finds what
    // the choice left.
    if (!HoldsSchoolData(workingFolder_)) {
        Trace(ws_, "No data in " + FolderText(workingFolder_) + " after the installation choices");
        EndProgram(ws_);
    }
    return Step::EnterWorkingFolder;
}

NewYearCheck::Step NewYearCheck::InstallFromNetwork(const fs::path& lastYear) {
    Trace(ws_, "sharing.txt was found in last year's folder");
    const SharingFileContents sharing = ReadSharingFile(lastYear);
    ws_.paths.SharingPath = SharingPathOf(sharing.sharedPath);
    const fs::path shared(sharing.sharedPath);
    if (sharing.sharedPath.empty() || !HoldsPublishedSettings(shared, ws_.dates.VRSDIR))
        return OfferInstallationChoices();
    const std::string question =
        "Data files have been located in your shared directory on the network. Would you like to use those "
        "files at this time?";
    Trace(ws_, "Dialog Box:" + question);
    if (Ask(ws_.platform, {question, "Installing Data " + ws_.paths.SharingPath, MsgButtons::YesNo,
                           MsgIcon::None, 0}) != MsgAnswer::Yes)
        EndProgram(ws_);
    Trace(ws_, "Responce was YES");
    CloseAllFiles(ws_);
    std::error_code ec;
    fs::create_directories(thisYear_, ec);
    // The published set under this year's names, through the one copy of a
    // data set between folders.
    ws_.Fetch().CopyDataFiles(ws_, shared, thisYear_);
    current_ = thisYear_;
    if (int rc = CopyInto(lastYear, thisYear_, kSharingFile); rc == kFileOk)
        Trace(ws_, "file copied:sharing.dat");
    // The published data count their days on the school's calendar, which
    // last year's year-start file keeps.
    if (CarryYearStartFile(lastYear, thisYear_) == kFileOk)
        Trace(ws_, "file copied:" + std::string(kYearStartFile));
    TraceDataFiles("Testing for success of above file copies", 42);
    if (!HoldsSchoolData(thisYear_)) {
        // Nothing arrived: the other ways to the year's data are offered.
        return OfferInstallationChoices();
    }
    WritePointerFile(ws_, thisYear_);
    CloseAllFiles(ws_);
    // The launch goes on in the folder the data arrived in.
    workingFolder_ = thisYear_;
    return Step::TopOfPass;
}

NewYearCheck::Step NewYearCheck::EnterWorkingFolder() {
    if (inThisYear_) {
        Trace(ws_, "Does " + FolderText(workingFolder_) + " exist?");
        if (!IsFolder(workingFolder_))
            return DriveNotFound();
    }
    if (IsFolder(workingFolder_))
        current_ = workingFolder_;
    Trace(ws_, "Yes it Does!");
    Trace(ws_, "CurDir=" + FolderText(current_));
    Trace(ws_, RuleLine(20));
    return Step::ChooseDataFolder;
}

NewYearCheck::Step NewYearCheck::DriveNotFound() {
    verdict_ = AskAboutUnreachableFolder(ws_, workingFolder_);
    if (verdict_ == kLoadSiteData)
        workingFolder_ = ws_.paths.WorkingDir;
    return Step::Done;
}

NewYearCheck::Step NewYearCheck::ChooseDataFolder() {
    Trace(ws_, "Testing for Multiple Directories");
    // The list is offered once a launch: a chosen folder that holds a list of
    // its own does not lead to another choice.
    if (!hub_.empty() || !FileExistsCi(current_, kMultiDirFile))
        return Step::PendingRollOver;
    Trace(ws_, "Mulitple Directories found");
    hub_ = workingFolder_;
    CloseAllFiles(ws_);
    std::optional<std::string> chosen;
    if (years_.chooseDataFolder)
        chosen = years_.chooseDataFolder(ws_, current_);
    if (!chosen)
        EndProgram(ws_);
    workingFolder_ = *chosen;
    ws_.paths.DataPath = *chosen;
    return Step::TopOfPass;
}

NewYearCheck::Step NewYearCheck::PendingRollOver() {
    if (FileExistsCi(current_, kBumperFile))
        RemoveFile(ResolveFileName(current_, kBumperFile));
    Trace(ws_, "Testing for bump.tmp");
    if (FileExistsCi(thisYear_, kRebuildMarkerFile)) {
        current_ = thisYear_;
        Trace(ws_, "bump.tmp found current directory changed to: " + FolderText(thisYear_));
        Trace(ws_, "CurDir=" + FolderText(current_));
    }
    Trace(ws_, RuleLine(21));
    if (!FileExistsCi(current_, kRebuildMarkerFile))
        return Step::ShippedFiles;
    const auto lastYear = CutAtYearFolder(FolderText(current_), ws_.dates.VRSDIR, ws_.dates.LastYearFolder);
    if (!lastYear) {
        // No year in the folder's path, so no last year to carry from; the
        // marker is left to the opening of the files.
        Trace(ws_, "bump.tmp found outside a year folder: " + FolderText(current_));
        return Step::ShippedFiles;
    }
    return RollOver(*lastYear);
}

NewYearCheck::Step NewYearCheck::RollOver(const fs::path& lastYear) {
    WritePointerFile(ws_, hub_.empty() ? thisYear_ : hub_);
    newYear_ = true;
    Trace(ws_, "New Year is TRUE");
    if (!FileExistsCi(lastYear, kSettingsFile)) {
        Trace(ws_, "calling frmLastYearGone");
        if (years_.showLastYearGone) {
            years_.showLastYearGone(ws_, lastYear);
            return Step::ThisYearsFolder;
        }
        Tell(ws_.platform, "Cannot locate last year's vrs.dat file", "Installation Aborted");
        EndProgram(ws_);
    }
    if (!FileExistsCi(lastYear, kSiteFile)) {
        Tell(ws_.platform, "Cannot locate last year's site.dat file", "Installation Aborted");
        Trace(ws_, "Installation Aborted: Cannot locate last year's site.dat file");
        EndProgram(ws_);
    }
    std::string notCopied;
    for (std::string_view name : kCarriedFiles) {
        if (!FileExistsCi(lastYear, name))
            continue;
        const int rc = CopyInto(lastYear, current_, name);
        Trace(ws_, "FileCopy " + FolderText(ResolveFileName(lastYear, name)) + " " + std::string(name) +
                       (rc == kFileOk ? std::string() : " failed: " + FileErrorText(rc)));
        if (rc != kFileOk && notCopied.empty())
            notCopied = std::string(name) + ": " + FileErrorText(rc);
    }
    TraceDataFiles("Testing for successfull file copies:", 46);
    if (!notCopied.empty()) {
        // The marker stays until every file is in place: the next launch
        // carries them over again.
        Tell(ws_.platform,
             "The new year's files could not all be put in place (" + notCopied +
                 "). Your software will try again at the next launch.",
             std::string(kFileErrorTitle), MsgIcon::Critical);
        EndProgram(ws_);
    }

    int written = kFileOk;
    if (FileExistsCi(current_, kShippedSettingsFile)) {
        Trace(ws_, "newvrs.dat file shipped");
        written = InstallShippedSettings(ws_, current_);
    } else {
        Trace(ws_, "Rewriting VRS.DAT");
        const auto lines = ReadTextLines(ResolveFileName(lastYear, kSettingsFile));
        if (lines) {
            for (const std::string& line : *lines)
                Trace(ws_, line);
        }
        written =
            lines ? WriteTextFileAtomic(ResolveFileName(current_, kSettingsFile), *lines) : kPermissionDenied;
    }
    if (written != kFileOk) {
        // The marker stays, so the next launch carries the settings again.
        Tell(ws_.platform, "vrs.dat could not be written (" + FileErrorText(written) + ")",
             std::string(kFileErrorTitle), MsgIcon::Critical);
        EndProgram(ws_);
    }
    // Only the marker goes: the school's own files in this folder (exports,
    // import files) stay.
    RemoveFile(ResolveFileName(current_, kRebuildMarkerFile));
    const std::string message = RollOverMessage(ThisYear());
    Tell(ws_.platform, message, "Good News!!!");
    Trace(ws_, "MsgBox=" + message);
    workingFolder_ = current_;
    return Step::ShippedFiles;
}

NewYearCheck::Step NewYearCheck::ShippedFiles() {
    bool refused = false;
    for (const std::string& name : FileNamesEndingIn(current_, ".vrs")) {
        const std::string target = name.substr(0, name.size() - 3) + "dat";
        // A file arriving under the name of a data file never replaces it.
        if (FileExistsCi(current_, target) ||
            RenameNoReplace(current_ / name, current_ / target) != kFileOk) {
            Trace(ws_, " --- ERROR TRAP - IsThisNewYear / testVRSfile / ");
            Trace(ws_, "----ERROR TRAP - IsThisNewYear/TwiceIsBad/");
            refused = true;
        }
    }
    if (refused) {
        Tell(ws_.platform,
             "Please do not reinstall data over your current records. If you need to replace them, please "
             "call " +
                 ws_.support.Phone + ".",
             "Overwriting Data Files", MsgIcon::Exclamation);
    }
    return Step::Verdict;
}

NewYearCheck::Step NewYearCheck::Verdict() {
    if (newYear_) {
        verdict_ = "False";
        Trace(ws_, "This is a new year, we will exit sub here with q$=" + verdict_);
        return Step::Done;
    }
    if (inThisYear_)
        return Step::Done;
    Trace(ws_, "This is not the VRSDIR could be archive? new year?");
    if (FileExistsCi(thisYear_, kRebuildMarkerFile)) {
        workingFolder_ = thisYear_;
        return Step::TopOfPass;
    }
    return Step::ArchiveLabel;
}

NewYearCheck::Step NewYearCheck::ArchiveLabel() {
    // The folder the launch was pointed at (or chose), not this year's.
    if (!IsFolder(workingFolder_)) {
        Trace(ws_, "----ERROR TRAP - IsThisNewYear/WorkingDirectoryError/");
        return Step::Done;
    }
    const std::string folder = FolderText(workingFolder_);
    // Labelled with its own year, before this year or after it: the day
    // codes of the archive count in that year.
    ws_.dates.Archive = varsen::ArchiveLabel(folder, ThisYear(), SouthernCalendarFolder(workingFolder_));
    // An earlier year never takes part in sharing.
    if (FileExistsCi(workingFolder_, kSharingFile))
        RemoveFile(ResolveFileName(workingFolder_, kSharingFile));
    verdict_ = folder.substr(folder.size() >= 2 ? folder.size() - 2 : 0);
    return Step::Done;
}

int NewYearCheck::ThisYear() const {
    return DataYearOfName(ws_.dates.VRSDIR, southern_).value_or(OpenYearOf(ws_.dates));
}

void NewYearCheck::TraceDataFiles(const std::string& heading, std::size_t rule) {
    Trace(ws_, RuleLine(rule));
    Trace(ws_, heading);
    for (const std::string& name : FileNamesEndingIn(current_, ".dat"))
        Trace(ws_, name);
    Trace(ws_, RuleLine(rule));
}

}  // namespace varsen
