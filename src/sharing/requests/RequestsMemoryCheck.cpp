#include "sharing/requests/RequestsMemoryCheck.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileSystem.h"
#include "base/PublisherRequests.h"
#include "base/SafeName.h"
#include "base/WorkFiles.h"
#include "platform/Prompter.h"
#include "sharing/PublishSequence.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/requests/AppliedRequestFiles.h"
#include "sharing/requests/RequestFile.h"
#include "store/RequestOutbox.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// The latest whole publication of the shared folder and the memory it carries.
struct Publication {
    std::optional<PublishedStudentFile> file;
    RequestsSeen seen;
};

Publication LatestPublication(const Workspace& ws, const fs::path& shared) {
    Publication publication;
    publication.file = FindPublishedStudentFile(shared, ws.dates.VRSDIR);
    if (publication.file) {
        const std::string& ending = publication.file->ending;
        publication.seen = RequestsSeen::ReadAt(
            [&](std::string_view name) { return ResolveFileName(shared, WithEnding(name, ending)); });
    }
    return publication;
}

// Whether `seen` holds every request of the request file `path` whose
// sender's file name is its name without `extension`.
bool HoldsFile(const RequestsSeen& seen, const fs::path& path, std::string_view extension) {
    const std::string name = path.filename().string();
    const std::optional<std::vector<std::string>> lines = ReadTextLines(path);
    return lines && HoldsEveryRequest(seen, name.substr(0, name.size() - extension.size()), *lines);
}

// Whether this data descends from the publication: this data was published
// as it, or taken from it (the working folder's publish sequence is its).
bool DescendsFrom(const Workspace& ws, const Publication& publication) {
    if (!publication.file || !ws.WorkFileExists(kPublishSequenceFile))
        return false;
    const std::optional<PublishSequenceLines> local =
        ReadPublishSequenceFile(ws.WorkFile(kPublishSequenceFile));
    return local && TrustedSequence(local->sequence) == publication.file->sequence;
}

// Whether the publication's memory is this data's: this data descends from
// it, and nothing applied to this data since is missing from it. What a
// check applied waits in the shared folder until a publication holds it
// (kept applied files, and files a stopped check has taken); this
// workstation's own changes wait in its outbox or its request file.
bool IsThisDatasMemory(const Workspace& ws, const fs::path& shared, const Publication& publication) {
    if (!publication.seen.Sound() || !DescendsFrom(ws, publication))
        return false;
    const RequestsSeen& seen = publication.seen;
    const std::string setAside = std::string(kRequestTakenExtension) + ".old";
    for (const std::string_view extension :
         {kRequestAppliedExtension, kRequestTakenExtension, std::string_view(setAside)}) {
        for (const fs::path& path : FilesWithExtension(shared, extension)) {
            if (!HoldsFile(seen, path, extension))
                return false;
        }
    }
    for (const std::string_view extension : {kRequestExtension, kRequestTakenExtension}) {
        const std::optional<fs::path> own = UserFile(shared, ws.paths.UserId, extension);
        if (own && PathExists(*own) && !HoldsFile(seen, *own, extension))
            return false;
    }
    const std::vector<PublisherRequest> waiting = WaitingRequests(ws);
    return std::all_of(waiting.begin(), waiting.end(), [&](const PublisherRequest& r) {
        const std::optional<std::string> stem = SafeName(r.senderId);
        return !stem || r.id.empty() || seen.Seen(*stem, r.id);
    });
}

std::string NamesListed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

// Tells the publisher's user, once until the memory can be used again.
void TellDamage(Workspace& ws, const RequestsSeen& seen, bool publicationThere) {
    if (ws.paths.RequestsMemoryDamageTold)
        return;
    ws.paths.RequestsMemoryDamageTold = true;
    AppendEvent(ws, "Requests wait: the memory of applied requests cannot be read: " + seen.Damage());
    const std::vector<std::string>& files = seen.DamagedFiles();
    std::string text =
        "The changes the other workstations send are not applied: the record of the changes already applied "
        "to this data is damaged (" +
        (files.empty() ? std::string("in the working folder")
                       : NamesListed(files) + " in the working folder " + FolderText(ws.paths.WorkingDir)) +
        "): " + seen.Damage() +
        ".\n\nWithout it a change could be applied twice. The changes wait in the shared folder and nothing "
        "is lost.\n\n";
    if (publicationThere) {
        text +=
            "To mend it, let this workstation take the latest publication, whose data carry their own "
            "record: start VRS once as Editor (at the log-on, or without a log-on with Sharing Setup as "
            "Other User; should it refuse the download, press Force Download in Utilities and start it "
            "again), then again as Publisher. The changes of the other workstations applied here since "
            "that publication are then applied again from the shared folder, once.";
    } else {
        text +=
            "There is no publication in the shared folder to take it from: roll the data back to the newest "
            "daily backup (Utilities, Roll Back Data), which keeps this record with the data it describes.";
    }
    Tell(ws.platform, text, std::string(kNetworkSharingTitle), MsgIcon::Exclamation);
}

}  // namespace

std::optional<RequestsSeen> MemoryLetsRequestsBeApplied(Workspace& ws, const fs::path& shared) {
    RequestsSeen seen = RequestsSeen::Read(ws);
    // A file with neither copy is one never written, unless the latest
    // publication, which this data descends from, holds it: then it was
    // removed here. (Data of another lineage, a workstation's own that took
    // the role without the publication, may have had none.)
    std::optional<Publication> publication;
    if (!seen.MissingFiles().empty() || !seen.Sound()) {
        publication = LatestPublication(ws, shared);
        std::vector<std::string> removed;
        for (const std::string& file : seen.MissingFiles()) {
            const std::vector<std::string>& there = publication->seen.MissingFiles();
            if (DescendsFrom(ws, *publication) && std::find(there.begin(), there.end(), file) == there.end())
                removed.push_back(file);
        }
        if (seen.Sound() && !removed.empty()) {
            std::vector<std::string> files;
            std::string why;
            for (const std::string& file : removed) {
                const std::string copy = file == kRequestsSeenFile ? std::string(kRequestsSeenCopyFile)
                                                                   : std::string(kRequestsRecentCopyFile);
                why += (why.empty() ? "" : "; ") + file + " and its copy " + copy +
                       " are missing, while the latest publication, which these data come from, holds them";
                files.push_back(file);
                files.push_back(copy);
            }
            seen.SetDamaged(why, files);
        }
    }
    std::string damage = seen.Damage();
    if (!seen.Sound() && IsThisDatasMemory(ws, shared, *publication)) {
        RequestsSeen taken = publication->seen;
        taken.WriteWholeNext();
        if (const int error = taken.WriteNow(ws); error == kFileOk) {
            AppendEvent(ws, "The memory of applied requests was taken from the latest publication (" +
                                publication->file->sequence.Text() + "), whose data this data is: " + damage);
            ws.paths.RequestsMemoryDamageTold = false;
            return taken;
        } else {
            seen.SetDamaged(damage +
                                "; the memory of the latest publication could not be written in its place "
                                "(file error " +
                                std::to_string(error) + ")",
                            seen.DamagedFiles());
        }
    }
    if (seen.Sound()) {
        if (!seen.TookUpCopy()) {
            ws.paths.RequestsMemoryDamageTold = false;
            return seen;
        }
        if (const int error = seen.WriteNow(ws); error == kFileOk) {
            AppendEvent(ws, "The memory of applied requests was taken up from its other copy: " + damage);
            ws.paths.RequestsMemoryDamageTold = false;
            return seen;
        } else {
            seen.SetDamaged(damage + "; the sound copy could not be written in its place (file error " +
                                std::to_string(error) + ")",
                            {});
        }
    }
    TellDamage(ws, seen, publication && publication->file);
    return std::nullopt;
}

}  // namespace varsen
