#include "sharing/PublisherBump.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "platform/Platform.h"
#include "sharing/Publish.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/requests/UnpublishedChanges.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/formats/CsvFields.h"

namespace varsen {

namespace fs = std::filesystem;

void EndBumpedOff(Workspace& ws, const fs::path& shared, std::string_view ending) {
    const std::optional<fs::path> notice = UserFile(shared, PublisherMarkerName(ws), kBumpOffExtension);
    const std::optional<std::vector<std::string>> lines =
        notice ? ReadTextLines(*notice) : std::optional<std::vector<std::string>>();
    std::size_t pos = 0;
    const std::string bumper =
        lines && !lines->empty() ? PrintableExcerpt(NextCsvField(lines->front(), pos)) : std::string();
    const std::string text = "A user at " + bumper + " has bumped you off as Publisher. " +
                             std::string(ending) + UnpublishedChangesAtBump(ws, shared);
    // Told from here on. The box cannot be one step with a write: a stop
    // between the two, whichever came first, tells it twice or not at all,
    // and a stop at the box (the user away, the power gone) is far likelier
    // than one in the moment before it.
    if (notice)
        RemoveFile(*notice);
    Tell(ws.platform, text, "VRS", MsgIcon::Exclamation);
    ForgetUnpublishedChanges(ws);
    EndProgram(ws);
}

void EndIfBumpedOff(Workspace& ws, const fs::path& shared) {
    const bool publisher =
        NetRoleOf(ws.paths.NetUserStatus) == NetRole::Publisher || ws.paths.SimplePublisher;
    if (shared.empty() || !publisher)
        return;
    if (OwnPublisherStanding(ws, shared) == PublisherStanding::BumpedOff)
        EndBumpedOff(ws, shared, kBumpedNotPublished);
}

}  // namespace varsen
