#include "sharing/AckFile.h"

#include <string>

#include "base/FileSystem.h"
#include "sharing/SharedFolderFiles.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/CsvFields.h"

namespace varsen {

int SendAck(Workspace& ws, std::string_view netUser, std::string_view ackType, std::string_view text) {
    const std::filesystem::path shared = SharedFolder(ws);
    const auto ackFile = UserFile(shared, netUser, kAckExtension);
    const auto appendFile = UserFile(shared, netUser, kAckAppendExtension);
    int error = kPathNotFound;
    if (ackFile && appendFile) {
        const std::string line = CsvLine({std::string(ackType), std::string(text)});
        error = AppendUnderTemporaryName(*ackFile, *appendFile, {}, {line}).error;
    }
    if (error != kFileOk) {
        AppendEvent(ws, "Acknowledgement " + std::string(ackType) + " to " + std::string(netUser) +
                            " not written (file error " + std::to_string(error) + "): " + std::string(text));
    }
    return error;
}

}  // namespace varsen
