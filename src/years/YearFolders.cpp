#include "years/YearFolders.h"

#include "base/FileSystem.h"
#include "base/Text.h"
#include "store/formats/SettingsFile.h"

namespace varsen {

bool IsSouthernCalendarSchool(std::string_view schoolName) {
    const std::string lower = LowerAscii(schoolName);
    return lower.find("pellix") != std::string::npos || lower.find("corvenholm") != std::string::npos;
}

std::string ArchiveLabel(std::string_view folder, int releaseFirstYear) {
    // The seven school years before this one are told by name.
    constexpr int kNamedYears = 7;
    const std::string_view lastTwo = folder.substr(folder.size() >= 2 ? folder.size() - 2 : 0);
    for (int back = 1; back <= kNamedYears; ++back) {
        const int first = releaseFirstYear - back;
        const std::string digits = std::to_string(100 + first % 100).substr(1);
        if (lastTwo == digits)
            return "Archived Data " + std::to_string(first) + "-" + std::to_string(first + 1);
    }
    return "Archived Data";
}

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
    list.cancelButton = slot;
    return list;
}

std::optional<DataFolderList> ReadDataFolderList(const fs::path& folder) {
    auto lines = ReadTextLines(ResolveFileName(folder, kMultiDirFile));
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
    return WriteTextFileAtomic(ResolveFileName(thisYear, kMultiDirFile), *lines);
}

}  // namespace varsen
