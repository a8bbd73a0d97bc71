#include "sharing/requests/SharedFolderRequests.h"

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/SafeName.h"
#include "base/Text.h"
#include "sharing/FolderClock.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/SharedFolderReach.h"
#include "sharing/StationMarkers.h"
#include "sharing/requests/RequestFile.h"
#include "sharing/requests/UnpublishedChanges.h"
#include "store/RequestOutbox.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/changes/Requests.h"

namespace varsen {

namespace {

// What failed when the request file in the shared folder could not be
// written, as the user reads it.
std::string SharedFolderFailure(int error) {
    switch (error) {
        case kDeviceUnavailable:
        case kPathNotFound:
        case kFileNotFound:
            return "the shared folder cannot be reached";
        case kDiskFull:
            return "the shared folder's disk is full";
        case kPermissionDenied:
            return "this workstation may not write in the shared folder";
        default:
            return "the request file in the shared folder could not be written";
    }
}

// The shared folder failed after the requests stood whole in the file, and
// they could not be taken back: they go to the publisher with the next one.
void SentLater(Workspace& ws, const std::string& code, const std::string& why) {
    AppendEvent(ws, "Request " + code + " waits in the request file after a file error: " + why);
    Tell(ws.platform,
         "This change was made on this workstation. The shared folder failed as it was sent (" + why +
             "), but it is kept in the request file and goes to the publisher with the next change. "
             "Please do not enter it again.",
         std::string(kPrivilegeExceededTitle), MsgIcon::Exclamation);
}

// This workstation is at work: its sign-on marker (or the notice of new
// data it became) is stamped now, before a send that may stall. The
// publisher takes a file the send leaves for one of a workstation that is
// gone only once the marker is much older (SenderGone).
void RenewSignOnMarker(const Workspace& ws, const std::filesystem::path& shared) {
    for (const std::string_view extension : {kSignedOnExtension, kTickleExtension}) {
        if (const std::optional<std::filesystem::path> marker = StationFile(ws, shared, extension))
            RenewStamp(*marker);
    }
}

// The sign-on markers and notices of new data in `shared` of every
// workstation logged on under the user whose safe id is `stem`, as the
// user's request file is named: "<stem>@<tag>.act" or ".tkl"
// (StationMarkerName), and "<stem>.act" or ".tkl" as an older version
// names them.
std::vector<std::filesystem::path> SignOnMarkersOf(const std::filesystem::path& shared,
                                                   std::string_view stem) {
    const std::string own = LowerAscii(stem);
    std::vector<std::filesystem::path> markers;
    for (const std::string_view extension : {kSignedOnExtension, kTickleExtension}) {
        for (std::filesystem::path& marker : FilesWithExtension(shared, extension)) {
            const std::string name = LowerAscii(marker.filename().string());
            const std::string markerStem = name.substr(0, name.size() - extension.size());
            if (markerStem == own || markerStem.starts_with(own + std::string(kStationTagMark)))
                markers.push_back(std::move(marker));
        }
    }
    return markers;
}

// Whether every workstation that may have left requests of the user whose
// safe id is `stem` is gone: none has a sign-on marker in `shared`, or every
// marker has gone unstamped much longer than any stall of a workstation at
// work (a share that reconnects, a machine suspended for a while).
bool SenderGone(const std::filesystem::path& shared, std::string_view stem) {
    for (const std::filesystem::path& marker : SignOnMarkersOf(shared, stem)) {
        const std::optional<std::chrono::milliseconds> age = AgeOnFolderClock(marker, FileStamp::Written);
        if (!age || *age <= SenderGoneAge())
            return false;
    }
    return true;
}

// Gives the whole lines of the request file `left` back under the waiting
// name (PutBackLeftAppend); the event log says so.
void PutBackLeftRequestFile(Workspace& ws, const std::filesystem::path& left) {
    std::filesystem::path waiting = left;
    waiting.replace_extension(kRequestExtension);
    const LeftAppend putBack = PutBackLeftAppend(waiting, left, {std::string(kRequestFileHeader)});
    if (!putBack.putBack)
        return;
    AppendEvent(ws, "The request file " + left.filename().string() +
                        ", left by a send that was cut short, was put back for the publisher" +
                        (putBack.droppedBytes > 0 ? " (" + std::to_string(putBack.droppedBytes) +
                                                        " bytes of a half-written line dropped)"
                                                  : std::string()));
}

bool HoldsLineEnd(const std::vector<std::string>& fields) {
    for (const std::string& field : fields) {
        if (field.find_first_of("\r\n") != std::string::npos)
            return true;
    }
    return false;
}

// The payload a request carries in the request file.
std::vector<std::string> PayloadOf(const PublisherRequest& made) {
    return made.code == kTickleCode ? std::vector<std::string>{std::string(kTicklePayload)} : made.fields;
}

// Why the request file cannot carry the request as one line the publisher
// reads back as it was made; empty when it can.
std::string CannotCarry(const PublisherRequest& made, const std::string& stationUser) {
    const int count = PayloadFieldCount(made.code);
    if (count < 0)
        return "the request code " + made.code + " is none of the ten";
    const std::size_t carried = PayloadOf(made).size();
    if (carried != static_cast<std::size_t>(count))
        return "a request " + made.code + " carries " + std::to_string(carried) + " fields where " +
               std::to_string(count) + " belong";
    // One request a line: a line end inside a field would split it.
    if (HoldsLineEnd(PayloadOf(made)) || HoldsLineEnd({made.date, made.time, stationUser}))
        return "a field of a request " + made.code + " holds a line end";
    // The identity stands unquoted behind the reply flag, and is read back
    // as the memory of applied requests reads it.
    if (!made.id.empty() && !ReadRequestIdentity(made.id))
        return "the identity of a request " + made.code + " is not a run's token, - and a number";
    return {};
}

}  // namespace

Delivery SharedFolderRequests::Deliver(Workspace& ws, const std::vector<PublisherRequest>& requests) {
    Delivery delivery;
    const auto refuseAll = [&requests, &delivery](const std::string& why) {
        for (const PublisherRequest& request : requests)
            delivery.refused.push_back({request.id, why});
        delivery.outcome = Delivery::Outcome::Dropped;
        return delivery;
    };
    if (requests.empty())
        return {Delivery::Outcome::Dropped, {}};
    const std::string& senderId = requests.front().senderId;
    if (senderId.empty())
        return refuseAll("a request names no sender");
    // A request file bears its sender's id: an id no file can bear can never be sent.
    if (!SafeName(senderId))
        return refuseAll("the user id " + senderId + " names no file");
    const std::string stationUser =
        ws.paths.ProfileUserName.empty() ? std::string(kNoProfileUser) : ws.paths.ProfileUserName;
    std::vector<std::string> lines;
    std::string codes;
    for (const PublisherRequest& made : requests) {
        const std::string why = CannotCarry(made, stationUser);
        if (!why.empty()) {
            delivery.refused.push_back({made.id, why});
            continue;
        }
        RequestLine request;
        request.code = made.code;
        request.date = made.date;
        request.time = made.time;
        request.senderId = senderId;
        request.stationUser = stationUser;
        request.replyFlag = ReplyFlagOf(made.code);
        request.id = made.id;
        request.payload = PayloadOf(made);
        lines.push_back(RequestFileLine(request));
        codes += (codes.empty() ? "" : " ") + made.code;
    }
    if (lines.empty()) {
        delivery.outcome = Delivery::Outcome::Dropped;
        return delivery;
    }
    const std::filesystem::path shared = SharedFolder(ws);
    if (shared.empty()) {
        delivery.outcome = Delivery::Outcome::Waits;
        delivery.why = "no shared folder is set";
        return delivery;
    }
    // The outbox tells the user that the change waits, in its own words.
    if (!SharedFolderInReach(ws, shared, ReachTold::EventLogOnly)) {
        delivery.outcome = Delivery::Outcome::Waits;
        delivery.why = SharedFolderFailure(kDeviceUnavailable);
        return delivery;
    }
    const auto waitingFile = UserFile(shared, senderId, kRequestExtension);
    const auto appendFile = UserFile(shared, senderId, kRequestAppendExtension);
    if (!waitingFile || !appendFile)
        return refuseAll("the user id " + senderId + " names no file");
    RenewSignOnMarker(ws, shared);
    const SharedAppend appended =
        AppendUnderTemporaryName(*waitingFile, *appendFile, {std::string(kRequestFileHeader)}, lines);
    if (appended.droppedBytes > 0) {
        AppendEvent(ws, "A request line left half-written in " + appendFile->filename().string() +
                            " was dropped (" + std::to_string(appended.droppedBytes) + " bytes)");
    }
    if (appended.error != kFileOk) {
        // The user is told what failed in words; the number goes to the event log.
        AppendEvent(ws, "Request " + codes + ": file error " + std::to_string(appended.error) + " at " +
                            appendFile->filename().string());
        const std::string why = SharedFolderFailure(appended.error);
        if (!appended.waiting) {
            delivery.outcome = Delivery::Outcome::Waits;
            delivery.why = why;
            return delivery;
        }
        SentLater(ws, codes, why);
        return delivery;
    }
    if (appended.waiting) {
        AppendEvent(ws, "Request " + codes + " waits in " + appendFile->filename().string() +
                            " until the publisher has taken " + waitingFile->filename().string());
    }
    return delivery;
}

void SharedFolderRequests::NoteOwnChange(Workspace& ws, JournalledChange& change,
                                         const std::vector<PublisherRequest>& requests,
                                         std::string_view what) {
    NoteOwnChangeInMemory(ws, change, requests, what);
}

bool RequestsWait(const std::filesystem::path& shared, std::string_view userId) {
    for (const std::string_view extension : {kRequestExtension, kRequestAppendExtension}) {
        const std::optional<std::filesystem::path> file = UserFile(shared, userId, extension);
        if (file && IsFile(*file))
            return true;
    }
    return false;
}

void PutBackLeftRequests(Workspace& ws, const std::filesystem::path& shared) {
    for (const std::filesystem::path& left : FilesWithExtension(shared, kRequestAppendExtension)) {
        const std::string name = left.filename().string();
        if (SenderGone(shared, name.substr(0, name.size() - kRequestAppendExtension.size())))
            PutBackLeftRequestFile(ws, left);
    }
}

void PutBackOwnLeftRequests(Workspace& ws, const std::filesystem::path& shared, std::string_view userId) {
    if (const std::optional<std::filesystem::path> left = UserFile(shared, userId, kRequestAppendExtension))
        PutBackLeftRequestFile(ws, *left);
}

}  // namespace varsen
