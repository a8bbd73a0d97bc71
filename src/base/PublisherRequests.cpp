/*
 * Splits a request's identity at its last dash into run and number, and gives nothing unless both
 * parts pass their checks.
 */
#include "base/PublisherRequests.h"

#include <charconv>
#include <system_error>

namespace varsen {

std::optional<RequestIdentity> ReadRequestIdentity(std::string_view id) {
    const std::size_t dash = id.rfind('-');
    if (dash == std::string_view::npos || dash == 0)
        return std::nullopt;
    const std::string_view run = id.substr(0, dash);
    for (const char c : run) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return std::nullopt;
    }
    const std::string_view digits = id.substr(dash + 1);
    // Digits alone: no sign, no blank, no leading zero.
    if (digits.empty() || digits.size() > 10 || digits.front() == '0')
        return std::nullopt;
    long number = 0;
    // Ten digits can still overflow a 32-bit long: there "9999999999" makes from_chars report an
    // error, while "1000000000" passes as the highest number.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number < 1 ||
        number > kHighestRequestNumber)
        return std::nullopt;
    // The run is a view into `id`, so the caller's text must outlive the result.
    return RequestIdentity{run, number};
}

}  // namespace varsen
