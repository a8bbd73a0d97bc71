// The entries of the requests to the publisher (FuzzEntries.h): the request
// file the publisher applies, the progress and notes of a check that
// stopped, the outbox a workstation sends from, and the publisher's note of
// the changes it has not published.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "base/WorkFiles.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/FuzzSupport.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/requests/PublisherRequestCheck.h"
#include "sharing/requests/RequestFile.h"
#include "sharing/requests/RequestProgress.h"
#include "sharing/requests/UnpublishedChanges.h"
#include "store/JournalFormat.h"
#include "store/RequestOutbox.h"
#include "store/records/StudentRecord.h"

namespace varsen::fuzz {

namespace {

// The record files of the working folder as they stand.
std::string RecordFiles(const Station& station) {
    return ReadFileBytes(station.Work() / kStudentFile).value_or("") + "|" +
           ReadFileBytes(station.Work() / kExtensionFile).value_or("");
}

// The publisher's check as its timer runs it; what must hold of any: it
// writes nothing outside the shared and the working folder, never ends the
// program, and leaves no request file of `sender` taken or waiting; a
// second check applies nothing again.
std::string CheckTwice(Station& station, std::string_view sender) {
    const Tree before = TreeOf(station.root.Path());
    try {
        PublisherCheckForRequests(station.ws);
    } catch (const ProgramEndRequested&) {
        return "a request file ended the program";
    }
    const Tree after = TreeOf(station.root.Path());
    if (std::string outside = ChangedOutside(before, after, {"shared", "work"}); !outside.empty())
        return "outside the shared and the working folder: " + outside;
    for (std::string_view extension : {kRequestExtension, kRequestTakenExtension, kProgressExtension}) {
        if (after.contains("shared/" + std::string(sender) + std::string(extension)))
            return "the request file stays as " + std::string(sender) + std::string(extension);
    }
    const std::string applied = RecordFiles(station);
    try {
        PublisherCheckForRequests(station.ws);
    } catch (const ProgramEndRequested&) {
        return "a request file ended the program at the next check";
    }
    return RecordFiles(station) == applied ? std::string() : "the next check applied a request again";
}

// How often each history entry stands in the students' records.
std::multiset<std::string> Entries(const Station& station) {
    std::multiset<std::string> entries;
    const std::string bytes = ReadFileBytes(station.Work() / kStudentFile).value_or("");
    for (std::size_t at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength) {
        const StudentRecord student(bytes.substr(at, kStudentRecordLength));
        for (std::size_t cell = 0; cell < kHistoryCells; ++cell)
            entries.insert(student.Cell(cell));
    }
    return entries;
}

// The identities of the request lines of `lines`, read by `read`.
template <typename Read>
void IdentitiesOf(const std::optional<std::vector<std::string>>& lines, Read read,
                  std::set<std::string>& ids) {
    for (const std::string& line : lines.value_or(std::vector<std::string>{})) {
        if (const auto id = read(line); !id.empty())
            ids.insert(id);
    }
}

}  // namespace

FuzzResult RequestFileEntry(std::string_view bytes) {
    FuzzResult result;
    Station station("Publish", "pat");
    if (!station.root.Made() || !station.OpenRecords())
        return result;
    Put(station.Shared() / ("ed" + std::string(kRequestExtension)), bytes);
    result.broken = CheckTwice(station, "ed");
    return result;
}

FuzzResult RequestProgressEntry(std::string_view bytes) {
    FuzzResult result;
    Station station("Publish", "pat");
    if (!station.root.Made() || !station.OpenRecords())
        return result;
    const std::string day = station.ws.dates.dj;
    // A file the check took, with three entries for Adams Ann, each its own.
    const std::vector<std::string> entries{"Aab1 ." + day, "Bab2 ." + day, "Dcd3 ." + day};
    std::vector<std::string> lines{std::string(kRequestFileHeader)};
    for (std::size_t i = 0; i < entries.size(); ++i)
        lines.push_back("EVE,10/15/2026,9:30:00 AM,ed,His/Her,\"no\"#0123456789abcdef-" +
                        std::to_string(i + 1) + "," + entries[i] + "[Adams Ann]");
    Put(station.Shared() / ("ed" + std::string(kRequestTakenExtension)), JoinCrlf(lines));
    const std::vector<std::string_view> parts = Parts(bytes, 2);
    Put(station.Shared() / ("ed" + std::string(kProgressExtension)), parts[0]);
    Put(station.Work() / kAppliedRequestsFile, parts[1]);
    result.broken = CheckTwice(station, "ed");
    const std::multiset<std::string> held = Entries(station);
    for (const std::string& entry : entries) {
        if (result.broken.empty() && held.count(entry) > 1)
            result.broken = "the request of " + entry + " was applied twice";
    }
    return result;
}

FuzzResult OutboxEntry(std::string_view bytes) {
    FuzzResult result;
    Station station("Edit", "ed");
    if (!station.root.Made())
        return result;
    Workspace& ws = station.ws;
    Put(station.Work() / kRequestOutboxFile, bytes);
    std::set<std::string> waiting;
    for (const PublisherRequest& request : WaitingRequests(ws))
        waiting.insert(request.id);
    waiting.erase("");
    const Tree before = TreeOf(station.root.Path());
    SendWaitingRequests(ws, WaitingTold::HowMany);
    const Tree after = TreeOf(station.root.Path());
    if (std::string outside = ChangedOutside(before, after, {"shared", "work"}); !outside.empty()) {
        result.broken = "outside the shared and the working folder: " + outside;
        return result;
    }
    // Every request reached a request file, waits, or was set aside.
    std::set<std::string> found;
    for (const fs::path& file : FilesWithExtension(station.Shared(), kRequestExtension))
        IdentitiesOf(
            ReadTextLines(file),
            [](const std::string& line) {
                const ReadRequest read = ReadRequestLine(line);
                return read.request ? read.request->id : std::string();
            },
            found);
    for (const PublisherRequest& request : WaitingRequests(ws))
        found.insert(request.id);
    IdentitiesOf(
        ReadTextLines(station.Work() / (std::string(kRequestOutboxFile) + ".bad")),
        [](const std::string& line) {
            const auto request = ReadOutboxLine(line);
            return request ? request->id : std::string();
        },
        found);
    for (const std::string& id : waiting) {
        if (result.broken.empty() && !found.contains(id))
            result.broken = "the request " + id + " of the outbox was lost";
    }
    return result;
}

FuzzResult UnpublishedChangesEntry(std::string_view bytes) {
    FuzzResult result;
    Station station("Publish", "pat");
    if (!station.root.Made())
        return result;
    Workspace& ws = station.ws;
    Put(station.Work() / kUnpublishedChangesFile, bytes);
    Put(station.Work() / kNotPublishedFile, "");
    const Tree before = TreeOf(station.root.Path());
    UnpublishedChangesAtBump(ws, station.Shared());
    TellUnpublishedChangesLost(ws);
    const int told = station.prompter.messages;
    TellUnpublishedChangesLost(ws);
    if (std::string outside = ChangedOutside(before, TreeOf(station.root.Path()), {"work"}); !outside.empty())
        result.broken = "outside the working folder: " + outside;
    else if (station.prompter.messages != told)
        result.broken = "the changes lost were told twice";
    return result;
}

}  // namespace varsen::fuzz
