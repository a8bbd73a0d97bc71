#pragma once
// Changes to the photo link file. Every change rewrites the whole file
// through a temporary file. A record the program adds takes the shape of
// the file it goes into (its first line's column count and quoting), so a
// two-column file of plain numbers and names stays one.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/formats/SettingsState.h"
#include "student/PhotoLink.h"

namespace varsen {

class StudentRecord;

// The shape of a link file: the fields of its first line and whether they
// are quoted. An empty file takes five quoted fields.
struct PhotoLinkShape {
    int columns = 5;
    bool quoted = true;
};
PhotoLinkShape ShapeOfLinkLines(const std::vector<std::string>& lines);

// One record of `fields` (missing ones empty) cut to the shape's columns.
std::string PhotoLinkLine(const std::vector<std::string>& fields, const PhotoLinkShape& shape);

// The photo file a line names (its second field), empty when none.
std::string LinkedPhotoFile(std::string_view line);

// The line with its link made unresolved: "~" before the number, inside its
// quotes when it has them; the rest of the line stays byte for byte.
std::string UnresolvedLinkLine(std::string_view line);

// A new link of `photoFile` to `student` put first; the student's earlier
// links made unresolved; unresolved links of the same photo dropped (the
// photo now has its student); links of `dropNumber` (when not blank)
// dropped. Other lines stay as they are.
std::vector<std::string> LinkPhotoLines(const std::vector<std::string>& lines, std::string_view photoFile,
                                        const StudentRecord& student, std::string_view dropNumber = {});

// Every line that names `photoFile` (its file field, letter case aside)
// taken out.
std::vector<std::string> WithoutPhotoLines(const std::vector<std::string>& lines, std::string_view photoFile);

enum class PhotoLinkChange {
    Done,
    NoLinkFile,   // the link file could not be read
    WriteFailed,  // the link file could not be rewritten; it is as it was
    PhotoKept,    // the link file was rewritten, but the picture could not be removed
    NotInFolder,  // the name is no plain file name of the photo folder
};

// Links the photo to the student (LinkPhotoLines) in the link file.
PhotoLinkChange LinkPhotoToStudent(const SettingsState& settings, std::string_view photoFile,
                                   const StudentRecord& student, std::string_view dropNumber = {});

// Takes the photo's records out of the link file and then removes the
// picture from the photo folder; nothing outside that folder is touched.
PhotoLinkChange DeletePhoto(const SettingsState& settings, std::string_view photoFile);

}  // namespace varsen
