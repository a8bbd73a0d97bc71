// One opening leaves a student file that the next opening does not change:
// twins that the order check's own moves bring side by side are merged in
// the same check, and the user is told whom it merged; what the merge writes
// into the extension file is as sound as what the opening's mends leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/StoreFilesFixture.h"
#include "store/WorkspaceRules.h"
#include "store/opening/ExtensionCheck.h"
#include "store/opening/NameOrder.h"
#include "store/opening/OpenFiles.h"
#include "store/opening/OpeningRepairs.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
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

// A student's entries as the date order collects them: every cell that
// holds one, up to a cell beginning with "/" in each record. With
// `untilLost`, the walk stops before a record the extension file lost (past
// its end, or holding a NUL): what it reads then is what no mend can take.
std::vector<std::string> EntriesOf(const StudentRecord& student, const RecordFile& extensions,
                                   bool untilLost = false) {
    std::vector<std::string> entries;
    HistoryWalk walk(student, extensions, {.stop = HistoryStop::AtFill, .yieldLinks = true});
    while (walk.Next()) {
        if (!walk.IsLink()) {
            if (HoldsEntry(walk.Cell()))
                entries.emplace_back(walk.Cell());
            continue;
        }
        const long target = ExtensionLinkTarget(walk.Cell());
        if (untilLost && (target > extensions.Count() || IsLostExtension(extensions.View(target))))
            break;
    }
    return entries;
}

// Whether `entry` (as the files now hold it) is what is left of the cell
// `damaged` holds: the same wherever the cell did not lose a byte.
bool LeftOf(const std::string& entry, const std::string& damaged) {
    if (entry.size() != damaged.size())
        return false;
    for (std::size_t i = 0; i < entry.size(); ++i) {
        if (entry[i] != damaged[i] && static_cast<unsigned char>(damaged[i]) >= ' ')
            return false;
    }
    return true;
}

// Records and twins whose cells lost a byte (a NUL or another byte below
// 32, at any place of the cell, its kind letter included), sometimes beside
// a damaged extension file: a record zeroed, the file cut part-way, or a
// record torn (its bytes code 0 from some place on) after a cell that lost a
// byte, with or without the clean copy that holds it. Twins of one student
// grow histories of their own side by side, or one of them a part of the
// other's, so that their records interleave in the extension file. However
// the cases fall:
// - every entry the undamaged cells hold stays, once; a cell that lost a
//   byte stays as one entry with a blank for it, unless the twin holds its
//   entry (then that one counts); nothing else is added;
// - with no loss to the extension file that a copy does not mend, every
//   such entry is there and the merge is all the user is told;
// - a history is told as lost ("now ends where the file lost it") only when
//   an entry is gone that an undamaged cell held, and one that is gone is
//   told;
// - the opening is a fixed point: the next opening changes no byte of either
//   file, tells nothing and finds nothing damaged.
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
    // Ascending days of `from` to `to`, each taken with the given chance in a hundred.
    const auto days = [&](const std::vector<int>& from, int chance) {
        std::vector<int> taken;
        for (const int day : from) {
            if (pick(1, 100) <= chance)
                taken.push_back(day);
        }
        return taken;
    };
    const auto range = [](int from, int to) {
        std::vector<int> all;
        for (int day = from; day <= to; ++day)
            all.push_back(day);
        return all;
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
    // Records 1 to 4: Adams Al, the twins Lane Ruth, Moss Ivan. The entries
    // of one student: those of both twins are the twins' entries merged.
    const std::vector<std::vector<long>> studentRecords = {{1}, {2, 3}, {4}};
    const auto studentOf = [&](long record) { return record == 1 ? 0 : record == 4 ? 2 : 1; };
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
        // The histories grow side by side, as a school's do. The second twin
        // holds days of its own, or only days the first holds.
        const bool part = pick(0, 2) == 0;
        const int last = pick(20, 70);
        for (int from = 1; from <= last; from += 10) {
            const std::vector<int> block = range(from, std::min(last, from + 9));
            const std::vector<int> first = days(block, pick(20, 90));
            addDays(1, days(block, 40));
            addDays(2, first);
            addDays(3, days(part ? first : block, pick(0, 90)));
            addDays(4, days(block, 40));
        }
        CloseAllFiles(ws);
        std::string trace = "round " + std::to_string(round) + ", days to " + std::to_string(last) +
                            (part ? ", the second twin a part of the first" : "");

        std::string students = dir.Read("maindata.dat");
        std::string extensions = dir.Read("extend.dat");
        RecordFile whole;  // the extension file before the damage
        ASSERT_EQ(whole.OpenForReading(dir / "extend.dat", kExtensionRecordLength), kFileOk);
        const auto recordAt = [&](long n) {
            return StudentRecord(students.substr(static_cast<std::size_t>(n - 1) * kStudentRecordLength,
                                                 kStudentRecordLength));
        };
        // Each record's entries before the damage, less those of the cells
        // that lost a byte, which are kept apart for each student: the entry
        // the cell held, and the cell as damage left it.
        std::vector<std::vector<std::string>> held(5);
        for (long n = 1; n <= 4; ++n)
            held[static_cast<std::size_t>(n)] = EntriesOf(recordAt(n), whole);
        std::vector<std::vector<std::pair<std::string, std::string>>> lostBytes(3);
        // A NUL too unless `nul` is false.
        const auto loseByte = [&](long n, std::string cell, std::string& trace, bool nul) {
            const std::size_t byte = static_cast<std::size_t>(pick(0, kHistoryCellLength - 1));
            const int value = nul && pick(0, 1) == 0 ? 0 : pick(1, 31);
            trace += " byte " + std::to_string(byte) + " = " + std::to_string(value);
            if (HoldsEntry(cell)) {
                std::vector<std::string>& entries = held[static_cast<std::size_t>(n)];
                entries.erase(std::find(entries.begin(), entries.end(), cell));
                lostBytes[static_cast<std::size_t>(studentOf(n))].emplace_back(cell, cell);
                lostBytes[static_cast<std::size_t>(studentOf(n))].back().second[byte] =
                    static_cast<char>(value);
            }
            cell[byte] = static_cast<char>(value);
            return cell;
        };
        const auto whole8 = [](std::string_view cell) {
            return std::none_of(cell.begin(), cell.end(),
                                [](char c) { return static_cast<unsigned char>(c) < ' '; });
        };
        for (int cells = pick(1, 3); cells > 0; --cells) {
            const long n = pick(0, 2) == 0 ? pick(1, 4) : pick(2, 3);
            StudentRecord damaged = recordAt(n);
            const std::size_t cell = static_cast<std::size_t>(pick(0, kHistoryCells - 1));
            // An entry or the fill; a link, or a cell that lost a byte already, is left alone.
            const std::string bytes = damaged.Cell(cell);
            if (HistoryWalk::IsLinkCell(bytes) || !whole8(bytes) ||
                (!HoldsEntry(bytes) && bytes != kEmptyHistoryCell))
                continue;
            trace += ", record " + std::to_string(n) + " cell " + std::to_string(cell);
            damaged.SetCell(cell, loseByte(n, bytes, trace, true));
            students.replace(static_cast<std::size_t>(n - 1) * kStudentRecordLength, kStudentRecordLength,
                             damaged.Bytes());
        }
        dir.Write("maindata.dat", students);

        const bool cleanCopy = pick(0, 1) == 1;
        if (cleanCopy) {
            dir.Write("RX.dat", extensions);
            trace += ", with the clean copy";
        }
        const long records = static_cast<long>(extensions.size() / kExtensionRecordLength);
        const bool extensionDamage = records >= 2 && pick(0, 1) == 0;
        if (extensionDamage) {
            const long record = pick(2, static_cast<int>(records));
            const std::size_t from = static_cast<std::size_t>(record - 1) * kExtensionRecordLength;
            const std::size_t into = static_cast<std::size_t>(pick(1, kExtensionRecordLength - 1));
            trace += ", extension record " + std::to_string(record);
            switch (pick(0, 2)) {
                case 0:
                    std::fill_n(extensions.begin() + static_cast<std::ptrdiff_t>(from),
                                kExtensionRecordLength, '\0');
                    trace += " zeroed";
                    break;
                case 1:
                    extensions.resize(from + into);
                    trace += ": the file cut " + std::to_string(into) + " bytes into it";
                    break;
                default: {
                    // A cell before the tear lost a byte (not a NUL) first: the mend keeps that cell.
                    const std::size_t cell = static_cast<std::size_t>(
                        pick(0, std::max(static_cast<int>(into / kHistoryCellLength), 1) - 1));
                    if (into >= kHistoryCellLength && cell < kExtensionCells) {
                        // The student whose chain leads into the record.
                        long owner = 0;
                        for (long n = 1; n <= 4 && owner == 0; ++n) {
                            const StudentRecord student = recordAt(n);
                            HistoryWalk walk(
                                student, whole,
                                {.stop = HistoryStop::AtFill, .yieldLinks = true, .linksOnly = true});
                            while (walk.Next())
                                owner = ExtensionLinkTarget(walk.Cell()) == record ? n : owner;
                        }
                        const std::size_t at = from + cell * kHistoryCellLength;
                        trace += " cell " + std::to_string(cell);
                        if (owner != 0)
                            extensions.replace(
                                at, kHistoryCellLength,
                                loseByte(owner, extensions.substr(at, kHistoryCellLength), trace, false));
                    }
                    std::fill(extensions.begin() + static_cast<std::ptrdiff_t>(from + into),
                              extensions.begin() + static_cast<std::ptrdiff_t>(from + kExtensionRecordLength),
                              '\0');
                    trace += " torn " + std::to_string(into) + " bytes in";
                }
            }
            dir.Write("extend.dat", extensions);
        }
        // What the undamaged cells hold, student by student.
        const auto ofStudent = [&](std::size_t s, const std::vector<std::vector<std::string>>& entries) {
            const std::vector<long>& of = studentRecords[s];
            const std::vector<std::string>& first = entries[static_cast<std::size_t>(of[0])];
            return of.size() == 1 ? std::multiset<std::string>(first.begin(), first.end())
                                  : test::MergedEntries(first, entries[static_cast<std::size_t>(of[1])]);
        };
        std::vector<std::multiset<std::string>> undamaged(3);
        for (std::size_t s = 0; s < 3; ++s)
            undamaged[s] = ofStudent(s, held);
        // What no mend can take: the entries before the first record the file lost.
        std::vector<std::multiset<std::string>> kept = undamaged;
        if (extensionDamage && !cleanCopy) {
            RecordFile damagedFile;
            ASSERT_EQ(damagedFile.OpenForReading(dir / "extend.dat", kExtensionRecordLength), kFileOk);
            std::vector<std::vector<std::string>> reached(5);
            for (long n = 1; n <= 4; ++n)
                reached[static_cast<std::size_t>(n)] = EntriesOf(recordAt(n), damagedFile, true);
            for (std::size_t s = 0; s < 3; ++s) {
                const std::multiset<std::string> reach = ofStudent(s, reached);
                kept[s].clear();
                std::set_intersection(reach.begin(), reach.end(), undamaged[s].begin(), undamaged[s].end(),
                                      std::inserter(kept[s], kept[s].begin()));
            }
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
        bool gone = false;
        for (std::size_t s = 0; s < 3; ++s) {
            SCOPED_TRACE(NamesOnDisk()[s]);
            const std::vector<std::string> now =
                EntriesOf(OnDisk(static_cast<long>(s) + 1), ws.store.extensions);
            std::multiset<std::string> extra = test::Blanked({now.begin(), now.end()});
            // Every entry of an undamaged cell once; those no mend could take, all.
            for (const std::string& entry : std::set<std::string>(undamaged[s].begin(), undamaged[s].end())) {
                const std::size_t count = extra.count(entry);
                EXPECT_LE(count, undamaged[s].count(entry)) << "twice: " << entry;
                EXPECT_GE(count, kept[s].count(entry)) << "lost: " << entry;
                gone = gone || count < undamaged[s].count(entry);
                for (std::size_t i = std::min(count, undamaged[s].count(entry)); i > 0; --i)
                    extra.erase(extra.find(entry));
            }
            // Anything else is what is left of a cell that lost a byte, once,
            // and never beside the whole entry that cell held.
            std::vector<std::pair<std::string, std::string>> cells = lostBytes[s];
            const std::multiset<std::string> all = test::Blanked({now.begin(), now.end()});
            for (const std::string& entry : extra) {
                const auto cell = std::find_if(cells.begin(), cells.end(), [&](const auto& c) {
                    return LeftOf(entry, c.second) && all.count(c.first) == (entry == c.first ? 1u : 0u);
                });
                if (cell == cells.end()) {
                    ADD_FAILURE() << "an entry no cell held, or held twice: " << entry;
                    continue;
                }
                cells.erase(cell);
            }
        }
        const bool toldLost = std::any_of(told.begin(), told.end(), [](const std::string& text) {
            return text.find("where the file lost") != std::string::npos;
        });
        EXPECT_EQ(toldLost && !gone, false) << "told as lost: " << ::testing::PrintToString(told);
        if (gone) {
            EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const std::string& text) {
                return text.find("missing") != std::string::npos;
            })) << ::testing::PrintToString(told);
        }
        if (!extensionDamage)
            EXPECT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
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
        // A torn record no history leads into any more is left as it is, unread.
        for (long n = 2; n <= ws.store.extensions.Count(); ++n)
            EXPECT_FALSE(!IsLostExtension(ws.store.extensions.View(n)) &&
                         IsDamagedExtension(ws.store.extensions.View(n)))
                << "extension record " << n;
        CloseAllFiles(ws);
        EXPECT_TRUE(dir.Read("maindata.dat") == opened) << "the next opening rewrote the student file";
        EXPECT_TRUE(dir.Read("extend.dat") == spilled) << "the next opening rewrote the extension file";
        failed += failures() > before ? 1 : 0;
    }
    EXPECT_EQ(failed, 0) << "of " << kCases << " cases";
}

}  // namespace
}  // namespace varsen
