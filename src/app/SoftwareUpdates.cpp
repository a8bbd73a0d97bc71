#include "app/SoftwareUpdates.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/MainWindowState.h"
#include "base/Text.h"
#include "maintenance/SharingTools.h"
#include "sharing/PublishSequence.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/records/DayCode.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUpdatingTitle = "Updating your Software";
// What an empty network version date counts as: older than every version.
constexpr std::string_view kOldestVersion = "01-01-01";

// The first n characters of a caption that name its version: up to nine
// past its first ":" (the whole of "VRS 9.7.0 version date: 08-15-08").
std::string VersionPart(std::string_view caption, std::string_view saved) {
    const std::size_t colon = saved.find(':');
    const std::size_t n = colon == std::string_view::npos ? 9 : colon + 10;
    return std::string(caption.substr(0, n));
}

// The first three comma-separated items of "date.dat", quotes taken off;
// an item the file does not hold is empty.
std::vector<std::string> LaunchDateItems(const Workspace& ws) {
    std::vector<std::string> items;
    if (auto lines = ReadTextLines(ws.WorkFile(kDateFile))) {
        for (const std::string& line : *lines) {
            for (std::string item : SplitFields(line, ',')) {
                item = TrimBlanks(item);
                if (item.size() >= 2 && item.front() == '"' && item.back() == '"')
                    item = item.substr(1, item.size() - 2);
                items.push_back(item);
            }
        }
    }
    items.resize(3);
    return items;
}

std::string TodayText(const Workspace& ws) {
    const bool monthFirst = ws.platform.clock ? ws.platform.clock->MonthFirst() : true;
    return ShortDateText(Today(ws), monthFirst);
}

void CreateEmpty(const fs::path& path) {
    WriteTextFileAtomic(path, {});
}

// The shared folder cannot be read or written: the user is told, and a
// publisher's caption says that it cannot publish.
void SharedFolderRefused(Workspace& ws, MainWindowState& main, int error) {
    Trace(ws, RuleLine(77, '#'));
    Trace(ws, "ERROR TRAP - frmMain/Load/PathFileAccessError = " + FileErrorText(error));
    Trace(ws, RuleLine(77, '#'));
    Tell(ws.platform,
         "Your current network privileges do not allow you access to parts of the shared folder at: " +
             ws.paths.SharingPath +
             " Try restarting your computer. If this message reappears, please contact your network support "
             "person to have this corrected. You will not be able to publish data until then.",
         "VRS", MsgIcon::Exclamation);
    if (const std::size_t at = main.caption.find("Publisher"); at != std::string::npos)
        main.caption.insert(at, "Publishing Disabled - ");
}

}  // namespace

std::optional<std::chrono::year_month_day> VersionDate(std::string_view text) {
    const std::optional<ParsedDate> parsed = ParseDateText(TrimBlanks(text), true);
    if (!parsed || !parsed->year)
        return std::nullopt;
    const std::chrono::year_month_day date{*parsed->year, parsed->month, parsed->day};
    if (!date.ok())
        return std::nullopt;
    return date;
}

void SoftwareUpdates::UpDateAttempt(Workspace& ws) {
    Trace(ws, "User is attempting to update software");
    const fs::path marker = ws.BaseFile(kUpdateAttemptFile);
    std::optional<std::chrono::year_month_day> attempt;
    if (auto lines = ReadTextLines(marker); lines && !lines->empty())
        attempt = VersionDate(lines->front());
    const std::optional<std::chrono::year_month_day> running = VersionDate(programVersion_);
    // The update was started in the version that still runs (or a later one):
    // the new version was not installed.
    if (attempt && running && std::chrono::sys_days(*running) <= std::chrono::sys_days(*attempt)) {
        Tell(ws.platform,
             "Your VRS application has not been updated.\r\rPlease install the latest version " +
                 std::string(kHowToUpdate) + ", then relaunch VRS.",
             "VRS", MsgIcon::None);
    }
    // Told once: the next start-up finds no marker.
    RemoveFile(marker);
}

void SoftwareUpdates::NewYearUpdate(Workspace& ws, const MainWindowState& main) {
    if (ws.WorkFileExists(kAttemptToUpdateFile)) {
        // Told at the last launch, and next year's data are still waiting.
        RemoveFile(ws.WorkFile(kAttemptToUpdateFile));
        if (Ask(ws.platform,
                {"The attempt to update your program for the new year was not successfull. Would "
                 "you like to update the program manually at this time?",
                 kUpdatingTitle, MsgButtons::YesNo, MsgIcon::None, 0}) == MsgAnswer::Yes)
            UpdateSoftware(ws, main.caption);
        EndProgram(ws);
    }
    CreateEmpty(ws.WorkFile(kAttemptToUpdateFile));
    CreateEmpty(ws.BaseFile(kUpdateDueFile));
    Tell(ws.platform,
         "Next year's data have been published. Please update your program for the new school year " +
             std::string(kHowToUpdate) + ", then relaunch your program.",
         kUpdatingTitle, MsgIcon::None);
    EndProgram(ws);
}

void SoftwareUpdates::LaunchDateCheck(Workspace& ws, const MainWindowState& main) {
    const std::vector<std::string> items = LaunchDateItems(ws);
    const std::string& saved = items[2];
    const std::string version = VersionPart(main.caption, saved);
    if (version == VersionPart(saved, saved))
        return;
    if (saved.empty() && ws.WorkFileExists(kDateFile)) {
        // Written without the caption (a backup, an older download): the
        // version that ran last is not known, so no update is logged; the
        // caption is noted for the next launch.
        WriteTextFileAtomic(ws.WorkFile(kDateFile), {items[0], items[1], main.caption});
        return;
    }
    const LocalDateTime now = ws.platform.clock ? ws.platform.clock->Now() : LocalDateTime{};
    const bool monthFirst = ws.platform.clock ? ws.platform.clock->MonthFirst() : true;
    AppendEventLines(ws, {RuleLine(25),
                          PrintZoneLine({ShortDateText(now.date, monthFirst),
                                         LongTimeText(now.time, monthFirst), "Software Updated:"}),
                          PrintZoneLine({"", main.caption}), RuleLine(25)});
    // The last backup date restarts from today.
    const std::string today = TodayText(ws);
    WriteTextFileAtomic(ws.WorkFile(kDateFile), {today, today, main.caption});
}

void SoftwareUpdates::NetworkVersionCheck(Workspace& ws, MainWindowState& main) {
    if (!ws.WorkFileExists(kSharingFile) || ws.paths.SharingPath.empty())
        return;
    const std::string v = CaptionVersionDate(main.caption);
    Trace(ws, "Attempting to open pubseq.dat");
    const fs::path shared = ResolveFileName(fs::path(ws.paths.SharingPath), kPublishSequenceFile);
    std::error_code ec;
    if (!fs::exists(shared, ec)) {
        if (ec) {
            SharedFolderRefused(ws, main, kPathFileAccessError);
        } else if (const int error = WritePublishSequenceFile(shared, {"1", v}); error != kFileOk) {
            SharedFolderRefused(ws, main, error);
        }
        return;
    }
    const std::optional<std::vector<std::string>> lines = ReadTextLines(shared);
    if (!lines) {
        int error = kPathFileAccessError;
        ReadFileBytes(shared, error);
        SharedFolderRefused(ws, main, error);
        return;
    }
    const std::string sequence = lines->empty() ? std::string() : (*lines)[0];
    TraceIndented(ws, "Ignoring: " + sequence);
    if (lines->size() < 2) {
        // A file of one line takes this version as the network's.
        Trace(ws, "Re-creating pubseq.dat");
        for (const std::string& line : {sequence, v, RuleLine(13)})
            TraceIndented(ws, line);
        if (const int error = WritePublishSequenceFile(shared, {sequence, v}); error != kFileOk)
            SharedFolderRefused(ws, main, error);
        return;
    }
    TraceIndented(ws, "Temp = " + (*lines)[1]);
    const std::string w = (*lines)[1].empty() ? std::string(kOldestVersion) : (*lines)[1];
    const auto ours = VersionDate(v);
    const auto network = VersionDate(w);
    if (!ours)
        return;
    // A network date that cannot be read counts as the oldest.
    const auto networkDays = std::chrono::sys_days(network ? *network : *VersionDate(kOldestVersion));
    const auto ourDays = std::chrono::sys_days(*ours);
    if (ourDays > networkDays) {
        if (const int error = WritePublishSequenceFile(shared, {sequence, v}); error != kFileOk) {
            SharedFolderRefused(ws, main, error);
            return;
        }
        WritePublishSequenceFile(ws.WorkFile(kPublishSequenceFile), {sequence, v});
        Trace(ws, "writing VrsUpdate.txt & VrsPush.txt");
        CreateEmpty(ws.BaseFile(kUpdateDueFile));
        CreateEmpty(ws.BaseFile(kUpdatePushFile));
    } else if (ourDays < networkDays) {
        const std::string warning =
            "Some people on your network are using a newer copy of the VRS software with a version date of " +
            w + ". Please update your copy as well, " + std::string(kHowToUpdate) +
            ". Click on 'Utilities' and then on 'Update Software' to see how.";
        Trace(ws, "Warning posted:" + warning);
        Tell(ws.platform, warning, "Time to Update", MsgIcon::Exclamation);
        CreateEmpty(ws.BaseFile(kUpdateDueFile));
    }
}

}  // namespace varsen
