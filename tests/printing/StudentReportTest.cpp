/*
 * Prints student reports on a recording print surface and checks which entries, notes, legend
 * lines and page breaks come out. SetUp opens the store; a test then makes one student current
 * with a chosen history, calls PrintStudentReport and picks the printed items out by their column,
 * kind or text. The report period comes either from a number of days or from ReadReportPeriod,
 * which turns typed dates into a period or a refusal. Notes are files beside the store, named
 * after their history cell, and a successful print can rename them, so the order of runs within a
 * test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "entry/EncoderFixture.h"
#include "entry/NotesStore.h"
#include "printing/StudentReport.h"
#include "support/DemeritCells.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// Items are recognised by their x position, so these two must match the columns the report prints
// at; if they drift apart, the helpers below return empty lists.
constexpr int kDateColumn = 150;
constexpr int kCommentColumn = 1500;

class StudentReportTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        ws.settings.PageWidth = fakes.printer.pageWidth;
        Open();
    }
    // Baker Ann with these cells as her history, made current.
    void Current(const std::vector<std::string>& cells, const std::string& flags = "") {
        // Works on a copy, so students[0] keeps its own history, and the changed record is placed
        // in the store's current student without being written to file. Flags are set on every
        // call, so those of an earlier case do not linger.
        StudentRecord s = students[0];
        s.SetHistory(History(cells));
        s.SetFlags(flags);
        ws.store.CurrentStudent = s;
        ws.store.CurrentRecordNumber = 1;
    }
    // An infraction "A" (3 demerits) of `age` days ago.
    std::string Infraction(int age, char extra = '.') const {
        // The fifth character is the stage, here 1, and the sixth is the extra mark, followed by
        // the date.
        return "DabA1" + std::string(1, extra) + Day(age);
    }
    // The entry lines' date column, in print order.
    std::vector<RecordingPrintSurface::Item> EntryDates() const {
        std::vector<RecordingPrintSurface::Item> dates;
        for (const auto& it : fakes.printer.items) {
            // The column heading "date" stands in the same column and is left out. Whole items are
            // returned because tests also need their page, height and boldness.
            if (it.x == kDateColumn && it.kind == "text" && it.text != "date")
                dates.push_back(it);
        }
        return dates;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& it : fakes.printer.items)
            texts.push_back(it.text);
        return texts;
    }
    bool Printed(const std::string& text) const {
        const auto texts = Texts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    std::vector<std::string> Comments() const {
        std::vector<std::string> lines;
        for (const auto& it : fakes.printer.items) {
            // One element is one printed line, so a long note gives several.
            if (it.x == kCommentColumn && it.kind == "line")
                lines.push_back(it.text);
        }
        return lines;
    }
    fs::path NotesFolder() {
        // The folder depends on the student number and is created here, so that a test can write
        // notes into it straight away.
        const fs::path folder = *StudentNotesFolder(ws, students[0].StudentNumber());
        fs::create_directories(folder);
        return folder;
    }
};

TEST_F(StudentReportTest, TheRulesOfTheHeadingStrikeNoText) {
    Current({Infraction(1)});
    PrintStudentReport(ws, "Full Report", kFullReportDays);
    std::vector<int> rules;
    for (const auto& it : fakes.printer.items) {
        if (it.kind == "rule")
            rules.push_back(it.y);
    }
    ASSERT_GE(rules.size(), 2u);
    for (const auto& it : fakes.printer.items) {
        if (it.kind == "rule" || it.text.find_first_not_of(' ') == std::string::npos)
            continue;
        // A point is 20 twips, so text of size 10 reaches 10 * 20 * 1.2 = 240 below its top. Both
        // comparisons are strict, so a rule may touch the top or bottom edge of a text but not
        // cross it.
        const int bottom = it.y + static_cast<int>(it.size * 20 * 1.2);  // the fake's line height
        for (const int y : {rules[0], rules[1]})
            EXPECT_FALSE(it.y < y && y < bottom) << '"' << it.text << "\" is struck by the rule at " << y;
    }
}

TEST_F(StudentReportTest, ThePeriodEndsAtTheFirstEntryAsOldAsTheReportDays) {
    struct Case {
        int days;
        std::string title;
        std::vector<int> printed;  // ages
        std::string endLine;
    };
    // The ages sit on both sides of each limit. At 14 days the entry aged 13 prints and the one
    // aged 14 ends the report; at 30 days 29 prints and 30 ends it. A report that reaches the end
    // of the history closes with a line that names no number of days.
    const std::vector<int> ages{0, 13, 14, 20, 29, 30, 40};
    for (const Case& c :
         {Case{14, "Short Report", {0, 13}, "end of  14 day report"},
          Case{30, "30 day Automatic Report for Ms Head", {0, 13, 14, 20, 29}, "end of  30 day report"},
          Case{365, "Full Report", ages, "end of report"}}) {
        fakes.printer.items.clear();
        std::vector<std::string> cells;
        for (const int age : ages)
            cells.push_back(Infraction(age));
        Current(cells);
        const StudentReportResult result = PrintStudentReport(ws, c.title, c.days);
        EXPECT_TRUE(result.accepted);
        std::vector<std::string> expected;
        for (const int age : c.printed)
            expected.push_back(GridDate(age));
        std::vector<std::string> dates;
        for (const auto& it : EntryDates())
            dates.push_back(it.text);
        EXPECT_EQ(dates, expected) << c.title;
        EXPECT_TRUE(Printed(c.endLine)) << c.title;
    }
}

TEST_F(StudentReportTest, AFromToReportTakesTheEntriesBetweenItsDatesWalkingTheWholeHistory) {
    // Both ends of the period belong to it: ages 10 and 20 print with 15 between them. The entry
    // aged 2 is too new and must be skipped without ending the walk, while 25 and 400 are too old.
    Current({Infraction(2), Infraction(10), Infraction(15), Infraction(20), Infraction(25), Infraction(400)});
    const ReportPeriod period = ReadReportPeriod(ws, ReportChoice::FromTo, GridDate(20), GridDate(10));
    // A refused period carries a problem instead of a usable title, so the test stops here and
    // shows that problem.
    ASSERT_EQ(period.refusedBox, 0) << period.problem;
    EXPECT_EQ(period.title, FromToReportTitle(GridDate(20), GridDate(10)));
    PrintStudentReport(ws, period);
    std::vector<std::string> dates;
    for (const auto& it : EntryDates())
        dates.push_back(it.text);
    EXPECT_EQ(dates, (std::vector<std::string>{GridDate(10), GridDate(15), GridDate(20)}));
    EXPECT_TRUE(Printed("end of report"));
}

TEST_F(StudentReportTest, EntriesInsideTheirWindowPrintBoldWithTheMarkAndTheirDemerits) {
    ws.settings.ShowDemerits = "yes";
    ws.site.ShortWindowDays = 7;
    struct Case {
        std::string flags;
        std::string cell;
        bool bold;
    };
    // Without a flag an entry aged 9 is inside its window and one aged 14 is not. The "!" flag
    // switches to the short window of 7 days, so 9 falls out and 6 stays in. An entry with "@" in
    // place of its stage is not bold even at age 9.
    for (const Case& c :
         {Case{"", Infraction(9), true}, Case{"!", Infraction(9), false}, Case{"!", Infraction(6), true},
          Case{"", "DabA@." + Day(9), false}, Case{"", Infraction(14), false}}) {
        fakes.printer.items.clear();
        Current({c.cell}, c.flags);
        PrintStudentReport(ws, "Full Report", kFullReportDays);
        const auto dates = EntryDates();
        // Exactly one date must be there before dates[0] is read; its height is then used to find
        // the demerits on the same line.
        ASSERT_EQ(dates.size(), 1u) << c.cell;
        EXPECT_EQ(dates[0].bold, c.bold) << c.flags << " " << c.cell;
        EXPECT_EQ(Printed("\xBB"), c.bold) << c.flags << " " << c.cell;
        // The demerits stand at the right edge of a bold line only.
        const auto demerits =
            std::find_if(fakes.printer.items.begin(), fakes.printer.items.end(),
                         [&](const auto& it) { return it.y == dates[0].y && it.text == "3"; });
        EXPECT_EQ(demerits != fakes.printer.items.end(), c.bold) << c.flags << " " << c.cell;
    }
}

TEST_F(StudentReportTest, EachKindOfEntryPrintsTheDemeritsTheRuleCounts) {
    ws.settings.ShowDemerits = "yes";
    UseDemeritSite(ws.site, ws.settings);
    for (const DemeritCellCase& c : DemeritCellCases()) {
        // The table holds cases without an expected report value; these are passed over, and the
        // others are safe to dereference below.
        if (!c.report)
            continue;
        fakes.printer.items.clear();
        // Dated today, so the short report includes the entry whatever its kind.
        Current({c.Dated(Day(0))});
        PrintStudentReport(ws, std::string(kShortReportTitle), kShortReportDays);
        // The entry line ends with its demerits, after the headings' line.
        const auto& items = fakes.printer.items;
        // The heading's last text serves as an anchor. Searching from the item after it for the
        // first "line" item reaches the entry's closing demerits and not a line of the heading.
        auto it = std::find_if(items.begin(), items.end(),
                               [](const auto& item) { return item.text == " current demerits"; });
        ASSERT_NE(it, items.end()) << c.what;
        it = std::find_if(it + 1, items.end(), [](const auto& item) { return item.kind == "line"; });
        ASSERT_NE(it, items.end()) << c.what;
        EXPECT_EQ(it->text, *c.report) << c.what;
    }
}

TEST_F(StudentReportTest, ALongNotePrintsAsThreeLinesEndingInDots) {
    const std::string cell = Infraction(3);
    Current({cell});
    std::string note;
    // Each round adds six characters, so the loop stops at 67 * 6 = 402 and the resize cuts the
    // note to exactly 400. The blanks give the printout places to break the lines.
    while (note.size() < 400)
        note += "word" + std::to_string(note.size() % 10) + " ";
    note.resize(400);
    const fs::path folder = NotesFolder();
    // The test directory takes names relative to itself, so the absolute note path is converted
    // first.
    dir.Write(fs::relative(folder / (NoteFileStem(cell) + ".axt"), dir.Path()).string(), note);
    PrintStudentReport(ws, "Full Report", kFullReportDays);
    const auto lines = Comments();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with("[Comment] word")) << lines[0];
    EXPECT_TRUE(lines[2].ends_with("...")) << lines[2];
    // The printed width is measured from the comment column, with 200 twips of tolerance past the
    // page width.
    for (const std::string& line : lines)
        EXPECT_LE(fakes.printer.TextWidth(line) + kCommentColumn, ws.settings.PageWidth + 200) << line;
}

TEST_F(StudentReportTest, NotesPrintByTheirKindAndChangeItOnlyOnceThePaperIsAccepted) {
    const std::string current = Infraction(3);
    const std::string old = Infraction(20);
    Current({current, old});
    const fs::path folder = NotesFolder();
    const auto write = [&](const std::string& cell, const std::string& ext, const std::string& text) {
        dir.Write(fs::relative(folder / (NoteFileStem(cell) + ext), dir.Path()).string(), text);
    };
    write(current, ".nxt", "Call the nurse");
    write(old, ".cxt", "Old news");
    const fs::path nextNote = folder / (NoteFileStem(current) + ".nxt");
    const fs::path currentNote = folder / (NoteFileStem(old) + ".cxt");

    // The printer fails: both notes keep their kind, and the next one prints again.
    fakes.printer.accepted = false;
    // The comment reaches the print surface even though the document is refused, so what decides
    // about the renaming is the printer's acceptance and not the printing of the line.
    EXPECT_EQ(PrintStudentReport(ws, "Full Report", kFullReportDays).notesRenamed, 0);
    EXPECT_EQ(Comments(), (std::vector<std::string>{"[Comment] Call the nurse"}));
    EXPECT_TRUE(fs::exists(nextNote));
    EXPECT_TRUE(fs::exists(currentNote));

    fakes.printer.accepted = true;
    fakes.printer.items.clear();
    // Two notes are renamed though one is printed: the ".cxt" note belongs to an entry 20 days
    // old, so it stays off the paper and still gives up its kind.
    EXPECT_EQ(PrintStudentReport(ws, "Full Report", kFullReportDays).notesRenamed, 2);
    EXPECT_EQ(Comments(), (std::vector<std::string>{"[Comment] Call the nurse"}));
    EXPECT_FALSE(fs::exists(nextNote));
    EXPECT_FALSE(fs::exists(currentNote));
    EXPECT_EQ(dir.Read(fs::relative(folder / (NoteFileStem(current) + ".txt"), dir.Path()).string()),
              "Call the nurse");

    // Kept as ".txt" it prints no more, unless the school asks for every note.
    fakes.printer.items.clear();
    PrintStudentReport(ws, "Full Report", kFullReportDays);
    EXPECT_TRUE(Comments().empty());
    // An empty marker file is enough, since its presence is the switch. The run before printed no
    // comments, so both lines counted below come from the next run.
    dir.Write(std::string(kAlwaysPrintCommentsMarker), "");
    PrintStudentReport(ws, "Full Report", kFullReportDays);
    EXPECT_EQ(Comments().size(), 2u);
}

TEST_F(StudentReportTest, ThePageBreaksAfterTheEntryLineThatPassesTheFixedLimit) {
    std::vector<std::string> cells;
    const fs::path folder = NotesFolder();
    // Every entry gets a note of 300 characters, with blanks at 10 and 150 to wrap at, so that 22
    // entries need more than one page.
    for (int age = 0; age < 22; ++age) {
        cells.push_back(Infraction(age));
        dir.Write(fs::relative(folder / (NoteFileStem(cells.back()) + ".axt"), dir.Path()).string(),
                  std::string(300, 'x').replace(10, 1, " ").replace(150, 1, " "));
    }
    // One page: no page number in the footer.
    Current({cells[0]});
    PrintStudentReport(ws, "Full Report", kFullReportDays);
    for (const std::string& text : Texts())
        EXPECT_EQ(text.find("page"), std::string::npos) << text;

    // The next document on a page of its own.
    fakes.printer.items.clear();
    // The fake counts pages across documents. Moving it on by hand keeps the items of the two
    // reports on different pages, and firstPage then serves as the base for the page count.
    ++fakes.printer.page;
    Current(cells);
    const int firstPage = fakes.printer.page;
    const StudentReportResult result = PrintStudentReport(ws, "Full Report", kFullReportDays);
    EXPECT_EQ(result.entries, 22);
    const auto& items = fakes.printer.items;
    const auto cont = std::find_if(items.begin(), items.end(),
                                   [](const auto& it) { return it.text == "continued next page ..."; });
    ASSERT_NE(cont, items.end());
    EXPECT_EQ(cont->page, firstPage);
    EXPECT_GT(cont->y, kReportPageBreakY);
    // Only the entry line just before it ended below the limit.
    std::vector<int> lineEnds;
    for (const auto& it : EntryDates()) {
        if (it.page == firstPage)
            lineEnds.push_back(it.y + fakes.printer.TextHeight());
    }
    // At least two are needed: the last one is removed below, and taking the maximum of an empty
    // list would dereference its end.
    ASSERT_GE(lineEnds.size(), 2u);
    // The limit is tested after a line is printed, so one line may end below it and the
    // continuation text follows directly at that line's end. All earlier lines must end at or
    // above the limit.
    EXPECT_EQ(lineEnds.back(), cont->y);
    lineEnds.pop_back();
    EXPECT_LE(*std::max_element(lineEnds.begin(), lineEnds.end()), kReportPageBreakY);
    EXPECT_TRUE(Printed("page  1"));
    const auto secondPage = fakes.printer.TextsOnPage(firstPage + 1);  // the heading again
    EXPECT_NE(std::find(secondPage.begin(), secondPage.end(), "Ann Baker"), secondPage.end());
    EXPECT_EQ(result.pages, fakes.printer.page - firstPage + 1);
    // The number is printed with a blank of its own in front, so two pages give "page  2" with two
    // blanks.
    EXPECT_TRUE(Printed("page " + std::to_string(result.pages).insert(0, " ")));
}

// The legend explains the stage characters the cons column shows: an
// administrative assignment shows "." there, so its stage is not explained.
TEST_F(StudentReportTest, TheLegendExplainsOnlyTheStagesTheConsColumnShows) {
    ws.settings.SignatureRequests = 1;
    ws.settings.SpecialRequest = "e";
    ws.site.ConsequenceTable[1][1] = "Report to room 12";
    ws.site.ConsequenceTable[3][1] = "Saturday School";
    // The fifth character is the stage: 1 in the infraction, 3 in the assignment. Row 3 of the
    // table has a text as well, so its absence from the legend is due to the kind of entry and not
    // to a missing name.
    Current({Infraction(1), "Aaba32" + Day(2)});
    PrintStudentReport(ws, "Full Report", kFullReportDays);
    EXPECT_TRUE(Printed(" 1 = Report to room 12"));
    EXPECT_TRUE(Printed("."));
    for (const std::string& text : Texts())
        EXPECT_EQ(text.find("Saturday School"), std::string::npos) << text;
}

// An extension record whose first entry is later than the last entry before
// its link does not belong there: the report passes over its entries and
// follows its own link on.
TEST_F(StudentReportTest, AnExtensionRecordLaterThanTheEntryBeforeItsLinkIsPassedOver) {
    // Fills the text up with "/" to the full cell area of one extension record. The given cells
    // must fit into that area, because the subtraction is unsigned and would wrap around.
    const auto cells = [](const std::vector<std::string>& given) {
        std::string text;
        for (const std::string& c : given)
            text += c;
        return text + std::string(kExtensionCells * kHistoryCellLength - text.size(), '/');
    };
    // Record 1 is the counter, record 2 holds an entry aged 5 and a link to 3, and record 3 holds
    // an entry aged 20. The student's history ends with age 10 and a link to 2. Age 5 is later
    // than age 10, so record 2 is passed over, and its link still leads to age 20.
    std::string bytes = ExtensionRecord::Counter(3).Bytes();
    bytes += ExtensionRecord::FromSpill(cells({Infraction(5), ExtensionLinkCell(3)}), "Baker Ann").Bytes();
    bytes += ExtensionRecord::FromSpill(cells({Infraction(20)}), "Baker Ann").Bytes();
    // The store has the file open, so it is closed before the bytes are replaced and then opened
    // again on the new content.
    ws.store.extensions.Close();
    dir.Write("extend.dat", bytes);
    ASSERT_EQ(ws.store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);

    Current({Infraction(10), ExtensionLinkCell(2)});
    PrintStudentReport(ws, "Full Report", kFullReportDays);
    std::vector<std::string> dates;
    for (const auto& it : EntryDates())
        dates.push_back(it.text);
    EXPECT_EQ(dates, (std::vector<std::string>{GridDate(10), GridDate(20)}));
}

TEST_F(StudentReportTest, TheOptionsReadTheTypedDatesOrSayWhyNot) {
    struct Case {
        std::string start, end;
        int refused;
        std::string text;  // the title, or the problem
    };
    // The refused box is 1 for the start date, 2 for the end date and 0 for none. Dashes or
    // slashes and two or four digits for the year are accepted, and the title drops the year.
    for (const Case& c : {Case{"10-01-08", "10/10/2008", 0, "From: 10-01 to 10-10"},
                          Case{"13-45-08", "10-10-08", 1, "The start date \"13-45-08\" is not a date."},
                          Case{"10-01-08", "10-20-08", 2, "The end date \"10-20-08\" is after today."},
                          Case{"10-01-2007", "10-10-08", 1,
                               "The start date \"10-01-2007\" is not in the open school year."}}) {
        const ReportPeriod period = ReadReportPeriod(ws, ReportChoice::FromTo, c.start, c.end);
        EXPECT_EQ(period.refusedBox, c.refused) << c.start;
        EXPECT_EQ(c.refused ? period.problem : period.title, c.text) << c.start;
        // A refused choice leaves the period at the full report's days, so callers must look at
        // refusedBox before they print.
        EXPECT_EQ(period.reportDays, c.refused ? kFullReportDays : kFromToReportDays);
    }
    // The short report does not read the date boxes, so text that is no date causes no refusal.
    EXPECT_EQ(ReadReportPeriod(ws, ReportChoice::Short, "x", "y").reportDays, kShortReportDays);
}

}  // namespace
}  // namespace varsen::test
