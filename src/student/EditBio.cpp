#include "student/EditBio.h"

#include <filesystem>
#include <functional>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/NotesStore.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/WorkspaceRules.h"
#include "store/WorkspaceStaff.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentRequests.h"
#include "store/changes/StudentWrites.h"
#include "store/formats/Exceptions.h"
#include "store/formats/GroupFile.h"
#include "store/formats/Secrets.h"
#include "store/lookup/StudentLookup.h"
#include "store/opening/RecordLookup.h"
#include "store/opening/RemoveStudent.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "store/records/Names.h"
#include "student/AddStudent.h"

namespace varsen {

namespace {

// The grade codes a grade number selects, 0 (K) to 12 (C).
constexpr std::string_view kGradeLetters = "K123456789ABC";
constexpr std::string_view kFreeFlag = "?";
constexpr std::size_t kFlagSlots = 6;
constexpr std::size_t kStaffBoxLength = 4;

// The OK handler's steps share the window's record and the one question of
// whether this workstation may change it.
class BioWriter {
public:
    BioWriter(Workspace& ws, long recordNumber, EditBioResult& result)
        : ws_(ws), student_(ws.store.CurrentStudent), result_(result) {
        MakeCurrent(ws_.store, recordNumber);
        result_.recordNumber = recordNumber;
    }

    StudentRecord& Student() { return student_; }

    // Asked before the first change is written; false (the user told) when
    // this workstation may not change the record.
    bool Allowed() {
        if (!route_)
            route_ = CheckChangeAllowed(ws_);
        return *route_ != ChangeRoute::Refused;
    }
    bool Sends() const { return route_ && SendsRequest(*route_); }

    // Writes the record with a field changed from `before` and only then
    // tells the publisher of it (after `sendFirst`, when given): the record
    // carries the sent mark, and a change that could not be written is not
    // sent. False (the user told) when it could not be written.
    bool WriteAndSend(const StudentRecord& before, char letter, std::string_view value,
                      const std::function<void()>& sendFirst = {}) {
        if (route_ == ChangeRoute::Request)
            student_.SetEditMark(std::string(1, kSentToPublisherMark));
        if (!Write())
            return false;
        if (sendFirst)
            sendFirst();
        StudentRecord sent = before;
        SendBioChange(ws_, sent, letter, value);
        return true;
    }

    // Writes the record; false (the user told) when it could not be written.
    bool Write() {
        changed_ = true;
        const int error = ws_.store.students.Write(ws_.store.CurrentRecordNumber, student_.Bytes());
        if (error == kFileOk)
            return true;
        Tell(ws_.platform,
             "The record of " + TrimBlanks(student_.StudentName()) + " could not be written (" +
                 FileErrorText(error) + ").",
             std::string(kFileErrorTitle), MsgIcon::Exclamation);
        return false;
    }
    bool Changed() const { return changed_; }

private:
    Workspace& ws_;
    StudentRecord& student_;
    EditBioResult& result_;
    std::optional<ChangeRoute> route_;
    bool changed_ = false;
};

// The staff key a staff box names, or nullopt with the warning set. A code
// of other characters than letters and digits is refused before it is
// looked up, and the key the look-up gives (the staff-code window may have
// added one) must be in the staff table before it is written.
std::optional<std::string> StaffKeyOfBox(Workspace& ws, std::string box, EditBioResult& result) {
    std::string code = TrimBlanks(box.substr(0, std::min(box.size(), kStaffBoxLength)));
    if (code.empty())
        code = std::string(kNoStaffCode);
    std::string checked = code;
    ValidateStaffCode(checked);
    if (checked != kBadStaffCode) {
        std::string key = LookUpStaff(ws, checked, StaffLookup::CodeToKey);
        if (ws.staff.FindKey(key))
            return key;
    }
    result.warning = "Staff code " + code + " is not in the staff list.";
    return std::nullopt;
}

std::string GradeWarning(const Workspace& ws) {
    return "Valid grades at " + ws.settings.SchoolName + " are: " + ws.settings.GradeSpan;
}

// A number change: the number is free, the notes folder can follow it,
// then the exceptions line, the folder moved, the publisher told and the
// record written, as one change (one of the import's, when it runs inside
// one). False when it stopped; a refusal is told, or left in the warning.
bool ChangeNumber(Workspace& ws, BioWriter& writer, const std::string& number, EditBioResult& result,
                  NumberRefusal refusal) {
    StudentRecord& student = writer.Student();
    const std::string old = TrimBlanks(student.StudentNumber());
    if (number.empty()) {
        result.beep = true;
        result.focus = BioBox::Number;
        return false;
    }
    auto refuse = [&](const std::string& text, const std::string& title, MsgIcon icon) {
        result.focus = BioBox::Number;
        if (refusal == NumberRefusal::Told)
            Tell(ws.platform, text, title, icon);
        else
            result.warning = text;
        return false;
    };
    const long self = ws.store.CurrentRecordNumber;
    if (const long other = FindRecordByNumber(ws, number); other != 0 && other != self) {
        const StudentRecord holder(ws.store.students.Read(other));
        return refuse(std::string(kNumberUsedText) + NameToFirstLast(TrimRight(holder.StudentName())) + "!",
                      "VRS", MsgIcon::Information);
    }

    JournalledChange change(ws, "Student number change");
    std::optional<std::filesystem::path> from, to;
    std::error_code ec;
    if (!old.empty())
        from = StudentNotesFolder(ws, old);
    to = StudentNotesFolder(ws, number);
    // A folder another number change of the same change moves is left to it.
    if ((from && change.Renames(*from)) || (to && change.Renames(*to)))
        return refuse("The student number was not changed: the notes of student number " + old + " or " +
                          number + " are moved once already.",
                      "VRS", MsgIcon::Exclamation);
    if (from && !std::filesystem::is_directory(*from, ec))
        from.reset();
    if (from && (!to || std::filesystem::exists(*to, ec)))
        return refuse("The student number was not changed: the notes of student number " + number +
                          " would be mixed with the notes of " + TrimBlanks(student.StudentName()) + ".",
                      "VRS", MsgIcon::Exclamation);
    if (!writer.Allowed())
        return false;

    change.Append(kExceptionsFile, NumberChangeLines(ws.dates.dj, student, number, TodayWithoutCode(ws)));
    if (from)
        change.Rename(*from, *to);
    const StudentRecord before = student;
    student.SetStudentNumber(number);
    // The publisher moves the notes folder ("CID") before it takes the
    // number: its own copy, and the shared one where this workstation could
    // not (the shared folder was out of reach). A move made already, or of
    // no folder, moves nothing.
    if (!writer.WriteAndSend(before, kBioNumber, number, [&] {
            if (!old.empty() && writer.Sends())
                SendRequest(ws, kNumberRequestCode, ws.paths.UserId, {old, number});
        }))
        return false;
    if (const int error = change.Commit(); error != kFileOk) {
        Tell(ws.platform,
             "The student number was not changed: the change could not be written (" +
                 change.ErrorText(error) + ").",
             std::string(kFileErrorTitle), MsgIcon::Exclamation);
        return false;
    }
    return true;
}

// A typed number the record or a request could not hold as typed is
// refused with a warning; otherwise ChangeNumber.
bool CheckedNumberChange(Workspace& ws, BioWriter& writer, const std::string& number, EditBioResult& result,
                         NumberRefusal refusal) {
    if (std::optional<std::string> why = NumberRefusalText(number)) {
        result.warning = std::move(*why);
        result.focus = BioBox::Number;
        return false;
    }
    return ChangeNumber(ws, writer, number, result, refusal);
}

}  // namespace

std::optional<std::string> PhoneRefusalText(std::string_view phone) {
    if (HasControlCharacter(phone))
        return std::string(kPhoneControlWarning);
    if (phone.size() > StudentRecord::kPhoneWidth)
        return std::string(kPhoneTooLongWarning);
    return std::nullopt;
}

std::optional<std::string> EthnicRefusalText(std::string_view ethnic) {
    if (ethnic.size() > kEthnicLength)
        return std::string(kEthnicTooLongWarning);
    return std::nullopt;
}

std::optional<std::string> NumberRefusalText(std::string_view number) {
    // Cut to the field, the number would no longer name its notes folder.
    if (HasControlCharacter(number))
        return std::string(kNumberControlWarning);
    if (number.size() > StudentRecord::kStudentNumberWidth)
        return std::string(kNumberTooLongWarning);
    return std::nullopt;
}

bool ChangeStudentNumber(Workspace& ws, long recordNumber, std::string_view typed, std::string& warning,
                         NumberRefusal refusal) {
    if (recordNumber < 1 || recordNumber > ws.store.RecordCount)
        return false;
    EditBioResult result;
    BioWriter writer(ws, recordNumber, result);
    const std::string number = TrimBlanks(typed);
    if (number == TrimBlanks(writer.Student().StudentNumber()))
        return true;
    const bool changed = CheckedNumberChange(ws, writer, number, result, refusal);
    warning = result.warning;
    return changed;
}

BioBox BioBoxOfFieldKey(std::string_view fieldKey) {
    if (fieldKey == "phone")
        return BioBox::Phone;
    if (fieldKey == "roll")
        return BioBox::Roll;
    if (fieldKey == "adv")
        return BioBox::Advisor;
    if (fieldKey == "grade")
        return BioBox::Grade;
    if (fieldKey == "flag")
        return BioBox::Flags;
    if (fieldKey == "eth")
        return BioBox::Ethnic;
    if (fieldKey == "date")
        return BioBox::Date;
    if (fieldKey == "id")
        return BioBox::Number;
    return BioBox::Name;
}

std::vector<std::string> FlagListLines(const Workspace& ws) {
    // A missing group file is first written with the defaults; a file that
    // cannot be written or read lists the defaults all the same.
    const GroupFile file(ws.paths.WorkingDir);
    if (!file.Exists())
        file.CreateFlags();
    GroupFileReading reading = file.Read();
    std::vector<std::string> groups = std::move(reading.groups);
    if (reading.error != 0 && groups.empty())
        groups.assign(std::begin(kDefaultGroups), std::end(kDefaultGroups));
    bool locked = false;
    for (const std::string& line : groups)
        locked = locked || line.starts_with('+');
    if (!locked)
        groups.emplace_back(kLockedOnFourGroup);
    return groups;
}

std::string ToggleFlag(std::string_view flags, std::string_view groupLine) {
    std::string result(flags);
    if (groupLine.empty())
        return result;
    const char letter = groupLine.front();
    if (const std::size_t at = result.find(letter); at != std::string::npos && letter != kFreeFlag[0])
        result[at] = kFreeFlag[0];
    else if (const std::size_t free = result.find(kFreeFlag[0]); free != std::string::npos)
        result[free] = letter;
    return result;
}

std::string GradeBoxText(std::string_view gradeCode) {
    if (gradeCode.size() == 1) {
        const std::size_t at = kGradeLetters.find(gradeCode[0]);
        if (at == 0)
            return "K";
        if (at != std::string_view::npos)
            return std::to_string(at);
    }
    return std::string(gradeCode);
}

EditBioView OpenEditBio(Workspace& ws) {
    EditBioView view;
    const StudentRecord& student = ws.store.CurrentStudent;
    view.recordNumber = ws.store.CurrentRecordNumber;
    view.form.name = NameToFirstLast(TrimRight(student.StudentName()));
    view.caption = view.form.name + std::string(kEditBioCaption);
    view.form.phone = TrimRight(student.Phone());
    view.form.number = TrimRight(student.StudentNumber());
    view.form.roll = LookUpStaff(ws.staff, student.RollStaffKey(), StaffLookup::KeyToCode);
    view.form.advisor = LookUpStaff(ws.staff, student.AdvisorStaffKey(), StaffLookup::KeyToCode);
    view.form.grade = GradeBoxText(student.GradeCode());
    view.form.ethnic = student.EthnicCode();
    view.form.flags = student.Flags();
    const auto today = Today(ws);
    view.form.date = ConvertDateCode(ws.dates, student.DataSinceCode(), today);
    view.groups = FlagListLines(ws);
    return view;
}

namespace {

// The boxes of the form checked and written in turn, each change with its
// request, into the change open around it; `changed` says whether anything
// was written. The result as the window is to show it.
EditBioResult WriteBioForm(Workspace& ws, long recordNumber, const BioForm& shown, BioForm form,
                           bool& changed) {
    EditBioResult result;
    result.nameShown = shown.name;
    BioWriter writer(ws, recordNumber, result);
    StudentRecord& student = writer.Student();
    auto refuse = [&](std::string warning, BioBox box) {
        result.warning = std::move(warning);
        result.focus = box;
        return result;
    };

    // Name.
    form.name = TrimBlanks(form.name);
    if (form.name != shown.name) {
        const std::size_t blank = form.name.find(' ');
        if (blank == std::string::npos)
            return refuse(std::string(kNameNoBlankWarning), BioBox::Name);
        if (form.name.find(' ', blank + 1) != std::string::npos)
            return refuse(std::string(kNameTwoBlanksWarning), BioBox::Name);
        if (!writer.Allowed())
            return result;
        const std::string stored =
            CapitalizeName(form.name.substr(blank + 1) + " " + form.name.substr(0, blank));
        const StudentRecord before = student;
        if (!RenameCurrentStudent(ws, stored))
            return result;
        result.recordNumber = ws.store.CurrentRecordNumber;
        if (!writer.WriteAndSend(before, kBioName, stored))
            return result;
        result.nameShown = NameToFirstLast(TrimRight(student.StudentName()));
    }

    // Phone.
    if (form.phone != TrimRight(student.Phone())) {
        if (std::optional<std::string> why = PhoneRefusalText(form.phone))
            return refuse(std::move(*why), BioBox::Phone);
        if (!writer.Allowed())
            return result;
        const StudentRecord before = student;
        student.SetPhone(TrimLeft(form.phone));
        if (!writer.WriteAndSend(before, kBioPhone, TrimRight(student.Phone())))
            return result;
    }

    // Roll and advisor: a box left as it was shown is not looked up again.
    struct StaffStep {
        const std::string& box;
        const std::string& shownBox;
        BioBox where;
        char letter;
        bool roll;
    };
    for (const StaffStep& step :
         {StaffStep{form.roll, shown.roll, BioBox::Roll, kBioRoll, true},
          StaffStep{form.advisor, shown.advisor, BioBox::Advisor, kBioAdvisor, false}}) {
        if (step.box == step.shownBox)
            continue;
        const std::optional<std::string> key = StaffKeyOfBox(ws, step.box, result);
        if (!key) {
            result.focus = step.where;
            return result;
        }
        if (*key == (step.roll ? student.RollStaffKey() : student.AdvisorStaffKey()))
            continue;
        if (!writer.Allowed())
            return result;
        const StudentRecord before = student;
        step.roll ? student.SetRollStaffKey(*key) : student.SetAdvisorStaffKey(*key);
        if (!writer.WriteAndSend(before, step.letter, *key))
            return result;
    }

    // Grade.
    if (form.grade != shown.grade) {
        const std::optional<char> grade = GradeCodeOf(form.grade, ws.settings.GradeSpan);
        if (!grade)
            return refuse(GradeWarning(ws), BioBox::Grade);
        if (student.GradeCode() != std::string(1, *grade)) {
            if (!writer.Allowed())
                return result;
            const StudentRecord before = student;
            student.SetGradeCode(std::string(1, *grade));
            if (!writer.WriteAndSend(before, kBioGrade, student.GradeCode()))
                return result;
        }
    }

    // Ethnic code.
    const std::string ethnic = UpperAscii(TrimBlanks(form.ethnic));
    if (std::optional<std::string> why = EthnicRefusalText(ethnic))
        return refuse(std::move(*why), BioBox::Ethnic);
    if (ethnic != TrimRight(student.EthnicCode())) {
        if (ethnic.find_first_not_of(kEthnicCharacters) != std::string::npos)
            return refuse(std::string(kEthnicCharactersWarning), BioBox::Ethnic);
        if (!writer.Allowed())
            return result;
        const StudentRecord before = student;
        student.SetEthnicCode(ethnic);
        if (!writer.WriteAndSend(before, kBioEthnic, ethnic))
            return result;
    }

    // Flags.
    const std::string flags = TrimBlanks(form.flags);
    if (flags != student.Flags()) {
        if (!writer.Allowed())
            return result;
        const StudentRecord before = student;
        student.SetFlags((flags + std::string(kFlagSlots, kFreeFlag[0])).substr(0, kFlagSlots));
        if (!writer.Write())
            return result;
        if (writer.Sends())
            SendFlagChange(ws, before, student.Flags());
    }

    // The date data are collected since: a date typed anew must be a day
    // of the open school year up to today; the date shown, left as it was,
    // keeps the record's own.
    DateBoxReading since;
    if (form.date == shown.date)
        since.code = student.DataSinceCode();
    else
        since = ReadDateBox(ws, DateBox::Biography, form.date);
    if (!since.code) {
        return refuse(DateBoxWarning(since, kDataSinceDateWarning, kDataSinceAfterTodayWarning,
                                     kDataSinceOutsideYearWarning),
                      BioBox::Date);
    }
    if (*since.code != student.DataSinceCode()) {
        if (!writer.Allowed())
            return result;
        const StudentRecord before = student;
        student.SetDataSinceCode(*since.code);
        if (!writer.WriteAndSend(before, kBioDataSince, *since.code))
            return result;
    }

    // Student number.
    const std::string number = TrimBlanks(form.number);
    if (number != TrimBlanks(student.StudentNumber()) &&
        !CheckedNumberChange(ws, writer, number, result, NumberRefusal::Told))
        return result;

    changed = writer.Changed();
    if (changed) {
        student.SetEditMark("C");
        if (!writer.Write())
            return result;
    }
    result.close = true;
    return result;
}

}  // namespace

EditBioResult EditBioOk(Workspace& ws, long recordNumber, const BioForm& shown, BioForm form) {
    if (recordNumber < 1 || recordNumber > ws.store.RecordCount) {
        EditBioResult result;
        result.nameShown = shown.name;
        result.close = true;
        return result;
    }
    ws.Timers().StopNetworkTimers();
    // Every box the OK writes, the name's move into name order and the
    // number's notes folder, and the requests that tell the publisher of
    // them are one change: a stop at any moment leaves the student and the
    // publisher's requests both changed or neither. Boxes written before
    // one that is refused stay written, as the window shows.
    bool changed = false;
    EditBioResult result;
    {
        JournalledChange change(ws, "Biographic data of " + CurrentStudentLabel(ws));
        result = WriteBioForm(ws, recordNumber, shown, std::move(form), changed);
        if (const int error = change.Commit(); error != kFileOk) {
            Tell(ws.platform,
                 "The changes to " + shown.name + " could not be written (" + change.ErrorText(error) +
                     "); nothing of them was kept.",
                 std::string(kFileErrorTitle), MsgIcon::Exclamation);
            result.close = false;
            result.nameShown = shown.name;
            return result;
        }
    }
    if (changed) {
        ws.StudentWindow().Video(ws);
        MakeCurrent(ws.store, result.recordNumber);
    }
    if (result.close) {
        ws.DataChanged = true;
        TestBenchLine(ws, "Exit Bio");
    }
    return result;
}

void ReadEditorRecord(Workspace& ws, long recordNumber) {
    if (recordNumber < 1 || recordNumber > ws.store.RecordCount)
        return;
    MakeCurrent(ws.store, recordNumber);
}

bool RemoveFromEditor(Workspace& ws, long recordNumber, const std::string& title) {
    ws.Timers().StopNetworkTimers();
    if (AskVerificationCode(ws.platform, ws.site, std::string(kRemovePrompt), title) != CodeAnswer::Accepted)
        return false;
    if (CheckChangeAllowed(ws, ChangeKind::StudentRemoval) == ChangeRoute::Refused)
        return false;
    RemovedStudent removed = RemoveStudentRecord(ws, recordNumber, [&ws](const StudentRecord& before) {
        StudentRecord told = before;
        SendBioChange(ws, told, kBioRemoved, before.StudentNumber());
    });
    if (!removed.removed) {
        Tell(ws.platform, removed.problem.value_or("The student was not removed."),
             std::string(kFileErrorTitle), MsgIcon::Exclamation);
        return false;
    }
    ws.DataChanged = true;
    // The record window that would have started them again is gone.
    ws.Timers().StartNetworking();
    return true;
}

}  // namespace varsen
