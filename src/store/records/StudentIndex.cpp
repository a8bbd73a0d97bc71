/*
 * Matches students across files through three maps that Add fills and Find consults. Add puts a
 * record under its name and then in one of the other two maps, depending on whether it has a
 * number. That split lets Find see which names may stand for a numbered record.
 */
#include "store/records/StudentIndex.h"

#include <algorithm>

#include "base/Text.h"

namespace varsen {

namespace {

long Lookup(const std::map<std::string, long>& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? -1 : it->second;
}

}  // namespace

bool IsBlankField(std::string_view field) {
    return std::all_of(field.begin(), field.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

void StudentIndex::Add(const StudentRecord& record, long at) {
    const std::string number = TrimBlanks(record.StudentNumber());
    const std::string name = record.StudentName();
    byName_.try_emplace(name, at);
    if (IsBlankField(number)) {
        byNameWithoutNumber_.try_emplace(name, at);
    } else {
        byNumber_.try_emplace(number, at);
    }
}

long StudentIndex::Find(const StudentRecord& other) const {
    const std::string number = TrimBlanks(other.StudentNumber());
    const std::string name = other.StudentName();
    if (IsBlankField(number))
        return Lookup(byName_, name);
    const long byNumber = Lookup(byNumber_, number);
    // Only records stored without a number are tried by name, so namesakes with different numbers
    // stay apart.
    const long byName = Lookup(byNameWithoutNumber_, name);
    // A miss is -1, so max picks the single hit: -1 and 7 give 7.
    if (byNumber < 0 || byName < 0)
        return std::max(byNumber, byName);
    return std::min(byNumber, byName);
}

}  // namespace varsen
