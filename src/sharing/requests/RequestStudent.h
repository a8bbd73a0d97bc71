#pragma once
// The student a request names, as every handler of the publisher finds it:
// a StudentIdent ("[" number "]", or the 28-character name field) at the
// start of a payload text, and the record of the student it names.
#include <optional>
#include <string>
#include <string_view>

#include "sharing/requests/RequestLine.h"

namespace varsen {

struct Workspace;

// The edit mark of a record the publisher changed on behalf of a request.
inline constexpr std::string_view kPublisherMark = "W";

// A student named by number (`key` is the number without blanks) or by name
// (`key` is the name field, blank-padded again to 28 characters: the reader
// may have dropped its trailing blanks), and the text after the identifier.
struct NamedStudent {
    bool byNumber = false;
    std::string key;
    std::string rest;
};

// The identifier at the start of `text`; nullopt when it names nobody (an
// unclosed "[", an empty number, a blank name).
std::optional<NamedStudent> ReadStudentIdent(std::string_view text);

// The record of the student, 0 when no student of the file is it. A number
// no student holds that a student left (a change made on a workstation
// whose data were older than the student's number change) names the
// student that took it: the publisher's exceptions file holds each number
// change as two lines of one day and name, the number left and the number
// taken, which lead from the number to the one the student holds now.
long FindNamedStudent(Workspace& ws, const NamedStudent& named);

// The refusal of a request whose student the file does not hold.
RequestOutcome StudentNotFound(const NamedStudent& named);

}  // namespace varsen
