#include "store/opening/CutStudentFile.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/LogFormat.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/WorkspaceRules.h"
#include "store/opening/OpenFiles.h"
#include "store/opening/OpeningRepairs.h"
#include "store/opening/RecordFileCopies.h"
#include "store/opening/SafeNet.h"
#include "store/records/HistoryWalk.h"
#include "store/records/StudentAppend.h"

namespace varsen {

namespace {

// The fields before the history: a record cut after them lost history cells only.
constexpr std::size_t kFieldsBeforeHistory = StudentRecord::kHistoryPos - 1;
constexpr std::size_t kNumberFieldEnd =
    StudentRecord::kStudentNumberPos - 1 + StudentRecord::kStudentNumberWidth;

std::string PrintedName(const StudentRecord& record) {
    return PrintableText(TrimBlanks(record.StudentName()));
}

std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// What the cut left of the record it went through, as written back.
struct CutRecord {
    long number = 0;          // the record; 0 when the file ended between two records
    std::size_t left = 0;     // its bytes that were left
    bool student = false;     // they begin with a student's name
    bool kept = false;        // every field was whole: the student stays
    std::size_t cells = 0;    // the history cells that were left whole
    bool historyCut = false;  // entries stood past the cut: the cells left hold no end of the history
    StudentRecord record;
    std::string name;  // the student's, as the user is told of it
};

// Writes the record the cut went through whole: the student kept, its
// history ended after its last whole cell, or the end marker written over
// it. Logged.
CutRecord MendCutRecord(Workspace& ws) {
    RecordFile& file = ws.store.students;
    CutRecord cut;
    const long whole = file.Count();
    cut.left = file.FileLength() - static_cast<std::size_t>(whole) * kStudentRecordLength;
    if (cut.left == 0)
        return cut;
    cut.number = whole + 1;
    cut.record = StudentRecord(file.Read(cut.number));  // the bytes left, then code 0
    cut.student = cut.left >= kStudentNameWidth && IsStudentName(cut.record.StudentName());
    cut.name = PrintedName(cut.record);
    std::string found = "OpenFiles: " + std::string(kStudentFile) + " ended" +
                        NumberText(static_cast<long>(cut.left)) + " bytes into record" +
                        NumberText(cut.number);
    if (cut.student)
        found += ", " + cut.name +
                 (cut.left >= kNumberFieldEnd ? " " + TrimBlanks(cut.record.StudentNumber()) : "");
    std::string done;
    if (cut.student && cut.left >= kFieldsBeforeHistory) {
        cut.kept = true;
        cut.cells = (cut.left - kFieldsBeforeHistory) / kHistoryCellLength;
        // Entries fill a history from its front, then a link may follow,
        // then empty cells: past an empty cell or a link among the cells
        // left, the cut took no entry.
        cut.historyCut = true;
        for (std::size_t i = 0; i < cut.cells && cut.historyCut; ++i) {
            const std::string cell = cut.record.Cell(i);
            cut.historyCut = !HistoryWalk::IsEmptyCell(cell) && !HistoryWalk::IsLinkCell(cell);
        }
        for (std::size_t i = cut.cells; i < kHistoryCells; ++i)
            cut.record.SetCell(i, kEmptyHistoryCell);
        done = ": the record was kept, its history ended after" + NumberText(static_cast<long>(cut.cells)) +
               " cells";
    } else {
        cut.record.MakeEndMarker();
        done = std::string(cut.student ? ": too little of the record was left to keep it"
                                       : ", which held no student") +
               "; the end marker was written over it";
    }
    if (int error = file.Write(cut.number, cut.record.Bytes()); error != kFileOk)
        StudentFileNotWritten(ws, "OpenFiles/CutStudentRecord", error);
    AppendChangeEvent(ws, found + done);
    return cut;
}

bool HoldsEndMarker(std::string_view records) {
    for (std::size_t at = 0; at + kStudentRecordLength <= records.size(); at += kStudentRecordLength) {
        if (IsEndMarkerName(records.substr(at, kStudentNameWidth)))
            return true;
    }
    return false;
}

// The entries of a history walked into the open extension file, as far as
// it holds them: an extension file that lost records too (a chain leading
// past its end) is mended after the student file, from its own copies.
// nullopt when the chain loops or names no record.
std::optional<std::size_t> EntryCount(const Workspace& ws, const StudentRecord& student) {
    std::size_t entries = 0;
    HistoryWalk walk(student, ws.store.extensions);
    while (walk.Next())
        ++entries;
    if (walk.End() != HistoryWalkEnd::Complete && walk.End() != HistoryWalkEnd::LinkPastEnd)
        return std::nullopt;
    return entries;
}

// The record of the cut student in `copy` (its bytes) when its history
// holds more than the cells the cut left, and its chain neither loops nor
// names no record.
std::optional<StudentRecord> FullerRecord(const Workspace& ws, const CutRecord& cut, std::string_view copy) {
    if (!cut.historyCut)
        return std::nullopt;
    const std::string name = UpperAscii(TrimBlanks(cut.record.StudentName()));
    const std::string number = TrimBlanks(cut.record.StudentNumber());
    for (std::size_t at = 0; at + kStudentRecordLength <= copy.size(); at += kStudentRecordLength) {
        StudentRecord record(copy.substr(at, kStudentRecordLength));
        if (record.IsEndMarker())
            break;
        if (UpperAscii(TrimBlanks(record.StudentName())) != name ||
            TrimBlanks(record.StudentNumber()) != number)
            continue;
        const std::optional<std::size_t> entries = EntryCount(ws, record);
        if (entries && *entries > cut.cells)
            return record;
        return std::nullopt;
    }
    return std::nullopt;
}

// The history of the copy's record in the place of the one the cut
// shortened, with the fields as they stood and the newer entries the record
// still held merged in.
void TakeHistory(Workspace& ws, const CutRecord& cut, const StudentRecord& fuller) {
    StudentRecord taken = cut.record;
    taken.SetHistory(fuller.History());
    taken.SetEditMark(kRecoveredMark);
    if (int error = ws.store.students.Write(cut.number, taken.Bytes()); error != kFileOk)
        StudentFileNotWritten(ws, "OpenFiles/CutStudentHistory", error);
    MergeMissingEntries(ws, taken, cut.number, cut.record);
}

// What a copy holds of what the cut took.
struct FromCopy {
    std::optional<RecordFileCopy> copy;
    bool looked = false;    // this workstation takes back what a copy holds
    bool copyRead = false;  // some copy was there to look in
    std::vector<StudentRecord> missing;
    std::optional<StudentRecord> fuller;
    bool taken = false;  // put back
};

std::string Them(std::size_t count) {
    return count == 1 ? "the student" : "them";
}

// The question a daily backup's offer is put in.
std::string Question(const FromCopy& from, const CutRecord& cut) {
    const std::size_t count = from.missing.size();
    std::string holds;
    if (count > 0)
        holds = Counted(count, "student", "students") + (count == 1 ? " who is in " : " who are in ") +
                from.copy->shown + (count == 1 ? " is" : " are") + " missing from it";
    if (from.fuller) {
        holds += (count > 0 ? ", and it holds" : from.copy->shown + " holds") +
                 std::string(" the older history of ") + cut.name + ", which the cut took";
    }
    const std::string them = count > 0 ? Them(count) : "it";
    return "The student file was cut short: " + holds + ". Put " + them +
           " back from that backup? Anything entered for " + (count > 0 ? Them(count) : cut.name) +
           " since then " + (count > 0 ? "" : "that stood past the cut ") + "would be lost.";
}

// What the user is told of the record the cut went through.
std::string CutRecordText(const CutRecord& cut, const FromCopy& from) {
    const std::string& name = cut.name;
    if (!cut.student)
        return "The student file ended part-way through a record that held no student; the end marker was "
               "written over it.";
    const std::string ended = "The student file ended part-way through the record of " + name;
    if (!cut.kept) {
        const bool back = from.taken && std::any_of(from.missing.begin(), from.missing.end(),
                                                    [&](const auto& r) { return PrintedName(r) == name; });
        return ended + ", and too little of it was left to keep" +
               (back ? "." : ". Add the student again, or fetch the record from a backup.");
    }
    if (!cut.historyCut)
        return ended + ", past the end of its history: the record was kept whole.";
    if (from.fuller && from.taken)
        return ended + ". Its history was put back from " + from.copy->Described() +
               ", with the newer entries the record still held; anything entered for the student since then "
               "that stood past the cut is lost.";
    const std::string kept = ended + ". Its" + NumberText(static_cast<long>(cut.cells)) + " newest history " +
                             (cut.cells == 1 ? "entry was" : "entries were") + " kept";
    if (from.fuller)
        return kept + ". " + from.copy->ShownFirst() +
               " holds its older history, which was not put back: Roll Back Data in the utilities window can "
               "bring your data back to it.";
    return kept + "; the cut took the rest of its history (up to" +
           NumberText(static_cast<long>(kHistoryCells - cut.cells)) +
           " more entries of the record, and any older history they led to)" +
           (from.looked ? ", and no copy of the student file holds it." : ".");
}

// What the user is told of the students the cut took: put back, or where they still are.
std::string TakenStudentsText(const FromCopy& from) {
    const std::size_t count = from.missing.size();
    const bool one = count == 1;
    const std::string took =
        Counted(count, "student", "students") + " stood in the part of the student file that was lost";
    if (!from.taken)
        return took + ", and " + (one ? "was" : "were") + " not put back. " + from.copy->ShownFirst() +
               " still holds " + Them(count) +
               ": Roll Back Data in the utilities window can bring your data back to it.";
    return took + ". " + (one ? "The student was" : "They were") + " put back from " +
           from.copy->Described() + "; anything entered for " + Them(count) + " since then is lost.";
}

// A file that ended on a record boundary, without its end marker, and no
// copy that holds a student it lacks: the marker is written, and the user
// is told what no copy can say.
std::string EndedBetweenRecordsText(const Workspace& ws, const FromCopy& from) {
    const long last = ws.store.RecordCount;
    const std::string text = "The student file ended after the record of " +
                             PrintedName(StudentRecord(ws.store.students.Read(last))) +
                             " without the end marker that closes it; the end marker was written.";
    if (!from.looked)
        return text;
    if (from.copyRead)
        return text + " The copies of the student file hold no student missing from it.";
    return text +
           " There is no copy of the student file to tell whether students stood behind that record: "
           "if a student is missing, add the student again.";
}

}  // namespace

bool StudentFileCutShort(const RecordFile& students) {
    const long count = students.Count();
    return students.FileLength() % kStudentRecordLength != 0 ||
           (count >= 1 && IsStudentName(students.View(count).substr(0, kStudentNameWidth)));
}

void MendCutStudentFile(Workspace& ws, OpeningRepairs& repairs) {
    StoreState& store = ws.store;
    CutRecord cut;
    FromCopy from;
    bool markerLost = false;
    JournalledChange change(ws, "Opening: the mend of a student file cut short");
    // A file that ends with a student and holds no end marker at all
    // lost the marker that closed it, and perhaps students with it; one
    // with students behind a stray marker only lacks the marker after them.
    markerLost = !HoldsEndMarker(store.students.WholeRecords());
    cut = MendCutRecord(ws);
    store.RecordCount = CountStudents(ws);
    from.looked = RightsOf(ws.paths.NetUserStatus).keepsChanges;
    if (from.looked) {
        from.copy = FirstCopyThat(ws, kStudentFileCopies, [&](const RecordFileCopy& copy) {
            from.copyRead = true;
            from.missing = VanishedStudents(copy.bytes, store.students.WholeRecords(), ws.paths.WorkingDir);
            from.fuller = FullerRecord(ws, cut, copy.bytes);
            return !from.missing.empty() || from.fuller.has_value();
        });
        if (!from.copy) {
            from.missing.clear();
            from.fuller.reset();
        }
    }
    from.taken = from.copy && TakeFromCopyWanted(ws, *from.copy, Question(from, cut));
    if (from.taken) {
        if (from.fuller) {
            TakeHistory(ws, cut, *from.fuller);
            change.Log(cut.record.StudentName() + " older history recovered from " + from.copy->file);
        }
        for (StudentRecord& record : from.missing) {
            record.SetEditMark(kRecoveredMark);
            if (int error = AppendStudentRecord(store, record); error != kFileOk)
                StudentFileNotWritten(ws, "OpenFiles/CutStudentFile", error);
            change.Log(record.StudentName() + " recovered from " + from.copy->file);
        }
    }
    std::vector<std::string> told;
    if (cut.number != 0)
        told.push_back(CutRecordText(cut, from));
    if (!from.missing.empty())
        told.push_back(TakenStudentsText(from));
    else if (cut.number == 0 && markerLost)
        told.push_back(EndedBetweenRecordsText(ws, from));
    // The mended record, the marker, what was put back, their lines of the
    // event log and what the user is told of them reach the disk together:
    // a program stopped before the message was shown shows it at its next
    // start.
    if (!told.empty())
        change.TellOnceWritten(OpeningRepairsText(told), std::string(kFileErrorTitle));
    if (int error = change.Commit(); error != kFileOk)
        StudentFileNotWritten(ws, "OpenFiles/CutStudentFile", error);
    repairs.told.insert(repairs.told.end(), told.begin(), told.end());
}

}  // namespace varsen
