#pragma once
// The year folders of an installation: which sites keep a January school
// year, the label of an earlier year's folder opened as an archive, and the
// list of several data folders ("MultiDir.txt") that one working folder may
// hold, one per school of the installation.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/formats/Secrets.h"
#include "store/records/SchoolYear.h"

namespace varsen {

struct Workspace;
struct DateState;

// The list of data folders of a hub folder.
inline constexpr std::string_view kMultiDirFile = "MultiDir.txt";

// A site whose school name holds one of the southern names runs its school
// year from January to December, one year behind the release's names.
bool IsSouthernCalendarSchool(std::string_view schoolName);

// The first calendar year of the school year two digits name: the year with
// those last two digits nearest `nearYear` ("05" is 2005, "99" 1999 near
// 2026). nullopt for anything but two digits.
std::optional<int> YearOfTwoDigits(std::string_view digits, int nearYear = kReleaseFirstYear);
// The same for a year folder's name ("vrs05"); nullopt for another name.
std::optional<int> YearOfFolderName(std::string_view name, int nearYear = kReleaseFirstYear);

// Whether `folder` holds work a stopped program left to be finished from
// its files: the journal of a change or of a copy, which may name files
// staged under temporary names.
bool HoldsUnfinishedWork(const std::filesystem::path& folder);

// Whether `folder` holds a school's data the program can open, or work
// pending on them: the settings file they are read with (or the spare or
// shipped file that becomes it at the start), a list of data folders, the
// roll-over's marker (which brings last year's settings), or the journal of
// a change or copy that a stop left to be finished. A folder without any is
// no school's: a stray file alone does not make one, nor data files whose
// settings file is missing (a share half there).
bool HoldsSchoolData(const std::filesystem::path& folder);

// Whether `folder` holds a whole year's data: its settings and student
// files, and no stopped change or copy still to be finished there.
bool HoldsWholeYear(const std::filesystem::path& folder);

// A folder the pointer names that holds no data (HoldsSchoolData) at this
// launch: not this year's default folder (ws.DefaultWorkingDir(), where a
// first installation is made) and not a year folder whose year before
// stands beside it with data (a new year not made yet). A share that is not
// mounted leaves such a folder, or an empty mount point where it stood.
bool IsUnreachableDataFolder(const Workspace& ws, const std::filesystem::path& folder);

// Asks what to do about a data folder that cannot be reached at this launch
// (Abort, Retry or Ignore): Retry gives kFromTheTop; Ignore works in the
// local default folder for this launch only (ws.paths.WorkingDir, told that
// its data may not be current) and gives kLoadSiteData; Abort, or Ignore
// without data in the local folder, ends the program. Nothing is made where the
// folder should be and the pointer file is never changed.
std::string AskAboutUnreachableFolder(Workspace& ws, const std::filesystem::path& folder);

// The school year the program works in, by the first calendar year of its
// names: the one the start-up settled on, else the release's.
int OpenYearOf(const DateState& dates);

// Whether the school whose data `folder` holds keeps a January year: the
// school name on the first line of its settings file says so, or, for a
// year folder without one yet, that of the year folder before it beside it.
bool SouthernCalendarFolder(const std::filesystem::path& folder);

// The one rule for the school year a year folder holds: the year its name
// names, or the next one for a southern-calendar school, which keeps its
// January year under the name of the year before ("vrs25" holds its 2026).
int DataYearOfFolderYear(int folderYear, bool southern);
// The year folder names of the school year `dataYear` by that rule: this
// year's, last year's and next year's folder, one year back for a
// southern-calendar school; its year text and default start are the year's own.
SchoolYearNames YearFolderNames(int dataYear, bool southern);
// The school year a year folder's name holds (near `nearYear`) by that rule;
// nullopt for a folder of another name.
std::optional<int> DataYearOfName(std::string_view name, bool southern, int nearYear = kReleaseFirstYear);

// Gives a new year's folder the school's calendar: last year's year-start
// file, copied when `thisYear` has none. Returns 0, kFileNotFound when last
// year has none, kFileAlreadyExists when this year has one, or a file error.
int CarryYearStartFile(const std::filesystem::path& lastYear, const std::filesystem::path& thisYear);

// The caption of the installation choices when the school year `dataYear`
// has begun and its folder has no data yet.
std::string NewSchoolYearCaption(int dataYear);

// The school year a folder opened as an archive holds, by the last two
// characters of its path: the year with those two digits nearest `thisYear`
// ("vrs25" near 2026 is 2025, "vrs99" 1999), before this year or after it,
// or the next one for a southern-calendar school's folder (DataYearOfFolderYear).
// nullopt when they are no two digits: such a folder names no year.
std::optional<int> ArchiveYearOf(std::string_view folder, int thisYear = kReleaseFirstYear,
                                 bool southern = false);
// The label of another year's folder: "Archived Data 2025-2026", by
// ArchiveYearOf; plain "Archived Data" for a folder that names no year.
std::string ArchiveLabel(std::string_view folder, int thisYear = kReleaseFirstYear, bool southern = false);

// One button of the data-folder chooser: the caption before the first "#"
// of its line, the folder after it. A line without "#" keeps its place with
// its button hidden.
struct DataFolderButton {
    std::string caption;
    std::string folder;
    bool shown = false;
};

// The chooser offers the first four lines; the button after the last line
// read (the fifth after four lines) is its Cancel.
inline constexpr std::size_t kDataFolderButtons = 4;
struct DataFolderList {
    std::array<DataFolderButton, kDataFolderButtons> buttons;
    std::size_t cancelButton = 0;
};

DataFolderList DataFolderListOf(const std::vector<std::string>& lines);
// The list in `folder`'s "MultiDir.txt"; nullopt when it cannot be read.
std::optional<DataFolderList> ReadDataFolderList(const std::filesystem::path& folder);

// Writes `thisYear`'s "MultiDir.txt" from `lastYear`'s (through a temporary
// file), each line with its first occurrence of `lastYearName` made
// `thisYearName`. Returns 0 or a file error.
// A year folder is built beside its final name, under this one, and takes
// its name only once it is whole (SwitchInYearFolder): a folder under a year
// name is never half made. A folder left under this name by a program that
// was stopped is an unfinished year, which the next build removes first.
std::filesystem::path StagedYearFolder(const std::filesystem::path& target);

// Gives the folder built at `staged` the name `target`: in one step where the
// file system allows (the names exchanged), else by two renames. A `target`
// without students first gives `staged` whatever it holds that `staged`
// lacks (a sharing set-up moved into it, say) and is then removed; one that
// holds students is kept beside under "<target>.replaced" (numbered when
// that is taken), so that nothing of it is lost. The folder holding both is
// put on the disk. Returns 0, or a file error with `target` as it was.
int SwitchInYearFolder(const std::filesystem::path& staged, const std::filesystem::path& target);

// Asks for the verification code that guards the data of `folder`: the code
// of its own site file, or the loaded site's when it has none that reads.
CodeAnswer AskFolderVerificationCode(const Workspace& ws, const std::filesystem::path& folder,
                                     const std::string& prompt, const std::string& title);

int CarryDataFolderListForward(const std::filesystem::path& lastYear, const std::filesystem::path& thisYear,
                               std::string_view lastYearName, std::string_view thisYearName);

}  // namespace varsen
