/*
 * Collects request identities from two places, the recorder's memory and the outbox file in the
 * working folder, and can empty both. An outbox that is missing or cannot be read counts as one
 * without lines.
 */
#include "support/OutboxRequests.h"

#include <optional>
#include <vector>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "store/JournalFormat.h"

namespace varsen::test {

namespace {

std::vector<std::string> OutboxLines(const std::filesystem::path& workingDir) {
    if (!FileExistsCi(workingDir, kRequestOutboxFile))
        return {};
    return ReadTextLines(ResolveFileName(workingDir, kRequestOutboxFile))
        .value_or(std::vector<std::string>{});
}

}  // namespace

std::set<std::string> RequestsMade(const RecordingRequests& requests,
                                   const std::filesystem::path& workingDir) {
    std::set<std::string> made;
    for (const RecordingRequests::Sent& sent : requests.sent)
        made.insert(sent.id);
    for (const std::string& line : OutboxLines(workingDir)) {
        // A line that does not parse is skipped here but still counted by RequestsWaiting: of
        // three lines with one unreadable, that returns 3 while at most two identities are added
        // here.
        if (const std::optional<PublisherRequest> request = ReadOutboxLine(line))
            made.insert(request->id);
    }
    return made;
}

void ForgetRequests(RecordingRequests& requests, const std::filesystem::path& workingDir) {
    requests.sent.clear();
    if (FileExistsCi(workingDir, kRequestOutboxFile))
        RemoveFile(ResolveFileName(workingDir, kRequestOutboxFile));
}

std::size_t RequestsWaiting(const std::filesystem::path& workingDir) {
    return OutboxLines(workingDir).size();
}

}  // namespace varsen::test
