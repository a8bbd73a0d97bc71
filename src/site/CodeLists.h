#pragma once
// The code lists of the site editor as its pages show them: the infraction
// and minor infraction items ("B 3 Tardy": code, blank, demerit digit, flag,
// description) and the direct-assignment offences ("a fighting"). The pages
// keep their items in a sorted list; these routines fill such a list from
// the loaded site values, turn it back into section lines, and check that a
// list would read back as it stands before anything is written.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/formats/SiteFileLines.h"

namespace varsen {

struct SiteState;

enum class CodeList { Infractions, Minors };

// The section of the site file a list is saved into, and how many items it holds at most.
SiteSection SectionOf(CodeList list);
std::size_t CapacityOf(CodeList list);

// Flags of an item (column 4 of the list item, column 3 of the section line).
inline constexpr char kNoFlag = ' ';
inline constexpr char kFadingFlag = '+';
inline constexpr char kCallHomeFlag = '^';

// A list item: code, blank, demerit digit, flag, description.
std::string CodeListItem(char code, char demerit, char flag, std::string_view description);
// The section line of a list item: the item without its second column.
std::string CodeListLine(std::string_view item);

// The loaded list as the page shows it, sorted by text (so by code). The
// absence entry is not shown; "^" wins over "+" when a code holds both; a
// digit in the 50th place of a description becomes a blank and the blanks
// that then end it are dropped.
std::vector<std::string> CodeListItems(const SiteState& site, CodeList list);

// Why the list would not read back as the page shows it (a reserved code, a
// code taken twice, too many items ...), by the same check the whole site
// file is written under, applied to this list alone; nullopt when it can be
// saved.
std::optional<std::string> CodeListProblem(CodeList list, const std::vector<std::string>& items);

// The direct-assignment letters, in the order free ones are proposed.
inline constexpr std::string_view kDirectAlphabet = "abcdefghijklmnopqrstuvwxyz";
// The offence every workstation relies on; its text may change, the item stays.
inline constexpr char kFixedDirectCode = 'z';

// The first letter of kDirectAlphabet that `usedCodes` does not hold; 0 when all are used.
char ProposeDirectCode(std::string_view usedCodes);

// The loaded offences as the page shows them, sorted by text (so by letter).
std::vector<std::string> DirectItems(const SiteState& site);

// As CodeListProblem, for the direct-assignment offences.
std::optional<std::string> DirectListProblem(const std::vector<std::string>& items);

}  // namespace varsen
