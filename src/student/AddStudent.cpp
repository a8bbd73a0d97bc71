/*
 * Checks the boxes of the add window, builds a new student record from them, appends it to the
 * student file and shows it. OpenAddStudent stops the network timers and AddStudentClosed starts
 * them again, so the two belong together. AddNewStudent runs the box helpers in turn and returns
 * at the first refusal with the box to mark. Once all boxes pass and the change is allowed, it
 * appends the record and sends any request inside one journalled change. The workspace's current
 * student then carries the result to ShowAddedStudent, which has to run after it.
 */
#include "student/AddStudent.h"

#include <algorithm>

#include "base/Cp1252.h"
#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/EntryWindow.h"
#include "store/ChangeJournal.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/WorkspaceStaff.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/Requests.h"
#include "store/formats/GroupFile.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "store/records/Names.h"
#include "store/records/StudentAppend.h"

namespace varsen {

namespace {

constexpr std::size_t kHighestGrade = 12;
constexpr std::size_t kEthnicCodeWidth = 2;
constexpr std::size_t kNewFlagSlots = 6;

}  // namespace

// Rewrites `box` only on success, so a refused code stays as it was typed. The second look-up
// turns the key found back into its code, which AddNewStudent later sends in the request.
std::optional<std::string> StaffKeyOf(Workspace& ws, std::string& box) {
    // A box the look-up filled before shows the code blank-padded.
    std::string code = TrimBlanks(box.substr(0, kStaffCodeLength));
    ValidateStaffCode(code);
    const std::string key = LookUpStaff(ws, code, StaffLookup::CodeToKey);
    if (ws.staff.FindKey(key) == nullptr)
        return std::nullopt;
    box = LookUpStaff(ws, key, StaffLookup::KeyToCode);
    return key;
}

AddStudentView OpenAddStudent(Workspace& ws) {
    ws.Timers().StopNetworkTimers();
    AddStudentView view;
    view.date = OpenYearDayText(ws.dates, Today(ws));
    GroupFileReading groups = GroupFile(ws.paths.WorkingDir).ReadForNewStudent();
    if (groups.error != kFileOk) {
        Tell(ws.platform, FileErrorText(groups.error) + " (" + std::string(kFlagFile) + ")");
        EndProgram(ws);
    }
    view.groups = std::move(groups.groups);
    // The comparison ignores case, and lines that differ only in case keep the order in which they
    // were read.
    std::stable_sort(view.groups.begin(), view.groups.end(), [](const std::string& a, const std::string& b) {
        return LowerCp1252(a) < LowerCp1252(b);
    });
    return view;
}

void AddStudentClosed(Workspace& ws) {
    ws.Timers().StartNetworking();
}

// "john smith" has its blank at 4, so it is rebuilt as "smith john" before the capitals are set.
StoredNameReading StoredNameOf(std::string_view nameBox) {
    const std::string name = TrimBlanks(nameBox);
    const std::size_t blank = name.find(' ');
    // Tested before the missing blank, because an empty name has no blank either and would get the
    // other warning.
    if (name.empty())
        return {std::nullopt, std::string(kNoNameWarning)};
    if (blank == std::string::npos)
        return {std::nullopt, std::string(kNoBlankWarning)};
    if (name.find(' ', blank + 1) != std::string::npos)
        return {std::nullopt, std::string(kTwoBlanksWarning)};
    return {CapitalizeName(name.substr(blank + 1) + " " + name.substr(0, blank)), {}};
}

std::optional<char> GradeCodeOf(std::string_view gradeBox, std::string_view gradeSpan) {
    const std::string box = UpperAscii(TrimBlanks(gradeBox));
    char code = '\0';
    // The length test keeps an empty box from being indexed and sends "AB" to the number branch,
    // which refuses it.
    if (box.size() == 1 && std::string_view("KABC").find(box[0]) != std::string_view::npos) {
        code = box[0];
    } else {
        // Only a box that begins with a number names a grade by its number.
        const std::size_t digit = box.starts_with('-') || box.starts_with('+') ? 1 : 0;
        if (box.size() <= digit || box[digit] < '0' || box[digit] > '9')
            return std::nullopt;
        const long grade = LeadingNumber(box);
        // Keeps the index inside kGradeCodes: "13" and "-1" both stop here.
        if (grade < 0 || grade > static_cast<long>(kHighestGrade))
            return std::nullopt;
        code = kGradeCodes[static_cast<std::size_t>(grade)];
    }
    // Applies to both branches: a letter is refused just like a number when the school's span
    // lacks its code.
    if (gradeSpan.find(code) == std::string_view::npos)
        return std::nullopt;
    return code;
}

std::string GradeSpanWarning(std::string_view schoolName, std::string_view gradeSpan) {
    return "Valid grades at " + std::string(schoolName) + " are: " + std::string(gradeSpan);
}

std::string StaffBoxLeft(std::string_view box) {
    if (box.empty())
        return std::string(kNoStaffCode);
    return LowerCp1252(box.substr(0, kStaffCodeLength));
}

std::string ToggleGroupFlag(std::string_view flags, std::string_view groupLine) {
    std::string register_(flags);
    if (groupLine.empty())
        return register_;
    const char letter = groupLine.front();
    if (const std::size_t at = register_.find(letter); at != std::string::npos)
        register_[at] = '?';
    else if (const std::size_t free = register_.find('?'); free != std::string::npos)
        register_[free] = letter;
    return register_;
}

NewStudentResult AddNewStudent(Workspace& ws, NewStudentForm& form) {
    ws.Timers().StopNetworkTimers();
    ws.DataChanged = true;
    NewStudentResult result;
    if (form.advisor.empty())
        form.advisor = kNoStaffCode;
    if (form.roll.empty())
        form.roll = kNoStaffCode;
    form.name = TrimBlanks(form.name);

    const StoredNameReading name = StoredNameOf(form.name);
    const auto refuse = [&result](std::string_view warning, NewStudentBox box) {
        result.warning = warning;
        result.box = box;
        return result;
    };
    if (!name.name)
        return refuse(name.warning, NewStudentBox::Name);
    // The staff boxes are rewritten as they are looked up, so they keep the codes found even when
    // a later box is refused.
    const std::optional<std::string> rollKey = StaffKeyOf(ws, form.roll);
    if (!rollKey)
        return refuse(kInvalidStaffCode, NewStudentBox::Roll);
    const std::optional<std::string> advisorKey = StaffKeyOf(ws, form.advisor);
    if (!advisorKey)
        return refuse(kInvalidStaffCode, NewStudentBox::Advisor);
    const std::optional<char> grade = GradeCodeOf(form.grade, ws.settings.GradeSpan);
    if (!grade)
        return refuse(GradeSpanWarning(ws.settings.SchoolName, ws.settings.GradeSpan), NewStudentBox::Grade);
    const std::string ethnic = UpperAscii(TrimBlanks(form.ethnic));
    if (ethnic.size() > kEthnicCodeWidth)
        return refuse(kEthnicWarning, NewStudentBox::Ethnic);
    const std::string flags = (TrimBlanks(form.flags) + std::string(kEmptyFlags)).substr(0, kNewFlagSlots);
    // Read as the biographical editor reads the same date.
    const DateBoxReading date = ReadDateBox(ws, DateBox::NewStudent, form.date);
    const std::optional<std::string>& since = date.code;
    if (!since)
        return refuse(DateBoxWarning(date, kDataSinceWarning, kDataSinceAfterTodayWarning,
                                     kDataSinceOutsideYearWarning),
                      NewStudentBox::Date);

    // Asked only after every box has passed. A refusal here returns with `added` false and an
    // empty warning.
    const ChangeRoute route = CheckChangeAllowed(ws, ChangeKind::Entry);
    if (route == ChangeRoute::Refused)
        return result;
    StudentRecord student = StudentRecord::NewStudent(*name.name, *since, ws.settings.DefaultStageMask,
                                                      route == ChangeRoute::Request);
    student.SetStudentNumber(form.number);
    student.SetRollStaffKey(*rollKey);
    student.SetPhone(form.phone);
    student.SetGradeCode(std::string(1, *grade));
    student.SetFlags(flags);
    student.SetEthnicCode(ethnic);
    student.SetAdvisorStaffKey(*advisorKey);

    // The student, the end marker behind it and the request are one change:
    // the publisher never holds a student this workstation failed to write,
    // nor this workstation one the publisher never hears of.
    JournalledChange change(ws, "New student " + TrimBlanks(student.StudentName()));
    int error = AppendStudentRecord(ws.store, student);
    if (error == kFileOk) {
        // Reached only after a successful append, so a failed one sends nothing. The request
        // carries the staff codes left in the form, while the record holds the keys.
        if (SendsRequest(route)) {
            SendRequest(ws, kAddRequestCode, ws.paths.UserId,
                        {student.StudentName(), student.GradeCode(), student.Phone(), student.StudentNumber(),
                         form.roll, form.advisor, student.Flags()});
        }
        error = change.Commit();
    }
    if (error != kFileOk) {
        return refuse("The student was not added: the student file could not be written (" +
                          change.ErrorText(error) + ").",
                      NewStudentBox::None);
    }
    // The new student is the last record, so the count after the append is its number.
    MakeCurrent(ws.store, ws.store.RecordCount, student);
    result.added = true;
    return result;
}

void ShowAddedStudent(Workspace& ws) {
    // Held by value, so that the student and its number outlast whatever closing the window does
    // to the current record.
    const StudentRecord student = ws.store.CurrentStudent;
    const long recordNumber = ws.store.CurrentRecordNumber;
    ws.StudentWindow().CloseRecordWindow(ws);
    MakeCurrent(ws.store, recordNumber, student);
    ws.StudentWindow().Video(ws);
}

}  // namespace varsen
