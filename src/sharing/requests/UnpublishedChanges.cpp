#include "sharing/requests/UnpublishedChanges.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/FileSystem.h"
#include "base/Logs.h"
#include "base/NetRole.h"
#include "base/SafeName.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "sharing/PublishSequence.h"
#include "sharing/requests/RequestsSeen.h"
#include "store/ChangeJournal.h"
#include "store/RequestOutbox.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// The most changes the user is told by name; the others are counted.
constexpr std::size_t kChangesNamed = 12;

// A line of the note: "<identity> <words>", or the words alone (a note an
// earlier version wrote, whose changes no memory names).
struct NotedLine {
    std::string id;
    std::string words;
};

NotedLine ReadNotedLine(std::string_view line) {
    const std::size_t blank = line.find(' ');
    if (blank != std::string_view::npos && ReadRequestIdentity(line.substr(0, blank)))
        return {std::string(line.substr(0, blank)), std::string(line.substr(blank + 1))};
    return {{}, std::string(line)};
}

// The note as read: the changes it names that `held` (where given) does not
// hold, each once, in the order they were made; and the error of a note that
// stands but cannot be read (a folder under its name, a file without rights).
struct Noted {
    std::vector<std::string> changes;
    int error = kFileOk;
};

Noted ReadNote(const Workspace& ws, const RequestsSeen* held) {
    Noted noted;
    if (!ws.WorkFileExists(kUnpublishedChangesFile))
        return noted;
    const std::optional<std::string> bytes = ReadFileBytes(ws.WorkFile(kUnpublishedChangesFile), noted.error);
    if (!bytes)
        return noted;
    // One look a line, however many lines the note has.
    std::unordered_set<std::string> seen;
    for (const std::string& line : TextFileLines(*bytes)) {
        const NotedLine read = ReadNotedLine(line);
        if (held && !read.id.empty() && held->Seen(kUnpublishedChangeSender, read.id))
            continue;
        std::string change = TrimBlanks(read.words);
        if (!change.empty() && seen.insert(change).second)
            noted.changes.push_back(std::move(change));
    }
    return noted;
}

std::string Listed(const std::vector<std::string>& changes) {
    std::string text;
    for (std::size_t i = 0; i < changes.size() && i < kChangesNamed; ++i)
        text += "\n- " + PrintableExcerpt(changes[i]);
    if (changes.size() > kChangesNamed)
        text +=
            "\n- and " + std::to_string(changes.size() - kChangesNamed) + " more (the event log names them)";
    return text;
}

// The note named, for the words that tell it could not be read.
std::string NoteNotRead(const Workspace& ws, int error) {
    return "The note of the changes made here that were not published, \"" +
           std::string(kUnpublishedChangesFile) + "\" in the working folder " +
           PathShown(ws.paths.WorkingDir) + ", could not be read (" + FileErrorText(error) + ")";
}

// The memory of the latest publication of `shared`, whatever data it
// descends from; nullopt where there is none, or it reads as damaged.
std::optional<RequestsSeen> LatestPublishedMemory(const Workspace& ws, const fs::path& shared) {
    const std::optional<PublishedStudentFile> published = FindPublishedStudentFile(shared, ws.dates.VRSDIR);
    if (!published)
        return std::nullopt;
    RequestsSeen seen = RequestsSeen::ReadAt(
        [&](std::string_view name) { return ResolveFileName(shared, WithEnding(name, published->ending)); });
    if (!seen.Sound())
        return std::nullopt;
    return seen;
}

}  // namespace

std::vector<std::string> NotedChanges(const Workspace& ws, const RequestsSeen* held) {
    return ReadNote(ws, held).changes;
}

void NoteOwnChangeInMemory(Workspace& ws, JournalledChange& change,
                           const std::vector<PublisherRequest>& requests, std::string_view what) {
    if (!requests.empty()) {
        // The data holds these changes from now on: a check of this data
        // (this workstation taking the publisher's role) skips them, and a
        // download that replaces the data replaces this memory with it.
        RequestsSeen seen = RequestsSeen::Read(ws);
        for (const PublisherRequest& request : requests) {
            if (const std::optional<std::string> stem = SafeName(request.senderId))
                seen.Note(*stem, request.id);
        }
        seen.WriteInto(change);
    }
    if (!RightsOf(ws.paths.NetUserStatus).publishes)
        return;
    // The publisher's change reaches the school with the web timer's
    // publication; a stop before it publishes at the next start.
    change.RewriteBytes(kNotPublishedFile, "");
    ws.DataChanged = true;
    if (!requests.empty())
        return;
    // A change that puts a set of files in place (a roll back, with the
    // memory that goes with them or without) leaves the memory as it puts it
    // there: the change is noted in words alone.
    if (change.ReplacesFiles()) {
        change.Append(kUnpublishedChangesFile, {PrintableText(what)});
        return;
    }
    // The data holds this change from now on, and so does every publication
    // of it, by its identity.
    const std::string id = NextRequestId(ws);
    RequestsSeen seen = RequestsSeen::Read(ws);
    seen.Note(kUnpublishedChangeSender, id);
    seen.WriteInto(change);
    change.Append(kUnpublishedChangesFile, {id + " " + PrintableText(what)});
}

void ForgetUnpublishedChanges(Workspace& ws) {
    if (ws.WorkFileExists(kUnpublishedChangesFile))
        RemoveFile(ws.WorkFile(kUnpublishedChangesFile));
}

std::string UnpublishedChangesAtBump(const Workspace& ws, const fs::path& shared) {
    std::string text;
    const std::optional<RequestsSeen> published = LatestPublishedMemory(ws, shared);
    const Noted noted = ReadNote(ws, published ? &*published : nullptr);
    if (!noted.changes.empty()) {
        text +=
            "\n\nThese changes made here were not published, and are not in the data of the new "
            "publisher:" +
            Listed(noted.changes) + "\nPlease enter them again once VRS has started again.";
    }
    if (noted.error != kFileOk) {
        text += "\n\n" + NoteNotRead(ws, noted.error) +
                ": changes made here since the last publication may not be in the data of the new publisher. "
                "Please look at them once VRS has started again, enter again what is missing, and move what "
                "stands under that name out of the working folder.";
    }
    if (!WaitingRequests(ws).empty()) {
        text +=
            "\n\nOther changes made here wait on this workstation; they go to the new publisher when "
            "VRS starts again.";
    }
    return text;
}

void TellUnpublishedChangesLost(Workspace& ws) {
    // The data now holds what the publication it was replaced by holds.
    const RequestsSeen now = RequestsSeen::Read(ws);
    const Noted noted = ReadNote(ws, now.Sound() ? &now : nullptr);
    if (noted.error != kFileOk) {
        const std::string notRead = NoteNotRead(ws, noted.error);
        AppendEvent(ws, notRead);
        Tell(ws.platform,
             notRead +
                 ". The data of this workstation is now the published data: changes made here while this "
                 "workstation was the publisher that were not published are not in it. Please look at the "
                 "changes made here since the last publication, enter again what is missing, and move what "
                 "stands under that name out of the working folder.",
             std::string(kNetworkSharingTitle), MsgIcon::Exclamation);
    }
    if (noted.changes.empty()) {
        ForgetUnpublishedChanges(ws);
        return;
    }
    std::vector<std::string> logged;
    for (const std::string& change : noted.changes) {
        const std::vector<std::string> lines =
            EventLines(ws.Events(), "Not published before this data was replaced by the published data: " +
                                        PrintableExcerpt(change, kExcerptLength, 1));
        logged.insert(logged.end(), lines.begin(), lines.end());
    }
    AppendEventLines(ws, logged);
    Tell(ws.platform,
         "These changes were made here while this workstation was the publisher, and were not published "
         "before another workstation took the role over:" +
             Listed(noted.changes) +
             "\n\nThe data of this workstation is now the published data, which does not hold them. Please "
             "enter them again.",
         std::string(kNetworkSharingTitle), MsgIcon::Exclamation);
    ForgetUnpublishedChanges(ws);
}

}  // namespace varsen
