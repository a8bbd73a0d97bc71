#include "sharing/requests/UnpublishedChanges.h"

#include <algorithm>
#include <optional>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/SafeName.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "sharing/requests/RequestsSeen.h"
#include "store/ChangeJournal.h"
#include "store/RequestOutbox.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"

namespace varsen {

namespace {

// The most changes the user is told by name; the others are counted.
constexpr std::size_t kChangesNamed = 12;

// The changes noted, each once, in the order they were made.
std::vector<std::string> NotedChanges(const Workspace& ws) {
    std::vector<std::string> changes;
    if (!ws.WorkFileExists(kUnpublishedChangesFile))
        return changes;
    for (std::string& line :
         ReadTextLines(ws.WorkFile(kUnpublishedChangesFile)).value_or(std::vector<std::string>{})) {
        line = PrintableText(TrimBlanks(line));
        if (!line.empty() && std::find(changes.begin(), changes.end(), line) == changes.end())
            changes.push_back(std::move(line));
    }
    return changes;
}

}  // namespace

std::string ListedChanges(const std::vector<std::string>& changes) {
    std::string text;
    for (std::size_t i = 0; i < changes.size() && i < kChangesNamed; ++i)
        text += "\n- " + changes[i];
    if (changes.size() > kChangesNamed)
        text +=
            "\n- and " + std::to_string(changes.size() - kChangesNamed) + " more (the event log names them)";
    return text;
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
    if (requests.empty())
        change.Append(kUnpublishedChangesFile, {PrintableText(what)});
}

void ForgetUnpublishedChanges(Workspace& ws) {
    if (ws.WorkFileExists(kUnpublishedChangesFile))
        RemoveFile(ws.WorkFile(kUnpublishedChangesFile));
}

std::string UnpublishedChangesAtBump(const Workspace& ws) {
    std::string text;
    const std::vector<std::string> changes = NotedChanges(ws);
    if (!changes.empty()) {
        text +=
            "\n\nThese changes made here were not published, and are not in the data of the new "
            "publisher:" +
            ListedChanges(changes) + "\nPlease enter them again once VRS has started again.";
    }
    if (!WaitingRequests(ws).empty()) {
        text +=
            "\n\nOther changes made here wait on this workstation; they go to the new publisher when "
            "VRS starts again.";
    }
    return text;
}

void TellUnpublishedChangesLost(Workspace& ws) {
    const std::vector<std::string> changes = NotedChanges(ws);
    if (changes.empty()) {
        ForgetUnpublishedChanges(ws);
        return;
    }
    for (const std::string& change : changes)
        AppendEvent(ws, "Not published before this data was replaced by the published data: " + change);
    Tell(ws.platform,
         "These changes were made here while this workstation was the publisher, and were not published "
         "before another workstation took the role over:" +
             ListedChanges(changes) +
             "\n\nThe data of this workstation is now the published data, which does not hold them. Please "
             "enter them again.",
         std::string(kNetworkSharingTitle), MsgIcon::Exclamation);
    ForgetUnpublishedChanges(ws);
}

}  // namespace varsen
