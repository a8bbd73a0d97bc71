// The load test's check of the last publication against the account each
// editor kept of what it sent.
#include <algorithm>
#include <set>

#include "LoadSchool.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/requests/RequestFile.h"

namespace varsen::test::load {

namespace fs = std::filesystem;

namespace {

// The students of a student file by family name.
std::map<std::string, std::vector<StudentRecord>> StudentsByFamily(const fs::path& file) {
    // The key is the name up to its first blank, or the whole name if it has none. Records sharing
    // a key are kept side by side, which is how CheckEditor finds a student held twice. A file
    // that can't be read gives an empty map.
    std::map<std::string, std::vector<StudentRecord>> students;
    const std::string bytes = ReadFileBytes(file).value_or("");
    // A tail shorter than one record is left out.
    for (std::size_t at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength) {
        const StudentRecord record(bytes.substr(at, kStudentRecordLength));
        if (record.IsEndMarker())
            break;
        const std::string name = TrimBlanks(record.StudentName());
        students[name.substr(0, name.find(' '))].push_back(record);
    }
    return students;
}

// The values a field may hold after the steps of `kind`: the last one sent,
// or any of those whose telling never came (or that were not sent, whose
// change the workstation made on its own copy) after it.
std::set<std::string> Possible(const std::vector<Step>& steps, Kind kind, const std::string& first) {
    // A sent step wipes out what came before it, the first value included. With A sent, then B
    // unknown and C not sent, the result is {A, B, C}; a later D that was sent leaves {D}.
    std::set<std::string> values{first};
    for (const Step& step : steps) {
        if (step.kind != kind)
            continue;
        if (step.told == Told::Sent)
            values = {step.value};
        else
            values.insert(step.value);
    }
    return values;
}

// Gives the first step of the kind, or null if there is none; later steps of that kind are not
// looked at.
const Step* Find(const std::vector<Step>& steps, Kind kind) {
    for (const Step& step : steps) {
        if (step.kind == kind)
            return &step;
    }
    return nullptr;
}

// How many cells of the history begin with `head`; and the cells that are
// neither empty nor an editor's entry or contact.
int CellsWith(const StudentRecord& record, std::string_view head) {
    int n = 0;
    for (std::size_t i = 0; i < kHistoryCells; ++i)
        n += record.Cell(i).starts_with(head) ? 1 : 0;
    return n;
}
int OtherCells(const StudentRecord& record) {
    int n = 0;
    for (std::size_t i = 0; i < kHistoryCells; ++i) {
        const std::string cell = record.Cell(i);
        n += cell == kEmptyHistoryCell || cell.starts_with(kEntryHead) ||
                     cell.starts_with(kEditedEntryHead) || cell.starts_with(kContactHead)
                 ? 0
                 : 1;
    }
    return n;
}

// The staff codes of a staff file's lines ("<key><code>", the end line left out).
int StaffCodeCopies(const std::vector<std::string>& staff, const std::string& code) {
    // The key takes two characters, so a line of two or fewer has no code to compare.
    return static_cast<int>(std::count_if(staff.begin(), staff.end(), [&](const std::string& line) {
        return line.size() > 2 && TrimBlanks(line.substr(2)) == code;
    }));
}

// Looks for the text in files called "general", in whatever letter case and with any extension,
// directly inside the folder. A folder that is missing sets `ec`, which ends the loop and gives
// false.
bool NoteHolds(const fs::path& folder, const std::string& text) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (LowerAscii(it->path().stem().string()) != "general")
            continue;
        if (ReadFileBytes(it->path()).value_or("").find(text) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

bool RequestsWait(const fs::path& shared) {
    for (const std::string_view extension :
         {kRequestExtension, kRequestAppendExtension, kRecoveryRecordExtension}) {
        if (!FilesWithExtension(shared, extension).empty())
            return true;
    }
    // These endings are matched against the whole lower-case name, because ".rxx.old" has two dots
    // and its extension alone would be ".old".
    for (const auto& entry : fs::directory_iterator(shared)) {
        const std::string name = LowerAscii(entry.path().filename().string());
        if (name.ends_with(".rxx") || name.ends_with(".rxx.old") || name.ends_with(".rxa"))
            return true;
    }
    return false;
}

// Makes two student files comparable whatever their record order or edit marks: the mark is
// blanked and the records are sorted. Duplicates stay, so a record held twice still shows as a
// difference. Unlike StudentsByFamily, this does not stop at an end marker.
std::vector<std::string> Records(const fs::path& file) {
    std::vector<std::string> records;
    const std::string bytes = ReadFileBytes(file).value_or("");
    for (std::size_t at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength) {
        StudentRecord record(bytes.substr(at, kStudentRecordLength));
        record.SetEditMark(" ");
        records.push_back(record.Bytes());
    }
    std::sort(records.begin(), records.end());
    return records;
}

// Holds one editor's account against the published files and adds the result to `tally`. The
// subject's number decides the check: staff code, group or student. A sent step must show in the
// files; one that was unknown or not sent may show or not, but nothing may be there twice.
void CheckEditor(const fs::path& publishedStudents, const fs::path& notes,
                 const std::vector<std::string>& groups, const std::vector<std::string>& staff,
                 int editorNumber, const std::map<int, std::vector<Step>>& account, Tally& tally) {
    const std::map<std::string, std::vector<StudentRecord>> students = StudentsByFamily(publishedStudents);
    for (const auto& entry : account) {
        const int subject = entry.first;
        const std::vector<Step>& steps = entry.second;
        // Keeps the first 20 faults of the tally, so a count of 20 may stand for more. The whole
        // account of the subject goes with the message, since one step is judged by those around
        // it.
        const auto fault = [&](const std::string& what) {
            if (tally.faults.size() >= 20)
                return;
            std::string told;
            for (const Step& step : steps)
                told += std::string(" ") + static_cast<char>(step.kind) + ":" + step.value + ":" +
                        (step.told == Told::Sent      ? "sent"
                         : step.told == Told::NotSent ? "not sent"
                                                      : "?");
            tally.faults.push_back(what + " (editor " + std::to_string(editorNumber) + ", " +
                                   (subject >= kStaffSubjects   ? "staff code of change "
                                    : subject >= kGroupSubjects ? "group of change "
                                                                : "student of change ") +
                                   std::to_string(subject % kGroupSubjects) + ";" + told + ")");
        };
        // Counted before any check, so the totals cover the steps of subjects that turn out faulty
        // too.
        for (const Step& step : steps) {
            tally.sent += step.told == Told::Sent ? 1 : 0;
            tally.notSent += step.told == Told::NotSent ? 1 : 0;
            tally.unknown += step.told == Told::Unknown ? 1 : 0;
        }
        const int sentSteps = static_cast<int>(std::count_if(
            steps.begin(), steps.end(), [](const Step& step) { return step.told == Told::Sent; }));

        // Staff must be tested before groups: the staff numbers lie above the group numbers and
        // would pass the next test as well.
        if (subject >= kStaffSubjects) {
            for (const Step& step : steps) {
                const int copies = StaffCodeCopies(staff, step.value);
                if (copies > 1 || (step.told == Told::Sent && copies == 0))
                    fault("the staff code " + step.value + " is in the staff file " + std::to_string(copies) +
                          " times");
                else
                    tally.applied += step.told == Told::Sent ? 1 : 0;
            }
            continue;
        }
        if (subject >= kGroupSubjects) {
            for (const Step& step : steps) {
                const auto copies = std::count(groups.begin(), groups.end(), step.value);
                if (copies > 1 || (step.told == Told::Sent && copies == 0))
                    fault("the new group " + step.value + " is in the group file " + std::to_string(copies) +
                          " times");
                else
                    tally.applied += step.told == Told::Sent ? 1 : 0;
            }
            continue;
        }

        // The family name is the key because the number and the given name may be changed by steps
        // of their own.
        const auto found = students.find(FamilyName(editorNumber, subject));
        const std::size_t copies = found == students.end() ? 0 : found->second.size();
        if (copies > 1) {
            std::string held;
            for (const StudentRecord& record : found->second)
                held += " [" + TrimBlanks(record.StudentNumber()) + " " + TrimBlanks(record.StudentName()) +
                        " " + record.EditMark() + "]";
            fault("the student is held " + std::to_string(copies) + " times:" + held);
            continue;
        }
        const Step* add = Find(steps, Kind::Add);
        const Step* removal = Find(steps, Kind::Removal);
        // With the addition and a phone change sent and the removal unknown, both sent steps count
        // as applied. With no removal, the same account means a lost student. An addition that is
        // unknown with nothing else sent is no fault.
        if (copies == 0) {
            // A removal whose telling a kill cut short may have reached the
            // publisher: the steps sent before it were applied, then removed.
            if (add && add->told == Told::Sent && (!removal || removal->told == Told::NotSent))
                fault("the student is lost");
            else if (removal && removal->told != Told::NotSent)
                tally.applied += sentSteps;
            else if (sentSteps > 0)
                fault("steps were sent for a student the publisher does not hold");
            continue;
        }
        // A removal that is unknown or not sent may leave the student here, and the fields are
        // then checked as usual.
        if (removal && removal->told == Told::Sent) {
            fault("the student removed is still held");
            continue;
        }
        const StudentRecord& student = found->second.front();
        // Starts from the number of sent steps; each expectation that fails below takes one off.
        int applied = sentSteps;
        const auto expect = [&](bool holds, const std::string& what) {
            if (!holds) {
                fault(what);
                --applied;
            }
        };
        const std::string number = TrimBlanks(student.StudentNumber());
        expect(Possible(steps, Kind::Number, StudentNumber(editorNumber, subject)).count(number),
               "the student is held under the number " + number + ", not its latest");
        const std::string name = TrimBlanks(student.StudentName());
        // For a name without a blank, npos + 1 wraps to 0 and the whole name is compared.
        const std::string given = name.substr(name.find(' ') + 1);
        expect(Possible(steps, Kind::Name, std::string(kFirstGivenName)).count(given),
               "the student is named " + name + ", not its latest name");
        // An entry whose code was changed begins with the other head, so both heads are added up;
        // counting one alone would report a changed entry as lost.
        for (const auto& [kind, head] :
             {std::pair{Kind::Entry, kEntryHead}, std::pair{Kind::Contact, kContactHead}}) {
            // The entry, under its first code or the one it was changed to.
            const int cells =
                CellsWith(student, head) + (kind == Kind::Entry ? CellsWith(student, kEditedEntryHead) : 0);
            // Two cells are a fault whatever was told. None is a fault if the step was sent, and
            // allowed if it was unknown, not sent or never made.
            const Step* step = Find(steps, kind);
            expect(cells <= 1 && (cells == 1 || !step || step->told != Told::Sent),
                   "the entry " + std::string(head) + " is held " + std::to_string(cells) + " times");
        }
        // Checked for a sent change alone: after an unknown one, either head may stand.
        if (const Step* edit = Find(steps, Kind::EntryCode); edit && edit->told == Told::Sent)
            expect(CellsWith(student, kEditedEntryHead) == 1, "the entry's code change is lost");
        expect(OtherCells(student) == 0, "the history holds an entry nobody made");
        if (const Step* phone = Find(steps, Kind::Phone); phone && phone->told == Told::Sent)
            expect(TrimBlanks(student.Phone()) == PhoneOf(subject), "the phone change is lost");
        // The folder is that of the number now published, so a note left behind under a former
        // number counts as missing.
        if (const Step* note = Find(steps, Kind::Note); note && note->told == Told::Sent)
            expect(NoteHolds(notes / number, note->value),
                   "the shared note is not under the student's number");
        tally.applied += applied;
    }
}

}  // namespace varsen::test::load
