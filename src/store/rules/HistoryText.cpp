/*
 * Turns a history entry into words by its first character, the kind, and its fourth, the item
 * code. Infractions, minors and assignments are looked up in parallel lists of the site, served
 * consequences become a row of the consequence table, and restart entries are matched against the
 * restart file. Whatever finds no match still yields a fixed text or a table row.
 */
#include "store/rules/HistoryText.h"

#include <vector>

#include "base/WorkFiles.h"
#include "store/formats/RestartFile.h"
#include "store/records/History.h"

namespace varsen {

namespace {

// The name at the code's position in a parallel list, or nullptr when the
// code is not in the list.
const std::string* NameForCode(std::string_view codes, const std::vector<std::string>& names, char code) {
    std::size_t pos = codes.find(code);
    // The lists may differ in length: a code at position 5 with only five names gives nullptr.
    if (pos == std::string_view::npos || pos >= names.size())
        return nullptr;
    return &names[pos];
}

// Reads the restart file anew on each call, so a caller describing many restart entries pays for a
// read each time.
std::string DescribeRestart(const std::filesystem::path& workingDir, std::string_view entry) {
    return RestartTextFor(ReadRestartFile(workingDir).markers, entry)
        .value_or(std::string(kUnlistedRestartText));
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
                // The first two characters of the table line are left out; the length test keeps
                // substr from throwing on a shorter line.
                return line->size() > 2 ? line->substr(2) : std::string();
            }
            return "Unknown code in Student Record";
        case kKindServed: {
            // Row 0 stands for no match, so positions move up by one: the first consequence
            // character gives row 1.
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
    // Negative numbers are refused before the cast, which would turn them into huge indexes.
    if (number < 0 || number >= static_cast<int>(site.ConsequenceTable.size()))
        return {};
    return site.ConsequenceTable[static_cast<std::size_t>(number)][0];
}

}  // namespace varsen
