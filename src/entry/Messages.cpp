#include "entry/Messages.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// A user id as one part of a message file name: its safe name with '.'
// escaped as well, since '.' parts the two ids.
std::optional<std::string> MessageNamePart(std::string_view id) {
    const std::optional<std::string> safe = SafeName(id);
    if (!safe)
        return std::nullopt;
    std::string out;
    for (char c : *safe)
        out += c == '.' ? std::string("%2E") : std::string(1, c);
    return out;
}

// The shared folder's message files addressed to `user`, in name order, each
// with its sender.
std::vector<std::pair<fs::path, std::string>> MessageFilesFor(const fs::path& shared, std::string_view user) {
    const std::string wanted = LowerAscii(user);
    std::vector<std::pair<fs::path, std::string>> files;
    std::error_code ec;
    for (fs::directory_iterator it(shared, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc))
            continue;
        const std::optional<MessageFileParts> parts = ParseMessageFileName(it->path().filename().string());
        if (parts && LowerAscii(parts->to) == wanted)
            files.push_back({it->path(), parts->from});
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::optional<std::string> MessageFileName(std::string_view to, std::string_view from) {
    const std::optional<std::string> toPart = MessageNamePart(to);
    const std::optional<std::string> fromPart = MessageNamePart(from);
    if (!toPart || !fromPart)
        return std::nullopt;
    return *toPart + "." + *fromPart + std::string(kMessageExtension);
}

std::optional<MessageFileParts> ParseMessageFileName(std::string_view name) {
    if (!LowerAscii(name).ends_with(kMessageExtension))
        return std::nullopt;
    const std::string_view stem = name.substr(0, name.size() - kMessageExtension.size());
    const std::size_t dot = stem.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    MessageFileParts parts{NameFromSafeName(stem.substr(0, dot)), NameFromSafeName(stem.substr(dot + 1))};
    // Built again, the ids must give this very name: that turns away a second
    // bare '.', an empty id and any other spelling of the same ids.
    const std::optional<std::string> rebuilt = MessageFileName(parts.to, parts.from);
    if (!rebuilt || LowerAscii(*rebuilt) != LowerAscii(name))
        return std::nullopt;
    return parts;
}

std::optional<ReceivedMessage> CheckMyMessages(Workspace& ws) {
    if (ws.paths.SharingPath.empty())
        return std::nullopt;
    if (!SafeName(ws.paths.UserId))
        return std::nullopt;
    for (const auto& [file, sender] : MessageFilesFor(fs::path(ws.paths.SharingPath), ws.paths.UserId)) {
        std::error_code ec;
        // The file name is all that names the sender; it is taken only when
        // the sharing users hold that user.
        if (!ws.Sharing().KnownSender(ws, sender)) {
            // Set aside, not deleted: a sender the user table does not hold
            // yet may still be genuine, and the text is kept for the office.
            fs::path aside = file;
            aside += ".refused";
            const bool kept = RenameNoReplace(file, aside) == kFileOk;
            AppendEvent(ws, "Message not shown: \"" + file.filename().string() +
                                "\" comes from a user who is not known; " +
                                (kept ? "it was set aside as \"" + aside.filename().string() + "\""
                                      : std::string("it was left where it is")));
            continue;
        }
        const std::optional<std::string> text = ReadFileBytes(file);
        if (!text)
            continue;
        fs::remove(file, ec);
        return ReceivedMessage{sender, *text};
    }
    return std::nullopt;
}

int SendMessage(Workspace& ws, std::string_view to, std::string_view text) {
    if (ws.paths.SharingPath.empty())
        return kPathNotFound;
    const std::optional<std::string> name = MessageFileName(to, ws.paths.UserId);
    if (!name)
        return kPathNotFound;
    const std::optional<fs::path> file = JoinInside(fs::path(ws.paths.SharingPath), *name);
    if (!file)
        return kPathNotFound;
    return AppendTextLines(*file, {ws.paths.UserId + ": " + std::string(text)});
}

}  // namespace varsen
