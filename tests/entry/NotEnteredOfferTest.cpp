/*
 * Follows entries that could not be entered from Not Entered.txt into the entry grid and out
 * again. On Yes, OfferNotEntered moves the entries the grid can take out of the file and hands
 * them to the caller as well. From there FinishBatch enters the grid's batch, or ReturnNotEntered
 * writes the taken entries back. The caller therefore has to hold on to the returned
 * NotEnteredInGrid, which keeps the reasons that the grid does not carry.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "entry/EncoderFixture.h"
#include "entry/EntryWindow.h"
#include "entry/FinishBatch.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

class NotEnteredOfferTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        Open();
        // The staff codes are padded to four characters, the form in which entries come back from
        // the file; the comparisons below rely on it.
        baker = {{GridDate(1), "Ann Baker", "abc ", "B", ""}, "student not found"};
        moss = {{GridDate(0), "[1003] Theo Moss", "abc ", "AC", ""}, "staff code not found"};
        // A line without a student can be neither shown nor entered by the grid.
        const NotEnteredEntry nameless{{GridDate(0), "", "abc ", "A", ""}, "no student"};
        const NotEnteredEntry minor{{GridDate(0), "Ann Baker", "def ", "P", ""}, "student not found"};
        ASSERT_EQ(KeepNotEntered(ws, {baker, moss, nameless}, false), kFileOk);
        ASSERT_EQ(KeepNotEntered(ws, {minor}, true), kFileOk);
        // Read after both calls, so it covers the regular and the minor entries.
        fileBefore = Lines("Not Entered.txt");
    }

    NotEnteredEntry baker, moss;
    std::vector<std::string> fileBefore;
};

TEST_F(NotEnteredOfferTest, NoLeavesTheFileAndYesMovesTheEntriesIntoTheGridUntilCancelPutsThemBack) {
    EntryGrid grid;
    fakes.prompter.answers = {MsgAnswer::No};
    NotEnteredInGrid taken = OfferNotEntered(ws, false, grid);
    // Three regular entries are in the file, but the question speaks of two: the nameless one is
    // not counted.
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text,
              "2 entries from an earlier batch could not be entered. Put them in the grid now so they can be "
              "corrected and entered?");
    EXPECT_EQ(fakes.prompter.messages[0].title, "Entries Not Entered");
    EXPECT_EQ(fakes.prompter.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(taken.entries.empty());
    EXPECT_FALSE(grid.HasEntry());
    EXPECT_EQ(Lines("Not Entered.txt"), fileBefore);

    fakes.prompter.answers = {MsgAnswer::Yes};
    taken = OfferNotEntered(ws, false, grid);
    EXPECT_TRUE(taken.message.empty());
    EXPECT_EQ(taken.entries, (std::vector<NotEnteredEntry>{baker, moss}));
    EXPECT_EQ(grid.Batch().entries, (std::vector<BatchEntry>{baker.entry, moss.entry}));
    // Out of the file; the nameless entry and the minor one stay, each under its heading.
    EXPECT_EQ(ReadNotEntered(ws, false).size(), 1u);
    EXPECT_EQ(ReadNotEntered(ws, true).size(), 1u);
    // Two headings and the two entries that stayed.
    EXPECT_EQ(Lines("Not Entered.txt").size(), 4u);

    // Cancel: back into the file, as they were.
    EXPECT_EQ(ReturnNotEntered(ws, false, taken), "");
    EXPECT_TRUE(taken.entries.empty());
    const std::vector<NotEnteredEntry> back = ReadNotEntered(ws, false);
    // The nameless entry did not leave the file, so it keeps its place at index 0 and the returned
    // ones follow it in their old order.
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1], baker);
    EXPECT_EQ(back[2], moss);
}

TEST_F(NotEnteredOfferTest, TakenEntriesAreEnteredByDone) {
    EntryGrid grid;
    fakes.prompter.answers = {MsgAnswer::Yes};
    const NotEnteredInGrid taken = OfferNotEntered(ws, false, grid);
    ASSERT_EQ(taken.entries.size(), 2u);

    const FinishResult result = FinishBatch(ws, grid.Batch(), false);
    // Counts entries, not codes: Theo Moss's AC is one entry.
    EXPECT_EQ(result.entered, 2);
    EXPECT_TRUE(result.notEntered.empty());
    EXPECT_EQ(OnDisk(1).Cell(0), "DabB1X" + Day(1));
    // Of the codes A and C, the later one is found in the first cell.
    EXPECT_EQ(OnDisk(3).Cell(0), "DabC@XDB");
    EXPECT_EQ(ReadNotEntered(ws, false).size(), 1u);  // the nameless one

    // Nothing left that the grid could take: no question.
    fakes.prompter.messages.clear();
    EntryGrid next;
    EXPECT_TRUE(OfferNotEntered(ws, false, next).entries.empty());
    EXPECT_TRUE(fakes.prompter.messages.empty());
}

TEST_F(NotEnteredOfferTest, EntriesThatCannotGoBackAreListedForTheUser) {
    EntryGrid grid;
    fakes.prompter.answers = {MsgAnswer::Yes};
    NotEnteredInGrid taken = OfferNotEntered(ws, false, grid);
    ASSERT_EQ(taken.entries.size(), 2u);
    fs::remove(dir / "Not Entered.txt");
    // A folder under the file's name makes writing the file fail, which forces the path where the
    // message is the last place the entries survive.
    fs::create_directory(dir / "Not Entered.txt");

    const std::string message = ReturnNotEntered(ws, false, taken);
    EXPECT_NE(message.find("Please write them down"), std::string::npos) << message;
    EXPECT_NE(message.find("[1003] Theo Moss  abc  AC"), std::string::npos) << message;
}

}  // namespace
}  // namespace varsen::test
