#include "sharing/SharedFolderFiles.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <system_error>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "sharing/FolderClock.h"
#include "store/Workspace.h"

namespace varsen {

namespace fs = std::filesystem;

fs::path SharedFolder(const Workspace& ws) {
    return ws.paths.SharingPath.empty() ? fs::path() : fs::path(ws.paths.SharingPath);
}

std::vector<fs::path> FilesWithExtension(const fs::path& folder, std::string_view extension) {
    std::vector<fs::path> found;
    if (folder.empty())
        return found;
    const std::string wanted = LowerAscii(extension);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= wanted.size() || LowerAscii(name.substr(name.size() - wanted.size())) != wanted)
            continue;
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<fs::path> UserFile(const fs::path& folder, std::string_view id, std::string_view extension) {
    const std::optional<std::string> safe = SafeName(id);
    if (!safe || folder.empty())
        return std::nullopt;
    return ResolveFileName(folder, *safe + std::string(extension));
}

std::string SequenceRequestName(std::string_view station, std::string_view safeNumber) {
    return std::string(station) + "+" + std::string(safeNumber) + std::string(kSequenceRequestExtension);
}

std::vector<fs::path> SequenceRequestsTo(const fs::path& shared, std::string_view station) {
    const std::string prefix = LowerAscii(std::string(station) + "+");
    const std::string older = LowerAscii(std::string(station) + std::string(kSequenceRequestExtension));
    std::vector<fs::path> found;
    for (fs::path& question : FilesWithExtension(shared, kSequenceRequestExtension)) {
        const std::string name = LowerAscii(question.filename().string());
        if (name.starts_with(prefix) || name == older)
            found.push_back(std::move(question));
    }
    return found;
}

namespace {

// Keeps the whole lines of a file an append was cut short in: a last line
// without its line end is dropped (it would run into the next line appended),
// and a file left empty begins with the header again. Returns the bytes
// dropped, or the file error.
int KeepWholeLines(const fs::path& temp, const std::vector<std::string>& header, std::size_t& dropped) {
    int error = kFileOk;
    const std::optional<std::string> bytes = ReadFileBytes(temp, error);
    if (!bytes)
        return error;
    const std::size_t end = bytes->rfind('\n');
    std::string kept = end == std::string::npos ? std::string() : bytes->substr(0, end + 1);
    dropped = bytes->size() - kept.size();
    if (kept.empty())
        kept = JoinCrlf(header);
    if (kept == *bytes)
        return kFileOk;
    return WriteFileAtomic(temp, kept);
}

// Takes back lines appended to `temp` that cannot reach the reader now:
// `temp` is cut back to the `before` bytes it held and given the name
// `final` again, or removed when the append `made` it. Says whether the
// lines still stand whole in the file after all.
bool TakeBackAppend(const fs::path& final, const fs::path& temp, std::uintmax_t before, bool made,
                    std::size_t appendedBytes) {
    if (made ? RemoveFile(temp) == kFileOk : TruncateFile(temp, before) == kFileOk) {
        if (!made)
            RenameNoReplace(temp, final);
        return false;
    }
    // Cut back it could not be: the file tells whether the lines are whole
    // in it (the next append delivers them with its own) or half-written
    // (the next append drops the half line).
    std::error_code ec;
    const std::uintmax_t now = fs::file_size(temp, ec);
    return !ec && now == before + appendedBytes;
}

}  // namespace

LeftAppend PutBackLeftAppend(const fs::path& final, const fs::path& temp,
                             const std::vector<std::string>& header) {
    LeftAppend left;
    const std::optional<std::chrono::milliseconds> age = AgeOnFolderClock(temp, FileStamp::Changed);
    if (!age || *age <= StaleHoldAge() || PathExists(final))
        return left;
    left.error = KeepWholeLines(temp, header, left.droppedBytes);
    if (left.error == kFileOk)
        left.error = RenameNoReplace(temp, final);
    left.putBack = left.error == kFileOk;
    return left;
}

namespace {

// How often an append starts again because the file under the temporary
// name was taken away before its lines were in it.
constexpr int kAppendTries = 5;

// One try of AppendUnderTemporaryName. nullopt when the file under the
// temporary name was taken away before the lines were in it (given back
// under the final name by its reader, or by another append of the same
// writer): the lines go in on the next try, never into a file made again
// without its first lines.
std::optional<SharedAppend> TryAppend(const fs::path& final, const fs::path& temp,
                                      const std::vector<std::string>& header,
                                      const std::vector<std::string>& lines) {
    SharedAppend result;
    if (PathExists(temp)) {
        result.error = KeepWholeLines(temp, header, result.droppedBytes);
        if (result.error == kFileNotFound)
            return std::nullopt;
        if (result.error != kFileOk)
            return result;
        // The reader has not taken the file yet: the new lines wait with the
        // ones left here until it has.
        if (PathExists(final)) {
            result.error = AppendTextLinesToExisting(temp, lines);
            if (result.error == kFileNotFound)
                return std::nullopt;
            result.waiting = result.error == kFileOk;
            return result;
        }
        // Given back under the final name meanwhile, or now.
        if (result.error = RenameNoReplace(temp, final);
            result.error != kFileOk && result.error != kFileNotFound)
            return result;
        result.error = kFileOk;
    }
    // The length the file had before these lines: what a failure puts back.
    std::uintmax_t before = 0;
    bool made = false;
    int taken = RenameNoReplace(final, temp);
    if (taken == kFileOk) {
        std::error_code ec;
        before = fs::file_size(temp, ec);
        if (ec) {
            if (ec == std::errc::no_such_file_or_directory)
                return std::nullopt;
            result.error = FileErrorFromErrno(ec.value());
            RenameNoReplace(temp, final);
            return result;
        }
    } else if (taken == kFileNotFound) {
        // No file waits (or the reader took it this moment): a new one.
        made = true;
        before = JoinCrlf(header).size();
        taken = WriteNewTextFile(temp, header);
        if (taken != kFileOk && taken != kFileAlreadyExists)
            RemoveFile(temp);
    }
    if (taken != kFileOk) {
        result.error = taken;
        return result;
    }
    if (result.error = AppendTextLinesToExisting(temp, lines); result.error != kFileOk) {
        if (result.error == kFileNotFound)
            return std::nullopt;
        result.waiting = TakeBackAppend(final, temp, before, made, JoinCrlf(lines).size());
        return result;
    }
    result.error = RenameNoReplace(temp, final);
    if (result.error == kFileAlreadyExists) {
        // Another append of the same user made a new file meanwhile: these
        // lines go with the next append.
        result.error = kFileOk;
        result.waiting = true;
    } else if (result.error == kFileNotFound) {
        // Given back under the final name with these lines in it.
        result.error = kFileOk;
    } else if (result.error != kFileOk) {
        result.waiting = TakeBackAppend(final, temp, before, made, JoinCrlf(lines).size());
    }
    return result;
}

}  // namespace

SharedAppend AppendUnderTemporaryName(const fs::path& final, const fs::path& temp,
                                      const std::vector<std::string>& header,
                                      const std::vector<std::string>& lines) {
    for (int attempt = 1; attempt <= kAppendTries; ++attempt) {
        if (std::optional<SharedAppend> appended = TryAppend(final, temp, header, lines))
            return *appended;
    }
    SharedAppend result;
    result.error = kFileNotFound;
    return result;
}

}  // namespace varsen
