/*
 * Turns restart markers into fixed-width lines and back, and keeps the file in number order.
 * ReadRestartFile parses each line with ParseRestartLine and sorts the result; WriteRestartFile
 * sorts again through RestartLines, so callers may pass markers in any order. As no separator
 * stands between the fields, their widths alone tell where the text begins.
 */
#include "store/formats/RestartFile.h"

#include <algorithm>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"

namespace varsen {

namespace {

constexpr std::size_t kRestartEntryLength = 8;
constexpr std::string_view kRestartEntryHead = "Ro1";

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ThreeDigits(int number) {
    std::string digits = std::to_string(number);
    // 7 becomes "007"; a number of more than three digits is not cut and would shift the fields
    // behind it.
    if (digits.size() < kRestartNumberDigits)
        digits.insert(0, kRestartNumberDigits - digits.size(), '0');
    return digits;
}

}  // namespace

std::string RestartMarker::NumberText() const {
    return ThreeDigits(number);
}

std::string RestartEntry(int number, std::string_view dayCode) {
    return std::string(kRestartEntryHead) + ThreeDigits(number) + std::string(dayCode);
}

std::optional<RestartMarker> ParseRestartLine(std::string_view line) {
    // Eleven characters are the least a marker needs; a line of just that length has an empty
    // text.
    if (line.size() < kRestartNumberDigits + kRestartEntryLength)
        return std::nullopt;
    const std::string_view number = line.substr(0, kRestartNumberDigits);
    const std::string_view entry = line.substr(kRestartNumberDigits, kRestartEntryLength);
    if (!AllDigits(number) || entry[0] != 'R')
        return std::nullopt;
    RestartMarker marker;
    // Three checked digits always convert and fit an int, so stoi cannot throw here.
    marker.number = std::stoi(std::string(number));
    marker.entry = std::string(entry);
    marker.text = std::string(line.substr(kRestartNumberDigits + kRestartEntryLength));
    return marker;
}

std::string RestartLine(const RestartMarker& marker) {
    return marker.NumberText() + marker.entry + marker.text;
}

RestartFileReading ReadRestartFile(const std::filesystem::path& workingDir) {
    RestartFileReading reading;
    const std::filesystem::path file = ResolveFileName(workingDir, kRestartFile);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return reading;
    reading.present = true;
    auto lines = ReadTextLines(file);
    if (!lines) {
        // ReadTextLines gives no reason for its failure, so every unreadable file is reported with
        // this one error.
        reading.error = kPermissionDenied;
        return reading;
    }
    for (const std::string& line : *lines) {
        if (auto marker = ParseRestartLine(line))
            reading.markers.push_back(std::move(*marker));
    }
    // Markers with the same number stay in the order of the file.
    std::stable_sort(reading.markers.begin(), reading.markers.end(),
                     [](const RestartMarker& a, const RestartMarker& b) { return a.number < b.number; });
    return reading;
}

std::vector<std::string> RestartLines(std::vector<RestartMarker> markers) {
    std::stable_sort(markers.begin(), markers.end(),
                     [](const RestartMarker& a, const RestartMarker& b) { return a.number < b.number; });
    std::vector<std::string> lines;
    for (const RestartMarker& marker : markers)
        lines.push_back(RestartLine(marker));
    return lines;
}

int WriteRestartFile(const std::filesystem::path& workingDir, std::vector<RestartMarker> markers) {
    const std::filesystem::path file = ResolveFileName(workingDir, kRestartFile);
    // An empty list must not leave an empty file behind, since ReadRestartFile would report that
    // as present.
    if (markers.empty())
        return RemoveFile(file);
    return WriteTextFileAtomic(file, RestartLines(std::move(markers)));
}

std::optional<std::string> RestartTextFor(const std::vector<RestartMarker>& markers, std::string_view entry) {
    for (const RestartMarker& marker : markers) {
        // The first match wins, and a marker without text gives an empty string, which is distinct
        // from nullopt.
        if (marker.entry == entry)
            return marker.text;
    }
    return std::nullopt;
}

}  // namespace varsen
