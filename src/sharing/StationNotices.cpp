#include "sharing/StationNotices.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "sharing/AckFile.h"
#include "sharing/Publish.h"
#include "sharing/PublishSequence.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/StationMarkers.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/CsvFields.h"
#include "store/opening/OpenFiles.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// The refusals of a taken acknowledgement file, in order, each text up to
// its first comma; lines of any other kind are passed over. The file is
// removed afterwards.
void ReadRefusals(Workspace& ws, const fs::path& taken, std::vector<std::string>& refusals) {
    const std::optional<std::vector<std::string>> lines = ReadTextLines(taken);
    if (!lines) {
        AppendEvent(ws, "The acknowledgements " + taken.filename().string() + " could not be read");
        return;
    }
    for (const std::string& line : *lines) {
        const std::vector<std::string> fields = ReadCsvLine(line);
        if (fields.size() > 1 && fields[0] == kRefusedAck)
            refusals.push_back(fields[1]);
    }
    RemoveFile(taken);
}

// The most refusals one message lists; the event log keeps every one.
constexpr std::size_t kRefusalsListed = 10;

// One message for all the refusals of a tick, however many the publisher
// sent: a single refusal as it stands, several counted and the first of them
// listed. Each goes to the event log.
void ShowRefusals(Workspace& ws, const std::vector<std::string>& refusals) {
    if (refusals.empty())
        return;
    std::vector<std::string> logged;
    logged.reserve(refusals.size());
    for (const std::string& refusal : refusals)
        logged.push_back("Refused by the publisher: " + refusal);
    AppendEvent(ws, std::to_string(refusals.size()) + " request(s) refused by the publisher:");
    AppendEventLines(ws, logged);
    std::string text = PrintableExcerpt(refusals.front());
    if (refusals.size() > 1) {
        text = "The publisher did not apply " + std::to_string(refusals.size()) + " of your requests:\r\n";
        for (std::size_t i = 0; i < refusals.size() && i < kRefusalsListed; ++i)
            text += "\r\n" + PrintableExcerpt(refusals[i], kExcerptLength, 1);
        if (refusals.size() > kRefusalsListed) {
            text += "\r\n\r\n... and " + std::to_string(refusals.size() - kRefusalsListed) +
                    " more. The event log keeps every one.";
        }
    }
    Tell(ws.platform, text, std::string(kRefusalTitle), MsgIcon::Exclamation);
}

void TakeRefusals(Workspace& ws, const fs::path& shared) {
    const auto ack = UserFile(shared, ws.paths.UserId, kAckExtension);
    const auto taken = UserFile(shared, ws.paths.UserId, kAckReadingExtension);
    if (!ack || !taken)
        return;
    std::vector<std::string> refusals;
    // Left by a reading that was cut short: its refusals may not have been
    // seen, and the publisher's new file cannot take its name meanwhile.
    if (PathExists(*taken))
        ReadRefusals(ws, *taken, refusals);
    if (PathExists(*ack)) {
        if (const int error = RenameNoReplace(*ack, *taken); error != kFileOk) {
            AppendEvent(ws, "The acknowledgements " + ack->filename().string() +
                                " wait: the file could not be taken (" + FileErrorText(error) + ")");
        } else {
            ReadRefusals(ws, *taken, refusals);
        }
    }
    ShowRefusals(ws, refusals);
}

std::string FirstField(const std::vector<std::string>& lines, std::size_t line) {
    std::size_t pos = 0;
    return line < lines.size() ? NextCsvField(lines[line], pos) : std::string();
}

// This workstation's copy of the student as a recovery record: record 1
// names the sequence of the data set it comes from, record 2 is the student.
// Records the file holds beyond them are kept.
int OfferOwnCopy(const fs::path& recovery, const StudentRecord& own, const PublishSequence& mine) {
    std::string bytes = ReadFileBytes(recovery).value_or(std::string());
    StudentRecord label = own;
    label.SetStudentName(mine.Text());
    const std::string offered = label.Bytes() + own.Bytes();
    if (bytes.size() < offered.size())
        bytes.resize(offered.size(), '\0');
    bytes.replace(0, offered.size(), offered);
    return WriteFileAtomic(recovery, bytes);
}

// A workstation posted a student for recovery and asks whether this one
// holds a copy from a newer data set than the one the question names. The
// question's second line names the student: only that student's recovery
// record is answered, and only the questions about that student are asked
// again with this workstation's newer sequence. False when the question
// waits for its recovery record.
void AnswerSequenceRequest(Workspace& ws, const fs::path& shared, const fs::path& request,
                           const PublishSequence& mine) {
    const std::optional<std::vector<std::string>> lines = ReadTextLines(request);
    if (!lines)
        return;
    const PublishSequence posted = TrustedSequence(FirstField(*lines, 0));
    const std::string number = TrimRight(FirstField(*lines, 1));
    if (PublishedBefore(posted, mine)) {
        const auto recovery = UserFile(shared, number, kRecoveryRecordExtension);
        if (number.empty() || !recovery) {
            AppendEvent(ws, "The sequence request " + request.filename().string() +
                                " names no student; it is not answered");
        } else {
            // The posting workstation writes its recovery record after the
            // question: until it stands there, the question waits.
            if (!PathExists(*recovery))
                return;
            for (long n = 1; n <= ws.store.RecordCount; ++n) {
                const StudentRecord own(ws.store.students.Read(n));
                if (TrimRight(own.StudentNumber()) != number)
                    continue;
                if (const int error = OfferOwnCopy(*recovery, own, mine); error != kFileOk) {
                    AppendEvent(ws, "The recovery record " + recovery->filename().string() +
                                        " could not be answered (" + FileErrorText(error) + ")");
                    return;
                }
                for (const fs::path& other : FilesWithExtension(shared, kSequenceRequestExtension)) {
                    if (other == request)
                        continue;
                    const std::optional<std::vector<std::string>> asked = ReadTextLines(other);
                    if (asked && TrimRight(FirstField(*asked, 1)) == number)
                        WriteTextFileAtomic(other, {mine.Text(), number});
                }
                break;
            }
        }
    }
    RemoveFile(request);
}

// Every question to this workstation, one for each posted student.
void AnswerSequenceRequests(Workspace& ws, const fs::path& shared) {
    // Asked of this workstation by the name of its sign-on marker.
    const std::optional<std::string> own = StationMarkerName(ws);
    if (!own)
        return;
    const std::vector<fs::path> questions = SequenceRequestsTo(shared, *own);
    if (questions.empty())
        return;
    std::optional<PublishSequenceLines> local;
    if (ws.WorkFileExists(kPublishSequenceFile))
        local = ReadPublishSequenceFile(ws.WorkFile(kPublishSequenceFile));
    const PublishSequence mine = local ? TrustedSequence(local->sequence) : PublishSequence{};
    for (const fs::path& question : questions)
        AnswerSequenceRequest(ws, shared, question, mine);
}

// Whether this workstation signs on with a marker of its own: every role the
// log-on gives but the publisher's, which has its publisher marker.
bool SignsOnWithMarker(const Workspace& ws) {
    switch (NetRoleOf(ws.paths.NetUserStatus)) {
        case NetRole::Editor:
        case NetRole::Contributor:
        case NetRole::Subscriber:
            return true;
        default:
            return false;
    }
}

// The publisher published new data since this workstation last looked: the
// tickle becomes the sign-on marker again, and the data are fetched. A
// signed-on workstation whose marker and tickle are both gone (the publisher
// takes a tickle that stood unanswered too long for one a stopped
// workstation left) signs on again and fetches the data, as the tickle
// would have had it do.
void TakeTickle(Workspace& ws, const fs::path& shared) {
    const auto tickle = StationFile(ws, shared, kTickleExtension);
    const auto marker = StationFile(ws, shared, kSignedOnExtension);
    if (!tickle || !marker)
        return;
    if (PathExists(*tickle)) {
        // A sign-on marker made again meanwhile already says the same.
        if (RenameNoReplace(*tickle, *marker) != kFileOk && PathExists(*marker))
            RemoveFile(*tickle);
    } else if (!SignsOnWithMarker(ws) || PathExists(*marker)) {
        return;
    }
    if (!PathExists(*marker)) {
        if (const int error = WriteNewTextFile(*marker, {}); error != kFileOk && error != kFileAlreadyExists)
            AppendEvent(ws, "The sign-on marker " + marker->filename().string() + " could not be posted (" +
                                FileErrorText(error) + ")");
        else
            AppendEvent(ws, "Signed on again: " + marker->filename().string());
    }
    // The publisher's own files are the master copy; it never fetches.
    if (NetRoleOf(ws.paths.NetUserStatus) != NetRole::Publisher)
        ReloadAfterCopy(ws);
}

}  // namespace

void CheckForAck(Workspace& ws) {
    ws.Timers().StopNetworkTimers();
    const fs::path shared = SharedFolder(ws);
    if (shared.empty() || ws.paths.UserId.empty() || ws.store.CurrentRecordNumber > 0)
        return;
    TakeRefusals(ws, shared);
    AnswerSequenceRequests(ws, shared);
    TakeTickle(ws, shared);
    TestBenchLine(ws, "Exit CheckForAck");
}

}  // namespace varsen
