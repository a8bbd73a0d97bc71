#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/FileSystem.h"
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
    StudentRecord past(f.Read(2));
    EXPECT_EQ(past.Code(1), 0);
    EXPECT_TRUE(past.IsEmptySlot());
    ASSERT_EQ(f.Write(4, r.Bytes()), 0);
    EXPECT_EQ(f.Count(), 4);
    EXPECT_EQ(StudentRecord(f.Read(4)), r);
}

// A record number whose place no file offset can reach (2^56 records of
// 256 bytes lie 2^64 bytes on) reads as code 0 and is refused for writing,
// held or not, instead of wrapping round to a place in or before the image.
TEST(RecordFile, ARecordNumberPastAnyFileOffsetIsRefused) {
    TempDir dir;
    RecordFile f;
    ASSERT_EQ(f.Open(dir / "maindata.dat", kStudentRecordLength), 0);
    const std::string record(kStudentRecordLength, 'r');
    ASSERT_EQ(f.Write(1, record), 0);
    const long last = RecordFile::LastRecordNumber(kStudentRecordLength);
    for (const long n : {0L, -1L, last + 1, 72057594037927937L, 72057594037927936L, LONG_MAX}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(f.View(n), std::string(kStudentRecordLength, '\0'));
        EXPECT_FALSE(f.Holds(n, record));
        EXPECT_EQ(f.Write(n, record), kBadRecordNumber);
        EXPECT_EQ(f.WriteRecords(n, record), kBadRecordNumber);
        f.Hold();
        EXPECT_EQ(f.Write(n, record), kBadRecordNumber);
        f.DropHeld();
    }
    EXPECT_EQ(f.WriteRecords(last, record + record), kBadRecordNumber);
    EXPECT_EQ(f.Count(), 1);
    EXPECT_EQ(dir.Read("maindata.dat"), record);
}

TEST(RecordFile, CountRoundsDownAPartialRecord) {
    TempDir dir;
    dir.Write("extend.dat", std::string(128 * 5 + 17, 'x'));
    RecordFile f;
    ASSERT_EQ(f.Open(dir / "extend.dat", kExtensionRecordLength), 0);
    EXPECT_EQ(f.Count(), 5);
    // The part of the last record the file holds, then code 0.
    EXPECT_EQ(f.Read(6), std::string(17, 'x') + std::string(111, '\0'));
    EXPECT_EQ(f.View(6), f.Read(6));
}

// The bytes of a record as a second descriptor finds them in the file.
std::string OnDisk(const TempDir& dir, const std::string& name, long n, std::size_t length) {
    const std::string bytes = dir.Read(name);
    const std::size_t at = static_cast<std::size_t>(n - 1) * length;
    return at >= bytes.size() ? std::string() : bytes.substr(at, length);
}

TEST(RecordFile, EveryWriteIsInTheFileAtOnce) {
    TempDir dir;
    dir.Write("extend.dat", std::string(128 * 3, 'a'));
    RecordFile f;
    ASSERT_EQ(f.Open(dir / "extend.dat", kExtensionRecordLength), 0);

    ASSERT_EQ(f.Write(2, std::string(128, 'b')), 0);
    EXPECT_EQ(OnDisk(dir, "extend.dat", 2, 128), std::string(128, 'b'));
    // Short bytes are padded with code 0 in the file as in memory.
    ASSERT_EQ(f.Write(1, "short"), 0);
    EXPECT_EQ(OnDisk(dir, "extend.dat", 1, 128), "short" + std::string(123, '\0'));
    EXPECT_EQ(f.Read(1), OnDisk(dir, "extend.dat", 1, 128));
    // A write past the end lengthens the file; the gap reads as code 0.
    ASSERT_EQ(f.Write(6, std::string(128, 'c')), 0);
    EXPECT_EQ(dir.Read("extend.dat").size(), 128u * 6);
    EXPECT_EQ(OnDisk(dir, "extend.dat", 6, 128), std::string(128, 'c'));
    EXPECT_EQ(f.Read(5), std::string(128, '\0'));
    EXPECT_EQ(f.Count(), 6);
    // Nothing of this is taken for a change made behind the file's back.
    EXPECT_FALSE(f.Stale());
}

// A record written from a view of another record of the same file, also
// when the write lengthens the file and so moves the bytes the view shows.
TEST(RecordFile, WritesAViewOfItsOwnRecords) {
    TempDir dir;
    RecordFile f;
    ASSERT_EQ(f.Open(dir / "maindata.dat", kStudentRecordLength), 0);
    const StudentRecord r = StudentRecord::NewStudent("Lane Ruth", "AB", 30, false);
    ASSERT_EQ(f.Write(1, r.Bytes()), 0);
    ASSERT_EQ(f.Write(500, f.View(1)), 0);
    EXPECT_EQ(StudentRecord(f.Read(500)), r);
    EXPECT_EQ(OnDisk(dir, "maindata.dat", 500, kStudentRecordLength), r.Bytes());
    ASSERT_EQ(f.Write(2, f.View(500)), 0);
    EXPECT_EQ(StudentRecord(f.Read(2)), r);
}

// A record moved past others, either way: the others close up behind it, in
// the file at once, or, while holding, in the image only, with each record's
// bytes before the move kept for the change.
TEST(RecordFile, MovesARecordPastOthersEitherWay) {
    struct Case {
        long from, to;
        bool holding;
        std::string order;  // the names of records 1 to 5 after the move
    };
    const std::vector<Case> cases = {
        {1, 4, false, "BCDAE"},
        {5, 2, false, "AEBCD"},
        {2, 5, true, "ACDEB"},
        {4, 1, true, "DABCE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        TempDir dir;
        RecordFile f;
        ASSERT_EQ(f.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        for (long n = 1; n <= 5; ++n)
            ASSERT_EQ(
                f.Write(n,
                        StudentRecord::NewStudent(std::string(1, "ABCDE"[n - 1]), "AB", 30, false).Bytes()),
                0);
        if (c.holding)
            f.Hold();
        ASSERT_EQ(f.MoveRecord(c.from, c.to), 0);
        auto names = [&](auto record) {
            std::string order;
            for (long n = 1; n <= 5; ++n)
                order += record(n)[0];
            return order;
        };
        EXPECT_EQ(names([&](long n) { return f.Read(n); }), c.order);
        EXPECT_EQ(names([&](long n) { return OnDisk(dir, "maindata.dat", n, kStudentRecordLength); }),
                  c.holding ? "ABCDE" : c.order);
        if (c.holding) {
            EXPECT_EQ(f.HeldBefore().size(), static_cast<std::size_t>(std::abs(c.to - c.from) + 1));
            ASSERT_EQ(f.WriteHeld(), 0);
            EXPECT_EQ(names([&](long n) { return OnDisk(dir, "maindata.dat", n, kStudentRecordLength); }),
                      c.order);
        }
    }
    TempDir dir;
    RecordFile f;
    ASSERT_EQ(f.Open(dir / "maindata.dat", kStudentRecordLength), 0);
    ASSERT_EQ(f.Write(1, StudentRecord::NewStudent("A", "AB", 30, false).Bytes()), 0);
    EXPECT_NE(f.MoveRecord(1, 2), 0);  // no record 2 to move past
    EXPECT_EQ(f.Count(), 1);
}

// Held records written out of order and more than once are kept by their
// bytes before the first write, listed in record order, and written or put
// back whole; a second holding on the same file starts from nothing.
TEST(RecordFile, HeldRecordsAreKeptInRecordOrderFromOneHoldingToTheNext) {
    TempDir dir;
    RecordFile f;
    ASSERT_EQ(f.Open(dir / "extend.dat", 128), 0);
    auto record = [](char c) { return std::string(128, c); };
    for (char c : std::string("abcd"))
        ASSERT_EQ(f.Write(c - 'a' + 1, record(c)), 0);
    using Held = std::pair<long, std::optional<std::string>>;
    auto held = [&] {
        std::vector<Held> list;
        for (const auto& [n, before] : f.HeldBefore())
            list.emplace_back(n, before ? std::optional<std::string>(*before) : std::nullopt);
        return list;
    };
    auto disk = [&] {  // the first byte of each record in the file
        const std::string bytes = dir.Read("extend.dat");
        std::string names;
        for (std::size_t at = 0; at < bytes.size(); at += 128)
            names += bytes[at];
        return names;
    };
    auto writeAll = [&](std::string_view order) {
        for (std::size_t i = 0; i + 1 < order.size(); i += 2)
            ASSERT_EQ(f.Write(order[i] - '0', record(order[i + 1])), 0);
    };

    f.Hold();
    writeAll("3x1y3z6w2b");  // record 3 twice; 6 past the end; 2 with the bytes it holds
    EXPECT_EQ(held(),
              (std::vector<Held>{{1, record('a')}, {2, record('b')}, {3, record('c')}, {6, std::nullopt}}));
    EXPECT_EQ(disk(), "abcd");
    ASSERT_EQ(f.WriteHeld(), 0);
    EXPECT_FALSE(f.Holding());
    EXPECT_TRUE(f.HeldBefore().empty());
    EXPECT_EQ(disk(), std::string("ybzd") + '\0' + "w");

    f.Hold();
    writeAll("6v4q1r");
    EXPECT_EQ(held(), (std::vector<Held>{{1, record('y')}, {4, record('d')}, {6, record('w')}}));
    f.DropHeld();
    EXPECT_TRUE(f.HeldBefore().empty());
    EXPECT_EQ(f.Read(1), record('y'));
    EXPECT_EQ(f.Read(4), record('d'));
    EXPECT_EQ(f.Read(6), record('w'));
    EXPECT_EQ(disk(), std::string("ybzd") + '\0' + "w");
}

// Changed records a short gap apart go to the file with the gap between them
// as the file holds it; a gap another hand wrote since the image was read is
// left as that hand wrote it.
TEST(RecordFile, HeldRecordsAreWrittenOverAShortGapOnlyAsTheFileHoldsIt) {
    struct Case {
        const char* name;
        bool writtenBehind;    // record 3 rewritten in place through another descriptor
        std::string expected;  // the first byte of each record in the file
    };
    const std::vector<Case> cases = {
        {"a file as the image shows it", false, "aXcXefgXij"},
        {"a gap written behind the image", true, "aXzXefgXij"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::filesystem::path path = dir / "extend.dat";
        std::string bytes;
        for (char letter : std::string("abcdefghij"))
            bytes += std::string(128, letter);
        dir.Write("extend.dat", bytes);
        const timespec before[2] = {{900'000'000, 0}, {900'000'000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), before, 0), 0);
        RecordFile f;
        ASSERT_EQ(f.Open(path, 128), 0);
        f.Hold();
        for (long n : {2, 4, 8})
            ASSERT_EQ(f.Write(n, std::string(128, 'X')), 0);
        if (c.writtenBehind) {
            {
                std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
                out.seekp(2 * 128);
                out << std::string(128, 'z');
            }
            const timespec later[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
        }
        ASSERT_EQ(f.WriteHeld(), 0);
        const std::string disk = dir.Read("extend.dat");
        ASSERT_EQ(disk.size(), bytes.size());
        std::string firsts;
        for (std::size_t at = 0; at < disk.size(); at += 128) {
            firsts += disk[at];
            EXPECT_EQ(disk.substr(at, 128), std::string(128, disk[at])) << "record " << at / 128 + 1;
        }
        EXPECT_EQ(firsts, c.expected);
    }
}

TEST(RecordFile, ReopeningAfterAReplacementByRenameShowsTheNewFile) {
    TempDir dir;
    dir.Write("extend.dat", std::string(128 * 2, 'o'));
    RecordFile f;
    ASSERT_EQ(f.Open(dir / "extend.dat", kExtensionRecordLength), 0);
    ASSERT_EQ(WriteFileAtomic(dir / "extend.dat", std::string(128 * 3, 'n')), 0);

    // Open reads the file afresh, wherever the image came from.
    RecordFile reopened;
    ASSERT_EQ(reopened.Open(dir / "extend.dat", kExtensionRecordLength), 0);
    EXPECT_EQ(reopened.Count(), 3);
    EXPECT_EQ(reopened.Read(3), std::string(128, 'n'));

    // The handle that stayed open sees the new file once it is refreshed,
    // and writes go to the new file from then on.
    EXPECT_TRUE(f.Stale());
    ASSERT_EQ(f.Refresh(), 0);
    EXPECT_FALSE(f.Stale());
    EXPECT_EQ(f.Count(), 3);
    EXPECT_EQ(f.Read(1), std::string(128, 'n'));
    ASSERT_EQ(f.Write(1, std::string(128, 'w')), 0);
    EXPECT_EQ(OnDisk(dir, "extend.dat", 1, 128), std::string(128, 'w'));

    f.Close();
    ASSERT_EQ(f.Open(dir / "extend.dat", kExtensionRecordLength), 0);
    EXPECT_EQ(f.Read(1), std::string(128, 'w'));
}

// The guard that catches a change the image does not show: the size, the
// modification time or the file itself differs from what was read.
TEST(RecordFile, StaleImageIsFoundBySizeAndModificationTime) {
    struct Case {
        const char* change;
        std::function<void(const TempDir&, const std::filesystem::path&)> apply;
        std::string expected;  // record 1 after the refresh
    };
    auto setTime = [](const std::filesystem::path& path, std::time_t seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    const std::vector<Case> cases = {
        {"appended through another descriptor",
         [](const TempDir& dir, const std::filesystem::path&) {
             dir.Write("extend.dat", std::string(128 * 3, 'o'));
         },
         std::string(128, 'o')},
        {"rewritten in place at the same size, at another time",
         [&](const TempDir&, const std::filesystem::path& path) {
             {
                 std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
                 out << std::string(128, 'z');
             }
             setTime(path, 1'000'000'000);
         },
         std::string(128, 'z')},
        {"replaced by rename",
         [](const TempDir&, const std::filesystem::path& path) {
             ASSERT_EQ(WriteFileAtomic(path, std::string(128 * 2, 'r')), 0);
         },
         std::string(128, 'r')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        TempDir dir;
        const std::filesystem::path path = dir / "extend.dat";
        dir.Write("extend.dat", std::string(128 * 2, 'o'));
        setTime(path, 900'000'000);
        RecordFile f;
        ASSERT_EQ(f.Open(path, kExtensionRecordLength), 0);
        ASSERT_FALSE(f.Stale());
        c.apply(dir, path);
        EXPECT_TRUE(f.Stale());
        ASSERT_EQ(f.Refresh(), 0);
        EXPECT_FALSE(f.Stale());
        EXPECT_EQ(f.Read(1), c.expected);
        EXPECT_EQ(f.Count(), static_cast<long>(dir.Read("extend.dat").size() / 128));
    }
}

TEST(RecordFile, AFileRemovedBehindItKeepsItsImage) {
    TempDir dir;
    dir.Write("extend.dat", std::string(128, 'k'));
    RecordFile f;
    ASSERT_EQ(f.Open(dir / "extend.dat", kExtensionRecordLength), 0);
    std::filesystem::remove(dir / "extend.dat");
    EXPECT_TRUE(f.Stale());
    // Not created again empty: the refresh fails and the image stays.
    EXPECT_EQ(f.Refresh(), kFileNotFound);
    EXPECT_FALSE(std::filesystem::exists(dir / "extend.dat"));
    EXPECT_TRUE(f.IsOpen());
    EXPECT_EQ(f.Read(1), std::string(128, 'k'));
}

TEST(RecordFile, AClosedFileReadsAsCodeZero) {
    TempDir dir;
    dir.Write("extend.dat", std::string(128, 'k'));
    RecordFile f;
    ASSERT_EQ(f.Open(dir / "extend.dat", kExtensionRecordLength), 0);
    f.Close();
    EXPECT_EQ(f.Count(), 0);
    EXPECT_EQ(f.Read(1), std::string(128, '\0'));
    EXPECT_FALSE(f.Stale());
    EXPECT_EQ(f.Write(1, "x"), kFileNotFound);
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
    EXPECT_EQ(r.ConsequenceMask(), 255);
}

TEST(StudentRecord, EndMarkerKeepsEveryOtherField) {
    StudentRecord r = StudentRecord::NewStudent("Lane Ruth", "AB", 30, false);
    r.SetStudentNumber("4711");
    StudentRecord marker = r;
    marker.MakeEndMarker();
    EXPECT_TRUE(marker.IsEndMarker());
    EXPECT_EQ(marker.StudentName(), "zzz zzz" + std::string(21, ' '));
    EXPECT_EQ(marker.Bytes().substr(28), r.Bytes().substr(28));
}

TEST(ExtensionRecord, SpillLayoutCounterAndLinks) {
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
    EXPECT_EQ(ExtensionLinkTarget(ExtensionLinkCell(2)), 2);
}

}  // namespace
}  // namespace varsen
