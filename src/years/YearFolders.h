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

#include "store/records/SchoolYear.h"

namespace varsen {

// The list of data folders of a hub folder.
inline constexpr std::string_view kMultiDirFile = "MultiDir.txt";

// A site whose school name holds one of the southern names runs its school
// year from January to December, one year behind the release's names.
bool IsSouthernCalendarSchool(std::string_view schoolName);

// The label of an earlier year's folder by the last two characters of its
// path: "Archived Data 2025-2026" for the seven years before the release's
// first year, plain "Archived Data" for any other folder.
std::string ArchiveLabel(std::string_view folder, int releaseFirstYear = kReleaseFirstYear);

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
int CarryDataFolderListForward(const std::filesystem::path& lastYear, const std::filesystem::path& thisYear,
                               std::string_view lastYearName, std::string_view thisYearName);

}  // namespace varsen
