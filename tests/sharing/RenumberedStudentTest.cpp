// A student whose number an editor changed stays one student at the
// publisher: while the change waits for the publisher, in whatever form its
// request file stands, the editor's comparison before a download does not
// post the student back under the new number; and a recovery record that
// still comes (from a comparison the change raced with) does not add a
// second copy of a student the publisher holds under the old number.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LoggedOnStation.h"
#include "SharingFixture.h"
#include "sharing/NotesSync.h"
#include "sharing/PublishSequence.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/StationNotices.h"
#include "sharing/requests/RecoveryRecords.h"
#include "store/ChangeJournal.h"
#include "store/formats/Exceptions.h"
#include "store/lookup/StudentLookup.h"
#include "store/opening/RecordLookup.h"
#include "store/opening/SafeNet.h"
#include "store/records/DayCode.h"
#include "store/records/SchoolYear.h"
#include "student/AddStudent.h"
#include "student/EditBio.h"
#include "student/StudentNotes.h"
#include "support/StoppedRun.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The records of a student file by number; each record's name.
std::map<std::string, std::vector<std::string>> StudentsByNumber(const fs::path& file) {
    std::map<std::string, std::vector<std::string>> students;
    const std::string bytes = ReadFileBytes(file).value_or("");
    for (std::size_t at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength) {
        const StudentRecord record(bytes.substr(at, kStudentRecordLength));
        if (record.IsEndMarker())
            break;
        students[TrimBlanks(record.StudentNumber())].push_back(TrimBlanks(record.StudentName()));
    }
    return students;
}

// The record of the student named `name` in the open student file; 0 when none.
long RecordNamed(Workspace& ws, const std::string& name) {
    for (long n = 1; n <= ws.store.RecordCount; ++n) {
        if (TrimBlanks(StudentRecord(ws.store.students.Read(n)).StudentName()) == name)
            return n;
    }
    return 0;
}

// The number changes an editor makes before the publisher applies them:
// each student's numbers in turn, or a new student (sent as new) whose
// number it then changes.
struct NumberChanges {
    const char* what;
    std::string newStudent;  // added first, when not empty
    std::vector<std::pair<std::string, std::vector<std::string>>> renumbered;
};

const std::vector<NumberChanges>& AllNumberChanges() {
    static const std::vector<NumberChanges> changes{
        {"a student renumbered", "", {{"Baker Bob", {"5001"}}}},
        {"a student renumbered twice", "", {{"Chen Cy", {"5002", "5003"}}}},
        {"a new student renumbered", "Zorn Al", {{"Zorn Al", {"5004"}}}},
    };
    return changes;
}

class RenumberedStudentTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Workstation* station : {&office, &room})
            WriteWorkingFolder(station->working, {.students = kStationStudents});
        WriteStationUsers(school.Shared(), {{"pat", "Publish"}, {"ed", "Edit"}});
    }

    // The publisher's program, in a process of its own that has ended:
    // whatever its run does with its marker stamped as its own.
    void Publisher(const std::function<void(LoggedOnStation&)>& run) {
        const ChildEnd end = Workstations::Run([&](std::ostream& report) {
            LoggedOnStation publisher(office, school.Shared());
            publisher.ws.paths.UserId = "pat";
            publisher.ws.paths.NetUserStatus = "Publish";
            if (PostPublisherMarker(publisher.ws, school.Shared() / "pat.pub") != kFileOk)
                return 2;
            run(publisher);
            report << publisher.fakes.prompter.Texts().size() << " messages";
            return 0;
        });
        ASSERT_TRUE(end.Passed()) << end.report;
    }
    // The editor's changes of `changes`, sent as its windows send them.
    void MakeChanges(LoggedOnStation& editor, const NumberChanges& changes) {
        if (!changes.newStudent.empty()) {
            NewStudentForm form;
            form.name = changes.newStudent.substr(changes.newStudent.find(' ') + 1) + " " +
                        changes.newStudent.substr(0, changes.newStudent.find(' '));
            form.roll = "abc";
            form.advisor = "def";
            form.grade = "7";
            form.number = "4999";
            // The dates and grades of the school, as the start-up reads them.
            editor.ws.dates.StartUpDate = NamesForSchoolYear(2026).StartUpDate;
            ASSERT_TRUE(TODAY(editor.ws.dates, *editor.ws.platform.clock));
            editor.ws.settings.GradeSpan = "6789";
            form.date = editor.ws.dates.dt;
            const NewStudentResult added = AddNewStudent(editor.ws, form);
            ASSERT_TRUE(added.added) << added.warning;
            editor.ws.store.CurrentRecordNumber = 0;
        }
        for (const auto& [name, numbers] : changes.renumbered) {
            for (const std::string& number : numbers) {
                std::string warning;
                ASSERT_TRUE(ChangeStudentNumber(editor.ws, RecordNamed(editor.ws, name), number, warning,
                                                NumberRefusal::Returned))
                    << warning;
            }
        }
        // The windows are closed: no record is current.
        editor.ws.store.CurrentRecordNumber = 0;
    }
    // Each student of the last publication once, each renumbered one under
    // its last number; and the editor holds that publication.
    void ExpectOneSchool(const NumberChanges& changes) {
        const std::optional<PublishedStudentFile> published =
            FindPublishedStudentFile(school.Shared(), "vrs26");
        ASSERT_TRUE(published);
        const auto students = StudentsByNumber(published->path);
        std::map<std::string, int> copies;
        for (const auto& [number, names] : students) {
            for (const std::string& name : names)
                ++copies[name];
        }
        std::vector<std::string> expected = kStationStudents;
        if (!changes.newStudent.empty())
            expected.push_back(changes.newStudent);
        for (const std::string& name : expected)
            EXPECT_EQ(copies[name], 1) << name << " in " << ::testing::PrintToString(students);
        EXPECT_EQ(copies.size(), expected.size()) << ::testing::PrintToString(students);
        for (const auto& [name, numbers] : changes.renumbered)
            EXPECT_EQ(
                students.count(numbers.back()) ? students.at(numbers.back()) : std::vector<std::string>{},
                std::vector<std::string>{name});
        EXPECT_TRUE(FilesWithExtension(school.Shared(), ".s0s").empty());
        EXPECT_EQ(ReadFileBytes(room.working / "maindata.dat"), ReadFileBytes(published->path))
            << "the editor holds the last publication";
    }

    Workstations school;
    const Workstation& office = school.Add("office");
    const Workstation& room = school.Add("room12");
};

// Copies the folders of the school (shared, and each workstation's) into
// `to`, or back from it: the state from which each stop of a sweep starts.
void CopySchool(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    for (const char* folder : {"shared", "office", "room12"})
        fs::copy(from / folder, to / folder, fs::copy_options::recursive);
}
void PutBackSchool(const fs::path& saved, const fs::path& root) {
    for (const char* folder : {"shared", "office", "room12"}) {
        fs::remove_all(root / folder);
        fs::copy(saved / folder, root / folder, fs::copy_options::recursive);
    }
}

// The editor changes numbers. The publisher's check of requests (with the
// publication it ends with) runs in a process of its own, stopped before
// each of its writes in turn (or not begun, at 0), while the editor
// compares its students with the publisher's list as it does before every
// download; then the publisher checks again, as its next ticks do, and the
// editor takes the publication. The stops run until the check has finished
// the editor's request file: from there on the comparison finds the
// changed numbers in the exceptions file, which the rest of the check and
// its publication leave as they are.
TEST_F(RenumberedStudentTest, ANumberChangeRacingWithTheEditorsComparisonLeavesOneStudent) {
    // Stopped processes lose nothing they wrote: the disk is not waited for.
    const NoDiskWaitsForTesting noDiskWaits;
    const fs::path root = school.Shared().parent_path();
    const fs::path signals = root / "signals";
    const fs::path saved = root / "saved";
    for (const NumberChanges& changes : AllNumberChanges()) {
        SCOPED_TRACE(changes.what);
        ClearSharedFolder(school.Shared());
        for (const Workstation* station : {&office, &room}) {
            fs::remove_all(station->working);
            WriteWorkingFolder(station->working, {.students = kStationStudents});
        }
        ASSERT_EQ(
            WriteTextFileAtomic(office.working / "sharing.txt", {"Publish," + school.Shared().string()}),
            kFileOk);
        Publisher([](LoggedOnStation& p) { p.ws.Sharing().PublishNow(p.ws, PublishMoment::Running); });
        LoggedOnStation editor(room, school.Shared());
        ASSERT_EQ(editor.LogOnAs("ed", RoleOption::Editor), LogOnResult::LoggedOn);
        ASSERT_EQ(editor.Download(), CopyOutcome::Copied);
        OpenFiles(editor.ws, OpenMode::SkipCheck);
        MakeChanges(editor, changes);
        CloseAllFiles(editor.ws);
        CopySchool(root, saved);

        bool requestWaited = true;
        for (std::size_t stop = 0; requestWaited; ++stop) {
            SCOPED_TRACE("the publisher stopped before its write " + std::to_string(stop));
            CloseAllFiles(editor.ws);
            PutBackSchool(saved, root);
            OpenFiles(editor.ws, OpenMode::SkipCheck);
            fs::remove_all(signals);
            fs::create_directories(signals);
            const auto compare = [&] {
                DDRS(editor.ws);
                OpenFiles(editor.ws, OpenMode::SkipCheck);
            };
            if (stop == 0)
                compare();
            RunningChild publisher = Workstations::Start([&](std::ostream&) {
                LoggedOnStation p(office, school.Shared());
                p.ws.paths.UserId = "pat";
                p.ws.paths.NetUserStatus = "Publish";
                if (PostPublisherMarker(p.ws, school.Shared() / "pat.pub") != kFileOk)
                    return 2;
                {
                    PauseAtWriteForTesting pause(stop, [&] {
                        Signal(signals / "stopped");
                        WaitFor(signals / "go on");
                    });
                    p.ws.Sharing().CheckForRequests(p.ws);
                }
                for (int tick = 0; tick < 3; ++tick)
                    p.ws.Sharing().CheckForRequests(p.ws);
                return 0;
            });
            if (stop > 0) {
                std::optional<ChildEnd> ended;
                while (!fs::exists(signals / "stopped") && !(ended = publisher.Ended()))
                    std::this_thread::sleep_for(2ms);
                requestWaited = !FilesWithExtension(school.Shared(), ".req").empty() ||
                                !FilesWithExtension(school.Shared(), ".rxx").empty();
                if (!ended)
                    compare();
                Signal(signals / "go on");
            }
            const ChildEnd end = publisher.Wait();
            ASSERT_TRUE(end.Passed()) << end.report;
            CheckForAck(editor.ws);
            ExpectOneSchool(changes);
            if (HasFailure())
                return;
        }
    }
}

// The editor's number change, in a process of its own, stopped at each of
// its writes (the disk gone from there on, as under a kill): the change's
// journal may be on the disk while its requests never went. Its next start
// finishes the change from the journal and takes the shared exceptions
// file, then compares its students with the publisher's list before it
// downloads, and the publisher checks: whether the change reached the
// publisher or not, the student is held once.
TEST_F(RenumberedStudentTest, ANumberChangeStoppedAtAnyWriteLeavesOneStudent) {
    // A stop is of writes, not of the disk: the disk is not waited for.
    const NoDiskWaitsForTesting noDiskWaits;
    const fs::path root = school.Shared().parent_path();
    const fs::path saved = root / "saved";
    ASSERT_EQ(WriteTextFileAtomic(office.working / "sharing.txt", {"Publish," + school.Shared().string()}),
              kFileOk);
    Publisher([](LoggedOnStation& p) { p.ws.Sharing().PublishNow(p.ws, PublishMoment::Running); });
    LoggedOnStation editor(room, school.Shared());
    ASSERT_EQ(editor.LogOnAs("ed", RoleOption::Editor), LogOnResult::LoggedOn);
    ASSERT_EQ(editor.Download(), CopyOutcome::Copied);
    CloseAllFiles(editor.ws);
    // A student the publisher removed before: the shared exceptions file
    // the editor's next start takes.
    ASSERT_EQ(
        WriteTextFileAtomic(school.Shared() / "exceptions.tmp", {"CJ,9999      ,Gone Student", "AA,AA,AA"}),
        kFileOk);
    CopySchool(root, saved);
    const auto renumber = [&](LoggedOnStation& station) {
        OpenFiles(station.ws, OpenMode::SkipCheck);
        std::string warning;
        ChangeStudentNumber(station.ws, RecordNamed(station.ws, "Baker Bob"), "5001", warning,
                            NumberRefusal::Returned);
    };
    const std::size_t writes = WritesOf([&] { renumber(editor); });
    ASSERT_GT(writes, 2u);

    for (std::size_t stop = 0; stop <= writes; ++stop) {
        SCOPED_TRACE("the editor stopped after its write " + std::to_string(stop) + " of " +
                     std::to_string(writes));
        CloseAllFiles(editor.ws);
        PutBackSchool(saved, root);
        const ChildEnd stopped = Workstations::Run([&](std::ostream&) {
            LoggedOnStation again(room, school.Shared());
            again.ws.paths.UserId = "ed";
            again.ws.paths.NetUserStatus = "Edit";
            RunStoppedAfter(stop, again.ws.platform, [&] { renumber(again); });
            return 0;
        });
        ASSERT_TRUE(stopped.Passed()) << stopped.report;

        // The editor's next start: the change finished, the shared
        // exceptions taken, its students compared before the download.
        editor.ws.store.CurrentRecordNumber = 0;
        editor.fakes.prompter.answers = {MsgAnswer::Ok};
        editor.fakes.prompter.messages.clear();
        // A number change the start finishes is told once.
        const bool finished = FinishInterruptedChanges(editor.ws).finished > 0;
        EXPECT_EQ(editor.fakes.prompter.messages.size(), finished ? 1u : 0u);
        editor.fakes.prompter.answers.clear();
        editor.fakes.prompter.messages.clear();
        ASSERT_EQ(TakeSharedExceptions(room.working, school.Shared(), "CK"), kFileOk);
        OpenFiles(editor.ws, OpenMode::SkipCheck);
        DDRS(editor.ws);
        OpenFiles(editor.ws, OpenMode::SkipCheck);
        Publisher([](LoggedOnStation& p) {
            for (int tick = 0; tick < 3; ++tick)
                p.ws.Sharing().CheckForRequests(p.ws);
        });
        CheckForAck(editor.ws);

        const std::optional<PublishedStudentFile> published =
            FindPublishedStudentFile(school.Shared(), "vrs26");
        ASSERT_TRUE(published);
        std::map<std::string, std::vector<std::string>> copies;
        for (const auto& [number, names] : StudentsByNumber(published->path)) {
            for (const std::string& name : names)
                copies[name].push_back(number);
        }
        EXPECT_EQ(copies.size(), kStationStudents.size()) << ::testing::PrintToString(copies);
        for (const auto& [name, numbers] : copies)
            EXPECT_EQ(numbers.size(), 1u) << name << " " << ::testing::PrintToString(numbers);
        EXPECT_TRUE(FilesWithExtension(school.Shared(), ".s0s").empty());
        if (HasFailure())
            return;
    }
}

// An editor saves a shared note of a student and then changes the
// student's number, which moves the student's shared notes folder at once;
// the publisher takes both requests later. The note is applied (the editor
// is told of no refusal) and the publisher holds it under the new number.
TEST_F(RenumberedStudentTest, ANoteSavedJustBeforeANumberChangeIsHeldUnderTheNewNumber) {
    const NoDiskWaitsForTesting noDiskWaits;
    ASSERT_EQ(WriteTextFileAtomic(office.working / "sharing.txt", {"Publish," + school.Shared().string()}),
              kFileOk);
    // The publisher's log-on makes its copy of the shared notes.
    Publisher([](LoggedOnStation& p) {
        SynchComments(p.ws);
        p.ws.Sharing().PublishNow(p.ws, PublishMoment::Running);
    });
    LoggedOnStation editor(room, school.Shared());
    ASSERT_EQ(editor.LogOnAs("ed", RoleOption::Editor), LogOnResult::LoggedOn);
    ASSERT_EQ(editor.Download(), CopyOutcome::Copied);
    OpenFiles(editor.ws, OpenMode::SkipCheck);
    const long record = RecordNamed(editor.ws, "Baker Bob");
    ASSERT_NE(record, 0);
    StudentNoteRequest request;
    request.studentNumber = TrimRight(StudentRecord(editor.ws.store.students.Read(record)).StudentNumber());
    request.studentName = "Bob Baker";
    request.option = NoteOption::Shared;
    const StudentNoteOpened opened = OpenStudentNote(editor.ws, request);
    ASSERT_EQ(opened.status, NoteOpenStatus::Opened);
    ASSERT_EQ(SaveStudentNote(editor.ws, request.studentNumber, opened.place, "the note", opened.print).error,
              kFileOk);
    std::string warning;
    ASSERT_TRUE(ChangeStudentNumber(editor.ws, record, "5001", warning, NumberRefusal::Returned)) << warning;
    editor.ws.store.CurrentRecordNumber = 0;
    CloseAllFiles(editor.ws);

    Publisher([](LoggedOnStation& p) {
        for (int tick = 0; tick < 2; ++tick)
            p.ws.Sharing().CheckForRequests(p.ws);
    });
    editor.fakes.prompter.messages.clear();
    CheckForAck(editor.ws);
    EXPECT_EQ(editor.fakes.prompter.Texts(), std::vector<std::string>{});
    std::vector<std::string> held;
    std::error_code ec;
    for (fs::directory_iterator it(office.working / "NetNotes" / "5001", ec), end; !ec && it != end;
         it.increment(ec))
        held.push_back(it->path().filename().string() + ": " + ReadFileBytes(it->path()).value_or(""));
    ASSERT_EQ(held.size(), 1u) << ::testing::PrintToString(held);
    EXPECT_NE(held.front().find("the note"), std::string::npos) << held.front();
    EXPECT_FALSE(fs::exists(office.working / "NetNotes" / request.studentNumber));
}

// The publisher "pat" holds Baker Ann (1001), Lane Mary (no number) and
// Moss Theo (1003).
using RecoveredStudentTest = SharingFixture;

// A recovery record posted while the request that gives its number waits
// (a comparison that raced with the request, or the request in a form the
// comparison did not see) is that student: the publisher adds no copy of
// it, and the request brings it. A number no waiting request gives to a
// student the publisher holds is a student it lost, and is recovered.
TEST_F(RecoveredStudentTest, ARecoveryRecordOfAStudentAWaitingRequestBringsAddsNoSecondCopy) {
    struct Case {
        const char* what;
        std::vector<std::string> requests;        // the payloads of the editor's waiting lines
        std::string posted;                       // the number of the recovery record, a copy of Baker Ann
        std::map<std::string, std::string> held;  // each number the publisher holds then, and its student
    };
    const std::string add = EditorLine("ADD", "ed", {"Baker Ann", "7", "", "3001", "abc", "def", ""});
    const std::vector<Case> cases{
        {"renumbered",
         {"BIO:i[1001]5001"},
         "5001",
         {{"5001", "Baker Ann"}, {"", "Lane Mary"}, {"1003", "Moss Theo"}}},
        {"renumbered twice",
         {"BIO:i[1001]5001", "BIO:i[5001]5002"},
         "5002",
         {{"5002", "Baker Ann"}, {"", "Lane Mary"}, {"1003", "Moss Theo"}}},
        {"a student without a number given one",
         {"BIO:i" + Student("Lane Mary").StudentName() + "5004"},
         "5004",
         {{"1001", "Baker Ann"}, {"5004", "Lane Mary"}, {"1003", "Moss Theo"}}},
        {"a renumbered student the publisher lost",
         {"BIO:i[9999]5003"},
         "5003",
         {{"1001", "Baker Ann"}, {"", "Lane Mary"}, {"5003", "Baker Ann"}, {"1003", "Moss Theo"}}},
    };
    for (const char* waiting : {"ed.req", "ed.rxx"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", the request file " + waiting);
            OpenStudents(
                {Student("Baker Ann", "1001"), Student("Lane Mary"), Student("Moss Theo", "1003"), Marker()},
                3);
            std::vector<std::string> lines{"Request"};
            for (const std::string& payload : c.requests)
                lines.push_back(EditorLine(payload.substr(0, 3), "ed", {payload.substr(4)}));
            Leave(waiting, lines);
            if (std::string(waiting) == "ed.rxx")
                Leave("ed.rxp", {"taken 1-2-3"});
            StudentRecord copy = Student(c.posted == "5004" ? "Lane Mary" : "Baker Ann", c.posted);
            dir.Write("shared/" + c.posted + ".s0s", std::string(kStudentRecordLength, 'x') + copy.Bytes());

            sharing.CheckForRequests(ws);
            std::map<std::string, std::string> held;
            for (long n = 1; n <= ws.store.RecordCount; ++n) {
                const StudentRecord record = OnDisk(n);
                const std::string number = TrimBlanks(record.StudentNumber());
                EXPECT_FALSE(held.count(number)) << "a second student under the number \"" << number << "\"";
                held[number] = TrimBlanks(record.StudentName());
            }
            EXPECT_EQ(held, c.held);
            EXPECT_FALSE(InShared(c.posted + ".s0s"));
            for (const char* left : {"ed.req", "ed.rxx", "ed.rxp", "ed.ack"})
                RemoveFile(shared() / left);
            fakes.prompter.messages.clear();
        }
    }
}

// The verification of the data files, when the program closes, restores
// the students of the spare copy (taken as it started) that the student
// file lost; a student whose number changed since, on this workstation or
// by a request applied here, is no such student: it stays one student.
TEST_F(RecoveredStudentTest, ARenumberedStudentIsNotBroughtBackUnderItsOldNumberFromTheSpare) {
    struct Route {
        const char* what;
        std::function<void()> renumber;  // Baker Ann's number becomes 5001
    };
    const std::vector<Route> routes{
        {"the publisher's own biographical editor",
         [&] {
             std::string warning;
             ASSERT_TRUE(ChangeStudentNumber(ws, 1, "5001", warning, NumberRefusal::Returned)) << warning;
         }},
        {"an editor's request applied by the publisher",
         [&] {
             Leave("ed.req", {"Request", EditorLine("BIO", "ed", {"i[1001]5001"})});
             sharing.CheckForRequests(ws);
             ASSERT_TRUE(Refusals("ed").empty()) << ::testing::PrintToString(Refusals("ed"));
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        OpenStudents(
            {Student("Baker Ann", "1001"), Student("Lane Mary"), Student("Moss Theo", "1003"), Marker()}, 3);
        RemoveFile(dir / "exceptions.tmp");
        dir.Write("safeNet.bkp", dir.Read("maindata.dat"));
        route.renumber();
        ws.store.CurrentRecordNumber = 0;

        const VerifyResult verified = VerifyDataFiles(ws, VerifyMode::ShutDown, StoreRecordSearch());
        EXPECT_TRUE(verified.ran);
        EXPECT_TRUE(verified.restored.empty()) << ::testing::PrintToString(verified.restored);
        std::map<std::string, std::string> held;
        for (long n = 1; n <= ws.store.RecordCount; ++n)
            held[TrimBlanks(OnDisk(n).StudentNumber())] += TrimBlanks(OnDisk(n).StudentName());
        EXPECT_EQ(held, (std::map<std::string, std::string>{
                            {"5001", "Baker Ann"}, {"", "Lane Mary"}, {"1003", "Moss Theo"}}));
    }
}

}  // namespace
}  // namespace varsen::test
