/*
 * Splits the student identifier off the front of a request's text and finds the record it stands
 * for. What the reading yields goes into the search, and a search that ends in 0 is answered with
 * the refusal, worded by the same kind of key. A name is looked up as it stands, while a number no
 * record holds is followed through the number changes of the exceptions file.
 */
#include "sharing/requests/RequestStudent.h"

#include <vector>

#include "base/Text.h"
#include "store/Workspace.h"
#include "store/formats/Exceptions.h"
#include "store/lookup/StudentLookup.h"
#include "store/opening/RecordLookup.h"
#include "store/records/StudentRecord.h"

namespace varsen {

std::optional<NamedStudent> ReadStudentIdent(std::string_view text) {
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        // The bracket takes the first place, so the number has close - 1 characters: "[123] x" has
        // close 4 and gives "123", with " x" as the rest.
        std::string number = TrimBlanks(text.substr(1, close - 1));
        if (number.empty())
            return std::nullopt;
        return NamedStudent{true, std::move(number), std::string(text.substr(close + 1))};
    }
    // Without the filling, a text shorter than the field would make the last substr start beyond
    // its end, which throws.
    std::string padded(text);
    if (padded.size() < kStudentNameWidth)
        padded.resize(kStudentNameWidth, ' ');
    std::string name = padded.substr(0, kStudentNameWidth);
    if (TrimBlanks(name).empty())
        return std::nullopt;
    return NamedStudent{false, std::move(name), padded.substr(kStudentNameWidth)};
}

namespace {

// The number a student took where it left `number`, by the exceptions
// file's number changes; nullopt when none left it.
std::optional<std::string> NumberTakenFor(const std::vector<ExceptionLine>& lines, std::string_view number) {
    // Pairs of neighbouring lines are tried from the end of the file, so the last change away from
    // a number wins.
    for (std::size_t i = lines.size(); i-- > 1;) {
        const ExceptionLine& left = lines[i - 1];
        const ExceptionLine& taken = lines[i];
        if (left.number == number && taken.number != number && !taken.number.empty() &&
            left.name == taken.name && left.dayCode == taken.dayCode)
            return taken.number;
    }
    return std::nullopt;
}

}  // namespace

long FindNamedStudent(Workspace& ws, const NamedStudent& named) {
    if (!named.byNumber)
        return FindRecordByName(ws, named.key);
    if (const long record = FindRecordByNumber(ws, named.key); record != 0)
        return record;
    const std::optional<std::vector<ExceptionLine>> lines = ReadExceptions(ws.paths.WorkingDir);
    if (!lines)
        return 0;
    // Each step leads to a number taken later; a chain never needs more
    // steps than the file has lines (a loop of changes back ends there).
    std::string number = named.key;
    for (std::size_t step = 0; step < lines->size(); ++step) {
        const std::optional<std::string> taken = NumberTakenFor(*lines, number);
        if (!taken)
            return 0;
        // With changes 5 to 7 and 7 to 9, a request naming 5 ends at the record of 9.
        number = *taken;
        if (const long record = FindRecordByNumber(ws, number); record != 0)
            return record;
    }
    return 0;
}

RequestOutcome StudentNotFound(const NamedStudent& named) {
    if (named.byNumber)
        return RefuseRequest("no student has the number " + named.key);
    return RefuseRequest("no student is named " + TrimRight(named.key));
}

}  // namespace varsen
