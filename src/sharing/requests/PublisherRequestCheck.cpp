#include "sharing/requests/PublisherRequestCheck.h"

#include <algorithm>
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
#include "sharing/AckFile.h"
#include "sharing/Publish.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/SharedFolderReach.h"
#include "sharing/StationNotices.h"
#include "sharing/UserTable.h"
#include "sharing/requests/AppliedNotes.h"
#include "sharing/requests/AppliedRequestFiles.h"
#include "sharing/requests/RecoveryRecords.h"
#include "sharing/requests/RequestDispatch.h"
#include "sharing/requests/RequestFile.h"
#include "sharing/requests/RequestProgress.h"
#include "sharing/requests/RequestsMemoryCheck.h"
#include "sharing/requests/RequestsSeen.h"
#include "sharing/requests/SharedFolderRequests.h"
#include "sharing/requests/StaffGroupRequestHandlers.h"
#include "sharing/requests/StudentRequestHandlers.h"
#include "sharing/requests/UnpublishedChanges.h"
#include "store/ChangeJournal.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentRequests.h"
#include "store/formats/CsvFields.h"
#include "store/records/History.h"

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
        case PublisherStanding::BumpedOff: {
            const std::optional<std::vector<std::string>> lines = ReadTextLines(*notice);
            std::size_t pos = 0;
            const std::string bumper = lines && !lines->empty()
                                           ? PrintableExcerpt(NextCsvField(lines->front(), pos))
                                           : std::string();
            Tell(ws.platform, "A user at " + bumper +
                                  " has bumped you off as Publisher. VRS is shutting down." +
                                  UnpublishedChangesAtBump(ws, shared));
            ForgetUnpublishedChanges(ws);
            RemoveFile(*notice);
            EndProgram(ws);
        }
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

// Checks one request line for its shape and its sender and applies it; the
// reason when it is not applied, which the caller tells.
std::optional<std::string> ApplyOrRefusal(Workspace& ws, const TakenFile& file, const ReadRequest& read,
                                          const std::vector<UserTableLine>& users) {
    if (!read.request)
        return read.fault;
    const RequestLine& request = *read.request;
    const std::optional<std::string> senderStem = SafeName(request.senderId);
    if (!senderStem || LowerAscii(*senderStem) != LowerAscii(file.stem))
        return "the sender id " + request.senderId + " is not the file's";
    const UserTableLine* user = FindSender(users, request.senderId);
    if (!user)
        return std::string("the sender is not in the user table");
    if (request.code != kLogRequestCode && !MaySend(NetRoleOf(user->level), KindOfRequest(request)))
        return "the sender's level " + user->level + " does not allow it";
    RequestOutcome outcome = DispatchRequest(ws, request);
    if (!outcome.applied)
        return std::move(outcome.refusal);
    return std::nullopt;
}

void TraceCode(Workspace& ws, std::string_view line) {
    std::size_t pos = 0;
    Trace(ws, NextCsvField(line, pos));
}

// Applies line `lineNumber` and tells its refusal at once. True when applied.
bool ApplyRequestLine(Workspace& ws, const TakenFile& file, std::size_t lineNumber, std::string_view line,
                      const std::vector<UserTableLine>& users) {
    TraceCode(ws, line);
    const ReadRequest read = ReadRequestLine(line);
    const std::optional<std::string> why = ApplyOrRefusal(ws, file, read, users);
    if (why)
        Refuse(ws, file, lineNumber, read.request ? &*read.request : nullptr, *why);
    return !why;
}

// Whether `line`, the first of a file without the header, is a request of
// this version from the file's sender: the file is this version's, and lost
// its header (given back under the waiting name while its sender was still
// at work, by a version that did so).
bool ReadsAsThisVersions(const TakenFile& file, std::string_view line) {
    const ReadRequest read = ReadRequestLine(line);
    const std::optional<std::string> stem = read.request ? SafeName(read.request->senderId) : std::nullopt;
    return stem && LowerAscii(*stem) == LowerAscii(file.stem);
}

// Any other file that does not begin with the header comes from an older
// version of the program, whose requests this one cannot read.
void RefuseOlderVersion(Workspace& ws, const TakenFile& file, const std::vector<std::string>& lines) {
    const std::vector<std::string> first = lines.empty() ? std::vector<std::string>() : ReadCsvLine(lines[0]);
    const std::string name = first.size() > 4 ? PrintableExcerpt(first[4]) : std::string();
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

// How a line of a request file is applied, so that a check stopped at any
// write is finished by the next one with each line applied exactly once.
enum class LineRoute {
    // Changes the record files only, repeats harmlessly (a shared note
    // copied again is the same note) or is refused before it is applied:
    // applied with the lines of its kind around it in one journalled change
    // that carries the file's note.
    Run,
    // Changes the record files and files beside them (a new number, name
    // or removal, listed in the exceptions file and handed to the shared
    // folder; a new group): applied in a journalled change of its own with
    // the file's note.
    Alone,
    // Acts outside the working folder's files (the request log, the staff
    // file after a question, the notes folders renamed): applied by itself,
    // marked begun and done in the progress, and reported when a stop leaves
    // it begun.
    Own,
};

LineRoute RouteOf(const ReadRequest& read, bool noted) {
    if (!noted)
        return LineRoute::Own;  // a file of a check that kept no notes
    if (!read.request)
        return LineRoute::Run;  // refused: nothing of it is applied
    const RequestLine& request = *read.request;
    const char first =
        request.payload.empty() || request.payload.front().empty() ? '\0' : request.payload.front()[0];
    if (request.code == kBioRequestCode)
        return first == kBioNumber || first == kBioName || first == kBioRemoved ? LineRoute::Alone
                                                                                : LineRoute::Run;
    if (request.code == kFlagRequestCode)
        return first == kNewGroupMark ? LineRoute::Alone : LineRoute::Run;
    if (request.code == kAddRequestCode || request.code == kEntryRequestCode ||
        request.code == kEditRequestCode || request.code == kNoteRequestCode)
        return LineRoute::Run;
    return LineRoute::Own;
}

// Requests whose second application changes nothing the first did not: a
// shared note copied again is the same note, one removed again stays
// removed; a notes folder moved to its new number is not moved again (and
// its sender has nothing to enter again for it). Begun by a check that
// stopped, they are applied again.
bool RepeatsHarmlessly(std::string_view code) {
    return code == kNoteRequestCode || code == kNumberRequestCode;
}

// Tells the refusals a written change noted that the progress does not
// show told, each marked told once it is. False when a mark could not be
// written: the file waits, and the next check tells what is not marked.
bool TellNotedRefusals(Workspace& ws, const TakenFile& file, const std::vector<std::string>& lines,
                       const std::vector<NotedRefusal>& refused, RequestProgress& progress,
                       const fs::path& progressFile) {
    for (const NotedRefusal& refusal : refused) {
        if (progress.done.count(refusal.line) || refusal.line < 2 || refusal.line > lines.size())
            continue;
        const ReadRequest read = ReadRequestLine(lines[refusal.line - 1]);
        Refuse(ws, file, refusal.line, read.request ? &*read.request : nullptr, refusal.why);
        if (AppendTextLines(progressFile, {"D " + std::to_string(refusal.line)}) != kFileOk)
            return false;
        progress.done.insert(refusal.line);
    }
    return true;
}

// The identity of the request of a line, read on its own where the line is
// no request: a refusal of it is remembered by it, so that its sender knows
// the line settled. Empty for a line of an earlier version or none.
std::string IdentityOf(std::string_view line) {
    return ReadRequestLine(line).id;
}

// Whether the request file of `stem` is this workstation's user's own: its
// changes were made here, and its data holds them.
bool IsOwnRequestFile(const Workspace& ws, std::string_view stem) {
    const std::optional<std::string> own = SafeName(ws.paths.UserId);
    return own && LowerAscii(*own) == LowerAscii(stem);
}

// A line whose change this data holds: applied or refused before (and sent
// again by a sender that stopped before it knew it was sent), or made here
// by this workstation's user. It is not applied again.
bool SentAgain(Workspace& ws, const TakenFile& file, std::size_t n, std::string_view line,
               const RequestsSeen& seen) {
    if (!seen.Seen(file.stem, IdentityOf(line)))
        return false;
    if (!IsOwnRequestFile(ws, file.stem))
        AppendEvent(ws, "Request line " + std::to_string(n) + " of " + file.name + " from " + file.sender +
                            " was applied before: it was sent again, and is not applied twice");
    return true;
}

// Applies line `n`, whose route is Alone, in one change with the file's
// note and the memory of its identity. False when that change could not be
// written: the line was not applied and waits for the next check.
bool ApplyAloneLine(Workspace& ws, const TakenFile& file, const std::string& token, std::size_t n,
                    std::string_view line, const std::vector<UserTableLine>& users, RequestsSeen& seen) {
    {
        JournalledChange change(ws, "Request line " + std::to_string(n) + " of " + file.name);
        // Another workstation's change, applied for it: its sender hears of it.
        change.TellWhenFinished({});
        seen.Note(file.stem, IdentityOf(line));
        if (ApplyRequestLine(ws, file, n, line, users)) {
            NoteInChange(ws, change, token, FileNote{n, {}});
            seen.WriteInto(change);
            if (change.Commit() != kFileOk)
                return false;
            // The exceptions lines the change wrote reach the other workstations.
            HandOnExceptions(ws);
            return true;
        }
    }
    // Refused and told, and nothing of it written (a handler that refuses
    // changes nothing): only the memory of it, so that it is not told again.
    seen.WriteNow(ws);
    return true;
}

// Applies the lines of route Run from `first` on, up to the next line of
// another route, in one journalled change with the file's note, and then
// tells the refusals among them: a refusal is told only once the change
// that notes it is on the disk, so that a stop between them neither loses
// it nor applies the line later. A handler that refuses its request has
// changed nothing (sharing/requests/StudentRequestHandlers.h), so the lines applied
// around it are kept. The line after the run, or nullopt when its change or
// a mark of a told refusal could not be written.
std::optional<std::size_t> ApplyRun(Workspace& ws, const TakenFile& file, RequestProgress& progress,
                                    const std::vector<std::string>& lines, std::size_t first,
                                    const std::vector<UserTableLine>& users, const fs::path& progressFile,
                                    RequestsSeen& seen) {
    JournalledChange change(ws, "Requests of " + file.name + " from line " + std::to_string(first));
    // Other workstations' changes, applied for them: their senders hear of them.
    change.TellWhenFinished({});
    FileNote note;
    std::size_t n = first;
    for (; n <= lines.size(); ++n) {
        if (progress.done.count(n) || TrimBlanks(lines[n - 1]).empty())
            continue;
        const ReadRequest read = ReadRequestLine(lines[n - 1]);
        if (RouteOf(read, true) != LineRoute::Run)
            break;
        note.last = n;
        // A note is copied into the publisher's own notes, which no data set
        // carries: one sent again is copied again, the same note.
        const bool harmless = read.request && RepeatsHarmlessly(read.request->code);
        if (!harmless && SentAgain(ws, file, n, lines[n - 1], seen))
            continue;
        TraceCode(ws, lines[n - 1]);
        if (std::optional<std::string> why = ApplyOrRefusal(ws, file, read, users))
            note.refused.push_back({n, std::move(*why)});
        seen.Note(file.stem, read.id);
    }
    NoteInChange(ws, change, progress.token, note);
    seen.WriteInto(change);
    if (change.Commit() != kFileOk)
        return std::nullopt;
    HandOnExceptions(ws);
    if (!TellNotedRefusals(ws, file, lines, note.refused, progress, progressFile))
        return std::nullopt;
    return n;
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
             " request(s) of " + PrintableExcerpt(file.sender) + " may not have been applied; " +
             PrintableExcerpt(file.sender) + " is asked to look at them.",
         std::string(kRefusalTitle), MsgIcon::Exclamation);
}

// Applies the lines of a taken file that its progress and note do not show
// done. False when progress could not be recorded: the file stays taken for
// the next check to finish.
bool ApplyTakenLines(Workspace& ws, const TakenFile& file, const fs::path& taken,
                     const std::vector<std::string>& lines, const std::vector<UserTableLine>& users,
                     RequestsSeen& seen) {
    const fs::path progressFile = ProgressFileOf(taken);
    RequestProgress progress = ReadProgress(progressFile);
    const bool noted = !progress.token.empty();
    const FileNote note = noted ? NoteOf(ws, progress.token) : FileNote{};
    // The refusals a written change noted that the progress does not show
    // told are told first, before the note's lines count as done.
    if (!TellNotedRefusals(ws, file, lines, note.refused, progress, progressFile)) {
        AppendEvent(ws, "Requests of " + file.name + " wait: the progress file could not be written");
        return false;
    }
    // Every line up to the note's last was applied or refused by a change
    // on the disk, or was done before it.
    for (std::size_t n = 2; n <= std::min(note.last, lines.size()); ++n)
        progress.done.insert(n);
    // A line done is in the memory of the data it was applied to (noted
    // with it, or before it). One this data's memory lacks was done by a
    // publisher stopped before it published (this workstation took the role
    // over from it): it is applied here.
    std::erase_if(progress.done, [&](std::size_t n) {
        const std::string id = n >= 2 && n <= lines.size() ? IdentityOf(lines[n - 1]) : std::string();
        return !id.empty() && !seen.Seen(file.stem, id);
    });
    std::vector<std::size_t> uncertain;
    for (std::size_t n = 2; n <= lines.size(); ++n) {
        if (progress.done.count(n))
            continue;
        if (progress.known && progress.begun.count(n)) {
            // A line of a change that was not written goes again; so does
            // one that repeats harmlessly. Only a line of its own route
            // begun and not seen to end is in doubt.
            const ReadRequest read = ReadRequestLine(lines[n - 1]);
            if (read.request && RepeatsHarmlessly(read.request->code))
                continue;
            if (RouteOf(read, noted) == LineRoute::Own)
                uncertain.push_back(n);
        } else if (!progress.known && !TrimBlanks(lines[n - 1]).empty()) {
            uncertain.push_back(n);  // taken by a check that kept no progress
        }
    }
    ReportUncertain(ws, file, lines, uncertain);
    // A request in doubt that its sender sends again is not applied again:
    // the sender was asked to look at it.
    for (std::size_t n : uncertain)
        seen.Note(file.stem, IdentityOf(lines[n - 1]));
    seen.WriteNow(ws);
    // Reported once: a check stopped again does not report them again.
    std::vector<std::string> reported;
    if (!progress.known)
        reported.emplace_back(kProgressTaken);
    for (std::size_t n : uncertain) {
        reported.push_back("D " + std::to_string(n));
        progress.done.insert(n);
    }
    if (!reported.empty())
        AppendTextLines(progressFile, reported);
    // The file waits for the next check from line n.
    // The memory read for the check may now hold the identity of a line
    // whose change did not reach the disk: it is read again, so that the
    // line is applied when its file is taken next, not skipped as sent again.
    const auto wait = [&](std::size_t n, std::string_view why) {
        AppendEvent(ws, "Requests of " + file.name + " wait from line " + std::to_string(n) + ": " +
                            std::string(why));
        seen = RequestsSeen::Read(ws);
        return false;
    };
    for (std::size_t n = 2; n <= lines.size();) {
        if (progress.done.count(n) || TrimBlanks(lines[n - 1]).empty()) {
            ++n;
            continue;
        }
        const ReadRequest read = ReadRequestLine(lines[n - 1]);
        const LineRoute route = RouteOf(read, noted);
        const std::string mark = std::to_string(n);
        // A line that repeats harmlessly goes again whenever it comes: one
        // begun by a check that stopped (its identity noted before it was
        // applied) may never have been applied, and a notes folder's move
        // this data holds may still be owed to the shared folder.
        const bool harmless = read.request && RepeatsHarmlessly(read.request->code);
        if (route != LineRoute::Run && !harmless && SentAgain(ws, file, n, lines[n - 1], seen)) {
            AppendTextLines(progressFile, {"D " + mark});
            ++n;
            continue;
        }
        if (route == LineRoute::Run) {
            const std::optional<std::size_t> next =
                ApplyRun(ws, file, progress, lines, n, users, progressFile, seen);
            if (!next)
                return wait(n, "the change or the progress file could not be written");
            n = *next;
            continue;
        }
        if (route == LineRoute::Alone) {
            if (!ApplyAloneLine(ws, file, progress.token, n, lines[n - 1], users, seen))
                return wait(n, "the change could not be written");
        } else {
            if (AppendTextLines(progressFile, {"B " + mark}) != kFileOk)
                return wait(n, "the progress file could not be written");
            // Remembered before it is applied: a stop in between leaves it
            // in doubt (its sender is asked to look at it), never applied
            // twice when it comes again.
            seen.Note(file.stem, IdentityOf(lines[n - 1]));
            if (seen.WriteNow(ws) != kFileOk)
                return wait(n, "the memory of applied requests could not be written");
            ApplyRequestLine(ws, file, n, lines[n - 1], users);
        }
        AppendTextLines(progressFile, {"D " + mark});
        ++n;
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
            seen.Note(file.stem, IdentityOf(line));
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
    if (PathExists(taken)) {
        if (const int error = KeepAppliedFile(taken, applied, *lines); error != kFileOk) {
            AppendEvent(ws, "The applied request file " + taken.filename().string() +
                                " could not be kept as " + applied.filename().string() + " (file error " +
                                std::to_string(error) + ")");
            return true;
        }
    }
    const std::string token = ReadProgress(ProgressFileOf(taken)).token;
    RemoveFile(ProgressFileOf(taken));
    ForgetAppliedNotes(ws, token);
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
