#include "sharing/requests/StudentRequestHandlers.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/NotesStore.h"
#include "sharing/NotesSync.h"
#include "sharing/requests/RequestStudent.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/changes/StudentRequests.h"
#include "store/changes/StudentWrites.h"
#include "store/formats/Exceptions.h"
#include "store/lookup/StudentLookup.h"
#include "store/opening/RecordLookup.h"
#include "store/opening/RemoveStudent.h"
#include "store/records/CurrentStudent.h"
#include "store/records/History.h"
#include "store/records/HistoryCells.h"
#include "store/records/HistoryWalk.h"
#include "store/records/StudentAppend.h"
#include "store/records/StudentTarget.h"
#include "student/AddStudent.h"
#include "student/EditBio.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// An entry holding this is a fresh start.
constexpr std::string_view kFreshStartText = "FRESH";
// A note request whose path begins so removes the note instead of copying it.
constexpr std::string_view kRemoveNotePrefix = "KILL";
// The frame of the event-log record of a notes folder that was in the way.
constexpr std::size_t kConflictRuleWidth = 23;
// The day code of an entry: its characters 7 and 8.
constexpr std::size_t kEntryDayPos = 6;
constexpr std::size_t kDayCodeLength = 2;
// The most characters a day code's second letter counts: 'A' to 'Y'.
constexpr char kLastSecondDayLetter = 'Y';

RequestOutcome WriteRefused(std::string_view what, int error) {
    return RefuseRequest(std::string(what) + " could not be written (" + FileErrorText(error) + ")");
}

// A field longer than the record keeps is refused, naming it, not cut: a
// cut would change the sender's data without a word.
std::optional<std::string> LongerThan(std::string_view what, std::string_view value, std::size_t width) {
    if (value.size() <= width)
        return std::nullopt;
    return std::string(what) + " is longer than " + std::to_string(width) + " characters";
}

// Why a name may not be a student's, or nullopt when it may: a record named
// so would not be a student, would lose its end, would split a file line or
// would stop the program at its next move into name order.
std::optional<std::string> NameProblem(std::string_view name) {
    if (HasControlCharacter(name))
        return "the name holds a control character";
    if (std::optional<std::string> problem = LongerThan("the name", name, StudentRecord::kStudentNameWidth))
        return problem;
    StudentRecord probe;
    probe.SetStudentName(name);
    if (!IsStudentName(probe.StudentName()))
        return "the name is not a student's name";
    if (probe.StudentName().find("///") != std::string::npos)
        return "the name holds \"///\"";
    return std::nullopt;
}

std::optional<std::string> NumberProblem(std::string_view number) {
    if (number.empty())
        return "the student number is empty";
    if (HasControlCharacter(number))
        return "the student number holds a control character";
    if (number.size() > StudentRecord::kStudentNumberWidth)
        return "the student number is longer than " + std::to_string(StudentRecord::kStudentNumberWidth) +
               " characters";
    return std::nullopt;
}

bool IsGradeCode(const Workspace& ws, std::string_view grade) {
    if (grade.size() != 1 || kGradeCodes.find(grade) == std::string_view::npos)
        return false;
    const std::string& span = ws.settings.GradeSpan;
    return span.empty() || span.find(grade) != std::string::npos;
}

bool IsRequestDayCode(std::string_view code) {
    return code.size() == kDayCodeLength && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' &&
           code[1] <= kLastSecondDayLetter;
}

// An entry a request may put into a history: not empty, not a link (which
// would send the walk into another record), nothing that splits a line.
bool IsHistoryEntry(std::string_view entry) {
    return entry.size() == kHistoryCellLength && !HistoryWalk::IsEmptyCell(entry) &&
           !HistoryWalk::IsLinkCell(entry) && !HasControlCharacter(entry);
}

// An entry field of a request, blank-padded again to its 8 characters.
std::optional<std::string> EntryField(std::string_view field) {
    if (field.empty() || field.size() > kHistoryCellLength)
        return std::nullopt;
    std::string entry(field);
    entry.resize(kHistoryCellLength, ' ');
    if (!IsHistoryEntry(entry))
        return std::nullopt;
    return entry;
}

int WriteCurrent(StoreState& store) {
    return store.students.Write(store.CurrentRecordNumber, store.CurrentStudent.Bytes());
}

// Puts `entry` in front of the current student's history (spilling a full
// one first) and writes the record. nullopt when it is in; otherwise why not.
std::optional<RequestOutcome> PutEntryInFront(Workspace& ws, std::string_view entry) {
    const HistoryResult put = PutHistoryCell(CurrentStudentTarget(ws.store), ws.Timers(), entry);
    if (put.added == 0 || put.status == HistoryStatus::FileError)
        return RefuseRequest(HistoryFailureText(put));
    // The entry is in and written; only the spill after it was refused, which
    // the next entry's own spill meets again.
    if (!put.Ok())
        AppendEvent(ws, HistoryFailureText(put));
    return std::nullopt;
}

// A name from a request that names one folder of a notes folder: not
// empty, no path separator, drive colon or "..".
bool IsNotesFolderName(std::string_view name) {
    return !name.empty() && name.find_first_of("\\/:") == std::string_view::npos &&
           name.find("..") == std::string_view::npos && !HasControlCharacter(name);
}

// The folder of `number` under `base`, whatever the letter case it was made
// with; nullopt when the number names no folder inside `base`.
std::optional<fs::path> NumberFolder(const fs::path& base, std::string_view number) {
    const std::optional<std::string> safe = SafeName(number);
    if (!safe || !JoinInside(base, *safe))
        return std::nullopt;
    return ResolveFileName(base, *safe);
}

// A copy of one file written whole under a temporary name first. It is not
// waited for: the publisher's check applies a note within the journalled
// change of the lines around it, whose wait for the disk of the working
// folder puts the copy there too, before the line counts as applied.
int CopyFileWhole(const fs::path& from, const fs::path& to) {
    int error = kFileOk;
    const std::optional<std::string> bytes = ReadFileBytes(from, error);
    if (!bytes)
        return error;
    return WriteFileAtomic(to, *bytes, Flush::Later);
}

// Makes the publisher's copy of the shared notes: a folder for every
// student folder of the shared notes, holding copies of its files. A shared
// notes folder that does not exist yet gives an empty copy; one that cannot
// be read gives none, so that the next request tries again.
std::optional<std::string> MirrorSharedNotes(Workspace& ws, const fs::path& mirror) {
    const fs::path shared = YearNotesFolder(ws);
    std::error_code ec;
    std::vector<fs::path> folders;
    if (!LinkFreeBelow(fs::path(ws.paths.SharingPath), shared))
        return std::string("the shared notes folder is a link");
    if (fs::exists(shared, ec)) {
        for (fs::directory_iterator it(shared, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // A student folder that a link leads elsewhere is not copied.
            if (name.find('.') == std::string::npos && !it->is_symlink(ec) && it->is_directory(ec))
                folders.push_back(it->path());
        }
        if (ec)
            return "the shared notes could not be read (" + ec.message() + ")";
    }
    if (!fs::create_directories(mirror, ec) && ec)
        return "the notes folder could not be made (" + ec.message() + ")";
    for (const fs::path& folder : folders) {
        const fs::path copy = mirror / folder.filename();
        if (!fs::create_directories(copy, ec) && ec)
            continue;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file(ec))
                CopyFileWhole(it->path(), copy / it->path().filename());
        }
    }
    return std::nullopt;
}

// Removes the older version of a note: the first file of `folder`, in name
// order, whose name begins with the note's name up to its first "." (any
// extension; a name without "." is a note's key and stands for all of them).
void RemoveOlderNote(const fs::path& folder, std::string_view fileName) {
    const std::size_t dot = fileName.find('.');
    const std::string prefix =
        LowerAscii(dot == std::string_view::npos ? std::string(fileName) + "."
                                                 : std::string(fileName.substr(0, dot + 1)));
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && LowerAscii(it->path().filename().string()).starts_with(prefix))
            files.push_back(it->path());
    }
    if (files.empty())
        return;
    std::sort(files.begin(), files.end());
    RemoveFile(files.front());
}

}  // namespace

void HandOnExceptions(Workspace& ws) {
    if (ws.paths.SharingPath.empty())
        return;
    const fs::path shared(ws.paths.SharingPath);
    const std::optional<std::string> own =
        ReadFileBytes(ResolveFileName(ws.paths.WorkingDir, kExceptionsFile));
    if (!own || own == ReadFileBytes(ResolveFileName(shared, kExceptionsFile)))
        return;
    const WriteKindForTesting copy(WriteKind::SharedCopy);
    if (const int error = CopyExceptionsTo(ws.paths.WorkingDir, shared); error != kFileOk) {
        AppendEvent(
            ws, std::string(kExceptionsFile) + " not copied to the shared folder: " + FileErrorText(error));
    }
}

RequestOutcome ReqAdd(Workspace& ws, const RequestLine& request) {
    const std::vector<std::string>& field = request.payload;
    if (field.size() != 7)
        return RefuseRequest("the request does not hold the seven fields of a new student");
    const std::string name = TrimBlanks(field[0]);
    if (const std::optional<std::string> problem = NameProblem(name))
        return RefuseRequest(*problem);
    const std::string grade = TrimBlanks(field[1]);
    if (!IsGradeCode(ws, grade))
        return RefuseRequest("the grade " + grade + " is not one of this school's");
    const std::string phone = TrimBlanks(field[2]);
    if (HasControlCharacter(phone))
        return RefuseRequest("the phone number holds a control character");
    if (std::optional<std::string> problem =
            LongerThan("the phone number", phone, StudentRecord::kPhoneWidth))
        return RefuseRequest(*problem);
    const std::string number = TrimBlanks(field[3]);
    if (!number.empty()) {
        if (const std::optional<std::string> problem = NumberProblem(number))
            return RefuseRequest(*problem);
        // Sent twice (a recovery record of the same student came first, or
        // the request went out again): the student is there already.
        if (FindRecordByNumber(ws, number) != 0)
            return RefuseRequest("the student number " + number + " is already a student's");
    }
    std::string staffKeys[2];
    for (int i = 0; i < 2; ++i) {
        std::string code = TrimBlanks(field[4 + i]);
        if (code.empty())
            code = std::string(kNoStaffCode);
        const std::optional<std::string> key = StaffKeyOf(ws, code);
        if (!key)
            return RefuseRequest("the staff code " + TrimBlanks(field[4 + i]) + " is not in the staff list");
        staffKeys[i] = *key;
    }
    const std::string flags = TrimBlanks(field[6]);
    if (HasControlCharacter(flags))
        return RefuseRequest("the group flags hold a control character");
    if (std::optional<std::string> problem =
            LongerThan("the field of group flags", flags, StudentRecord::kFlagsWidth))
        return RefuseRequest(*problem);

    StudentRecord student = StudentRecord::NewStudent(name, ws.dates.dj, ws.settings.DefaultStageMask, false);
    student.SetGradeCode(grade);
    student.SetPhone(phone);
    student.SetStudentNumber(number);
    student.SetRollStaffKey(staffKeys[0]);
    student.SetAdvisorStaffKey(staffKeys[1]);
    student.SetFlags((flags + std::string(kEmptyFlags)).substr(0, StudentRecord::kFlagsWidth));
    student.SetEditMark(kPublisherMark);
    if (const int error = AppendStudentRecord(ws.store, student); error != kFileOk)
        return WriteRefused("the student file", error);
    // The new student stands behind the others until the next search by
    // name puts the file in order.
    ws.store.RecordAddedFlag = true;
    return RequestOutcome::Applied();
}

RequestOutcome ReqAddEvent(Workspace& ws, const RequestLine& request) {
    if (request.payload.size() != 1)
        return RefuseRequest("the request does not hold one entry");
    const std::string& payload = request.payload[0];
    if (payload.size() <= kHistoryCellLength)
        return RefuseRequest("the request does not name a student");
    const std::string entry = payload.substr(0, kHistoryCellLength);
    if (!IsHistoryEntry(entry))
        return RefuseRequest("the entry is not a history entry");
    const std::optional<NamedStudent> named =
        ReadStudentIdent(std::string_view(payload).substr(kHistoryCellLength));
    if (!named)
        return RefuseRequest("the request does not name a student");
    const long recordNumber = FindNamedStudent(ws, *named);
    if (recordNumber == 0)
        return StudentNotFound(*named);

    ScopedCurrentStudent scope(ws.store);
    StudentRecord& student = scope.MakeCurrent(recordNumber);
    // The entry, the date order it may call for and a fresh start's marks are one change.
    JournalledChange change(ws, "Request: an entry for " + CurrentStudentLabel(ws));
    change.TellWhenFinished({});  // a request applied for its sender
    student.SetEditMark(kPublisherMark);
    if (std::optional<RequestOutcome> refused = PutEntryInFront(ws, entry))
        return *refused;
    // An entry older than the one behind it puts the history into date
    // order; the entry is in even when that fails.
    if (std::optional<std::string> problem =
            SynchWhenOlder(ws, std::string_view(entry).substr(kEntryDayPos, kDayCodeLength), 1))
        AppendEvent(ws, *problem);
    if (entry.find(kFreshStartText) != std::string::npos) {
        std::string marks = ws.store.CurrentStudent.StageMarks();
        marks[0] = '.';
        ws.store.CurrentStudent.SetStageMarks(marks);
        ws.store.CurrentStudent.SetConsequenceByte(0);
        if (const int error = WriteCurrent(ws.store); error != kFileOk)
            return WriteRefused("the student record", error);
    }
    if (const int error = change.Commit(); error != kFileOk)
        return WriteRefused("the student record", error);
    return RequestOutcome::Applied();
}

RequestOutcome ReqEditHistory(Workspace& ws, const RequestLine& request) {
    const std::vector<std::string>& field = request.payload;
    if (field.size() != 3)
        return RefuseRequest("the request does not hold a student and two entries");
    const std::optional<NamedStudent> named = ReadStudentIdent(field[0]);
    if (!named)
        return RefuseRequest("the request does not name a student");
    const std::optional<std::string> oldEntry = EntryField(field[1]);
    const std::optional<std::string> newEntry = EntryField(field[2]);
    if (!oldEntry || !newEntry)
        return RefuseRequest("an entry of the request is not a history entry");
    const long recordNumber = FindNamedStudent(ws, *named);
    if (recordNumber == 0)
        return StudentNotFound(*named);

    ScopedCurrentStudent scope(ws.store);
    StudentRecord& student = scope.MakeCurrent(recordNumber);
    // The entry and the student's mark, in one change (the publisher's change
    // of the request line, when it runs inside one).
    JournalledChange change(ws, "Request: an entry edited for " + CurrentStudentLabel(ws));
    change.TellWhenFinished({});  // a request applied for its sender
    const auto applied = [&change] {
        if (const int error = change.Commit(); error != kFileOk)
            return WriteRefused("the student record", error);
        return RequestOutcome::Applied();
    };
    const bool removes = IsDeletedKind((*newEntry)[0]);
    if (IsDeletedKind((*oldEntry)[0])) {
        // This file keeps no deleted entries: an entry restored elsewhere
        // comes back in front of the history.
        student.SetEditMark(kPublisherMark);
        if (!removes) {
            if (std::optional<RequestOutcome> refused = PutEntryInFront(ws, *newEntry))
                return *refused;
        } else if (const int error = WriteCurrent(ws.store); error != kFileOk) {
            return WriteRefused("the student record", error);
        }
        return applied();
    }

    const std::optional<HistoryEntryPlace> place = FindEntryCell(student, ws.store.extensions, *oldEntry);
    if (!place)
        return RefuseRequest("the entry " + *oldEntry + " is not in the history of the student");
    student.SetEditMark(kPublisherMark);
    const int error = removes ? RemoveEntryAt(ws.store, *place) : WriteEntryAt(ws.store, *place, *newEntry);
    if (error != kFileOk)
        return WriteRefused(
            place->record == HistoryWalk::kStudentRecord ? "the student record" : "the extension record",
            error);
    if (place->record != HistoryWalk::kStudentRecord) {
        if (const int markError = WriteCurrent(ws.store); markError != kFileOk)
            return WriteRefused("the student record", markError);
    }
    return applied();
}

RequestOutcome ReqEditBio(Workspace& ws, const RequestLine& request) {
    if (request.payload.size() != 1 || request.payload[0].size() < 2)
        return RefuseRequest("the request does not hold a field letter and a student");
    const std::string& payload = request.payload[0];
    const char letter = payload[0];
    const std::optional<NamedStudent> named = ReadStudentIdent(std::string_view(payload).substr(1));
    if (!named)
        return RefuseRequest("the request does not name a student");
    const std::string value = named->rest;
    const long recordNumber = FindNamedStudent(ws, *named);
    if (recordNumber == 0)
        return StudentNotFound(*named);

    // The value is checked before anything is written.
    const std::string trimmed = TrimBlanks(value);
    switch (letter) {
        case kBioPhone:
            if (HasControlCharacter(value))
                return RefuseRequest("the phone number holds a control character");
            if (std::optional<std::string> problem =
                    LongerThan("the phone number", trimmed, StudentRecord::kPhoneWidth))
                return RefuseRequest(*problem);
            break;
        case kBioNumber:
            if (const std::optional<std::string> problem = NumberProblem(trimmed))
                return RefuseRequest(*problem);
            if (const long holder = FindRecordByNumber(ws, trimmed); holder != 0 && holder != recordNumber)
                return RefuseRequest("the student number " + trimmed + " is another student's");
            break;
        case kBioRoll:
        case kBioAdvisor:
            if (trimmed.size() != StudentRecord::kRollStaffKeyWidth || ws.staff.FindKey(trimmed) == nullptr)
                return RefuseRequest("the staff key " + trimmed + " is not in the staff list");
            break;
        case kBioEthnic:
            if (trimmed.size() > kEthnicLength ||
                trimmed.find_first_not_of(kEthnicCharacters) != std::string::npos)
                return RefuseRequest("the ethnic code " + trimmed + " is not one this school keeps");
            break;
        case kBioGrade:
            if (!IsGradeCode(ws, trimmed))
                return RefuseRequest("the grade " + trimmed + " is not one of this school's");
            break;
        case kBioDataSince:
            if (!IsRequestDayCode(trimmed))
                return RefuseRequest("the date code " + trimmed + " is not a day code");
            break;
        case kBioName:
            if (const std::optional<std::string> problem = NameProblem(trimmed))
                return RefuseRequest(*problem);
            break;
        case kBioRemoved:
            break;
        default:
            return RefuseRequest(std::string("the field letter ") + letter + " names no field");
    }

    // The record, its exceptions lines and its removal, in one change (the
    // publisher's change of the request line, when it runs inside one).
    JournalledChange change(ws, "Request: field " + std::string(1, letter) + " of student " + named->key);
    change.TellWhenFinished({});  // a request applied for its sender
    ScopedCurrentStudent scope(ws.store);
    StudentRecord& student = scope.MakeCurrent(recordNumber);
    student.SetEditMark(kPublisherMark);
    switch (letter) {
        case kBioPhone:
            student.SetPhone(TrimLeft(value));
            break;
        case kBioNumber:
            // Without the exceptions lines the number is not changed, as on
            // the workstation that sent it.
            change.Append(kExceptionsFile,
                          NumberChangeLines(ws.dates.dj, student, trimmed, TodayWithoutCode(ws)));
            student.SetStudentNumber(trimmed);
            break;
        case kBioRoll:
            student.SetRollStaffKey(trimmed);
            break;
        case kBioAdvisor:
            student.SetAdvisorStaffKey(trimmed);
            break;
        case kBioEthnic:
            student.SetEthnicCode(trimmed);
            break;
        case kBioGrade:
            student.SetGradeCode(trimmed);
            break;
        case kBioDataSince:
            student.SetDataSinceCode(trimmed);
            break;
        default:
            break;
    }
    if (const int error = WriteCurrent(ws.store); error != kFileOk)
        return WriteRefused("the student record", error);

    if (letter == kBioName) {
        if (!RenameCurrentStudent(ws, trimmed))
            return RefuseRequest("the student was not renamed");
    } else if (letter == kBioRemoved) {
        const RemovedStudent removed = RemoveStudentRecord(ws, recordNumber);
        if (!removed.removed)
            return RefuseRequest(removed.problem.value_or("the student was not removed"));
    }
    if (const int error = change.Commit(); error != kFileOk)
        return WriteRefused("the student record", error);
    // Inside the publisher's change the check hands them on once it is written.
    if (!change.Joined() && (letter == kBioNumber || letter == kBioName || letter == kBioRemoved))
        HandOnExceptions(ws);
    return RequestOutcome::Applied();
}

RequestOutcome ReqComments(Workspace& ws, const RequestLine& request) {
    if (request.payload.size() != 2)
        return RefuseRequest("the request does not hold a student folder and a note");
    const std::string folder = TrimBlanks(request.payload[0]);
    if (!IsNotesFolderName(folder))
        return RefuseRequest("the student folder " + folder + " is not one folder name");
    // The note is named as RequestNoteName names it, relative to the notes
    // folder: the student's folder, one "\" and the file name. Whatever
    // path a sender's view of the shared folder gives is not used.
    std::string_view note = request.payload[1];
    const std::string inFolder = RequestNoteName(folder, "");
    const bool removes =
        note.starts_with(kRemoveNotePrefix) && note.substr(kRemoveNotePrefix.size()).starts_with(inFolder);
    if (removes)
        note.remove_prefix(kRemoveNotePrefix.size());
    if (!note.starts_with(inFolder))
        return RefuseRequest("the note is not in the folder of student " + folder);
    const std::string fileName(note.substr(inFolder.size()));
    if (!IsNotesFolderName(fileName))
        return RefuseRequest("the note name " + fileName + " is not one file name");

    // The note is taken from this workstation's own view of the shared notes.
    const std::optional<fs::path> sharedFolder = StudentNotesFolder(ws, folder);
    if (!removes && (!sharedFolder || !JoinInside(*sharedFolder, fileName)))
        return RefuseRequest("the note name " + fileName + " is not one file name");
    std::error_code ec;
    const fs::path source = removes ? fs::path() : ResolveFileName(*sharedFolder, fileName);
    if (!removes && !fs::exists(fs::symlink_status(source, ec))) {
        // The note has gone on from where the request names it: its
        // sender's number change moved the student's shared folder (the
        // number change that follows takes the notes from there), or a
        // later note of the sender replaced or removed it. The version held
        // here stays until then.
        TraceIndented(ws, "CMT: " + folder + "\\" + fileName + " is no longer in the shared notes");
        return RequestOutcome::Applied();
    }

    const fs::path mirror = ws.WorkFile(kNetNotesFolder);
    if (!fs::is_directory(mirror, ec)) {
        if (std::optional<std::string> problem = MirrorSharedNotes(ws, mirror))
            return RefuseRequest(*problem);
    }
    const std::optional<fs::path> target = NumberFolder(mirror, folder);
    if (!target)
        return RefuseRequest("the student folder " + folder + " is not one folder name");
    if (!JoinInside(*target, fileName))
        return RefuseRequest("the note name " + fileName + " is not one file name");
    if (!fs::create_directories(*target, ec) && ec)
        return RefuseRequest("the student's notes folder could not be made (" + ec.message() + ")");
    RemoveOlderNote(*target, fileName);
    if (removes)
        return RequestOutcome::Applied();

    if (!LinkFreeBelow(fs::path(ws.paths.SharingPath), *sharedFolder))
        return RefuseRequest("the shared notes folder of student " + folder + " is a link");
    if (const int error = CopyFileWhole(source, *target / fileName); error != kFileOk)
        return RefuseRequest("the note " + fileName + " could not be copied (" + FileErrorText(error) + ")");
    return RequestOutcome::Applied();
}

RequestOutcome reqChangeID(Workspace& ws, const RequestLine& request) {
    if (request.payload.size() != 2)
        return RefuseRequest("the request does not hold two student numbers");
    const std::string oldNumber = TrimBlanks(request.payload[0]);
    const std::string newNumber = TrimBlanks(request.payload[1]);
    if (!IsNotesFolderName(oldNumber) || !IsNotesFolderName(newNumber))
        return RefuseRequest("a student number of the request is not one folder name");
    const fs::path mirror = ws.WorkFile(kNetNotesFolder);
    const std::optional<fs::path> oldFolder = NumberFolder(mirror, oldNumber);
    const std::optional<fs::path> newFolder = NumberFolder(mirror, newNumber);
    if (!oldFolder || !newFolder)
        return RefuseRequest("a student number of the request is not one folder name");
    // Numbers that name one folder (the same, or differing in letter case
    // only) leave it where it is: moving it aside would lose it.
    if (*oldFolder == *newFolder)
        return RequestOutcome::Applied();

    std::error_code ec;
    // Only a folder to move makes one in its way a conflict: with none, the
    // move was made already (a check stopped after it applies it again) or
    // there is nothing to move, and the folder of the new number stays.
    const bool moves = fs::exists(*oldFolder, ec);
    if (moves && fs::exists(*newFolder, ec)) {
        fs::path freeName = *newFolder;
        do
            freeName += "x";
        while (fs::exists(ResolveFileName(mirror, freeName.filename().string()), ec));
        if (const int error = RenameNoReplace(*newFolder, freeName); error != kFileOk)
            return RefuseRequest("the notes folder " + newNumber + " could not be moved aside (" +
                                 FileErrorText(error) + ")");
        const std::string oldText = (fs::path(kNetNotesFolder) / oldFolder->filename()).string();
        const std::string newText = (fs::path(kNetNotesFolder) / newFolder->filename()).string();
        AppendEventLines(ws, {RuleLine(kConflictRuleWidth)});
        AppendEvent(ws, "Student ID conflict in renaming " + oldText + " AS " + newText + " - folder exists");
        AppendEventLines(ws,
                         {"Original renamed " + (fs::path(kNetNotesFolder) / freeName.filename()).string(),
                          RuleLine(kConflictRuleWidth)});
    }
    if (moves) {
        if (const int error = RenameNoReplace(*oldFolder, *newFolder); error != kFileOk)
            return RefuseRequest("the notes folder " + oldNumber + " could not be renamed (" +
                                 FileErrorText(error) + ")");
    }
    // The sender moved the student's shared notes folder with the number
    // when it made the change, unless the shared folder was out of reach
    // then: the move is made here. A folder of the new number there already
    // keeps the notes it holds, and the old one stays (the event log says so).
    const std::optional<fs::path> sharedBefore = StudentNotesFolder(ws, oldNumber);
    const std::optional<fs::path> shared = StudentNotesFolder(ws, newNumber);
    if (sharedBefore && shared && *sharedBefore != *shared &&
        fs::is_directory(fs::symlink_status(*sharedBefore, ec)) &&
        LinkFreeBelow(fs::path(ws.paths.SharingPath), *sharedBefore)) {
        if (fs::exists(fs::symlink_status(*shared, ec)))
            AppendEvent(ws, "The shared notes of student " + oldNumber +
                                " stay under that number: notes of " + newNumber + " stand there already");
        else if (const int error = RenameNoReplace(*sharedBefore, *shared); error != kFileOk)
            AppendEvent(ws, "The shared notes of student " + oldNumber + " could not be moved to " +
                                newNumber + " (" + FileErrorText(error) + ")");
    }
    // A note saved before the move (whose request found the note gone) is
    // taken from there. A copy not made yet is made whole by the next
    // note's request.
    if (shared && fs::is_directory(mirror, ec) && fs::is_directory(fs::symlink_status(*shared, ec)) &&
        LinkFreeBelow(fs::path(ws.paths.SharingPath), *shared) &&
        (fs::create_directories(*newFolder, ec) || !ec))
        TakeSharedNotes(*shared, *newFolder, Flush::Later);
    return RequestOutcome::Applied();
}

}  // namespace varsen
