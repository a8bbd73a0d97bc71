/*
 * Checks the scan that hands on history entries student by student, the demerit value of a single
 * cell, the handling of report dates and the wording of a grade selection. The scan tests write
 * student and extension records to disk, run AnalysisScan with callbacks that append to a list,
 * and compare the list, so the order of entries is checked along with their content. The date
 * tests set ws.dates or the fake clock before the call, because the school year and the month
 * order are read from there. Answers to prompts have to be queued before the call that asks.
 */
#include <gtest/gtest.h>

#include "analysis/AnalysisRules.h"
#include "analysis/AnalysisScan.h"
#include "store/ChangeJournal.h"
#include "store/StoreFilesFixture.h"
#include "store/records/DateBoxes.h"
#include "support/DemeritCells.h"

namespace varsen::test {
namespace {

// An entry of `kind` by staff key "ab" with code "b", dated day `day`.
std::string Entry(char kind, int day) {
    // Six characters come before the day code. With a two-character code the cell is eight long,
    // the width at which fourteen cells fill the 112 characters of an extension record.
    return std::string{kind} + "abb@." + EncodeDayNumber(day);
}

// Fourteen cells of an extension record: the cells given, then "/" fill.
std::string ExtensionCells(const std::vector<std::string>& cells) {
    std::string text;
    for (const std::string& c : cells)
        text += c;
    // The subtraction is unsigned, so the cells together must not exceed 112 characters; beyond
    // that the fill count would wrap to a huge number. One cell of eight leaves 104 slashes.
    return text + std::string(112 - text.size(), '/');
}

class AnalysisScanTest : public StoreFilesFixture {
protected:
    // Cells go in from index 0 without gaps, in the order the walk is to meet them. The default
    // grade '9' is the one the grade case selects, so a student drops out there only when given
    // another grade.
    StudentRecord WithHistory(const std::string& name, const std::vector<std::string>& cells,
                              char grade = '9') {
        StudentRecord s = Student(name);
        s.SetGradeCode(std::string(1, grade));
        for (std::size_t i = 0; i < cells.size(); ++i)
            s.SetCell(i, cells[i]);
        return s;
    }
    void Extensions(const std::vector<std::vector<std::string>>& records) {
        // The counter record comes first and counts itself, so the first extension given is record
        // 2, the one ExtensionLinkCell(2) leads to. Three extensions give a counter of 4 and the
        // links 2, 3 and 4.
        std::string bytes = ExtensionRecord::Counter(static_cast<long>(records.size()) + 1).Bytes();
        for (const auto& cells : records)
            bytes += ExtensionRecord::FromSpill(ExtensionCells(cells), "Somebody").Bytes();
        dir.Write("extend.dat", bytes);
    }
    // "Name:day" of every entry handed on, and "Name!" for a damaged chain.
    std::vector<std::string> Scan(const AnalysisScanOptions& options) {
        std::vector<std::string> seen;
        AnalysisScanVisitor visitor;
        // The first character of a cell is its kind. Added to a std::string it is appended as a
        // character, so a 'D' entry of day 9 reads "Ames A:D9".
        visitor.entry = [&](const StudentRecord& s, std::string_view cell, int day) {
            seen.push_back(TrimBlanks(s.StudentName()) + ":" + cell[0] + std::to_string(day));
        };
        // SkipRest gives up the rest of this student's history only; the scan goes on with the
        // next student, which is why "Bell B:D5" can follow "Ames A!".
        visitor.damagedChain = [&](long, const StudentRecord& s, HistoryWalkEnd) {
            seen.push_back(TrimBlanks(s.StudentName()) + "!");
            return DamagedChainAnswer::SkipRest;
        };
        AnalysisScan(ws.store.students, ws.store.RecordCount, ws.store.extensions, options, visitor);
        return seen;
    }
};

TEST_F(AnalysisScanTest, RecordsCellsAndChains) {
    const std::string link2 = ExtensionLinkCell(2), link3 = ExtensionLinkCell(3),
                      link4 = ExtensionLinkCell(4);
    struct Case {
        const char* what;
        std::vector<StudentRecord> students;
        std::vector<std::vector<std::string>> extensions;
        AnalysisScanOptions options;
        std::vector<std::string> seen;
    };
    AnalysisScanOptions d;
    d.kinds = "D";
    // Both copies keep the kind "D" of d and add one restriction each: days 20 to 30 here, grade 9
    // below.
    AnalysisScanOptions range = d;
    range.fromDay = 20;
    range.toDay = 30;
    AnalysisScanOptions grades = d;
    grades.grades = "9";
    // In the third case record 2 opens with day 60, later than the 50 just seen, so that entry is
    // dropped, yet its link is still followed to day 40; Bell B's day 60 counts because no earlier
    // entry of Ames A holds it back. In the range case day 19 ends the student, so the 25 after it
    // is not reached. In the last case Dorn D has the right grade but stands behind the Zyyy
    // record, where the scan stops.
    const std::vector<Case> cases{
        {"a link in the first cell leads on at once",
         {WithHistory("Ames A", {link2})},
         {{Entry('D', 9), Entry('D', 8)}},
         d,
         {"Ames A:D9", "Ames A:D8"}},
        {"a link past the end is handed to the caller after the cells before it",
         {WithHistory("Ames A", {Entry('D', 9), ExtensionLinkCell(7)}),
          WithHistory("Bell B", {Entry('D', 5)})},
         {},
         d,
         {"Ames A:D9", "Ames A!", "Bell B:D5"}},
        {"an extension later than the last entry is passed over; the guard starts afresh for the next "
         "student",
         {WithHistory("Ames A", {Entry('D', 50), link2}), WithHistory("Bell B", {link4})},
         {{Entry('D', 60), link3}, {Entry('D', 40)}, {Entry('D', 60)}},
         d,
         {"Ames A:D50", "Ames A:D40", "Bell B:D60"}},
        {"From and To are inside; a cell after To is passed over; the first before From ends the student",
         {WithHistory("Ames A", {Entry('D', 31), Entry('D', 30), Entry('D', 25), Entry('D', 20),
                                 Entry('D', 19), Entry('D', 25)})},
         {},
         range,
         {"Ames A:D30", "Ames A:D25", "Ames A:D20"}},
        {"deleted twins, further items and other kinds are not handed on",
         {WithHistory("Ames A", {Entry('X', 9), Entry('M', 9), Entry('d', 9), Entry('T', 9), Entry('D', 8)})},
         {},
         d,
         {"Ames A:D8"}},
        {"staff and trailing records, other grades and the Zyyy record end or skip",
         {WithHistory("Ames A", {Entry('D', 9)}, '#'), WithHistory("Bell B", {Entry('D', 8)}, 'A'),
          WithHistory("Cole C", {Entry('D', 7)}), WithHistory("Zyyy Hold", {Entry('D', 6)}),
          WithHistory("Dorn D", {Entry('D', 5)})},
         {},
         grades,
         {"Cole C:D7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case lays new files, so both are closed first; otherwise a case could read through
        // a file still open on the data of the one before.
        ws.store.students.Close();
        ws.store.extensions.Close();
        Extensions(c.extensions);
        std::vector<StudentRecord> records = c.students;
        // The marker is written after the students but left out of the count: two students make
        // three records and a count of 2.
        records.push_back(Marker());
        OpenStudents(records, static_cast<long>(c.students.size()));
        EXPECT_EQ(Scan(c.options), c.seen);
        // Zero means that no record is current, and this has to hold after a damaged chain as
        // well.
        EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    }
}

// The callback changes the student file while the scan is running. After RecordGone the scan must
// look at record 1 again, because Bell B now stands there; going on to record 2 would find the
// marker and miss the student.
TEST_F(AnalysisScanTest, AStudentRemovedAtTheDamagedChainIsNotReadAgain) {
    OpenStudents(
        {WithHistory("Ames A", {ExtensionLinkCell(9)}), WithHistory("Bell B", {Entry('D', 5)}), Marker()}, 2);
    std::vector<std::string> seen;
    AnalysisScanVisitor visitor;
    visitor.entry = [&](const StudentRecord& s, std::string_view, int) {
        seen.push_back(TrimBlanks(s.StudentName()));
    };
    int asked = 0;
    visitor.damagedChain = [&](long n, const StudentRecord&, HistoryWalkEnd end) {
        ++asked;
        EXPECT_EQ(end, HistoryWalkEnd::LinkPastEnd);
        // The file without the record: the next student moves up, in one
        // change as a removal makes it.
        JournalledChange removal(ws, "A removal");
        // Record 2 has to be read before the marker is written over it, or the marker would be
        // copied into the removed student's place.
        ws.store.students.Write(n, ws.store.students.Read(2));
        ws.store.students.Write(2, Marker().Bytes());
        // With the count left at 2 the marker would be taken for a student.
        ws.store.RecordCount = 1;
        EXPECT_EQ(removal.Commit(), 0);
        return DamagedChainAnswer::RecordGone;
    };
    AnalysisScan(ws.store.students, ws.store.RecordCount, ws.store.extensions, {}, visitor);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(seen, std::vector<std::string>{"Bell B"});
}

TEST(AnalysisEntryDemerits, ByKindAndReport) {
    SiteState site;
    // Codes and demerits pair up by position: 'b' is second in "0bc" and weighs the second digit
    // of "037", 3, while 'c' weighs 7. The code looked up is the fourth character of a cell, after
    // the kind and the two characters of the staff key.
    site.InfractionCodes = "0bc";
    site.InfractionDemerits = "037";
    site.MinorCodes = "xy";
    site.MinorDemerits = "12";
    site.WindowCutoff = 0;
    site.VarsenTwoMax = 10;
    site.VarsenThreeMax = 20;
    SettingsState plain, k;
    k.SpecialRequest = "xk";
    struct Case {
        const char* cell;
        const SettingsState* settings;
        BravoRule bravo;
        // No value is different from 0: a 'B' cell under PassOver gives none, while an infraction
        // with an unlisted code gives 0.
        std::optional<int> value;
    };
    // For 'A' cells the sixth character decides: '3' gives 11, one above VarsenTwoMax, and '4'
    // gives 21, one above VarsenThreeMax. For '2' the settings matter: 5 with the plain ones, 1
    // with "xk". The 'B' cell shows the three rules on the same 3: left out, taken off as -3, or
    // counted as 3.
    for (const Case& c : {
             Case{"Dabc@.AB", &plain, BravoRule::PassOver, 7},
             Case{"Dabq@.AB", &plain, BravoRule::PassOver, 0},  // a code not in the list
             Case{"Tabx@.AB", &plain, BravoRule::PassOver, 1},
             Case{"Mabc@.AB", &plain, BravoRule::PassOver, 0},
             Case{"mabx@.AB", &plain, BravoRule::PassOver, 0},
             Case{"Aaba11AB", &plain, BravoRule::PassOver, 0},
             Case{"Aaba12AB", &plain, BravoRule::PassOver, 5},
             Case{"Aaba12AB", &k, BravoRule::PassOver, 1},
             Case{"Aaba13AB", &k, BravoRule::PassOver, 11},
             Case{"Aaba14AB", &plain, BravoRule::PassOver, 21},
             Case{"Bab..3AB", &plain, BravoRule::PassOver, std::nullopt},
             Case{"Bab..3AB", &plain, BravoRule::Subtract, -3},
             Case{"Bab..3AB", &plain, BravoRule::Only, 3},
             Case{"Sab1..AB", &plain, BravoRule::Only, 0},
         }) {
        EXPECT_EQ(EntryDemerits(site, *c.settings, c.cell, c.bravo), c.value) << c.cell;
    }
}

TEST(AnalysisEntryDemerits, TheRankOrderCountsEachKindOfCellAsTheRuleDoes) {
    SiteState site;
    SettingsState settings;
    UseDemeritSite(site, settings);
    // The expected figures in `ranked` hold under Subtract; another rule would give a 'B' cell a
    // different value or none.
    for (const DemeritCellCase& c : DemeritCellCases())
        EXPECT_EQ(EntryDemerits(site, settings, c.Dated("AB"), BravoRule::Subtract), c.ranked) << c.what;
}

TEST(AnalysisEntryDemerits, AFurtherCodeAddsItsWeightHeldToTheCapAndACodeNotInItsListNothing) {
    SiteState site;
    SettingsState settings;
    UseDemeritSite(site, settings);
    // Set after UseDemeritSite, which works on the same object, so that this value is the one that
    // holds. It caps what one further code may add: "mabP" stays below it with 1, while "MabB"
    // stops at 2. At a cutoff of 0, as in the first demerit test, such cells add nothing.
    site.WindowCutoff = 2;
    for (const auto& [cell, value] : std::vector<std::pair<std::string, int>>{
             {"MabB .AB", 2}, {"mabP .AB", 1}, {"MabZ .AB", 0}, {"mabZ .AB", 0}})
        EXPECT_EQ(EntryDemerits(site, settings, cell, BravoRule::Subtract), value) << cell;
}

class AnalysisDatesTest : public StoreFilesFixture {};

TEST_F(AnalysisDatesTest, TypedDatesDayCountsAndDaysBack) {
    // Month first.
    EXPECT_EQ(ReadAnalysisDate(ws, DateBox::AnalysisFrom, "11-4")->text, "11-04-08");
    EXPECT_EQ(ReadAnalysisDate(ws, DateBox::AnalysisFrom, "Nov. 4")->text, "11-04-08");
    // No year is typed, so the school year supplies it: November falls in 2008, March in 2009.
    EXPECT_EQ(ReadAnalysisDate(ws, DateBox::AnalysisFrom, "3-2")->text, "03-02-09");
    EXPECT_FALSE(ReadAnalysisDate(ws, DateBox::AnalysisFrom, "13-40"));
    // The end day is one of the seven, so the span is 25 to 31 October; 0 leaves the date as it
    // is.
    EXPECT_EQ(DaysBackFrom(ws, "10-31-08", 7), "10-25-08");
    EXPECT_EQ(DaysBackFrom(ws, "10-31-08", 0), "10-31-08");
    // Both ends count: 25 to 31 August is 7 days and 1 to 3 September 3 more, 10 together. Dates
    // in the wrong order give 0 rather than a negative number.
    EXPECT_EQ(DayCountText(ws, "08-25-08", "09-03-08"), "10");
    EXPECT_EQ(DayCountText(ws, "09-02-08", "09-01-08"), "0");
    EXPECT_EQ(DayCountText(ws, "nonsense", "09-01-08"), "###");
    // Day first.
    ws.dates.USA = false;
    EXPECT_EQ(ReadAnalysisDate(ws, DateBox::AnalysisFrom, "11-4")->text, "11-04-09");  // 11 April
    EXPECT_EQ(ReadAnalysisDate(ws, DateBox::AnalysisFrom, "Nov. 4")->text, "04-11-08");
}

TEST_F(AnalysisDatesTest, ArchiveYearRunsFromItsFirstToItsLastDay) {
    // With an archive open the year starts at StartUpDate, so typed dates take their year from it:
    // November falls in 2007 and March in 2008. The 366 days include 29 February 2008.
    ws.dates.Archive = "Archived Data 2007-2008";
    ws.dates.StartUpDate = "AUG 1, 2007";
    const DefaultRange range = DefaultDateRange(ws);
    EXPECT_EQ(range.from, "08-01-07");
    EXPECT_EQ(range.to, "07-31-08");
    EXPECT_EQ(DayCountText(ws, range.from, range.to), "366");
    EXPECT_EQ(ReadAnalysisDate(ws, DateBox::AnalysisFrom, "11-4")->text, "11-04-07");
    EXPECT_EQ(ReadAnalysisDate(ws, DateBox::AnalysisFrom, "3-2")->text, "03-02-08");
}

TEST_F(AnalysisDatesTest, CurrentYearRunsFromTheOldestDataSinceAndFillsTheUnset) {
    StudentRecord a = Student("Ames A"), b = Student("Bell B");
    a.SetDataSinceCode(EncodeDayNumber(25));  // 25 Aug 2008
    // "AA" marks a student without a date. It must not count as the oldest date, and the record on
    // disk is given today's code in its place.
    b.SetDataSinceCode("AA");
    OpenStudents({a, b, Marker()}, 2);
    const DefaultRange range = DefaultDateRange(ws);
    EXPECT_EQ(range.from, "08-25-08");
    EXPECT_EQ(range.to, ws.dates.dt);
    EXPECT_EQ(OnDisk(2).DataSinceCode(), ws.dates.dj);
    EXPECT_NE(timers.calls.find("stop"), std::string::npos);
}

// Every student without a date is given today's in one change: the write
// check passes it, and a stop at any of its writes leaves all of them
// given it or none.
TEST_F(AnalysisDatesTest, TheUnsetDatesAreGivenInOneChange) {
    // Kept as a callable because the same starting file is needed for the plain run and again for
    // the runs with stops.
    auto lay = [&] {
        StudentRecord a = Student("Ames A"), b = Student("Bell B"), c = Student("Cole C");
        a.SetDataSinceCode("AA");
        b.SetDataSinceCode(EncodeDayNumber(25));
        c.SetDataSinceCode("AA");
        OpenStudents({a, b, c, Marker()}, 3);
    };
    // Joins only the two records that start unset, so a change done by half would show as one "AA"
    // beside one code of today.
    auto given = [&] { return OnDisk(1).DataSinceCode() + "|" + OnDisk(3).DataSinceCode(); };
    lay();
    const DefaultRange range = DefaultDateRange(ws);
    EXPECT_EQ(range.fileError, 0);
    EXPECT_EQ(range.from, "08-25-08");
    EXPECT_EQ(given(), ws.dates.dj + "|" + ws.dates.dj);
    EXPECT_EQ(OnDisk(2).DataSinceCode(), EncodeDayNumber(25));

    const StopPoints points = ExpectWholeOrNone(
        lay, [&] { DefaultDateRange(ws); }, given);
    // Without a single write there would be no point to stop at, and the check above would prove
    // nothing.
    EXPECT_GT(points.writes, 0u);
}

TEST_F(AnalysisDatesTest, AReportRunsOnlyOnTwoDatesInOrder) {
    const DateCheckResult run = CheckAnalysisDates(ws, "09-01-08", "09-01-08");
    EXPECT_EQ(run.check, DateCheck::Run);
    // Day 1 is 1 August, so 1 September is 31 + 1 = 32. Equal dates make a valid range of one day.
    EXPECT_EQ(run.fromDay, 32);
    EXPECT_EQ(run.toDay, 32);

    // The answers are used in turn: Ok for the empty date, Yes for the first reversed pair, which
    // sets flip, and No for the second, which leaves it false. The valid range above asked
    // nothing, hence three messages in all.
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Yes, MsgAnswer::No};
    EXPECT_EQ(CheckAnalysisDates(ws, "", "09-01-08").check, DateCheck::NotDates);
    const DateCheckResult flip = CheckAnalysisDates(ws, "09-02-08", "09-01-08");
    EXPECT_EQ(flip.check, DateCheck::FromAfterTo);
    EXPECT_TRUE(flip.flip);
    EXPECT_FALSE(CheckAnalysisDates(ws, "09-03-08", "09-01-08").flip);
    ASSERT_EQ(fakes.prompter.messages.size(), 3u);
    EXPECT_EQ(fakes.prompter.messages[1].text, std::string(kFlipDatesPrompt));
    EXPECT_EQ(fakes.prompter.messages[1].title, std::string(kCheckDatesTitle));
}

// 29 February in a school year without one is no date: the report is
// refused with the window's own message, not with the year's start.
TEST_F(AnalysisDatesTest, TheTwentyNinthOfFebruaryOfAYearWithoutOneIsNoDate) {
    // The February of the school year opening in 2008 lies in 2009, which has 28 days. The date is
    // tried in each box, since either one alone must stop the report.
    ws.dates.OpenYear = 2008;
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    EXPECT_EQ(CheckAnalysisDates(ws, "02-29", "03-01").check, DateCheck::NotDates);
    EXPECT_EQ(CheckAnalysisDates(ws, "09-01", "02-29").check, DateCheck::NotDates);
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[0].text, kNotDatesMessage);
    EXPECT_EQ(fakes.prompter.messages[1].text, kNotDatesMessage);
}

// A program left open past the year's last day still proposes the year's
// own first day and analyses the year.
TEST_F(AnalysisDatesTest, LeftOpenPastTheYearsLastDayTheYearIsStillAnalysed) {
    StudentRecord a = Student("Ames A");
    a.SetDataSinceCode(EncodeDayNumber(1));
    OpenStudents({a, Marker()}, 1);
    ws.dates.OpenYear = 2008;
    fakes.clock.Set(2009, 7, 31);
    // TODAY runs while the clock shows the year's last day. The clock then moves on a day without
    // a second call, so ws.dates still belongs to the old year when the range is asked for.
    ASSERT_TRUE(TODAY(ws.dates, fakes.clock));
    fakes.clock.Set(2009, 8, 1);
    const DefaultRange range = DefaultDateRange(ws);
    EXPECT_EQ(range.from, "08-01-08");
    EXPECT_EQ(range.to, "07-31-09");
    const DateCheckResult run = CheckAnalysisDates(ws, range.from, range.to);
    EXPECT_EQ(run.check, DateCheck::Run);
    EXPECT_EQ(run.fromDay, 1);
    // From 1 August 2008 to 31 July 2009 there are 365 days, numbered from 1.
    EXPECT_EQ(run.toDay, 365);
    EXPECT_TRUE(fakes.prompter.messages.empty());
}

TEST(AnalysisGrades, SelectedGradesAndTheirLine) {
    // The flags go by position in the span: the second is false, so '6' drops out of "K678".
    EXPECT_EQ(SelectedGrades("K678", {true, false, true, true}), "K78");
    struct Case {
        const char* selected;
        const char* line;
    };
    // Only the full span reads "Whole School"; "678" is spelt out although just Kindergarten is
    // missing. One numbered grade takes the singular, and "K7" the plural.
    for (const Case& c :
         {Case{"K678", "Whole School"}, Case{"678", "6th, 7th and 8th grades"}, Case{"7", "7th grade"},
          Case{"K", "Kindergarten"}, Case{"K7", "Kindergarten and 7th grades"}})
        EXPECT_EQ(GradeLine("K678", c.selected, true, false), c.line) << c.selected;
}

}  // namespace
}  // namespace varsen::test
