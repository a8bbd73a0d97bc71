#pragma once
// Numbers as the program's texts have always written and read them: a
// number joined into text keeps a blank where a plus sign would stand, a
// number typed into a box is read by its leading number, and a share is
// written as a whole percentage.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace varsen {

// A number joined into text: a blank in place of the plus sign (" 5", "-5").
std::string NumberText(long n);

// The number a text begins with: leading blanks passed over, an optional
// sign, then the digits; whatever follows is ignored, and a text without
// such a number (empty, "abc", "-") reads as 0. The value is held within
// ±999,999,999, so that it always fits an int.
long LeadingNumber(std::string_view text);
// The same with a decimal fraction allowed after the digits ("1.25x" reads
// 1.25), for the files that hold ratios.
double LeadingDecimal(std::string_view text);

// A text that is a whole number and nothing else ("12", "-3"), as the
// program's own record files write them; anything else reads as none.
template <typename Number>
std::optional<Number> WholeNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// part / whole as a whole percentage with the percent sign, halves rounded
// away from zero ("25%", "-13%"); empty when whole is 0.
std::string PercentText(long part, long whole);

}  // namespace varsen
