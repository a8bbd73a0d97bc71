/*
 * Turns a line of text into a writable folder path, or nullopt at the first test it fails.
 */
#include "base/WebFolder.h"

#include <unistd.h>
#include <system_error>

#include "base/Text.h"

namespace varsen {

namespace fs = std::filesystem;

std::optional<std::string> CheckedWebFolder(std::string_view line) {
    std::string text = TrimBlanks(line);
    // Stops at one character so that the root "/" survives.
    while (text.size() > 1 && (text.back() == '/' || text.back() == '\\'))
        text.pop_back();
    if (text.empty() || HasControlCharacter(text))
        return std::nullopt;
    const fs::path folder(text);
    std::error_code ec;
    if (!folder.is_absolute() || !fs::is_directory(folder, ec))
        return std::nullopt;
    // Creating files in a folder needs both write and search permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return std::nullopt;
    return text == "/" ? text : text + "/";
}

}  // namespace varsen
