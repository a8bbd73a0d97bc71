#include "store/rules/HistoryText.h"

#include <vector>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "store/records/History.h"

namespace varsen {

namespace {

// The name at the code's position in a parallel list, or nullptr when the
// code is not in the list.
const std::string* NameForCode(std::string_view codes, const std::vector<std::string>& names, char code) {
    std::size_t pos = codes.find(code);
    if (pos == std::string_view::npos || pos >= names.size())
        return nullptr;
    return &names[pos];
}

std::string DescribeRestart(const std::filesystem::path& workingDir, std::string_view entry) {
    const std::string fallback = "Behavior History Restart";
    std::filesystem::path file = ResolveFileName(workingDir, kRestartFile);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return fallback;
    auto lines = ReadTextLines(file);
    if (!lines)
        return fallback;
    // A line: the marker's three-digit number, its 8-character entry, its text.
    for (const std::string& line : *lines) {
        if (line.size() >= 3 && line.compare(3, 8, entry) == 0) {
            return line.size() > 11 ? line.substr(11) : std::string();
        }
    }
    return fallback;
}

}  // namespace

std::string DescribeHistoryCode(const SiteState& site, const std::filesystem::path& workingDir,
                                std::string_view entry) {
    if (entry.empty())
        return "Unknown entry in student record";
    // The item code; an entry too short to hold one matches no code.
    const char code = entry.size() >= 4 ? entry[3] : '\0';
    switch (entry[0]) {
        case kKindDetention:
        case kKindFurtherInfraction:
            if (auto* name = NameForCode(site.InfractionCodes, site.InfractionNames, code))
                return *name;
            return "Unknown code in Student Record";
        case kKindMinor:
        case kKindFurtherMinor:
            if (auto* name = NameForCode(site.MinorCodes, site.MinorNames, code))
                return *name;
            return "Unkown code in Student Record";
        case kKindAssignment:
            if (auto* line = NameForCode(site.DirectCodes, site.DirectAssignTable, code)) {
                return line->size() > 2 ? line->substr(2) : std::string();
            }
            return "Unknown code in Student Record";
        case kKindServed: {
            std::size_t pos = code == '\0' ? std::string_view::npos : kConsequenceCharacters.find(code);
            int row = pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
            return GetConsequenceName(site, row);
        }
        case kKindRestart:
            return DescribeRestart(workingDir, entry);
        default:
            return "Unknown entry in student record";
    }
}

std::string GetConsequenceName(const SiteState& site, int number) {
    if (number < 0 || number >= static_cast<int>(site.ConsequenceTable.size()))
        return {};
    return site.ConsequenceTable[static_cast<std::size_t>(number)][0];
}

}  // namespace varsen
