/*
 * Pins down the fixed-length record layer: how a file of numbered records counts and grows, and
 * how student and extension records lay out their bytes. Records are numbered from 1, and so are
 * the positions given to Text and Code, while substr on the raw bytes counts from 0. The last
 * tests tie the two record kinds together through link cells, whose text carries the number of an
 * extension record.
 */
#include <gtest/gtest.h>

#include "store/records/HistoryWalk.h"
#include "store/records/RecordFile.h"
#include "store/records/StudentRecord.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using test::TempDir;

TEST(RecordFile, ReadsPastTheEndAsCodeZeroAndGrowsOnWrite) {
    TempDir dir;
    RecordFile f;
    ASSERT_EQ(f.Open(dir / "maindata.dat", kStudentRecordLength), 0);
    EXPECT_EQ(f.Count(), 0);
    StudentRecord r = StudentRecord::NewStudent("Lane Ruth", "AB", 30, false);
    ASSERT_EQ(f.Write(1, r.Bytes()), 0);
    EXPECT_EQ(f.Count(), 1);
    // Reading beyond the last record gives a record of zero codes that passes as an empty slot, so
    // a caller must use Count to tell the end from a free slot.
    StudentRecord past(f.Read(2));
    EXPECT_EQ(past.Code(1), 0);
    EXPECT_TRUE(past.IsEmptySlot());
    // Skips records 2 and 3: the count follows the highest record written, so two writes give 4.
    ASSERT_EQ(f.Write(4, r.Bytes()), 0);
    EXPECT_EQ(f.Count(), 4);
    EXPECT_EQ(StudentRecord(f.Read(4)), r);
}

TEST(RecordFile, CountRoundsDownAPartialRecord) {
    TempDir dir;
    // 657 bytes: five whole records take 640, and the 17 left over are not counted.
    dir.Write("extend.dat", std::string(128 * 5 + 17, 'x'));
    RecordFile f;
    ASSERT_EQ(f.Open(dir / "extend.dat", kExtensionRecordLength), 0);
    EXPECT_EQ(f.Count(), 5);
}

TEST(StudentRecord, NewRecordAndFieldWidths) {
    StudentRecord r = StudentRecord::NewStudent("Abernathy-Worthington Maximilian", "AB", 30, false);
    EXPECT_EQ(r.StudentName(), "Abernathy-Worthington Maximi");  // cut to 28
    EXPECT_EQ(r.RestartCode(), "--");
    EXPECT_EQ(r.SlipState(), 0);
    EXPECT_EQ(r.ConsequenceByte(), 0);
    EXPECT_EQ(r.ConsequenceMask(), 30);
    EXPECT_EQ(r.Reserved16(), "AA");
    EXPECT_EQ(r.StageMarks(), "..4");
    EXPECT_EQ(r.History(), std::string(176, '/'));
    EXPECT_EQ(r.EditMark(), "C");
    EXPECT_EQ(StudentRecord::NewStudent("A B", "AB", 30, true).EditMark(), "X");
    r.SetStudentNumber("123456789012");
    EXPECT_EQ(r.StudentNumber(), "1234567890");
    EXPECT_EQ(r.Bytes().size(), 256u);
    // Bit-set fields hold any byte.
    r.SetConsequenceMask(255);
    // A signed byte would come back as -1 here.
    EXPECT_EQ(r.ConsequenceMask(), 255);
}

TEST(StudentRecord, EndMarkerKeepsEveryOtherField) {
    StudentRecord r = StudentRecord::NewStudent("Lane Ruth", "AB", 30, false);
    r.SetStudentNumber("4711");
    StudentRecord marker = r;
    marker.MakeEndMarker();
    EXPECT_TRUE(marker.IsEndMarker());
    // The 7 marker characters and 21 blanks fill the 28-byte name field, so no part of the old
    // name remains.
    EXPECT_EQ(marker.StudentName(), "zzz zzz" + std::string(21, ' '));
    EXPECT_EQ(marker.Bytes().substr(28), r.Bytes().substr(28));
}

TEST(ExtensionRecord, SpillLayoutCounterAndLinks) {
    // The layout adds up to 128: 112 of spilled text, a slash at 113, 13 of the owner's name at
    // 114 to 126, and the line end at 127 and 128.
    ExtensionRecord e = ExtensionRecord::FromSpill(std::string(112, 'D'), "Lane Ruth" + std::string(19, ' '));
    EXPECT_EQ(e.Bytes().size(), 128u);
    EXPECT_EQ(e.Text(113, 1), "/");
    EXPECT_EQ(e.OwnerName(), "Lane Ruth    ");
    EXPECT_EQ(e.Text(127, 2), "\r\n");
    EXPECT_EQ(ExtensionRecord::FromSpill(std::string(112, 'D'), "Abernathy-Worthington Max").OwnerName(),
              "Abernathy-Wor");

    ExtensionRecord counter = ExtensionRecord::Counter(57);
    EXPECT_EQ(counter.Bytes().substr(0, 4), " 57 ");
    EXPECT_EQ(counter.CounterValue() + 1, 58);
    EXPECT_EQ(ExtensionRecord(std::string(128, ' ')).CounterValue(), 0);

    EXPECT_EQ(ExtensionLinkCell(57), "EXTE0057");
    EXPECT_EQ(ExtensionLinkTarget("EXTE0057"), 57);
    // 0 also comes back for a cell that is no link, so only IsLinkCell can tell an entry from a
    // broken link.
    EXPECT_EQ(ExtensionLinkTarget("DAB1.XAB"), 0);
}

// The walk's link test and the link parser read the same mark: a cell the
// parser follows is always a link to the walk, and a marked cell without four
// digits is a link to nowhere (record 0), never an entry.
TEST(ExtensionRecord, WalkAndParserAgreeOnLinkCells) {
    struct Case {
        std::string_view cell;
        bool link;
        long target;
    };
    const Case cases[] = {
        {"EXTE0002", true, 2}, {"EXTE9999", true, 9999}, {"EXTE0002////", true, 2}, {"EXTE00A2", true, 0},
        {"EXTE002", true, 0},  {"EXTE", true, 0},        {"exte0002", false, 0},    {"XEXTE001", false, 0},
        {"EXT", false, 0},     {"", false, 0},           {"DAB1.XAB", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cell));
        EXPECT_EQ(HistoryWalk::IsLinkCell(c.cell), c.link);
        EXPECT_EQ(ExtensionLinkTarget(c.cell), c.target);
    }
    EXPECT_EQ(ExtensionLinkCell(9999), "EXTE9999");
    // Needs the zero padding: 2 must become EXTE0002, since a shorter number reads back as 0.
    EXPECT_EQ(ExtensionLinkTarget(ExtensionLinkCell(2)), 2);
}

}  // namespace
}  // namespace varsen
