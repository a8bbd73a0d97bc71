/*
 * Lays out the small school on disk that the stop sweeps work on, supplies the changes they make,
 * and reads back from the files alone how often a change is held. MakeSchool comes first: it
 * writes the stations and the user table, then runs the publisher's first start and the editor's,
 * each in a process of its own. Save and PutBack then let each run begin from the same folders.
 * ChangeKinds pairs a make, which works on a started editor, with a times, which sees only the
 * Held that HeldIn fills, so both halves must agree on numbers and texts.
 */
#include "ExactlyOnceSchool.h"

#include <algorithm>
#include <chrono>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "entry/DirectAssign.h"
#include "groups/GroupEditing.h"
#include "groups/GroupsWindowModel.h"
#include "sharing/PublishSequence.h"
#include "store/formats/GroupFile.h"
#include "store/formats/Secrets.h"
#include "store/opening/RecordLookup.h"
#include "store/records/CurrentStudent.h"
#include "store/records/StudentFlags.h"
#include "student/AddStudent.h"
#include "student/EditBio.h"
#include "student/HistoryEditor.h"
#include "student/ParentContacts.h"
#include "student/StudentNotes.h"
#include "student/VideoWindow.h"
#include "support/WorkingFolder.h"

namespace varsen::test::once {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The entry begins with "D", so BakersEntriesOf for 'A', 'B' and 'C' starts from 0. One of those
// letters here would add 1 to that kind's count before any change.
constexpr std::string_view kBakersEntry = "DabA1XAJ";
constexpr std::string_view kNoteText = "Seen at the office.";

struct Numbered {
    const char* name;
    const char* number;
};
// The size must equal kStudentCount, against which the tests compare the students they read back.
// The numbers must differ, since students are looked up by number and a repeated one fails the
// tests.
constexpr Numbered kStudents[] = {
    {"Adams Ann", "1001"}, {"Baker Bob", "1002"}, {"Chen Cy", "1003"}, {"Diaz Dan", "1004"}};

void WriteStudents(const fs::path& home) {
    std::string bytes;
    StudentRecord last;
    for (const Numbered& student : kStudents) {
        last = StudentRecord::NewStudent(student.name, "AB", 30, false);
        last.SetStudentNumber(student.number);
        // The view compares the characters; comparing the two pointers would compare addresses.
        if (std::string_view(student.number) == "1002")
            last.SetCell(0, std::string(kBakersEntry));
        bytes += last.Bytes();
    }
    // The end marker is made from the last student's record, which is why that record is declared
    // outside the loop. The file is thus five records for four students, and HeldIn stops at the
    // fifth.
    last.MakeEndMarker();
    bytes += last.Bytes();
    WriteFileAtomic(home / "maindata.dat", bytes);
}

// One row for each user, beginning "pat,PAT," for the publisher. Only these two ids get a row, so
// a user at a further station, as the lab's, has to be "pat" or "ed" again.
std::string UserTable() {
    std::string table;
    for (const StationUser* user : {&Publisher(), &Editor()}) {
        table += user->id + "," + UpperAscii(user->id) + ",\"" +
                 HashVerificationCode(user->password, HashCost::Minimum).value() + "\"," + user->roleWord +
                 "\r\n";
    }
    return table;
}

// Baker Bob made current, as the record window shows him.
void OpenBaker(Workspace& ws) {
    MakeCurrent(ws.store, FindRecordByNumber(ws, "1002"));
}

// The biographic editor's OK on Baker Bob with one box changed.
void EditBaker(Workspace& ws, const std::function<void(BioForm&)>& change) {
    OpenBaker(ws);
    const EditBioView view = OpenEditBio(ws);
    // The form as it was opened is kept beside the changed copy, and EditBioOk gets both: they
    // differ only in the box that the change touched.
    BioForm form = view.form;
    change(form);
    EditBioOk(ws, view.recordNumber, view.form, form);
    RecordWindowUnloaded(ws);
}

// Points into `held`, so it is good only while that lives unchanged; null when no student has the
// number. Of two students with one number it gives the first, so doubled students have to be
// looked for separately. From here on the function hides the struct of the same name.
const Held::Student* Numbered(const Held& held, std::string_view number) {
    const auto it = std::find_if(held.students.begin(), held.students.end(),
                                 [&](const Held::Student& s) { return s.number == number; });
    return it == held.students.end() ? nullptr : &*it;
}

// Counts lines, not occurrences: a line that has the text twice counts once. For notes each "line"
// is a whole file.
int Count(const std::vector<std::string>& lines, std::string_view text) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

// Baker Bob, under his first number or the one the sweeps give him.
const Held::Student* Baker(const Held& held) {
    const Held::Student* baker = Numbered(held, "1002");
    return baker ? baker : Numbered(held, "5002");
}

// The entries of a kind (by its letter) Baker Bob's history holds.
std::function<int(const Held&)> BakersEntriesOf(char kind) {
    // The letter is captured by value because the returned function outlives this call. With the
    // first entry and one new "A" entry, 'A' gives 1. A missing Baker Bob gives 0, the same as a
    // change not held.
    return [kind](const Held& held) {
        const Held::Student* baker = Baker(held);
        return baker ? static_cast<int>(
                           std::count_if(baker->cells.begin(), baker->cells.end(),
                                         [kind](const std::string& cell) { return cell[0] == kind; }))
                     : 0;
    };
}

}  // namespace

// The static object lives as long as the process, so the addresses that UserTable and MakeSchool
// take of it stay good.
const StationUser& Publisher() {
    static const StationUser user{"office", "pat", "pat-secret", RoleOption::Publisher, "Publish"};
    return user;
}
const StationUser& Editor() {
    static const StationUser user{"room12", "ed", "ed-secret", RoleOption::Editor, "Edit"};
    return user;
}

// Only the station counts, not the user: whoever logs on at "room12" works on the same files,
// which is how a publisher there finds the editor's data and outbox.
fs::path SchoolFolders::Home(const StationUser& user) const {
    return stations[user.station].working / std::string(kYearFolder);
}

// The folders of the school: the shared folder and each workstation's.
constexpr const char* kSchoolFolders[] = {"shared", "office", "room12", "lab"};

void SchoolFolders::Save(const fs::path& saved) const {
    fs::remove_all(saved);
    fs::create_directories(saved);
    const fs::path root = stations.Shared().parent_path();
    // Copied folder by folder, since the tests keep `saved` under this same root and a copy of the
    // whole root would take itself in. The lab exists only where a test has added it, hence the
    // check.
    for (const char* folder : kSchoolFolders) {
        if (fs::exists(root / folder))
            fs::copy(root / folder, saved / folder, fs::copy_options::recursive);
    }
}

void SchoolFolders::PutBack(const fs::path& saved) const {
    const fs::path root = stations.Shared().parent_path();
    for (const char* folder : kSchoolFolders) {
        // Removed before copying, so that files a run created go too; a folder that `saved` lacks
        // stays removed. Other files under the root are untouched, and a test that keeps one there
        // clears it itself.
        fs::remove_all(root / folder);
        if (fs::exists(saved / folder))
            fs::copy(saved / folder, root / folder, fs::copy_options::recursive);
    }
}

void AddStation(SchoolFolders& school, const StationUser& user) {
    // The station must be added before Home can look it up by name.
    school.stations.Add(user.station);
    const fs::path home = school.Home(user);
    WriteWorkingFolder(home);
    WriteStudents(home);
    WriteTextFileAtomic(home / "sharing.txt", {user.roleWord + "," + school.stations.Shared().string()});
}

// Success is the empty text here, so callers test empty() rather than an optional.
std::string Start(LaunchedWorkstation& launch) {
    const std::optional<std::string> stopped = launch.Start();
    return stopped.value_or("");
}

std::string MakeSchool(SchoolFolders& school) {
    for (const StationUser* user : {&Publisher(), &Editor()})
        AddStation(school, *user);
    // Written before the first start, because the users log on with it.
    WriteFileAtomic(school.stations.Shared() / "cntrl.csv", UserTable());
    for (const StationUser* user : {&Publisher(), &Editor()}) {
        // Run returns when the child has ended, so the publisher has published and closed before
        // the editor starts, and nothing of either start stays in the memory of the test's
        // process.
        const ChildEnd end = Workstations::Run([&](std::ostream& report) {
            LaunchedWorkstation launch(school.stations[user->station], *user);
            const std::string stopped = Start(launch);
            report << stopped;
            launch.Close();
            return stopped.empty() ? 0 : 1;
        });
        if (!end.Passed())
            return user->id + "'s first start: " + end.report;
    }
    return {};
}

// Starts no program and reports no error: a missing file reads as empty. The removal, which counts
// an absence, would then say 1, but the tests' student count shows it, with 0 students where 4 - 1
// = 3 are expected.
Held HeldIn(const fs::path& working, const fs::path& notesFolder) {
    Held held;
    const std::string bytes = ReadFileBytes(ResolveFileName(working, "maindata.dat")).value_or("");
    // A last piece shorter than a record is left out.
    for (std::size_t at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength) {
        const StudentRecord record(bytes.substr(at, kStudentRecordLength));
        // Whatever follows the end marker is not counted as a student.
        if (record.IsEndMarker())
            break;
        // The texts are trimmed so that they compare equal to what was typed, as "555-0102"; the
        // flags are only searched, so they stay as they are.
        Held::Student student{TrimBlanks(record.StudentName()),
                              TrimBlanks(record.StudentNumber()),
                              TrimBlanks(record.Phone()),
                              record.Flags(),
                              {}};
        for (std::size_t i = 0; i < kHistoryCells; ++i) {
            if (record.Cell(i) != kEmptyHistoryCell)
                student.cells.push_back(record.Cell(i));
        }
        held.students.push_back(std::move(student));
    }
    held.groups = ReadTextLines(ResolveFileName(working, "flag.dat")).value_or(std::vector<std::string>{});
    held.staff = ReadTextLines(ResolveFileName(working, "teacher.dat")).value_or(std::vector<std::string>{});
    std::error_code ec;
    // With the error code, a notes folder that does not exist gives no notes instead of an
    // exception; an error on the way ends the walk with the notes read so far.
    for (fs::recursive_directory_iterator it(notesFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec))
            held.notes.push_back(ReadFileBytes(it->path()).value_or(""));
    }
    return held;
}

std::optional<Held> HeldInPublication(const fs::path& shared) {
    const std::optional<PublishedStudentFile> published = FindPublishedStudentFile(shared, kYearFolder);
    if (!published)
        return std::nullopt;
    // The set's files under their working names, in a folder of their own.
    const fs::path copied = shared.parent_path() / "publication.read";
    // A folder left by a run that broke off has to go, since copy_file fails when its target
    // exists.
    fs::remove_all(copied);
    fs::create_directories(copied);
    fs::copy_file(published->path, copied / "maindata.dat");
    for (const std::string_view name : {"flag.dat", "teacher.dat"}) {
        // The ending found with the student file is used for the other files too, so all come from
        // one publication and never from two.
        const fs::path file = ResolveFileName(shared, WithEnding(name, published->ending));
        if (fs::exists(file))
            fs::copy_file(file, copied / std::string(name));
    }
    // The notes are read where they lie, not copied: "vrs26" gives the folder "NotesVRS26".
    Held held = HeldIn(copied, shared / ("Notes" + UpperAscii(std::string(kYearFolder))));
    fs::remove_all(copied);
    return held;
}

// The list is static because the child routines hold references to its kinds. A make runs in the
// child and a times in the test's process, so the two can share constants but no variable.
const std::vector<ChangeKind>& ChangeKinds() {
    // The entries for 'A', 'B' and 'C', the group and the staff code are counted, so applying one
    // twice shows as 2. The other kinds answer only 0 or 1; a doubled student among them is caught
    // by the student count and the check for equal numbers.
    static const std::vector<ChangeKind> kinds{
        {"a history editor's deletion",
         [](LaunchedWorkstation& editor) {
             Workspace& ws = editor.ws;
             OpenBaker(ws);
             // Row 1 is the entry from WriteStudents while it is the only one Baker Bob has; this
             // is why the deletion has to come before the kinds that add entries.
             const EditorGrid grid = BuildEditorGrid(ws);
             ToggleEvent(ws, ws.store.CurrentRecordNumber, ShownEventAt(grid, EventOfRow(grid, 1)));
         },
         // The editor keeps the entry as deleted, the publisher takes it out.
         [](const Held& held) {
             // The search is for the entry exactly as first written, so it must fail both on the
             // editor's cell marked as deleted and where the cell is gone. A missing Baker Bob is
             // not taken for a deletion.
             const Held::Student* baker = Baker(held);
             return baker && Count(baker->cells, kBakersEntry) == 0 ? 1 : 0;
         },
         0},
        {"an infraction by direct assignment",
         [](LaunchedWorkstation& editor) {
             Workspace& ws = editor.ws;
             OpenBaker(ws);
             OpenDirectAssign(ws);
             DirectAssignForm form;
             form.infraction = "a fighting";
             form.consequence = 0;
             form.staffBox = "abc";
             form.dateBox = ws.dates.dt;
             DirectAssignOk(ws, form);
         },
         BakersEntriesOf('A'), 0},
        {"Bravo points",
         [](LaunchedWorkstation& editor) {
             Workspace& ws = editor.ws;
             OpenBaker(ws);
             OpenDirectAssign(ws);
             DirectAssignForm form;
             form.staffBox = "abc";
             form.dateBox = ws.dates.dt;
             // Two points make one entry, so the count expected is 1, not 2.
             AwardBravoPoints(ws, form, 2);
         },
         BakersEntriesOf('B'), 0},
        {"a parent contact",
         [](LaunchedWorkstation& editor) {
             Workspace& ws = editor.ws;
             OpenBaker(ws);
             const ParentContactsView view = OpenParentContacts(ws);
             ParentContactForm form;
             form.contact = 0;
             form.dateBox = view.date;
             form.staffBox = "abc";
             ParentContactOk(ws, view.recordNumber, form);
         },
         BakersEntriesOf('C'), 0},
        {"a name change",
         [](LaunchedWorkstation& editor) {
             // Typed first name first and kept last name first: "Bob Bakerson" is read back as
             // "Bakerson Bob". His number stays, so Baker still finds him.
             EditBaker(editor.ws, [](BioForm& form) { form.name = "Bob Bakerson"; });
         },
         [](const Held& held) {
             const Held::Student* baker = Baker(held);
             return baker && baker->name == "Bakerson Bob" ? 1 : 0;
         },
         0},
        {"a phone",
         [](LaunchedWorkstation& editor) {
             EditBaker(editor.ws, [](BioForm& form) { form.phone = "555-0102"; });
         },
         [](const Held& held) {
             const Held::Student* baker = Baker(held);
             return baker && baker->phone == "555-0102" ? 1 : 0;
         },
         0},
        {"Lock on Four",
         [](LaunchedWorkstation& editor) {
             Workspace& ws = editor.ws;
             OpenBaker(ws);
             ToggleLockOnFour(ws, OpenDirectAssign(ws).lockCaption);
         },
         [](const Held& held) {
             const Held::Student* baker = Baker(held);
             return baker && baker->flags.find(kFlagLockedOnFour) != std::string::npos ? 1 : 0;
         },
         0},
        {"a new student",
         [](LaunchedWorkstation& editor) {
             Workspace& ws = editor.ws;
             NewStudentForm form;
             form.name = "Al Zorn";
             form.roll = "abc";
             form.advisor = "def";
             form.grade = "7";
             // A number no student in kStudents has, since times tells the new student by it
             // alone; the count goes from 4 to 5.
             form.number = "3001";
             form.date = ws.dates.dt;
             AddNewStudent(ws, form);
         },
         [](const Held& held) { return Numbered(held, "3001") ? 1 : 0; }, 1},
        {"a removal",
         [](LaunchedWorkstation& editor) {
             Workspace& ws = editor.ws;
             // The answer is queued before the removal, because the prompter is asked while that
             // call runs.
             Typing(editor).typed = {std::string("617")};
             // Chen Cy is removed and not Baker Bob, whom the later kinds still need.
             RemoveFromEditor(ws, FindRecordByNumber(ws, "1003"), "Remove");
         },
         [](const Held& held) { return Numbered(held, "1003") ? 0 : 1; }, -1},
        {"a shared note",
         [](LaunchedWorkstation& editor) {
             Workspace& ws = editor.ws;
             OpenBaker(ws);
             StudentNoteRequest request;
             request.studentNumber = "1002";
             request.studentName = "Bob Baker";
             request.option = NoteOption::Shared;
             const StudentNoteOpened opened = OpenStudentNote(ws, request);
             // A note that did not open is not saved, and times then gives 0, which the test of
             // the unstopped change reports.
             if (opened.status == NoteOpenStatus::Opened)
                 SaveStudentNote(ws, "1002", opened.place, kNoteText, opened.print);
         },
         [](const Held& held) { return Count(held.notes, kNoteText) > 0 ? 1 : 0; }, 0, false, true},
        {"a new group",
         [](LaunchedWorkstation& editor) {
             Workspace& ws = editor.ws;
             std::vector<std::string> listed;
             for (const GroupItem& item : GroupsViewItems(ws, GroupsView::Flags).items)
                 listed.push_back(item.text);
             // Answers are taken in this order, the letter and then the name; together they make
             // the "Q-Quiet corner" that times looks for.
             Typing(editor).typed = {std::string("Q"), std::string("Quiet corner")};
             AddGroupFlag(ws, listed);
         },
         [](const Held& held) { return Count(held.groups, "Q-Quiet corner"); }, 0},
        {"a new staff code",
         [](LaunchedWorkstation& editor) {
             // The code must not occur in any staff line beforehand, even inside a longer word, or
             // the count would begin above 0.
             Typing(editor).typed = {std::string("ghi")};
             NewStaffMember(editor.ws, StaffCodeItems(editor.ws));
         },
         [](const Held& held) { return Count(held.staff, "ghi"); }, 0, true},
        {"a number change",
         [](LaunchedWorkstation& editor) {
             // After this FindRecordByNumber no longer finds "1002", so a kind placed later could
             // not open Baker Bob.
             EditBaker(editor.ws, [](BioForm& form) { form.number = "5002"; });
         },
         [](const Held& held) { return Numbered(held, "5002") ? 1 : 0; }, 0},
    };
    return kinds;
}

}  // namespace varsen::test::once
