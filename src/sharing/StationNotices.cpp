#include "sharing/StationNotices.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "sharing/AckFile.h"
#include "sharing/Publish.h"
#include "sharing/SharedFolderFiles.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/CsvFields.h"
#include "store/opening/OpenFiles.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// Shows the refusals of a taken acknowledgement file, in order, each text up
// to its first comma; lines of any other kind are passed over. The file is
// removed afterwards.
void ShowRefusals(Workspace& ws, const fs::path& taken) {
    const std::optional<std::vector<std::string>> lines = ReadTextLines(taken);
    if (!lines) {
        AppendEvent(ws, "The acknowledgements " + taken.filename().string() + " could not be read");
        return;
    }
    for (const std::string& line : *lines) {
        const std::vector<std::string> fields = ReadCsvLine(line);
        if (fields.size() > 1 && fields[0] == kRefusedAck)
            Tell(ws.platform, fields[1], std::string(kRefusalTitle), MsgIcon::Exclamation);
    }
    RemoveFile(taken);
}

void TakeRefusals(Workspace& ws, const fs::path& shared) {
    const auto ack = UserFile(shared, ws.paths.UserId, kAckExtension);
    const auto taken = UserFile(shared, ws.paths.UserId, kAckReadingExtension);
    if (!ack || !taken)
        return;
    // Left by a reading that was cut short: its refusals may not have been
    // seen, and the publisher's new file cannot take its name meanwhile.
    if (Exists(*taken))
        ShowRefusals(ws, *taken);
    if (!Exists(*ack))
        return;
    if (const int error = RenameNoReplace(*ack, *taken); error != kFileOk) {
        AppendEvent(ws, "The acknowledgements " + ack->filename().string() +
                            " wait: the file could not be taken (" + FileErrorText(error) + ")");
        return;
    }
    ShowRefusals(ws, *taken);
}

// The publisher published new data since this workstation last looked: the
// tickle becomes the sign-on marker again, and the data are fetched.
void TakeTickle(Workspace& ws, const fs::path& shared) {
    const auto tickle = UserFile(shared, ws.paths.UserId, kTickleExtension);
    const auto marker = UserFile(shared, ws.paths.UserId, kSignedOnExtension);
    if (!tickle || !marker || !Exists(*tickle))
        return;
    // A sign-on marker made again meanwhile already says the same.
    if (RenameNoReplace(*tickle, *marker) != kFileOk && Exists(*marker))
        RemoveFile(*tickle);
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
    TakeTickle(ws, shared);
    TestBenchLine(ws, "Exit CheckForAck");
}

}  // namespace varsen
