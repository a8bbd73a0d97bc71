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

// The shared folder's files addressed to `user` (a safe name), in name
// order, each with the sender part of its name.
std::vector<std::pair<fs::path, std::string>> MessageFilesFor(const fs::path& shared,
                                                              const std::string& user) {
    const std::string prefix = LowerAscii(user) + ".";
    std::vector<std::pair<fs::path, std::string>> files;
    std::error_code ec;
    for (fs::directory_iterator it(shared, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string lower = LowerAscii(name);
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc) || !lower.starts_with(prefix) ||
            !lower.ends_with(kMessageExtension) || name.size() <= prefix.size() + kMessageExtension.size())
            continue;
        files.push_back(
            {it->path(), name.substr(prefix.size(), name.size() - prefix.size() - kMessageExtension.size())});
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::optional<ReceivedMessage> CheckMyMessages(Workspace& ws) {
    if (ws.paths.SharingPath.empty())
        return std::nullopt;
    const std::optional<std::string> user = SafeName(ws.paths.UserId);
    if (!user)
        return std::nullopt;
    for (const auto& [file, senderPart] : MessageFilesFor(fs::path(ws.paths.SharingPath), *user)) {
        std::error_code ec;
        // The file name is all that names the sender; it is taken only when
        // the sharing users hold that user.
        const std::string sender = NameFromSafeName(senderPart);
        if (sender.empty() || !ws.Sharing().KnownSender(ws, sender)) {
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
    const std::optional<std::string> from = SafeName(ws.paths.UserId);
    const std::optional<std::string> addressee = SafeName(to);
    if (!from || !addressee)
        return kPathNotFound;
    const std::optional<fs::path> file =
        JoinInside(fs::path(ws.paths.SharingPath), *addressee + "." + *from + std::string(kMessageExtension));
    if (!file)
        return kPathNotFound;
    return AppendTextLines(*file, {ws.paths.UserId + ": " + std::string(text)});
}

}  // namespace varsen
