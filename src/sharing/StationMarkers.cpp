#include "sharing/StationMarkers.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <vector>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "store/Workspace.h"
#include "store/formats/CsvFields.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

std::string ThisComputer() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    return host;
}

bool ProcessRunning(long pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

}  // namespace

std::string PublisherMarkerStamp(const Workspace& ws, long pid) {
    return CsvLine({ThisComputer(), ws.paths.WorkingDir.string(), std::to_string(pid)});
}

int PostPublisherMarker(const Workspace& ws, const fs::path& marker) {
    return WriteTextFileAtomic(marker, {PublisherMarkerStamp(ws, static_cast<long>(::getpid()))});
}

bool OwnPublisherMarker(const Workspace& ws, const fs::path& marker) {
    const std::optional<std::vector<std::string>> lines = ReadTextLines(marker);
    if (!lines || lines->empty())
        return false;
    const std::vector<std::string> fields = ReadCsvLine(lines->front());
    if (fields.size() != 3)
        return false;
    long pid = 0;
    const std::string& text = fields[2];
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    if (lines->front() != PublisherMarkerStamp(ws, pid))
        return false;
    return pid == static_cast<long>(::getpid()) || !ProcessRunning(pid);
}

std::optional<std::string> StationMarkerName(const Workspace& ws) {
    const std::optional<std::string> id = SafeName(ws.paths.UserId);
    if (!id)
        return std::nullopt;
    // The working folder tells two programs on one computer apart (a
    // terminal server, two schools' data); the computer, two computers that
    // keep their data under the same path.
    return *id + "@" + Fingerprint(ThisComputer() + "\n" + ws.paths.WorkingDir.string());
}

std::optional<fs::path> StationFile(const Workspace& ws, const fs::path& shared, std::string_view extension) {
    const std::optional<std::string> name = StationMarkerName(ws);
    if (!name || shared.empty())
        return std::nullopt;
    return ResolveFileName(shared, *name + std::string(extension));
}

}  // namespace varsen
