/*
 * Splits the raw lines of a site file into consecutive parts once, on construction, and keeps only
 * the boundary after each part. Range and MissingPartProblem then answer from those boundaries
 * without scanning again. Because scanning stops at the first incomplete part, a set boundary
 * implies that the ones before it are set too.
 */
#include "store/formats/SiteFileLines.h"

#include "base/Text.h"
#include "store/formats/SettingLineReader.h"

namespace varsen {

SiteFileLines::SiteFileLines(std::vector<std::string> rawLines) : raw_(std::move(rawLines)) {
    std::size_t i = 0;
    std::size_t counted = 0;
    while (i < raw_.size() && counted < kSiteHeaderLines) {
        if (CountsInHeader(raw_[i]))
            ++counted;
        ++i;
    }
    if (counted < kSiteHeaderLines)
        return;
    ends_[0] = i;
    // With 13 header lines and no comments, ends_[0] is 13; a "done" at index 15 makes ends_[1]
    // 16, so the infractions take [13, 16).
    for (std::size_t section = 1; section <= kSiteSectionCount; ++section) {
        while (i < raw_.size() && !EndsSection(raw_[i]))
            ++i;
        if (i == raw_.size())
            return;
        ends_[section] = ++i;
    }
}

bool SiteFileLines::CountsInHeader(std::string_view raw) {
    return !SettingLineReader::IsComment(raw);
}

bool SiteFileLines::EndsSection(std::string_view raw) {
    return !SettingLineReader::IsComment(raw) && TrimBlanks(raw) == kSiteSectionEnd;
}

bool SiteFileLines::IsBlank(std::string_view raw) {
    // An empty line passes as blank too, but one holding a tab does not.
    return raw.find_first_not_of(' ') == std::string_view::npos;
}

std::optional<std::pair<std::size_t, std::size_t>> SiteFileLines::Range(SiteSection part) const {
    auto k = static_cast<std::size_t>(part);
    // Tail has the value 6, one past the last index of ends_, so it must be handled before the
    // lookup below.
    if (part == SiteSection::Tail) {
        if (!ends_[kSiteSectionCount])
            return std::nullopt;
        return std::pair{*ends_[kSiteSectionCount], raw_.size()};
    }
    if (!ends_[k])
        return std::nullopt;
    return std::pair{k == 0 ? std::size_t{0} : *ends_[k - 1], *ends_[k]};
}

std::optional<std::string> SiteFileLines::MissingPartProblem(SiteSection part) const {
    // The size check stops a query for the tail at ends_[5], the last boundary it depends on.
    for (std::size_t k = 0; k <= static_cast<std::size_t>(part) && k < ends_.size(); ++k) {
        if (ends_[k])
            continue;
        if (k == 0) {
            return "site.dat ends inside its " + std::to_string(kSiteHeaderLines) +
                   " header lines. Nothing was saved.";
        }
        return "site.dat has no \"done\" line after its " + SiteSectionName(static_cast<SiteSection>(k)) +
               ". Nothing was saved.";
    }
    return std::nullopt;
}

std::string SiteSectionName(SiteSection part) {
    switch (part) {
        case SiteSection::Header:
            return "header lines";
        case SiteSection::Infractions:
            return "infraction section";
        case SiteSection::Minors:
            return "minor infraction section";
        case SiteSection::Consequences:
            return "consequence section";
        case SiteSection::Additionals:
            return "additional directs section";
        case SiteSection::Directs:
            return "direct-assignment section";
        case SiteSection::Tail:
            // The tail leaves the switch for the return below, which also covers a value outside
            // the enumeration.
            break;
    }
    return "closing options";
}

}  // namespace varsen
