#pragma once
// The rating term, one form in every window and printout: "Varsen" at a
// school in the USA, "Varsenne" elsewhere (SettingsState::VarsenTerm). The
// level names, the default rating titles and every caption that names the
// levels are made from it.
#include <cstddef>
#include <string>
#include <string_view>

namespace varsen {

// The rating term as the USA writes it, and as the built-in titles stand in
// a titles file of any school.
inline constexpr std::string_view kUsaRatingTerm = "Varsen";
inline constexpr std::string_view kRatingTermOutsideUsa = "Varsenne";

// "Varsen One" ... "Varsen Four" for the levels 1 to 4, in the school's term.
std::string RatingLevelName(std::string_view term, int level);
// "Varsens": the levels together.
std::string RatingTermPlural(std::string_view term);
// The default rating title of index 0 (the top group, "All Star") to 4 (the
// level Four) in the school's term.
std::string DefaultRatingTitle(std::string_view term, std::size_t index);
// A rating title as a titles file holds it, read in the school's term: a
// built-in default written in the other form of the term ("Varsen One" at a
// school outside the USA) is that default in the school's own; any title of
// the school's own stays as it is.
std::string RatingTitleAsRead(std::string_view term, std::size_t index, std::string title);

}  // namespace varsen
