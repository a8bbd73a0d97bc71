/*
 * Reads which student a request means, finds the record and words the refusal when there is none.
 * A text opening with '[' names the student by number, any other by a fixed-width name.
 */
#include "sharing/RequestStudent.h"

#include "base/Text.h"
#include "store/lookup/StudentLookup.h"
#include "store/opening/RecordLookup.h"
#include "store/records/StudentRecord.h"

namespace varsen {

std::optional<NamedStudent> ReadStudentIdent(std::string_view text) {
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        // "[123]ABC" gives the key "123" and the rest "ABC".
        std::string number = TrimBlanks(text.substr(1, close - 1));
        if (number.empty())
            return std::nullopt;
        return NamedStudent{true, std::move(number), std::string(text.substr(close + 1))};
    }
    // Padding first makes the cut at the name width valid for a short text too: its rest is then
    // empty.
    std::string padded(text);
    if (padded.size() < kStudentNameWidth)
        padded.resize(kStudentNameWidth, ' ');
    std::string name = padded.substr(0, kStudentNameWidth);
    if (TrimBlanks(name).empty())
        return std::nullopt;
    return NamedStudent{false, std::move(name), padded.substr(kStudentNameWidth)};
}

long FindNamedStudent(Workspace& ws, const NamedStudent& named) {
    return named.byNumber ? FindRecordByNumber(ws, named.key) : FindRecordByName(ws, named.key);
}

RequestOutcome StudentNotFound(const NamedStudent& named) {
    if (named.byNumber)
        return RefuseRequest("no student has the number " + named.key);
    return RefuseRequest("no student is named " + TrimRight(named.key));
}

}  // namespace varsen
