// One opening leaves a student file that the next opening does not change:
// twins that the order check's own moves bring side by side are merged in
// the same check, and the user is told whom it merged; what the merge writes
// into the extension file is as sound as what the opening's mends leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "store/StoreFilesFixture.h"
#include "store/WorkspaceRules.h"
#include "store/opening/ExtensionCheck.h"
#include "store/opening/NameOrder.h"
#include "store/opening/OpenFiles.h"
#include "store/opening/OpeningRepairs.h"
#include "store/records/DayCode.h"
#include "support/SchoolBuilder.h"

namespace varsen {
namespace {

class OrderCheckFixedPointTest : public test::StoreFilesFixture {};

TEST_F(OrderCheckFixedPointTest, TwinsTheOrderCheckBringsTogetherAreMergedAtTheSameOpening) {
    struct Layout {
        const char* name;
        std::vector<StudentRecord> records;
    };
    // The twin of Lane Ruth ends up beside her once a record before it moves
    // down past it, or once the twin itself moves up past a record.
    const std::vector<Layout> layouts = {
        {"a record moves down past the twin",
         {Student("Lane Ruth", "5"), Student("Moss Ivan", "6"), Student("Lane Ruth", "5"), Marker()}},
        {"the twin moves up to its first",
         {Student("Lane Ruth", "5"), Student("Moss Ivan", "6"), Student("Nash Ola", "7"),
          Student("Lane Ruth", "5"), Marker()}},
        {"the twin moves up past two records",
         {Student("Abbott Amy", "1"), Student("Lane Ruth", "5"), Student("Moss Ivan", "6"),
          Student("Nash Ola", "7"), Student("Lane Ruth", "5"), Student("Owens Pat", "8"), Marker()}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        std::filesystem::remove(dir / "exceptions.tmp");
        std::filesystem::remove(dir / "Log.dat");
        WriteStudents(layout.records);
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        ASSERT_EQ(OpenFiles(ws, OpenMode::Normal), 0);
        const std::vector<std::string> names = NamesOnDisk();
        EXPECT_EQ(std::count(names.begin(), names.end(), "Lane Ruth"), 1) << ::testing::PrintToString(names);
        ASSERT_EQ(MessageTexts().size(), 1u);
        EXPECT_NE(MessageTexts()[0].find("Lane Ruth"), std::string::npos) << MessageTexts()[0];

        // The next opening finds nothing to do and says nothing.
        const std::string opened = dir.Read("maindata.dat");
        fakes.prompter.messages.clear();
        ASSERT_EQ(OpenFiles(ws, OpenMode::Normal), 0);
        EXPECT_EQ(dir.Read("maindata.dat"), opened);
        EXPECT_TRUE(MessageTexts().empty()) << ::testing::PrintToString(MessageTexts());
    }
}

// Every order of four records, two of them twins with histories of their
// own: one opening leaves each student once, in name order, the twin's
// entries in the record kept, and a file the next opening neither changes
// nor speaks of.
TEST_F(OrderCheckFixedPointTest, EveryOrderOfAFileWithTwinsIsSettledByOneOpening) {
    auto withEntries = [](StudentRecord record, char letter, int count) {
        for (int i = 0; i < count; ++i)
            record.SetCell(static_cast<std::size_t>(i),
                           std::string("Mab") + letter + " ." + EncodeDayNumber(40 - i));
        return record;
    };
    const std::vector<StudentRecord> records = {withEntries(Student("Lane Ruth", "5"), 'a', 3),
                                                withEntries(Student("Lane Ruth", "5"), 'b', 2),
                                                Student("Moss Ivan", "6"), Student("Nash Ola", "7")};
    std::vector<std::size_t> order = {0, 1, 2, 3};
    int orders = 0;
    do {
        SCOPED_TRACE(::testing::PrintToString(order));
        ++orders;
        std::vector<StudentRecord> file;
        for (std::size_t i : order)
            file.push_back(records[i]);
        file.push_back(Marker());
        std::filesystem::remove(dir / "exceptions.tmp");
        WriteStudents(file);
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        ASSERT_EQ(OpenFiles(ws, OpenMode::Normal), 0);
        EXPECT_EQ(NamesOnDisk(),
                  (std::vector<std::string>{"Lane Ruth", "Moss Ivan", "Nash Ola", "zzz zzz", "zzz zzz"}));
        std::multiset<std::string> lane;
        for (std::size_t i = 0; i < kHistoryCells; ++i) {
            if (const std::string cell = OnDisk(1).Cell(i); cell != "////////")
                lane.insert(cell);
        }
        EXPECT_EQ(lane.size(), 5u);
        EXPECT_EQ(MessageTexts().size(), 1u);

        const std::string opened = dir.Read("maindata.dat");
        fakes.prompter.messages.clear();
        fakes.prompter.answers.clear();
        ASSERT_EQ(OpenFiles(ws, OpenMode::Normal), 0);
        EXPECT_EQ(dir.Read("maindata.dat"), opened);
        EXPECT_TRUE(MessageTexts().empty()) << ::testing::PrintToString(MessageTexts());
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 24);
}

// A student's entries as the walk reads them.
std::vector<std::string> EntriesOf(const StudentRecord& student, const RecordFile& extensions) {
    std::vector<std::string> entries;
    HistoryWalk walk(student, extensions);
    while (walk.Next())
        entries.emplace_back(walk.Cell());
    return entries;
}

// Twins of a student, each with a history of its own that overlaps the
// other's, beside two students with histories of their own; one cell of one
// twin's record lost a byte (a NUL, or another byte below 32, after the
// cell's first). The order check merges the twins, and the merged history
// spills into the extension file, perhaps carrying that cell there. Some
// cases also lose an extension record, zeroed or cut part-way, with or
// without the clean copy that holds it. However the cases fall, the opening
// is a fixed point: the next opening changes no byte of either file, tells
// nothing and finds nothing damaged; and the merge itself loses nothing:
// without damage to the extension file the merged student holds every
// entry either twin held, and is told nothing but the merge.
TEST_F(OrderCheckFixedPointTest, TwinsWithACellThatLostAByteAreMergedIntoSoundRecordsSweep) {
    unsigned seed = std::random_device{}();
    if (const char* wanted = std::getenv("VARSEN_TWIN_MERGE_SEED"))
        seed = static_cast<unsigned>(std::strtoul(wanted, nullptr, 10));
    std::cout << "twin merge sweep seed " << seed << " (VARSEN_TWIN_MERGE_SEED)\n";
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    // Ascending days, each taken with the given chance in a hundred.
    const auto days = [&](int from, int to, int chance) {
        std::vector<int> taken;
        for (int day = from; day <= to; ++day) {
            if (pick(1, 100) <= chance)
                taken.push_back(day);
        }
        return taken;
    };
    const auto addDays = [&](long n, const std::vector<int>& taken) {
        ws.store.CurrentStudent = StudentRecord(ws.store.students.Read(n));
        ws.store.CurrentRecordNumber = n;
        for (const int day : taken)
            ASSERT_TRUE(AddHistoryEntries(ws, std::string(1, static_cast<char>('a' + day % 5)),
                                          EncodeDayNumber(day), "", "ab", 'M')
                            .Ok());
        ws.store.CurrentRecordNumber = 0;
    };
    const auto failures = [] {
        return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    };
    int failed = 0;
    constexpr int kCases = 120;
    for (int round = 0; round < kCases; ++round) {
        const int before = failures();
        std::filesystem::remove(dir / "exceptions.tmp");
        std::filesystem::remove(dir / "Log.dat");
        std::filesystem::remove(dir / "RX.dat");
        dir.Write("extend.dat", ExtensionRecord::Counter(1).Bytes());
        ws = Workspace{};
        WireWorkspace(ws);
        OpenStudents({Student("Adams Al", "1"), Student("Lane Ruth", "5"), Student("Lane Ruth", "5"),
                      Student("Moss Ivan", "6"), Marker()},
                     4);
        // The histories grow side by side, as a school's do, so that their
        // records interleave in the extension file.
        const int last = pick(20, 70);
        for (int from = 1; from <= last; from += 10) {
            const int to = std::min(last, from + 9);
            addDays(1, days(from, to, 40));
            addDays(2, days(from, to, pick(20, 90)));
            addDays(3, days(from, to, pick(0, 90)));
            addDays(4, days(from, to, 40));
        }
        CloseAllFiles(ws);

        std::string students = dir.Read("maindata.dat");
        std::string extensions = dir.Read("extend.dat");
        const long damagedRecord = pick(2, 3);
        const std::size_t at = static_cast<std::size_t>(damagedRecord - 1) * kStudentRecordLength;
        StudentRecord damaged(students.substr(at, kStudentRecordLength));
        std::size_t entries = 0;
        while (entries < kHistoryCells && !HistoryWalk::IsEmptyCell(damaged.Cell(entries)) &&
               !HistoryWalk::IsLinkCell(damaged.Cell(entries)))
            ++entries;
        std::string trace = "round " + std::to_string(round) + ", days to " + std::to_string(last);
        if (entries > 0) {
            const std::size_t cell = static_cast<std::size_t>(pick(0, static_cast<int>(entries) - 1));
            std::string bytes = damaged.Cell(cell);
            const std::size_t byte = static_cast<std::size_t>(pick(1, 7));
            const int value = pick(0, 1) == 0 ? 0 : pick(1, 31);
            bytes[byte] = static_cast<char>(value);
            damaged.SetCell(cell, bytes);
            students.replace(at, kStudentRecordLength, damaged.Bytes());
            trace += ", record " + std::to_string(damagedRecord) + " cell " + std::to_string(cell) +
                     " byte " + std::to_string(byte) + " = " + std::to_string(value);
        }
        RecordFile whole;
        dir.Write("maindata.dat", students);
        ASSERT_EQ(whole.OpenForReading(dir / "extend.dat", kExtensionRecordLength), kFileOk);
        const auto twin = [&](long n) {
            return EntriesOf(
                StudentRecord(students.substr(static_cast<std::size_t>(n - 1) * kStudentRecordLength,
                                              kStudentRecordLength)),
                whole);
        };
        const std::multiset<std::string> merged = test::Blanked(test::MergedEntries(twin(2), twin(3)));
        // The clean copy as the last opening left it, or none.
        if (pick(0, 1) == 1) {
            dir.Write("RX.dat", extensions);
            trace += ", with the clean copy";
        }
        const long records = static_cast<long>(extensions.size() / kExtensionRecordLength);
        const bool extensionDamage = records >= 2 && pick(0, 2) == 0;
        if (extensionDamage) {
            const long record = pick(2, static_cast<int>(records));
            const std::size_t from = static_cast<std::size_t>(record - 1) * kExtensionRecordLength;
            if (pick(0, 1) == 0) {
                std::fill_n(extensions.begin() + static_cast<std::ptrdiff_t>(from), kExtensionRecordLength,
                            '\0');
                trace += ", extension record " + std::to_string(record) + " zeroed";
            } else {
                const std::size_t into = static_cast<std::size_t>(pick(1, 127));
                extensions.resize(from + into);
                trace += ", extension file cut " + std::to_string(into) + " bytes into record " +
                         std::to_string(record);
            }
            dir.Write("extend.dat", extensions);
        }
        SCOPED_TRACE(trace);

        fakes.prompter.messages.clear();
        fakes.prompter.answers.assign(4, MsgAnswer::Ok);
        ASSERT_EQ(OpenFiles(ws, OpenMode::Normal), 0);
        const std::vector<std::string> told = MessageTexts();
        ASSERT_FALSE(told.empty());
        EXPECT_NE(told.back().find("Lane Ruth was in the student file twice"), std::string::npos)
            << ::testing::PrintToString(told);
        ASSERT_EQ(NamesOnDisk()[1], "Lane Ruth");
        const std::vector<std::string> now = EntriesOf(OnDisk(2), ws.store.extensions);
        const std::multiset<std::string> held = test::Blanked({now.begin(), now.end()});
        if (extensionDamage) {
            EXPECT_TRUE(std::includes(merged.begin(), merged.end(), held.begin(), held.end()))
                << "an entry neither twin held";
        } else {
            EXPECT_EQ(held, merged);
            EXPECT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
        }
        CloseAllFiles(ws);

        // The next opening: nothing to mend, nothing to tell.
        const std::string opened = dir.Read("maindata.dat");
        const std::string spilled = dir.Read("extend.dat");
        ws = Workspace{};
        WireWorkspace(ws);
        fakes.prompter.messages.clear();
        fakes.prompter.answers.clear();
        ASSERT_EQ(OpenFiles(ws, OpenMode::Normal), 0);
        EXPECT_TRUE(MessageTexts().empty()) << ::testing::PrintToString(MessageTexts());
        EXPECT_EQ(ExtensionFileDamage(ws.store.students, ws.store.extensions), std::nullopt);
        for (long n = 2; n <= ws.store.extensions.Count(); ++n)
            EXPECT_FALSE(IsDamagedExtension(ws.store.extensions.View(n))) << "extension record " << n;
        CloseAllFiles(ws);
        EXPECT_TRUE(dir.Read("maindata.dat") == opened) << "the next opening rewrote the student file";
        EXPECT_TRUE(dir.Read("extend.dat") == spilled) << "the next opening rewrote the extension file";
        failed += failures() > before ? 1 : 0;
    }
    EXPECT_EQ(failed, 0) << "of " << kCases << " cases";
}

}  // namespace
}  // namespace varsen
