/*
 * Holds the decisions of the site editor that need no window: which code a new item may take,
 * whether entry history is marked, and whether to offer newer web templates. The small settings
 * here live in the working folder as empty files, whose presence or name is the value. The
 * template offer reads such a marker, compares the days two files were written, asks the user, and
 * records a refusal in a new marker.
 */
#include "site/SiteEditor.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/FileSystem.h"
#include "base/SharingStartUp.h"
#include "base/Text.h"
#include "site/WebEngineSettings.h"
#include "store/Workspace.h"
#include "store/formats/SiteFile.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// When the last offer was declined: the day code "AA" when it never was.
constexpr std::string_view kNeverDeclined = "AA";
constexpr std::string_view kWebTemplate = "index.txt";

// The local calendar day a file was last written; nullopt when it cannot be read.
std::optional<std::chrono::sys_days> WrittenOn(const fs::path& path) {
    // Errors go into `ec` and are not thrown, so a path that cannot be examined counts as no date.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    const auto written = LocalWriteTime(path);
    if (!written)
        return std::nullopt;
    // The local time is cut to midnight and its day number kept without converting to UTC, so
    // 23:50 and 00:10 the next morning count as two days.
    return std::chrono::sys_days{std::chrono::floor<std::chrono::days>(*written).time_since_epoch()};
}

// The declined-offer marker of the working folder, if there is one.
std::optional<fs::path> DeclinedMarker(const fs::path& work) {
    std::error_code ec;
    for (fs::directory_iterator it(work, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The file name is put in lower case but the prefix is not, so the constant itself must be
        // lower case. The length is tested first so that shorter names are passed over.
        if (name.size() >= kDeclinedTemplatesPrefix.size() &&
            LowerAscii(name.substr(0, kDeclinedTemplatesPrefix.size())) == kDeclinedTemplatesPrefix)
            return it->path();
    }
    return std::nullopt;
}

}  // namespace

// Takes the first free code in the order of the alphabet, so that order decides what is proposed;
// 0 means that none is left.
char ProposeNewCode(std::string_view usedCodes) {
    for (char c : kNewCodeAlphabet) {
        if (!IsReservedSiteCode(c) && usedCodes.find(c) == std::string_view::npos)
            return c;
    }
    return 0;
}

// Does not look at the codes in use, so a caller has to test for duplicates itself. The triggered
// detention code need not be in the alphabet, but it too must pass the reserved test.
bool AcceptsNewCode(char code) {
    return (kNewCodeAlphabet.find(code) != std::string_view::npos || code == kTriggeredDetentionCode) &&
           !IsReservedItemCode(code);
}

bool EntryHistoryMarked(const PathState& paths) {
    return FileExistsCi(paths.WorkingDir, kEntryHistoryFile);
}

int ToggleEntryHistoryMarker(const PathState& paths) {
    const fs::path marker = ResolveFileName(paths.WorkingDir, kEntryHistoryFile);
    std::error_code ec;
    if (fs::exists(marker, ec)) {
        fs::remove(marker, ec);
        return ec ? FileErrorFromErrno(ec.value()) : kFileOk;
    }
    return WriteTextFileAtomic(marker, {});
}

TemplateOffer OfferNewTemplates(Workspace& ws) {
    if (ws.paths.WebPath.empty())
        return TemplateOffer::NoWebEngine;
    const std::optional<fs::path> marker = DeclinedMarker(ws.paths.WorkingDir);
    std::string declinedOn(kNeverDeclined);
    if (marker) {
        const std::string name = marker->filename().string();
        // The day code is the last two characters of the marker's name, as the name is written
        // below as the prefix followed by the day code.
        declinedOn = name.size() >= 2 ? name.substr(name.size() - 2) : name;
    }
    if (declinedOn == ws.dates.dj)
        return TemplateOffer::DeclinedToday;
    std::error_code ec;
    // A marker from another day has served its purpose and goes before the question, so a new
    // refusal does not leave two markers with different days.
    if (marker)
        fs::remove(*marker, ec);

    const std::optional<fs::path> seeds = WebSeedFolder(ws);
    const auto programCopy = seeds ? WrittenOn(ResolveFileName(*seeds, kWebTemplate)) : std::nullopt;
    const auto webCopy = WrittenOn(ResolveFileName(fs::path(ws.paths.WebPath), kWebTemplate));
    // Whole days are compared: a web copy written on the same day as the program's copy counts as
    // current, whatever the hour. If either date is unknown, nothing is offered.
    if (!programCopy || !webCopy || *webCopy >= *programCopy)
        return TemplateOffer::UpToDate;
    const MsgAnswer answer =
        Ask(ws.platform, {std::string(kNewTemplatesQuestion), std::string(kNewTemplatesTitle),
                          MsgButtons::YesNo, MsgIcon::None, 0});
    if (answer == MsgAnswer::Yes) {
        ws.Sharing().RefreshWeb(ws);
        return TemplateOffer::Accepted;
    }
    // Reached by an answer other than Yes. The day code in the name keeps the question from coming
    // back today.
    WriteTextFileAtomic(ws.WorkFile(std::string(kDeclinedTemplatesPrefix) + ws.dates.dj), {});
    return TemplateOffer::Declined;
}

}  // namespace varsen
