#include "base/NumberText.h"

#include <algorithm>
#include <cstdlib>

namespace varsen {

namespace {

constexpr long long kLeadingNumberCap = 999'999'999;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where the leading number starts and ends: blanks, a sign, digits and, when
// asked for, a decimal point and more digits. Empty when the text does not
// begin with digits after the sign (a lone ".5" counts as a fraction).
struct NumberSpan {
    bool negative = false;
    std::string_view digits;  // the digits before any decimal point
    std::string_view fraction;
};

NumberSpan ScanLeadingNumber(std::string_view text, bool allowFraction) {
    NumberSpan span;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        span.negative = text[i] == '-';
        ++i;
    }
    std::size_t start = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    span.digits = text.substr(start, i - start);
    if (allowFraction && i < text.size() && text[i] == '.') {
        std::size_t fractionStart = ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        span.fraction = text.substr(fractionStart, i - fractionStart);
    }
    return span;
}

}  // namespace

std::string NumberText(long n) {
    std::string text = std::to_string(n);
    if (n >= 0)
        text.insert(text.begin(), ' ');
    return text;
}

long LeadingNumber(std::string_view text) {
    const NumberSpan span = ScanLeadingNumber(text, false);
    long long n = 0;
    for (char c : span.digits)
        n = std::min(kLeadingNumberCap, n * 10 + (c - '0'));
    return static_cast<long>(span.negative ? -n : n);
}

double LeadingDecimal(std::string_view text) {
    const NumberSpan span = ScanLeadingNumber(text, true);
    double value = static_cast<double>(LeadingNumber(span.digits));
    double scale = 0.1;
    for (char c : span.fraction) {
        value += (c - '0') * scale;
        scale /= 10;
    }
    return span.negative ? -value : value;
}

std::string PercentText(long part, long whole) {
    if (whole == 0)
        return "";
    // Whole numbers only, so that a half is exactly a half: |100 part / whole|
    // rounded is (200 |part| + |whole|) / (2 |whole|).
    const long long p = std::llabs(static_cast<long long>(part));
    const long long w = std::llabs(static_cast<long long>(whole));
    const long long rounded = (200 * p + w) / (2 * w);
    const bool negative = (part < 0) != (whole < 0) && rounded != 0;
    return (negative ? "-" : "") + std::to_string(rounded) + "%";
}

}  // namespace varsen
