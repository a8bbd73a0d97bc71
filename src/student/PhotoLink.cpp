/*
 * Finds a student's picture through the photo link file. Each line is split into fields, its link
 * number is reduced to a comparable form, and the first line that matches the student names the
 * file, which must then exist in the photo folder. The file is read afresh on each search.
 */
#include "student/PhotoLink.h"

#include <system_error>

#include "base/FileSystem.h"
#include "base/Text.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

}  // namespace

// The result holds at least one field, even for an empty line, and ResolvedLinkNumber relies on
// that when it takes the front one. A comma at the end opens one more empty field: 12, gives "12"
// and "".
std::vector<std::string> PhotoLinkFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (;;) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        std::string field;
        if (at < line.size() && line[at] == '"') {
            const std::size_t close = line.find('"', at + 1);
            // A quote that is not closed makes the rest of the line the field, commas included.
            field = line.substr(at + 1, close == std::string_view::npos ? line.npos : close - at - 1);
            at = close == std::string_view::npos ? line.size() : close + 1;
            // Whatever stands between the closing quote and the comma is not
            // part of the field.
            const std::size_t comma = line.find(',', at);
            at = comma == std::string_view::npos ? line.size() : comma;
        } else {
            const std::size_t comma = line.find(',', at);
            field = TrimBlanks(line.substr(at, comma == std::string_view::npos ? line.npos : comma - at));
            at = comma == std::string_view::npos ? line.size() : comma;
        }
        fields.push_back(std::move(field));
        if (at >= line.size())
            break;
        ++at;  // past the comma
    }
    return fields;
}

// "0042" becomes "42"; a number of blanks or zeros alone becomes empty.
std::string PhotoLinkNumber(std::string_view number) {
    std::string text = TrimBlanks(number);
    const std::size_t digits = text.find_first_not_of('0');
    return digits == std::string::npos ? std::string() : text.substr(digits);
}

std::optional<std::string> ResolvedLinkNumber(std::string_view line) {
    const std::string link = TrimBlanks(PhotoLinkFields(line).front());
    if (link.empty() || link.front() == kUnresolvedMark)
        return std::nullopt;
    return PhotoLinkNumber(link);
}

std::optional<fs::path> PhotoInFolder(const SettingsState& settings, std::string_view fileName) {
    return ResolveInside(fs::path(settings.PhotoFolder), TrimBlanks(fileName));
}

std::optional<PhotoFound> FindPhotoFile(const SettingsState& settings, std::string_view studentNumber) {
    if (!settings.Photos || TrimBlanks(studentNumber).empty())
        return std::nullopt;
    const std::string wanted = PhotoLinkNumber(studentNumber);
    const std::optional<std::vector<std::string>> lines = ReadTextLines(PhotoLinkPath(settings));
    if (!lines)
        return std::nullopt;
    for (const std::string& line : *lines) {
        // A line without a usable link gives nullopt, which is unequal to any string, so blank and
        // "~" lines are passed over here.
        if (ResolvedLinkNumber(line) != wanted)
            continue;
        // The first matching link decides, whether its file is there or not.
        const std::vector<std::string> fields = PhotoLinkFields(line);
        // A line may hold the link number alone; its file name is then empty.
        const std::string file = fields.size() > 1 ? fields[1] : std::string();
        const std::optional<fs::path> path = PhotoInFolder(settings, file);
        // With the error code, a folder that cannot be reached counts as no photo instead of
        // throwing.
        std::error_code ec;
        if (!path || !fs::is_regular_file(*path, ec))
            return std::nullopt;
        return PhotoFound{*path, file};
    }
    return std::nullopt;
}

std::string PhotoLoadErrorText(const SettingsState& settings) {
    return "Please check and correct your photo settings in Edit Options Group #4. " + settings.PhotoFolder +
           " " + settings.PhotoLinkFile;
}

}  // namespace varsen
