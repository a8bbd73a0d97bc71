#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/DataMerge.h"
#include "app/StartUpFixture.h"
#include "app/StartUpRepairs.h"
#include "store/EndProgram.h"
#include "store/StoreFilesFixture.h"
#include "store/WorkspaceRules.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"

namespace varsen {
namespace {

std::string Day(int d) {
    return EncodeDayNumber(d);
}

std::vector<int> Range(int from, int to) {
    std::vector<int> days;
    for (int d = from; d <= to; ++d)
        days.push_back(d);
    return days;
}

// Every second day from `from` to `to`.
std::vector<int> EveryOther(int from, int to) {
    std::vector<int> days;
    for (int d = from; d <= to; d += 2)
        days.push_back(d);
    return days;
}

std::map<std::string, int> Cells(const std::vector<int>& days) {
    std::map<std::string, int> cells;
    for (int d : days)
        ++cells["Maba ." + Day(d)];
    return cells;
}

class DataMergeTest : public test::StoreFilesFixture {
protected:
    // One further-infraction entry per day for record n, through the routine
    // that grows histories (spilling to extension records).
    void AddDays(long n, const std::vector<int>& days) {
        ws.store.CurrentStudent = StudentRecord(ws.store.students.Read(n));
        ws.store.CurrentRecordNumber = n;
        for (int d : days)
            ASSERT_TRUE(AddHistoryEntries(ws, "a", Day(d), "", "ab", 'M').Ok());
        ws.store.CurrentRecordNumber = 0;
    }
    // Every entry of a record's history, the extension chain included.
    std::map<std::string, int> Entries(const StudentRecord& record) {
        RecordFile extensions;
        EXPECT_EQ(extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
        std::map<std::string, int> cells;
        HistoryWalk walk(record, extensions);
        EXPECT_EQ(walk.ForEach([&](const HistoryWalk& w) { ++cells[std::string(w.Cell())]; }),
                  HistoryWalkEnd::Complete);
        return cells;
    }
    static StudentRecord WithKeys(StudentRecord r, const std::string& roll, const std::string& advisor) {
        r.SetRollStaffKey(roll);
        r.SetAdvisorStaffKey(advisor);
        return r;
    }
};

TEST_F(DataMergeTest, OldStudentsAreCarriedOverHistoriesMergedAndKeysTranslated) {
    // The old student file, with histories that spill into extension records.
    OpenStudents({Student("Both Bea", "1001"), Student("Empty Eve", "4004"), Student("Nonum Nina"),
                  Student("Old Olga", "3003"), Student("Other Oscar", "5005"), Marker()},
                 5);
    AddDays(1, Range(1, 30));
    AddDays(3, {5, 6});
    AddDays(4, Range(1, 25));
    AddDays(5, {7});
    const StudentRecord oldOlga(ws.store.students.Read(4));
    ASSERT_NE(oldOlga.History().find("EXTE"), std::string::npos);
    CloseAllFiles(ws);
    dir.Write("maindata.merge", dir.Read("maindata.dat"));

    // The converted file: Bea again with days 20-35, a new student, and a
    // student without a number; the converter's staff keys x1, x2, q9.
    OpenStudents(
        {WithKeys(Student("Both Bea", "1001"), "x1", "q9"), WithKeys(Student("New Ned", "2002"), "x2", "x1"),
         WithKeys(Student("Other Oscar"), "  ", "x2"), Marker()},
        3);
    AddDays(1, Range(20, 35));
    dir.Write("newteacher.dat", "x1abc\r\nx2def\r\n");

    const DataMergeResult result = MergeStudentFiles(ws);
    ASSERT_EQ(result.fileError, 0);
    EXPECT_EQ(result.carriedOver, 2);  // Nina (blank numbers match nobody) and Olga
    EXPECT_EQ(result.foundInBoth, 2);  // Bea by number, Oscar by name (the new record has no number)
    EXPECT_EQ(result.keptBeside, 0);

    // Written in name order: the carried-over students stand among the others.
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Both Bea", "New Ned", "Nonum Nina", "Old Olga",
                                                       "Other Oscar", "zzz zzz"}));
    const StudentRecord bea = OnDisk(1), ned = OnDisk(2), nina = OnDisk(3), olga = OnDisk(4),
                        oscar = OnDisk(5);
    // Nothing either file held is lost, and nothing is doubled.
    EXPECT_EQ(Entries(bea), Cells(Range(1, 35)));
    EXPECT_EQ(Entries(oscar), Cells({7}));
    EXPECT_EQ(Entries(olga), Cells(Range(1, 25)));
    EXPECT_EQ(Entries(nina), Cells({5, 6}));
    EXPECT_EQ(olga.Flags(), "W?????");
    EXPECT_EQ(nina.Flags(), "W?????");
    EXPECT_EQ(bea.Flags(), "??????");

    // Translated keys take this installation's key; q9 has no entry and keeps its value.
    EXPECT_EQ(bea.RollStaffKey() + bea.AdvisorStaffKey(), "abq9");
    EXPECT_EQ(ned.RollStaffKey() + ned.AdvisorStaffKey(), "cdab");
    EXPECT_EQ(oscar.RollStaffKey() + oscar.AdvisorStaffKey(), "  cd");
    ASSERT_EQ(result.untranslated.size(), 1u);
    EXPECT_EQ(result.untranslated[0].key, "q9");
    const std::vector<std::string> log = Lines("Log.dat");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(
        log[0].find("Data merge: staff key \"q9\" was kept as it was, it is not in newteacher.dat; 1 roll "
                    "or advisor fields hold it"),
        std::string::npos);

    EXPECT_FALSE(fs::exists(dir / "maindata.merge"));
    EXPECT_FALSE(fs::exists(dir / "newteacher.dat"));
    EXPECT_FALSE(fs::exists(dir / "maindata.merged"));
    EXPECT_FALSE(fs::exists(dir / "extend.merged"));
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

TEST_F(DataMergeTest, SwapKeepsAWaitingMergeSource) {
    dir.Write("maindata.dat", "old");
    dir.Write("NewData.dat", "converted");
    EXPECT_EQ(SwapInNewDataFile(ws).outcome, SwapOutcome::Swapped);
    EXPECT_EQ(dir.Read("maindata.merge"), "old");
    EXPECT_EQ(dir.Read("maindata.dat"), "converted");
    EXPECT_FALSE(fs::exists(dir / "NewData.dat"));

    // A start-up ended before the merge, and another converted file arrives:
    // the old file with its history stays the merge source.
    dir.Write("NewData.dat", "converted again");
    EXPECT_EQ(SwapInNewDataFile(ws).outcome, SwapOutcome::ReplacedUnmerged);
    EXPECT_EQ(dir.Read("maindata.merge"), "old");
    EXPECT_EQ(dir.Read("maindata.dat"), "converted again");
}

// The start-up swaps the file in, merges after the settings are loaded, and
// the opening puts the carried-over student into name order.
using StartUpMergeTest = test::StartUpFixture;

TEST_F(StartUpMergeTest, StartUpMergesANewDataFile) {
    test::WriteWorkingFolder(Home());
    const fs::path home = Home();
    std::string old;
    StudentRecord adams = StudentRecord::NewStudent("Adams Ann", "AB", 30, false);
    adams.SetCell(0, "Maba ." + EncodeDayNumber(3));
    old += adams.Bytes();
    old += StudentRecord::NewStudent("Baker Bob", "AB", 30, false).Bytes();
    StudentRecord marker = StudentRecord::NewStudent("Baker Bob", "AB", 30, false);
    marker.MakeEndMarker();
    old += marker.Bytes();
    dir.Write("vrs/vrs26/maindata.dat", old);
    std::string converted;
    for (const char* name : {"Baker Bob", "Dunn Dee"})
        converted += StudentRecord::NewStudent(name, "AB", 30, false).Bytes();
    converted += marker.Bytes();
    dir.Write("vrs/vrs26/NewData.dat", converted);

    ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow) << ::testing::PrintToString(MessageTexts());
    EXPECT_EQ(TraceCount("NewData.dat was found and is being merged at this time"), 1);
    EXPECT_EQ(ws.store.RecordCount, 3);
    const std::string merged = dir.Read("vrs/vrs26/maindata.dat");
    std::vector<std::string> names;
    for (std::size_t at = 0; at + kStudentRecordLength <= merged.size(); at += kStudentRecordLength)
        names.push_back(TrimBlanks(StudentRecord(merged.substr(at, kStudentRecordLength)).StudentName()));
    EXPECT_EQ(names, (std::vector<std::string>{"Adams Ann", "Baker Bob", "Dunn Dee", "zzz zzz"}));
    EXPECT_EQ(StudentRecord(merged.substr(0, kStudentRecordLength)).Flags(), "W?????");
    EXPECT_FALSE(fs::exists(home / "maindata.merge"));
    EXPECT_FALSE(fs::exists(home / "NewData.dat"));
}

// The start-up's merge step with the program killed at a chosen write of
// the merge and of the opening that follows it: nothing after that write runs.
class KilledMerge : public DroppedFileRepairs {
public:
    void MergeOldStudentFile(Workspace& ws) override {
        CrashAfterWritesForTesting crash(writes);
        try {
            DroppedFileRepairs::MergeOldStudentFile(ws);
        } catch (const ProgramEndRequested&) {
            stopped = crash.Crashed();
            throw;
        }
        stopped = crash.Crashed();
        if (stopped)
            throw ProgramEndRequested{};
    }
    std::size_t writes = 0;
    bool stopped = false;
};

// A working folder with a converted file waiting to be swapped in. The old
// file and the converted one share extend.dat, and histories of both spill
// into it. The converter's key x1 is this installation's ab, and its ab is
// cd: a key translated twice would show.
class MergeCrashTest : public test::StartUpFixture {
protected:
    void SetUp() override {
        StartUpFixture::SetUp();
        test::WriteWorkingFolder(Home());
        Workspace builder;
        WireWorkspace(builder);
        builder.paths.WorkingDir = Home();
        WriteAndGrow(builder, {{Student("Abel Al", "5005", "ab"), {80, 81}},
                               {Student("Both Bea", "1001", "ab"), EveryOther(1, 45)},
                               {Student("Old Olga", "3003", "cd"), Range(51, 75)}});
        const std::string old = dir.Read("vrs/vrs26/maindata.dat");
        WriteAndGrow(builder, {{Student("Both Bea", "1001", "x1"), EveryOther(2, 44)},
                               {Student("New Ned", "2002", "ab"), {}},
                               {Student("Young Yul", "6006", "x1"), {}}});
        dir.Write("vrs/vrs26/NewData.dat", dir.Read("vrs/vrs26/maindata.dat"));
        dir.Write("vrs/vrs26/maindata.dat", old);
        dir.Write("vrs/vrs26/newteacher.dat", "x1abc\r\nabdef\r\n");
        for (const std::string& name : FileNames(Home()))
            school[name] = dir.Read("vrs/vrs26/" + name);
    }

    static StudentRecord Student(const std::string& name, const std::string& number, const std::string& key) {
        StudentRecord r = StudentRecord::NewStudent(name, "AB", 30, false);
        r.SetStudentNumber(number);
        r.SetRollStaffKey(key);
        return r;
    }
    // Writes the students, closed by the end marker, as the student file and
    // gives each its days of history.
    void WriteAndGrow(Workspace& w, const std::vector<std::pair<StudentRecord, std::vector<int>>>& students) {
        std::string bytes;
        for (const auto& [record, days] : students)
            bytes += record.Bytes();
        StudentRecord marker = students.back().first;
        marker.MakeEndMarker();
        dir.Write("vrs/vrs26/maindata.dat", bytes + marker.Bytes());
        ASSERT_EQ(w.store.students.Open(Home() / "maindata.dat", kStudentRecordLength), 0);
        ASSERT_EQ(w.store.extensions.Open(Home() / "extend.dat", kExtensionRecordLength), 0);
        for (std::size_t i = 0; i < students.size(); ++i) {
            w.store.CurrentStudent = StudentRecord(w.store.students.Read(static_cast<long>(i) + 1));
            w.store.CurrentRecordNumber = static_cast<long>(i) + 1;
            for (int d : students[i].second)
                ASSERT_TRUE(AddHistoryEntries(w, "a", Day(d), "", "ab", 'M').Ok());
        }
        CloseAllFiles(w);
    }
    // A fresh launch of the program on this fixture's folders and services.
    void WireWorkspace(Workspace& w) { WireForStartUp(w, dir.Path(), fakes, windows, timers, repairs); }
    // The working folder as SetUp left it, and no trace of a launch.
    void PutSchoolBack() {
        fs::remove_all(dir / "prog");
        fs::remove_all(Home());
        for (const auto& [name, bytes] : school)
            dir.Write("vrs/vrs26/" + name, bytes);
    }
    StartUpResult Launch() {
        Workspace next;
        WireWorkspace(next);
        return RunStartUp(next, dir.Path());
    }

    // Every student once, in name order, with the whole history either file
    // had and the staff key translated once; nothing of the merge left over.
    void ExpectMergedOnce() {
        const std::string merged = dir.Read("vrs/vrs26/maindata.dat");
        std::vector<std::string> names;
        std::vector<StudentRecord> students;
        for (std::size_t at = 0; at + kStudentRecordLength <= merged.size(); at += kStudentRecordLength) {
            StudentRecord r(merged.substr(at, kStudentRecordLength));
            if (!IsEndMarkerName(r.StudentName()))
                students.push_back(r);
            names.push_back(TrimBlanks(r.StudentName()));
        }
        EXPECT_EQ(
            std::vector<std::string>(names.begin(), names.begin() + std::min<std::size_t>(5, names.size())),
            (std::vector<std::string>{"Abel Al", "Both Bea", "New Ned", "Old Olga", "Young Yul"}));
        ASSERT_EQ(students.size(), 5u) << ::testing::PrintToString(names);
        RecordFile extensions;
        ASSERT_EQ(extensions.Open(Home() / "extend.dat", kExtensionRecordLength), 0);
        const std::vector<std::map<std::string, int>> histories = {
            Cells({80, 81}), Cells(Range(1, 45)), {}, Cells(Range(51, 75)), {}};
        const std::vector<std::string> keys = {"ab", "ab", "cd", "cd", "ab"};
        const std::vector<std::string> flags = {"W?????", "??????", "??????", "W?????", "??????"};
        for (std::size_t i = 0; i < students.size(); ++i) {
            SCOPED_TRACE(names[i]);
            std::map<std::string, int> cells;
            HistoryWalk walk(students[i], extensions);
            EXPECT_EQ(walk.ForEach([&](const HistoryWalk& w) { ++cells[std::string(w.Cell())]; }),
                      HistoryWalkEnd::Complete);
            EXPECT_EQ(cells, histories[i]);
            EXPECT_EQ(students[i].RollStaffKey(), keys[i]);
            EXPECT_EQ(students[i].Flags(), flags[i]);
        }
        for (const char* left : {"maindata.merge", "newteacher.dat", "NewData.dat", "maindata.merged",
                                 "extend.merged", "maindata.move"})
            EXPECT_FALSE(FileExistsCi(Home(), left)) << left;
    }

    std::map<std::string, std::string> school;
};

// The program killed at each write of the merge and of the opening after it
// in turn: the next launch either merges afresh or finds the merge done.
TEST_F(MergeCrashTest, MergeKilledAtAnyWriteLosesAndDoublesNothing) {
    bool ranToTheEnd = false;
    for (std::size_t writes = 0; !ranToTheEnd; ++writes) {
        SCOPED_TRACE("killed at write " + std::to_string(writes + 1));
        ASSERT_LT(writes, 500u);
        PutSchoolBack();
        {
            KilledMerge killedMerge;
            killedMerge.writes = writes;
            Workspace killed;
            WireWorkspace(killed);
            killed.startUpRepairs = &killedMerge;
            fakes.prompter.answers.assign(3, MsgAnswer::Ok);  // the write error, should one be told
            RunStartUp(killed, dir.Path());
            ranToTheEnd = !killedMerge.stopped;
        }
        fakes.prompter.answers.clear();
        fakes.prompter.messages.clear();
        ASSERT_EQ(Launch().end, StartUpEnd::ShowMainWindow) << ::testing::PrintToString(MessageTexts());
        EXPECT_TRUE(fakes.prompter.messages.empty());
        ExpectMergedOnce();
    }
}

// A merge killed before its merged student file was complete, or after it
// at each step of putting the files in place: the next launch merges afresh
// or finishes the merge, and merges nothing twice.
TEST_F(MergeCrashTest, MergeFilesLeftAtAnyStepAreRedoneOrPutInPlace) {
    ASSERT_EQ(Launch().end, StartUpEnd::ShowMainWindow);
    ExpectMergedOnce();
    const std::string merged = dir.Read("vrs/vrs26/maindata.dat");
    const std::string extensions = dir.Read("vrs/vrs26/extend.dat");
    struct Step {
        const char* done;
        bool mergedFileWritten, extensionsInPlace, sourceLeft, tableLeft;
    };
    const std::vector<Step> steps = {
        {"extend.merged written in part", false, false, true, true},
        {"maindata.merged written", true, false, true, true},
        {"extend.merged renamed", true, true, true, true},
        {"maindata.merge deleted", true, true, false, true},
        {"newteacher.dat deleted", true, true, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.done);
        PutSchoolBack();
        // As the swap left it: the converted file in use, the old one the merge source.
        dir.Write("vrs/vrs26/maindata.merge", school.at("maindata.dat"));
        dir.Write("vrs/vrs26/maindata.dat", school.at("NewData.dat"));
        fs::remove(Home() / "NewData.dat");
        if (step.mergedFileWritten) {
            dir.Write("vrs/vrs26/maindata.merged", merged);
            dir.Write(step.extensionsInPlace ? "vrs/vrs26/extend.dat" : "vrs/vrs26/extend.merged",
                      extensions);
        } else {
            dir.Write("vrs/vrs26/extend.merged", extensions.substr(0, extensions.size() / 2));
        }
        if (!step.sourceLeft)
            fs::remove(Home() / "maindata.merge");
        if (!step.tableLeft)
            fs::remove(Home() / "newteacher.dat");
        ASSERT_EQ(Launch().end, StartUpEnd::ShowMainWindow) << ::testing::PrintToString(MessageTexts());
        EXPECT_TRUE(fakes.prompter.messages.empty());
        ExpectMergedOnce();
        if (step.mergedFileWritten) {
            EXPECT_EQ(dir.Read("vrs/vrs26/extend.dat"), extensions);
        }
    }
}

}  // namespace
}  // namespace varsen
