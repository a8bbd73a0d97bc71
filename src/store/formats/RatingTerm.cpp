/*
 * Builds level names and default titles from the school's term, and turns built-in USA titles into
 * that term.
 */
#include "store/formats/RatingTerm.h"

#include <array>

namespace varsen {

namespace {

constexpr std::array<std::string_view, 5> kLevelWords = {"", "One", "Two", "Three", "Four"};
constexpr std::string_view kTopGroupTitle = "All Star";

}  // namespace

std::string RatingLevelName(std::string_view term, int level) {
    // A level outside 1 to 4 takes the empty word, giving the term and a trailing blank.
    const std::size_t at = level >= 1 && level <= 4 ? static_cast<std::size_t>(level) : 0;
    return std::string(term) + " " + std::string(kLevelWords[at]);
}

std::string RatingTermPlural(std::string_view term) {
    return std::string(term) + "s";
}

std::string DefaultRatingTitle(std::string_view term, std::size_t index) {
    if (index == 0 || index >= kLevelWords.size())
        return std::string(kTopGroupTitle);
    return RatingLevelName(term, static_cast<int>(index));
}

std::string RatingTitleAsRead(std::string_view term, std::size_t index, std::string title) {
    // With "Varsenne", "Varsen Two" at index 2 becomes "Varsenne Two"; at index 1 it stays.
    if (index >= 1 && index < kLevelWords.size() && title == DefaultRatingTitle(kUsaRatingTerm, index))
        return DefaultRatingTitle(term, index);
    return title;
}

}  // namespace varsen
