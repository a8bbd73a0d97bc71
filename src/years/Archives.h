#pragma once
// The archive assistant's work: which earlier school years stand beside the
// working folder and where the window shows them, the switch of the pointer
// file to another year's folder, and the import of an old year's data from
// the removable-media folder.
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/records/SchoolYear.h"

namespace varsen {

struct Workspace;

inline constexpr std::string_view kArchivesTitle = "Archive Assistant";

// The year options: this year's folder (index 0) and the four years before
// it, in their places whether their folders exist or not, then every other
// year folder that stands beside the working folder, newest first.
inline constexpr std::size_t kNamedArchiveOptions = 5;
struct ArchiveOption {
    std::string folder;    // "vrs25"
    std::string caption;   // "Year 2025 - 2026"
    bool shown = false;    // its folder stands beside the working folder
    bool current = false;  // it is the working folder (shown in red)
    int top = 0;           // twips from the window's top, when shown
};

// The options and the places of the controls below them, in twips.
struct ArchiveLayout {
    std::vector<ArchiveOption> options;
    int buttonsTop = 0;  // Switch, Cancel and Import
    int detailsTop = 0;  // Details
    int helpBoxTop = 0;  // the help check box
    int windowHeight = 0;
    // The working folder is not this year's: this year's option is chosen
    // when the window opens, so that the switch offers the way back.
    bool offerThisYear = false;
};

// The options for the year folders in `parent`, the working folder being
// `workingName` there and this year's folder named for `releaseFirstYear`.
// Each caption names the school year its folder holds (DataYearOfFolderYear:
// a year on for a `southern` school's folders).
ArchiveLayout ArchiveLayoutFor(const std::filesystem::path& parent, std::string_view workingName,
                               int releaseFirstYear = kReleaseFirstYear, bool southern = false);

// "Switch to 2025" for the option "Year 2025 - 2026".
std::string SwitchCaption(std::string_view optionCaption);

enum class ArchiveSwitch {
    SameFolder,     // the chosen folder is the working folder: nothing changes
    MissingFiles,   // a data file lacks a spare; renames already made stay
    PointerFailed,  // the pointer file could not be rewritten
    Switched,       // the next launch opens the chosen folder
};

// Readies `chosen` (each missing data file taken from its ".bkp", else ".bak"
// spare) and points the program at it: the pointer file in use is rewritten
// with the chosen folder and the working folder. Leaving this year's folder
// it is first set aside as "X" + its name, the way back; from one archive to
// another that copy stays; back into this year's folder (ws.dates.VRSDIR) the
// way back has been taken and the copy goes. Only a switch that goes ahead
// leaves "ddrs.off" in the shared folder and publishes the year it leaves.
// Messages are the caller's.
ArchiveSwitch SwitchYearFolder(Workspace& ws, const std::filesystem::path& working,
                               const std::filesystem::path& chosen);

// The answer to the import's year question: two digits of a year before this
// one (this year's by the last two characters of its folder name).
enum class ImportYear { NotTwoDigits, ThisYear, Accepted, NotUnderstood };
ImportYear ImportYearAnswer(std::string_view answer, std::string_view thisYearFolder);
std::string ImportYearMessage(ImportYear verdict);

// The five files an old year's data set consists of, in copying order.
inline constexpr std::array<std::string_view, 5> kArchiveDataFiles = {"maindata.dat", "extend.dat",
                                                                      "teacher.dat", "vrs.dat", "site.dat"};

// Copies the five files of `from` into `yearFolder`, creating it; `step` is
// told the progress value (1, 3, 7, 8, 9) after each file. False, nothing
// copied, when `from` lacks one of them; a copy that fails midway returns
// false as well.
bool ImportArchiveFiles(const std::filesystem::path& from, const std::filesystem::path& yearFolder,
                        const std::function<void(int)>& step);

}  // namespace varsen
