#pragma once
// One history cell of every kind the demerit rule tells apart, with the
// figure that each place showing or summing a cell's demerits gives it: the
// rule itself, the validation, the rank order of the analysis window, the
// record window's grid, the history editor, the student report and the
// roll-over calendar. Each test suite checks the column of the code it holds,
// on the site UseDemeritSite sets.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "store/formats/SettingsState.h"
#include "store/formats/SiteState.h"

namespace varsen::test {

// Infraction codes A and B weigh 3 and 5 ("Z" is no code), minor codes P and
// Q weigh 1 and 2, levels Three and Four begin above 10 and 20, further codes
// are capped at 0 (as every site loads), option "k" is off.
inline void UseDemeritSite(SiteState& site, SettingsState& settings) {
    site.InfractionCodes = "0AB";
    site.InfractionDemerits = "035";
    site.MinorCodes = "PQ";
    site.MinorDemerits = "12";
    site.VarsenTwoMax = 10;
    site.VarsenThreeMax = 20;
    site.WindowCutoff = 0;
    std::erase(settings.SpecialRequest, 'k');
}

// The infraction the validation column counts after the cell: 5 demerits.
inline constexpr const char* kDemeritBaseCell = "DabB1X";

struct DemeritCellCase {
    std::string what;
    // Six characters followed by today's day code; a cell of any other length
    // (a link, a cell cut short) is taken as it is.
    std::string cell;
    int demerits = 0;  // DemeritsOfCell
    int bravo = 0;
    // Demerits of a student whose history is the cell and then the 5-demerit
    // base infraction, both of today; nullopt where the walk decides alone.
    std::optional<int> validated;
    int ranked = 0;  // the rank order's value, Bravo points subtracted
    // The demerits columns of the record window's grid, the history editor
    // and the student report (ShowDemerits "yes"); nullopt: no entry line.
    std::optional<std::string> grid, editor, report;
    // The roll-over calendar's demerit label for today; nullopt: not drawn.
    std::optional<std::string> calendar;

    std::string Dated(const std::string& day) const { return cell.size() == 6 ? cell + day : cell; }
};

inline std::vector<DemeritCellCase> DemeritCellCases() {
    using S = std::string;
    return {
        {"infraction", "DabA1X", 3, 0, 8, 3, S("3"), S("3"), S("3"), S("3")},
        {"infraction of a code not in the list", "DabZ1X", 0, 0, 5, 0, S("0"), S("0"), S(""), S("0")},
        {"minor infraction", "TabQ.-", 2, 0, 7, 2, S("2"), S("2"), S("2"), S("2")},
        {"further infraction code", "MabB .", 0, 0, 5, 0, S(""), S(""), S(""), std::nullopt},
        {"further minor code", "mabP .", 0, 0, 5, 0, S(""), S(""), S(""), std::nullopt},
        {"assignment to level Three", "Aaba13", 11, 0, 16, 11, S("11"), S("11"), S("11"), S("11")},
        {"assignment of a level that is no level", "Aaba1x", 0, 0, 5, 0, S("0"), S("0"), S("???"), S("0")},
        {"Bravo", "Bab..3", 0, 3, 2, -3, S("-3"), S("-3"), S("-3"), std::nullopt},
        {"Bravo whose points are no digit", "Bab..x", 0, 0, 5, 0, S("-0"), S("-0"), S("-0"), std::nullopt},
        {"deleted Bravo", "Vab..3", 0, 0, 5, 0, S(""), S("-3"), S(""), std::nullopt},
        {"deleted infraction", "XabA1X", 0, 0, 5, 0, S(""), S(""), S(""), std::nullopt},
        {"damaged cell", "#ab?!~", 0, 0, 5, 0, S(""), S(""), S(""), std::nullopt},
        {"link", "EXTE0002", 0, 0, std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"cell cut short", "DabA1", 0, 0, std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt},
    };
}

}  // namespace varsen::test
