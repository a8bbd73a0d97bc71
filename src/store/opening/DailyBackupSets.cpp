#include "store/opening/DailyBackupSets.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

std::string Unquoted(std::string text) {
    text = TrimBlanks(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

}  // namespace

std::string SlotFile(std::string_view slot, std::string_view suffix) {
    return std::string(slot) + std::string(suffix);
}

std::vector<SlotMarker> FindSlotMarkers(const Workspace& ws, std::string_view slot) {
    const std::string prefix = std::string(kBackupMarkerPrefix) + std::string(slot) + ".";
    std::vector<SlotMarker> markers;
    std::error_code ec;
    for (fs::directory_iterator it(ws.paths.WorkingDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 2 || !StartsWithNoCase(name, prefix) || !it->is_regular_file(ec))
            continue;
        markers.push_back({name, std::string(slot), name.substr(name.size() - 2)});
    }
    std::sort(markers.begin(), markers.end(),
              [](const SlotMarker& a, const SlotMarker& b) { return a.fileName < b.fileName; });
    return markers;
}

std::vector<BackupEntry> ListDailyBackups(const Workspace& ws) {
    std::vector<BackupEntry> entries;
    for (std::string_view slot : kBackupSlots) {
        for (const SlotMarker& marker : FindSlotMarkers(ws, slot)) {
            const std::vector<std::string> lines =
                ReadTextLines(ws.WorkFile(marker.fileName)).value_or(std::vector<std::string>{});
            entries.push_back({marker.dayCode, marker.slot, lines.size() > 0 ? Unquoted(lines[0]) : "",
                               lines.size() > 1 ? Unquoted(lines[1]) : ""});
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const BackupEntry& a, const BackupEntry& b) { return a.dayCode < b.dayCode; });
    return entries;
}

}  // namespace varsen
