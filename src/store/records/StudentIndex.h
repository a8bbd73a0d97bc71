#pragma once
// When a record of another student file is the same student as one of this
// file: a record with a student number is that student when the numbers
// agree, one without a number when the stored names agree; a record without
// a number goes by its name alone. Blank numbers never match one another.
// The start-up's data merge and the merge tools of the utilities window
// both match by this rule.
#include <map>
#include <string>
#include <string_view>

#include "store/records/StudentRecord.h"

namespace varsen {

// A field that holds nothing but blanks (or bytes never written).
bool IsBlankField(std::string_view field);

class StudentIndex {
public:
    // Records `record` as standing at `at`; the first record added for a
    // number or name is the one found.
    void Add(const StudentRecord& record, long at);
    // Where the first record that is the same student as `other` stands, or -1.
    long Find(const StudentRecord& other) const;

private:
    std::map<std::string, long> byNumber_;
    std::map<std::string, long> byName_;
    std::map<std::string, long> byNameWithoutNumber_;
};

}  // namespace varsen
