#pragma once
// The web engine file and the web folder it names. The file lies in the
// shared folder (the working folder on a workstation that does not share);
// its presence switches the web pages on and its second line names the
// folder the pages go to. Switched off, it takes the other name.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varsen {

inline constexpr std::string_view kWebEngineFileName = "htmlpath";
inline constexpr std::string_view kWebEngineOffFileName = "htmlpath.txt";

// The web folder a line of the web engine file names, as WebPath holds it
// (with a final "/"), when it is an absolute path of an existing folder that
// this program can write into; nullopt otherwise. A final "/" or "\" of the
// line is allowed. The file is shared and may have been written anywhere,
// so no other folder is ever written to.
std::optional<std::string> CheckedWebFolder(std::string_view line);

}  // namespace varsen
