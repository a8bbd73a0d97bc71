#pragma once
// The restart file "restart.dat" of the working folder: the numbered list of
// the restart markers ever set, one marker a line. A line is the marker's
// number in three digits ("001"), the 8-character restart entry that every
// history it was set in holds, and the marker's text, with nothing between
// them. The entry is "R", the office's staff key "o1", the number again and
// the day code of the marker's date: the first marker dated AC is the line
// "001Ro1001AC" followed by its text. The file is absent while there are no
// markers.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

inline constexpr std::size_t kRestartNumberDigits = 3;
inline constexpr int kMaxRestartNumber = 999;
// What the history describer shows for a marker the file does not know.
inline constexpr std::string_view kUnlistedRestartText = "Behavior History Restart";

struct RestartMarker {
    int number = 0;     // 1 to 999
    std::string entry;  // the 8-character history entry
    std::string text;   // the user's text, possibly empty

    // The entry's day code (its last two characters).
    std::string DayCode() const { return entry.substr(entry.size() - 2); }
    std::string NumberText() const;
    bool operator==(const RestartMarker&) const = default;
};

// "Ro1" + the number in three digits + the day code.
std::string RestartEntry(int number, std::string_view dayCode);

// A line of the file as a marker: three digits, then an entry of kind "R"
// (8 characters), then the text. nullopt for any other line.
std::optional<RestartMarker> ParseRestartLine(std::string_view line);
std::string RestartLine(const RestartMarker& marker);

struct RestartFileReading {
    bool present = false;                // the file exists
    int error = 0;                       // 0, or the error that kept a present file from being read
    std::vector<RestartMarker> markers;  // its markers in number order; other lines are passed over
};
RestartFileReading ReadRestartFile(const std::filesystem::path& workingDir);

// The lines of the file for these markers, in number order.
std::vector<std::string> RestartLines(std::vector<RestartMarker> markers);
// Rewrites the file whole (through a temporary file) with the markers in
// number order; no markers remove it. Returns 0 or a file error number.
int WriteRestartFile(const std::filesystem::path& workingDir, std::vector<RestartMarker> markers);

// The text of the marker whose entry is `entry`; nullopt when none is.
std::optional<std::string> RestartTextFor(const std::vector<RestartMarker>& markers, std::string_view entry);

}  // namespace varsen
