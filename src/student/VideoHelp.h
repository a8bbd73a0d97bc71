#pragma once
// The record window's help texts that read nothing from the record shown
// (those that do are in RecordViewHelp.h), and the bound of the notes column.
#include <string>
#include <string_view>

namespace varsen {

inline constexpr std::string_view kVideoHelpStart = "Move pointer over data item to view help";
inline constexpr std::string_view kVideoBackgroundHelp = "Move pointer over data item to view help.";

// The help text of a control named as the window names it ("cmdDone",
// "roll", "chkowes", "background" for the window's own surface ...); empty
// for a control whose text depends on the record, or that has none.
std::string VideoControlHelp(std::string_view control);

// A release in the grid from this many twips right of its left edge is in
// the notes column and opens the row's note.
inline constexpr int kNotesColumnLeft = 8250;
inline bool InNotesColumn(int x) {
    return x >= kNotesColumnLeft;
}

}  // namespace varsen
