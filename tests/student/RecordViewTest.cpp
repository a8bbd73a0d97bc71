/*
 * Checks what the record window shows for a student: the header texts, the history grid and the
 * help texts, and what opening the record changes on disk. A test edits `shown` and the site or
 * settings, calls Open() with history cells to write and open the files, and then builds the
 * content. BuildVideoContent may tidy the record and its notes and may prompt,
 * BuildVideoContentReadOnly must leave the files alone, and FillStudentHistoryList yields the grid
 * part by itself. Tests that loop over cases close both stores before the next Open() rewrites
 * their files.
 */
#include "entry/NotesStore.h"
#include "student/RecordView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "store/rules/Validation.h"
#include "student/RecordViewFixture.h"
#include "student/RecordViewHelp.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;
using Row = std::array<std::string, kVideoColNotes>;

class RecordViewTest : public RecordViewFixture {
protected:
    // A history of every kind: an infraction with two further codes, a minor
    // infraction with one, a direct assignment, a contact, a bravo, a
    // restart, a fresh start, and two older infractions in an extension record.
    std::vector<std::string> EveryKind() const {
        // Cells run from newest to oldest. The "M" cells carry further codes of the "D" before
        // them, and the "m" cell one of the "T" before it, which is why they share its day and
        // show no date or staff of their own in the grid.
        return {Cell('D', "ab", 'A', '1', 'X', 2),  Cell('M', "ab", 'B', '1', 'X', 2),
                Cell('M', "ab", 'C', '1', 'X', 2),  Cell('T', "cd", 'P', '.', '-', 5),
                Cell('m', "cd", 'Q', '.', '-', 5),  Cell('A', "ab", 'f', '2', '3', 9),
                Cell('C', "ab", '2', '.', ' ', 12), Cell('B', "ab", '0', '.', '4', 20),
                Cell('R', "o1", '.', '.', '.', 25), "FRESH-" + Day(30),
                Cell('D', "ab", 'B', '1', 'X', 40), Cell('D', "ab", 'C', '2', 'x', 41)};
    }
    fs::path NotesFolder() const { return dir.Path() / "NotesVRS08" / "1001"; }
    void WriteNote(const std::string& name, std::chrono::hours age = std::chrono::hours(0)) const {
        fs::create_directories(NotesFolder());
        // The time is set after the write, since writing gives the file a current one. Tests pass
        // an age to make a note look left over.
        const fs::path path = NotesFolder() / name;
        WriteFileAtomic(path, "note\r\n");
        fs::last_write_time(path, fs::file_time_type::clock::now() - age);
    }
    // Queues the answer and notes the text together, so that a prompt the test announces can be
    // both answered and checked.
    void ExpectPrompt(const std::string& text) {
        fakes.prompter.answers.push_back(MsgAnswer::Ok);
        expected.push_back(text);
    }
    // Compares the whole list of messages in order. A test that announces none therefore also
    // checks that no message came up.
    void TearDown() override { EXPECT_EQ(MessageTexts(), expected); }
    std::vector<std::string> expected;
};

TEST_F(RecordViewTest, RowsOfEveryKindWithMarkerBlockAndRestart) {
    ws.settings.ShowTotalDemerits = true;
    // Ten cells stay in the record and the last two go to an extension record, so the complete
    // view has to follow the link.
    Open(EveryKind(), 10);
    const std::string mark(kWindowMarker);
    // A demerit value stands on the first row of an entry only: the "A" row shows 3, while the
    // rows of its further codes "B" and "C" stay blank.
    const std::vector<Row> rows = {
        {mark, Date(2), "abc ", "Infraction   ", " 1  ", "A", "Late", "3"},
        {mark, "", "", "", " 1  ", "B", "Fighting", ""},
        {mark, "", "", "", " 1  ", "C", "Gum", ""},
        {mark, Date(5), "def ", "Minor", " .  ", "P", "Talking", "1"},
        {mark, "", "", "", " .  ", "Q", "No homework", ""},
        {mark, Date(9), "abc ", "Admin. Assgn.", ".", "f", "Saturday School/fighting/VR3", "11"},
        {mark, Date(12), "abc ", "Contact", " .  ", "2", "Phone call", ""},
        {"", Date(20), "abc ", "Bravo", " .  ", "0", "4 points subracted from total demerits", ""},
        {"", Date(25), "!o1!", "Restart", " . ", ".", "Behavior History Restart", ""},
        {"", Date(30), "....", "Admin. Act.", " . ", ".", "Fresh Start", ""},
        {"", Date(40), "abc ", "Infraction   ", " 1  ", "B", "Fighting", ""},
        {"", Date(41), "abc ", "Infraction   ", "(2) ", "C", "Gum", ""},
    };

    const VideoContent cut = BuildVideoContent(ws);
    ASSERT_TRUE(cut.shown);
    // The normal view stops just before the restart, so eight of the twelve rows are listed and
    // the button for the rest is shown.
    EXPECT_EQ(Cells(cut.history), std::vector<Row>(rows.begin(), rows.begin() + 8));
    // Seven rows lie in the window; the bravo, 20 days old, is the first one outside it.
    EXPECT_EQ(cut.history.selectedLastRow, 7);
    EXPECT_EQ(cut.history.rowCount, kVideoGridMinRows);
    EXPECT_TRUE(cut.history.showAllShown);
    EXPECT_EQ(cut.history.dataCollectedDate, "History Restarted: " + FullDate(25));
    EXPECT_TRUE(cut.history.chkowesShown);
    // 3 for the infraction, 1 for the minor one and 11 for the assignment make 15. The figure in
    // brackets covers the listed rows, which add nothing more here.
    EXPECT_EQ(cut.header.numDemerits, "15 demerits [15]");
    EXPECT_EQ(cut.history.rows[0].noteKey, NoteFileStem(EveryKind()[0]));

    const VideoContent all = BuildVideoContent(ws, true);
    EXPECT_EQ(Cells(all.history), rows);
    EXPECT_EQ(all.history.selectedLastRow, 7);
    EXPECT_FALSE(all.history.showAllShown);
    // Listing the older entries adds 5 and 2 to the bracketed total, 15 + 7 = 22, while the
    // demerits that count now stay at 15.
    EXPECT_EQ(all.header.numDemerits, "15 demerits [22]");
    EXPECT_FALSE(all.history.damaged);
}

TEST_F(RecordViewTest, WindowByKindAndFlag) {
    struct Case {
        std::string flags;
        char stage;  // "@" for a non-progressive entry
        int age;
        int shortDays;
        bool inWindow;
        bool nonProgShown;
    };
    // An ordinary entry counts through day 13 and a non-progressive one through day 6. The "!"
    // flag brings in the short window: with 3 days, age 2 counts and age 3 does not. A short
    // window of 10 days does not stretch the 7 of a non-progressive entry, and one of 0 days
    // leaves the usual 14 in force.
    const Case cases[] = {
        {"??????", '1', 13, 3, true, false},  {"??????", '1', 14, 3, false, false},
        {"??????", '@', 6, 3, true, true},    {"??????", '@', 7, 3, false, false},
        {"!?????", '1', 2, 3, true, false},   {"!?????", '1', 3, 3, false, false},
        {"!?????", '@', 2, 3, true, false},   {"!?????", '@', 6, 10, true, true},
        {"!?????", '@', 7, 10, false, false}, {"!?????", '1', 13, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags + " " + c.stage + " age " + std::to_string(c.age));
        ws.site.ShortWindowDays = c.shortDays;
        shown.SetFlags(c.flags);
        Open({Cell('D', "ab", 'A', c.stage, 'X', c.age)});
        const VideoHistory history = FillStudentHistoryList(ws, false);
        ASSERT_EQ(history.rows.size(), 1u);
        EXPECT_EQ(history.rows[0].inWindow, c.inWindow);
        EXPECT_EQ(history.rows[0].cells[kVideoColMarker], c.inWindow ? std::string(kWindowMarker) : "");
        EXPECT_EQ(history.rows[0].cells[kVideoColDemerits], c.inWindow ? "3" : "");
        EXPECT_EQ(history.selectedLastRow, c.inWindow ? 1 : 0);
        EXPECT_EQ(history.chkowesShown, c.inWindow);
        // A non-progressive entry can count without this mark: flagged "!" with a 3-day short
        // window, it is in the window at age 2 but the mark stays hidden.
        EXPECT_EQ(history.chkowesNonProgShown, c.nonProgShown);
        ws.store.students.Close();
        ws.store.extensions.Close();
    }
}

TEST_F(RecordViewTest, OpeningWritesOnlyWhatItMustAndKeepsPendingNotes) {
    shown.SetEditMark("E");
    shown.SetEthnicCode("ab");
    // Three days is later than the oldest entry, which is 10 days old, so opening has to move the
    // date back.
    shown.SetDataSinceCode(Day(3));
    const std::string atSign = Cell('D', "ab", 'A', '@', 'X', 1);
    Open({atSign, Cell('T', "cd", 'P', '.', '-', 6), Cell('D', "ab", 'B', '1', 'X', 10)});
    // The stored record's derived fields are up to date already.
    ASSERT_TRUE(
        ValidateStudentRecord({ws.store.CurrentStudent, kShown, ws.store.students, ws.store.extensions},
                              ws.site, ws.settings, ws.dates)
            .Ok());
    const std::string before = dir.Read("maindata.dat");
    const std::string extendBefore = dir.Read("extend.dat");

    WriteNote("1001At.tmp", std::chrono::hours(48));   // named by the open entry window
    WriteNote("1001AAt.tmp", std::chrono::hours(48));  // left by a closed one
    WriteNote("1001AAAt.tmp", std::chrono::hours(2));  // may be another workstation's
    WriteNote(NoteFileStem(atSign) + ".txt");          // escaped "@": a whole note name already
    const std::string t = Cell('T', "cd", 'P', '.', '-', 6);
    WriteNote(t + " - copy.txt");  // shortened to its entry
    const std::string d = Cell('D', "ab", 'B', '1', 'X', 10);
    WriteNote(d + ".txt");
    WriteNote(d + " - copy.txt");  // its short name is taken
    // The listed note is as old as the one that gets deleted, so this entry alone is what protects
    // it.
    ws.EntryWindowNotes = {(NotesFolder() / "1001At.tmp").string()};

    ExpectPrompt("Entries that you have entered for Ruth Lane may not yet been processed by the publisher.");
    const VideoContent content = BuildVideoContent(ws);

    // The expected file is the old one with a single record replaced. Records have a fixed length,
    // so record 2 starts one length into the file.
    StudentRecord expectedRecord(before.substr((kShown - 1) * kStudentRecordLength, kStudentRecordLength));
    // The "E" mark causes the prompt and then becomes "X", the ethnic code is put in capitals, and
    // the date moves back to the oldest entry.
    expectedRecord.SetEditMark("X");
    expectedRecord.SetEthnicCode("AB");
    expectedRecord.SetDataSinceCode(Day(10));
    std::string after = before;
    after.replace((kShown - 1) * kStudentRecordLength, kStudentRecordLength, expectedRecord.Bytes());
    EXPECT_EQ(dir.Read("maindata.dat"), after);
    EXPECT_EQ(dir.Read("extend.dat"), extendBefore);

    EXPECT_EQ(fakes.prompter.messages.at(0).title, "Please Note:");
    EXPECT_EQ(content.header.kidNameColour, kNameRed);
    EXPECT_EQ(content.header.ethnic, "AB");
    EXPECT_EQ(content.history.dataCollectedDate, "Data Collected Since:" + FullDate(10));
    EXPECT_TRUE(fs::exists(NotesFolder() / "1001At.tmp"));
    EXPECT_FALSE(fs::exists(NotesFolder() / "1001AAt.tmp"));
    EXPECT_TRUE(fs::exists(NotesFolder() / "1001AAAt.tmp"));
    EXPECT_TRUE(fs::exists(NotesFolder() / (NoteFileStem(atSign) + ".txt")));
    EXPECT_TRUE(fs::exists(NotesFolder() / (t + ".txt")));
    // The copy keeps its long name because renaming it would have overwritten the note that
    // already has the short one.
    EXPECT_TRUE(fs::exists(NotesFolder() / (d + " - copy.txt")));
    ASSERT_EQ(content.history.rows.size(), 3u);
    // Each entry finds its note, including the one whose copy was just renamed, so the renaming
    // has to come before the grid is filled.
    for (const VideoRow& row : content.history.rows)
        EXPECT_TRUE(row.hasNote) << row.noteKey;
    EXPECT_TRUE(content.history.chkowesNonProgShown);
}

// Uses the same conditions that make the normal view write: an "E" mark, a small-letter ethnic
// code, a date that is too late and an old temporary note. The texts are corrected on screen, but
// the files stay as they were and no prompt appears.
TEST_F(RecordViewTest, ReadOnlyViewWritesNothing) {
    shown.SetEditMark("E");
    shown.SetEthnicCode("ab");
    shown.SetDataSinceCode(Day(3));
    Open({Cell('D', "ab", 'A', '1', 'X', 1), Cell('D', "ab", 'B', '1', 'X', 10)});
    WriteNote("1001AAt.tmp", std::chrono::hours(48));
    const std::string before = dir.Read("maindata.dat");
    const std::string extendBefore = dir.Read("extend.dat");
    StudentRecord held = shown;
    // A stored total that is wrong on purpose: the header must still say 8, from the entries' own
    // 3 and 5.
    held.SetDemerits("0");

    const VideoContent content = BuildVideoContentReadOnly(ws, held, 9, ws.store.extensions);

    EXPECT_EQ(dir.Read("maindata.dat"), before);
    EXPECT_EQ(dir.Read("extend.dat"), extendBefore);
    EXPECT_TRUE(fs::exists(NotesFolder() / "1001AAt.tmp"));
    EXPECT_EQ(content.header.ethnic, "AB");
    EXPECT_EQ(content.header.numDemerits, "8 demerits");
    // The number comes from the argument, not from the record's place in the file, which is 2.
    EXPECT_EQ(content.header.recordNum, "Record Number:9");
    EXPECT_EQ(content.history.rows.size(), 2u);
    EXPECT_EQ(content.history.dataCollectedDate, "Data Collected Since:" + FullDate(10));
}

TEST_F(RecordViewTest, DamagedChainEndsTheWalkAndIsShown) {
    std::vector<std::string> cells;
    for (int i = 0; i < 47; ++i)
        cells.push_back(Cell('T', "cd", 'P', '.', '-', 20 + i));
    // Twenty cells stay in the record. The other 27 fill extension record 2 with 13 cells and a
    // link, and record 3 with 14 cells.
    Open(cells, 20);
    // The last extension record (14 cells) ends in a link back to the first.
    std::string extend = dir.Read("extend.dat");
    // The file holds the counter record and two chain records, so this is 3.
    const long last = static_cast<long>(extend.size() / kExtensionRecordLength);
    ExtensionRecord tail(extend.substr((last - 1) * kExtensionRecordLength, kExtensionRecordLength));
    std::string tailCells = tail.Cells();
    // Overwrites the fourteenth and last cell, so one entry is lost and the chain runs 2, 3, 2. A
    // walk that did not remember where it had been would go round for ever.
    tailCells.replace(13 * kHistoryCellLength, kHistoryCellLength, ExtensionLinkCell(2));
    tail.SetCells(tailCells);
    ASSERT_EQ(ws.store.extensions.Write(last, tail.Bytes()), 0);
    // Taken after the damage is done, so the check in the loop shows that neither view tries to
    // repair or extend the chain.
    const std::string extendBefore = dir.Read("extend.dat");

    for (bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "opened");
        const VideoContent content = readOnly
                                         ? BuildVideoContentReadOnly(ws, shown, kShown, ws.store.extensions)
                                         : BuildVideoContent(ws);
        EXPECT_TRUE(content.history.damaged);
        EXPECT_EQ(content.history.damageNote,
                  "This record is damaged: its extension chain returns to extension record 2. The entries "
                  "behind that link are not shown.");
        // 20 from the record and 13 from each extension record: 46 of the 47 entries, each shown
        // once.
        EXPECT_EQ(content.history.rows.size(), 20u + 13u + 13u);
        EXPECT_EQ(dir.Read("extend.dat"), extendBefore);
    }
}

TEST_F(RecordViewTest, OnlyADayCodeMovesDataCollectedBack) {
    // The second cell ends in "--", which is no day. It still gets its row, but it must not become
    // the date since which data is collected.
    Open({Cell('D', "ab", 'A', '1', 'X', 1), "DabA1X--"});
    const VideoHistory history = FillStudentHistoryList(ws, false);
    EXPECT_EQ(history.rows.size(), 2u);
    EXPECT_FALSE(history.dataCollectedDate);
    EXPECT_EQ(OnDisk(kShown).DataSinceCode(), "AB");
}

TEST_F(RecordViewTest, FullHistorySpillsAndCorruptCellStopsTheGrid) {
    std::vector<std::string> cells;
    // Exactly 22 cells fill the record with no room left and no extension record yet.
    for (int i = 0; i < 22; ++i)
        cells.push_back(Cell('T', "cd", 'P', '.', '-', 30 + i));
    // A "/" inside a cell (an item code of old data) is no free space.
    cells[5][3] = '/';
    Open(cells);
    const VideoContent spilled = BuildVideoContent(ws);
    EXPECT_EQ(spilled.history.rows.size(), 22u);
    // Opening moved the older cells to a new extension record and left a link in their place. All
    // 22 rows are still listed, and the extension file grew from its counter record to two
    // records.
    EXPECT_EQ(OnDisk(kShown).Cell(8), ExtensionLinkCell(2));
    EXPECT_EQ(ws.store.extensions.Count(), 2);
    EXPECT_EQ(timers.calls, "stop ");

    std::string history = ws.store.CurrentStudent.History();
    // Spoils the first byte of the third cell, in memory only. The two rows before it are kept and
    // the grid ends there.
    history[2 * kHistoryCellLength] = '\x01';
    ws.store.CurrentStudent.SetHistory(history);
    ExpectPrompt("VRS has detected data that may be corrupted. Please call " + ws.support.Phone +
                 " for assistance.");
    const VideoHistory corrupt = FillStudentHistoryList(ws, false);
    EXPECT_TRUE(corrupt.corrupted);
    EXPECT_EQ(corrupt.rows.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages.at(0).icon, MsgIcon::Critical);
    EXPECT_EQ(fakes.prompter.messages.at(0).title, shown.StudentName());
}

TEST_F(RecordViewTest, UpperFrameTexts) {
    shown.SetPhone("555-1234");
    shown.SetRollStaffKey("ab");
    // No staff member has this key, so the header shows the key itself between exclamation marks.
    shown.SetAdvisorStaffKey("zz");
    shown.SetGradeCode("9");
    shown.SetEditMark("R");
    shown.SetConsequenceByte(4 + 1);
    // Three infractions of 5 give the 15 demerits and level Three. They are all from today and
    // leave the 14-day window together, so the days back on level 2 and level 1 are the same.
    Open({Cell('D', "ab", 'B', '1', 'X', 0), Cell('D', "ab", 'B', '1', 'X', 0),
          Cell('D', "ab", 'B', '1', 'X', 0)});
    const VideoHeader header = BuildVideoContent(ws).header;
    EXPECT_EQ(header.caption, "Ruth Lane - Lincoln Middle");
    EXPECT_EQ(header.kidName, "Ruth Lane");
    EXPECT_EQ(header.kidNameColour, kNameBlue);
    EXPECT_EQ(header.recordNum, "Recovered Record 2");
    EXPECT_EQ(header.phone, "555-1234      ");
    EXPECT_EQ(header.frameCaption, ws.dates.dt);
    EXPECT_EQ(header.dataCollectedDate,
              "Data Collected Since:" + ConvertDateCode(ws.dates, "AB", fakes.clock.Now().date));
    EXPECT_EQ(header.roll, "abc ");
    EXPECT_EQ(header.advisor, "!zz!");
    EXPECT_EQ(header.grade, "9th grade");
    EXPECT_EQ(header.numDemerits, "15 demerits");
    EXPECT_EQ(header.varsen, " Three");
    EXPECT_EQ(header.ethnic, "");
    EXPECT_EQ(header.stuNumber, "1001      ");
    EXPECT_TRUE(header.daysBackShown);
    EXPECT_EQ(header.daysBackText,
              "Day Back on Level 1: " +
                  ConvertDateCode(ws.dates, EncodeDayNumber(today + 14), fakes.clock.Now().date));
    EXPECT_EQ(header.daysBackItems,
              std::vector<std::string>{"Day Back on Level 2: " + ConvertDateCode(ws.dates,
                                                                                 EncodeDayNumber(today + 14),
                                                                                 fakes.clock.Now().date)});
    EXPECT_FALSE(header.archive);
    EXPECT_FALSE(header.sharedAlert);
}

TEST_F(RecordViewTest, StatusGradeAndDemeritTexts) {
    struct Case {
        std::string flags;
        bool owed;  // bit 0 of the consequence byte
        std::string grade;
        bool usa;
        std::string school;
        int bCodes;  // today's infractions of 5 demerits
        std::string status;
        std::optional<std::string> gradeText;
        std::string numDemerits;
        std::string varsen;
    };
    // The first flag overrides the status: "W" shows the student as withdrawn, "WO" as off track,
    // and "+" replaces the level and blanks the demerits. "K" reads differently outside the USA.
    // Under the second school name demerits are shown as points: 5 demerits read as 15 points, and
    // 28 as less than zero.
    const Case cases[] = {
        {"??????", true, "K", true, "Lincoln", 0, "free", "Kindergarten grade", "0 demerits", "  One"},
        {"??????", true, "K", false, "Lincoln", 1, "Detention", "13th year", "5 demerits", " Two"},
        {"W?????", true, "#", true, "Lincoln", 1, "Withdrawn", std::nullopt, "5 demerits", " Two"},
        {"WO????", true, "Z", true, "Lincoln", 1, "Off Track", "Grade Unknown", "5 demerits", " Two"},
        {"+?????", false, "A", true, "Lincoln", 1, "Detention", "10th grade", "", "Locked on VR4"},
        {"??????", false, "A", true, "Trel Academy", 1, "Detention", "10th grade", " 15 Points", " Two"},
        {"??????", false, "A", true, "Trel Academy", 5, "Expulsion", "10th grade", "Less than zero points",
         " Four"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags + " " + c.school + " " + std::to_string(c.bCodes));
        ws.settings.SchoolName = c.school;
        ws.dates.USA = c.usa;
        shown.SetFlags(c.flags);
        shown.SetConsequenceByte(c.owed ? 1 : 0);
        shown.SetGradeCode(c.grade);
        std::vector<std::string> cells(static_cast<std::size_t>(c.bCodes), Cell('D', "ab", 'B', '1', 'X', 0));
        // Five of 5 and one of 3 make 28, enough for the fourth level.
        if (c.bCodes == 5)
            cells.push_back(Cell('D', "ab", 'A', '1', 'X', 0));  // 28 demerits
        Open(cells);
        const VideoHeader header = BuildVideoContent(ws).header;
        EXPECT_EQ(header.status, c.status);
        // The box is shown for a stage owed, never for a free or withdrawn student.
        EXPECT_EQ(header.chkowesShown, c.owed && c.flags[0] == '?' && c.bCodes > 0);
        EXPECT_EQ(header.grade, c.gradeText);
        EXPECT_EQ(header.numDemerits, c.numDemerits);
        EXPECT_EQ(header.varsen, c.varsen);
        ws.store.students.Close();
        ws.store.extensions.Close();
    }
}

TEST_F(RecordViewTest, NinetyNineDemeritsAndAssignmentPoints) {
    struct Case {
        std::string codes;  // today's infractions
        std::string numDemerits;
        bool capNote;
    };
    // "N" weighs 9 and "O" 8: ten and one make 98, the highest figure shown as a number. Eleven
    // "N" make exactly 99 and already get the capped text, as do twelve with 108.
    const Case cases[] = {
        {"NNNNNNNNNNO", "98 demerits", false},
        {"NNNNNNNNNNN", "More than 99 demerits", true},
        {"NNNNNNNNNNNN", "More than 99 demerits", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes);
        std::vector<std::string> cells;
        for (char code : c.codes)
            cells.push_back(Cell('D', "ab", code, '1', 'X', 0));
        Open(cells);
        EXPECT_EQ(BuildVideoContent(ws).header.numDemerits, c.numDemerits);
        EXPECT_EQ(
            DemeritsHelpText(ws.store.CurrentStudent, ws.settings).find("more than 99") != std::string::npos,
            c.capNote);
        ws.store.students.Close();
        ws.store.extensions.Close();
    }

    // The same direct assignment counts 5 or 1 depending on whether the special request also holds
    // a "k".
    for (const auto& [request, points] : {std::pair{"x", "5"}, {"xk", "1"}}) {
        ws.settings.SpecialRequest = request;
        Open({Cell('A', "ab", 'f', '1', '2', 1), Cell('D', "ab", 'D', '3', 'x', 1)});
        const VideoHistory history = FillStudentHistoryList(ws, false);
        EXPECT_EQ(history.rows.at(0).cells[kVideoColDemerits], points) << request;
        // A small "x" at the end of the cell puts the stage in brackets; with a capital "X" it is
        // shown plain.
        EXPECT_EQ(history.rows.at(1).cells[kVideoColCons], "(3) ");
        ws.store.students.Close();
        ws.store.extensions.Close();
    }
}

TEST_F(RecordViewTest, GridRowCountAndLimit) {
    struct Case {
        int entries;
        std::string school;
        std::size_t rows;
        int rowCount;
    };
    // The grid has at least 20 rows, and beyond 20 entries one more than it lists: 25 give 26. The
    // list is cut at 599 entries, except under the one school name that shows all 650.
    const Case cases[] = {
        {7, "Lincoln", 7, 20},      {20, "Lincoln", 20, 20},          {25, "Lincoln", 25, 26},
        {650, "Lincoln", 599, 600}, {650, "Rosswell High", 650, 651},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " " + c.school);
        ws.settings.SchoolName = c.school;
        std::vector<std::string> cells;
        // Ages repeat after 100 entries and so stay between 30 and 129 days, outside the window
        // however long the list gets.
        for (int i = 0; i < c.entries; ++i)
            cells.push_back(Cell('T', "cd", 'P', '.', '-', 30 + i % 100));
        Open(cells);
        const VideoHistory history = FillStudentHistoryList(ws, false);
        EXPECT_EQ(history.rows.size(), c.rows);
        EXPECT_EQ(history.rowCount, c.rowCount);
        // A list cut at the limit must not be reported as a damaged chain.
        EXPECT_FALSE(history.damaged);
        ws.store.students.Close();
        ws.store.extensions.Close();
    }
}

TEST_F(RecordViewTest, EndMarkerArchiveAndSharedAlert) {
    // No file is opened for this part: an end marker as the current student is enough to have
    // nothing shown.
    ws.store.CurrentStudent.MakeEndMarker();
    EXPECT_FALSE(BuildVideoContent(ws).shown);

    ws.paths.SharingPath = dir.Path().string() + "/";
    // The notes folder lies under the sharing path set above, which is where the alert file is
    // looked for.
    WriteNote("Alert.txt");
    ws.dates.Archive = "2007-2008";
    Open({Cell('D', "ab", 'A', '1', 'X', 1)});
    const VideoContent content = BuildVideoContent(ws);
    EXPECT_TRUE(content.header.sharedAlert);
    EXPECT_TRUE(content.header.archive);
    EXPECT_EQ(content.header.frameCaption, "2007-2008");
    // The entry is one day old and would normally count. In an archived year nothing is in the
    // window, so no consequence is shown as owed either.
    EXPECT_FALSE(content.history.rows.at(0).inWindow);
    EXPECT_FALSE(content.history.chkowesShown);
}

TEST(RecordViewHelp, TextsThatDependOnTheData) {
    SiteState site;
    site.NonProgDays = 7;
    site.ConsequenceTable[1][0] = "Detention";
    EXPECT_EQ(GridColumnHelpText(825, site).substr(0, 30), "Items currently counted in the");
    // The two spaces are part of the text: the number of days is put in with a blank before it.
    EXPECT_NE(GridColumnHelpText(825, site).find("but some  7 day items"), std::string::npos);
    EXPECT_EQ(GridColumnHelpText(824, site).substr(0, 14), "Date of Entry.");
    EXPECT_EQ(GridColumnHelpText(8264, site).substr(0, 20), "This is the number o");
    EXPECT_EQ(GridColumnHelpText(8700, site).substr(0, 10), "Items curr");
    EXPECT_EQ(
        StatusHelpText(site, "free"),
        "This student has a clear rollover window.  The next infraction will result in your lowest stage of "
        "consequence:Detention.");
    EXPECT_EQ(PhoneHelpText("unlisted"), "Home Phone number.");
    // The check depends on case: only the word in capitals adds the second sentence.
    EXPECT_EQ(PhoneHelpText("UNLISTED"), "Home Phone number. This is an unlisted number.");
    EXPECT_EQ(AdvisorHelpText("none"),
              "This field is often used for the student's advisor's code. No advisor is "
              "specified for this student.");
    SettingsState settings;
    // A student on level One has no level to come back to, so there is no text.
    EXPECT_EQ(DayBackHelpText(settings, "  One"), "");
}

}  // namespace
}  // namespace varsen::test
