#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "base/Cp1252.h"
#include "store/ChangeJournal.h"
#include "store/EndProgram.h"
#include "store/StoreFilesFixture.h"
#include "store/WorkspaceRules.h"
#include "store/opening/NameOrder.h"
#include "store/opening/OpenFiles.h"
#include "store/opening/RecordLookup.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"

namespace varsen {
namespace {

std::string Day(int i) {
    return EncodeDayNumber(i);
}

class NameOrderTest : public test::StoreFilesFixture {
protected:
    // Gives record n one further-infraction entry per day, through the one
    // routine that grows histories (spilling to extension records).
    void AddDays(long n, const std::vector<int>& days) {
        ws.store.CurrentStudent = StudentRecord(ws.store.students.Read(n));
        ws.store.CurrentRecordNumber = n;
        for (int d : days)
            ASSERT_TRUE(AddHistoryEntries(ws, "a", Day(d), "", "ab", 'M').Ok());
        ws.store.CurrentRecordNumber = 0;
    }
    std::vector<std::string> Entries(long n) {
        StudentRecord record(ws.store.students.Read(n));
        std::vector<std::string> cells;
        HistoryWalk walk(record, ws.store.extensions);
        EXPECT_EQ(walk.ForEach([&](const HistoryWalk& w) { cells.emplace_back(w.Cell()); }),
                  HistoryWalkEnd::Complete);
        return cells;
    }
    static std::vector<int> Range(int from, int to) {
        std::vector<int> days;
        for (int d = from; d <= to; ++d)
            days.push_back(d);
        return days;
    }
    std::string ExceptionLine(const StudentRecord& r) const {
        return ws.dates.dj + "," + r.StudentNumber() + "," + r.StudentName();
    }
};

TEST_F(NameOrderTest, NameOrderFoldsCaseAndPutsTheEndMarkerLast) {
    EXPECT_EQ(CompareNameOrder("lane ruth", "LANE RUTH"), 0);
    EXPECT_LT(CompareNameOrder("Lane Ruth", "Lane Ruthie"), 0);
    EXPECT_LT(CompareNameOrder("Lane Ruth", "Lane, Ruth"), 0);  // blank (32) before comma (44)
    EXPECT_LT(CompareNameOrder("Zyyy Hall", "zzz zzz"), 0);
    EXPECT_LT(CompareNameOrder("\xD8rsted Anna", "zzz zzz"), 0);
    EXPECT_LT(CompareNameOrder("[Lee] Ann", "zzz zzz                     "), 0);
    EXPECT_GT(CompareNameOrder("\xD8rsted Anna", "Zoe Ann"), 0);  // codes compare unsigned
    EXPECT_EQ(CompareNameOrder("zzz zzz", "zzz zzz   "), 0);
    // cp1252 letters fold too, and a name beginning with one still stands
    // before the end marker.
    const std::string elise = Utf8ToCp1252("Élise Abel");
    EXPECT_EQ(CompareNameOrder(Utf8ToCp1252("Édouard Eve"), Utf8ToCp1252("éDOUARD EVE")), 0);
    EXPECT_EQ(CompareNameOrder(Utf8ToCp1252("Ÿves Ann"), Utf8ToCp1252("ÿves Ann")), 0);
    EXPECT_LT(CompareNameOrder(elise, Utf8ToCp1252("élise Abelard")), 0);
    // É before Ö, whatever the case of either.
    EXPECT_LT(CompareNameOrder(Utf8ToCp1252("élise Abel"), Utf8ToCp1252("Öberg Al")), 0);
    EXPECT_LT(CompareNameOrder(elise, "zzz zzz"), 0);
    EXPECT_GT(CompareNameOrder(elise, "Zoe Ann"), 0);
    EXPECT_TRUE(IsStudentName(elise));
    EXPECT_FALSE(IsEndMarkerName(elise));
    EXPECT_TRUE(IsEndMarkerName("zzz zzz" + std::string(21, ' ')));
    EXPECT_FALSE(IsStudentName(std::string(28, ' ')));
    EXPECT_FALSE(IsStudentName(std::string(1, '\x05') + "Lane"));
    EXPECT_TRUE(IsStudentName(" Lane Ruth"));
    // Only a name that begins as the marker does can be the marker.
    EXPECT_FALSE(IsStudentName("zzz zzz" + std::string(21, ' ')));
    EXPECT_FALSE(IsStudentName("  zzz zzz"));
    EXPECT_TRUE(IsStudentName("zzz zzzz"));
    EXPECT_TRUE(IsStudentName("zoe Ann"));
}

TEST_F(NameOrderTest, DuplicateHistoryIsMergedBeforeTheTwinIsRemoved) {
    OpenStudents({Student("Lane Ruth", "5"), Student("Lane Ruth", "5"), Student("Moss Ivan", "6"), Marker()},
                 3);
    // Days 11-15 and 31-40 in both; day 15 twice in the kept record, day 40
    // twice in the twin, which also holds older days (1-10) and newer ones.
    std::vector<int> keptDays = Range(11, 40), twinDays = Range(1, 15);
    keptDays.push_back(15);
    for (int d : Range(31, 45))
        twinDays.push_back(d);
    twinDays.push_back(40);
    std::sort(keptDays.begin(), keptDays.end());
    std::sort(twinDays.begin(), twinDays.end());
    AddDays(1, keptDays);
    AddDays(2, twinDays);
    const StudentRecord twin = StudentRecord(ws.store.students.Read(2));
    ASSERT_NE(twin.History().find("EXTE"), std::string::npos);

    CheckOrderResult result = CheckOrder(ws);
    EXPECT_EQ(result.duplicatesMerged, 1);
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Lane Ruth", "Moss Ivan", "zzz zzz", "zzz zzz"}));
    EXPECT_EQ(ws.store.RecordCount, 2);

    std::map<std::string, int> expected;
    for (int d : Range(1, 45))
        ++expected["Maba ." + Day(d)];
    ++expected["Maba ." + Day(15)];
    ++expected["Maba ." + Day(40)];
    const std::vector<std::string> merged = Entries(1);
    std::map<std::string, int> got;
    for (const std::string& e : merged)
        ++got[e];
    EXPECT_EQ(got, expected);
    // Newest first again.
    EXPECT_TRUE(std::is_sorted(merged.begin(), merged.end(), [](const std::string& a, const std::string& b) {
        return a.substr(6) > b.substr(6);
    }));

    // The twin can be found again: logged and in the exceptions file.
    const std::vector<std::string> log = Lines("Log.dat");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(Student("Lane Ruth").StudentName() + " - Duplicate was Deleted"),
              std::string::npos);
    EXPECT_EQ(Lines("exceptions.tmp"), std::vector<std::string>{ExceptionLine(twin)});
}

// Twins that hold copies of one history, a copy of one entry in either
// record having lost a byte (a NUL or another byte below 32, the kind letter
// included): the merge keeps every entry of both once, that one whole, and
// reads past it to the entries behind it.
TEST_F(NameOrderTest, AnEntryWhoseCopyLostAByteIsMergedOnceAndWhole) {
    for (const long damaged : {1L, 2L}) {
        for (std::size_t byte = 0; byte < kHistoryCellLength; ++byte) {
            for (const char lost : {'\0', '\x11'}) {
                SCOPED_TRACE("record " + std::to_string(damaged) + ", byte " + std::to_string(byte) + " = " +
                             std::to_string(int(lost)));
                CloseAllFiles(ws);
                dir.Write("extend.dat", ExtensionRecord::Counter(1).Bytes());
                OpenStudents({Student("Lane Ruth", "5"), Student("Lane Ruth", "5"), Marker()}, 2);
                // The twin also holds two newer days of its own.
                AddDays(1, Range(1, 40));
                AddDays(2, Range(1, 42));
                StudentRecord record(ws.store.students.Read(damaged));
                std::string cell = record.Cell(3);
                ASSERT_EQ(cell.substr(0, 6), "Maba .");
                cell[byte] = lost;
                record.SetCell(3, cell);
                ws.store.students.Write(damaged, record.Bytes());

                ASSERT_EQ(CheckOrder(ws).duplicatesMerged, 1);
                std::vector<std::string> merged;
                const StudentRecord kept(ws.store.students.Read(1));
                HistoryWalk walk(kept, ws.store.extensions, {.stop = HistoryStop::AtFill});
                while (walk.Next()) {
                    if (HoldsEntry(walk.Cell()))
                        merged.emplace_back(walk.Cell());
                }
                std::vector<std::string> expected;
                for (int d = 42; d >= 1; --d)
                    expected.push_back("Maba ." + Day(d));
                EXPECT_EQ(merged, expected);
            }
        }
    }
}

TEST_F(NameOrderTest, ExactCopiesAddNothingAndDifferentNumbersAreKept) {
    OpenStudents({Student("Lane Ruth", "5"), Marker()}, 1);
    AddDays(1, Range(1, 30));
    StudentRecord copy = StudentRecord(ws.store.students.Read(1));
    copy.SetEditMark("W");
    ws.store.students.Write(1, copy.Bytes());
    ws.store.students.Write(2, copy.Bytes());
    ws.store.students.Write(3, copy.Bytes());
    ws.store.students.Write(4, Student("Lane Ruth", "8").Bytes());
    ws.store.students.Write(5, Marker().Bytes());
    ws.store.RecordCount = 4;
    const std::string extensions = dir.Read("extend.dat");

    CheckOrderResult result = CheckOrder(ws);
    EXPECT_EQ(result.duplicatesMerged, 2);  // three in a row lose the second and the third
    EXPECT_EQ(NamesOnDisk(),
              (std::vector<std::string>{"Lane Ruth", "Lane Ruth", "zzz zzz", "zzz zzz", "zzz zzz"}));
    EXPECT_EQ(OnDisk(1), copy);
    EXPECT_EQ(TrimBlanks(OnDisk(2).StudentNumber()), "8");
    EXPECT_EQ(dir.Read("extend.dat"), extensions);
    EXPECT_EQ(ws.store.RecordCount, 2);
    EXPECT_EQ(Lines("exceptions.tmp").size(), 2u);
}

TEST_F(NameOrderTest, MarkedRecordIsLoggedAndExceptedBeforeItIsRemoved) {
    const StudentRecord marked = Student("Lane Ruth+", "5");
    OpenStudents({Student("Abbott Amy", "1"), marked, Student("Moss Ivan", "6"), Marker()}, 3);
    ws.store.CurrentStudent = Student("Moss Ivan", "6");
    ws.store.CurrentRecordNumber = 3;
    CheckOrderResult result = CheckOrder(ws);
    EXPECT_EQ(result.markedRemoved, 1);
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Abbott Amy", "Moss Ivan", "zzz zzz", "zzz zzz"}));
    // The removed record keeps every field but its name.
    EXPECT_EQ(TrimBlanks(OnDisk(3).StudentNumber()), "5");
    EXPECT_EQ(ws.store.RecordCount, 2);
    const std::vector<std::string> log = Lines("Log.dat");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(marked.StudentName() + " - Marked for deletion was Deleted"), std::string::npos);
    EXPECT_EQ(Lines("exceptions.tmp"), std::vector<std::string>{ExceptionLine(marked)});
    // CurrentStudent is what now stands at CurrentRecordNumber.
    EXPECT_EQ(ws.store.CurrentStudent, OnDisk(3));
}

TEST_F(NameOrderTest, StudentWithADamagedFirstLetterIsExceptedBeforeItIsRemoved) {
    StudentRecord damaged = Student("Lane Ruth", "5");
    std::string bytes = damaged.Bytes();
    bytes[0] = '\x01';
    damaged = StudentRecord(bytes);
    for (bool exceptionsWritable : {true, false}) {
        SCOPED_TRACE(exceptionsWritable);
        std::filesystem::remove_all(dir / "exceptions.tmp");
        std::filesystem::remove(dir / "Log.dat");
        if (!exceptionsWritable)
            std::filesystem::create_directory(dir / "exceptions.tmp");
        OpenStudents({Student("Abbott Amy", "1"), damaged, Student("Moss Ivan", "6"), Marker()}, 3);
        CheckOrder(ws);
        const std::vector<std::string> log = Lines("Log.dat");
        ASSERT_EQ(log.size(), 1u);
        if (exceptionsWritable) {
            EXPECT_EQ(NamesOnDisk(),
                      (std::vector<std::string>{"Abbott Amy", "Moss Ivan", "zzz zzz", "zzz zzz"}));
            EXPECT_EQ(ws.store.RecordCount, 2);
            EXPECT_NE(log[0].find(", ane Ruth 5 - Damaged first letter of the name was Deleted"),
                      std::string::npos);
            EXPECT_EQ(Lines("exceptions.tmp"), std::vector<std::string>{ExceptionLine(damaged)});
        } else {
            // Nowhere to fetch it back from: the record stays as it was read.
            const bool kept = [&] {
                for (long n = 1; n <= 4; ++n) {
                    if (OnDisk(n).StudentName() == damaged.StudentName() &&
                        OnDisk(n).StudentNumber() == damaged.StudentNumber() &&
                        OnDisk(n).History() == damaged.History())
                        return true;
                }
                return false;
            }();
            EXPECT_TRUE(kept);
            EXPECT_EQ(ws.store.RecordCount, 3);
            EXPECT_NE(log[0].find("not deleted: exceptions.tmp could not be written"), std::string::npos);
        }
        ws.store.students.Close();
        ws.store.extensions.Close();
    }

    // A record holding no name and no number has nothing to keep and is only made a marker.
    std::filesystem::remove_all(dir / "exceptions.tmp");
    std::filesystem::remove(dir / "Log.dat");
    std::string stray(kStudentRecordLength, '\0');
    stray[0] = '\x01';
    OpenStudents({Student("Abbott Amy", "1"), StudentRecord(stray), Student("Moss Ivan", "6"), Marker()}, 3);
    CheckOrder(ws);
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Abbott Amy", "Moss Ivan", "zzz zzz", "zzz zzz"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "exceptions.tmp"));
}

TEST_F(NameOrderTest, OrderCheckStampsAndReMarksRecords) {
    struct Case {
        const char* mark;
        const char* since;
        const char* markAfter;
        std::string sinceAfter;
    };
    const std::vector<Case> cases = {
        {"E", "AB", "W", "AB"}, {"R", "AB", "W", "AB"},        {"C", "AB", "W", "AB"},
        {"X", "AB", "X", "AB"}, {"X", "  ", "X", ws.dates.dj}, {"X", "12", "X", ws.dates.dj},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mark) + c.since);
        StudentRecord r = Student("Lane Ruth", "5");
        r.SetEditMark(c.mark);
        r.SetDataSinceCode(c.since);
        OpenStudents({r, Marker()}, 1);
        ws.store.RecordAddedFlag = true;
        CheckOrder(ws);
        EXPECT_EQ(OnDisk(1).EditMark(), c.markAfter);
        EXPECT_EQ(OnDisk(1).DataSinceCode(), c.sinceAfter);
        EXPECT_FALSE(ws.store.RecordAddedFlag);
        ws.store.students.Close();
    }
}

TEST_F(NameOrderTest, TestAlphaMovesOneRecordAndLeavesAnOrderedOneAlone) {
    OpenStudents({Student("Abbott Amy"), Student("Cole Cy"), Student("Baker Bo"), Marker()}, 3);
    const std::string before = dir.Read("maindata.dat");
    long n = 1;
    TestAlpha(ws, n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(dir.Read("maindata.dat"), before);
    EXPECT_EQ(ws.store.CurrentStudent, OnDisk(1));

    n = 2;
    TestAlpha(ws, n);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(TrimBlanks(ws.store.CurrentStudent.StudentName()), "Cole Cy");
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Abbott Amy", "Baker Bo", "Cole Cy", "zzz zzz"}));

    // A student added at the end moves up to its place.
    ws.store.students.Write(4, Student("Adams Al").Bytes());
    ws.store.students.Write(5, Marker().Bytes());
    n = 4;
    TestAlpha(ws, n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(NamesOnDisk(),
              (std::vector<std::string>{"Abbott Amy", "Adams Al", "Baker Bo", "Cole Cy", "zzz zzz"}));
}

// The program killed at each write of an opening that sorts the file in
// turn: the next opening finds every student once, in name order, with the
// whole history it had.
TEST_F(NameOrderTest, OpeningKilledAtAnyWriteLosesNoStudentAndNoHistory) {
    const std::vector<std::string> names = {"Moss Ivan", "Abbott Amy", "Cole Cy", "Baker Bo"};
    std::vector<StudentRecord> records;
    for (std::size_t i = 0; i < names.size(); ++i)
        records.push_back(Student(names[i], std::to_string(i + 1)));
    records.push_back(Marker());
    OpenStudents(records, 4);
    std::map<std::string, std::map<std::string, int>> histories;
    for (long n = 1; n <= 4; ++n) {
        AddDays(n, Range(static_cast<int>(n) * 40, static_cast<int>(n) * 40 + 29));  // spills into extend.dat
        for (const std::string& cell : Entries(n))
            ++histories[names[n - 1]][cell];
    }
    CloseAllFiles(ws);
    const std::string students = dir.Read("maindata.dat"), extensions = dir.Read("extend.dat");
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());

    bool ranToTheEnd = false;
    int movesFinished = 0;
    for (std::size_t writes = 0; !ranToTheEnd; ++writes) {
        SCOPED_TRACE("killed at write " + std::to_string(writes + 1));
        ASSERT_LT(writes, 500u);
        dir.Write("maindata.dat", students);
        dir.Write("extend.dat", extensions);
        for (const char* file : {"RX.dat", "Log.dat", "exceptions.tmp", "maindata.move"})
            std::filesystem::remove(dir / file);
        {
            Workspace killed;
            WireWorkspace(killed);
            fakes.prompter.answers.assign(3, MsgAnswer::Ok);  // the write error, should one be told
            CrashAfterWritesForTesting crash(writes);
            Ends([&] { OpenFiles(killed, OpenMode::Normal); });
            ranToTheEnd = !crash.Crashed();
        }
        fakes.prompter.answers.clear();
        fakes.prompter.messages.clear();

        Workspace next;
        WireWorkspace(next);
        ASSERT_FALSE(Ends([&] { EXPECT_EQ(OpenFiles(next, OpenMode::Normal), 0); }));
        EXPECT_TRUE(fakes.prompter.messages.empty());
        const std::vector<std::string> onDisk = NamesOnDisk();
        ASSERT_GE(onDisk.size(), 5u);
        EXPECT_EQ(std::vector<std::string>(onDisk.begin(), onDisk.begin() + 4), sorted);
        EXPECT_TRUE(std::all_of(onDisk.begin() + 4, onDisk.end(), [](const std::string& name) {
            return name == "zzz zzz";
        })) << ::testing::PrintToString(onDisk);
        for (long n = 1; n <= 4; ++n) {
            std::map<std::string, int> cells;
            const StudentRecord record(next.store.students.Read(n));
            HistoryWalk walk(record, next.store.extensions);
            EXPECT_EQ(walk.ForEach([&](const HistoryWalk& w) { ++cells[std::string(w.Cell())]; }),
                      HistoryWalkEnd::Complete);
            EXPECT_EQ(cells, histories[sorted[n - 1]]) << sorted[n - 1];
        }
        EXPECT_FALSE(FileExistsCi(dir.Path(), "maindata.move"));
        EXPECT_FALSE(FileExistsCi(dir.Path(), "maindata.journal"));
        for (const std::string& line : Lines("Log.dat"))
            movesFinished += line.find("that was interrupted was finished") != std::string::npos;
    }
    // Some kills fell between the writes of a move, which the next opening finished.
    EXPECT_GT(movesFinished, 0);
}

// The program stopped at each write of an opening that merges a student's
// twin records: the student stands once with the history of both, the
// message naming the student is shown once (by the next opening when the
// stop came first; twice only where the stop fell between the box and the
// removal of its note), and the event log and the exceptions file hold the
// removed twin once.
TEST_F(NameOrderTest, AStopAtAnyWriteOfATwinMergeTellsAndLogsItOnce) {
    OpenStudents({Student("Lane Ruth", "5"), Student("Lane Ruth", "5"), Student("Moss Ivan", "6"), Marker()},
                 3);
    AddDays(1, Range(11, 40));
    AddDays(2, Range(1, 15));
    const StudentRecord twin(ws.store.students.Read(2));
    CloseAllFiles(ws);
    const std::string students = dir.Read("maindata.dat"), extensions = dir.Read("extend.dat");
    ExpectEachStopOfTheOpeningTellsOnce(
        [&] {
            dir.Write("maindata.dat", students);
            dir.Write("extend.dat", extensions);
            for (const char* file : {"RX.dat", "Log.dat", "exceptions.tmp", "maindata.untold"})
                std::filesystem::remove(dir / file);
        },
        "Lane Ruth was in the student file twice",
        [&] {
            EXPECT_EQ(NamesOnDisk()[0], "Lane Ruth");
            EXPECT_EQ(NamesOnDisk()[1], "Moss Ivan");
            const std::vector<std::string> log = Lines("Log.dat");
            EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                    [](const std::string& line) {
                                        return line.find(" - Duplicate was Deleted") != std::string::npos;
                                    }),
                      1);
            EXPECT_EQ(Lines("exceptions.tmp"), std::vector<std::string>{ExceptionLine(twin)});
        });
}

// However many students stand out of order, the check is one change: one
// journal, the student file flushed once.
TEST_F(NameOrderTest, AReorderOfAnySizeWaitsForTheDiskAFixedNumberOfTimes) {
    for (int count : {3, 120}) {
        SCOPED_TRACE(count);
        std::vector<StudentRecord> records;
        std::vector<std::string> sorted;
        for (int i = count; i >= 1; --i) {
            records.push_back(Student("Name " + std::to_string(1000 + i), std::to_string(i)));
            sorted.push_back("Name " + std::to_string(1000 + i));
        }
        std::reverse(sorted.begin(), sorted.end());
        records.push_back(Marker());
        OpenStudents(records, count);
        CountFlushesForTesting flushes;
        CheckOrder(ws);
        const std::vector<std::string> onDisk = NamesOnDisk();
        EXPECT_EQ(std::vector<std::string>(onDisk.begin(), onDisk.begin() + count), sorted);
        EXPECT_EQ(flushes.Flushes(), 2u);  // the journal with its name, the student file
        EXPECT_FALSE(FileExistsCi(dir.Path(), "maindata.journal"));
    }
}

// A journal that does not fit the student file as it stands is not played
// over it: the file stays as it is and the journal is kept aside; the user
// is told each time that the move did not happen.
TEST_F(NameOrderTest, MoveJournalThatNoLongerFitsIsSetAside) {
    const std::vector<StudentRecord> records = {Student("Cole Cy", "3"), Student("Abbott Amy", "1"),
                                                Student("Baker Bo", "2"), Marker()};
    const std::string journal =
        "1,2\r\n" + records[0].Bytes() + records[1].Bytes() + records[1].Bytes() + records[0].Bytes();
    struct Case {
        const char* name;
        std::string journal;
        std::string logged;
        std::string move;  // the change as the user is told of it
    };
    const std::vector<Case> cases = {
        {"range rewritten since", journal, "record 2 of maindata.dat no longer holds what it changed",
         "a move of records 1 to 2"},
        {"cut short", journal.substr(0, journal.size() - 1), "its journal is damaged", "a move"},
        {"no header", records[0].Bytes(), "its journal is damaged", "a move"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.prompter.answers = {MsgAnswer::Ok};
        fakes.prompter.messages.clear();
        std::filesystem::remove(dir / "Log.dat");
        WriteStudents(
            {Student("Cole Cy", "3"), Student("Baker Bo", "2"), Student("Abbott Amy", "1"), Marker()});
        const std::string before = dir.Read("maindata.dat");
        dir.Write("maindata.move", c.journal);
        EXPECT_EQ(FinishInterruptedChanges(ws).setAside, 1);
        EXPECT_EQ(dir.Read("maindata.dat"), before);
        EXPECT_FALSE(FileExistsCi(dir.Path(), "maindata.move"));
        EXPECT_EQ(dir.Read("maindata.move.bad"), c.journal);
        const std::vector<std::string> log = Lines("Log.dat");
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(c.logged), std::string::npos) << log[0];
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{test::SetAsideMessage(
                                      "Name order: " + c.move, c.logged, "maindata.move.bad")});
    }
}

TEST_F(NameOrderTest, TestAlphaOnTheLastStudentWithoutAMarkerRebuildsAndEnds) {
    OpenStudents({Student("Abbott Amy"), Student("Baker Bo")}, 2);
    const std::string before = dir.Read("maindata.dat");
    long n = 2;
    EXPECT_TRUE(Ends([&] { TestAlpha(ws, n); }));
    EXPECT_EQ(dir.Read("maindata.dat"), before);
    EXPECT_EQ(NamesOnDisk("fixdata.dat"), (std::vector<std::string>{"Abbott Amy", "Baker Bo", "zzz zzz"}));
    EXPECT_EQ(windows.shown, std::vector<std::string>{
                                 "notice:Minor File Repair: Maindata contained blank entries. File rebuilt. "
                                 "Please relaunch your program."});
}

TEST_F(NameOrderTest, RebuildKeepsEveryStudentInFileOrder) {
    WriteStudents({Student("Abbott Amy"), Empty(), Student("Cole Cy"), Marker(), Student("Baker Bo")});
    const std::string before = dir.Read("maindata.dat");
    dir.Write("fixdata.tmp", "stale");
    ws.paths.NetUserStatus = "Publish";
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_TRUE(Ends([&] { RepairLostEndOfFileMarker(ws); }));
    EXPECT_EQ(NamesOnDisk("fixdata.dat"),
              (std::vector<std::string>{"Abbott Amy", "Cole Cy", "Baker Bo", "zzz zzz"}));
    EXPECT_FALSE(FileExistsCi(dir.Path(), "fixdata.tmp"));
    EXPECT_EQ(dir.Read("maindata.dat"), before);
    // Without a spare copy nothing can be put back where the blank record stood: the user hears where.
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_NE(fakes.prompter.messages[0].text.find(
                  "Record 2 of the student file, between Abbott Amy and Cole Cy, had been blanked"),
              std::string::npos);
    fakes.prompter.messages.clear();

    // A workstation that only takes part in sharing leaves it to the publisher.
    std::filesystem::remove(dir / "fixdata.dat");
    ws.paths.NetUserStatus = "Subscribe";
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_TRUE(Ends([&] { RepairLostEndOfFileMarker(ws); }));
    EXPECT_FALSE(FileExistsCi(dir.Path(), "fixdata.dat"));
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].title, "Unable to launch VRS");

    // Fewer than two records: a backup is offered first; No rebuilds what there is.
    ws.paths.NetUserStatus.clear();
    WriteStudents({Student("Abbott Amy")});
    fakes.prompter.messages.clear();
    fakes.prompter.answers = {MsgAnswer::No};
    EXPECT_TRUE(Ends([&] { RepairLostEndOfFileMarker(ws); }));
    ASSERT_FALSE(fakes.prompter.messages.empty());
    EXPECT_EQ(fakes.prompter.messages[0].text, "There is no data here, would you like to try another copy?");
    EXPECT_EQ(NamesOnDisk("fixdata.dat"), (std::vector<std::string>{"Abbott Amy", "zzz zzz"}));
}

TEST_F(NameOrderTest, LookupsByNumberAndByName) {
    // Record 5 is a removed student still inside the count, as an order check leaves it.
    StudentRecord removed = Student("Cole Dee", "77");
    removed.MakeEndMarker();
    OpenStudents({Student("Abbott Amy", "11"), Student("BAKER BO", "21"), Student("Baker Bo", " 22 "),
                  Student("Cole Cy", "31"), removed, Marker()},
                 5);
    EXPECT_EQ(FindRecordByNumber(ws, "22"), 3);
    EXPECT_EQ(FindRecordByNumber(ws, " 31"), 4);
    EXPECT_EQ(FindRecordByNumber(ws, "99"), 0);
    EXPECT_EQ(FindRecordByNumber(ws, "  "), 0);
    EXPECT_EQ(FindRecordByNumber(ws, "77"), 0);
    EXPECT_EQ(FindRecordByName(ws, "Baker Bo"), 3);  // the exact spelling, not the first of its order
    EXPECT_EQ(FindRecordByName(ws, Student("Cole Cy").StudentName()), 4);
    EXPECT_EQ(FindRecordByName(ws, "Baker Boo"), 0);
    EXPECT_EQ(FindRecordByName(ws, "zzz zzz"), 0);

    // A record out of order is found by the linear pass.
    ws.store.students.Write(5, Student("Aaron Al", "41").Bytes());
    EXPECT_EQ(FindRecordByName(ws, "Aaron Al"), 5);
    EXPECT_EQ(FindRecordByNumber(ws, "41"), 5);
}

}  // namespace
}  // namespace varsen
