#include "sharing/SharedFolderRequests.h"

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/Text.h"
#include "sharing/FolderClock.h"
#include "sharing/RequestFile.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/StationMarkers.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/changes/Requests.h"

namespace varsen {

namespace {

// The sender's date and time as the system writes them.
void Stamp(const Workspace& ws, RequestLine& request) {
    if (!ws.platform.clock)
        return;
    const LocalDateTime now = ws.platform.clock->Now();
    const bool monthFirst = ws.platform.clock->MonthFirst();
    request.date = ShortDateText(now.date, monthFirst);
    request.time = LongTimeText(now.time, monthFirst);
}

void NotSent(Workspace& ws, const std::string& code, const std::string& why) {
    AppendEvent(ws, "Request " + code + " not sent to the publisher: " + why);
    Tell(ws.platform,
         "This change was made on this workstation but could not be sent to the publisher (" + why +
             "). Please tell the publisher of it.",
         std::string(kPrivilegeExceededTitle), MsgIcon::Exclamation);
}

// The shared folder failed after the request stood whole in the file, and
// it could not be taken back: it goes to the publisher with the next one.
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

}  // namespace

void SharedFolderRequests::SendRequest(Workspace& ws, const std::string& code, const std::string& senderId,
                                       const std::vector<std::string>& fields) {
    if (senderId.empty())
        return;
    const int count = PayloadFieldCount(code);
    if (count < 0)
        return;
    RequestLine request;
    request.code = code;
    request.senderId = senderId;
    request.stationUser =
        ws.paths.ProfileUserName.empty() ? std::string(kNoProfileUser) : ws.paths.ProfileUserName;
    request.replyFlag = ReplyFlagOf(code);
    request.payload = code == kTickleCode ? std::vector<std::string>{std::string(kTicklePayload)} : fields;
    Stamp(ws, request);
    if (request.payload.size() != static_cast<std::size_t>(count)) {
        NotSent(ws, code,
                "it carries " + std::to_string(request.payload.size()) + " fields where " +
                    std::to_string(count) + " belong");
        return;
    }
    // One request a line: a line end inside a field would split it.
    if (HoldsLineEnd(request.payload) || HoldsLineEnd({request.stationUser})) {
        NotSent(ws, code, "a field holds a line end");
        return;
    }
    const std::filesystem::path shared = SharedFolder(ws);
    if (shared.empty()) {
        // Working on its own copy (the network is down): the user was told
        // at the start that changes are not sent.
        AppendEvent(ws, "Request " + code + " not sent to the publisher: no shared folder is set");
        return;
    }
    const auto waitingFile = UserFile(shared, senderId, kRequestExtension);
    const auto appendFile = UserFile(shared, senderId, kRequestAppendExtension);
    if (!waitingFile || !appendFile) {
        NotSent(ws, code, "the user id names no file");
        return;
    }
    RenewSignOnMarker(ws, shared);
    const SharedAppend appended = AppendUnderTemporaryName(
        *waitingFile, *appendFile, {std::string(kRequestFileHeader)}, {RequestFileLine(request)});
    if (appended.droppedBytes > 0) {
        AppendEvent(ws, "A request line left half-written in " + appendFile->filename().string() +
                            " was dropped (" + std::to_string(appended.droppedBytes) + " bytes)");
    }
    if (appended.error != kFileOk) {
        const std::string why =
            "file error " + std::to_string(appended.error) + " at " + appendFile->filename().string();
        if (appended.waiting)
            SentLater(ws, code, why);
        else
            NotSent(ws, code, why);
        return;
    }
    if (appended.waiting) {
        AppendEvent(ws, "Request " + code + " waits in " + appendFile->filename().string() +
                            " until the publisher has taken " + waitingFile->filename().string());
    }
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
