#pragma once
// The record window's help texts: the text of the grid column under the
// pointer, and the text of each control that has one.
#include <string>
#include <string_view>

namespace varsen {

inline constexpr std::string_view kVideoHelpStart = "Move pointer over data item to view help";
inline constexpr std::string_view kVideoBackgroundHelp = "Move pointer over data item to view help.";

// The help text of the grid column at `x` twips from the grid's left edge.
// The bounds are strict: a pointer exactly on a bound, left of 180 or from
// 8700 on gets the marker column's text.
std::string VideoGridHelp(int x, int nonProgDays);

// A release in the notes column (from `x` = 8250 on) opens the row's note.
inline constexpr int kNotesColumnLeft = 8250;
inline bool InNotesColumn(int x) {
    return x >= kNotesColumnLeft;
}

// What the control texts read from the window's labels and the settings.
struct VideoHelpFacts {
    std::string VarsenTerm;
    std::string firstStageTitle;  // the title of consequence stage 1
    int NonProgDays = 0;
    bool ShowTotalDemerits = false;
    int storedDemerits = 0;    // the record's Demerits field
    std::string phoneLabel;    // Phone's caption
    std::string statusLabel;   // status's caption
    std::string advisorLabel;  // Advisor's caption
    std::string varsenLabel;   // Varsen's caption
};

// The help text of a control named as the window names it ("cmdDone",
// "Phone", "chkowes", "background" for the window's own surface ...); empty
// for a control without one.
std::string VideoControlHelp(std::string_view control, const VideoHelpFacts& facts);

}  // namespace varsen
