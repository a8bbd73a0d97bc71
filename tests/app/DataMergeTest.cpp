#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/DataMerge.h"
#include "app/StartUpFixture.h"
#include "store/ProgramEnd.h"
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

    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Both Bea", "New Ned", "Other Oscar", "Nonum Nina",
                                                       "Old Olga", "zzz zzz"}));
    const StudentRecord bea = OnDisk(1), ned = OnDisk(2), oscar = OnDisk(3), nina = OnDisk(4),
                        olga = OnDisk(5);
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

}  // namespace
}  // namespace varsen
