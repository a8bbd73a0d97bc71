#include "sharing/requests/AppliedRequestFiles.h"

#include <optional>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "sharing/PublishSequence.h"
#include "sharing/requests/RequestFile.h"
#include "sharing/requests/RequestLine.h"
#include "store/Workspace.h"
#include "store/formats/CsvFields.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

bool IsHeader(const std::string& line) {
    return ReadCsvLine(line).front() == kRequestFileHeader;
}

bool HasIdentity(std::string_view line) {
    const ReadRequest read = ReadRequestLine(line);
    return read.request && !read.request->id.empty();
}

}  // namespace

int KeepAppliedFile(const fs::path& taken, const fs::path& applied, const std::vector<std::string>& lines) {
    if (!PathExists(applied))
        return RenameNoReplace(taken, applied);
    const std::optional<std::vector<std::string>> earlier = ReadTextLines(applied);
    if (!earlier)
        return kFileNotFound;
    std::vector<std::string> joined = *earlier;
    if (joined.empty())
        joined.emplace_back(kRequestFileHeader);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!(i == 0 && IsHeader(lines[i])) && HasIdentity(lines[i]))
            joined.push_back(lines[i]);
    }
    // A stop between the two leaves the lines in both: the next check adds
    // them again, and their requests, seen, are not applied twice.
    if (const int error = WriteTextFileAtomic(applied, joined); error != kFileOk)
        return error;
    return RemoveFile(taken);
}

RequestsSeen PublishedRequestsOfThisData(const Workspace& ws, const fs::path& shared) {
    const std::optional<PublishedStudentFile> published = FindPublishedStudentFile(shared, ws.dates.VRSDIR);
    if (!published)
        return {};
    // A publication sealed by another publisher (one bumped off while it
    // copied, whose data this one does not hold) holds what this data may lack.
    const std::optional<PublishSequenceLines> local =
        ReadPublishSequenceFile(ws.WorkFile(kPublishSequenceFile));
    if (!local || TrustedSequence(local->sequence) != published->sequence)
        return {};
    // The year's runs and the recent ones, each from whichever of its copies is sound.
    RequestsSeen seen = RequestsSeen::ReadAt(
        [&](std::string_view name) { return ResolveFileName(shared, WithEnding(name, published->ending)); });
    return seen.Sound() ? seen : RequestsSeen{};
}

bool HoldsEveryRequest(const RequestsSeen& seen, std::string_view stem,
                       const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        const ReadRequest read = ReadRequestLine(line);
        if (read.request && !read.request->id.empty() && !seen.Seen(stem, read.request->id))
            return false;
    }
    return true;
}

std::vector<std::string> MarksOfLinesWithoutIdentity(const std::vector<std::string>& lines) {
    std::vector<std::string> marks;
    if (lines.empty())
        return marks;
    const bool headed = IsHeader(lines.front());
    for (std::size_t i = headed ? 1 : 0; i < lines.size(); ++i) {
        if (!TrimBlanks(lines[i]).empty() && !HasIdentity(lines[i]))
            marks.push_back("D " + std::to_string(headed ? i + 1 : i + 2));
    }
    return marks;
}

}  // namespace varsen
