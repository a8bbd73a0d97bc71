/*
 * Checks the routine that puts a student's history events in date order, newest first, over the
 * student record and its chain of extension records. Tests call it directly for its status, and
 * through the drivers that tell the user of corruption or run over all students. A test lays out
 * records with the fixture's helpers, runs the routine on the workspace's current student and
 * reads the files back along the chain. That buffer and the two files are the shared state, so
 * refusals are checked against both. The owner's name and the current record number must be set
 * before a helper writes with them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/changes/StudentWrites.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/HistoryMerge.h"
#include "store/records/HistoryWalk.h"
#include "store/records/SynchDates.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using CellList = std::vector<std::string>;

// An event: six characters of kind, staff key, code, stage and extra, then
// the code of day `day`.
std::string Ev(const std::string& six, int day) {
    // Six characters and the two of the day code fill one eight-character cell. A `six` of another
    // length would shift the cells behind it out of their slots.
    return six + EncodeDayNumber(day);
}
// Distinct events of days from..to, newest (highest day) first.
CellList Days(int newest, int oldest) {
    // Both ends are included: Days(14, 1) gives 14 cells, a full extension record without a link.
    // A newest day below the oldest gives an empty list.
    CellList cells;
    for (int d = newest; d >= oldest; --d)
        cells.push_back(Ev("Mab1 .", d));
    return cells;
}
CellList Join(CellList a, const CellList& b) {
    // `a` is a copy, so the caller's list stays as it was. The tests use this to put a link cell
    // behind the events.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class SynchDatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ws.platform = fakes.Wire();
        ws.paths.WorkingDir = dir.Path();
        OpenFiles();
        // The student exists only in the buffer at first. Record 1 reaches the file when
        // SetStudent or a history routine writes it.
        ws.store.CurrentStudent = StudentRecord::NewStudent("Lane Ruth", "AB", 254, false);
        ws.store.CurrentRecordNumber = 1;
        ws.store.RecordCount = 1;
    }
    // An ASSERT macro returns from the function it stands in, which is why the helpers that use
    // one are void. A failure ends the helper, but the statement after the call still runs.
    void OpenFiles() {
        ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        ASSERT_EQ(ws.store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
    }
    StudentRecord& Student() { return ws.store.CurrentStudent; }
    // The routine itself, on the current student.
    SynchResult Synch(bool markersRemoved = false) {
        // This overload hands its outcome back as a status. The one that takes the workspace logs,
        // prompts and throws when it meets the corruption fingerprint.
        return SynchDates(CurrentStudentTarget(ws.store), markersRemoved);
    }
    std::string Name13() { return Student().StudentName().substr(0, kExtensionOwnerLength); }

    // Puts the cells (newest first) in the student record and writes it.
    void SetStudent(const CellList& cells) {
        std::string history;
        for (const auto& c : cells)
            history += c;
        // Slashes are the filling of unused cells. A list longer than the history would be cut off
        // here without a failure, so callers must keep within its length.
        history.resize(kHistoryLength, '/');
        Student().SetHistory(history);
        // The current record number decides where this goes, so a test with a second student
        // changes that number first. Afterwards buffer and file agree.
        ASSERT_EQ(ws.store.students.Write(ws.store.CurrentRecordNumber, Student().Bytes()), 0);
    }
    // A spilled extension record: up to 14 cells, "/", the owner, CR LF.
    void SetExtension(long n, const CellList& cells) {
        std::string raw;
        for (const auto& c : cells)
            raw += c;
        // 14 cells of 8 make 112 bytes; the slash, 13 characters of the name and CR LF add 16 and
        // fill the 128 of the record. With fewer cells the owner moves forward and blanks fill the
        // end.
        ASSERT_LE(raw.size(), 112u);
        raw += "/" + Name13() + "\r\n";
        raw.resize(kExtensionRecordLength, ' ');
        ASSERT_EQ(ws.store.extensions.Write(n, raw), 0);
    }
    // Record 1 holds no events but the number of the last extension record in use. A new record
    // takes the next number, so 3 here makes the next one record 4.
    void SetCounter(long n) {
        ASSERT_EQ(ws.store.extensions.Write(1, ExtensionRecord::Counter(n).Bytes()), 0);
    }
    // Joins both files so that one comparison shows whether a byte of either has changed.
    std::string Files() { return dir.Read("maindata.dat") + "|" + dir.Read("extend.dat"); }

    // Days 49 to 1 over the student record and extension records 3 and 2,
    // record 3 in the linking repair's layout (14 events and the link in the
    // 15th slot). The front is out of order, so the rebuild has work to do,
    // and in order the chain needs one record more.
    void SetRepairedChainThatNoLongerFits() {
        // The 49 events lie as 21 + 14 + 14. An ordinary linked record gives its 14th cell to the
        // link and holds 13 events, so record 3 must give one up, and the student record would
        // need 22 events and a link.
        SetExtension(2, Days(14, 1));
        std::string repaired;
        for (const auto& c : Days(28, 15))
            repaired += c;
        // 14 events take 112 bytes, the link 8, and the slash, five characters of the name and CR
        // LF the last 8. SetExtension cannot build this layout, as it refuses more than 112 bytes
        // of cells.
        repaired += "EXTE0002/" + Name13().substr(0, 5) + "\r\n";
        ASSERT_EQ(repaired.size(), kExtensionRecordLength);
        ASSERT_EQ(ws.store.extensions.Write(3, repaired), 0);
        SetStudent(Join(Days(49, 29), {"EXTE0003"}));
        std::string history = Student().History();
        // Swaps days 49 and 48 in the buffer only. The record on file keeps them in order, so a
        // run that is refused but writes anyway shows up in the files.
        std::swap_ranges(history.begin(), history.begin() + 8, history.begin() + 8);
        Student().SetHistory(history);
    }

    // The events of the written record and its chain, as every reader sees
    // them, or as the walk with `options` does.
    CellList EventsOnFile(HistoryWalkOptions options = {}) {
        // Reads the record from the file and not the buffer, so that a result never written is
        // noticed. A walk that does not end as complete fails the test whatever cells it
        // collected.
        StudentRecord onFile(ws.store.students.Read(ws.store.CurrentRecordNumber));
        CellList cells;
        HistoryWalk walk(onFile, ws.store.extensions, options);
        EXPECT_EQ(walk.ForEach([&](const HistoryWalk& w) { cells.emplace_back(w.Cell()); }),
                  HistoryWalkEnd::Complete);
        return cells;
    }
    std::string Extension(long n) { return ws.store.extensions.Read(n); }

    // Members are destroyed in reverse order, so the workspace with its open files goes first,
    // while the folder and the fakes it was wired to still exist.
    test::TempDir dir;
    test::FakePlatform fakes;
    Workspace ws;
};

TEST_F(SynchDatesTest, DeletedEntriesAndRemovedMarkersAreDropped) {
    struct Case {
        const char* name;
        bool markersRemoved;
        CellList input, expected;
    };
    // Entries of kind V, W, X, Y and Z are dropped in capitals and small letters alike. The R
    // entry of day 7 is the marker: it goes only when markersRemoved is true, while D and C stay
    // either way.
    const CellList mixed = {Ev("Dab12X", 9), Ev("Xab12X", 8), Ev("xab1 .", 8), Ev("Ro1001", 7),
                            Ev("Yab5.-", 6), Ev("vo1002", 5), Ev("Cab1..", 4), Ev("wRESH-", 3),
                            Ev("Zo11.-", 2), Ev("Vo1..5", 2), Ev("Wab1a1", 1), Ev("zab1..", 1)};
    const std::vector<Case> cases = {
        {"deleted twins", false, mixed, {Ev("Dab12X", 9), Ev("Ro1001", 7), Ev("Cab1..", 4)}},
        {"markers removed", true, mixed, {Ev("Dab12X", 9), Ev("Cab1..", 4)}},
        {"nothing live", false, {Ev("Xab12X", 8), Ev("Ro1001", 7)}, {Ev("Ro1001", 7)}},
        {"nothing left", true, {Ev("Xab12X", 8), Ev("Ro1001", 7)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetStudent(c.input);
        ASSERT_TRUE(Synch(c.markersRemoved).Ok());
        EXPECT_EQ(EventsOnFile(), c.expected);
    }
}

TEST_F(SynchDatesTest, AHistoryOfDeletedEntriesEmptiesAndLeavesTheExtensionsAlone) {
    SetCounter(2);
    SetExtension(2, {Ev("Yab5.-", 3), Ev("Xab12X", 2)});
    SetStudent({Ev("Xab12X", 9), "EXTE0002"});
    // With no event left the student's link goes as well. Record 2 then keeps its deleted entries
    // and the counter stays at 2, so the whole extension file must be unchanged.
    const std::string extend = dir.Read("extend.dat");
    ASSERT_TRUE(Synch().Ok());
    EXPECT_EQ(Student().History(), std::string(kHistoryLength, '/'));
    EXPECT_EQ(StudentRecord(ws.store.students.Read(1)), Student());
    EXPECT_EQ(dir.Read("extend.dat"), extend);
}

TEST_F(SynchDatesTest, OrdersByDateWithSingleEventsBeforeRunsOfTheSameDate) {
    struct Case {
        const char* name;
        CellList input, expected;
    };
    const std::string a = Ev("Dab12X", 15), b = Ev("Dab23X", 18), c = Ev("Cab1..", 15);
    const std::string x1 = Ev("Dab14X", 20), s1 = Ev("Tab5.-", 18), s2 = Ev("Tab6.-", 15),
                      s3 = Ev("Bo1..3", 15);
    // r1, r2 and r3 stand side by side on day 15 and form a run, which keeps its order although
    // descending text would put Mab3 first. s2 and s3 share that day but have neighbours of other
    // dates, so they are singles and go ahead of the run, Tab6 before Bo1.
    const std::string r1 = Ev("Dab13X", 15), r2 = Ev("Mab2 .", 15), r3 = Ev("Mab3 .", 15),
                      old = Ev("Dab11X", 10);
    const std::vector<Case> cases = {
        // The history's first event stays first among its date's singles.
        {"same date apart", {a, b, c}, {b, a, c}},
        // Singles of one date in descending text order, then the run, in its
        // own order.
        {"run of three", {x1, r1, r2, r3, s1, s2, old, s3}, {x1, s1, s2, s3, r1, r2, r3, old}},
        {"in order", {x1, s1, s2, old}, {x1, s1, s2, old}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        SetStudent(cs.input);
        ASSERT_TRUE(Synch().Ok());
        EXPECT_EQ(EventsOnFile(), cs.expected);
        EXPECT_EQ(StudentRecord(ws.store.students.Read(1)), Student());
    }
}

TEST_F(SynchDatesTest, AnInOrderChainIsWrittenBackUnchanged) {
    // Grown by the history routines themselves: two spills.
    for (int d = 1; d <= 40; ++d)
        ASSERT_TRUE(AddHistoryEntries(ws, "a", EncodeDayNumber(d), "", "ab", 'M').Ok());
    // The 40 events lie as 13 and a link here, 13 and a link in record 3, and 14 in record 2.
    ASSERT_EQ(Student().Cell(13), "EXTE0003");
    const std::string before = Files();
    ASSERT_TRUE(Synch().Ok());
    EXPECT_EQ(Files(), before);
}

// A cell that lost a byte to damage (a NUL or another byte below 32), its
// kind letter included, in the student record or in either record of the
// chain: the date order takes it as one entry with a blank for the byte, and
// every entry behind it stays. An in-order history stays as it stood, but
// for the blank, unless the byte was one of the day code's, which sorts the
// entry by what is left of it.
TEST_F(SynchDatesTest, ACellThatLostAByteStaysOneEntryWithABlankForIt) {
    // Days 44 to 1, in order: 17 in the student record, 13 in record 3, 14 in record 2.
    const auto lay = [&](const CellList& days) {
        // Rewrites the counter, both extension records and the student, so nothing of the case
        // before is left over.
        SetCounter(3);
        SetExtension(2, CellList(days.begin() + 30, days.end()));
        SetExtension(3, Join(CellList(days.begin() + 17, days.begin() + 30), {"EXTE0002"}));
        SetStudent(Join(CellList(days.begin(), days.begin() + 17), {"EXTE0003"}));
    };
    // Entry 5 lies in the student record (0 to 16), 21 in record 3 (17 to 29) and 40 in record 2
    // (30 to 43).
    for (const std::size_t cell : {std::size_t{5}, std::size_t{21}, std::size_t{40}}) {
        for (std::size_t byte = 0; byte < kHistoryCellLength; ++byte) {
            for (const char lost : {'\0', '\x1b'}) {
                SCOPED_TRACE("entry " + std::to_string(cell) + ", byte " + std::to_string(byte) + " = " +
                             std::to_string(int(lost)));
                CellList days = Days(44, 1);
                days[cell][byte] = ' ';
                lay(days);
                // The files are first laid out with the blank already in place, to have an image
                // to compare with, and then again with the lost byte for the routine to work on.
                const std::string expected = Files();
                days[cell][byte] = lost;
                lay(days);

                ASSERT_TRUE(Synch().Ok());
                CellList events = EventsOnFile({.stop = HistoryStop::AtFill});
                days[cell][byte] = ' ';
                // Sets that count duplicates ignore the order, which a damaged day code may
                // change, yet still show an entry that was lost or doubled.
                EXPECT_EQ(std::multiset<std::string>(events.begin(), events.end()),
                          std::multiset<std::string>(days.begin(), days.end()));
                // Bytes 0 to 5 leave the day code in bytes 6 and 7 whole, so the order stands and
                // the files must match to the byte.
                if (byte < kHistoryCellLength - 2)
                    EXPECT_EQ(Files(), expected);
            }
        }
    }
}

TEST_F(SynchDatesTest, FewerEventsFillTheLowestExtensionRecordsFirst) {
    SetCounter(3);
    SetExtension(2, Days(14, 1));
    SetExtension(3, Join(Days(27, 15), {"EXTE0002"}));
    SetStudent(Join(Days(40, 28), {"EXTE0003"}));
    // Delete everything but days 1 to 4.
    std::string history = Student().History();
    // A small x as the kind deletes an entry where it stands. 13 here, 13 in record 3 and 10 in
    // record 2 take out days 40 to 5, and the links in the 14th cells stay.
    for (std::size_t c = 0; c < 13; ++c)
        history[c * kHistoryCellLength] = 'x';
    Student().SetHistory(history);
    std::string ext3 = Extension(3), ext2 = Extension(2);
    for (std::size_t c = 0; c < 13; ++c)
        ext3[c * kHistoryCellLength] = 'x';
    for (std::size_t c = 0; c < 10; ++c)
        ext2[c * kHistoryCellLength] = 'x';
    ASSERT_EQ(ws.store.extensions.Write(3, ext3), 0);
    ASSERT_EQ(ws.store.extensions.Write(2, ext2), 0);

    ASSERT_TRUE(Synch().Ok());
    // Record 2 leaves one event for the student record; record 3 keeps only
    // its link.
    std::string tail = "/" + Name13() + "\r\n";
    std::string expected2 = Ev("Mab1 .", 3) + Ev("Mab1 .", 2) + Ev("Mab1 .", 1) + tail;
    // Comparing the full length shows that the old cells behind the three events were cleared too.
    expected2.resize(kExtensionRecordLength, ' ');
    std::string expected3 = "EXTE0002" + tail;
    expected3.resize(kExtensionRecordLength, ' ');
    EXPECT_EQ(Extension(2), expected2);
    EXPECT_EQ(Extension(3), expected3);
    EXPECT_EQ(Student().Cell(0), Ev("Mab1 .", 4));
    EXPECT_EQ(Student().Cell(1), "EXTE0003");
    EXPECT_EQ(Student().Cell(2), std::string(kEmptyHistoryCell));
    EXPECT_EQ(EventsOnFile(), Days(4, 1));
}

TEST_F(SynchDatesTest, ARepairedChainThatNoLongerFitsTakesANewRecordAndLosesNothing) {
    SetCounter(3);
    SetRepairedChainThatNoLongerFits();

    SynchResult r = Synch();
    ASSERT_TRUE(r.Ok()) << r.message;
    EXPECT_EQ(r.newExtensions, 1);
    EXPECT_EQ(EventsOnFile(), Days(49, 1));
    EXPECT_EQ(ExtensionRecord(Extension(1)).CounterValue(), 4);
    // The new record goes in at the front: the student record links to 4, 4 to 3 and 3 to 2. The
    // events lie as 9 + 13 + 13 + 14 = 49.
    EXPECT_EQ(Extension(4).substr(104, 8), "EXTE0003");
    EXPECT_EQ(Student().Cell(9), "EXTE0004");
}

TEST_F(SynchDatesTest, AChainThatWouldNeedAnUnlinkableRecordIsRefusedAndChangesNothing) {
    // A link is "EXTE" and four digits in one cell, so the record after this counter, 10000, has
    // no link that fits.
    SetCounter(kMaxLinkedExtension);
    SetRepairedChainThatNoLongerFits();
    const std::string before = Files();
    const StudentRecord buffer = Student();

    SynchResult r = Synch();
    EXPECT_EQ(r.status, SynchStatus::Refused);
    EXPECT_EQ(r.message,
              "The extension file is full: extension record 10000 cannot be linked (a link holds four "
              "digits). The dates of Lane Ruth were not put in order.");
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Student(), buffer);
}

TEST_F(SynchDatesTest, ADamagedChainChangesNothing) {
    struct Case {
        const char* name;
        CellList student, ext2, ext3;
        long badRecord;
    };
    // The loop runs from record 2 to 3 and back, and is reported at 2. Record 7 lies beyond the
    // three that exist. A badRecord of 0 means that the fault is in the student record itself.
    const std::vector<Case> cases = {
        {"loop",
         {Ev("Dab11X", 3), Ev("Dab12X", 9), "EXTE0002"},
         {Ev("Cab1..", 2), "EXTE0003"},
         {Ev("Cab1..", 1), "EXTE0002"},
         2},
        {"past the end", {Ev("Dab11X", 3), Ev("Dab12X", 9), "EXTE0007"}, {}, {}, 7},
        {"entries behind a link", {Ev("Dab11X", 3), "EXTE0002", Ev("Dab12X", 9)}, {Ev("Cab1..", 2)}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCounter(3);
        SetExtension(2, c.ext2);
        SetExtension(3, c.ext3);
        SetStudent(c.student);
        const std::string before = Files();
        const StudentRecord buffer = Student();
        SynchResult r = Synch();
        EXPECT_EQ(r.status, SynchStatus::Damaged);
        EXPECT_EQ(r.badRecord, c.badRecord);
        EXPECT_NE(r.message.find("Lane Ruth"), std::string::npos);
        EXPECT_EQ(Files(), before);
        EXPECT_EQ(Student(), buffer);
    }
}

TEST_F(SynchDatesTest, TheCorruptionFingerprintIsReportedAndEndsTheProgram) {
    SetCounter(2);
    // The fingerprint fills a whole cell between two events, where a reader expects an entry.
    SetExtension(2, {Ev("Dab11X", 2), "GetModul", Ev("Dab11X", 1)});
    SetStudent({Ev("Dab11X", 1), Ev("Dab11X", 3), "EXTE0002"});
    ws.support.Email = "help@district.example";
    const std::string before = Files();

    // The routine itself writes nothing and reports the record; the driver
    // logs, tells and ends.
    const StudentRecord buffer = Student();
    const SynchResult found = Synch();
    EXPECT_EQ(found.status, SynchStatus::Corrupted);
    EXPECT_EQ(found.badRecord, 2);
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Student(), buffer);
    EXPECT_FALSE(std::filesystem::exists(dir / "Log.dat"));
    EXPECT_TRUE(fakes.prompter.messages.empty());

    // The prompter's answer must be in place before the driver asks. The program's end arrives as
    // an exception, so the log and message can be examined afterwards.
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_THROW(SynchDates(ws), ProgramEndRequested);
    EXPECT_EQ(Files(), before);
    auto log = ReadTextLines(dir / "Log.dat");
    ASSERT_TRUE(log);
    ASSERT_EQ(log->size(), 5u);
    EXPECT_TRUE(log->at(0).ends_with("Found in SynchDates"));
    const std::string zone(14, ' ');
    EXPECT_EQ(log->at(1), zone + "GetModuleHandleA Succeeded");
    EXPECT_EQ(log->at(2), zone + Student().StudentName());
    EXPECT_EQ(log->at(3), zone + "Extension Number = 2");
    EXPECT_EQ(log->at(4), std::string(40, '='));
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    const MessageRequest& m = fakes.prompter.messages[0];
    EXPECT_EQ(m.title, "Extend.dat Error");
    EXPECT_EQ(m.icon, MsgIcon::Critical);
    EXPECT_EQ(m.text, "An error has been found in the record of " + Student().StudentName() +
                          "\rPlease email the files 'extend.dat, 'maindata.dat' and 'Log.dat' to"
                          "help@district.example ASAP.");
}

TEST_F(SynchDatesTest, AMergeThatMeetsTheCorruptionFingerprintEndsTheProgram) {
    SetCounter(2);
    SetExtension(2, {Ev("Dab11X", 2), "GetModul"});
    SetStudent({Ev("Dab11X", 3), "EXTE0002"});
    StudentRecord other = Student();
    // Gives the other record an entry that the kept one lacks, so there is something to merge.
    other.SetCell(0, Ev("Cab1..", 4));
    const StudentRecord kept = Student();

    StudentRecord copy = kept;
    const MergeResult found =
        MergeMissingEntries({copy, 0, ws.store.students, ws.store.extensions}, ws.Timers(), other);
    EXPECT_FALSE(found.merged);
    EXPECT_EQ(found.corruptedRecord, 2);
    EXPECT_EQ(copy, kept);
    EXPECT_TRUE(fakes.prompter.messages.empty());

    copy = kept;
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_THROW(MergeMissingEntries(ws, copy, 1, other), ProgramEndRequested);
    auto log = ReadTextLines(dir / "Log.dat");
    ASSERT_TRUE(log);
    // The log names SynchDates here as well, although it was a merge that met the damage.
    EXPECT_TRUE(log->at(0).ends_with("Found in SynchDates"));
    EXPECT_EQ(log->at(2), std::string(14, ' ') + kept.StudentName());
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].title, "Extend.dat Error");
}

TEST_F(SynchDatesTest, AnOwnerNameLikeTheFingerprintIsNoDamage) {
    // The name must be set first, since SetExtension copies it from the buffer. In record 2 it
    // starts at byte 9, behind one event and the slash, and so does not line up with the cells at
    // 8 and 16.
    Student().SetStudentName("GetModul Ann");
    SetCounter(2);
    SetExtension(2, {Ev("Dab11X", 2)});
    SetStudent({Ev("Dab11X", 1), Ev("Dab11X", 3), "EXTE0002"});
    EXPECT_TRUE(Synch().Ok());
    EXPECT_EQ(EventsOnFile(), CellList({Ev("Dab11X", 3), Ev("Dab11X", 2), Ev("Dab11X", 1)}));
}

TEST_F(SynchDatesTest, SynchAllRunsEveryStudentAndPassesOverADamagedOne) {
    SetCounter(2);
    // Record 2 links to itself, which damages the chain of the second student. The first has no
    // link and is merely out of order.
    SetExtension(2, {Ev("Cab1..", 2), "EXTE0002"});
    SetStudent({Ev("Dab11X", 1), Ev("Dab11X", 3)});
    ws.store.CurrentRecordNumber = 2;
    Student().SetStudentName("Moss Ada");
    SetStudent({Ev("Dab11X", 1), "EXTE0002"});
    ws.store.RecordCount = 2;

    std::vector<long> seen;
    SynchAllResult r = SynchAll(ws, [&](long n, const std::string&) { seen.push_back(n); });
    EXPECT_EQ(seen, std::vector<long>({1, 2}));
    EXPECT_EQ(r.synchronised, 1);
    EXPECT_EQ(r.unchanged, std::vector<long>({2}));
    EXPECT_EQ(r.fileError, 0);
    // After the run no student is current. It ends with one beep, also when there are no students,
    // as the second run below shows.
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    EXPECT_EQ(fakes.prompter.beeps, 1);
    EXPECT_EQ(StudentRecord(ws.store.students.Read(1)).Cell(0), Ev("Dab11X", 3));

    ws.store.RecordCount = 0;
    EXPECT_EQ(SynchAll(ws).synchronised, 0);
    EXPECT_EQ(fakes.prompter.beeps, 2);
}

}  // namespace
}  // namespace varsen
