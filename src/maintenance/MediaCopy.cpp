#include "maintenance/MediaCopy.h"

#include <optional>
#include <system_error>

#include "base/FileSystem.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTempSuffix = ".tmp";

fs::path TempPathOf(const fs::path& folder, const std::string& name) {
    return folder / (name + std::string(kTempSuffix));
}

// The bytes the copy of `item` holds, from the source's bytes.
std::string CopyBytes(const MediaCopyItem& item, const std::string& source) {
    switch (item.kind) {
        case MediaCopyKind::Records: {
            const std::size_t length = item.recordLength == 0 ? 1 : item.recordLength;
            return source.substr(0, source.size() / length * length);
        }
        case MediaCopyKind::StudentsToEndMarker: {
            std::string copy;
            for (std::size_t at = 0; at + kStudentRecordLength <= source.size(); at += kStudentRecordLength) {
                copy.append(source, at, kStudentRecordLength);
                const std::string_view name = std::string_view(source).substr(at, kStudentNameWidth);
                if (name.find(kEndMarkerName) != std::string_view::npos)
                    break;
            }
            return copy;
        }
        case MediaCopyKind::Lines: {
            std::vector<std::string> lines;
            std::size_t start = 0;
            while (start < source.size()) {
                const std::size_t nl = source.find('\n', start);
                std::size_t end = nl == std::string::npos ? source.size() : nl;
                if (end > start && source[end - 1] == '\r')
                    --end;
                lines.emplace_back(source, start, end - start);
                if (nl == std::string::npos)
                    break;
                start = nl + 1;
            }
            return JoinCrlf(lines);
        }
    }
    return source;
}

// Writes one item's copy under its temporary name; 0 or a file error.
int WriteTemp(const fs::path& folder, const MediaCopyItem& item) {
    int error = kFileOk;
    const std::optional<std::string> source = ReadFileBytes(item.source, error);
    if (!source)
        return error == kFileOk ? kFileIoError : error;
    return WriteFileAtomic(TempPathOf(folder, item.targetName), CopyBytes(item, *source));
}

bool FolderReachable(const fs::path& folder) {
    std::error_code ec;
    return fs::is_directory(folder, ec);
}

void RemoveTemps(const fs::path& folder, const std::vector<MediaCopyItem>& items) {
    for (const MediaCopyItem& item : items)
        RemoveFile(TempPathOf(folder, item.targetName));
}

}  // namespace

MediaCopyResult CopyToMedia(const fs::path& mediaFolder, const std::vector<MediaCopyItem>& items,
                            const std::function<MediaErrorChoice(const MediaCopyError&)>& onError,
                            const std::function<void(std::size_t)>& onFile) {
    MediaCopyResult result;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MediaCopyItem& item = items[i];
        if (onFile)
            onFile(i);
        while (true) {
            const bool reachable = FolderReachable(mediaFolder);
            const int error = reachable ? WriteTemp(mediaFolder, item) : kPathNotFound;
            if (error == kFileOk) {
                ++result.copied;
                break;
            }
            const MediaErrorChoice choice =
                onError ? onError({item.targetName, error, !reachable}) : MediaErrorChoice::Abort;
            if (choice == MediaErrorChoice::Retry)
                continue;
            if (choice == MediaErrorChoice::Abort || !reachable) {
                RemoveTemps(mediaFolder, items);
                result.outcome = MediaCopyOutcome::Aborted;
                return result;
            }
            result.failed.push_back(item.targetName);
            break;
        }
    }
    if (!result.failed.empty()) {
        RemoveTemps(mediaFolder, items);
        result.outcome = MediaCopyOutcome::Incomplete;
        return result;
    }
    // Every copy is whole: now they replace the previous backup.
    for (const MediaCopyItem& item : items) {
        std::error_code ec;
        fs::rename(TempPathOf(mediaFolder, item.targetName), ResolveFileName(mediaFolder, item.targetName),
                   ec);
        if (ec)
            result.failed.push_back(item.targetName);
    }
    SyncFolder(mediaFolder);
    result.outcome = result.failed.empty() ? MediaCopyOutcome::Complete : MediaCopyOutcome::Incomplete;
    return result;
}

}  // namespace varsen
