#include "sharing/UserTable.h"

#include <algorithm>
#include <system_error>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "store/formats/CsvFields.h"

namespace varsen {

namespace fs = std::filesystem;

std::optional<std::vector<UserTableLine>> ReadUserTable(const fs::path& sharedFolder) {
    if (sharedFolder.empty())
        return std::nullopt;
    // A free table wins over a lock left behind beside it.
    std::optional<std::vector<std::string>> lines;
    for (std::string_view name : {kUserTableFile, kUserTableHeldFile}) {
        const fs::path path = ResolveFileName(sharedFolder, name);
        std::error_code ec;
        if (fs::is_regular_file(path, ec) && (lines = ReadTextLines(path)))
            break;
    }
    if (!lines)
        return std::nullopt;
    std::vector<UserTableLine> table;
    for (const std::string& line : *lines) {
        if (TrimBlanks(line).empty())
            continue;
        std::vector<std::string> fields = ReadCsvLine(line);
        fields.resize(std::max<std::size_t>(fields.size(), 4));
        table.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return table;
}

const UserTableLine* FindUser(const std::vector<UserTableLine>& table, std::string_view id) {
    if (id.empty())
        return nullptr;
    const std::string wanted = LowerAscii(id);
    for (const UserTableLine& user : table) {
        if (LowerAscii(user.userName) == wanted || LowerAscii(user.alternativeId) == wanted)
            return &user;
    }
    return nullptr;
}

}  // namespace varsen
