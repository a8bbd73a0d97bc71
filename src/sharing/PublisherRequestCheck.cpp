#include "sharing/PublisherRequestCheck.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "maintenance/UtilitiesLoad.h"
#include "sharing/AckFile.h"
#include "sharing/RequestDispatch.h"
#include "sharing/RequestFile.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/UserTable.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentRequests.h"
#include "store/formats/CsvFields.h"
#include "store/records/History.h"
#include "store/records/StudentAppend.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

void RemoveEach(const std::vector<fs::path>& files) {
    for (const fs::path& file : files)
        RemoveFile(file);
}

std::string FirstName(const std::vector<fs::path>& files) {
    return files.empty() ? std::string() : files.front().filename().string();
}

// Republishes the data set, and the web pages where they are written.
void Republish(Workspace& ws, const std::string& why) {
    Trace(ws, why);
    ws.Sharing().PublishNow(ws, PublishMoment::Running);
    if (!ws.paths.WebPath.empty())
        ws.Sharing().PublishWeb(ws);
    Trace(ws, "Returned to CheckForRequests");
}

// A notice that another user took the publisher role away: the program ends
// unless this workstation holds the publisher marker again.
void TakeBumpOffNotice(Workspace& ws, const fs::path& shared) {
    const auto notice = UserFile(shared, ws.paths.UserId, kBumpOffExtension);
    if (!notice || !PathExists(*notice))
        return;
    const auto marker = UserFile(shared, ws.paths.UserId, kPublisherMarkerExtension);
    if (marker && PathExists(*marker)) {
        RemoveFile(*notice);
        return;
    }
    const std::optional<std::vector<std::string>> lines = ReadTextLines(*notice);
    std::size_t pos = 0;
    const std::string bumper = lines && !lines->empty() ? NextCsvField(lines->front(), pos) : std::string();
    Tell(ws.platform, "A user at " + bumper + " has bumped you off as Publisher. VRS is shutting down.");
    RemoveFile(*notice);
    EndProgram(ws);
}

// The students other stations posted for recovery: a number the student file
// lacks is added at its end; an existing student is never overwritten.
// True when a recovery file was taken.
bool TakeRecoveryRecords(Workspace& ws, const fs::path& shared) {
    bool took = false;
    for (const fs::path& file : FilesWithExtension(shared, kRecoveryRecordExtension)) {
        const std::string name = file.filename().string();
        Trace(ws, "SOS file=" + name);
        const std::optional<std::string> bytes = ReadFileBytes(file);
        if (!bytes)
            continue;
        took = true;
        const StudentRecord posted(bytes->size() >= 2 * kStudentRecordLength
                                       ? bytes->substr(kStudentRecordLength, kStudentRecordLength)
                                       : std::string());
        if (posted.IsEmptySlot() || posted.IsEndMarker()) {
            AppendEvent(ws, "Recovery record " + name + " holds no student; removed");
            RemoveFile(file);
            continue;
        }
        const std::string number = posted.StudentNumber();
        bool known = false;
        for (long n = 1; n <= ws.store.RecordCount && !known; ++n)
            known = StudentRecord(ws.store.students.Read(n)).StudentNumber() == number;
        if (!known) {
            if (const int error = AppendStudentRecord(ws.store, posted); error != kFileOk) {
                // Kept for the next call: the student is not lost with the file.
                AppendEvent(
                    ws, "Recovery record " + name + " not added (file error " + std::to_string(error) + ")");
                continue;
            }
            // Out of name order at the end: the next search by name sorts the file first.
            ws.store.RecordAddedFlag = true;
            AppendEvent(ws, posted.StudentName() + "recovered in DDRS");
        }
        RemoveFile(file);
    }
    Trace(ws, "SOS file=");
    return took;
}

// The kind of change a request makes, as the role table knows them: an
// entry of a discipline history (anything but a parent contact), an edited
// entry, a removed student, or any other change.
ChangeKind KindOfRequest(const RequestLine& request) {
    const std::string payload = request.payload.empty() ? std::string() : request.payload.front();
    if (request.code == kEntryRequestCode)
        return payload.starts_with(kKindContact) ? ChangeKind::Entry : ChangeKind::Discipline;
    if (request.code == kEditRequestCode)
        return ChangeKind::HistoryEdit;
    if (request.code == kBioRequestCode && payload.starts_with(kBioRemoved))
        return ChangeKind::StudentRemoval;
    return ChangeKind::Entry;
}

// One request file while it is read.
struct TakenFile {
    std::string name;    // as it waited, with ".req"
    std::string stem;    // the id of its sender, made safe for a file name
    std::string sender;  // that id as data: where refusals go
};

// A request not applied: the sender is answered and the event log keeps it.
void Refuse(Workspace& ws, const TakenFile& file, std::size_t lineNumber, const RequestLine* request,
            const std::string& why) {
    std::string what = request
                           ? "Your " + request->code + " request of " + request->date + " " + request->time
                           : "Request line " + std::to_string(lineNumber);
    std::string text = what + " was not applied by the publisher: " + why;
    // The acknowledgement is read up to its first comma.
    std::replace(text.begin(), text.end(), ',', ';');
    SendAck(ws, file.sender, kRefusedAck, text);
    AppendEvent(ws, "Request not applied: line " + std::to_string(lineNumber) + " of " + file.name +
                        " from " + file.sender + ": " + why);
}

void ApplyRequestLine(Workspace& ws, const TakenFile& file, std::size_t lineNumber, std::string_view line,
                      const std::vector<UserTableLine>& users) {
    std::size_t pos = 0;
    Trace(ws, NextCsvField(line, pos));
    const ReadRequest read = ReadRequestLine(line);
    if (!read.request) {
        Refuse(ws, file, lineNumber, nullptr, read.fault);
        return;
    }
    const RequestLine& request = *read.request;
    const std::optional<std::string> senderStem = SafeName(request.senderId);
    if (!senderStem || LowerAscii(*senderStem) != LowerAscii(file.stem)) {
        Refuse(ws, file, lineNumber, &request, "the sender id " + request.senderId + " is not the file's");
        return;
    }
    const UserTableLine* user = FindUser(users, request.senderId);
    if (!user) {
        Refuse(ws, file, lineNumber, &request, "the sender is not in the user table");
        return;
    }
    if (request.code != kLogRequestCode && !MaySend(NetRoleOf(user->level), KindOfRequest(request))) {
        Refuse(ws, file, lineNumber, &request, "the sender's level " + user->level + " does not allow it");
        return;
    }
    const RequestOutcome outcome = DispatchRequest(ws, request);
    if (!outcome.applied)
        Refuse(ws, file, lineNumber, &request, outcome.refusal);
}

// A file that does not begin with the header comes from an older version of
// the program, whose requests this one cannot read.
void RefuseOlderVersion(Workspace& ws, const TakenFile& file, const std::vector<std::string>& lines) {
    const std::vector<std::string> first = lines.empty() ? std::vector<std::string>() : ReadCsvLine(lines[0]);
    const std::string name = first.size() > 4 ? first[4] : std::string();
    Ask(ws.platform,
        {name + " is running an older version of the Varsen Software." +
             " Your new version can not handle the requests sent from his/her computer. " + name +
             " will need to update the Varsen Software and re-enter any" + " changes to student records.",
         "VRS Networking compatibility", MsgButtons::OkCancel, MsgIcon::None, 0});
    SendAck(
        ws, file.sender, kRefusedAck,
        "Your requests were not applied by the publisher: they come from an older version of the program");
    AppendEvent(ws, "Requests not applied: " + file.name + " from " + file.sender +
                        " comes from an older version of the program");
}

// Takes one waiting request file under the name ".rxx" and applies or
// refuses each of its lines. False when the file could not be taken.
bool TakeRequestFile(Workspace& ws, const fs::path& waiting, const std::vector<UserTableLine>& users) {
    TakenFile file;
    file.name = waiting.filename().string();
    file.stem = file.name.substr(0, file.name.size() - kRequestExtension.size());
    file.sender = NameFromSafeName(file.stem);
    fs::path taken = waiting;
    taken.replace_extension(kRequestTakenExtension);
    if (PathExists(taken)) {
        // Left by a check that stopped part way: its lines may be applied
        // already, so they are set aside for the office rather than run again.
        fs::path aside = taken;
        aside += ".old";
        const bool kept = RenameNoReplace(taken, aside) == kFileOk;
        if (!kept)
            RemoveFile(taken);
        AppendEvent(ws, "A request file left from an earlier check, " + taken.filename().string() + ", was " +
                            (kept ? "set aside as " + aside.filename().string() : std::string("removed")));
    }
    if (const int error = RenameNoReplace(waiting, taken); error != kFileOk) {
        AppendEvent(ws, "Requests of " + file.name + " wait: the file could not be taken (file error " +
                            std::to_string(error) + ")");
        return false;
    }
    const std::optional<std::vector<std::string>> lines = ReadTextLines(taken);
    if (!lines) {
        RenameNoReplace(taken, waiting);
        AppendEvent(ws, "Requests of " + file.name + " wait: the file could not be read");
        return false;
    }
    if (lines->empty() || ReadCsvLine(lines->front()).front() != kRequestFileHeader) {
        RefuseOlderVersion(ws, file, *lines);
    } else {
        for (std::size_t i = 1; i < lines->size(); ++i) {
            if (!TrimBlanks((*lines)[i]).empty())
                ApplyRequestLine(ws, file, i + 1, (*lines)[i], users);
        }
    }
    if (const int error = RemoveFile(taken); error != kFileOk) {
        AppendEvent(ws, "The applied request file " + taken.filename().string() +
                            " could not be removed (file error " + std::to_string(error) + ")");
    }
    return true;
}

// Every waiting request file, and those that arrive while they are applied.
// True when a file was taken.
bool TakeRequestFiles(Workspace& ws, const fs::path& shared) {
    std::vector<fs::path> waiting = FilesWithExtension(shared, kRequestExtension);
    Trace(ws, "ReqFile=" + FirstName(waiting));
    if (waiting.empty())
        return false;
    const std::optional<std::vector<UserTableLine>> users = ReadUserTable(shared);
    if (!users) {
        AppendEvent(ws, "Requests wait: the user table " + std::string(kUserTableFile) +
                            " of the shared folder cannot be read, so no sender can be checked");
        return false;
    }
    bool handled = false;
    // A file that could not be taken stays for a later call, not this one.
    std::set<fs::path> tried;
    while (!waiting.empty()) {
        bool tookOne = false;
        for (const fs::path& file : waiting) {
            if (!tried.insert(file).second)
                continue;
            tookOne = true;
            handled = TakeRequestFile(ws, file, *users) || handled;
        }
        if (!tookOne)
            break;
        waiting = FilesWithExtension(shared, kRequestExtension);
        Trace(ws, "Repeating ReqFile=" + FirstName(waiting));
    }
    return handled;
}

}  // namespace

void PublisherCheckForRequests(Workspace& ws) {
    if (ws.paths.UserId.empty())
        return;
    ws.Timers().StopNetworkTimers();
    if (NetRoleOf(ws.paths.NetUserStatus) != NetRole::Publisher)
        return;
    if (ws.store.CurrentRecordNumber > 0)
        return;
    const fs::path shared = SharedFolder(ws);
    if (shared.empty())
        return;

    TakeBumpOffNotice(ws, shared);
    if (PathExists(ResolveFileName(shared, kRecoveryOffFile)))
        RemoveEach(FilesWithExtension(shared, kRecoveryRecordExtension));
    if (ws.WorkFileExists(kRecoveryHoldFile)) {
        RemoveFile(ws.WorkFile(kRecoveryHoldFile));
        RemoveEach(FilesWithExtension(shared, kSequenceRequestExtension));
    }
    if (!FilesWithExtension(shared, kSequenceRequestExtension).empty()) {
        // The stations asked for a newer copy of a posted student answer
        // before the next call, which then takes the recovery records.
        WriteFileAtomic(ws.WorkFile(kRecoveryHoldFile), "");
        ws.Timers().StartNetworking();
        return;
    }
    if (ws.store.RecordCount > 0) {
        RemoveEach(FilesWithExtension(shared, kOldRecoveryRecordExtension));
        if (TakeRecoveryRecords(ws, shared))
            Republish(ws, "CheckForRequests is calling sub PublishNow and PublishWeb");
    }

    const bool handled = TakeRequestFiles(ws, shared);
    ws.store.CurrentRecordNumber = 0;
    if (handled)
        Republish(ws, "CheckForRequests is calling PublishNow and Publish Web because request was found.");
    TestBenchLine(ws, "Exit CheckForRequests");
}

}  // namespace varsen
