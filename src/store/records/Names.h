#pragma once
// The forms of a student's name. Stored: family name, one blank, given
// names, blank-padded to 28 characters ("Lane Ruth"). Display: given names
// first ("Ruth Lane"). List: "Lane, Ruth". Tagged: a display name tied to a
// student number, "[1234] Ruth Lane", which names one of several students
// who share a name.
#include <optional>
#include <string>
#include <string_view>

namespace varsen {

// What a lookup gives back when it found no student or the user gave up.
inline constexpr std::string_view kNoStudent = "xxx";

// The swapped form: the text cut before its first double blank after the
// first character (the padding of a stored name), then the part after its
// first blank, a blank, and the part before it. "Lane Ruth" and "Ruth Lane"
// swap into each other; "Van Buren Martin" gives "Buren Martin Van". A text
// beginning with "[" (a tagged name) comes back unchanged.
std::string NameToFirstLast(std::string_view text);

// The list form: trailing blanks removed, and a comma put before the first
// blank ("Lane Ruth" gives "Lane, Ruth").
std::string NameToLastCommaFirst(std::string_view text);

// Trimmed at both ends, its first character and the character after its
// first blank in upper case (any cp1252 letter: "élise" gives "Élise"), all
// else as typed ("o'neil mary ann" gives "O'neil Mary ann"). An empty text
// or one beginning with a blank comes back unchanged.
std::string CapitalizeName(std::string_view text);

// The text without its first comma ("Lane, Ruth" gives "Lane Ruth").
std::string RemoveFirstComma(std::string_view text);

// "[" + number without trailing blanks + "] " + display name.
std::string TaggedName(std::string_view number, std::string_view displayName);

struct TaggedNameParts {
    std::string number;       // between "[" and the first "]"
    std::string displayName;  // after "] "
};
// The parts of a tagged name; nullopt for a text that is not one.
std::optional<TaggedNameParts> ParseTaggedName(std::string_view text);

// Two name fields name the same student name: equal once trimmed at both
// ends, without regard to letter case. Such names stand next to each other
// in the student file, whose order folds letter case too.
bool SameStudentName(std::string_view a, std::string_view b);

}  // namespace varsen
