/*
 * Checks how a student's history of eight-byte cells, newest first, overflows from the student
 * record into a chain of extension records and is read back as one sequence. The fixture opens
 * both record files in a temporary directory and keeps one current student. Its tests fill the
 * history through the adding functions or plant raw bytes, then compare the record, the files and
 * a walk over the chain, also for damaged links, lost bytes and a full extension file. The
 * remaining tests cover code and grade texts, a generated school and the kind letters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "store/opening/ExtensionCheck.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"
#include "store/records/SynchDates.h"
#include "store/rules/HistoryText.h"
#include "support/SchoolBuilder.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using test::TempDir;

// Counts the calls, so a test can tell how often the timers were stopped: once for each spill, and
// not for an entry that simply fits.
class CountingTimers : public NetworkTimers {
public:
    void StopNetworkTimers() override { ++stops; }
    void StartNetworking() override { ++starts; }
    int stops = 0, starts = 0;
};

// Two distinct letters for entry i, so every entry of a test can be told apart.
std::string EntryDay(int i) {
    // Counts in base 25 with the letters A to Y, as a day code does: 22 gives "AW", 25 gives "BA",
    // 35 gives "BK". Text order is thus number order, and a higher i is a later day.
    return {static_cast<char>('A' + i / 25), static_cast<char>('A' + i % 25)};
}
// The cell that Add(i) must produce: kind M, "ab", code a, " ." and the day, eight bytes in all. A
// change to the arguments in Add has to be made here too.
std::string Entry(int i) {
    return "Maba ." + EntryDay(i);
}

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        OpenExtensions();
        store.CurrentStudent = StudentRecord::NewStudent("Lane Ruth", "AB", 30, false);
        store.CurrentRecordNumber = 1;
    }
    void OpenExtensions() { ASSERT_EQ(store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0); }
    // Replaces the whole extension file byte for byte. It is closed before the write and opened
    // again afterwards, so that the store works on the new bytes.
    void SetExtensionFile(const std::string& bytes) {
        store.extensions.Close();
        dir.Write("extend.dat", bytes);
        OpenExtensions();
    }
    StudentTarget Target() { return CurrentStudentTarget(store); }
    HistoryResult Add(int i) {
        return AddHistoryEntries(Target(), timers, {}, "a", EntryDay(i), "", "ab", 'M');
    }
    StudentRecord& Student() { return store.CurrentStudent; }
    // Collects the cells from newest to oldest and also demands that the walk ends as Complete, so
    // it suits sound chains only; the damaged ones are stepped through without it.
    std::vector<std::string> Walk(HistoryWalkOptions options = {}) {
        std::vector<std::string> cells;
        HistoryWalk walk(Student(), store.extensions, options);
        EXPECT_EQ(walk.ForEach([&](const HistoryWalk& w) { cells.emplace_back(w.Cell()); }),
                  HistoryWalkEnd::Complete);
        return cells;
    }

    TempDir dir;
    CountingTimers timers;
    StoreState store;
};

// A history holds 22 cells. Entries 1 to 21 fit; the 22nd takes the last cell and sets off a
// spill: the 14 oldest go to record 2, since record 1 is the counter, and the 8 newest stay, with
// the link behind them.
TEST_F(HistoryTest, FillingTheHistorySpillsAndChainsTheExtensions) {
    for (int i = 1; i <= 21; ++i)
        ASSERT_TRUE(Add(i).Ok());
    EXPECT_EQ(store.extensions.Count(), 0);

    HistoryResult r = Add(22);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.extensionRecord, 2);
    std::string oldest;
    for (int i = 14; i >= 1; --i)
        oldest += Entry(i);
    EXPECT_EQ(ExtensionRecord(store.extensions.Read(2)),
              ExtensionRecord::FromSpill(oldest, Student().StudentName()));
    EXPECT_EQ(ExtensionRecord(store.extensions.Read(1)).CounterValue(), 2);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(Student().Cell(c), Entry(22 - c));
    EXPECT_EQ(Student().Cell(8), "EXTE0002");
    EXPECT_EQ(Student().History().substr(72), std::string(13 * 8, '/'));
    EXPECT_EQ(StudentRecord(store.students.Read(1)), Student());

    for (int i = 23; i <= 34; ++i)
        ASSERT_TRUE(Add(i).Ok());
    EXPECT_EQ(store.extensions.Count(), 2);
    ASSERT_EQ(Add(35).extensionRecord, 3);
    ExtensionRecord second(store.extensions.Read(3));
    // The old link counts among the 14 cells spilled: the new record gets entries 27 to 15 and, in
    // its last cell, the link to record 2. The student's own link now names record 3, so the chain
    // still runs from newest to oldest.
    for (int c = 0; c < 13; ++c)
        EXPECT_EQ(second.Cell(c), Entry(27 - c));
    EXPECT_EQ(second.Cell(13), "EXTE0002");
    EXPECT_EQ(Student().Cell(7), Entry(28));
    EXPECT_EQ(Student().Cell(8), "EXTE0003");
    EXPECT_EQ(timers.stops, 2);

    std::vector<std::string> expected;
    for (int i = 35; i >= 1; --i)
        expected.push_back(Entry(i));
    EXPECT_EQ(Walk(), expected);
    // Links can be yielded with their place; without following, only the record's own cells.
    std::vector<std::string> withLinks = Walk({.yieldLinks = true});
    // 35 entries and two links. The first link follows the 8 entries kept in the student record,
    // the second follows 13 more in record 3, which puts it at index 22.
    ASSERT_EQ(withLinks.size(), 37u);
    EXPECT_EQ(withLinks[8], "EXTE0003");
    EXPECT_EQ(withLinks[8 + 1 + 13], "EXTE0002");
    EXPECT_EQ(Walk({.followLinks = false}), std::vector<std::string>(expected.begin(), expected.begin() + 8));
}

// The stop rule: "/" or a cell beginning with a blank or a lower byte ends
// the walk; with AtFill "/" alone does; with Never no cell does.
TEST_F(HistoryTest, TheStopRuleDecidesWhichCellsEndTheWalk) {
    const std::string blank = " aba ." + EntryDay(4), nul = std::string(1, '\0') + "aba ." + EntryDay(3);
    // Both odd cells stand between whole entries, and Entry(1) stands behind a free cell, so each
    // rule stops at a different place: after one cell, after four, or after all 22.
    std::string history = Entry(5) + blank + nul + Entry(2) + std::string(8, '/') + Entry(1);
    history.resize(kHistoryLength, '/');
    Student().SetHistory(history);
    EXPECT_EQ(Walk(), std::vector<std::string>{Entry(5)});
    EXPECT_EQ(Walk({.stop = HistoryStop::AtFill}),
              (std::vector<std::string>{Entry(5), blank, nul, Entry(2)}));
    const std::vector<std::string> all = Walk({.stop = HistoryStop::Never});
    ASSERT_EQ(all.size(), kHistoryCells);
    EXPECT_EQ(all[5], Entry(1));
}

// Full is decided by the last cell alone: a "/" inside a cell (an item code
// of old data, a "//" day code) is no free space, nor is an entry that lost
// a byte.
TEST_F(HistoryTest, HistoryIsFullWhenItsLastCellIsTaken) {
    const std::string slashes = "D../ .//";  // item code "/" and day code "//"
    const auto history = [&](int taken, const std::string& last) {
        std::string h;
        for (int i = 0; i < taken; ++i)
            h += i % 5 == 0 ? slashes : Entry(i);
        h.resize(21 * 8, '/');
        return h + last;
    };
    struct Case {
        const char* name;
        std::string history;
        bool full;
    };
    const std::vector<Case> cases{
        {"new student", std::string(kHistoryLength, '/'), false},
        {"21 cells taken, last free", history(21, "////////"), false},
        {"all 22 taken, with slashes inside cells", history(21, Entry(30)), true},
        {"link in the last cell", history(21, "EXTE0002"), true},
        {"free cells in the middle but the last taken", history(3, slashes), true},
        {"last cell blank", history(21, std::string(8, ' ')), false},
        // An entry that lost its kind letter is an entry still: putting one
        // in front would push it out.
        {"last cell an entry whose first byte was lost", history(21, '\0' + Entry(30).substr(1)), true},
        {"last cell that entry with a blank for the byte", history(21, ' ' + Entry(30).substr(1)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Student().SetHistory(c.history);
        EXPECT_EQ(HistoryIsFull(Student()), c.full);
    }

    // A full history whose cells hold "/" is spilled before the new cell goes
    // in front, so its link to the older entries is kept, not pushed out.
    std::string older;
    for (int i = 50; i < 64; ++i)
        older += Entry(i);
    SetExtensionFile(ExtensionRecord::Counter(2).Bytes() +
                     ExtensionRecord::FromSpill(older, Student().StudentName()).Bytes());
    Student().SetHistory(history(21, "EXTE0002"));
    std::vector<std::string> expected = {Entry(99)};
    // The walk has to be taken before the put, because its order is what must survive: 21 entries
    // of the student record and 14 of record 2, all behind the new one.
    for (const std::string& cell : Walk())
        expected.push_back(cell);
    ASSERT_EQ(expected.size(), 1u + 21 + 14);
    ASSERT_TRUE(PutHistoryCell(Target(), timers, Entry(99)).Ok());
    EXPECT_EQ(Walk(), expected);
    EXPECT_EQ(store.extensions.Count(), 3);
}

TEST_F(HistoryTest, WalkEndsOnADamagedChainAndFollowsARepairLink) {
    // Lays out a raw 128-byte record: 13 entries (104 bytes), a fourteenth cell that is an entry
    // or a link, 14 bytes that normally hold a slash and the owner's name, and the line end.
    auto extension = [](int first, std::string cell14, std::string slot15 = "/Lane Ruth    ") {
        std::string raw;
        for (int c = 0; c < 13; ++c)
            raw += Entry(first - c);
        raw += cell14 + slot15;
        raw.resize(126, ' ');
        return raw + "\r\n";
    };
    struct Case {
        const char* name;
        std::vector<std::string> records;  // extension records 2, 3, ...
        HistoryWalkEnd end;
        long bad;
        std::size_t cells;
    };
    const std::string counter = ExtensionRecord::Counter(3).Bytes();
    // The cell counts leave out links. In the loop, record 3 links back to record 2, so the walk
    // yields 8 + 13 + 13 cells and reports 2, the record it would enter twice. Link 1 is too low
    // because that record is the counter, and a link without digits reads as 0. The repaired
    // record has an entry in its fourteenth cell, so its link stands where the name begins and all
    // 14 entries count.
    const std::vector<Case> cases = {
        {"loop",
         {extension(30, "EXTE0003"), extension(60, "EXTE0002")},
         HistoryWalkEnd::LinkLoop,
         2,
         8 + 13 + 13},
        {"self link", {extension(30, "EXTE0002")}, HistoryWalkEnd::LinkLoop, 2, 8 + 13},
        {"past the end", {extension(30, "EXTE0009")}, HistoryWalkEnd::LinkPastEnd, 9, 8 + 13},
        {"counter record", {extension(30, "EXTE0001")}, HistoryWalkEnd::LinkTooLow, 1, 8 + 13},
        {"no digits", {extension(30, "EXTEnone")}, HistoryWalkEnd::LinkTooLow, 0, 8 + 13},
        {"repair link in slot 15",
         {extension(30, Entry(17), "EXTE0003/Lane "), extension(60, Entry(47))},
         HistoryWalkEnd::Complete,
         0,
         8 + 14 + 14},
    };
    for (int c = 0; c < 8; ++c)
        Student().SetCell(static_cast<std::size_t>(c), Entry(90 - c));
    Student().SetCell(8, "EXTE0002");
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::string file = counter;
        for (const std::string& r : tc.records)
            file += r;
        SetExtensionFile(file);
        HistoryWalk walk(Student(), store.extensions);
        std::size_t cells = 0;
        while (walk.Next())
            ++cells;
        EXPECT_EQ(walk.End(), tc.end);
        EXPECT_EQ(walk.ChainDamaged(), tc.end != HistoryWalkEnd::Complete);
        EXPECT_EQ(walk.BadRecord(), tc.bad);
        EXPECT_EQ(cells, tc.cells);
        EXPECT_FALSE(walk.Next());
    }
    // A visit can stop the walk early.
    HistoryWalk walk(Student(), store.extensions);
    // The visit returns false on the third cell, which is therefore still counted. The end stays
    // Walking, because the walk itself had not come to one.
    int seen = 0;
    EXPECT_EQ(walk.ForEach([&](const HistoryWalk&) { return ++seen < 3; }), HistoryWalkEnd::Walking);
    EXPECT_EQ(seen, 3);
}

// Each code becomes an entry of its own and goes in front, so "ab0c." leaves c first and a last;
// the 0 adds nothing. Of nine codes in one call only the first seven are taken, which leaves g in
// front.
TEST_F(HistoryTest, AddHistoryEntriesTakesCodesUpToAFullStop) {
    HistoryResult r = AddHistoryEntries(Target(), timers, {}, "ab0c.", "CD", "", "xy", 'm');
    EXPECT_EQ(r.added, 3);
    EXPECT_EQ(Student().History().substr(0, 32), "mxyc .CDmxyb .CDmxya .CD////////");
    EXPECT_EQ(StudentRecord(store.students.Read(1)), Student());

    const std::string before = Student().History();
    EXPECT_EQ(AddHistoryEntries(Target(), timers, {}, ".abc", "CD", "", "xy", 'm').added, 0);
    EXPECT_EQ(Student().History(), before);
    EXPECT_EQ(AddHistoryEntries(Target(), timers, {}, "abcdefghi", "CD", "", "xy", 'M').added, 7);
    EXPECT_EQ(Student().Cell(0), "Mxyg .CD");
}

TEST_F(HistoryTest, WritersWorkOnTheRecordTheyAreHanded) {
    const StudentRecord current = Student();
    StudentRecord other = StudentRecord::NewStudent("Moss Ada", "AB", 30, false);
    const StudentTarget target{other, 2, store.students, store.extensions};
    for (int i = 1; i <= 22; ++i)
        ASSERT_TRUE(AddHistoryEntries(target, timers, {}, "a", EntryDay(i), "", "ab", 'M').Ok());
    // The 22nd entry fills this record, so the spill has to follow the target as well: the new
    // extension carries the other student's name, padded to 13 characters.
    EXPECT_EQ(other.Cell(0), Entry(22));
    EXPECT_EQ(other.Cell(8), "EXTE0002");
    EXPECT_EQ(StudentRecord(store.students.Read(2)), other);
    EXPECT_EQ(ExtensionRecord(store.extensions.Read(2)).OwnerName(), "Moss Ada     ");
    EXPECT_EQ(Student(), current);
    EXPECT_EQ(store.CurrentRecordNumber, 1);

    // Without a record number only the buffer changes.
    const long students = store.students.Count();
    const std::string before = StudentRecord(store.students.Read(2)).Bytes();
    ASSERT_TRUE(PutHistoryCell({other, 0, store.students, store.extensions}, timers, Entry(23)).Ok());
    EXPECT_EQ(other.Cell(0), Entry(23));
    EXPECT_EQ(store.students.Count(), students);
    EXPECT_EQ(StudentRecord(store.students.Read(2)).Bytes(), before);
}

TEST_F(HistoryTest, NextExtensionRecordComesFromTheCounterOrTheFileLength) {
    struct Case {
        std::string file;
        long expected;
    };
    // A usable counter gives the next number, 56 + 1 = 57, unless the file is already longer:
    // counter 1 with four records gives 5. With a blank or negative counter the number is the
    // record count plus 2: five records give 7, three give 5, and an empty file gives 2.
    const std::vector<Case> cases = {
        {std::string(640, ' '), 7},  // blank counter, five records
        {ExtensionRecord::Counter(56).Bytes() + std::string(128, 'x'), 57},
        {"", 2},                                                            // no file yet
        {ExtensionRecord::Counter(-3).Bytes() + std::string(256, 'x'), 5},  // damaged counter
        {ExtensionRecord::Counter(1).Bytes() + std::string(384, 'x'), 5},   // counter behind the file
    };
    std::string full;
    for (int i = 1; i <= 22; ++i)
        full += Entry(i);
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.expected);
        SetExtensionFile(tc.file);
        Student().SetHistory(full);
        HistoryResult r = SpillHistoryToExtension(Target(), timers);
        ASSERT_TRUE(r.Ok());
        EXPECT_EQ(r.extensionRecord, tc.expected);
        EXPECT_EQ(ExtensionRecord(store.extensions.Read(1)).CounterValue(), tc.expected);
        EXPECT_EQ(Student().Cell(8), ExtensionLinkCell(tc.expected));
        EXPECT_EQ(ExtensionRecord(store.extensions.Read(tc.expected)).OwnerName(), "Lane Ruth    ");
    }
}

// A cell of the student's record that lost a byte (a NUL or another byte
// below 32 inside it, which no entry holds) goes into the extension file
// with a blank for that byte, whether a spill or the date order takes it
// there: a NUL would make the record read as one that lost bytes, whose
// history the next opening ends before it, and another such byte as a
// damaged record, which the opening asks about. Every entry stays.
TEST_F(HistoryTest, ACellThatLostAByteGoesIntoTheExtensionFileWithABlankForIt) {
    for (const char lost : {'\0', '\x07', '\x1F'}) {
        for (const bool byDate : {false, true}) {
            SCOPED_TRACE("byte " + std::to_string(static_cast<int>(lost)) +
                         (byDate ? ", date order" : ", spill"));
            SetExtensionFile("");
            std::string history;
            for (int i = 21; i >= 1; --i)
                history += Entry(i);
            history += "////////";
            // The spill takes the 10th newest entry; the date order, put
            // after a spill, the newest entry once it is older than all.
            std::string damaged = byDate ? "Maba .AA" : Entry(12);
            // The byte is changed inside the cell, not at its front, because the default walk
            // would stop at a cell that begins with such a byte.
            damaged[2] = lost;
            if (byDate) {
                // Day AA is older than AB, the day of entry 1, so sorting must carry this cell
                // from the front of the student record to the far end of the chain.
                Student().SetHistory(history);
                ASSERT_TRUE(Add(22).Ok());
                Student().SetCell(0, damaged);
            } else {
                history.replace(9 * kHistoryCellLength, kHistoryCellLength, damaged);
                Student().SetHistory(history);
            }
            std::vector<std::string> entries = Walk();
            ASSERT_TRUE(byDate ? SynchDates(Target()).Ok() : Add(22).Ok());
            if (!byDate)
                entries.insert(entries.begin(), Entry(22));

            ASSERT_EQ(store.extensions.Count(), 2);
            const std::string_view spilled = store.extensions.View(2);
            EXPECT_FALSE(IsLostExtension(spilled));
            EXPECT_FALSE(IsDamagedExtension(spilled));
            std::string blanked = damaged;
            blanked[2] = ' ';
            EXPECT_NE(spilled.find(blanked), std::string_view::npos);
            std::replace(entries.begin(), entries.end(), damaged, blanked);
            std::vector<std::string> now = Walk();
            // Both lists are sorted because the date order moves the damaged cell. What is
            // compared is that no entry was lost or doubled, not where it stands.
            std::sort(entries.begin(), entries.end());
            std::sort(now.begin(), now.end());
            EXPECT_EQ(now, entries);
        }
    }
}

TEST_F(HistoryTest, SpillThatCannotBeLinkedIsRefusedAndWritesNothing) {
    // With 9999 as the last number used, the next is 10000, five digits where a cell such as
    // "EXTE0002" has room for four.
    const std::string extBytes = ExtensionRecord::Counter(9999).Bytes();
    SetExtensionFile(extBytes);
    std::string almostFull;
    for (int i = 1; i <= 21; ++i)
        almostFull += Entry(i);
    Student().SetHistory(almostFull + "////////");

    // The 22nd entry is kept and written; the spill after it is refused, and
    // the next code is not put in front, so no cell falls off.
    HistoryResult r = AddHistoryEntries(Target(), timers, {}, "ab", "CD", "", "xy", 'M');
    EXPECT_EQ(r.status, HistoryStatus::Refused);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.message,
              "The extension file is full: extension record 10000 cannot be linked (a link holds four "
              "digits). The history of Lane Ruth is full and takes no further entries.");
    EXPECT_EQ(Student().History(), "Mxya .CD" + almostFull);
    EXPECT_EQ(StudentRecord(store.students.Read(1)), Student());

    const StudentRecord before = Student();
    // The history is now full from the start, so the refusal comes before the first code is put in
    // front; a direct call of the spill is refused as well.
    EXPECT_EQ(AddHistoryEntries(Target(), timers, {}, "c", "CD", "", "xy", 'M').status,
              HistoryStatus::Refused);
    EXPECT_EQ(SpillHistoryToExtension(Target(), timers).status, HistoryStatus::Refused);
    EXPECT_EQ(Student(), before);
    EXPECT_EQ(dir.Read("extend.dat"), extBytes);

    // A file that cannot be written is reported, and the history stays as it was.
    store.extensions.Close();
    HistoryResult failed = SpillHistoryToExtension(Target(), timers);
    EXPECT_EQ(failed.status, HistoryStatus::FileError);
    EXPECT_NE(failed.fileError, 0);
    EXPECT_EQ(Student(), before);
}

TEST_F(HistoryTest, DescribeHistoryCode) {
    SiteState site;
    // Codes and names run in parallel: the position of the letter picks the name, so b in "ab" is
    // Lateness. The direct table carries the letter in front of its text instead, and a
    // consequence has its name in column 0 of its row.
    site.InfractionCodes = "ab";
    site.InfractionNames = {"Fighting", "Lateness"};
    site.MinorCodes = "pq";
    site.MinorNames = {"Gum", "Hat"};
    site.DirectCodes = "s";
    site.DirectAssignTable = {"s Suspension"};
    site.ConsequenceTable[0][0] = "free";
    site.ConsequenceTable[3][0] = "Lunch detention";
    site.ConsequenceTable[8][0] = "Saturday school";
    struct Case {
        const char* entry;
        const char* text;
    };
    // The first letter of an entry picks the table and the fourth character the row: D and M look
    // among the infractions, T among the minor codes, A in the direct table. For S, the character
    // 3 picks row 3 and A picks row 8, while Z ends at row 0.
    const std::vector<Case> cases = {
        {"Dxxa1XAB", "Fighting"},
        {"Mxxb .AB", "Lateness"},
        {"Dxxz1XAB", "Unknown code in Student Record"},
        {"Txxq.-AB", "Hat"},
        {"mxxz .AB", "Unkown code in Student Record"},
        {"Txxz.-AB", "Unkown code in Student Record"},
        {"Axxs31AB", "Suspension"},
        {"Axxt31AB", "Unknown code in Student Record"},
        {"So13.-AB", "Lunch detention"},
        {"So1A.-AB", "Saturday school"},
        {"So1Z.-AB", "free"},
        {"Q1234567", "Unknown entry in student record"},
        {"Xxxa1XAB", "Unknown entry in student record"},
        {"Ro1002AC", "Behavior History Restart"},
    };
    for (const Case& tc : cases)
        EXPECT_EQ(DescribeHistoryCode(site, dir.Path(), tc.entry), tc.text) << tc.entry;

    // Each line holds a three-digit number, the whole eight-byte entry and its text. The text is
    // found by the entry, so Ro1003AD, which no line holds, keeps the general wording used before
    // the file existed.
    dir.Write("Restart.DAT", "001Ro1001ABFirst semester\r\n002Ro1002ACSecond semester\r\n");
    EXPECT_EQ(DescribeHistoryCode(site, dir.Path(), "Ro1002AC"), "Second semester");
    EXPECT_EQ(DescribeHistoryCode(site, dir.Path(), "Ro1003AD"), "Behavior History Restart");
    EXPECT_EQ(GetConsequenceName(site, 8), "Saturday school");
    EXPECT_EQ(GetConsequenceName(site, 17), "");
}

// The generated school that benchmarks and later suites rely on: name order,
// the end marker, and sound chains holding every entry in date order.
TEST(History, BuiltSchoolHasSoundChainsInDateOrder) {
    TempDir dir;
    test::BuiltSchool school =
        test::BuildSchool(dir.Path(), {.students = 40, .entriesPerStudent = 60, .seed = 3});
    RecordFile students, extensions;
    ASSERT_EQ(students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
    ASSERT_EQ(extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
    ASSERT_EQ(students.Count(), 41);
    EXPECT_TRUE(StudentRecord(students.Read(41)).IsEndMarker());
    EXPECT_EQ(extensions.Count(), school.lastExtension);
    std::string previousName;
    for (long r = 1; r <= school.RecordCount; ++r) {
        StudentRecord s(students.Read(r));
        EXPECT_LT(UpperAscii(previousName), UpperAscii(s.StudentName()));
        previousName = s.StudentName();
        HistoryWalk walk(s, extensions);
        // The walk runs from newest to oldest, so day codes may repeat but not rise. "ZZ" lies
        // above each code made of the letters A to Y.
        std::string previousDay = "ZZ";
        int entries = 0;
        walk.ForEach([&](const HistoryWalk& w) {
            ++entries;
            EXPECT_LE(w.Cell().substr(6, 2), previousDay);
            previousDay = w.Cell().substr(6, 2);
        });
        EXPECT_EQ(walk.End(), HistoryWalkEnd::Complete);
        // A blank or free cell in mid-chain would also end the walk as Complete, so it takes the
        // count to show that no entry is missing.
        EXPECT_EQ(entries, 60);
    }
}

// K depends on the country: Kindergarten with either flag set, 13th with neither. Digits get their
// ordinal ending, A to C go on as 10th to 12th, D is past the list, and # simply gets "th".
TEST(History, GradeCodeToText) {
    struct Case {
        const char* code;
        bool usa, canada;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"K", false, false, "13th"}, {"K", true, false, "Kindergarten"}, {"K", false, true, "Kindergarten"},
        {"1", false, false, "1st"},  {"2", false, false, "2nd"},         {"3", false, false, "3rd"},
        {"7", false, false, "7th"},  {"A", false, false, "10th"},        {"B", false, false, "11th"},
        {"C", true, false, "12th"},  {"#", false, false, "#th"},         {"D", false, false, "grade unknown"},
    };
    for (const Case& tc : cases) {
        EXPECT_EQ(GradeCodeToText(tc.code, tc.usa, tc.canada), tc.text) << tc.code << tc.usa << tc.canada;
    }
}

TEST(History, KindTwins) {
    // The table holds pairs, a live kind and then its deleted twin, so the loop steps by two and
    // relies on an even size; an odd one would make i + 1 read past the end.
    for (std::size_t i = 0; i < kKindTwins.size(); i += 2) {
        const char live = kKindTwins[i], deleted = kKindTwins[i + 1];
        EXPECT_EQ(TwinOfKind(live), deleted);
        EXPECT_EQ(TwinOfKind(deleted), live);
        EXPECT_TRUE(IsLiveKind(live) && IsDeletedKind(deleted));
        EXPECT_FALSE(IsDeletedKind(live) || IsLiveKind(deleted));
    }
    // A link is no entry and has no deleted form: its twin is NUL, and it counts as neither live
    // nor deleted.
    EXPECT_EQ(TwinOfKind(kKindLink), '\0');
    EXPECT_FALSE(IsLiveKind(kKindLink) || IsDeletedKind(kKindLink));
}

}  // namespace
}  // namespace varsen
