#pragma once
// The photo link file: records of comma-separated fields, quoted or not,
// linking student numbers to picture files in the photo folder. Each line is
// read with the fields it holds itself (two to five); a link number that
// begins with "~" belongs to no student, and leading zeros carry no meaning.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/formats/PhotoPublish.h"
#include "store/formats/SettingsState.h"

namespace varsen {

// The mark before the link number of a link that belongs to no student.
inline constexpr char kUnresolvedMark = '~';

// The fields of one line: separated by commas; a field enclosed in double
// quotes may hold commas, and the quotes are not part of its value.
std::vector<std::string> PhotoLinkFields(std::string_view line);

// A number as the link file compares it: trailing blanks and leading zeros
// removed.
std::string PhotoLinkNumber(std::string_view number);

// The link number of a line, as compared: without "~" there are none (an
// unresolved or blank link gives nullopt), trailing blanks and leading
// zeros removed.
std::optional<std::string> ResolvedLinkNumber(std::string_view line);

// The picture file `fileName` names inside the photo folder: a plain name,
// never a path out of or into a folder of it. nullopt otherwise.
std::optional<std::filesystem::path> PhotoInFolder(const SettingsState& settings, std::string_view fileName);

struct PhotoFound {
    std::filesystem::path path;  // the picture file inside the photo folder
    std::string fileName;        // its name as the link file gives it
};

// The photo of the student numbered `studentNumber`: the first record whose
// link number matches ends the search; its file is the student's photo when
// it is a plain file name that the photo folder holds, otherwise the student
// has none. A blank number or a "~" link never matches. nullopt when photos
// are off, the file cannot be read or no photo is found.
std::optional<PhotoFound> FindPhotoFile(const SettingsState& settings, std::string_view studentNumber);

// What the record window shows when a photo file exists but cannot be
// loaded; photos are switched off after it.
std::string PhotoLoadErrorText(const SettingsState& settings);
inline constexpr std::string_view kPhotoLoadErrorTitle = "Error loading photo";

}  // namespace varsen
