#include "app/UnclearedSlips.h"

#include <string>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

// The first field of a line as the list's writer leaves it: up to the first
// comma, without the blanks and quotes around it.
std::string FirstField(std::string_view line) {
    std::string field = TrimBlanks(line.substr(0, line.find(',')));
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
        field = field.substr(1, field.size() - 2);
    return field;
}

}  // namespace

bool SlipsMayNotBeCleared(const Workspace& ws) {
    const std::optional<std::vector<std::string>> lines = ReadTextLines(ws.WorkFile(kSlipListFile));
    if (!lines || lines->empty())
        return false;
    return FirstField(lines->front()) != kSlipsClearedMark;
}

bool UnclearedSlipsCheck(Workspace& ws) {
    if (!SlipsMayNotBeCleared(ws))
        return false;
    const MsgAnswer answer =
        Ask(ws.platform, {std::string(kUnclearedSlipsQuestion), std::string(kUnclearedSlipsTitle),
                          MsgButtons::YesNo, MsgIcon::Question, 0});
    return answer == MsgAnswer::Yes;
}

}  // namespace varsen
