// The demerits each student window shows for one history cell.
#include <gtest/gtest.h>

#include "student/HistoryEditor.h"
#include "student/RecordView.h"
#include "student/RecordViewFixture.h"
#include "student/RollOverCalendar.h"
#include "support/DemeritCells.h"

namespace varsen::test {
namespace {

class DemeritColumnsTest : public RecordViewFixture {
protected:
    void SetUp() override {
        RecordViewFixture::SetUp();
        // Runs after the base SetUp, because it adjusts the site and settings of the workspace
        // prepared there.
        UseDemeritSite(ws.site, ws.settings);
    }
    void TearDown() override { EXPECT_TRUE(MessageTexts().empty()); }
};

TEST_F(DemeritColumnsTest, TheGridTheEditorAndTheCalendarShowWhatTheRuleCounts) {
    // Today, a Wednesday, is calendar cell 17.
    constexpr std::size_t kTodayCell = 17;
    for (const DemeritCellCase& c : DemeritCellCases()) {
        SCOPED_TRACE(c.what);
        // A case without any expected value has nothing to compare, so no school is opened for it.
        if (!c.grid && !c.editor && !c.calendar)
            continue;
        // The history holds this one cell, dated today, so the list and the editor must each have
        // exactly one row.
        Open({c.Dated(Day(0))});
        if (c.grid) {
            const VideoHistory history = FillStudentHistoryList(ws, false);
            ASSERT_EQ(history.rows.size(), 1u);
            EXPECT_EQ(history.rows[0].cells[kVideoColDemerits], *c.grid);
        }
        if (c.editor) {
            const EditorGrid grid = BuildEditorGrid(ws);
            ASSERT_EQ(grid.rows.size(), 1u);
            EXPECT_EQ(grid.rows[0].cells[kEditorColDemerits], *c.editor);
        }
        const RollOverCalendar calendar = BuildRollOverCalendar(ws);
        // The calendar is checked even when no value is expected: the text must then be empty and
        // the first square white.
        EXPECT_EQ(calendar.cells[kTodayCell].demerits, c.calendar.value_or(""));
        EXPECT_EQ(calendar.cells[kTodayCell].squares[0] != kSquareWhite, c.calendar.has_value());
        // Closed so that the next case can open its own files.
        ws.store.students.Close();
        ws.store.extensions.Close();
    }
}

}  // namespace
}  // namespace varsen::test
