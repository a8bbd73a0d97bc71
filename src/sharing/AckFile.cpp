/*
 * Appends a publisher's answer to a user's file in the shared folder, unless the same answer to
 * the same request still waits there. SendAck has AckWaits search the file under its three names,
 * builds a CSV line only when nothing matches, and passes it on to be appended under the temporary
 * name.
 */
#include "sharing/AckFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/StationNotices.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/CsvFields.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// Whether an answer of kind `ackType` to the request `requestId` stands in
// one of `files`.
bool AckWaits(const std::vector<std::optional<fs::path>>& files, std::string_view ackType,
              std::string_view requestId) {
    for (const std::optional<fs::path>& file : files) {
        // A name without a path, or a file that gives no lines to read, counts as holding no
        // answer.
        const std::optional<std::vector<std::string>> lines =
            file ? ReadTextLines(*file) : std::optional<std::vector<std::string>>();
        for (const std::string& line : lines.value_or(std::vector<std::string>{})) {
            const std::vector<std::string> fields = ReadCsvLine(line);
            // The identity is the third field: "REJ,text,17" matches kind REJ and request 17,
            // while a two-field line, written without an identity, never matches.
            if (fields.size() > 2 && fields[0] == ackType && fields[2] == requestId)
                return true;
        }
    }
    return false;
}

}  // namespace

int SendAck(Workspace& ws, std::string_view netUser, std::string_view ackType, std::string_view text,
            std::string_view requestId) {
    const fs::path shared = SharedFolder(ws);
    const auto ackFile = UserFile(shared, netUser, kAckExtension);
    const auto appendFile = UserFile(shared, netUser, kAckAppendExtension);
    // Stays the result when either name gives no path, so that case is logged and returned as a
    // failure too.
    int error = kPathNotFound;
    if (ackFile && appendFile) {
        std::vector<std::string> lines;
        // An answer without an identity can't be matched to an earlier one, so it is appended
        // every time.
        if (requestId.empty() ||
            !AckWaits({ackFile, appendFile, UserFile(shared, netUser, kAckReadingExtension)}, ackType,
                      requestId)) {
            std::vector<std::string> fields{std::string(ackType), std::string(text)};
            if (!requestId.empty())
                fields.emplace_back(requestId);
            lines.push_back(CsvLine(fields));
        }
        // Written already, it may wait under the append's name, left by an
        // append cut short: an append of nothing delivers it.
        error = lines.empty() && !PathExists(*appendFile)
                    ? kFileOk
                    : AppendUnderTemporaryName(*ackFile, *appendFile, {}, lines).error;
    }
    // The entry carries the answer's text, which may now stand nowhere else.
    if (error != kFileOk) {
        AppendEvent(ws, "Acknowledgement " + std::string(ackType) + " to " + std::string(netUser) +
                            " not written (file error " + std::to_string(error) + "): " + std::string(text));
    }
    return error;
}

}  // namespace varsen
