// The entries of what a copy of the data set reads (FuzzEntries.h): the
// publish sequence and the published set's names, the switch list of a
// copy, and the published set a download reads.
#include <algorithm>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "base/WorkFiles.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "sharing/CopyEngine.h"
#include "sharing/PublishSequence.h"
#include "store/records/StudentRecord.h"

namespace varsen::fuzz {

namespace {

// A file of the shared folder made of the line `line` of an input: the
// name, and after a "=" the bytes it holds.
void PutSharedFile(const fs::path& shared, std::string_view line) {
    const std::size_t at = line.find('=');
    if (const auto name = EntryName(line.substr(0, at)))
        Put(shared / *name, at == std::string_view::npos ? std::string_view() : line.substr(at + 1));
}

}  // namespace

FuzzResult PublishSequenceEntry(std::string_view bytes) {
    FuzzResult result;
    Station station("Publish", "pat");
    if (!station.root.Made())
        return result;
    const Workspace& ws = station.ws;
    const std::vector<std::string_view> parts = Parts(bytes, 3);
    Put(station.Work() / kPublishSequenceFile, parts[0]);
    Put(station.Shared() / kPublishSequenceFile, parts[1]);
    for (std::string_view line : LinesOf(parts[2]))
        PutSharedFile(station.Shared(), line);
    const Tree before = TreeOf(station.root.Path());
    // As the readers of both take them.
    for (const fs::path& file : {station.Work(), station.Shared()}) {
        if (const auto lines = ReadPublishSequenceFile(file / kPublishSequenceFile))
            TrustedSequence(lines->sequence);
    }
    // As a publication takes the names: the set it follows, its own
    // sequence, what an earlier one left under that name, and the sets
    // before the one it follows.
    const std::optional<PublishedStudentFile> published =
        FindPublishedStudentFile(station.Shared(), ws.dates.VRSDIR);
    if (published) {
        if (published->path.parent_path() != station.Shared() ||
            published->seal.parent_path() != station.Shared())
            result.broken = "a publication was found outside the shared folder";
        SequenceOfPublishedName(published->path.filename().string(), ws.dates.VRSDIR);
    }
    const PublishSequence next =
        NextPublishSequence(published ? std::optional(published->sequence) : std::nullopt, ws.dates.dj);
    if (published && !PublishedBefore(published->sequence, next))
        result.broken = "the next publication does not follow " + published->sequence.Text();
    RemovePublishedSet(station.Shared(), ws.dates.VRSDIR, next);
    RemoveEarlierPublications(station.Shared(), ws.dates.VRSDIR, next, published, fs::file_time_type::max());
    const Tree after = TreeOf(station.root.Path());
    if (std::string outside = ChangedOutside(before, after, {"shared"});
        result.broken.empty() && !outside.empty())
        result.broken = "outside the shared folder: " + outside;
    // What goes is of this program's published names, and never the set
    // the publication follows.
    for (const auto& [name, bytes] : before) {
        if (!result.broken.empty() || after.contains(name) || !InFolder(name, "shared"))
            continue;
        const std::string file = name.substr(std::string_view("shared/").size());
        if (file.find('/') != std::string::npos || file == kPublishSequenceFile)
            result.broken = "the publication removed " + file;
        else if (published && station.Shared() / file == published->path)
            result.broken = "the publication removed the set it follows";
    }
    return result;
}

FuzzResult CopySwitchEntry(std::string_view bytes) {
    FuzzResult result;
    Station station;
    if (!station.root.Made())
        return result;
    // Staged files of a copy a program killed in its switch left beside the
    // files they are to replace.
    for (std::string_view name : {kStudentFile, kExtensionFile, kSettingsFile, kPublishSequenceFile})
        Put(station.Work() / ("." + std::string(name) + ".tmp4242"), "staged " + std::string(name));
    Put(station.Work() / kCopySwitchFile, WithFolders(bytes, station.root));
    const Tree before = TreeOf(station.root.Path());
    int finished = 0;
    try {
        finished = FinishInterruptedCopy(station.Work());
    } catch (const ProgramEndRequested&) {
        result.broken = "a switch list ended the program";
    }
    result.damaged = finished < 0;
    const Tree after = TreeOf(station.root.Path());
    if (std::string outside = ChangedOutside(before, after, {"work"});
        result.broken.empty() && !outside.empty())
        result.broken = "outside the working folder: " + outside;
    // Only a staged file takes the name of the file it was staged for.
    for (const auto& [name, held] : after) {
        if (!result.broken.empty() || !InFolder(name, "work") ||
            name == "work/" + std::string(kCopySwitchFile))
            continue;
        const auto was = before.find(name);
        if (was != before.end() && was->second == held)
            continue;
        const std::string& bytes = held;
        const std::string folder = fs::path(name).parent_path().string() + "/";
        const std::string file = fs::path(name).filename().string();
        const bool stagedForIt = std::any_of(before.begin(), before.end(), [&](const auto& entry) {
            const std::string staged = fs::path(entry.first).filename().string();
            return entry.first == folder + staged && IsAtomicWriteTempName(staged) &&
                   AtomicWriteTargetName(staged) == file && entry.second == bytes;
        });
        if (!stagedForIt)
            result.broken = name + " took what was not staged for it";
    }
    for (const auto& [name, bytes] : before) {
        const std::string file = fs::path(name).filename().string();
        if (result.broken.empty() && !after.contains(name) && !IsAtomicWriteTempName(file) &&
            name != "work/" + std::string(kCopySwitchFile))
            result.broken = name + " is gone";
    }
    if (result.broken.empty() && finished >= 0 && FileExistsCi(station.Work(), kCopySwitchFile))
        result.broken = "the switch list stays after the switch was finished";
    return result;
}

}  // namespace varsen::fuzz

namespace varsen::fuzz {

namespace {

// A copy window that waits for nobody: a hold of another user is given up
// at once.
class UnseenCopy : public CopyView {
public:
    void Pause(std::chrono::milliseconds) override {}
    bool CancelRequested() override { return true; }
};

}  // namespace

FuzzResult DownloadEntry(std::string_view bytes) {
    FuzzResult result;
    Station station("Subscribe", "sub");
    if (!station.root.Made() || !station.OpenRecords())
        return result;
    Workspace& ws = station.ws;
    const std::vector<std::string_view> parts = Parts(bytes, 4);
    const PublishSequence sequence{"CK", 3};
    const std::string ending = PublishedSetEnding(sequence, ws.dates.VRSDIR);
    Put(station.Shared() / PublishedStudentFileName(sequence, ws.dates.VRSDIR), parts[0]);
    Put(station.Shared() / WithEnding(kExtensionFile, ending), parts[1]);
    Put(station.Shared() / kPublishSequenceFile, parts[2]);
    Put(station.Shared() / WithEnding(kSettingsFile, ending), parts[3]);
    Put(station.Shared() / WithEnding(kDateFile, ending), "10/14/2026\r\n10/14/2026\r\n");
    const Tree before = TreeOf(station.root.Path());
    UnseenCopy view;
    CopyResult copied;
    try {
        copied = CopyDataSet(ws, station.Shared(), station.Work(), view);
    } catch (const ProgramEndRequested&) {
        result.broken = "a download ended the program";
    }
    const Tree after = TreeOf(station.root.Path());
    result.damaged = copied.outcome != CopyOutcome::Copied;
    if (std::string outside = ChangedOutside(before, after, {"work"});
        result.broken.empty() && !outside.empty())
        result.broken = "outside the working folder: " + outside;
    // A download that did not copy leaves the data as they were; one that
    // did leaves nothing staged.
    auto marker = [](const std::string& entry) {
        for (std::string_view name : {kNoPublishFile, kEventLogFile, std::string_view("DataRefused")}) {
            if (entry == "work/" + std::string(name))
                return true;
        }
        return false;
    };
    if (result.broken.empty() && copied.outcome != CopyOutcome::Copied) {
        if (std::string changed = Difference(Without(before, marker), Without(after, marker));
            !changed.empty())
            result.broken = "a download that did not copy changed " + changed;
    }
    for (const auto& [name, held] : after) {
        if (result.broken.empty() && InFolder(name, "work") && !before.contains(name) &&
            (IsAtomicWriteTempName(fs::path(name).filename().string()) ||
             name == "work/" + std::string(kCopySwitchFile)))
            result.broken = "the download left " + name;
    }
    return result;
}

}  // namespace varsen::fuzz
