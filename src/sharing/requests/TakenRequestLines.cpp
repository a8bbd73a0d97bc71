#include "sharing/requests/TakenRequestLines.h"

#include <algorithm>
#include <optional>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/SafeName.h"
#include "base/Text.h"
#include "platform/Platform.h"
#include "sharing/AckFile.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/StationNotices.h"
#include "sharing/requests/AppliedNotes.h"
#include "sharing/requests/RequestDispatch.h"
#include "sharing/requests/RequestFile.h"
#include "sharing/requests/RequestProgress.h"
#include "sharing/requests/StaffGroupRequestHandlers.h"
#include "sharing/requests/StudentRequestHandlers.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentRequests.h"
#include "store/formats/CsvFields.h"
#include "store/records/History.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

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

// A request not applied: the sender is answered and the event log keeps it.
void Refuse(Workspace& ws, const TakenFile& file, std::size_t lineNumber, const RequestLine* request,
            const std::string& why) {
    std::string what = request
                           ? "Your " + request->code + " request of " + request->date + " " + request->time
                           : "Request line " + std::to_string(lineNumber);
    std::string text = what + " was not applied by the publisher: " + why;
    // The acknowledgement is read up to its first comma.
    std::replace(text.begin(), text.end(), ',', ';');
    SendAck(ws, file.sender, kRefusedAck, text, request ? std::string_view(request->id) : std::string_view());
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
// show told, each marked told once it is (RefusedMark). False when a mark
// could not be written: the file waits, and the next check tells what is
// not marked (the sender's acknowledgements hold it once: AckFile.h).
bool TellNotedRefusals(Workspace& ws, const TakenFile& file, const std::vector<std::string>& lines,
                       const std::vector<NotedRefusal>& refused, RequestProgress& progress,
                       const fs::path& progressFile) {
    for (const NotedRefusal& refusal : refused) {
        if (progress.done.count(refusal.line) || refusal.line < 2 || refusal.line > lines.size())
            continue;
        const ReadRequest read = ReadRequestLine(lines[refusal.line - 1]);
        Refuse(ws, file, refusal.line, read.request ? &*read.request : nullptr, refusal.why);
        if (AppendTextLines(progressFile, {RefusedMark(refusal.line)}) != kFileOk)
            return false;
        progress.done.insert(refusal.line);
        progress.refused.insert(refusal.line);
    }
    return true;
}

// The identity of the request of a line, read on its own where the line is
// no request: a refusal of it is remembered by it, so that its sender knows
// the line settled. Empty for a line of an earlier version or none.
std::string IdentityOf(std::string_view line) {
    return ReadRequestLine(line).id;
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

// What became of a line applied by itself.
enum class LineOutcome {
    Applied,
    Refused,     // and told
    NotWritten,  // its change could not be written: it waits for the next check
};

// Applies line `n`, whose route is Alone, in one change with the file's
// note and the memory of its identity.
LineOutcome ApplyAloneLine(Workspace& ws, const TakenFile& file, const std::string& token, std::size_t n,
                           std::string_view line, const std::vector<UserTableLine>& users,
                           RequestsSeen& seen) {
    {
        JournalledChange change(ws, "Request line " + std::to_string(n) + " of " + file.name);
        // Another workstation's change, applied for it: its sender hears of it.
        change.TellWhenFinished({});
        seen.Note(file.stem, IdentityOf(line));
        if (ApplyRequestLine(ws, file, n, line, users)) {
            NoteInChange(ws, change, token, FileNote{n, {}});
            seen.WriteInto(change);
            if (change.Commit() != kFileOk)
                return LineOutcome::NotWritten;
            // The exceptions lines the change wrote reach the other workstations.
            HandOnExceptions(ws);
            return LineOutcome::Applied;
        }
    }
    // Refused and told, and nothing of it written (a handler that refuses
    // changes nothing): only the memory of it, so that it is not told again.
    seen.WriteNow(ws);
    return LineOutcome::Refused;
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

}  // namespace

bool ReadsAsThisVersions(const TakenFile& file, std::string_view line) {
    const ReadRequest read = ReadRequestLine(line);
    const std::optional<std::string> stem = read.request ? SafeName(read.request->senderId) : std::nullopt;
    return stem && LowerAscii(*stem) == LowerAscii(file.stem);
}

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

bool IsOwnRequestFile(const Workspace& ws, std::string_view stem) {
    const std::optional<std::string> own = SafeName(ws.paths.UserId);
    return own && LowerAscii(*own) == LowerAscii(stem);
}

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
    // over from it): it is applied here. A refusal told stays told.
    std::erase_if(progress.done, [&](std::size_t n) {
        const std::string id = n >= 2 && n <= lines.size() ? IdentityOf(lines[n - 1]) : std::string();
        return !progress.refused.count(n) && !id.empty() && !seen.Seen(file.stem, id);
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
        reported.push_back(DoneMark(n));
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
            AppendTextLines(progressFile, {DoneMark(n)});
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
        bool refused = false;
        if (route == LineRoute::Alone) {
            const LineOutcome outcome =
                ApplyAloneLine(ws, file, progress.token, n, lines[n - 1], users, seen);
            if (outcome == LineOutcome::NotWritten)
                return wait(n, "the change could not be written");
            refused = outcome == LineOutcome::Refused;
        } else {
            if (AppendTextLines(progressFile, {"B " + mark}) != kFileOk)
                return wait(n, "the progress file could not be written");
            // Remembered before it is applied: a stop in between leaves it
            // in doubt (its sender is asked to look at it), never applied
            // twice when it comes again.
            seen.Note(file.stem, IdentityOf(lines[n - 1]));
            if (seen.WriteNow(ws) != kFileOk)
                return wait(n, "the memory of applied requests could not be written");
            refused = !ApplyRequestLine(ws, file, n, lines[n - 1], users);
        }
        AppendTextLines(progressFile, {refused ? RefusedMark(n) : DoneMark(n)});
        ++n;
    }
    return true;
}

bool BlankRefusedLines(std::vector<std::string>& lines, const std::set<std::size_t>& refused) {
    const bool headed = !lines.empty() && ReadCsvLine(lines.front()).front() == kRequestFileHeader;
    bool blanked = false;
    for (const std::size_t n : refused) {
        const std::size_t at = headed ? n - 1 : n - 2;
        if (n >= 2 && at < lines.size() && !lines[at].empty()) {
            lines[at].clear();
            blanked = true;
        }
    }
    return blanked;
}

}  // namespace varsen
