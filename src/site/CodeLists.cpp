/*
 * Converts the code lists of the site state to and from the item texts a page shows. In the state
 * a list is spread over parallel strings joined by index, plus two strings that hold the flagged
 * codes; RefsOf gives both lists one shape, so the same routines serve either. The problem checks
 * run the other way: they rebuild a list from items inside a default state and hand that to
 * SiteDataWriteProblem. The caller's site values are never changed.
 */
#include "site/CodeLists.h"

#include <algorithm>

#include "base/Text.h"
#include "store/formats/SiteFile.h"
#include "store/formats/SiteState.h"

namespace varsen {

namespace {

// A description longer than this keeps no digit in its last place shown.
constexpr std::size_t kDigitBlankedAt = 50;

struct ListRefs {
    std::string& codes;
    std::string& demerits;
    std::vector<std::string>& names;
    std::string& fading;
    std::string& callHome;
    std::size_t first;  // the absence entry heads the infractions
};

// The references point into `s`, which must outlive the result.
ListRefs RefsOf(SiteState& s, CodeList list) {
    if (list == CodeList::Infractions)
        return {s.InfractionCodes,       s.InfractionDemerits,      s.InfractionNames,
                s.FadingInfractionCodes, s.CallHomeInfractionCodes, 1};
    return {s.MinorCodes, s.MinorDemerits, s.MinorNames, s.FadingMinorCodes, s.CallHomeMinorCodes, 0};
}

bool Holds(std::string_view text, char c) {
    return text.find(c) != std::string_view::npos;
}

}  // namespace

SiteSection SectionOf(CodeList list) {
    return list == CodeList::Infractions ? SiteSection::Infractions : SiteSection::Minors;
}

std::size_t CapacityOf(CodeList list) {
    return list == CodeList::Infractions ? kMaxInfractions : kMaxMinors;
}

std::string CodeListItem(char code, char demerit, char flag, std::string_view description) {
    std::string item{code, ' ', demerit, flag};
    item += description;
    return item;
}

std::string CodeListLine(std::string_view item) {
    // Without this guard substr(2) would throw on an item of fewer than two characters. "B 3
    // Tardy" becomes "B3 Tardy".
    if (item.size() < 2)
        return std::string(item);
    return std::string(item.substr(0, 1)) + std::string(item.substr(2));
}

std::vector<std::string> CodeListItems(const SiteState& site, CodeList list) {
    // RefsOf needs a state it may change, so a const site is copied first.
    SiteState copy = site;
    ListRefs refs = RefsOf(copy, list);
    std::vector<std::string> items;
    for (std::size_t i = 0; i < refs.codes.size(); ++i) {
        const char code = refs.codes[i];
        if (code == kAbsenceCode && list == CodeList::Infractions)
            continue;
        char flag = kNoFlag;
        if (Holds(refs.fading, code))
            flag = kFadingFlag;
        if (Holds(refs.callHome, code))
            flag = kCallHomeFlag;
        std::string name = i < refs.names.size() ? refs.names[i] : std::string();
        if (name.size() >= kDigitBlankedAt && name[kDigitBlankedAt - 1] >= '0' &&
            name[kDigitBlankedAt - 1] <= '9') {
            name[kDigitBlankedAt - 1] = ' ';
            // For a name left all blank, npos + 1 wraps to 0 and the whole name is erased.
            name.erase(name.find_last_not_of(' ') + 1);
        }
        // Names and demerits may be shorter than the codes: a missing name shows empty, a missing
        // demerit as '0'.
        const char demerit = i < refs.demerits.size() ? refs.demerits[i] : '0';
        items.push_back(CodeListItem(code, demerit, flag, name));
    }
    std::sort(items.begin(), items.end());
    return items;
}

std::optional<std::string> CodeListProblem(CodeList list, const std::vector<std::string>& items) {
    // The other values are those of a new file, so that only this list is judged.
    SiteState copy = DefaultSiteState();
    ListRefs refs = RefsOf(copy, list);
    // Infractions keep the default's first entry, which the page's items lack; minors start empty.
    // The three must stay equally long, as items are appended to each.
    refs.codes.resize(refs.first);
    refs.demerits.resize(refs.first);
    refs.names.resize(refs.first);
    refs.fading.clear();
    refs.callHome.clear();
    for (const std::string& item : items) {
        // The flag is read at index 3 and the description from 4, so exactly four characters pass,
        // with an empty description.
        if (item.size() < 4)
            return "The item \"" + item + "\" has no demerits.";
        refs.codes += item[0];
        refs.demerits += item[2];
        refs.names.push_back(item.substr(4));
        if (item[3] == kFadingFlag)
            refs.fading += item[0];
        if (item[3] == kCallHomeFlag)
            refs.callHome += item[0];
    }
    return SiteDataWriteProblem(copy);
}

char ProposeDirectCode(std::string_view usedCodes) {
    for (char c : kDirectAlphabet) {
        if (!Holds(usedCodes, c))
            return c;
    }
    // This is the null character, not the digit '0'. With "ac" used, the loop returns 'b'.
    return 0;
}

std::vector<std::string> DirectItems(const SiteState& site) {
    std::vector<std::string> items = site.DirectAssignTable;
    std::sort(items.begin(), items.end());
    return items;
}

std::optional<std::string> DirectListProblem(const std::vector<std::string>& items) {
    SiteState copy = DefaultSiteState();
    copy.DirectCodes.clear();
    copy.DirectAssignTable = items;
    for (const std::string& item : items)
        copy.DirectCodes += item.empty() ? ' ' : item[0];
    // An empty item adds a blank, so that codes and table keep the same length.
    return SiteDataWriteProblem(copy);
}

}  // namespace varsen
