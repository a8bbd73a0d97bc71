/*
 * Finds the backup markers in the working folder, works out when each backup was taken, and hands
 * the result back as a sorted list or as the one backup of a given day. A listing goes through the
 * slots, gathers the marker files of each, and reads every marker twice: once for its raw text and
 * once for its stamp. The stamp comes from the first source that yields a day: the marker's lines,
 * then its day code, then the file's write time. Nothing is cached, so each call reads the folder
 * as it stands.
 */
#include "store/opening/DailyBackupSets.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "platform/Clock.h"
#include "store/Workspace.h"
#include "store/records/DayCode.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// "08:05 PM" (the medium time the markers hold), "8:05:30 AM" or "20:05".
std::optional<std::chrono::minutes> MediumTimeOfDay(std::string_view text) {
    const std::string t = UpperAscii(TrimBlanks(text));
    unsigned hours = 0, minutes = 0;
    std::size_t i = 0;
    const auto number = [&](unsigned& value) {
        const std::size_t from = i;
        // Two digits at most are taken, so "123:00" fails at the colon test in the caller.
        while (i < t.size() && i - from < 2 && t[i] >= '0' && t[i] <= '9')
            value = value * 10 + static_cast<unsigned>(t[i++] - '0');
        return i > from;
    };
    // The tests run left to right and move `i` along: hours, the colon, then minutes. Seconds
    // after the minutes are ignored.
    if (!number(hours) || i >= t.size() || t[i++] != ':' || !number(minutes) || minutes > 59)
        return std::nullopt;
    const bool pm = t.find("PM") != std::string::npos;
    const bool am = t.find("AM") != std::string::npos;
    if (pm || am) {
        if (hours < 1 || hours > 12)
            return std::nullopt;
        // The remainder turns 12 into 0 before the afternoon is added: 12:05 AM gives 0:05, 12:05
        // PM gives 12:05 and 08:05 PM gives 20:05.
        hours = hours % 12 + (pm ? 12 : 0);
    } else if (hours > 23) {
        return std::nullopt;
    }
    return std::chrono::hours{hours} + std::chrono::minutes{minutes};
}

std::string Unquoted(std::string text) {
    text = TrimBlanks(text);
    // The size test keeps a lone quote mark from counting as both ends of a pair.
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
        // Exactly two characters must follow the dot, so "Last Friday.BC" is taken and "Last
        // Friday.BAK" is not.
        if (name.size() != prefix.size() + 2 || !StartsWithNoCase(name, prefix) || !it->is_regular_file(ec))
            continue;
        markers.push_back({name, std::string(slot), name.substr(name.size() - 2)});
    }
    // A directory is walked in no fixed order; sorting makes the result repeatable.
    std::sort(markers.begin(), markers.end(),
              [](const SlotMarker& a, const SlotMarker& b) { return a.fileName < b.fileName; });
    return markers;
}

std::optional<MarkerStamp> ReadMarkerStamp(const Workspace& ws, const std::string& fileName,
                                           std::string_view dayCode) {
    const bool monthFirst = ws.platform.clock ? ws.platform.clock->MonthFirst() : ws.dates.USA;
    const std::vector<std::string> lines =
        ReadTextLines(ws.WorkFile(fileName)).value_or(std::vector<std::string>{});
    if (!lines.empty()) {
        if (const std::optional<ParsedDate> date = ParseDateText(Unquoted(lines[0]), monthFirst);
            date && date->year) {
            MarkerStamp stamp{*date->year / date->month / date->day};
            // A missing or unreadable time counts as midnight, so the date is still used.
            if (lines.size() > 1)
                stamp.time = MediumTimeOfDay(Unquoted(lines[1])).value_or(std::chrono::minutes{0});
            return stamp;
        }
    }
    // "AA", the code of a slot never written, names no day.
    if (DecodeDayNumber(dayCode) < 1)
        return std::nullopt;
    const std::chrono::year_month_day today = Today(ws);
    const std::optional<std::chrono::year_month_day> named = DayOfCode(ws.dates, dayCode, today);
    // A code that names a day after today is not believed, and the write time below decides
    // instead.
    if (named && std::chrono::sys_days{*named} <= std::chrono::sys_days{today})
        return MarkerStamp{*named};
    const std::optional<std::chrono::local_seconds> written = LocalWriteTime(ws.WorkFile(fileName));
    if (!written)
        return std::nullopt;
    // The write time is already local, so its day count is carried over unchanged, with no time
    // zone conversion that could shift the date.
    const auto day = std::chrono::floor<std::chrono::days>(*written);
    return MarkerStamp{std::chrono::year_month_day{std::chrono::sys_days{day.time_since_epoch()}},
                       std::chrono::floor<std::chrono::minutes>(*written - day)};
}

std::vector<BackupEntry> ListDailyBackups(const Workspace& ws) {
    std::vector<BackupEntry> entries;
    for (std::string_view slot : kBackupSlots) {
        for (const SlotMarker& marker : FindSlotMarkers(ws, slot)) {
            const std::vector<std::string> lines =
                ReadTextLines(ws.WorkFile(marker.fileName)).value_or(std::vector<std::string>{});
            const std::optional<MarkerStamp> stamp = ReadMarkerStamp(ws, marker.fileName, marker.dayCode);
            // The day named as the program names days, as the undo of a roll
            // back names its day beside it; the marker's own text when no
            // day can be read from it.
            std::string date =
                stamp ? DayText(stamp->date, ws.dates.USA) : (lines.size() > 0 ? Unquoted(lines[0]) : "");
            entries.push_back({marker.dayCode, marker.slot, std::move(date),
                               lines.size() > 1 ? Unquoted(lines[1]) : "", stamp});
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const BackupEntry& a, const BackupEntry& b) {
        // An empty optional compares less than any stamp, which puts entries without one first.
        // Equal stamps fall to the day code, and full ties keep the slot order, as the sort is
        // stable.
        if (a.stamp != b.stamp)
            return a.stamp < b.stamp;
        return a.dayCode < b.dayCode;
    });
    return entries;
}

std::optional<BackupEntry> DailyBackupOf(const Workspace& ws, std::chrono::year_month_day day) {
    for (BackupEntry& entry : ListDailyBackups(ws)) {
        // The list runs oldest first, so of two backups on one day the earlier is returned. Moving
        // the entry out is fine because the list is a temporary.
        if (entry.stamp && entry.stamp->date == day)
            return std::move(entry);
    }
    return std::nullopt;
}

}  // namespace varsen
