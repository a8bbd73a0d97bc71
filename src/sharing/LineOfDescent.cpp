/*
 * Decides whether the working folder's data descends from the latest publication in the shared
 * folder, by comparing publish sequences. When it does not, the publication can be copied over the
 * local data and the question asked again.
 */
#include "sharing/LineOfDescent.h"

#include <optional>
#include <string>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "sharing/PublishSequence.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/opening/OpenFiles.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// Line 1 of the working folder's pubseq.dat; nullopt where there is none.
std::optional<std::string> LocalSequenceLine(const Workspace& ws) {
    if (!ws.WorkFileExists(kPublishSequenceFile))
        return std::nullopt;
    const std::optional<PublishSequenceLines> lines =
        ReadPublishSequenceFile(ws.WorkFile(kPublishSequenceFile));
    // A file that is there but cannot be read gives an empty line, not nullopt, so the event tells
    // it apart from data never published.
    return lines ? lines->sequence : std::string();
}

}  // namespace

bool DataFollows(const Workspace& ws, const std::optional<PublishedStudentFile>& latest) {
    // With nothing published, or with the start-of-line file present, no sequence is compared.
    if (!latest || ws.WorkFileExists(kStartOfLineFile))
        return true;
    const std::optional<std::string> line = LocalSequenceLine(ws);
    const PublishSequence local = line ? TrustedSequence(*line) : PublishSequence{};
    return !PublishedBefore(local, latest->sequence);
}

bool DataFollowsLatestPublication(const Workspace& ws, const fs::path& shared) {
    return DataFollows(ws, FindPublishedStudentFile(shared, ws.dates.VRSDIR));
}

bool TakeLatestPublication(Workspace& ws, const fs::path& shared) {
    const std::optional<PublishedStudentFile> latest = FindPublishedStudentFile(shared, ws.dates.VRSDIR);
    // Logged before the copy, so that the event names the sequence this workstation held until
    // now.
    AppendEvent(ws, "This workstation's data (" +
                        LocalSequenceLine(ws).value_or(std::string(kNeverPublished)) +
                        ") does not follow the latest publication " +
                        (latest ? latest->sequence.Text() : std::string(kNeverPublished)) +
                        ": it takes that publication before it publishes");
    CloseAllFiles(ws);
    ws.Fetch().CopyDataFiles(ws, shared, ws.paths.WorkingDir);
    OpenFiles(ws, OpenMode::SkipCheck);
    // Both sides are read again, so the answer rests on what the working folder holds after the
    // copy.
    return DataFollowsLatestPublication(ws, shared);
}

}  // namespace varsen
