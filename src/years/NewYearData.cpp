/*
 * Fills year folders with the settings and data files a launch needs, from built-in defaults,
 * removable media or a shared folder. Copies from media go file by file through CopyAs, while the
 * published data set comes through ws.Fetch(). The marker kRebuildMarkerFile links several of the
 * paths: InstallForNewComputer and DiskInstall can put it in place, InstallDefaultSettings and
 * TakeSharedSettings take it away. Where the pointer file is rewritten, that is the last step,
 * after the folder it names has been dealt with. Failures come back as file errors, counts, names
 * or an enum, so a caller must read each result by its own rule.
 */
#include "years/NewYearData.h"

#include <system_error>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "platform/Platform.h"
#include "store/PointerFile.h"
#include "store/Workspace.h"
#include "store/formats/SharingFile.h"
#include "store/formats/SiteFile.h"
#include "store/formats/SiteState.h"
#include "store/formats/StarterFiles.h"
#include "years/YearFolders.h"

namespace varsen {

namespace {

constexpr std::string_view kMarkerBeforeRollOver = "bump.xxx";
// This copy stays in the year folder: TakeSharedSettings writes the settings file from the same
// bytes in memory and does not rename the copy.
constexpr std::string_view kSharedSettingsCopy = "vrs.tmp";

// An empty text is blank too, since the search finds nothing in it. Only spaces and tabs are
// passed over, so a line break counts as content.
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// Copies the file `name` of `from` (letter case of the name ignored) into
// `to` as `as`, through a temporary file. Returns 0 or a file error.
int CopyAs(const fs::path& from, std::string_view name, const fs::path& to, std::string_view as) {
    int error = kFileOk;
    const auto bytes = ReadFileBytes(ResolveFileName(from, name), error);
    // A failed read returns before the target is touched, so a file already standing under `as`
    // keeps its content.
    if (!bytes)
        return error;
    return WriteFileAtomic(ResolveFileName(to, as), *bytes);
}

// The first file of `folder` whose name (letter case ignored) begins with
// `prefix`, e.g. "vrs." for "vrs.*".
std::optional<std::string> FirstNamed(const fs::path& folder, std::string_view prefix) {
    // Only the file name is lowered for the comparison, so `prefix` must be given in lower case. A
    // folder that cannot be opened gives an empty iteration and so no name.
    std::error_code ec;
    std::optional<std::string> first;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // Directory order is unspecified, so the smallest name is kept to make the choice
        // repeatable. Names compare with their letter case as stored: "VRS.prv" comes before
        // "vrs.dat", because capitals sort before small letters in ASCII.
        if (entry.is_regular_file(ec) && LowerAscii(name).starts_with(prefix) && (!first || name < *first))
            first = name;
    }
    return first;
}

}  // namespace

std::vector<std::string> DefaultSettingsLines(std::string_view schoolName) {
    // Line 2 carries no special request, as the starter file's does: an empty
    // line is passed over by the loader and would shift every later setting.
    std::vector<std::string> lines{IsBlank(schoolName) ? "No School Name" : std::string(schoolName),
                                   StarterSettingsValue(2)};
    for (int i = 1; i <= 9; ++i)
        lines.push_back("xxx" + std::to_string(i));
    for (int i = 1; i <= 4; ++i)
        lines.push_back("no photos" + std::to_string(i));
    for (const char* line :
         {"yes", "101", "yes", "1234567", "678", "no mask", "no", "no", "no", "no mask", "all"})
        lines.emplace_back(line);
    return lines;
}

int InstallDefaultSettings(const fs::path& folder, std::string_view schoolName,
                           std::string_view personInCharge) {
    const WriteKindForTesting installed(WriteKind::InstallFromSource);
    const fs::path settingsSpare = ResolveFileName(folder, kSettingsSpareFile);
    const fs::path siteSpare = ResolveFileName(folder, kSiteSpareFile);
    // Both files are first written under their spare names, so a failed write leaves the settings
    // and site files in use as they were.
    if (const int error = WriteTextFileAtomic(settingsSpare, DefaultSettingsLines(schoolName)))
        return error;
    RemoveFile(ResolveFileName(folder, kRebuildMarkerFile));
    SiteState site = DefaultSiteState();
    if (!IsBlank(personInCharge))
        site.PersonInCharge = std::string(personInCharge);
    // kSiteNotWritable is reported as kFileIoError; other codes pass through unchanged.
    if (const int error = WriteSiteData(site, siteSpare))
        return error == kSiteNotWritable ? kFileIoError : error;
    std::error_code ec;
    // A rename replaces a file of the target name. The site file follows only when the settings
    // file is in place, and `ec` then still holds the first failure for the return below.
    fs::rename(settingsSpare, ResolveFileName(folder, kSettingsFile), ec);
    if (!ec)
        fs::rename(siteSpare, ResolveFileName(folder, kSiteFile), ec);
    return ec ? kFileIoError : kFileOk;
}

int CopyLastYearFromMedia(const fs::path& media, const fs::path& lastYear) {
    const WriteKindForTesting installed(WriteKind::InstallFromSource);
    // Tested before the folder is made, so that media without a settings file leave no empty
    // last-year folder behind.
    if (!PathExists(ResolveFileName(media, kSettingsFile)))
        return 0;
    std::error_code ec;
    fs::create_directories(lastYear, ec);
    // The folder itself is the test, not the result of the creation, which also reports false when
    // the folder was already there.
    if (!fs::is_directory(lastYear, ec))
        return -1;
    int copied = 0;
    for (std::string_view name : kLastYearMediaFiles) {
        // The roll-over needs last year's settings; whatever the folder holds
        // of last year's data already stays as it is.
        if (FileExistsCi(lastYear, name))
            continue;
        // A failed copy is left out of the count and does not stop the rest. With maindata.dat
        // already in `lastYear` and NZ.dat absent from the media, the other six of the eight names
        // give 6.
        if (CopyAs(media, name, lastYear, name) == kFileOk)
            ++copied;
    }
    return copied;
}

std::vector<std::string> TakeSharedSettings(const fs::path& thisYear) {
    const WriteKindForTesting installed(WriteKind::InstallFromSource);
    const SharingFileContents sharing = ReadSharingFile(thisYear);
    // An empty list means there is nothing to report: it is returned both here, with nothing
    // taken, and after a complete take.
    if (sharing.error != kFileOk || sharing.sharedPath.empty())
        return {};
    const fs::path shared(sharing.sharedPath);
    // Both files are read before either is put in place: the year takes
    // them together or not at all.
    std::vector<std::string> missing;
    // Notes the target name when no file has the prefix and also when the file found cannot be
    // read. Both calls run before `missing` is looked at, so one answer can name both files.
    auto take = [&](std::string_view prefix, std::string_view as) -> std::optional<std::string> {
        int error = kFileNotFound;
        std::optional<std::string> bytes;
        if (const auto name = FirstNamed(shared, prefix))
            bytes = ReadFileBytes(ResolveFileName(shared, *name), error);
        if (!bytes)
            missing.push_back(std::string(as));
        return bytes;
    };
    const std::optional<std::string> settings = take("vrs.", kSettingsFile);
    const std::optional<std::string> site = take("site.", kSiteFile);
    if (!missing.empty())
        return missing;
    if (const int error = WriteFileAtomic(ResolveFileName(thisYear, kSharedSettingsCopy), *settings))
        return {std::string(kSettingsFile) + " (" + FileErrorText(error) + ")"};
    if (const int error = WriteFileAtomic(ResolveFileName(thisYear, kSiteFile), *site))
        return {std::string(kSiteFile) + " (" + FileErrorText(error) + ")"};
    // The roll-over's marker goes only once the year's settings are in place.
    const fs::path marker = ResolveFileName(thisYear, kRebuildMarkerFile);
    // With no roll-over pending the year's own settings file is left alone; the shared settings
    // then rest only in the copy written above.
    if (!PathExists(marker))
        return {};
    // A failure here returns with the marker still in place, so the roll-over remains pending.
    if (const int error = WriteFileAtomic(ResolveFileName(thisYear, kSettingsFile), *settings))
        return {std::string(kSettingsFile) + " (" + FileErrorText(error) + ")"};
    RemoveFile(marker);
    return {};
}

fs::path DiskInstallFolder(const Workspace& ws) {
    const std::string current = FolderText(ws.paths.WorkingDir);
    // The year's folder name may stand anywhere in the path, so a subfolder of this year's folder
    // is accepted as well.
    if (!ws.paths.WorkingDir.empty() && current.find(ws.dates.VRSDIR) != std::string::npos)
        return ws.paths.WorkingDir;
    return ws.DefaultWorkingDir();
}

int DiskInstall(Workspace& ws) {
    const WriteKindForTesting installed(WriteKind::InstallFromSource);
    const fs::path media = ws.paths.RemovableFolder;
    std::error_code ec;
    if (media.empty() || !fs::is_directory(media, ec))
        return -1;
    if (PathExists(ResolveFileName(media, "Data" + ws.dates.VRSDIR + ".exe"))) {
        // A self-extracting data set is a program: it is never run from the
        // media. Its data files beside it are copied, for a first install only.
        const MsgAnswer answer =
            Ask(ws.platform,
                {"Initializing data file found on disk. Use for first install only. Reinstalling could "
                 "result in loss of data. Install?",
                 "First Install Only.", MsgButtons::YesNo, MsgIcon::Exclamation, 0});
        // Declining gives 0, not -1, so a caller can tell it from media that hold nothing to
        // install.
        if (answer != MsgAnswer::Yes)
            return 0;
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(media, ec)) {
        // Only the last extension counts, in either letter case: "SITE.DAT" is taken,
        // "site.dat.bak" is not.
        if (entry.is_regular_file(ec) && LowerAscii(entry.path().extension().string()) == ".dat")
            names.push_back(entry.path().filename().string());
    }
    if (names.empty())
        return -1;
    // The marker joins the list after the test for emptiness, so media holding the marker alone
    // still count as having no data. When copied, it adds one to the result.
    if (PathExists(ResolveFileName(media, kRebuildMarkerFile)))
        names.emplace_back(kRebuildMarkerFile);
    const fs::path destination = DiskInstallFolder(ws);
    fs::create_directories(destination, ec);
    int copied = 0;
    for (const std::string& name : names) {
        if (CopyAs(media, name, destination, name) == kFileOk)
            ++copied;
    }
    WritePointerFile(ws, destination);
    return copied;
}

bool SetDataPath(Workspace& ws, const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        const MsgAnswer answer =
            Ask(ws.platform, {PathShown(folder) + " does not exist. Shall we create this directory now?",
                              "VRS", MsgButtons::YesNo, MsgIcon::Critical, 0});
        if (answer != MsgAnswer::Yes)
            return false;
        fs::create_directories(folder, ec);
        // Checked again after the attempt, so the pointer is not turned to a folder that could not
        // be made.
        if (!fs::is_directory(folder, ec)) {
            Tell(ws.platform, "The folder " + PathShown(folder) + " could not be created.", "VRS",
                 MsgIcon::Critical);
            return false;
        }
    }
    return WritePointerFile(ws, folder) == kFileOk;
}

bool InstallForNewComputer(Workspace& ws) {
    const WriteKindForTesting installed(WriteKind::InstallFromSource);
    const fs::path marker = ResolveFileName(ws.paths.WorkingDir, kMarkerBeforeRollOver);
    std::error_code ec;
    // The marker and last year's folder are dealt with before the first question, so both changes
    // remain if the user then cancels.
    if (!ws.paths.WorkingDir.empty() && PathExists(marker))
        fs::rename(marker, ResolveFileName(ws.paths.WorkingDir, kRebuildMarkerFile), ec);
    const fs::path lastYear = ws.paths.DataRoot / ws.dates.LastYearFolder;
    fs::create_directories(lastYear, ec);
    const fs::path media = ws.paths.RemovableFolder;
    // OK without a readable media folder brings the same question again; Cancel is the way out
    // while the media are not there.
    for (;;) {
        const MsgAnswer answer = Ask(
            ws.platform,
            {"Place a backup copy of last year's data in drive " + PathShown(media) + " and then press OK.",
             "VRS Installation", MsgButtons::OkCancel, MsgIcon::None, 0});
        if (answer != MsgAnswer::Ok)
            return false;
        if (!media.empty() && fs::is_directory(media, ec))
            break;  // the media are ready
    }
    // A folder that holds last year's students is written over only on
    // purpose; otherwise it takes only the files it lacks.
    bool onlyMissing = false;
    // The student file alone decides whether to ask. Without it `onlyMissing` stays false, and
    // other files of the same names in the folder are written over.
    if (FileExistsCi(lastYear, kStudentFile)) {
        const MsgAnswer writeOver =
            Ask(ws.platform, {PathShown(lastYear) +
                                  " already holds last year's students. Do you want to write "
                                  "over its data with the copy in " +
                                  PathShown(media) + "? (No copies only the files it lacks.)",
                              "VRS Installation", MsgButtons::YesNo, MsgIcon::Exclamation, 1});
        if (writeOver == MsgAnswer::Yes) {
            const CodeAnswer code = AskFolderVerificationCode(
                ws, lastYear, "Enter verification number to write over the data of last year.",
                "VRS Installation");
            // Cancelling ends quietly, while a refused code is told to the user. Both leave before
            // the copy loop, so no data file has been touched.
            if (code == CodeAnswer::Cancelled)
                return false;
            if (code == CodeAnswer::Refused) {
                Tell(ws.platform, "Incorrect code! The directory has not been changed.", "VRS Installation",
                     MsgIcon::Critical);
                return false;
            }
        } else {
            onlyMissing = true;
        }
    }
    for (std::string_view name : kNewComputerFiles) {
        // This comes before the look at the media, so a file that last year's folder already holds
        // need not be on the media when only missing files are wanted.
        if (onlyMissing && FileExistsCi(lastYear, name))
            continue;
        if (!PathExists(ResolveFileName(media, name))) {
            Tell(ws.platform, "This disk does not contain the file: " + std::string(name),
                 "Installation Aborted.");
            return false;
        }
        // The first failure ends the installation, so the order of kNewComputerFiles decides which
        // files are already in place by then.
        if (const int error = CopyAs(media, name, lastYear, name)) {
            Tell(ws.platform, "Copying " + std::string(name) + " failed: " + FileErrorText(error),
                 "Installation Aborted.", MsgIcon::Critical);
            return false;
        }
    }
    // Media without this file are accepted silently, unlike the required files above, but a copy
    // that was begun and failed still ends the installation.
    if (PathExists(ResolveFileName(media, kYearStartFile)) &&
        !(onlyMissing && FileExistsCi(lastYear, kYearStartFile))) {
        if (const int error = CopyAs(media, kYearStartFile, lastYear, kYearStartFile)) {
            Tell(ws.platform, "Copying " + std::string(kYearStartFile) + " failed: " + FileErrorText(error),
                 "Installation Aborted.", MsgIcon::Critical);
            return false;
        }
    }
    Tell(ws.platform, "Now Please relaunch your program.", "VRS Installation");
    return true;
}

NetworkUpdate UpdateFromNetwork(Workspace& ws) {
    const WriteKindForTesting installed(WriteKind::InstallFromSource);
    const SharingFileContents sharing = ReadSharingFile(ws.paths.WorkingDir);
    if (sharing.error != kFileOk || sharing.sharedPath.empty())
        return NetworkUpdate::NoSharingSetUp;
    ws.paths.SharingPath = sharing.sharedPath;
    // A copy of the path, so the check and the pointer below use the folder the fetch was given,
    // even if ws.paths changes during the call.
    const fs::path folder = ws.paths.WorkingDir;
    ws.Fetch().CopyDataFiles(ws, fs::path(sharing.sharedPath), folder);
    // The copy reports its own failures; what counts here is whether a data
    // set stands in the folder now.
    if (!FileExistsCi(folder, kStudentFile) || !FileExistsCi(folder, kSettingsFile))
        return NetworkUpdate::NotCopied;
    // The pointer names the folder the data went to.
    if (WritePointerFile(ws, folder) != kFileOk)
        return NetworkUpdate::PointerNotWritten;
    return NetworkUpdate::Copied;
}

}  // namespace varsen
