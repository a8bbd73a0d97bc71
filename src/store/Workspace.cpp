#include "store/Workspace.h"

#include <cstdlib>

#include "store/FileSystem.h"

namespace varsen {

Workspace::Workspace() {
    SchoolYearNames names = NamesForSchoolYear();
    dates.StartUpDate = names.StartUpDate;
    dates.VRSDIR = names.VRSDIR;
    dates.LastYearFolder = names.LastYearFolder;
    dates.NextYearFolder = names.NextYearFolder;
    const char* home = std::getenv("HOME");
    const std::filesystem::path homeDir(home && *home ? home : ".");
    paths.DataRoot = homeDir / "vrs";
    paths.RemovableFolder = homeDir / "varsen-diskette";
}

std::filesystem::path Workspace::WorkFile(std::string_view name) const {
    return ResolveFileName(paths.WorkingDir, name);
}

std::filesystem::path Workspace::BaseFile(std::string_view name) const {
    return ResolveFileName(paths.BasePath, name);
}

}  // namespace varsen
