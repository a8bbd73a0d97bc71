#pragma once
// A settings file that arrives with a release ("newvrs.dat") takes the place
// of a folder's settings file: at every start in the working folder, and at
// the roll-over of a new school year in this year's folder.
#include <filesystem>

namespace varsen {

struct Workspace;

// A shipped "newvrs.dat" in `folder` replaces its settings file, in one
// rename. Writes its trace lines. Returns 0 or a file error.
int InstallShippedSettings(Workspace& ws, const std::filesystem::path& folder);

}  // namespace varsen
