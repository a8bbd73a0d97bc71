#include "store/PointerFile.h"

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

// The lines of a pointer file, or the error that kept it from being read.
int ReadLines(const std::filesystem::path& file, std::vector<std::string>& lines) {
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec))
        return std::filesystem::exists(file, ec) ? kPermissionDenied : kFileNotFound;
    auto read = ReadTextLines(file);
    if (!read)
        return kPermissionDenied;
    lines = std::move(*read);
    return kFileOk;
}

// A folder line as written by hand or on another system may end in a
// separator; every reader takes the folder without it, or "…/vrs25/" would
// have this year's folder made inside last year's.
std::string WithoutTrailingSeparators(std::string line) {
    while (line.size() > 1 && (line.back() == '/' || line.back() == '\\'))
        line.pop_back();
    return line;
}

}  // namespace

PointerFileContents ReadPointerFile(const Workspace& ws) {
    PointerFileContents contents;
    contents.file = ws.BaseFile(kDataPathFile);
    std::vector<std::string> lines;
    if ((contents.error = ReadLines(contents.file, lines)) != kFileOk)
        return contents;
    if (!lines.empty() && lines[0] == kRedirectWord) {
        contents.file = lines.size() > 1 ? std::filesystem::path(lines[1]) : std::filesystem::path();
        lines.clear();
        if ((contents.error = ReadLines(contents.file, lines)) != kFileOk)
            return contents;
    }
    if (!lines.empty())
        contents.workingFolder = WithoutTrailingSeparators(lines[0]);
    if (lines.size() > 1)
        contents.defaultDir = WithoutTrailingSeparators(lines[1]);
    const std::string name = contents.file.filename().string();
    if (!name.empty() && FileExistsCi(contents.file.parent_path(), std::string(kSavedPointerPrefix) + name))
        contents.savedCopy =
            ResolveFileName(contents.file.parent_path(), std::string(kSavedPointerPrefix) + name);
    return contents;
}

int WritePointerFile(const Workspace& ws, const std::filesystem::path& folder) {
    std::filesystem::path file = ws.BaseFile(kDataPathFile);
    std::vector<std::string> lines;
    // A redirect is the school's choice of where the folder is named; only
    // the named file changes, and a redirect without a target is no redirect.
    if (ReadLines(file, lines) == kFileOk && lines.size() > 1 && lines[0] == kRedirectWord &&
        !lines[1].empty())
        file = lines[1];
    return WriteTextFileAtomic(file, {FolderText(folder)});
}

GiveBackResult GiveBackSavedPointer(const PointerFileContents& pointer) {
    if (pointer.savedCopy.empty())
        return GiveBackResult::NoSavedCopy;
    const fs::path folder = pointer.file.parent_path();
    std::error_code ec;
    fs::rename(pointer.savedCopy, ResolveFileName(folder, pointer.file.filename().string()), ec);
    return ec ? GiveBackResult::Failed : GiveBackResult::GivenBack;
}

std::string ReplaceLastFiveCharacters(std::string_view line, std::string_view yearFolder) {
    constexpr std::size_t kYearFolderLength = 5;
    const std::size_t keep = line.size() > kYearFolderLength ? line.size() - kYearFolderLength : 0;
    return std::string(line.substr(0, keep)) + std::string(yearFolder);
}

std::optional<std::string> CutAtYearFolder(std::string_view path, std::string_view thisYear,
                                           std::string_view otherYear) {
    const std::size_t at = thisYear.empty() ? std::string_view::npos : path.find(thisYear);
    if (at == std::string_view::npos)
        return std::nullopt;
    return std::string(path.substr(0, at)) + std::string(otherYear);
}

}  // namespace varsen
