#include "sharing/requests/StaffGroupRequestHandlers.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/WrongTeach.h"
#include "platform/Platform.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/requests/RequestStudent.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/formats/GroupFile.h"
#include "store/formats/StaffTable.h"
#include "store/records/CurrentStudent.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// The month names of the request logs. Other programs of the school find the
// logs by these names, the one of the ninth month included.
constexpr std::array<std::string_view, 12> kLogMonthNames{
    "January", "February", "March",    "April",   "May",      "June",
    "July",    "August",   "Sepember", "October", "November", "December",
};
constexpr std::string_view kLogFilePrefix = "Log For ";
constexpr std::string_view kLogFileExtension = ".txt";

constexpr char kGroupCaptionSeparator = '-';

RequestOutcome AddGroup(Workspace& ws, const std::string& groupText) {
    if (groupText.size() < 2 || groupText[1] != kGroupCaptionSeparator)
        return RefuseRequest("the new group is not a flag character followed by - and its name");
    const std::string character = groupText.substr(0, 1);
    const std::string caption = groupText.substr(2);
    const GroupFile file(ws.paths.WorkingDir);
    GroupFileReading reading = file.Read();
    // Without a group file the publisher has the groups the windows list
    // and write where there is none, as the sender's window had them.
    if (reading.error != kFileOk && !file.Exists())
        reading = {{std::begin(kDefaultGroups), std::end(kDefaultGroups)}, kFileOk};
    if (reading.error != kFileOk)
        return RefuseRequest("the group file could not be read (" + FileErrorText(reading.error) + ")");
    // Letters are compared exactly: "b" is free beside a group "B".
    for (const std::string& group : reading.groups) {
        if (group.starts_with(character))
            return RefuseRequest("The letter for your flag: " + groupText + " is already in use.");
    }
    if (const std::optional<std::string> problem = NewGroupProblem(character, caption, reading.groups))
        return RefuseRequest(*problem);
    // The new group goes first; every line of the file follows it whole.
    std::vector<std::string> groups;
    groups.reserve(reading.groups.size() + 1);
    groups.push_back(groupText);
    groups.insert(groups.end(), reading.groups.begin(), reading.groups.end());
    // Written by a journalled change: inside the publisher's change for the
    // request line it joins it, so that the group and the note that its line
    // was applied reach the disk together and a stop never applies it twice.
    JournalledChange change(ws, "New group " + groupText);
    change.TellWhenFinished({});  // a request applied for its sender
    change.Rewrite(kFlagFile, GroupFileLines(groups));
    if (const int error = change.Commit(); error != kFileOk)
        return RefuseRequest("the group file could not be written (" + FileErrorText(error) + ")");
    return RequestOutcome::Applied();
}

RequestOutcome SetStudentFlags(Workspace& ws, std::string_view text) {
    const std::optional<NamedStudent> named = ReadStudentIdent(text);
    if (!named)
        return RefuseRequest("the request does not name a student");
    if (!IsFlagRegister(named->rest))
        return RefuseRequest("the flags of the request are not " + std::to_string(kFlagRegisterWidth) +
                             " flag characters");
    const long recordNumber = FindNamedStudent(ws, *named);
    if (recordNumber == 0)
        return StudentNotFound(*named);

    ScopedCurrentStudent scope(ws.store);
    StudentRecord& student = scope.MakeCurrent(recordNumber);
    student.SetFlags(named->rest);
    student.SetEditMark(kPublisherMark);
    if (const int error = ws.store.students.Write(recordNumber, student.Bytes()); error != kFileOk)
        return RefuseRequest("the student record could not be written (" + FileErrorText(error) + ")");
    return RequestOutcome::Applied();
}

}  // namespace

std::string RequestLogFileName(const Workspace& ws) {
    const std::chrono::month month = Today(ws).month();
    if (!month.ok())
        return {};
    return std::string(kLogFilePrefix) + std::string(kLogMonthNames[static_cast<unsigned>(month) - 1]) +
           std::string(kLogFileExtension);
}

RequestOutcome ReqLog(Workspace& ws, const RequestLine& request) {
    if (request.payload.size() != 1)
        return RefuseRequest("the request does not hold one text");
    const fs::path shared = SharedFolder(ws);
    const std::string name = RequestLogFileName(ws);
    if (shared.empty() || name.empty())
        return RefuseRequest("this publisher keeps no request log");
    // The fields as they were read, the reply flag left out: no field holds
    // a comma or a line end, so the line reads back field by field.
    const std::string line = request.date + "," + request.time + "," + request.senderId + "," +
                             request.stationUser + "," + request.payload[0];
    // One write of the whole line: a reader never finds half of it.
    if (const int error = AppendTextLines(ResolveFileName(shared, name), {line}); error != kFileOk)
        return RefuseRequest("the request log could not be written (" + FileErrorText(error) + ")");
    return RequestOutcome::Applied();
}

RequestOutcome ReqTKL(Workspace& ws, const RequestLine& request) {
    return ReqLog(ws, request);
}

RequestOutcome ReqStf(Workspace& ws, const RequestLine& request) {
    if (request.payload.size() != 1)
        return RefuseRequest("the request does not hold one staff code");
    // Sent blank-padded to four characters.
    const std::string& sent = request.payload[0];
    const std::string code = TrimBlanks(sent);
    // A table never read would be written back holding the new code alone.
    if (ws.staff.rows.empty())
        LoadStaffTable(ws.staff, ws.paths.WorkingDir);
    if (ws.staff.rows.empty())
        return RefuseRequest("the staff list of the publisher could not be read");
    if (ws.staff.FindCode(code))
        return RequestOutcome::Applied();
    // A code the table could not take is refused without asking.
    StaffTable probe = ws.staff;
    if (StaffAddResult check = AddStaffMember(probe, code); !check.added)
        return RefuseRequest(check.message);

    // Each part is the request line's, as the sender's workstation wrote it.
    const auto quoted = [](std::string_view part) { return PrintableExcerpt(part, kExcerptLength, 1); };
    const MsgAnswer answer = Ask(
        ws.platform, {"At " + quoted(request.time) + " on " + quoted(request.date) + " " +
                          quoted(request.senderId) + " has requested that a new staff code: " + quoted(sent) +
                          " be added from " + quoted(request.stationUser) + "'s computer station.",
                      "New Staff Code: " + quoted(sent), MsgButtons::YesNo, MsgIcon::Question, 0});
    if (answer != MsgAnswer::Yes)
        return RefuseRequest(ws.paths.UserId + " has rejected your request to add staff member:" + sent);
    WrongTeachAddResult added = WrongTeachAdd(ws, code);
    if (added.outcome != WrongTeachAddOutcome::Added)
        return RefuseRequest(added.message.empty() ? "the staff code was not added" : added.message);
    return RequestOutcome::Applied();
}

RequestOutcome ReqFlg(Workspace& ws, const RequestLine& request) {
    if (request.payload.size() != 1 || request.payload[0].empty())
        return RefuseRequest("the request holds no group change");
    const std::string& payload = request.payload[0];
    switch (payload[0]) {
        case kNewGroupMark:
            return AddGroup(ws, payload.substr(1));
        case kStudentFlagsMark:
            return SetStudentFlags(ws, std::string_view(payload).substr(1));
        default:
            return RefuseRequest("the group change is neither a new group nor a student's flags");
    }
}

}  // namespace varsen
