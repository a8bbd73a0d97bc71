#include "printing/EditorNotice.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "platform/Platform.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

std::optional<std::string> SignedOnPublisher(const Workspace& ws) {
    if (Lower(ws.paths.NetUserStatus.substr(0, 3)) != "edi" || ws.paths.SharingPath.empty())
        return std::nullopt;
    std::error_code error;
    std::vector<std::string> markers;
    for (const auto& entry : std::filesystem::directory_iterator(ws.paths.SharingPath, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".pub" && entry.is_regular_file(error))
            markers.push_back(name);
    }
    if (markers.empty())
        return std::nullopt;
    const std::string first = *std::min_element(markers.begin(), markers.end());
    return first.substr(0, first.find('.'));
}

bool ShowEditorNotice(Workspace& ws) {
    const std::optional<std::string> publisher = SignedOnPublisher(ws);
    if (!publisher)
        return false;
    Tell(ws.platform,
         *publisher + " is logged on as publisher. Student " + ws.settings.VarsenTerm +
             "s may not be up to date if the publisher is currently entering infractions.",
         "Please note:", MsgIcon::Information);
    return true;
}

}  // namespace varsen
