/*
 * Exercises the way typed infraction entries become stored ones. CheckEntryCodes normalises and
 * judges the code text, BuildEntryLines turns a batch into fixed-width lines with a note stack and
 * a list of refusals, and SortEntryLines reorders those lines. FinishBatch then carries whole
 * batches through to the student records and the batch log. The tests share the fixture's
 * workspace ws and its folder dir; those that finish a batch call Open first, after any paths and
 * files they need are in place.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "EncoderFixture.h"
#include "entry/EncoderSteps.h"
#include "entry/EntryBatch.h"
#include "entry/FinishBatch.h"

namespace varsen::test {
namespace {

using EntryBatchTest = EncoderFixture;

// The codes come back trimmed and in capitals even when a message refuses them, so a caller can
// show the tidied text beside the message. An empty message means accepted.
TEST_F(EntryBatchTest, CheckEntryCodesRefusesWithTheModesMessages) {
    struct Case {
        std::string typed;
        bool minor;
        std::string codes, message;
    };
    // The limit of eight counts codes, not different codes: ABCDABCD passes with its repeats and a
    // ninth code is refused. One code that the mode does not know refuses the whole text, as the X
    // does in AX.
    const std::vector<Case> cases = {
        {" ab ", false, "AB", ""},
        {"", false, "", "Missing Infraction Code"},
        {"  ", true, "", "Missing Infraction Code"},
        {"AX", false, "AX", "Invalid Infraction Code"},
        {"pa", true, "PA", "Invalid Time Out Code"},
        {"ABCDABCD", false, "ABCDABCD", ""},
        {"ABCDABCDA", false, "ABCDABCDA",
         "An entry holds no more than 8 codes. Please enter the other codes as a second entry."},
        // A leading absence would swallow the codes behind it; an absence
        // alone, or behind another code, is kept.
        {"0a", false, "0A",
         "An absence (code 0) is entered on its own. Please enter the other codes as a second entry."},
        {"00", false, "00",
         "An absence (code 0) is entered on its own. Please enter the other codes as a second entry."},
        {"0", false, "0", ""},
        {"A0", false, "A0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.typed + "\"");
        const EntryCodesCheck check = CheckEntryCodes(ws, c.typed, c.minor);
        EXPECT_EQ(check.codes, c.codes);
        EXPECT_EQ(check.message, c.message);
    }
}

// A line is day code (2), note number (2), staff key (2), codes padded with dots to eight, then
// the student. A bracketed number stands in for the name, so [12345] Ruth Lane ends the line as
// 12345.
TEST_F(EntryBatchTest, EntryLinesCarryDayCodeNoteNumberStaffKeyCodesAndStudent) {
    ASSERT_EQ(ConvertDateCode(ws.dates, "08-16", {}), "AQ");
    EntryBatch batch;
    batch.entries = {
        {"08-16", "[12345] Ruth Lane", "abc ", "A", "/notes/12345/12345At.tmp"},
        // Two rows carry the note: the counter rises twice.
        {"08-16", "Ann Baker", "abc", "AB", "/notes/1001/1001At.tmp"},
        {"08-16", "Theo Moss", "def", "ABCDABCDB", ""},
        {"08-16", "Theo Moss", "xyz", "A", ""},
        {"08-16", "Theo Moss", "abc", "", ""},
    };
    BuiltBatch built = BuildEntryLines(ws, batch);
    EXPECT_EQ(built.EntryLines, (std::vector<std::string>{"AQ01abA.......12345", "AQ03abAB......Ann Baker",
                                                          "AQ00cdABCDABCDTheo Moss"}));
    // The note number on a line is the height of this stack after the entry's rows were pushed.
    // The first entry has one code and gets 01; the second has two codes, pushes its path twice
    // and gets 03.
    EXPECT_EQ(built.NoteStack, (std::vector<std::string>{"/notes/12345/12345At.tmp", "/notes/1001/1001At.tmp",
                                                         "/notes/1001/1001At.tmp"}));
    // Nine codes are cut rather than refused outright: the first eight make the line, and a copy
    // of the entry holding just the ninth, B, goes to the refusals.
    BatchEntry rest = batch.entries[2];
    rest.codes = "B";
    EXPECT_EQ(built.refused,
              (std::vector<NotEnteredEntry>{{rest, "codes past the eighth of an entry"},
                                            {batch.entries[3], "staff code not in the staff table: xyz"},
                                            {batch.entries[4], "no code"}}));

    SortEntryLines(built);
    EXPECT_EQ(built.EntryLines[0], "AQ00cdABCDABCDTheo Moss");
    // entryOf moves with the lines. The line with note number 00 now stands first and still points
    // to batch entry 2, so a result can be traced to the entry it came from.
    EXPECT_EQ(built.entryOf, (std::vector<std::size_t>{2, 0, 1}));
}

TEST_F(EntryBatchTest, FormerNoteFileNamesFromEntriesAreSafe) {
    // Some characters are swapped and others escaped: the less-than sign becomes W and the equals
    // sign Y, while a slash becomes %2F. A colon ends as %7E, the escape of a tilde. Dots stay as
    // they are.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"DabB1XDB", "DabB1XDB"},
        {"Da<:1xDB", "DaW%7E1xDB"},
        {"Da=B@XDB", "DaYB%40XDB"},
        {"D/..1X..", "D%2F..1X.."},
    };
    for (const auto& [entry, stem] : cases)
        EXPECT_EQ(LegacyNoteFileStem(entry), stem) << entry;
}

TEST_F(EntryBatchTest, ThePublishersBatchLogNeverReplacesAnother) {
    ws.paths.NetUserStatus = "Publish";
    ws.paths.SharingPath = (dir / "shared").string();
    // The time of day is fixed because it goes into the log's name: 14:05:09 gives 140509. Both
    // batches finish at that same second, which is what makes their names collide.
    fakes.clock.now.time = std::chrono::hh_mm_ss<std::chrono::seconds>(
        std::chrono::hours(14) + std::chrono::minutes(5) + std::chrono::seconds(9));
    std::filesystem::create_directories(dir / "shared" / "Alt");
    std::filesystem::create_directories(dir / "Entered Infractions");
    dir.Write("shared/Alt/jo.del", "");
    dir.Write("Entered Infractions/" + Day(8) + "0900.txt", "");  // eight days old: goes
    dir.Write("Entered Infractions/" + Day(7) + "0900.txt", "");  // seven: stays
    Open();

    EntryBatch first;
    first.entries = {{GridDate(0), "Ann Baker", "abc", "AB", ""}};
    EntryBatch second;
    second.entries = {{GridDate(0), "Theo Moss", "def", "C", ""}};
    const FinishResult one = FinishBatch(ws, first, false);
    const FinishResult two = FinishBatch(ws, second, false);

    EXPECT_EQ(one.batchLog, dir / "Entered Infractions" / "DB140509.txt");
    EXPECT_EQ(two.batchLog, dir / "Entered Infractions" / "DB140509-2.txt");
    // An entry with two codes takes two lines. The second leaves date, student and staff blank and
    // so belongs to the line above it.
    EXPECT_EQ(Lines("Entered Infractions/DB140509.txt"),
              (std::vector<std::string>{"10-15\tAnn Baker\tabc \tA\tLate", "\t\t\tB\tFighting"}));
    EXPECT_EQ(Lines("Entered Infractions/DB140509-2.txt"),
              (std::vector<std::string>{"10-15\tTheo Moss\tdef \tC\tGum"}));
    EXPECT_FALSE(std::filesystem::exists(dir / "Entered Infractions" / (Day(8) + "0900.txt")));
    EXPECT_TRUE(std::filesystem::exists(dir / "Entered Infractions" / (Day(7) + "0900.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir / "shared" / "Alt" / "jo.del"));
}

TEST_F(EntryBatchTest, AnEntryDateThatIsNoDateStopsTheBatchBeforeAnythingIsWritten) {
    Open();
    EntryBatch batch;
    batch.entries = {{GridDate(0), "Ann Baker", "abc", "A", ""}, {"13-45", "Theo Moss", "abc", "A", ""}};
    const FinishResult result = FinishBatch(ws, batch, false);
    EXPECT_EQ(result.status, FinishStatus::InvalidDate);
    EXPECT_EQ(result.message, "Please enter a valid date.");
    // The first entry is valid and would have filled this cell, so an untouched cell shows that
    // the dates of the whole batch are checked before the first record is written.
    EXPECT_EQ(OnDisk(1).Cell(0), "////////");
}

}  // namespace
}  // namespace varsen::test
