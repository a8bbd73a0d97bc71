#pragma once
// What a history entry means in the site's words: the name of its code, a
// consequence title, a restart marker's text.
#include <filesystem>
#include <string>
#include <string_view>

#include "store/formats/SiteState.h"

namespace varsen {

// The description of an entry (or of a kind letter followed by its code):
// the site's name for its code, a consequence title, or the text the restart
// file of the working folder gives a restart marker.
std::string DescribeHistoryCode(const SiteState& site, const std::filesystem::path& workingDir,
                                std::string_view entry);

// The title of row `number` of the consequence table; empty outside 0-16.
std::string GetConsequenceName(const SiteState& site, int number);

}  // namespace varsen
