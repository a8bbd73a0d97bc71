/*
 * Works out which school year a folder stands for, judges by its files whether it holds a school's
 * data, and brings a new year's folder into place. Folder names give years from their two digits,
 * and a southern calendar shifts the data year one ahead of the folder's. The start-up question
 * about an unreachable folder builds on the content tests and may point the workspace at the local
 * folder. SwitchInYearFolder puts a prepared folder under the year's name by renames, while the
 * Carry functions bring single files forward. File errors come back as codes, with 0 for success.
 */
#include "years/YearFolders.h"

#include <cctype>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "base/YearServices.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/SettingsFile.h"
#include "store/formats/SiteFile.h"

namespace varsen {

bool IsSouthernCalendarSchool(std::string_view schoolName) {
    // A fragment anywhere in the name is enough, in upper or lower case.
    const std::string lower = LowerAscii(schoolName);
    return lower.find("pellix") != std::string::npos || lower.find("corvenholm") != std::string::npos;
}

// Picks the year ending in these digits from the hundred around `nearYear`, from 49 before to 50
// after. Near 2024, "98" starts as 2098, lies past 2074 and becomes 1998, while "74" stays 2074.
// Near 1998, "03" starts as 1903 and becomes 2003.
std::optional<int> YearOfTwoDigits(std::string_view digits, int nearYear) {
    constexpr int kHalfCentury = 50;
    // The casts matter because isdigit is undefined for a negative char.
    if (digits.size() != 2 || !std::isdigit(static_cast<unsigned char>(digits[0])) ||
        !std::isdigit(static_cast<unsigned char>(digits[1])))
        return std::nullopt;
    int year = nearYear - nearYear % 100 + (digits[0] - '0') * 10 + (digits[1] - '0');
    if (year > nearYear + kHalfCentury)
        year -= 100;
    else if (year <= nearYear - kHalfCentury)
        year += 100;
    return year;
}

std::optional<int> YearOfFolderName(std::string_view name, int nearYear) {
    // Exactly five characters in either case: "VRS24" passes, "vrs2024" does not.
    if (name.size() != 5 || LowerAscii(name.substr(0, 3)) != "vrs")
        return std::nullopt;
    return YearOfTwoDigits(name.substr(3), nearYear);
}

// One of these files is enough. The two tests below use the answer in opposite ways: it makes a
// folder count as holding data, but keeps it from counting as a whole year.
bool HoldsUnfinishedWork(const fs::path& folder) {
    for (std::string_view name : {kChangeJournalFile, kMoveJournalFile, kBatchJournalFile, kCopySwitchFile}) {
        if (FileExistsCi(folder, name))
            return true;
    }
    return false;
}

// Student records alone do not count, which is why AskAboutUnreachableFolder has a separate text
// for data files without their settings file.
bool HoldsSchoolData(const fs::path& folder) {
    if (!IsFolder(folder))
        return false;
    for (std::string_view name :
         {kSettingsFile, kSettingsSpareFile, kShippedSettingsFile, kMultiDirFile, kRebuildMarkerFile}) {
        if (FileExistsCi(folder, name))
            return true;
    }
    return HoldsUnfinishedWork(folder);
}

bool HoldsWholeYear(const fs::path& folder) {
    return IsFolder(folder) && FileExistsCi(folder, kSettingsFile) && FileExistsCi(folder, kStudentFile) &&
           !HoldsUnfinishedWork(folder);
}

// Two kinds of folder without data are still not unreachable: the default working folder, and a
// year folder whose last-year folder beside it holds data, as before a roll-over. A folder without
// data whose name gives no year is unreachable unless it is the default one.
bool IsUnreachableDataFolder(const Workspace& ws, const fs::path& folder) {
    if (HoldsSchoolData(folder) || SameFolder(folder, ws.DefaultWorkingDir()))
        return false;
    const fs::path named(FolderText(folder));
    const std::optional<int> year = YearOfFolderName(named.filename().string(), OpenYearOf(ws.dates));
    return !year ||
           !HoldsSchoolData(ResolveFileName(named.parent_path(), NamesForSchoolYear(*year).LastYearFolder));
}

// Returns the step the launch goes on with: from the top after Retry, or loading the site data
// after Ignore. EndProgram must not return, since the code after it goes on as if the answer had
// been Ignore or the local data were there.
std::string AskAboutUnreachableFolder(Workspace& ws, const fs::path& folder) {
    Trace(ws, "----ERROR TRAP - IsThisNewYear/WhereIsTheDrive/");
    // A folder that stands without data is most often a share's mount
    // point, or a folder on it, while the share is not mounted.
    // Data files without the settings file they are read with: a share half
    // there, or whose settings file is gone.
    const bool dataFiles = FileExistsCi(folder, kStudentFile) || FileExistsCi(folder, kSafeNetFile);
    const std::string what = !IsFolder(folder) ? "Unable to locate drive " + PathShown(folder)
                             : dataFiles       ? "File vrs.dat is missing in " + PathShown(folder) + "."
                                               : "No data were found in " + PathShown(folder) + ".";
    const MsgAnswer answer = Ask(
        ws.platform, {what + " Perhaps your network is down or you are not logged on to your computer "
                             "correctly. You might try restarting your computer. Click 'Ignore' and we will "
                             "attempt to launch vrs with data on your local hard drive.",
                      "VRS", MsgButtons::AbortRetryIgnore, MsgIcon::Critical, 0});
    if (answer == MsgAnswer::Retry)
        return std::string(kFromTheTop);
    if (answer != MsgAnswer::Ignore)
        EndProgram(ws);
    const fs::path local = ws.DefaultWorkingDir();
    // Tested before the working folder is changed, so it moves only to a folder that holds data.
    if (!HoldsSchoolData(local)) {
        Tell(ws.platform, "Can't get to " + PathShown(local));
        EndProgram(ws);
    }
    Tell(ws.platform, "The data you are about to view may not be current.");
    ws.paths.WorkingDir = local;
    return std::string(kLoadSiteData);
}

int OpenYearOf(const DateState& dates) {
    // An open year of 0 means that none is set.
    return dates.OpenYear != 0 ? dates.OpenYear : kReleaseFirstYear;
}

bool SouthernCalendarFolder(const fs::path& folder) {
    fs::path school = folder;
    if (!FileExistsCi(school, kSettingsFile)) {
        // A year folder still waiting for its settings (a roll-over pending)
        // is the school's of the year folder before it.
        const fs::path named(FolderText(folder));
        const std::optional<int> year = YearOfFolderName(named.filename().string());
        if (!year)
            return false;
        // Only one year back is tried, in the same parent folder. Without settings there either,
        // the calendar counts as not southern.
        school = ResolveFileName(named.parent_path(), NamesForSchoolYear(*year - 1).VRSDIR);
        if (!FileExistsCi(school, kSettingsFile))
            return false;
    }
    const auto settings = ReadTextLines(ResolveFileName(school, kSettingsFile));
    return settings && !settings->empty() && IsSouthernCalendarSchool(settings->front());
}

// A southern folder of 2024 holds the data year 2025; any other folder of 2024 holds 2024.
int DataYearOfFolderYear(int folderYear, bool southern) {
    return folderYear + (southern ? 1 : 0);
}

// The way back from DataYearOfFolderYear, for the folder names only: southern data of 2025 get the
// folder names of 2024, while the other names, such as YearText, stay those of 2025.
SchoolYearNames YearFolderNames(int dataYear, bool southern) {
    SchoolYearNames names = NamesForSchoolYear(dataYear);
    if (southern) {
        const SchoolYearNames folders = NamesForSchoolYear(dataYear - 1);
        names.VRSDIR = folders.VRSDIR;
        names.LastYearFolder = folders.LastYearFolder;
        names.NextYearFolder = folders.NextYearFolder;
    }
    return names;
}

std::optional<int> DataYearOfName(std::string_view name, bool southern, int nearYear) {
    const std::optional<int> named = YearOfFolderName(name, nearYear);
    if (!named)
        return std::nullopt;
    return DataYearOfFolderYear(*named, southern);
}

// Never replaces a file in the new year. Not-found and already-exists both mean that nothing was
// copied, so a caller has to tell them from a failed read or write.
int CarryYearStartFile(const fs::path& lastYear, const fs::path& thisYear) {
    if (!FileExistsCi(lastYear, kYearStartFile))
        return kFileNotFound;
    if (FileExistsCi(thisYear, kYearStartFile))
        return kFileAlreadyExists;
    int error = kFileOk;
    const auto bytes = ReadFileBytes(ResolveFileName(lastYear, kYearStartFile), error);
    if (!bytes)
        return error;
    return WriteFileAtomic(thisYear / kYearStartFile, *bytes);
}

std::string NewSchoolYearCaption(int dataYear) {
    return "A new school year (" + NamesForSchoolYear(dataYear).YearText +
           ") has begun: its data are not installed yet. Choose one of the "
           "following:";
}

// Only the last two characters count, whatever stands before them. "vrs19" seen from 2024 gives
// 2019, or 2020 for a southern school, and ArchiveLabel makes "Archived Data 2019-2020" of the
// first. A text shorter than two characters gives no year.
std::optional<int> ArchiveYearOf(std::string_view folder, int thisYear, bool southern) {
    const std::optional<int> named =
        YearOfTwoDigits(folder.substr(folder.size() >= 2 ? folder.size() - 2 : 0), thisYear);
    if (!named)
        return std::nullopt;
    return DataYearOfFolderYear(*named, southern);
}

std::string ArchiveLabel(std::string_view folder, int thisYear, bool southern) {
    const std::optional<int> first = ArchiveYearOf(folder, thisYear, southern);
    if (!first)
        return "Archived Data";
    return "Archived Data " + std::to_string(*first) + "-" + std::to_string(*first + 1);
}

fs::path StagedYearFolder(const fs::path& target) {
    // The suffix is joined to the name itself, so "vrs25" gives "vrs25.new" beside it and not a
    // folder inside it. Being in the same parent lets the switch be a rename instead of a copy.
    fs::path staged = fs::path(FolderText(target));
    staged += ".new";
    return staged;
}

namespace {

// `target` + ".replaced", numbered when that name is taken.
fs::path ReplacedName(const fs::path& target) {
    fs::path aside = fs::path(FolderText(target));
    aside += ".replaced";
    // The names tried are ".replaced", ".replaced2", ".replaced3" and so on, until one is free.
    for (int n = 2; PathExists(aside); ++n) {
        aside = fs::path(FolderText(target));
        aside += ".replaced" + std::to_string(n);
    }
    return aside;
}

// Copies into `staged` every entry of `target` it lacks. Returns 0 or a file error.
int CarryInto(const fs::path& target, const fs::path& staged) {
    std::error_code ec;
    // An error ends the loop just as the last entry does, so `ec` is looked at again afterwards;
    // without that a listing cut short would pass for a full copy.
    for (fs::directory_iterator it(target, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Where both folders have a file, the staged one stays.
        if (FileExistsCi(staged, name))
            continue;
        std::error_code copyEc;
        fs::copy(it->path(), staged / name, fs::copy_options::recursive, copyEc);
        if (copyEc)
            return FileErrorFromErrno(copyEc.value());
    }
    return ec ? FileErrorFromErrno(ec.value()) : kFileOk;
}

}  // namespace

// Takes one of three ways: a plain rename when nothing stands under the target name, setting the
// old folder aside when it holds students, and otherwise filling the staged folder up and
// exchanging the two names.
int SwitchInYearFolder(const fs::path& staged, const fs::path& target) {
    const WriteKindForTesting switched(WriteKind::CopySwitch);
    const fs::path parent = fs::path(FolderText(target)).parent_path();
    if (!PathExists(target)) {
        if (const int error = RenameNoReplace(staged, target))
            return error;
        // Renames change the entries of the parent folder, so that is the folder to sync.
        return SyncFolder(parent);
    }
    // A year folder that holds students is a school's data: nothing of it
    // is taken into the new year, and all of it is kept aside under a name
    // of its own before the new year takes its place (a stop between the two
    // leaves no year folder there, which the next start offers to make).
    if (FileExistsCi(target, kStudentFile)) {
        const fs::path aside = ReplacedName(target);
        if (const int error = RenameNoReplace(target, aside))
            return error;
        if (const int error = RenameNoReplace(staged, target)) {
            // Puts the old year back under its name; the error returned is still that of the
            // failed switch.
            RenameNoReplace(aside, target);
            return error;
        }
        return SyncFolder(parent);
    }
    // Any other is the new year's place, which may hold its sharing set-up
    // already: the new year takes it along and the names are exchanged, so
    // that the year name always stands for a folder. What is left under the
    // staged name holds nothing the new year lacks.
    if (const int error = CarryInto(target, staged))
        return error;
    // Tells a file system that has no exchange, for which there is another way below, from an
    // exchange that failed, whose error is returned.
    bool cannot = false;
    const int exchanged = ExchangeNames(staged, target, cannot);
    if (exchanged != kFileOk && !cannot)
        return exchanged;
    if (cannot) {
        // A file system that cannot exchange names: the old place, whose
        // files the new year holds already, goes first.
        if (const int error = RemoveFolderTree(target))
            return error;
        if (const int error = RenameNoReplace(staged, target))
            return error;
        return SyncFolder(parent);
    }
    const int synced = SyncFolder(parent);
    // After the exchange `staged` names the old folder, so this removes the old place and not the
    // new year. It comes after the sync, and its own result is not reported because the new year
    // already stands under its name.
    RemoveFolderTree(staged);
    return synced;
}

CodeAnswer AskFolderVerificationCode(const Workspace& ws, const fs::path& folder, const std::string& prompt,
                                     const std::string& title) {
    // Works on a copy of the loaded site in which only the code is replaced. The loaded site's
    // code is asked for when the folder's site file cannot be read or loaded, or has no code.
    SiteState guard = ws.site;
    if (const auto lines = ReadTextLines(ResolveFileName(folder, kSiteFile))) {
        SiteState own;
        if (ParseSiteLines(*lines, own).status == SiteLoadStatus::Loaded && !own.VerificationCode.empty())
            guard.VerificationCode = own.VerificationCode;
    }
    return AskVerificationCode(ws.platform, guard, prompt, title);
}

// Splits each line at its first '#', so a later one stays in the second part. A line without '#'
// leaves its button unset but keeps its place, so the buttons after it do not move up.
DataFolderList DataFolderListOf(const std::vector<std::string>& lines) {
    DataFolderList list;
    std::size_t slot = 0;
    for (; slot < kDataFolderButtons && slot < lines.size(); ++slot) {
        const std::string& line = lines[slot];
        const std::size_t hash = line.find('#');
        if (hash == std::string::npos)
            continue;
        list.buttons[slot] = {line.substr(0, hash), line.substr(hash + 1), true};
    }
    // Cancel follows the last line read: three lines give button 3, and lines beyond
    // kDataFolderButtons do not push it further.
    list.cancelButton = slot;
    return list;
}

std::optional<DataFolderList> ReadDataFolderList(const fs::path& folder) {
    auto lines = ReadTextLines(ResolveFileName(folder, kMultiDirFile));
    // An unreadable file gives no list at all, while an empty one gives a list whose Cancel is
    // button 0.
    if (!lines)
        return std::nullopt;
    return DataFolderListOf(*lines);
}

int CarryDataFolderListForward(const fs::path& lastYear, const fs::path& thisYear,
                               std::string_view lastYearName, std::string_view thisYearName) {
    auto lines = ReadTextLines(ResolveFileName(lastYear, kMultiDirFile));
    if (!lines)
        return kFileNotFound;
    for (std::string& line : *lines)
        MoveYearFolderIn(line, lastYearName, thisYearName);
    // Unlike CarryYearStartFile, this does not look for a file in the new year first: the list is
    // written whether or not one is there.
    return WriteTextFileAtomic(ResolveFileName(thisYear, kMultiDirFile), *lines);
}

}  // namespace varsen
