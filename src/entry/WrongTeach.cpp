#include "entry/WrongTeach.h"

#include <string>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentWrites.h"
#include "store/formats/StaffTable.h"

namespace varsen {

namespace {

bool EmptyOrLeadingBlank(std::string_view text) {
    return text.empty() || text.front() == ' ';
}

}  // namespace

std::string PreselectStaffCode(const StaffTable& table, std::string_view typedCode) {
    if (typedCode.empty())
        return {};
    for (const StaffRow& row : table.rows) {
        if (!row.code.empty() && row.code.front() == typedCode.front())
            return row.code;
    }
    return {};
}

WrongTeachView OpenWrongTeach(Workspace& ws, std::string_view typedCode) {
    // A table with no rows was never loaded (or its file was empty): reading
    // it now is what lets the window offer the school's codes.
    if (ws.staff.rows.empty())
        LoadStaffTable(ws.staff, ws.paths.WorkingDir);
    WrongTeachView view;
    view.notice = std::string(typedCode) + " is not in your staff list";
    view.codes.reserve(ws.staff.rows.size());
    for (const StaffRow& row : ws.staff.rows)
        view.codes.push_back(row.code);
    view.preselected = PreselectStaffCode(ws.staff, typedCode);
    view.addCaption = "Add: " + std::string(typedCode);
    return view;
}

std::optional<std::string> WrongTeachChoice(std::string_view comboText) {
    if (EmptyOrLeadingBlank(comboText))
        return std::nullopt;
    return std::string(comboText);
}

MessageRequest WrongTeachTryAgainMessage() {
    return {"Please enter or select a valid staff code", "Try Again ...", MsgButtons::Ok,
            MsgIcon::Exclamation, 0};
}

WrongTeachAddResult WrongTeachAdd(Workspace& ws, std::string_view typedCode) {
    WrongTeachAddResult result;
    if (EmptyOrLeadingBlank(typedCode))
        return result;

    const StaffTable before = ws.staff;
    StaffAddResult added = AddStaffMember(ws.staff, typedCode);
    if (!added.added) {
        result.outcome = WrongTeachAddOutcome::Refused;
        result.message = std::move(added.message);
        return result;
    }
    // The code stays in this workstation's table whatever the role: the entry
    // it was typed for needs it. Whether the publisher hears of it is the
    // role's route for a new entry; the file and the request are one change
    // (the publisher's change of the request line, when it applies one).
    const std::string newCode = ws.staff.FindKey(added.key)->code;
    const bool sends = SendsRequest(CheckChangeAllowed(ws));
    if (const int error = RewriteWithRequests(
            ws, "New staff code " + newCode, kStaffFile, StaffFileLines(ws.staff),
            SendingIf(sends, [&] { SendRequest(ws, kStaffRequestCode, ws.paths.UserId, {newCode}); }));
        error != 0) {
        ws.staff = before;
        result.outcome = WrongTeachAddOutcome::Refused;
        result.message = "The staff list could not be saved (" + FileErrorText(error) +
                         "), so the staff code was not added.";
        return result;
    }
    result.outcome = WrongTeachAddOutcome::Added;
    result.key = std::move(added.key);
    return result;
}

}  // namespace varsen
