#include "store/RequestOutbox.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/NetRole.h"
#include "base/PublisherRequests.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "base/WorkingFolderLock.h"
#include "store/ChangeJournal.h"
#include "store/JournalFormat.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"

namespace varsen {

namespace {

PublisherRequest MakeRequest(Workspace& ws, std::string_view code, std::string_view senderId,
                             std::vector<std::string> fields) {
    PublisherRequest request;
    request.id = NextRequestId(ws);
    request.code = code;
    request.senderId = senderId;
    request.fields = std::move(fields);
    if (const Clock* clock = ws.platform.clock) {
        const LocalDateTime now = clock->Now();
        request.date = ShortDateText(now.date, clock->MonthFirst());
        request.time = LongTimeText(now.time, clock->MonthFirst());
    }
    return request;
}

// The lines of the outbox's bytes. Every field of a line is escaped, so a
// CR stands in none: a line ends at CRLF, LF or a CR alone (as an outbox
// another system rewrote may end them), and no request is read as a piece
// of another.
std::vector<std::string> OutboxTextLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// The outbox's lines; none where there is no outbox, nullopt where it
// stands but cannot be read (then nothing may rewrite it).
std::optional<std::vector<std::string>> OutboxLines(const Workspace& ws) {
    if (!ws.WorkFileExists(kRequestOutboxFile))
        return std::vector<std::string>{};
    const std::optional<std::string> bytes = ReadFileBytes(ws.WorkFile(kRequestOutboxFile));
    if (!bytes)
        return std::nullopt;
    return OutboxTextLines(*bytes);
}

// The outbox without the requests of `done` (by identity), and without
// lines set aside: read again, so that whatever joined it meanwhile stays.
void TakeOut(Workspace& ws, const std::set<std::string>& done, const std::set<std::string>& setAside) {
    std::optional<std::vector<std::string>> lines = OutboxLines(ws);
    if (!lines)
        return;  // sent again from it later; the publisher knows each by its identity
    std::vector<std::string> kept;
    for (std::string& line : *lines) {
        if (setAside.count(line))
            continue;
        const std::optional<PublisherRequest> request = ReadOutboxLine(line);
        if (request && done.count(request->id))
            continue;
        kept.push_back(std::move(line));
    }
    // A request taken out but still in the file after a failure here is
    // sent again, and the publisher knows it by its identity.
    if (kept.empty())
        RemoveFile(ws.WorkFile(kRequestOutboxFile));
    else
        WriteTextFileAtomic(ws.WorkFile(kRequestOutboxFile), kept, Flush::Later);
}

// Appends `lines` to the working folder's `file`, which keeps only its
// latest `kept` lines: once it holds about twice as many (by its size at
// `bytesPerLine` a line) it is rewritten whole with the latest. A file that
// cannot be written keeps nothing of them: it is a record for the user's
// words, and the work it records goes on without it (the event log says so).
void AppendKeepingLatest(Workspace& ws, std::string_view file, const std::vector<std::string>& lines,
                         std::size_t kept, std::uintmax_t bytesPerLine) {
    if (ws.paths.WorkingDir.empty() || lines.empty())
        return;
    const std::filesystem::path path = ws.WorkFile(file);
    if (const int error = AppendTextLines(path, lines); error != kFileOk) {
        AppendEvent(ws,
                    std::string(file) + " could not be written (file error " + std::to_string(error) + ")");
        return;
    }
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) <= 2 * kept * bytesPerLine || ec)
        return;
    std::optional<std::vector<std::string>> all = ReadTextLines(path);
    if (!all || all->size() <= kept)
        return;
    all->erase(all->begin(), all->end() - static_cast<std::ptrdiff_t>(kept));
    WriteTextFileAtomic(path, *all, Flush::Later);
}

// The size of a line of kRequestRunsFile and of kRequestsSentFile, about,
// by which each is cut back to its latest lines.
constexpr std::uintmax_t kRunLineBytes = 48;
constexpr std::uintmax_t kSentLineBytes = 160;

// A line that leaves the outbox unsent, and why.
struct Unsent {
    std::string line;
    std::string why;
};

// Lines that can never be sent (they read as no request, or as one the
// publisher's request file cannot carry): kept beside the outbox, told once
// and logged. False when they could not be kept there: they stay where they
// are.
bool SetAside(Workspace& ws, const std::vector<Unsent>& unsent) {
    if (unsent.empty())
        return true;
    std::vector<std::string> lines;
    std::vector<std::string> whys;
    for (const Unsent& item : unsent) {
        lines.push_back(item.line);
        if (std::find(whys.begin(), whys.end(), item.why) == whys.end())
            whys.push_back(item.why);
    }
    std::string why;
    for (const std::string& each : whys)
        why += (why.empty() ? "" : "; ") + each;
    const std::string aside = std::string(kRequestOutboxFile) + std::string(kSetAsideExtension);
    const std::string what = std::to_string(lines.size()) + " line(s) of " + std::string(kRequestOutboxFile) +
                             " cannot be sent to the publisher (" + why + ")";
    if (const int error = AppendTextLines(ws.WorkFile(aside), lines); error != kFileOk) {
        AppendEvent(ws, what + " and could not be kept in " + aside + " (file error " +
                            std::to_string(error) + "); they stay where they are");
        return false;
    }
    AppendEvent(ws, what + "; they were kept in " + aside);
    Tell(ws.platform,
         "Some changes made on this workstation could not be sent to the publisher (" + why +
             "). What was kept of them is in \"" + aside +
             "\"; please look at the changes you made since the publisher last applied them, and tell the "
             "publisher of any that are missing.",
         std::string(kNetworkSharingTitle), MsgIcon::Exclamation);
    return true;
}

// What handing requests on in order came to.
struct Handed {
    std::set<std::string> done;                  // the identities sent, or dropped with no publisher
    std::map<std::string, std::string> refused;  // identities never to be sent, and why
    std::size_t waiting = 0;                     // from the first that could not be sent on
    std::string why;
};

// Hands the requests on oldest first, the consecutive ones of one sender
// together, until a sending fails: the requests of a run reach the shared
// folder in the order they were made, which the publisher counts on.
Handed HandOn(Workspace& ws, const std::vector<PublisherRequest>& requests) {
    Handed handed;
    for (std::size_t first = 0; first < requests.size();) {
        std::size_t end = first + 1;
        while (end < requests.size() && requests[end].senderId == requests[first].senderId)
            ++end;
        const std::vector<PublisherRequest> batch(requests.begin() + static_cast<std::ptrdiff_t>(first),
                                                  requests.begin() + static_cast<std::ptrdiff_t>(end));
        const Delivery delivery = ws.Requests().Deliver(ws, batch);
        for (const Delivery::Refusal& refusal : delivery.refused)
            handed.refused.emplace(refusal.id, refusal.why);
        if (delivery.outcome == Delivery::Outcome::Waits) {
            handed.why = delivery.why;
            for (std::size_t i = first; i < requests.size(); ++i)
                handed.waiting += handed.refused.count(requests[i].id) ? 0 : 1;
            break;
        }
        std::vector<std::string> sent;
        for (const PublisherRequest& request : batch) {
            if (handed.refused.count(request.id))
                continue;
            handed.done.insert(request.id);
            if (delivery.outcome == Delivery::Outcome::Sent)
                sent.push_back(OutboxLine(request));
        }
        AppendKeepingLatest(ws, kRequestsSentFile, sent, kRequestsSentKept, kSentLineBytes);
        first = end;
    }
    return handed;
}

// The lines of `lines` that hold a request handing on refused, with why.
std::vector<Unsent> RefusedLines(const std::vector<std::string>& lines, const Handed& handed) {
    std::vector<Unsent> refused;
    if (handed.refused.empty())
        return refused;
    for (const std::string& line : lines) {
        const std::optional<PublisherRequest> request = ReadOutboxLine(line);
        if (!request)
            continue;
        if (const auto found = handed.refused.find(request->id); found != handed.refused.end())
            refused.push_back({line, found->second});
    }
    return refused;
}

// The lines kept beside the outbox leave it, with the requests sent.
void TakeOutSent(Workspace& ws, const Handed& handed, const std::vector<Unsent>& setAside) {
    std::set<std::string> lines;
    for (const Unsent& item : setAside)
        lines.insert(item.line);
    if (!handed.done.empty() || !lines.empty())
        TakeOut(ws, handed.done, lines);
}

void TellWaiting(Workspace& ws, WaitingTold told, std::size_t waiting, const std::string& why) {
    if (told == WaitingTold::Silently)
        return;
    AppendEvent(ws,
                std::to_string(waiting) + " request(s) to the publisher wait on this workstation: " + why);
    // The publisher's own requests wait beside its data, which holds their
    // changes and publishes them: sent on a later tick, or by its next start
    // to whichever workstation publishes then. Nothing is for its user to do.
    if (RightsOf(ws.paths.NetUserStatus).publishes)
        return;
    if (told == WaitingTold::ChangeMade) {
        if (std::exchange(ws.requestNumbering.toldWaiting, true))
            return;
        Tell(ws.platform,
             "This change was made on this workstation, but it has not reached the publisher yet (" + why +
                 "). It waits on this workstation and is sent when the shared folder can be written again. "
                 "Please do not enter it again.",
             std::string(kNetworkSharingTitle), MsgIcon::Exclamation);
    } else {
        Tell(ws.platform,
             "Changes made on this workstation have not all reached the publisher yet (" + why +
                 "): " + std::to_string(waiting) +
                 " request(s) wait on this workstation and are sent when the shared folder can be written "
                 "again. Please do not enter those changes again.",
             std::string(kNetworkSharingTitle), MsgIcon::Exclamation);
    }
}

}  // namespace

std::vector<PublisherRequest> WaitingRequests(const Workspace& ws) {
    std::vector<PublisherRequest> requests;
    for (const std::string& line : OutboxLines(ws).value_or(std::vector<std::string>{})) {
        if (std::optional<PublisherRequest> request = ReadOutboxLine(line))
            requests.push_back(std::move(*request));
    }
    return requests;
}

void TellRequestNotSent(Workspace& ws, const std::string& code, const std::string& why) {
    AppendEvent(ws, "Request " + code + " not sent to the publisher: " + why);
    Tell(ws.platform,
         "This change was made on this workstation but could not be sent to the publisher (" + why +
             "). Please tell the publisher of it.",
         std::string(kNetworkSharingTitle), MsgIcon::Exclamation);
}

namespace {

// This process's run: its token, made with its first request or when the
// program begins to share.
RequestNumbering& ThisRun(Workspace& ws) {
    RequestNumbering& numbering = ws.requestNumbering;
    const long pid = static_cast<long>(::getpid());
    if (numbering.run.empty() || numbering.pid != pid) {
        numbering.run = RandomHex(16);
        numbering.pid = pid;
        numbering.made = 0;
        numbering.recorded = false;
    }
    return numbering;
}

}  // namespace

std::string NextRequestId(Workspace& ws) {
    RequestNumbering& numbering = ThisRun(ws);
    return numbering.run + "-" + std::to_string(++numbering.made);
}

void BeginRequestRun(Workspace& ws) {
    RequestNumbering& numbering = ThisRun(ws);
    if (numbering.recorded || ws.paths.WorkingDir.empty())
        return;
    std::string began;
    if (const Clock* clock = ws.platform.clock) {
        const LocalDateTime now = clock->Now();
        began =
            ShortDateText(now.date, clock->MonthFirst()) + " " + LongTimeText(now.time, clock->MonthFirst());
    }
    AppendKeepingLatest(ws, kRequestRunsFile, {numbering.run + " " + began}, kRequestRunsKept, kRunLineBytes);
    numbering.recorded = true;
}

std::vector<OwnRequestRun> OwnRequestRuns(const Workspace& ws) {
    std::vector<OwnRequestRun> runs;
    if (ws.paths.WorkingDir.empty() || !ws.WorkFileExists(kRequestRunsFile))
        return runs;
    for (const std::string& line :
         ReadTextLines(ws.WorkFile(kRequestRunsFile)).value_or(std::vector<std::string>{})) {
        const std::size_t blank = line.find(' ');
        const std::string token = line.substr(0, blank);
        // A token as an identity carries it: letters and digits.
        if (!ReadRequestIdentity(token + "-1"))
            continue;
        runs.push_back(
            {token, blank == std::string::npos ? std::string() : TrimBlanks(line.substr(blank + 1))});
    }
    return runs;
}

std::vector<PublisherRequest> SentRequests(const Workspace& ws) {
    std::vector<PublisherRequest> requests;
    if (ws.paths.WorkingDir.empty() || !ws.WorkFileExists(kRequestsSentFile))
        return requests;
    for (const std::string& line :
         ReadTextLines(ws.WorkFile(kRequestsSentFile)).value_or(std::vector<std::string>{})) {
        if (std::optional<PublisherRequest> request = ReadOutboxLine(line))
            requests.push_back(std::move(*request));
    }
    return requests;
}

void QueueRequest(Workspace& ws, std::string_view code, std::string_view senderId,
                  std::vector<std::string> fields, Sending sending) {
    const PublisherRequest request = MakeRequest(ws, code, senderId, std::move(fields));
    if (JournalledChange* change = ws.store.openChange) {
        change->Queue(request);
        return;
    }
    // An outbox that cannot be read is not written over: what waits there
    // would be lost. The request is sent at once instead.
    std::optional<std::vector<std::string>> lines = OutboxLines(ws);
    if (lines)
        lines->push_back(OutboxLine(request));
    if (const int error = lines ? WriteTextFileAtomic(ws.WorkFile(kRequestOutboxFile), *lines) : kFileIoError;
        error != kFileOk) {
        AppendEvent(ws, "Request " + request.code + " sent without waiting in " +
                            std::string(kRequestOutboxFile) + " (file error " + std::to_string(error) + ")");
        // Sent after those that wait, in their order; it cannot wait for a
        // later try itself when it fails.
        std::vector<std::string> outbox = OutboxLines(ws).value_or(std::vector<std::string>{});
        std::vector<PublisherRequest> requests;
        for (const std::string& line : outbox) {
            if (std::optional<PublisherRequest> waiting = ReadOutboxLine(line))
                requests.push_back(std::move(*waiting));
        }
        requests.push_back(request);
        const Handed handed = HandOn(ws, requests);
        outbox.push_back(OutboxLine(request));
        std::vector<Unsent> refused = RefusedLines(outbox, handed);
        const bool kept = SetAside(ws, refused);
        if (!kept)
            refused.clear();
        TakeOutSent(ws, handed, refused);
        if (const auto found = handed.refused.find(request.id); found != handed.refused.end()) {
            if (!kept)
                TellRequestNotSent(ws, request.code, found->second);
        } else if (!handed.done.count(request.id)) {
            TellRequestNotSent(ws, request.code, handed.why);
        }
        return;
    }
    if (sending == Sending::Now)
        SendWaitingRequests(ws, WaitingTold::ChangeMade);
}

OutboxSend SendWaitingRequests(Workspace& ws, WaitingTold told) {
    OutboxSend result;
    if (ws.store.openChange)
        return result;
    const std::vector<std::string> lines = OutboxLines(ws).value_or(std::vector<std::string>{});
    if (lines.empty())
        return result;
    std::vector<PublisherRequest> requests;
    for (const std::string& line : lines) {
        if (std::optional<PublisherRequest> request = ReadOutboxLine(line))
            requests.push_back(std::move(*request));
    }
    const Handed handed = HandOn(ws, requests);
    result.sent = handed.done.size();
    result.waiting = handed.waiting;
    // The lines that can never be sent, in their order: damaged ones, and
    // requests handing on refused. They leave the outbox only once they are
    // kept beside it.
    std::vector<Unsent> unsent;
    for (const std::string& line : lines) {
        const std::optional<PublisherRequest> request = ReadOutboxLine(line);
        if (!request && !line.empty())
            unsent.push_back({line, "what was kept of a request is damaged"});
        else if (const auto found = request ? handed.refused.find(request->id) : handed.refused.end();
                 found != handed.refused.end())
            unsent.push_back({line, found->second});
    }
    if (!SetAside(ws, unsent))
        unsent.clear();
    TakeOutSent(ws, handed, unsent);
    if (result.waiting > 0)
        TellWaiting(ws, told, result.waiting, handed.why);
    else
        ws.requestNumbering.toldWaiting = false;
    return result;
}

}  // namespace varsen
