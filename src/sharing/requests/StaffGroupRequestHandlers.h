#pragma once
// The publisher's handlers of the requests that log a workstation's doings,
// add a staff code or change the groups: each takes one request line whose
// payload has its code's field count (the caller checks it). A handler that
// cannot apply its request changes nothing and says why; the caller answers
// the sender with that reason.
#include "sharing/requests/RequestLine.h"

namespace varsen {

struct Workspace;

// The first character of a "FLG" payload: a new group, or a student's flags.
inline constexpr char kNewGroupMark = '+';
inline constexpr char kStudentFlagsMark = '>';

// The request log of the shared folder for the current month, as this
// publisher's clock has it: "Log For " + month name + ".txt".
std::string RequestLogFileName(const Workspace& ws);

// "LOG": the request's date, time, sender, station user and text appended
// as one line to the month's request log.
RequestOutcome ReqLog(Workspace& ws, const RequestLine& request);
// "TKL": logged as a "LOG" request is; its only other effect is the
// republication that follows every applied request file.
RequestOutcome ReqTKL(Workspace& ws, const RequestLine& request);
// "STF": a staff code another workstation added. A code the staff table
// holds already is applied without a word; otherwise the publisher's user
// is asked, and the code is added (as the staff-code window adds one) or
// the refusal names the user who refused it.
RequestOutcome ReqStf(Workspace& ws, const RequestLine& request);
// "FLG": "+" letter "-" caption adds a group in front of the group file;
// ">" + StudentIdent + six flags sets that student's flag register, marked
// "W". No request removes a group.
RequestOutcome ReqFlg(Workspace& ws, const RequestLine& request);

}  // namespace varsen
