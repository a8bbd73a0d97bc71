#include "sharing/SharedTemporaries.h"

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "base/Text.h"
#include "sharing/StationClaim.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// The run that set a claim of `station` aside under `name` ("<id>-<run>"
// and kStationClaimAsideExtension); nullopt for any other name.
std::optional<std::string> AsideRun(std::string_view name, std::string_view station) {
    const std::string lower = LowerAscii(name);
    if (!lower.ends_with(kStationClaimAsideExtension))
        return std::nullopt;
    const std::string_view stem(
        std::string_view(lower).substr(0, lower.size() - kStationClaimAsideExtension.size()));
    if (stem.size() <= station.size() + 1 || !stem.starts_with(station) || stem[station.size()] != '-')
        return std::nullopt;
    return std::string(stem.substr(station.size() + 1));
}

// Whether `name` is a temporary file of a write of `own`'s station that
// another run made.
bool LeftByAnotherRun(const std::string& name, const TempWriter& own) {
    if (IsAtomicWriteTempName(name)) {
        const std::optional<TempWriter> writer = AtomicWriteTempWriter(name);
        return writer && writer->station == own.station && writer->run != own.run;
    }
    const std::optional<std::string> run = AsideRun(name, own.station);
    return run && *run != own.run;
}

}  // namespace

TempWriter TempWriterOf(const Workspace& ws) {
    if (ws.stationClaim.file.empty())
        return {};
    return {LowerAscii(ws.stationClaim.file.stem().string()), ws.RunId};
}

int RemoveOwnLeftTemporaries(Workspace& ws, const fs::path& shared) {
    // A run whose claim another program took over (this one stalled past
    // the claim's age) acts for the station no more.
    const TempWriter own = TempWriterOf(ws);
    if (shared.empty() || own.station.empty() || !StillHoldsStationClaim(ws))
        return 0;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(shared, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || it->is_symlink(typeError) ||
            !LeftByAnotherRun(it->path().filename().string(), own))
            continue;
        if (RemoveFile(it->path()) == kFileOk)
            ++removed;
    }
    if (removed > 0)
        AppendEvent(ws, "Removed " + std::to_string(removed) +
                            " temporary files that stopped writes of this workstation left in " +
                            PathShown(shared));
    return removed;
}

}  // namespace varsen
