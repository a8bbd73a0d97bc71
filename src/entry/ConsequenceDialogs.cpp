/*
 * Lists the titles of the site's consequence table, turns a position in that list back into its
 * character, and makes a fresh start's record changes and entry text.
 */
#include "entry/ConsequenceDialogs.h"

#include "base/WorkFiles.h"
#include "store/formats/SiteState.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

// Row 1 of the consequence table is stage 1; rows 8 to 16 are A to I.
constexpr int kFirstConsequenceRow = 1;

}  // namespace

std::vector<std::string> ConsequenceListItems(const SiteState& site) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < kConsequenceCharacters.size(); ++i) {
        const std::string& title = site.ConsequenceTable[kFirstConsequenceRow + i][0];
        // Stage rows are listed even when untitled; after them the first empty title ends the
        // list, so positions keep matching kConsequenceCharacters.
        if (i >= kStageCount && title.empty())
            break;
        items.push_back(title);
    }
    return items;
}

char ConsequenceCharacter(const SiteState& site, int index) {
    // The bound is the listed titles, so a character whose row is not listed is never returned.
    if (index < 0 || static_cast<std::size_t>(index) >= ConsequenceListItems(site).size())
        return '\0';
    return kConsequenceCharacters[static_cast<std::size_t>(index)];
}

void ApplyFreshStartChanges(StudentRecord& student) {
    std::string marks = student.StageMarks();
    // Only the second mark changes, so the string must hold at least two.
    marks[1] = '.';
    student.SetStageMarks(marks);
    student.SetConsequenceByte(0);
}

std::string FreshStartEntry(std::string_view dayCode) {
    return "FRESH-" + std::string(dayCode);
}

}  // namespace varsen
