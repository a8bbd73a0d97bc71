#include "entry/SharedBatches.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/FinishBatch.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/records/DayCode.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// More "+" names than one user's batches could ever need; past them a
// rename gives up rather than loop.
constexpr int kMaxPlusSigns = 200;
constexpr std::size_t kBatchFields = 5;
// A split keeps the rest of a batch under this name until it takes its
// ".put" name. "~" never stands in a stem: safe names escape it.
constexpr std::string_view kSplitDraftPrefix = "~";
constexpr std::string_view kSplitDraftExtension = ".split";

enum class PlusSide { Before, After };

bool EndsWithCi(std::string_view name, std::string_view ending) {
    return name.size() > ending.size() && LowerAscii(name.substr(name.size() - ending.size())) == ending;
}

bool LessCi(const std::string& a, const std::string& b) {
    const std::string la = LowerAscii(a), lb = LowerAscii(b);
    return la != lb ? la < lb : a < b;
}

// The stems of the folder's files with the extension, sorted as a sorted list box sorts.
std::vector<std::string> StemsWith(const fs::path& folder, std::string_view extension) {
    std::vector<std::string> stems;
    std::error_code ec;
    if (folder.empty())
        return stems;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code fileEc;
        if (it->is_regular_file(fileEc) && EndsWithCi(name, extension))
            stems.push_back(name.substr(0, name.size() - extension.size()));
    }
    std::sort(stems.begin(), stems.end(), LessCi);
    return stems;
}

std::string WithPlus(std::string_view stem, int plusSigns, PlusSide side) {
    const std::string plus(static_cast<std::size_t>(plusSigns), kBatchPlus);
    return side == PlusSide::Before ? plus + std::string(stem) : std::string(stem) + plus;
}

// The user's part of a stem: the "+" signs of further batches taken off.
std::string_view WithoutPlus(std::string_view stem) {
    while (!stem.empty() && stem.front() == kBatchPlus)
        stem.remove_prefix(1);
    while (!stem.empty() && stem.back() == kBatchPlus)
        stem.remove_suffix(1);
    return stem;
}

// A stem any batch file uses, in any state.
bool StemInUse(const fs::path& folder, const std::string& stem) {
    for (std::string_view extension :
         {kBatchWritingExtension, kBatchWaitingExtension, kBatchLoadedExtension}) {
        if (FileExistsCi(folder, stem + std::string(extension)))
            return true;
    }
    return false;
}

// Renames `from` to stem + extension, or, when that is taken, to the first
// free name with "+" signs added, beginning with `firstPlus` of them. Never
// replaces a file, even one that appears between the look and the rename.
int RenameToFirstFree(const fs::path& from, const fs::path& folder, std::string_view stem,
                      std::string_view extension, PlusSide side, int firstPlus, fs::path* landed = nullptr) {
    for (int plus = firstPlus; plus <= kMaxPlusSigns; ++plus) {
        const std::string name = WithPlus(stem, plus, side) + std::string(extension);
        if (FileExistsCi(folder, name))
            continue;
        const fs::path target = folder / name;
        const int error = RenameNoReplace(from, target);
        if (error == kFileOk && landed)
            *landed = target;
        if (error != kFileAlreadyExists)
            return error;
    }
    return kFileAlreadyExists;
}

// Creates `path` only when no file of that name exists, and writes the lines
// ended by CRLF. A file that cannot be written whole is removed again.
int CreateNewTextFile(const fs::path& path, const std::vector<std::string>& lines) {
    const bool stopped = WriteStoppedForTesting(path);
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (!file)
        return errno == EEXIST ? kFileAlreadyExists : FileErrorFromErrno(errno);
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    if (stopped)
        bytes.resize(bytes.size() / 2);  // what a kill in the middle of the writing leaves
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    int err = ok ? 0 : errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (stopped)
        return kDiskFull;
    if (ok)
        return kFileOk;
    RemoveFile(path);
    return err == 0 ? kFileIoError : FileErrorFromErrno(err);
}

std::vector<std::string> BatchFields(std::string_view line) {
    std::vector<std::string> fields = SplitFields(line, '\t');
    if (fields.size() < kBatchFields)
        fields.resize(kBatchFields);
    return fields;
}

bool IsContinuationLine(std::string_view line) {
    return BatchFields(line)[1].empty();
}

std::vector<std::string> WithoutEmptyLines(std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& line) { return line.empty(); });
    return lines;
}

// The 1-based number of the first line that is no batch line: too few
// fields, a code that is not one of the mode's, an entry's first line
// without a readable date, or a continuation line with no entry above it.
// 0 when every line is sound. A line that got past here cannot stop the
// publisher's "Done" or put a stray byte into a history.
std::size_t FirstBadLine(const Workspace& ws, const std::vector<std::string>& lines, bool minorMode) {
    const auto today = Today(ws);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> fields = SplitFields(lines[i], '\t');
        if (fields.size() < kBatchFields - 1)
            return i + 1;
        const std::string& code = fields[3];
        const EntryCodesCheck check = CheckEntryCodes(ws, code, minorMode);
        if (code.size() != 1 || !check.Ok() || check.codes != code)
            return i + 1;
        const bool firstLine = !fields[1].empty();
        if (!firstLine && i == 0)
            return i + 1;
        if (firstLine && (fields[0].empty() || !TryConvertDateCode(ws.dates, fields[0], today)))
            return i + 1;
    }
    return 0;
}

bool IsPlainStem(std::string_view stem) {
    return !stem.empty() && stem != "." && stem != ".." &&
           stem.find_first_of("/\\") == std::string_view::npos;
}

LoadedBatch Refuse(LoadedBatch loaded, LoadStatus status) {
    loaded.status = status;
    loaded.lines.clear();
    return loaded;
}

}  // namespace

fs::path BatchFolder(const Workspace& ws, bool minorMode) {
    if (ws.paths.SharingPath.empty())
        return {};
    return ResolveFileName(fs::path(ws.paths.SharingPath),
                           minorMode ? kMinorBatchFolder : kInfractionBatchFolder);
}

bool LeavesBatchForPublisher(const Workspace& ws) {
    if (ws.paths.SharingPath.empty())
        return false;
    return RightsOf(ws.paths.NetUserStatus).leavesBatches;
}

bool PublishesEntries(const Workspace& ws) {
    return !ws.paths.SharingPath.empty() && RightsOf(ws.paths.NetUserStatus).publishes;
}

std::string SenderOfBatch(std::string_view stem) {
    return NameFromSafeName(WithoutPlus(stem));
}

LeftBatch LeaveBatchForPublisher(Workspace& ws, const std::vector<std::string>& lines, bool minorMode) {
    LeftBatch left;
    const fs::path folder = BatchFolder(ws, minorMode);
    if (folder.empty()) {
        left.error = kPathNotFound;
        return left;
    }
    // Never into a shared folder that is not the school's, nor a shared
    // folder made anew: the publisher would never see the batch.
    if (!ws.Sharing().SharedFolderInReach(ws)) {
        left.error = kDeviceUnavailable;
        return left;
    }
    std::error_code ec;
    fs::create_directory(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        left.error = ec ? FileErrorFromErrno(ec.value()) : kPathNotFound;
        return left;
    }
    if (ws.paths.UserId.empty())
        ws.paths.UserId = kUnknownUser;
    const std::optional<std::string> user = SafeName(ws.paths.UserId);
    if (!user) {
        left.error = kPathNotFound;
        return left;
    }
    for (int plus = 0; plus <= kMaxPlusSigns; ++plus) {
        const std::string stem = WithPlus(*user, plus, PlusSide::Before);
        if (StemInUse(folder, stem))
            continue;
        const fs::path writing = folder / (stem + std::string(kBatchWritingExtension));
        int error = CreateNewTextFile(writing, lines);
        if (error == kFileAlreadyExists)
            continue;  // another workstation of the same user took the name a moment ago
        if (error == kFileOk) {
            error = RenameToFirstFree(writing, folder, *user, kBatchWaitingExtension, PlusSide::Before, plus,
                                      &left.file);
            if (error == kFileNotFound)
                return left;  // the publisher's "Over Ride" took the finished batch
            if (error != kFileOk)
                RemoveFile(writing);
        }
        left.error = error;
        return left;
    }
    left.error = kFileAlreadyExists;
    return left;
}

namespace {

// The file holds the first of `lines`, the last of them perhaps cut short.
bool HoldsBeginningOf(const std::vector<std::string>& held, const std::vector<std::string>& lines) {
    if (held.size() > lines.size())
        return false;
    for (std::size_t i = 0; i < held.size(); ++i) {
        const bool last = i + 1 == held.size();
        if (held[i] != lines[i] && !(last && lines[i].starts_with(held[i])))
            return false;
    }
    return true;
}

}  // namespace

LeftState FindLeftBatch(const fs::path& folder, std::string_view userId,
                        const std::vector<std::string>& lines) {
    const std::optional<std::string> user = SafeName(userId);
    std::error_code ec;
    if (!user || folder.empty() || !fs::is_directory(folder, ec))
        return LeftState::Unknown;
    const std::string wanted = LowerAscii(*user);
    std::optional<fs::path> cutShort;
    for (std::string_view extension :
         {kBatchWaitingExtension, kBatchLoadedExtension, kBatchWritingExtension}) {
        for (const std::string& stem : StemsWith(folder, extension)) {
            if (LowerAscii(WithoutPlus(stem)) != wanted)
                continue;
            const fs::path file = folder / (stem + std::string(extension));
            const std::optional<std::vector<std::string>> held = ReadTextLines(file);
            if (!held)
                continue;
            if (*held == lines) {
                if (extension == kBatchWritingExtension)
                    RenameToFirstFree(file, folder, *user, kBatchWaitingExtension, PlusSide::Before, 0);
                return LeftState::Left;
            }
            if (extension == kBatchWritingExtension && HoldsBeginningOf(*held, lines))
                cutShort = file;
        }
    }
    if (!cutShort)
        return LeftState::Unknown;
    return RemoveFile(*cutShort) == kFileOk ? LeftState::NotLeft : LeftState::Unknown;
}

bool UserBatchWaiting(const Workspace& ws) {
    const std::optional<std::string> user = SafeName(ws.paths.UserId);
    if (!user)
        return false;
    const std::string wanted = LowerAscii(*user);
    for (bool minorMode : {false, true}) {
        const fs::path folder = BatchFolder(ws, minorMode);
        for (std::string_view extension :
             {kBatchWritingExtension, kBatchWaitingExtension, kBatchLoadedExtension}) {
            for (const std::string& stem : StemsWith(folder, extension)) {
                if (LowerAscii(WithoutPlus(stem)) == wanted)
                    return true;
            }
        }
    }
    return false;
}

AltEntryLists ListAltEntries(const Workspace& ws, bool minorMode) {
    const fs::path folder = BatchFolder(ws, minorMode);
    return {StemsWith(folder, kBatchWaitingExtension), StemsWith(folder, kBatchWritingExtension)};
}

PublisherSetUp PublisherEntrySetUp(Workspace& ws, bool minorMode) {
    PublisherSetUp setUp;
    setUp.previous = ListPreviousEntries(ws);
    const fs::path folder = BatchFolder(ws, minorMode);
    if (folder.empty() || !ws.Sharing().SharedFolderInReach(ws))
        return setUp;
    std::error_code ec;
    fs::create_directory(folder, ec);
    setUp.lists = ListAltEntries(ws, minorMode);
    if (!setUp.lists.waiting.empty())
        Tell(ws.platform, std::string(kEntriesReadyText), std::string(kSharingTitle), MsgIcon::Information);
    if (!setUp.lists.working.empty()) {
        setUp.showOverRide = true;
        Tell(ws.platform, std::string(kStillEnteringText), std::string(kSharingTitle), MsgIcon::Information);
    }
    return setUp;
}

AltEntryLists RefreshAltEntry(Workspace& ws, bool minorMode, std::size_t waitingBefore) {
    AltEntryLists lists = ListAltEntries(ws, minorMode);
    if (lists.waiting.size() > waitingBefore)
        Tell(ws.platform, std::string(kEntriesNowReadyText), std::string(kSharingTitle),
             MsgIcon::Information);
    return lists;
}

LoadedBatch LoadAltEntry(Workspace& ws, bool minorMode, std::string_view stem, int counter) {
    const WriteKindForTesting batches(WriteKind::Message);
    LoadedBatch loaded;
    loaded.counter = counter;
    const fs::path folder = BatchFolder(ws, minorMode);
    if (folder.empty() || !IsPlainStem(stem))
        return loaded;
    const fs::path waiting = ResolveFileName(folder, std::string(stem) + std::string(kBatchWaitingExtension));
    std::error_code ec;
    if (!fs::is_regular_file(waiting, ec))
        return loaded;
    const std::string fileName = waiting.filename().string();
    const std::string diskStem = fileName.substr(0, fileName.size() - kBatchWaitingExtension.size());
    // The name as a box quotes it: a file's name may hold any character.
    const std::string shownStem = PrintableExcerpt(diskStem);

    // The file name is all that names the sender; it is taken only when the
    // sharing users hold that user.
    const std::string sender = SenderOfBatch(diskStem);
    if (sender.empty() || !ws.Sharing().KnownSender(ws, sender)) {
        AppendEvent(ws,
                    "Entries not loaded: the batch \"" + fileName + "\" comes from a user who is not known");
        Tell(ws.platform,
             "The entries of " + shownStem + " were not loaded: " + shownStem + " is not a known user.",
             std::string(kSharingTitle), MsgIcon::Exclamation);
        return Refuse(loaded, LoadStatus::Refused);
    }
    // Infractions are entries of a discipline history: the sender's level
    // must allow them.
    if (!ws.Sharing().SenderMaySend(ws, sender, ChangeKind::Discipline)) {
        AppendEvent(ws, "Entries not loaded: the batch \"" + fileName +
                            "\" comes from a user whose level does not allow infraction entries");
        Tell(ws.platform,
             "The entries of " + shownStem + " were not loaded: the level of " + shownStem +
                 " does not allow infraction entries.",
             std::string(kSharingTitle), MsgIcon::Exclamation);
        return Refuse(loaded, LoadStatus::Refused);
    }

    const std::optional<std::vector<std::string>> read = ReadTextLines(waiting);
    if (!read)
        return loaded;
    const std::vector<std::string> lines = WithoutEmptyLines(*read);
    if (const std::size_t bad = FirstBadLine(ws, lines, minorMode); bad != 0) {
        AppendEvent(ws, "Entries not loaded: line " + std::to_string(bad) + " of the batch \"" + fileName +
                            "\" is not an entry line");
        Tell(ws.platform,
             "The entries of " + shownStem + " were not loaded: line " + std::to_string(bad) +
                 " is not an entry line.",
             std::string(kSharingTitle), MsgIcon::Exclamation);
        return Refuse(loaded, LoadStatus::Malformed);
    }

    const int count = static_cast<int>(lines.size());
    if (counter + count <= kGridRowsBeforeSplit) {
        const int error =
            RenameToFirstFree(waiting, folder, diskStem, kBatchLoadedExtension, PlusSide::After, 0);
        if (error == kFileNotFound)
            return loaded;
        if (error != kFileOk) {
            loaded.error = error;
            return Refuse(loaded, LoadStatus::FileError);
        }
        loaded.status = LoadStatus::Loaded;
        loaded.lines = lines;
        loaded.counter = counter + count;
        return loaded;
    }

    // Too long for the grid: the first lines are loaded, the rest waits as a
    // batch of its own. The cut never falls inside an entry, so no code is
    // parted from its student.
    std::size_t take = static_cast<std::size_t>(std::clamp(kGridRowsAfterSplit - counter, 0, count));
    while (take > 0 && take < lines.size() && IsContinuationLine(lines[take]))
        --take;
    const std::vector<std::string> first(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(take));
    const std::vector<std::string> rest(lines.begin() + static_cast<std::ptrdiff_t>(take), lines.end());
    const std::string splitText = diskStem + std::string(kSplitTextEnd);

    if (first.empty()) {
        const int error =
            RenameToFirstFree(waiting, folder, diskStem, kBatchWaitingExtension, PlusSide::After, 1);
        if (error != kFileOk) {
            loaded.error = error;
            return Refuse(loaded, error == kFileNotFound ? LoadStatus::Missing : LoadStatus::FileError);
        }
        loaded.status = LoadStatus::Split;
        Tell(ws.platform, splitText, std::string(kNetworkingTitle), MsgIcon::Exclamation);
        return loaded;
    }

    // The rest is in place as a waiting batch before the loaded file is cut
    // down to the first part: a stop in between leaves lines twice, never none.
    fs::path loadedFile;
    int error =
        RenameToFirstFree(waiting, folder, diskStem, kBatchLoadedExtension, PlusSide::After, 0, &loadedFile);
    if (error != kFileOk) {
        loaded.error = error;
        return Refuse(loaded, error == kFileNotFound ? LoadStatus::Missing : LoadStatus::FileError);
    }
    const fs::path draft =
        folder / (std::string(kSplitDraftPrefix) + diskStem + std::string(kSplitDraftExtension));
    fs::path restFile;
    error = WriteTextFileAtomic(draft, rest);
    if (error == kFileOk) {
        error =
            RenameToFirstFree(draft, folder, diskStem, kBatchWaitingExtension, PlusSide::After, 1, &restFile);
        if (error == kFileOk) {
            error = WriteTextFileAtomic(loadedFile, first);
            if (error != kFileOk)
                fs::remove(restFile, ec);
        }
    }
    if (error != kFileOk) {
        fs::remove(draft, ec);
        RenameToFirstFree(loadedFile, folder, diskStem, kBatchWaitingExtension, PlusSide::After, 0);
        loaded.error = error;
        return Refuse(loaded, LoadStatus::FileError);
    }
    loaded.status = LoadStatus::Split;
    loaded.lines = first;
    loaded.counter = counter + static_cast<int>(first.size());
    Tell(ws.platform, splitText, std::string(kNetworkingTitle), MsgIcon::Exclamation);
    return loaded;
}

EntryBatch EntriesFromBatchLines(const std::vector<std::string>& lines) {
    EntryBatch batch;
    for (const std::string& line : lines) {
        const std::vector<std::string> fields = BatchFields(line);
        if (!fields[1].empty())
            batch.entries.push_back({fields[0], fields[1], fields[2], fields[3], ""});
        else if (!fields[3].empty() && !batch.entries.empty())
            batch.entries.back().codes += fields[3];
    }
    return batch;
}

int HandBackLoadedBatches(Workspace& ws, bool minorMode) {
    const WriteKindForTesting batches(WriteKind::Message);
    const fs::path folder = BatchFolder(ws, minorMode);
    int handedBack = 0;
    for (const std::string& stem : StemsWith(folder, kBatchLoadedExtension)) {
        const fs::path loaded = folder / (stem + std::string(kBatchLoadedExtension));
        const int error = RenameToFirstFree(loaded, folder, stem, kBatchWaitingExtension, PlusSide::After, 0);
        if (error == kFileOk) {
            ++handedBack;
        } else {
            AppendEvent(ws, "Loaded entries \"" + stem + std::string(kBatchLoadedExtension) +
                                "\" could not wait again for loading: " + FileErrorText(error));
        }
    }
    return handedBack;
}

bool OverRide(Workspace& ws, bool minorMode) {
    const fs::path folder = BatchFolder(ws, minorMode);
    const std::vector<std::string> working = StemsWith(folder, kBatchWritingExtension);
    if (working.empty())
        return false;
    const std::string& stem = working.front();
    const fs::path writing = folder / (stem + std::string(kBatchWritingExtension));
    if (RenameToFirstFree(writing, folder, stem, kBatchWaitingExtension, PlusSide::After, 0) != kFileOk)
        return false;
    Tell(ws.platform, std::string(kOverRideDoneText), "VRS", MsgIcon::None);
    return true;
}

std::string PreviousEntryItem(const Workspace& ws, std::string_view logName) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isLetter = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (logName.size() < 6 || !isLetter(logName[0]) || !isLetter(logName[1]) ||
        !std::all_of(logName.begin() + 2, logName.begin() + 6, isDigit))
        return {};
    const int hours = (logName[2] - '0') * 10 + (logName[3] - '0');
    const int minutes = (logName[4] - '0') * 10 + (logName[5] - '0');
    if (hours > 23 || minutes > 59)
        return {};
    // The items write the date month first on every site.
    DateState monthFirst = ws.dates;
    monthFirst.USA = true;
    const auto today = Today(ws);
    const std::optional<std::string> date = TryConvertDateCode(monthFirst, logName.substr(0, 2), today);
    if (!date || date->size() < 5)
        return {};
    const int clockHours = hours % 12 == 0 ? 12 : hours % 12;
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d %s", clockHours, minutes, hours < 12 ? "AM" : "PM");
    return date->substr(0, 5) + " " + time;
}

std::optional<std::vector<PreviousEntry>> ListPreviousEntries(const Workspace& ws) {
    const fs::path folder = ws.WorkFile(kBatchLogFolder);
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return std::nullopt;
    std::vector<std::pair<std::string, PreviousEntry>> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc) || !EndsWithCi(name, kBatchLogExtension))
            continue;
        std::string item = PreviousEntryItem(ws, name);
        if (!item.empty())
            found.push_back(
                {name.substr(0, name.size() - kBatchLogExtension.size()), {std::move(item), it->path()}});
    }
    // Newest first: the names are the day code and the time, so name order is time order.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<PreviousEntry> entries;
    for (auto& [name, entry] : found)
        entries.push_back(std::move(entry));
    return entries;
}

std::optional<std::vector<std::string>> ReloadBatchLog(const PreviousEntry& entry) {
    std::optional<std::vector<std::string>> lines = ReadTextLines(entry.file);
    if (lines)
        *lines = WithoutEmptyLines(std::move(*lines));
    return lines;
}

}  // namespace varsen
