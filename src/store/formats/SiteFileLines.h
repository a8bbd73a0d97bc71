#pragma once
// The site file "site.dat" as the rewrite sees it: the header of 13 counted
// lines, the five sections each ended by its "done" line, and the tail. A save
// replaces one part and copies every other line as it stands, so that the
// comment lines and the sections it does not own come through byte for byte.
//
// A line counts, and a section ends, by the same rule the loader reads them
// with (SettingLineReader): a line the loader passes over (empty, blank, or
// beginning with a character at or below '#') never counts as a header line
// or ends a section, and a "done" with blanks around it ends one as the loader
// sees it.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varsen {

// The parts of the site file, in file order.
enum class SiteSection { Header, Infractions, Minors, Consequences, Additionals, Directs, Tail };

inline constexpr std::size_t kSiteHeaderLines = 13;
inline constexpr std::size_t kSiteSectionCount = 5;
// The first line of the additional directs section (its special consequences follow).
inline constexpr std::string_view kAdditionalDirectsStart = "additional directs";
inline constexpr std::string_view kSiteSectionEnd = "done";

class SiteFileLines {
public:
    SiteFileLines() = default;
    explicit SiteFileLines(std::vector<std::string> rawLines);

    const std::vector<std::string>& RawLines() const { return raw_; }

    // The raw lines [first, last) that the part takes: the header up to its
    // 13th counted line, a section from the line after the part before it
    // through its "done", the tail to the end of the file. nullopt when the
    // file ends before the part is complete (a short header, a section without
    // its "done"), or before the part begins.
    std::optional<std::pair<std::size_t, std::size_t>> Range(SiteSection part) const;

    // What the loader takes for a line, shared by the rewrite.
    static bool CountsInHeader(std::string_view raw);
    static bool EndsSection(std::string_view raw);
    // A header line that the rewrite drops: nothing but blanks.
    static bool IsBlank(std::string_view raw);

    // Why the file cannot be rewritten up to and including `part`, as the user
    // is told; nullopt when it can.
    std::optional<std::string> MissingPartProblem(SiteSection part) const;

private:
    std::vector<std::string> raw_;
    // ends_[0] is one past the header's 13th counted line; ends_[k] one past
    // the "done" of section k. Unset from the first part that is not complete.
    std::array<std::optional<std::size_t>, kSiteSectionCount + 1> ends_{};
};

// The name the user reads for a part ("infraction section", "header lines").
std::string SiteSectionName(SiteSection part);

}  // namespace varsen
