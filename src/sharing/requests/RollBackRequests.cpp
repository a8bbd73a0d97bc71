/*
 * Works out what a roll back to a daily backup does to the requests of other workstations, asks
 * the user, rolls back and tells the senders. AskAndRollBack drives it: RollBackRequestsOf
 * compares the backup's memory of applied requests with the present one, and its result feeds the
 * question, RollBackData and the acknowledgements in turn. The comparison has to come before the
 * roll back, since the present memory is what shows which changes came after the backup. Only the
 * publisher counts undone changes; any other workstation just gets the memory to put back.
 */
#include "sharing/requests/RollBackRequests.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/SafeName.h"
#include "base/Text.h"
#include "maintenance/DailyBackup.h"
#include "platform/Prompter.h"
#include "sharing/AckFile.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/requests/AppliedRequestFiles.h"
#include "sharing/requests/RequestFile.h"
#include "sharing/requests/RequestsSeen.h"
#include "sharing/requests/UnpublishedChanges.h"
#include "store/RequestOutbox.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/opening/DailyBackupSets.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// The memory the backup of `slot` keeps, read as the working folder's is (a
// file of it kept empty was not there); nullopt where it keeps none.
std::optional<RequestsSeen> BackupMemory(const Workspace& ws, std::string_view slot) {
    std::map<std::string, fs::path, std::less<>> paths;
    for (const RequestsMemoryBackup& memory : kRequestsMemoryBackups) {
        const std::string name = SlotFile(slot, memory.suffix);
        if (!ws.WorkFileExists(name))
            continue;
        // With an error code neither call throws. A size that cannot be read comes back as the
        // largest value, not 0, so such a file is still handed to the reader under its own path.
        std::error_code ec;
        const fs::path path = ws.WorkFile(name);
        // The reader takes an emptied copy for damage, so an empty backup file is replaced by a
        // name ending in .none, which reads as a file that is not there.
        paths[std::string(memory.file)] = fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0
                                              ? ws.WorkFile(std::string(name) + ".none")
                                              : path;
    }
    if (paths.empty())
        return std::nullopt;
    return RequestsSeen::ReadAt([&](std::string_view name) {
        const auto found = paths.find(name);
        return found == paths.end() ? ws.WorkFile(std::string(name) + ".none") : found->second;
    });
}

using SenderRequest = std::pair<std::string, std::string>;  // the sender's file name in lower case, the id

// The requests the next check applies again once the memory no longer
// holds them: those of the request files in the shared folder (waiting,
// taken by a check that stopped, or kept applied) and those waiting in this
// workstation's outbox.
std::set<SenderRequest> ComingBack(const Workspace& ws) {
    // A set, because the same request may stand both in a request file and in the outbox, and the
    // caller takes one off the sender's count for each entry.
    std::set<SenderRequest> identities;
    const fs::path shared = SharedFolder(ws);
    // Kept in a named string because the list below holds only a view of it.
    const std::string setAside = std::string(kRequestTakenExtension) + ".old";
    for (const std::string_view extension :
         {kRequestExtension, kRequestTakenExtension, std::string_view(setAside), kRequestAppliedExtension}) {
        // Without a shared folder there are no files to read, but the outbox below is still looked
        // through.
        for (const fs::path& path :
             shared.empty() ? std::vector<fs::path>() : FilesWithExtension(shared, extension)) {
            const std::string name = path.filename().string();
            // Cut by the whole extension's length, since the set-aside one has two parts, and put
            // in lower case to match the sender names CountBeyond gives.
            const std::string stem = LowerAscii(name.substr(0, name.size() - extension.size()));
            for (const std::string& line : ReadTextLines(path).value_or(std::vector<std::string>())) {
                const ReadRequest read = ReadRequestLine(line);
                // A line without an identity is passed over: the memory never holds one, so it was
                // never counted as undone.
                if (read.request && !read.request->id.empty())
                    identities.emplace(stem, read.request->id);
            }
        }
    }
    for (const PublisherRequest& request : WaitingRequests(ws)) {
        if (const std::optional<std::string> stem = SafeName(request.senderId))
            identities.emplace(LowerAscii(*stem), request.id);
    }
    return identities;
}

std::string UndoneList(const std::vector<std::pair<std::string, long>>& undone) {
    std::string text;
    for (const auto& [sender, count] : undone)
        text += (text.empty() ? "" : ", ") + std::to_string(count) + " from " + sender;
    return text;
}

std::string QuestionPart(const RollBackOfRequests& requests) {
    if (!requests.undone.empty())
        return "\r\rIt also undoes changes of other workstations applied here since then: " +
               UndoneList(requests.undone) +
               ". They are not applied again; each of these users is told to enter again what is missing.";
    if (!requests.uncounted.empty())
        return "\r\r" + requests.uncounted;
    return {};
}

// Each sender hears, in its acknowledgement file, how many of its changes
// the roll back undid.
void TellSenders(Workspace& ws, std::string_view slot, const RollBackOfRequests& requests) {
    if (requests.undone.empty())
        return;
    // Stays empty when the backup list has no entry for the slot; the message then names the slot
    // alone.
    std::string day;
    for (const BackupEntry& entry : ListDailyBackups(ws)) {
        if (entry.slot == slot)
            day = " of " + entry.date;
    }
    for (const auto& [sender, count] : requests.undone) {
        std::string text = "The publisher rolled its data back to the " + std::string(slot) + " backup" +
                           day + ": " + std::to_string(count) + " of your changes applied since then " +
                           (count == 1 ? "was" : "were") +
                           " undone with it and will not be applied again. Please look at the students you "
                           "changed and enter again what is missing.";
        // The acknowledgement is read up to its first comma.
        std::replace(text.begin(), text.end(), ',', ';');
        SendAck(ws, sender, kRefusedAck, text);
    }
    AppendEvent(ws, "The roll back to the " + std::string(slot) +
                        " backup undid changes of other workstations: " + UndoneList(requests.undone) +
                        "; each user was told");
}

}  // namespace

// A backup without a memory leaves `memory` unset, a damaged one sets `problem` on any
// workstation, and a sound one always gives `memory`, even when the changes cannot be counted.
RollBackOfRequests RollBackRequestsOf(const Workspace& ws, std::string_view slot) {
    RollBackOfRequests requests;
    const bool publisher = NetRoleOf(ws.paths.NetUserStatus) == NetRole::Publisher;
    const std::optional<RequestsSeen> backup = BackupMemory(ws, slot);
    if (!backup) {
        if (publisher)
            requests.uncounted =
                "This backup was taken by an earlier version of VRS and keeps no record of the changes of "
                "other "
                "workstations that it holds: those applied here since then are undone, cannot be counted, "
                "and "
                "their users are not told.";
        return requests;
    }
    if (!backup->Sound()) {
        requests.problem =
            "its record of the changes applied to its data is damaged (" + backup->Damage() + ")";
        return requests;
    }
    // Lines() joins the backup's year and recent runs in one list, so the second list is that of
    // an empty memory: the backup's recent runs are already in the first.
    requests.memory = RolledBackMemory{backup->Lines(), RequestsSeen().Lines(), {}};
    if (!publisher)
        return requests;
    const RequestsSeen now = RequestsSeen::Read(ws);
    if (!now.Sound()) {
        requests.uncounted =
            "The record of the changes applied to your data now is damaged: the changes of other "
            "workstations "
            "that this undoes cannot be counted, and their users are not told.";
        return requests;
    }
    std::map<std::string, long> undone = now.CountBeyond(*backup);
    // Takes off what the next check applies again. If the present memory holds 5 requests of a
    // sender that the backup lacks and 2 of them still stand in a request file, 3 remain undone.
    // The condition admits only requests CountBeyond has counted, so no count falls below zero.
    for (const auto& [sender, id] : ComingBack(ws)) {
        if (now.Seen(sender, id) && !backup->Seen(sender, id))
            --undone[sender];
    }
    const std::optional<std::string> own = SafeName(ws.paths.UserId);
    for (const auto& [sender, count] : undone) {
        // The publisher's own changes that no request carries are its user's.
        if (count > 0 && (!own || sender != LowerAscii(*own)) && sender != kUnpublishedChangeSender)
            requests.undone.emplace_back(NameFromSafeName(sender), count);
    }
    // The senders are told only after the roll back is done, so this text travels with the memory
    // for a roll back that stops before then. `memory` was set above and is safe to dereference
    // here.
    if (!requests.undone.empty())
        requests.memory->toldIfStopped =
            "It undid changes of other workstations applied since then, and their "
            "users were not told: " +
            UndoneList(requests.undone) + ". Please ask them to enter again what is missing.";
    return requests;
}

std::optional<RollBackResult> AskAndRollBack(Workspace& ws, std::string_view slot, bool supportFilesOnly,
                                             const std::string& question) {
    // For support files only the result stays empty: no memory is handed to RollBackData and no
    // sender is told.
    const RollBackOfRequests requests =
        supportFilesOnly ? RollBackOfRequests{} : RollBackRequestsOf(ws, slot);
    if (Ask(ws.platform, {question + QuestionPart(requests), std::string(kRollBackQuestionTitle),
                          MsgButtons::YesNo, MsgIcon::None, 0}) != MsgAnswer::Yes)
        return std::nullopt;
    // A damaged backup memory is refused before RollBackData is called, so the data stays as it
    // was.
    if (!requests.problem.empty()) {
        RollBackResult refused;
        refused.outcome = RollBackOutcome::Unusable;
        refused.problem = requests.problem;
        return refused;
    }
    RollBackResult result = RollBackData(ws, slot, supportFilesOnly, requests.memory);
    // Any other outcome sends nothing, as the senders would be asked to enter again changes that
    // may still stand.
    if (result.outcome == RollBackOutcome::Done)
        TellSenders(ws, slot, requests);
    return result;
}

}  // namespace varsen
