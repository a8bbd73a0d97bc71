#include "sharing/requests/PublisherRequestCheck.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/PublisherRequests.h"
#include "base/SafeName.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "maintenance/UtilitiesLoad.h"
#include "sharing/Publish.h"
#include "sharing/PublisherBump.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/SharedFolderReach.h"
#include "sharing/StationNotices.h"
#include "sharing/UserTable.h"
#include "sharing/requests/AppliedNotes.h"
#include "sharing/requests/AppliedRequestFiles.h"
#include "sharing/requests/RecoveryRecords.h"
#include "sharing/requests/RequestFile.h"
#include "sharing/requests/RequestProgress.h"
#include "sharing/requests/RequestsMemoryCheck.h"
#include "sharing/requests/RequestsSeen.h"
#include "sharing/requests/SharedFolderRequests.h"
#include "sharing/requests/TakenRequestLines.h"
#include "sharing/requests/UnpublishedChanges.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/CsvFields.h"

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

// Republishes the data set, and with it the web pages where they are written.
void Republish(Workspace& ws, const std::string& why) {
    Trace(ws, why);
    ws.Sharing().PublishNow(ws, PublishMoment::Running);
    Trace(ws, "Returned to CheckForRequests");
}

// Whether this workstation still holds the publisher's role: its marker
// stands with its stamp, whatever other workstation logs on under its id. A
// notice that another user took the role away ends the program; one beside
// this workstation's own marker is older than its log-on and goes. A marker
// gone without a notice is posted again where no other publisher's stands;
// where one stands, the user is told once that this workstation applies and
// publishes nothing more.
bool StillHoldsTheRole(Workspace& ws, const fs::path& shared) {
    const auto notice = UserFile(shared, PublisherMarkerName(ws), kBumpOffExtension);
    switch (OwnPublisherStanding(ws, shared)) {
        case PublisherStanding::Holds:
            if (notice && PathExists(*notice))
                RemoveFile(*notice);
            return true;
        case PublisherStanding::BumpedOff:
            EndBumpedOff(ws, shared, kBumpedShuttingDown);
        case PublisherStanding::Gone:
            break;
    }
    const std::optional<std::string> other = PostOwnMarkerAgain(ws, shared);
    if (!other)
        return true;
    // The requests wait for the publisher that holds the role now.
    Trace(ws, "CheckForRequests: " + *other + std::string(kPublisherMarkerExtension) +
                  " stands in the shared folder in place of this workstation's publisher marker");
    if (!ws.paths.PublisherRoleLostTold && !other->empty()) {
        ws.paths.PublisherRoleLostTold = true;
        Tell(
            ws.platform,
            PrintableExcerpt(NameFromSafeName(*other)) +
                " is now signed on as Publisher in the shared folder. This workstation no longer applies the "
                "changes the other workstations send, and its own work is not published. Relaunch VRS to "
                "work with the publisher's data.",
            std::string(kNetworkSharingTitle), MsgIcon::Exclamation);
    }
    return false;
}

// The file names of one sender's request while the publisher holds it.
fs::path TakenNameOf(const fs::path& waiting) {
    fs::path taken = waiting;
    taken.replace_extension(kRequestTakenExtension);
    return taken;
}

TakenFile TakenFileOf(const fs::path& path, std::string_view extension) {
    TakenFile file;
    file.name = path.filename().string();
    file.stem = file.name.substr(0, file.name.size() - extension.size());
    file.sender = NameFromSafeName(file.stem);
    return file;
}

// Reads and applies a file the publisher holds under the name ".rxx" (or
// one an older check set aside), then keeps it under its applied name until
// a publication holds it (sharing/requests/AppliedRequestFiles.h) and removes its
// progress. False when it could not be read or finished: it stays for the
// next check.
bool FinishTakenFile(Workspace& ws, const TakenFile& file, const fs::path& taken,
                     const std::vector<UserTableLine>& users, RequestsSeen& seen) {
    const std::optional<std::vector<std::string>> lines = ReadTextLines(taken);
    if (!lines) {
        AppendEvent(ws, "Requests of " + file.name + " wait: the file could not be read");
        return false;
    }
    if (!lines->empty() && ReadCsvLine(lines->front()).front() == kRequestFileHeader) {
        if (!ApplyTakenLines(ws, file, taken, *lines, users, seen))
            return false;
    } else if (!lines->empty() && ReadsAsThisVersions(file, lines->front())) {
        // A file of this version that lost its first line: its lines are
        // applied, each on its own, as the file's lines after the header.
        AppendEvent(ws, "The request file " + file.name +
                            " has no first line; its requests are read as this version's");
        std::vector<std::string> withHeader{std::string(kRequestFileHeader)};
        withHeader.insert(withHeader.end(), lines->begin(), lines->end());
        if (!ApplyTakenLines(ws, file, taken, withHeader, users, seen))
            return false;
    } else {
        RefuseOlderVersion(ws, file, *lines);
        // A line of this version among them (its file lost its first line
        // and the next is no request) is settled by the refusal.
        for (const std::string& line : *lines)
            seen.Note(file.stem, ReadRequestLine(line).id);
        if (seen.WriteNow(ws) != kFileOk)
            AppendEvent(ws, "The refusal of " + file.name +
                                " could not be remembered in the memory of applied "
                                "requests");
        if (const int error = RemoveFile(taken); error != kFileOk) {
            AppendEvent(ws, "The refused request file " + taken.filename().string() +
                                " could not be removed (file error " + std::to_string(error) + ")");
            return true;
        }
    }
    const fs::path applied = taken.parent_path() / (file.stem + std::string(kRequestAppliedExtension));
    const RequestProgress progress = ReadProgress(ProgressFileOf(taken));
    std::vector<std::string> kept = *lines;
    if (PathExists(taken) && BlankRefusedLines(kept, progress.refused) &&
        WriteTextFileAtomic(taken, kept) != kFileOk) {
        AppendEvent(ws, "The request file " + taken.filename().string() +
                            " waits: its refused lines could not be left out of it");
        return true;
    }
    if (PathExists(taken)) {
        if (const int error = KeepAppliedFile(taken, applied, kept); error != kFileOk) {
            AppendEvent(ws, "The applied request file " + taken.filename().string() +
                                " could not be kept as " + applied.filename().string() + " (file error " +
                                std::to_string(error) + ")");
            return true;
        }
    }
    RemoveFile(ProgressFileOf(taken));
    ForgetAppliedNotes(ws, progress.token);
    return true;
}

// Takes one waiting request file (`extension`: ".req", or ".rxa" for one
// applied that another publisher's data lacks) under the name ".rxx" and
// applies or refuses each of its lines. A file of the same sender still
// taken by a check that stopped is finished first. False when the file
// could not be taken.
bool TakeRequestFile(Workspace& ws, const fs::path& waiting, std::string_view extension,
                     const std::vector<UserTableLine>& users, RequestsSeen& seen) {
    const TakenFile file = TakenFileOf(waiting, extension);
    const fs::path taken = TakenNameOf(waiting);
    if (PathExists(taken) && !FinishTakenFile(ws, file, taken, users, seen))
        return false;
    std::vector<std::string> progress{std::string(kProgressTaken) + " " + NewTakingToken()};
    if (extension == kRequestAppliedExtension) {
        if (const std::optional<std::vector<std::string>> lines = ReadTextLines(waiting)) {
            const std::vector<std::string> marks = MarksOfLinesWithoutIdentity(*lines);
            progress.insert(progress.end(), marks.begin(), marks.end());
        }
    }
    // The progress is there before the file is taken, so that a taken file
    // without one can only be an older check's.
    if (const int error = WriteFileAtomic(ProgressFileOf(taken), JoinCrlf(progress), Flush::Later);
        error != kFileOk) {
        AppendEvent(ws, "Requests of " + file.name +
                            " wait: the progress file could not be written (file error " +
                            std::to_string(error) + ")");
        return false;
    }
    if (const int error = RenameNoReplace(waiting, taken); error != kFileOk) {
        RemoveFile(ProgressFileOf(taken));
        AppendEvent(ws, "Requests of " + file.name + " wait: the file could not be taken (file error " +
                            std::to_string(error) + ")");
        return false;
    }
    // Taken: some of its lines may be applied even where it is not finished.
    FinishTakenFile(ws, file, taken, users, seen);
    return true;
}

// Request files a check that stopped part way still holds, and files an
// older check set aside (".rxx.old"), whose progress was not kept: each is
// finished.
bool FinishStoppedChecks(Workspace& ws, const fs::path& shared, const std::vector<UserTableLine>& users,
                         RequestsSeen& seen) {
    bool handled = false;
    for (const fs::path& taken : FilesWithExtension(shared, kRequestTakenExtension)) {
        if (FinishTakenFile(ws, TakenFileOf(taken, kRequestTakenExtension), taken, users, seen))
            handled = true;
    }
    const std::string setAside = std::string(kRequestTakenExtension) + ".old";
    for (const fs::path& old : FilesWithExtension(shared, setAside)) {
        if (FinishTakenFile(ws, TakenFileOf(old, setAside), old, users, seen))
            handled = true;
    }
    return handled;
}

// Request files applied and kept until a publication holds them. Nothing
// is trusted that this data does not descend from: one goes only when this
// data's memory holds every request of it and so does the latest
// publication, which this data made or took (a publication sealed by a
// publisher bumped meanwhile is not this data's); one whose requests this
// data lacks (a publisher stopped, or bumped, before this data held them,
// and this workstation took the role over; data rolled back to a day before
// them) is taken and applied, its requests this data holds skipped untold;
// one this data holds waits for its next publication. The sender's later
// file, taken by a check that stopped, joins the applied one first, so that
// the lines are applied in the order they were sent. True when a file was
// taken; the senders whose applied file could not be taken are added to
// `held`: their later requests wait.
bool SettleAppliedFiles(Workspace& ws, const fs::path& shared, const std::vector<UserTableLine>& users,
                        RequestsSeen& seen, std::set<std::string>& held) {
    const std::vector<fs::path> applied = FilesWithExtension(shared, kRequestAppliedExtension);
    if (applied.empty())
        return false;
    const RequestsSeen published = PublishedRequestsOfThisData(ws, shared);
    bool handled = false;
    for (const fs::path& path : applied) {
        const std::optional<std::vector<std::string>> lines = ReadTextLines(path);
        const TakenFile file = TakenFileOf(path, kRequestAppliedExtension);
        if (!lines) {
            held.insert(LowerAscii(file.stem));
            continue;
        }
        if (HoldsEveryRequest(seen, file.stem, *lines)) {
            if (HoldsEveryRequest(published, file.stem, *lines))
                RemoveFile(path);
            continue;  // else it goes after the next publication
        }
        const fs::path taken = TakenNameOf(path);
        if (PathExists(taken)) {
            const std::optional<std::vector<std::string>> later = ReadTextLines(taken);
            if (!later || KeepAppliedFile(taken, path, *later) != kFileOk) {
                held.insert(LowerAscii(file.stem));
                continue;
            }
            RemoveFile(ProgressFileOf(taken));
        }
        if (TakeRequestFile(ws, path, kRequestAppliedExtension, users, seen))
            handled = true;
        else
            held.insert(LowerAscii(file.stem));
    }
    return handled;
}

// A progress file without its request file is left from a check stopped
// after it removed the file, or before it took it: it is removed, and so is
// one a check was stopped writing (only the publisher writes them).
void RemoveLeftProgress(const fs::path& shared) {
    for (const fs::path& progress : FilesWithExtension(shared, kProgressExtension)) {
        fs::path taken = progress;
        taken.replace_extension(kRequestTakenExtension);
        if (!PathExists(taken))
            RemoveFile(progress);
    }
    for (const fs::path& temp : AtomicWriteTempFiles(shared)) {
        if (LowerAscii(AtomicWriteTargetName(temp.filename().string())).ends_with(kProgressExtension))
            RemoveFile(temp);
    }
}

// Every waiting request file, and those that arrive while they are applied.
// True when a file was taken.
bool TakeRequestFiles(Workspace& ws, const fs::path& shared) {
    RemoveLeftProgress(shared);
    ForgetNotesOfFinishedFiles(ws, shared);
    PutBackLeftRequests(ws, shared);
    std::vector<fs::path> waiting = FilesWithExtension(shared, kRequestExtension);
    Trace(ws, "ReqFile=" + FirstName(waiting));
    if (waiting.empty() && FilesWithExtension(shared, kRequestTakenExtension).empty() &&
        FilesWithExtension(shared, std::string(kRequestTakenExtension) + ".old").empty() &&
        FilesWithExtension(shared, kRequestAppliedExtension).empty())
        return false;
    // The memory is read once for the check: each request file's lines
    // are noted in it as they are applied, and written with their change.
    std::optional<RequestsSeen> seen = MemoryLetsRequestsBeApplied(ws, shared);
    if (!seen)
        return false;
    const std::optional<std::vector<UserTableLine>> users = ReadUserTable(shared);
    if (!users) {
        AppendEvent(ws, "Requests wait: the user table " + std::string(kUserTableFile) +
                            " of the shared folder cannot be read, so no sender can be checked");
        return false;
    }
    std::set<std::string> held;
    bool handled = SettleAppliedFiles(ws, shared, *users, *seen, held);
    handled = FinishStoppedChecks(ws, shared, *users, *seen) || handled;
    // A file that could not be taken stays for a later call, not this one.
    std::set<fs::path> tried;
    while (!waiting.empty()) {
        bool tookOne = false;
        for (const fs::path& file : waiting) {
            if (!tried.insert(file).second ||
                held.contains(LowerAscii(TakenFileOf(file, kRequestExtension).stem)))
                continue;
            tookOne = true;
            handled = TakeRequestFile(ws, file, kRequestExtension, *users, *seen) || handled;
        }
        if (!tookOne)
            break;
        waiting = FilesWithExtension(shared, kRequestExtension);
        Trace(ws, "Repeating ReqFile=" + FirstName(waiting));
    }
    return handled;
}

}  // namespace

std::string RequestsWaitingNotice(const Workspace& ws) {
    if (NetRoleOf(ws.paths.NetUserStatus) != NetRole::Publisher)
        return {};
    const fs::path shared = SharedFolder(ws);
    std::size_t waiting = 0;
    for (const std::string_view extension : {kRequestExtension, kRequestTakenExtension}) {
        // This workstation's own wait for nothing: its data holds them.
        for (const fs::path& file : FilesWithExtension(shared, extension))
            waiting += IsOwnRequestFile(ws, TakenFileOf(file, extension).stem) ? 0 : 1;
    }
    if (waiting == 0)
        return {};
    return "Changes from " + std::to_string(waiting) +
           (waiting == 1 ? " workstation wait" : " workstations wait") +
           ". They are applied when this program has been left alone for 30 seconds.";
}

void PublisherCheckForRequests(Workspace& ws) {
    if (ws.paths.UserId.empty())
        return;
    ws.Timers().StopNetworkTimers();
    if (NetRoleOf(ws.paths.NetUserStatus) != NetRole::Publisher)
        return;
    if (ws.store.CurrentRecordNumber > 0)
        return;
    const fs::path shared = SharedFolder(ws);
    if (shared.empty() || !SharedFolderInReach(ws, shared, ReachTold::EventLogOnly))
        return;

    if (!StillHoldsTheRole(ws, shared))
        return;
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
