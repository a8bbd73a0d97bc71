#include "app/Diagnostics.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr const char* kProbeName = "vrsTest";

// A new entry can be made in the pointer file's folder: a second name for
// the file itself, or, where the file system has no links, an empty file.
// Either is removed again at once; an existing "vrsTest" is never touched.
bool FolderTakesNewNames(const fs::path& pointer) {
    const fs::path probe = pointer.parent_path() / kProbeName;
    std::error_code ec;
    if (fs::exists(probe, ec))
        return false;
    fs::create_hard_link(pointer, probe, ec);
    if (!ec) {
        fs::remove(probe, ec);
        return true;
    }
    if (ec == std::errc::permission_denied || ec == std::errc::read_only_file_system ||
        ec == std::errc::file_exists)
        return false;
    // No links here: an exclusive create tells as much.
    std::FILE* file = std::fopen(probe.c_str(), "wx");
    if (!file)
        return false;
    std::fclose(file);
    fs::remove(probe, ec);
    return true;
}

bool FileIsWritable(const fs::path& pointer) {
    std::error_code ec;
    const fs::perms perms = fs::status(pointer, ec).permissions();
    if (ec || (perms & fs::perms::owner_write) == fs::perms::none)
        return false;
    // Opened for appending and closed again without a byte written.
    std::ofstream probe(pointer, std::ios::binary | std::ios::app);
    return probe.is_open();
}

}  // namespace

DiagnosticsView RunDiagnostics(const Workspace& ws) {
    DiagnosticsView view;
    if (!FileExistsCi(ws.paths.BasePath, kDataPathFile)) {
        view.vrsPathExists = " is MISSING !!! ";
        view.existsLook = DiagnosticLook::Alarm;
        view.rwVisible = false;
        return view;
    }
    const fs::path pointer = ws.BaseFile(kDataPathFile);
    if (!FileIsWritable(pointer) || !FolderTakesNewNames(pointer)) {
        view.vrsPathRW = "file is write protected!";
        view.rwLook = DiagnosticLook::Alarm;
        return view;
    }
    const auto lines = ReadTextLines(pointer);
    if (!lines || lines->empty())
        return view;
    view.WorkingIs = lines->front();
    const std::string& year = ws.dates.VRSDIR;
    const bool thisYear =
        view.WorkingIs.size() >= 5 && view.WorkingIs.substr(view.WorkingIs.size() - 5) == year;
    view.workingLook = thisYear ? DiagnosticLook::Good : DiagnosticLook::Doubtful;
    return view;
}

}  // namespace varsen
