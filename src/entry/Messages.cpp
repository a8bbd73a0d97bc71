#include "entry/Messages.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/ActionWrites.h"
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

// While the addressee's workstation reads a message file, the file bears
// its name and this: a message sent meanwhile starts a new file.
constexpr std::string_view kTakenMessageSuffix = ".taken";

fs::path TakenMessageName(const fs::path& file) {
    fs::path taken = file;
    taken += kTakenMessageSuffix;
    return taken;
}

// The shared folder's message files addressed to `user`, in name order, each
// with its sender; one left taken by a reading that stopped counts under
// its own name.
std::vector<std::pair<fs::path, std::string>> MessageFilesFor(const fs::path& shared, std::string_view user) {
    const std::string wanted = LowerAscii(user);
    std::vector<std::pair<fs::path, std::string>> files;
    std::error_code ec;
    for (fs::directory_iterator it(shared, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc))
            continue;
        fs::path file = it->path();
        std::string name = file.filename().string();
        if (LowerAscii(name).ends_with(kTakenMessageSuffix)) {
            name.resize(name.size() - kTakenMessageSuffix.size());
            file.replace_filename(name);
        }
        const std::optional<MessageFileParts> parts = ParseMessageFileName(name);
        if (parts && LowerAscii(parts->to) == wanted)
            files.push_back({file, parts->from});
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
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
    const WriteKindForTesting messages(WriteKind::Message);
    if (ws.paths.SharingPath.empty())
        return std::nullopt;
    if (!SafeName(ws.paths.UserId))
        return std::nullopt;
    for (const auto& [file, sender] : MessageFilesFor(fs::path(ws.paths.SharingPath), ws.paths.UserId)) {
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
        // Taken under a private name before it is read, so that a message
        // sent meanwhile goes into a new file and is not removed with this one.
        int error = kFileOk;
        const std::optional<std::string> text = TakeFileHandedOver(file, TakenMessageName(file), error);
        if (!text)
            continue;
        if (error != kFileOk)
            AppendEvent(ws, "The read message \"" + file.filename().string() + "\" could not be removed (" +
                                FileErrorText(error) + ")");
        return ReceivedMessage{sender, *text};
    }
    return std::nullopt;
}

int SendMessage(Workspace& ws, std::string_view to, std::string_view text) {
    if (ws.paths.SharingPath.empty())
        return kPathNotFound;
    // Left where no other workstation looks, the message would never be read.
    if (!ws.Sharing().SharedFolderInReach(ws))
        return kDeviceUnavailable;
    const std::optional<std::string> name = MessageFileName(to, ws.paths.UserId);
    if (!name)
        return kPathNotFound;
    const std::optional<fs::path> file = JoinInside(fs::path(ws.paths.SharingPath), *name);
    if (!file)
        return kPathNotFound;
    return AppendTextLinesHandedOver(*file, {ws.paths.UserId + ": " + std::string(text)});
}

}  // namespace varsen
