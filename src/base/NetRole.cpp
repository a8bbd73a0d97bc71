#include "base/NetRole.h"

#include "base/Text.h"

#include <string>

namespace varsen {

NetRole NetRoleOf(std::string_view netUserStatus) {
    std::string word = LowerAscii(netUserStatus);
    std::string_view head = std::string_view(word).substr(0, 3);
    if (head == "pub")
        return NetRole::Publisher;
    if (head == "edi")
        return NetRole::Editor;
    if (head == "con")
        return NetRole::Contributor;
    if (head == "sub")
        return NetRole::Subscriber;
    if (head == "net" || word.starts_with("down"))
        return NetRole::NetworkDown;
    return NetRole::NotSharing;
}

}  // namespace varsen
