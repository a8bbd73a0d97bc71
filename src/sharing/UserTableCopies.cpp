#include "sharing/UserTableCopies.h"

#include <optional>
#include <string_view>

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "platform/Platform.h"
#include "sharing/FolderClock.h"
#include "sharing/StationMarkers.h"
#include "sharing/UserTable.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/SiteFile.h"
#include "store/formats/SiteState.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// The first line of a copy posted in the shared folder, before the moment
// it was seen at; the table's own lines follow.
constexpr std::string_view kPostedCopyHeader = "VRS user table copy 1";
// The characters of the station id that tag its posted copy.
constexpr std::size_t kCopyTagLength = 16;

// A number a copy's seen line holds: whole, and not below 0.
std::optional<long long> SeenNumber(std::string_view text) {
    const std::optional<long long> value = WholeNumber<long long>(text);
    return value && *value >= 0 ? value : std::nullopt;
}

std::string SeenText(std::chrono::nanoseconds seenAt) {
    return std::to_string(seenAt.count());
}

// A copy found: the table's bytes, and when it was seen so where that is known.
struct FoundCopy {
    std::string bytes;
    std::optional<std::chrono::nanoseconds> seenAt;
    bool posted = false;  // another workstation's, in the shared folder
    std::string name;
};

// Whether `bytes` read as a user table with at least one user.
bool HoldsUsers(std::string_view bytes) {
    for (const std::string& line : TextFileLines(bytes)) {
        if (!TrimBlanks(line).empty())
            return true;
    }
    return false;
}

// The program folder's copy and what it speaks of: read and written
// without following a link placed under either name.
fs::path OwnCopy(const Workspace& ws) {
    return ResolveFileName(ws.paths.BasePath, kUserTableCopy);
}

fs::path OwnCopySeen(const Workspace& ws) {
    return ResolveFileName(ws.paths.BasePath, kUserTableCopySeenFile);
}

// This workstation's own copy: "VrsNet" with the moment beside it, where
// that speaks of these very bytes.
std::optional<FoundCopy> ReadOwnCopy(const Workspace& ws) {
    const std::optional<std::string> bytes = ReadFileBytes(OwnCopy(ws));
    if (!bytes || !HoldsUsers(*bytes))
        return std::nullopt;
    FoundCopy found{*bytes, std::nullopt, false, std::string(kUserTableCopy)};
    const std::optional<std::vector<std::string>> seen = ReadTextLines(OwnCopySeen(ws));
    if (seen && !seen->empty()) {
        const std::vector<std::string> fields = SplitFields(seen->front(), ',');
        const std::optional<long long> at = fields.size() == 2 ? SeenNumber(fields[0]) : std::nullopt;
        if (at && fields[1] == Fingerprint(*bytes))
            found.seenAt = std::chrono::nanoseconds(*at);
    }
    return found;
}

// A copy posted in the shared folder, as PostedCopyBytes wrote it.
std::optional<FoundCopy> ReadPostedCopy(const fs::path& file) {
    const std::optional<std::string> bytes = ReadFileBytes(file);
    if (!bytes)
        return std::nullopt;
    const std::size_t lineEnd = bytes->find("\r\n");
    if (lineEnd == std::string::npos)
        return std::nullopt;
    const std::vector<std::string> fields = SplitFields(bytes->substr(0, lineEnd), ',');
    const std::optional<long long> at =
        fields.size() == 2 && fields[0] == kPostedCopyHeader ? SeenNumber(fields[1]) : std::nullopt;
    std::string table = bytes->substr(lineEnd + 2);
    if (!at || !HoldsUsers(table))
        return std::nullopt;
    return FoundCopy{std::move(table), std::chrono::nanoseconds(*at), true, file.filename().string()};
}

// Whether `a` shows the table as it stood later than `b`: a copy that says
// when beats one that does not.
bool Newer(const FoundCopy& a, const FoundCopy& b) {
    if (a.seenAt && b.seenAt)
        return *a.seenAt > *b.seenAt;
    return a.seenAt.has_value() && !b.seenAt;
}

// The newest copy of every one this workstation finds.
std::optional<FoundCopy> NewestCopy(const Workspace& ws, const fs::path& shared, PersonsCopy persons) {
    std::optional<FoundCopy> newest = ReadOwnCopy(ws);
    const auto consider = [&newest](std::optional<FoundCopy> found) {
        if (found && (!newest || Newer(*found, *newest)))
            newest = std::move(found);
    };
    std::error_code ec;
    for (fs::directory_iterator it(shared, ec), end; !ec && it != end; it.increment(ec)) {
        if (LowerAscii(it->path().filename().string()).starts_with(kPostedUserTableCopyPrefix))
            consider(ReadPostedCopy(it->path()));
    }
    // The program folder's table that a person put there, as an earlier
    // version restored from.
    if (!newest && persons == PersonsCopy::Offered) {
        const std::optional<std::string> local =
            ReadFileBytes(ResolveFileName(ws.paths.BasePath, kUserTableFile));
        if (local && HoldsUsers(*local))
            newest = FoundCopy{*local, std::nullopt, false, std::string(kUserTableFile)};
    }
    return newest;
}

// Writes `bytes` as the table of `shared`, beside it under a name of its
// own first, then under the table's name only where no table has appeared
// meanwhile.
bool PutTableInShared(const fs::path& shared, const std::string& bytes) {
    const fs::path draft = shared / "cntrl-restore.tmp";
    if (WriteFileAtomic(draft, bytes) != kFileOk) {
        RemoveFile(draft);
        return false;
    }
    const int moved = RenameNoReplace(draft, shared / kUserTableFile);
    RemoveFile(draft);
    return moved == kFileOk || moved == kFileAlreadyExists;
}

}  // namespace

std::string AgeInWords(std::chrono::milliseconds age) {
    using namespace std::chrono;
    const auto plural = [](long long n, const char* unit) {
        return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
    };
    if (age < minutes(1))
        return "less than a minute";
    if (age < hours(2))
        return plural(duration_cast<minutes>(age).count(), "minute");
    if (age < hours(48))
        return plural(duration_cast<hours>(age).count(), "hour");
    return plural(duration_cast<hours>(age).count() / 24, "day");
}

void KeepUserTableCopies(Workspace& ws, const fs::path& shared, std::string_view bytes,
                         std::optional<std::chrono::nanoseconds> seenAt) {
    if (!ws.paths.BasePath.empty()) {
        // The copy first, then what it speaks of: a stop between leaves a
        // moment that speaks of other bytes, and the copy counts as one of
        // unknown age, never as newer than it is.
        if (WriteFileAtomic(OwnCopy(ws), bytes) == kFileOk) {
            if (seenAt)
                WriteTextFileAtomic(OwnCopySeen(ws), {SeenText(*seenAt) + "," + Fingerprint(bytes)});
            else
                RemoveFile(OwnCopySeen(ws));
        }
    }
    if (shared.empty() || !seenAt || !HoldsUsers(bytes))
        return;
    const std::string tag = StationId(ws).substr(0, kCopyTagLength);
    WriteFileAtomic(shared / (std::string(kPostedUserTableCopyPrefix) + tag),
                    std::string(kPostedCopyHeader) + "," + SeenText(*seenAt) + "\r\n" + std::string(bytes));
}

void KeepUserTableCopies(Workspace& ws, const fs::path& shared, const std::vector<std::string>& lines,
                         std::optional<std::chrono::nanoseconds> seenAt) {
    KeepUserTableCopies(ws, shared, JoinCrlf(lines), seenAt);
}

bool HasUserTableCopy(const Workspace& ws, const fs::path& shared, PersonsCopy persons) {
    return NewestCopy(ws, shared, persons).has_value();
}

bool RestoreNewestUserTableCopy(Workspace& ws, const fs::path& shared, PersonsCopy persons) {
    const std::optional<FoundCopy> copy = NewestCopy(ws, shared, persons);
    if (!copy)
        return false;
    SiteState site;
    if (LoadSiteFile(ws.paths, site).status != SiteLoadStatus::Loaded)
        return false;
    if (AskVerificationCode(ws.platform, site, std::string(kRestoreCodePrompt),
                            std::string(kNetworkingErrorTitle)) != CodeAnswer::Accepted)
        return false;
    if (!PutTableInShared(shared, copy->bytes))
        return false;
    std::string age = std::string(kRestoredCopyAgeUnknown);
    if (copy->seenAt) {
        const std::optional<std::chrono::nanoseconds> now = FolderClockNow(shared);
        const auto old = now && *now > *copy->seenAt
                             ? std::chrono::duration_cast<std::chrono::milliseconds>(*now - *copy->seenAt)
                             : std::chrono::milliseconds(0);
        age = std::string(kRestoredCopyAge) + AgeInWords(old) + std::string(kRestoredCopyAgeAfter);
    }
    AppendEvent(ws, "Net control file restored", 55);
    AppendEvent(ws, "The network control file was put back from the copy " + copy->name +
                        (copy->seenAt ? std::string(", the newest found") : std::string(", of unknown age")));
    Tell(ws.platform,
         std::string(copy->posted ? kUserTableRestoredFromPosted : kUserTableRestored) + "\n\n" + age);
    return true;
}

}  // namespace varsen
