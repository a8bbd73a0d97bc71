/*
 * Reads and writes the two small text files that hold a workstation's sharing role, shared folder
 * and publisher name. Reading goes through the CSV field reader, while writing picks a layout that
 * this reader takes back unchanged and hands the lines to an atomic write. No state is kept
 * between calls, so each read goes to the disk again. A typed name should pass the check at the
 * end before it is written.
 */
#include "store/formats/SharingFile.h"

#include <vector>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/formats/CsvFields.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// A field as the readers of these files take it: a quoted field whole, an
// unquoted one with its outer blanks dropped.
std::string Field(std::string_view text) {
    std::size_t pos = 0;
    return NextCsvField(text, pos);
}

}  // namespace

SharingFileContents ReadSharingFile(const fs::path& workingDir) {
    SharingFileContents contents;
    // Tested first because a failed ReadTextLines does not tell why: an absent file gives
    // kFileNotFound, one that exists but cannot be read gives kPermissionDenied.
    if (!FileExistsCi(workingDir, kSharingFile)) {
        contents.error = kFileNotFound;
        return contents;
    }
    const std::optional<std::vector<std::string>> lines =
        ReadTextLines(ResolveOwnFileName(workingDir, kSharingFile));
    if (!lines) {
        contents.error = kPermissionDenied;
        return contents;
    }
    // An empty file is no error; it yields an empty role word and path.
    const std::string first = lines->empty() ? std::string() : (*lines)[0];
    std::size_t pos = 0;
    contents.roleWord = NextCsvField(first, pos);
    // One line: the path is the rest of it, taken whole, so that a comma in
    // a path an older set-up wrote is not lost. Two lines: the second.
    std::string rest;
    // A position of npos means the role word used up the line. "Publish,/srv/a,b" leaves
    // "/srv/a,b" as the rest.
    if (pos != std::string::npos)
        rest = TrimBlanks(std::string_view(first).substr(pos));
    else if (lines->size() > 1)
        rest = TrimBlanks((*lines)[1]);
    // Quotes are removed only from a path that begins with one.
    contents.sharedPath = !rest.empty() && rest.front() == '"' ? Field(rest) : rest;
    return contents;
}

std::vector<std::string> SharingFileLines(std::string_view roleWord, std::string_view sharedPath) {
    if (sharedPath.find_first_of(",\"") != std::string_view::npos)
        return {std::string(roleWord), std::string(sharedPath)};
    return {std::string(roleWord) + "," + std::string(sharedPath)};
}

int WriteSharingFile(const fs::path& workingDir, std::string_view roleWord, std::string_view sharedPath) {
    return WriteTextFileAtomic(ResolveOwnFileName(workingDir, kSharingFile),
                               SharingFileLines(roleWord, sharedPath));
}

// Either slash counts as an ending on every platform. Otherwise the platform's own is added, so
// "/srv/share" becomes "/srv/share/" on Linux.
std::string SharingPathOf(std::string_view sharedPath) {
    if (sharedPath.empty())
        return {};
    const char last = sharedPath.back();
    if (last == '/' || last == '\\')
        return std::string(sharedPath);
    return std::string(sharedPath) + std::string(1, static_cast<char>(fs::path::preferred_separator));
}

std::string ReadPublisherId(const fs::path& workingDir) {
    if (!FileExistsCi(workingDir, kPublisherIdFile))
        return {};
    const auto lines = ReadTextLines(ResolveOwnFileName(workingDir, kPublisherIdFile));
    if (!lines || lines->empty())
        return {};
    return Field((*lines)[0]);
}

// The name must hold no comma, since ReadPublisherId takes only the first field: "Lab,2" would
// come back as "Lab".
int WritePublisherId(const fs::path& workingDir, std::string_view name) {
    return WriteTextFileAtomic(ResolveOwnFileName(workingDir, kPublisherIdFile), {TrimBlanks(name)});
}

// Blanks alone give Empty, as trimming comes first. Control characters are reported as Punctuation
// too.
WorkstationNameCheck CheckWorkstationName(std::string_view typed) {
    const std::string name = TrimBlanks(typed);
    if (name.empty())
        return WorkstationNameCheck::Empty;
    if (name.find_first_of(".:,/\\") != std::string::npos || HasControlCharacter(name))
        return WorkstationNameCheck::Punctuation;
    return WorkstationNameCheck::Ok;
}

}  // namespace varsen
