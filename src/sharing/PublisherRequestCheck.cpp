#include "sharing/PublisherRequestCheck.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "maintenance/UtilitiesLoad.h"
#include "sharing/AckFile.h"
#include "sharing/Publish.h"
#include "sharing/RequestDispatch.h"
#include "sharing/RequestFile.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/SharedFolderRequests.h"
#include "sharing/StationNotices.h"
#include "sharing/UserTable.h"
#include "store/ChangeJournal.h"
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

// Republishes the data set, and with it the web pages where they are written.
void Republish(Workspace& ws, const std::string& why) {
    Trace(ws, why);
    ws.Sharing().PublishNow(ws, PublishMoment::Running);
    Trace(ws, "Returned to CheckForRequests");
}

// Whether this workstation still holds the publisher's role: its marker
// stands with its stamp, whatever other workstation logs on under its id. A
// notice that another user took the role away ends the program; one beside
// this workstation's own marker is older than its log-on and goes. Without
// its marker and without a notice, the requests wait for the publisher that
// holds the role now.
bool StillHoldsTheRole(Workspace& ws, const fs::path& shared) {
    const auto notice = UserFile(shared, PublisherMarkerName(ws), kBumpOffExtension);
    switch (OwnPublisherStanding(ws, shared)) {
        case PublisherStanding::Holds:
            if (notice && PathExists(*notice))
                RemoveFile(*notice);
            return true;
        case PublisherStanding::BumpedOff: {
            const std::optional<std::vector<std::string>> lines = ReadTextLines(*notice);
            std::size_t pos = 0;
            const std::string bumper =
                lines && !lines->empty() ? NextCsvField(lines->front(), pos) : std::string();
            Tell(ws.platform,
                 "A user at " + bumper + " has bumped you off as Publisher. VRS is shutting down.");
            RemoveFile(*notice);
            EndProgram(ws);
        }
        case PublisherStanding::Gone:
            break;
    }
    Trace(ws, "CheckForRequests: this workstation's publisher marker is not in the shared folder");
    return false;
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

// The kind of change a request makes, as the role table knows them: a
// parent contact, another entry of a discipline history, an edited entry, a
// removed student, or any other change.
ChangeKind KindOfRequest(const RequestLine& request) {
    const std::string payload = request.payload.empty() ? std::string() : request.payload.front();
    if (request.code == kEntryRequestCode)
        return payload.starts_with(kKindContact) ? ChangeKind::ParentContact : ChangeKind::Discipline;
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

bool ApplyRequestLine(Workspace& ws, const TakenFile& file, std::size_t lineNumber, std::string_view line,
                      const std::vector<UserTableLine>& users) {
    std::size_t pos = 0;
    Trace(ws, NextCsvField(line, pos));
    const ReadRequest read = ReadRequestLine(line);
    if (!read.request) {
        Refuse(ws, file, lineNumber, nullptr, read.fault);
        return false;
    }
    const RequestLine& request = *read.request;
    const std::optional<std::string> senderStem = SafeName(request.senderId);
    if (!senderStem || LowerAscii(*senderStem) != LowerAscii(file.stem)) {
        Refuse(ws, file, lineNumber, &request, "the sender id " + request.senderId + " is not the file's");
        return false;
    }
    const UserTableLine* user = FindSender(users, request.senderId);
    if (!user) {
        Refuse(ws, file, lineNumber, &request, "the sender is not in the user table");
        return false;
    }
    if (request.code != kLogRequestCode && !MaySend(NetRoleOf(user->level), KindOfRequest(request))) {
        Refuse(ws, file, lineNumber, &request, "the sender's level " + user->level + " does not allow it");
        return false;
    }
    const RequestOutcome outcome = DispatchRequest(ws, request);
    if (!outcome.applied)
        Refuse(ws, file, lineNumber, &request, outcome.refusal);
    return outcome.applied;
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

// How far the lines of a taken request file were applied, kept beside it in
// the shared folder (its sender + ".rxp"), so that a check stopped part way
// (the publisher killed, the power gone) is finished by the next one: each
// line applied exactly once. "taken" is written before the file is taken,
// then "B <n>" before line n is applied and "D <n>" after it. "taken" is
// followed by a token of this taking of the file, under which the lines
// whose records changed are noted in kAppliedRequestsFile within their own
// journalled change: a line begun and not seen to end is then known to be
// applied or not.
struct RequestProgress {
    bool known = false;           // the progress file was there
    std::string token;            // this taking's, when the progress names one
    std::set<std::size_t> done;   // lines applied or refused
    std::set<std::size_t> begun;  // lines whose application was begun and not seen to end
};

constexpr std::string_view kProgressExtension = ".rxp";
constexpr std::string_view kProgressTaken = "taken";

fs::path ProgressFileOf(const fs::path& taken) {
    fs::path progress = taken;
    progress.replace_extension(kProgressExtension);
    return progress;
}

// Only whole lines count: a mark cut in half by a stop was never made.
RequestProgress ReadProgress(const fs::path& progressFile) {
    RequestProgress progress;
    const std::optional<std::string> bytes = ReadFileBytes(progressFile);
    if (!bytes)
        return progress;
    progress.known = true;
    std::size_t start = 0;
    for (std::size_t stop = bytes->find('\n'); stop != std::string::npos;
         start = stop + 1, stop = bytes->find('\n', start)) {
        std::string line = bytes->substr(start, stop - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with(kProgressTaken) && line.size() > kProgressTaken.size() + 1 &&
            line[kProgressTaken.size()] == ' ') {
            progress.token = line.substr(kProgressTaken.size() + 1);
            continue;
        }
        if (line.size() < 3 || (line[0] != 'B' && line[0] != 'D') || line[1] != ' ')
            continue;
        std::size_t lineNumber = 0;
        const auto [end, error] = std::from_chars(line.data() + 2, line.data() + line.size(), lineNumber);
        if (error != std::errc() || end != line.data() + line.size() || lineNumber == 0)
            continue;
        if (line[0] == 'B') {
            progress.begun.insert(lineNumber);
        } else {
            progress.done.insert(lineNumber);
            progress.begun.erase(lineNumber);
        }
    }
    return progress;
}

// A token that names one taking of a request file among every other.
std::string NewTakingToken() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(::getpid()) + "-" +
           std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) + "-" +
           std::to_string(std::random_device{}());
}

// Requests whose whole effect is a change of the record files: each is
// applied in one journalled change with its note in kAppliedRequestsFile.
bool ChangesRecordsOnly(std::string_view code) {
    return code == kAddRequestCode || code == kEntryRequestCode || code == kEditRequestCode ||
           code == kBioRequestCode || code == kFlagRequestCode;
}

// Requests whose second application changes nothing the first did not: a
// shared note copied again is the same note, one removed again stays
// removed. Begun by a check that stopped, they are applied again.
bool RepeatsHarmlessly(std::string_view code) {
    return code == kNoteRequestCode;
}

std::string AppliedNote(const std::string& token, std::size_t lineNumber) {
    return token + " " + std::to_string(lineNumber);
}

// The notes of kAppliedRequestsFile.
std::set<std::string> AppliedNotes(Workspace& ws) {
    const std::optional<std::vector<std::string>> lines = ReadTextLines(ws.WorkFile(kAppliedRequestsFile));
    return lines ? std::set<std::string>(lines->begin(), lines->end()) : std::set<std::string>();
}

// The notes of kAppliedRequestsFile but those of the file taken under `token`;
// nullopt when there is no notes file.
std::optional<std::vector<std::string>> NotesWithout(Workspace& ws, const std::string& token) {
    std::optional<std::vector<std::string>> lines = ReadTextLines(ws.WorkFile(kAppliedRequestsFile));
    if (lines)
        std::erase_if(*lines, [&](const std::string& line) { return line.starts_with(token + " "); });
    return lines;
}

// A taken file finished: its notes go.
void ForgetAppliedNotes(Workspace& ws, const std::string& token) {
    if (token.empty())
        return;
    const std::optional<std::vector<std::string>> all = ReadTextLines(ws.WorkFile(kAppliedRequestsFile));
    const std::optional<std::vector<std::string>> kept = NotesWithout(ws, token);
    if (all && kept && kept->size() != all->size())
        WriteTextFileAtomic(ws.WorkFile(kAppliedRequestsFile), *kept, Flush::Later);
}

// Applies line `n`; a request that changes only records is applied in one
// change with its note. False when that change could not be written: the
// line was not applied and waits for the next check.
bool ApplyNotedLine(Workspace& ws, const TakenFile& file, const std::string& token, std::size_t n,
                    std::string_view line, const std::vector<UserTableLine>& users) {
    const ReadRequest read = ReadRequestLine(line);
    if (token.empty() || !read.request || !ChangesRecordsOnly(read.request->code)) {
        ApplyRequestLine(ws, file, n, line, users);
        return true;
    }
    JournalledChange change(ws, "Request line " + std::to_string(n) + " of " + file.name);
    if (!ApplyRequestLine(ws, file, n, line, users))
        return true;  // refused: nothing of it is written
    // The note takes the place of the file's note before: its lines are
    // applied in order, so only the last one begun can be in doubt, and the
    // change stays as small at the file's last line as at its first.
    std::vector<std::string> notes = NotesWithout(ws, token).value_or(std::vector<std::string>{});
    notes.push_back(AppliedNote(token, n));
    change.Rewrite(kAppliedRequestsFile, notes);
    return change.Commit() == kFileOk;
}

// The request of a line that may or may not have been applied, named for
// the sender and the publisher's user.
std::string NameOfRequest(std::size_t lineNumber, std::string_view line) {
    const ReadRequest read = ReadRequestLine(line);
    if (!read.request)
        return "request line " + std::to_string(lineNumber);
    const RequestLine& r = *read.request;
    std::string name = r.code + " request of " + r.date + " " + r.time;
    if (!r.payload.empty())
        name += " (" + TrimBlanks(r.payload.front()) + ")";
    return name;
}

// Lines of a stopped check whose fate cannot be known: the sender is asked
// to look at each, the publisher's user is told once for the file.
void ReportUncertain(Workspace& ws, const TakenFile& file, const std::vector<std::string>& lines,
                     const std::vector<std::size_t>& uncertain) {
    if (uncertain.empty())
        return;
    for (std::size_t lineNumber : uncertain) {
        std::string text = "Your " + NameOfRequest(lineNumber, lines[lineNumber - 1]) +
                           " may not have been applied by the publisher: its check of requests was stopped. "
                           "Please look at the record and enter the change again where it is missing.";
        std::replace(text.begin(), text.end(), ',', ';');
        SendAck(ws, file.sender, kRefusedAck, text);
        AppendEvent(ws, "Request may not have been applied: line " + std::to_string(lineNumber) + " of " +
                            file.name + " from " + file.sender + " (the check was stopped)");
    }
    Tell(ws.platform,
         "An earlier check of requests was stopped part way. " + std::to_string(uncertain.size()) +
             " request(s) of " + file.sender + " may not have been applied; " + file.sender +
             " is asked to look at them.",
         std::string(kRefusalTitle), MsgIcon::Exclamation);
}

// Applies the lines of a taken file that its progress does not show done.
// False when progress could not be recorded: the file stays taken for the
// next check to finish.
bool ApplyTakenLines(Workspace& ws, const TakenFile& file, const fs::path& taken,
                     const std::vector<std::string>& lines, const std::vector<UserTableLine>& users) {
    const fs::path progressFile = ProgressFileOf(taken);
    RequestProgress progress = ReadProgress(progressFile);
    const std::set<std::string> applied = progress.token.empty() ? std::set<std::string>() : AppliedNotes(ws);
    std::vector<std::size_t> uncertain;
    std::vector<std::string> reported;
    for (std::size_t n = 2; n <= lines.size(); ++n) {
        if (progress.known && progress.begun.count(n)) {
            // A line whose change carries its note was applied exactly when
            // the note is there; one that was not goes again.
            const ReadRequest read = ReadRequestLine(lines[n - 1]);
            if (read.request && RepeatsHarmlessly(read.request->code))
                continue;
            if (progress.token.empty() || !read.request || !ChangesRecordsOnly(read.request->code)) {
                uncertain.push_back(n);
            } else if (applied.count(AppliedNote(progress.token, n))) {
                reported.push_back("D " + std::to_string(n));
                progress.done.insert(n);
            }
        } else if (!progress.known && !TrimBlanks(lines[n - 1]).empty()) {
            uncertain.push_back(n);  // taken by a check that kept no progress
        }
    }
    ReportUncertain(ws, file, lines, uncertain);
    // Reported once: a check stopped again does not report them again.
    if (!progress.known)
        reported.emplace_back(kProgressTaken);
    for (std::size_t n : uncertain) {
        reported.push_back("D " + std::to_string(n));
        progress.done.insert(n);
    }
    if (!reported.empty())
        AppendTextLines(progressFile, reported);
    for (std::size_t n = 2; n <= lines.size(); ++n) {
        if (progress.done.count(n))
            continue;
        if (TrimBlanks(lines[n - 1]).empty())
            continue;
        const std::string mark = std::to_string(n);
        if (AppendTextLines(progressFile, {"B " + mark}) != kFileOk) {
            AppendEvent(ws, "Requests of " + file.name + " wait from line " + mark +
                                ": the progress file could not be written");
            return false;
        }
        if (!ApplyNotedLine(ws, file, progress.token, n, lines[n - 1], users)) {
            AppendEvent(ws, "Requests of " + file.name + " wait from line " + mark +
                                ": the change could not be written");
            return false;
        }
        AppendTextLines(progressFile, {"D " + mark});
    }
    return true;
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
// one an older check set aside), then removes it and its progress. False
// when it could not be read or finished: it stays for the next check.
bool FinishTakenFile(Workspace& ws, const TakenFile& file, const fs::path& taken,
                     const std::vector<UserTableLine>& users) {
    const std::optional<std::vector<std::string>> lines = ReadTextLines(taken);
    if (!lines) {
        AppendEvent(ws, "Requests of " + file.name + " wait: the file could not be read");
        return false;
    }
    if (lines->empty() || ReadCsvLine(lines->front()).front() != kRequestFileHeader) {
        RefuseOlderVersion(ws, file, *lines);
    } else if (!ApplyTakenLines(ws, file, taken, *lines, users)) {
        return false;
    }
    if (const int error = RemoveFile(taken); error != kFileOk) {
        AppendEvent(ws, "The applied request file " + taken.filename().string() +
                            " could not be removed (file error " + std::to_string(error) + ")");
        return true;
    }
    const std::string token = ReadProgress(ProgressFileOf(taken)).token;
    RemoveFile(ProgressFileOf(taken));
    ForgetAppliedNotes(ws, token);
    return true;
}

// Takes one waiting request file under the name ".rxx" and applies or
// refuses each of its lines. A file of the same sender still taken by a
// check that stopped is finished first. False when the file could not be
// taken.
bool TakeRequestFile(Workspace& ws, const fs::path& waiting, const std::vector<UserTableLine>& users) {
    const TakenFile file = TakenFileOf(waiting, kRequestExtension);
    const fs::path taken = TakenNameOf(waiting);
    if (PathExists(taken) && !FinishTakenFile(ws, file, taken, users))
        return false;
    // The progress is there before the file is taken, so that a taken file
    // without one can only be an older check's.
    if (const int error =
            WriteFileAtomic(ProgressFileOf(taken),
                            JoinCrlf({std::string(kProgressTaken) + " " + NewTakingToken()}), Flush::Later);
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
    FinishTakenFile(ws, file, taken, users);
    return true;
}

// Request files a check that stopped part way still holds, and files an
// older check set aside (".rxx.old"), whose progress was not kept: each is
// finished.
bool FinishStoppedChecks(Workspace& ws, const fs::path& shared, const std::vector<UserTableLine>& users) {
    bool handled = false;
    for (const fs::path& taken : FilesWithExtension(shared, kRequestTakenExtension)) {
        if (FinishTakenFile(ws, TakenFileOf(taken, kRequestTakenExtension), taken, users))
            handled = true;
    }
    const std::string setAside = std::string(kRequestTakenExtension) + ".old";
    for (const fs::path& old : FilesWithExtension(shared, setAside)) {
        if (FinishTakenFile(ws, TakenFileOf(old, setAside), old, users))
            handled = true;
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

// The notes of lines applied from files that are finished go, also those a
// check stopped before it forgot them: only a file still taken (its
// progress there) may need its notes.
void ForgetNotesOfFinishedFiles(Workspace& ws, const fs::path& shared) {
    const fs::path notes = ws.WorkFile(kAppliedRequestsFile);
    const std::optional<std::vector<std::string>> lines = ReadTextLines(notes);
    if (!lines || lines->empty())
        return;
    std::set<std::string> taken;
    for (const fs::path& progress : FilesWithExtension(shared, kProgressExtension))
        taken.insert(ReadProgress(progress).token);
    std::vector<std::string> kept;
    for (const std::string& line : *lines) {
        if (taken.count(line.substr(0, line.rfind(' '))))
            kept.push_back(line);
    }
    if (kept.size() != lines->size())
        WriteTextFileAtomic(notes, kept, Flush::Later);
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
        FilesWithExtension(shared, std::string(kRequestTakenExtension) + ".old").empty())
        return false;
    const std::optional<std::vector<UserTableLine>> users = ReadUserTable(shared);
    if (!users) {
        AppendEvent(ws, "Requests wait: the user table " + std::string(kUserTableFile) +
                            " of the shared folder cannot be read, so no sender can be checked");
        return false;
    }
    bool handled = FinishStoppedChecks(ws, shared, *users);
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

std::string RequestsWaitingNotice(const Workspace& ws) {
    if (NetRoleOf(ws.paths.NetUserStatus) != NetRole::Publisher)
        return {};
    const fs::path shared = SharedFolder(ws);
    const std::size_t waiting = FilesWithExtension(shared, kRequestExtension).size() +
                                FilesWithExtension(shared, kRequestTakenExtension).size();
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
    if (shared.empty())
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
