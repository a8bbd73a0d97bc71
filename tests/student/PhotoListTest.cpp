#include "student/PhotoList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varsen::test {
namespace {

// The rows the ten slots show, "-" for a hidden slot.
std::string Slots(const PhotoWindowModel& model) {
    std::string shown;
    for (int i = 0; i < PhotoWindowModel::kSlots; ++i) {
        const PhotoListRow* row = model.RowOfSlot(i);
        shown += (i ? " " : "") + (row ? row->number : std::string("-"));
    }
    return shown;
}

TEST(PhotoWindowModel, StepsOverElevenEntriesAndStopsAtTheListsEnds) {
    std::vector<PhotoListRow> rows;
    for (int i = 1; i <= 11; ++i)
        rows.push_back({"Lane, Ruth", "", std::to_string(i)});
    rows.push_back({"", "", "99"});  // the list ends at its first row without a name
    rows.push_back({"Kim Al", "", "100"});
    PhotoWindowModel model(rows);

    EXPECT_EQ(model.Count(), 11);
    EXPECT_TRUE(model.StepsShown());
    EXPECT_EQ(Slots(model), "1 2 3 4 5 6 7 8 9 10");
    EXPECT_TRUE(model.ForwardEnabled());
    EXPECT_FALSE(model.BackEnabled());

    model.NextStudent();
    EXPECT_EQ(Slots(model), "2 3 4 5 6 7 8 9 10 11");
    EXPECT_FALSE(model.ForwardEnabled());
    EXPECT_TRUE(model.BackEnabled());

    // A row back from the second entry leaves the first slots empty.
    model.PrevRow();
    EXPECT_EQ(model.OurRef(), -3);
    EXPECT_EQ(Slots(model), "- - - - 1 2 3 4 5 6");
    EXPECT_FALSE(model.BackEnabled());

    EXPECT_EQ(PhotoSlotName(rows[0]), "Ruth Lane");
    EXPECT_EQ(PhotoSlotName(rows[12]), "Al Kim");
}

}  // namespace
}  // namespace varsen::test
