// One opening leaves a student file that the next opening does not change:
// twins that the order check's own moves bring side by side are merged in
// the same check, and the user is told whom it merged.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "store/StoreFilesFixture.h"
#include "store/opening/NameOrder.h"
#include "store/opening/OpenFiles.h"
#include "store/records/DayCode.h"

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

}  // namespace
}  // namespace varsen
