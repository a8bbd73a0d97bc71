/*
 * Turns the lines of the photo link file into changed lines and writes the whole file back. The
 * line functions do no file work: they take lines or fields and return new ones, and an added line
 * copies the column count and quoting of the first existing line. The two functions at the end
 * check the photo's name against the photo folder, read the file, pass its lines through one of
 * the line functions and write the result, so a failed check or read changes nothing on disk.
 */
#include "student/PhotoLinkWriter.h"

#include <algorithm>
#include <system_error>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "store/records/StudentRecord.h"
#include "student/PhotoLink.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// The five fields LinkPhotoLines fills: number, photo file, grade, family name, given names.
constexpr int kMostColumns = 5;

// Blanks around the names and letter case do not count. Two blank names compare equal.
bool SameFileName(std::string_view a, std::string_view b) {
    return LowerAscii(TrimBlanks(a)) == LowerAscii(TrimBlanks(b));
}

bool Unresolved(std::string_view line) {
    const std::string link = TrimBlanks(PhotoLinkFields(line).front());
    return !link.empty() && link.front() == kUnresolvedMark;
}

}  // namespace

// The first line alone decides. A line of one field still gives two columns, enough for number and
// photo, and one of seven gives five. A blank first line keeps the default shape.
PhotoLinkShape ShapeOfLinkLines(const std::vector<std::string>& lines) {
    PhotoLinkShape shape;
    if (lines.empty() || TrimBlanks(lines.front()).empty())
        return shape;
    const std::string& first = lines.front();
    shape.columns = std::clamp(static_cast<int>(PhotoLinkFields(first).size()), 2, kMostColumns);
    shape.quoted = TrimLeft(first).starts_with('"');
    return shape;
}

std::string PhotoLinkLine(const std::vector<std::string>& fields, const PhotoLinkShape& shape) {
    std::string line;
    for (int i = 0; i < shape.columns; ++i) {
        std::string field =
            static_cast<std::size_t>(i) < fields.size() ? fields[static_cast<std::size_t>(i)] : std::string();
        // A quote or (unquoted) a comma would split the field on reading.
        std::erase(field, '"');
        if (!shape.quoted)
            std::erase(field, ',');
        if (i > 0)
            line += ',';
        line += shape.quoted ? '"' + field + '"' : field;
    }
    return line;
}

std::string LinkedPhotoFile(std::string_view line) {
    const std::vector<std::string> fields = PhotoLinkFields(line);
    return fields.size() > 1 ? TrimBlanks(fields[1]) : std::string();
}

// An all-blank line comes back unchanged. A mark already there is not looked for, so the caller
// passes resolved links; LinkPhotoLines does so by testing ResolvedLinkNumber first.
std::string UnresolvedLinkLine(std::string_view line) {
    std::string marked(line);
    std::size_t at = marked.find_first_not_of(' ');
    if (at == std::string::npos)
        return marked;
    if (marked[at] == '"')
        ++at;
    marked.insert(at, 1, kUnresolvedMark);
    return marked;
}

std::vector<std::string> LinkPhotoLines(const std::vector<std::string>& lines, std::string_view photoFile,
                                        const StudentRecord& student, std::string_view dropNumber) {
    const std::string number = TrimRight(student.StudentNumber());
    const std::string name = TrimBlanks(student.StudentName());
    // The first blank splits the name: "Lane Ruth Ann" gives "Lane" and "Ruth Ann". Without a
    // blank the whole name is the family name.
    const std::size_t blank = name.find(' ');
    const std::string last = name.substr(0, blank);
    const std::string first = blank == std::string::npos ? std::string() : name.substr(blank + 1);
    const std::string wanted = PhotoLinkNumber(number);
    const std::string dropped = PhotoLinkNumber(dropNumber);

    std::vector<std::string> out;
    out.push_back(PhotoLinkLine({number, TrimBlanks(photoFile), TrimBlanks(student.GradeCode()), last, first},
                                ShapeOfLinkLines(lines)));
    for (const std::string& line : lines) {
        // The order of the tests matters: a link of the dropped number goes even when that is also
        // the student's own number. An empty number matches no link, so a student without one
        // leaves earlier links unmarked. Resolved links of this photo to other students stay.
        const std::optional<std::string> link = ResolvedLinkNumber(line);
        if (link && !dropped.empty() && *link == dropped)
            continue;
        if (Unresolved(line) && SameFileName(LinkedPhotoFile(line), photoFile))
            continue;
        if (link && !wanted.empty() && *link == wanted)
            out.push_back(UnresolvedLinkLine(line));
        else
            out.push_back(line);
    }
    return out;
}

std::vector<std::string> WithoutPhotoLines(const std::vector<std::string>& lines,
                                           std::string_view photoFile) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (!SameFileName(LinkedPhotoFile(line), photoFile))
            out.push_back(line);
    return out;
}

PhotoLinkChange LinkPhotoToStudent(const SettingsState& settings, std::string_view photoFile,
                                   const StudentRecord& student, std::string_view dropNumber) {
    if (!PhotoInFolder(settings, photoFile))
        return PhotoLinkChange::NotInFolder;
    const fs::path link = PhotoLinkPath(settings);
    const std::optional<std::vector<std::string>> lines = ReadTextLines(link);
    if (!lines)
        return PhotoLinkChange::NoLinkFile;
    if (WriteTextFileAtomic(link, LinkPhotoLines(*lines, photoFile, student, dropNumber)) != kFileOk)
        return PhotoLinkChange::WriteFailed;
    return PhotoLinkChange::Done;
}

PhotoLinkChange DeletePhoto(const SettingsState& settings, std::string_view photoFile) {
    const WriteKindForTesting photos(WriteKind::Photos);
    const std::optional<fs::path> picture = PhotoInFolder(settings, photoFile);
    if (!picture)
        return PhotoLinkChange::NotInFolder;
    const fs::path link = PhotoLinkPath(settings);
    const std::optional<std::vector<std::string>> lines = ReadTextLines(link);
    if (!lines)
        return PhotoLinkChange::NoLinkFile;
    // The links go first: a picture left without links is found again by
    // nobody, while a link left without its picture would be listed forever.
    if (WriteTextFileAtomic(link, WithoutPhotoLines(*lines, photoFile)) != kFileOk)
        return PhotoLinkChange::WriteFailed;
    // By now the links are gone, so a failed removal is reported as PhotoKept and not as a failed
    // write. A picture that no longer exists counts as done.
    std::error_code ec;
    if (fs::exists(*picture, ec) && RemoveFile(*picture) != kFileOk)
        return PhotoLinkChange::PhotoKept;
    return PhotoLinkChange::Done;
}

}  // namespace varsen
