/*
 * Checks the ranking of students by demerits and Bravo points, the lists made from it, and the
 * award of bonus points to the students on such a list. The fixture writes seven students whose
 * totals are worked out beside them, and ScanRankOrder turns these into entries that carry the
 * record number. From the entries come the screen lines, the printout, the export and the bonus
 * list, which must agree on the students. BonusAwardTest goes on from the bonus list to the files
 * and checks the entries written, the requests sent, the refusals, and the outcome when the
 * program stops between two writes.
 */
#include <gtest/gtest.h>

#include "analysis/BonusPoints.h"
#include "analysis/RankOrder.h"
#include "store/ChangeJournal.h"
#include "store/StoreFilesFixture.h"
#include "store/changes/Requests.h"
#include "store/records/History.h"
#include "support/OutboxRequests.h"

namespace varsen::test {
namespace {

class RankOrderTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ws.site.InfractionCodes = "0bc";
        // Demerits stand in the same positions as the codes: "0" is worth 0, "b" 2 and "c" 5.
        ws.site.InfractionDemerits = "025";
        ws.settings.GradeSpan = "789";
        ws.requests = &requests;
        // Has to be set before the records are built, because the lambda dates the cells from it.
        today = DecodeDayNumber(ws.dates.dj);
        // Cell i is dated i days before today, which keeps a history newest first. The default
        // flags are those of a student who is not withdrawn.
        const auto student = [&](const std::string& name, const char* grade,
                                 const std::vector<std::string>& cells, const char* flags = "??????") {
            StudentRecord r = Student(name);
            r.SetGradeCode(grade);
            r.SetFlags(flags);
            for (std::size_t i = 0; i < cells.size(); ++i)
                r.SetCell(i, Cell(cells[i], today - static_cast<int>(i)));
            return r;
        };
        // Demerits, demerits less Bravo points, Bravo points:
        records = {
            student("Ames Al", "7", {"Dabb@.", "Bo1..4"}),            // 2, -2, 4
            student("Bell Bo", "8", {"Dabc@.", "Dabc@.", "Dabb@."}),  // 12, 12, 0
            student("Cole Cy", "7", {"Dabc@.", "Xabc@."}),            // 5 (deleted entry adds nothing)
            student("Dunn Di", "7", {"Dabc@.", "Bo1..5", "Bo1..5"}),  // 5, -5, 10
            student("Egan Ed", "7", {"Dabc@.", "Dabc@."}, "??W???"),  // withdrawn: left out
            student("Fox Fay", "8", {}),                              // 0 everywhere
            student("Gray Gus", "9", {"Dabc@."}),                     // grade not chosen
        };
        records.push_back(Marker());
        OpenStudents(records, 7);
    }
    // The grades are fixed at "78", which keeps Gray of grade 9 out of the lists.
    RankOptions Options(BravoRule bravo, RankOrder order, RankCut cut = RankCut::Whole, int n = 0) {
        const DefaultRange whole = DefaultDateRange(ws);
        const DateCheckResult range = CheckAnalysisDates(ws, whole.from, whole.to);
        EXPECT_EQ(range.check, DateCheck::Run);
        RankOptions o;
        o.bravo = bravo;
        o.order = order;
        o.cut = cut;
        // Both limits get the same number, and the cut decides which of them applies.
        o.top = o.max = n;
        o.grades = "78";
        o.fromDay = range.fromDay;
        o.toDay = range.toDay;
        return o;
    }
    // Within this fixture the name hides the Lines that other tests call with a file name.
    static std::vector<std::string> Lines(const std::vector<RankEntry>& list) {
        std::vector<std::string> lines;
        for (const RankEntry& e : list)
            lines.push_back(RankLine(e));
        return lines;
    }
    static std::vector<std::string> Names(const std::vector<RankEntry>& list) {
        std::vector<std::string> names;
        for (const RankEntry& e : list)
            names.push_back(e.name);
        return names;
    }

    int today = 0;
    std::vector<StudentRecord> records;
    RecordingRequests requests;
};

// Ranked by the number, then the name: negative totals stand below 0, ties in
// name order (reverse name order when descending).
TEST_F(RankOrderTest, RanksByTotalThenNameInEachOrder) {
    struct Case {
        BravoRule bravo;
        RankOrder order;
        std::vector<std::string> lines;
    };
    // Cole and Dunn tie at 5 when Bravo points are passed over, so their order shows the tie rule:
    // Cole first when ascending, Dunn first when descending.
    const std::vector<Case> cases{
        {BravoRule::Subtract,
         RankOrder::Ascending,
         {"  -5 Dunn, Di", "  -2 Ames, Al", "   0 Fox, Fay", "   5 Cole, Cy", "  12 Bell, Bo"}},
        {BravoRule::Subtract,
         RankOrder::Descending,
         {"  12 Bell, Bo", "   5 Cole, Cy", "   0 Fox, Fay", "  -2 Ames, Al", "  -5 Dunn, Di"}},
        {BravoRule::Subtract,
         RankOrder::Alphabetical,
         {"  -2 Ames, Al", "  12 Bell, Bo", "   5 Cole, Cy", "  -5 Dunn, Di", "   0 Fox, Fay"}},
        {BravoRule::PassOver,
         RankOrder::Ascending,
         {"   0 Fox, Fay", "   2 Ames, Al", "   5 Cole, Cy", "   5 Dunn, Di", "  12 Bell, Bo"}},
        {BravoRule::PassOver,
         RankOrder::Descending,
         {"  12 Bell, Bo", "   5 Dunn, Di", "   5 Cole, Cy", "   2 Ames, Al", "   0 Fox, Fay"}},
        {BravoRule::Only,
         RankOrder::Descending,
         {"  10 Dunn, Di", "   4 Ames, Al", "   0 Fox, Fay", "   0 Cole, Cy", "   0 Bell, Bo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "bravo " << static_cast<int>(c.bravo) << " order " << static_cast<int>(c.order));
        EXPECT_EQ(Lines(ScanRankOrder(ws, Options(c.bravo, c.order))), c.lines);
    }
    // Every line keeps its own record number.
    const RankOptions alphabetical = Options(BravoRule::PassOver, RankOrder::Alphabetical);
    // The options are built before the log is cleared, so the log holds the calls of the scan
    // alone.
    timers.calls.clear();
    const std::vector<RankEntry> list = ScanRankOrder(ws, alphabetical);
    ASSERT_EQ(list.size(), 5u);
    // Dunn is record 4 and Fox record 6. The gap is Egan, record 5, who is withdrawn, so a place
    // in the list cannot stand in for a record number.
    EXPECT_EQ(list[3].recordNumber, 4);
    EXPECT_EQ(list[4].recordNumber, 6);
    EXPECT_EQ(timers.calls, "stop ");  // stopped for the scan, left stopped
}

// Only "/" ends a student's walk: a cell that begins with a blank is passed
// over and the entries behind it count. The out-of-order guard takes its
// date from the cells that are dated only, so an old parent contact before a
// link does not make the older extension record look out of order.
TEST_F(RankOrderTest, BlankCellsAndUndatedKindsLeaveTheRestOfTheHistoryCounted) {
    const auto cell = [&](const std::string& head, int age) { return Cell(head, today - age); };
    struct Case {
        const char* what;
        std::vector<std::string> history, extension;
        int total;
    };
    // The second case gives 5 + 5 + 2 = 12: the contact 40 days old is not used as the date to
    // compare with, so the extension entries of 20 and 21 days pass. In the third, the infraction
    // of 30 days is such a date, and the newer entry of 20 days behind the link is left out.
    const std::vector<Case> cases{
        {"a cell beginning with a blank", {cell("Dabc@.", 1), cell(" abc@.", 2), cell("Dabc@.", 3)}, {}, 10},
        {"a parent contact older than the extension record",
         {cell("Dabc@.", 1), cell("Cab3..", 40), ExtensionLinkCell(2)},
         {cell("Dabc@.", 20), cell("Dabb@.", 21)},
         12},
        {"an extension record out of order is still passed over",
         {cell("Dabc@.", 30), ExtensionLinkCell(2)},
         {cell("Dabc@.", 20)},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StudentRecord student = Student("Hale Hal");
        student.SetGradeCode("7");
        for (std::size_t i = 0; i < c.history.size(); ++i)
            student.SetCell(i, c.history[i]);
        std::string cells;
        for (const std::string& e : c.extension)
            cells += e;
        // The unused places are filled with "/", the sign that ends the walk, up to the full
        // length of an extension record.
        cells.resize(kExtensionCells * kHistoryCellLength, '/');
        ws.store.students.Close();
        ws.store.extensions.Close();
        // The counter is the first record of the file and the spilled cells are the second, which
        // is why the histories link to record 2. Both store files are closed before the file is
        // replaced.
        dir.Write("extend.dat", ExtensionRecord::Counter(2).Bytes() +
                                    ExtensionRecord::FromSpill(cells, student.StudentName()).Bytes());
        OpenStudents({student, Marker()}, 1);
        const std::vector<RankEntry> list =
            ScanRankOrder(ws, Options(BravoRule::PassOver, RankOrder::Descending));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].total, c.total);
    }
}

TEST_F(RankOrderTest, RankLineKeepsTheLastFourCharactersOfALongTotal) {
    // The total has four places: 12345 loses its first digit, while -123 just fits with its sign.
    EXPECT_EQ(RankLine({1, 12345, "Baker, Ann", ""}), "2345 Baker, Ann");
    EXPECT_EQ(RankLine({1, -123, "Baker, Ann", ""}), "-123 Baker, Ann");
}

// The bonus list takes every total up to the limit, in the program's one
// list order (case aside, "_" after the letters).
TEST_F(RankOrderTest, BonusListTakesTotalsUpToTheLimitInListOrder) {
    const std::vector<RankEntry> shown{
        {1, 3, "bell, Bo", ""}, {2, 4, "Ames, Al", ""}, {3, -2, "_Test, Ty", ""}, {4, 2, "Zorn, Zo", ""}};
    // The limit itself is included, so a total of 3 is listed and Ames with 4 is not.
    EXPECT_EQ(Names(BonusCandidates(shown, 3)),
              (std::vector<std::string>{"bell, Bo", "Zorn, Zo", "_Test, Ty"}));
}

// Top n and Max cut one list, and display, printout, export and bonus list
// all hold the same students: the n lowest ascending, the n highest descending.
TEST_F(RankOrderTest, TopAndMaxGiveTheSameStudentsEverywhere) {
    struct Case {
        RankOrder order;
        RankCut cut;
        int n;
        std::vector<std::string> names;
    };
    // Top takes a number of students and Max takes a highest total. Max 0 gives Dunn at -5, Ames
    // at -2 and Fox at 0. Top 20 asks for more students than there are and gets all five, and Top
    // 0 gets none.
    const std::vector<Case> cases{
        {RankOrder::Ascending, RankCut::Top, 2, {"Dunn, Di", "Ames, Al"}},
        {RankOrder::Descending, RankCut::Top, 2, {"Bell, Bo", "Cole, Cy"}},
        {RankOrder::Descending,
         RankCut::Top,
         20,
         {"Bell, Bo", "Cole, Cy", "Fox, Fay", "Ames, Al", "Dunn, Di"}},
        {RankOrder::Descending, RankCut::Top, 0, {}},
        {RankOrder::Ascending, RankCut::Max, 0, {"Dunn, Di", "Ames, Al", "Fox, Fay"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "order " << static_cast<int>(c.order) << " n " << c.n);
        const std::vector<RankEntry> shown =
            ScanRankOrder(ws, Options(BravoRule::Subtract, c.order, c.cut, c.n));
        EXPECT_EQ(Names(shown), c.names);

        // The surface is shared by the cases, so what the last one drew has to go first.
        fakes.printer.items.clear();
        PagePrinter page(fakes.printer, ws.settings);
        const RankPrintout printout{false, "08-01-08", "10-15-08", shown};
        PrintRankList(page, printout);
        std::vector<std::string> printed;
        for (const auto& item : fakes.printer.items) {
            // A row has four characters before the dash, and its name starts at position 12.
            // Headings do not have a dash in that place and are skipped.
            if (item.text.find(" - ") == 4)
                printed.push_back(item.text.substr(12));
        }
        EXPECT_EQ(printed, c.names);

        const std::vector<std::string> exported = RankExportLines(printout);
        ASSERT_EQ(exported.size(), 3 + c.names.size());
        for (std::size_t k = 0; k < c.names.size(); ++k) {
            const std::string& name = c.names[k];
            // The export splits the name at the comma into two fields, so the part before the
            // comma is looked for.
            EXPECT_NE(exported[3 + k].find(name.substr(0, name.find(','))), std::string::npos);
        }

        // The limit of 99 is above the highest total, 12, so the bonus list drops nobody and
        // differs in order alone.
        std::vector<std::string> bonus = Names(BonusCandidates(shown, 99));
        std::vector<std::string> sorted = c.names;
        // A plain sort gives the program's list order here because the names start with different
        // capital letters.
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(bonus, sorted);
    }
}

TEST_F(RankOrderTest, ExportLinesAreQuotedFieldsOfRankTotalAndName) {
    // The first value selects the Bravo points headings. The record numbers 4, 6 and 7 must not
    // appear in the lines, which are numbered by place.
    const RankPrintout printout{
        true,
        "08-01-08",
        "10-15-08",
        {{4, -2, "Van Dyke, Ann", ""}, {6, 7, "Cher", ""}, {7, 3, "O\"Hara, Jo", ""}}};
    // A name without a comma gives one field instead of two. A quote inside a name is doubled and
    // its field is put in quotes.
    const std::vector<std::string> expected{
        ",,,=== Total Bravo Points ===",
        ",,,Rank Order of Students by Bravo Points From: 08-01-08 To: 10-15-08",
        "",
        " 1,-2,Van Dyke,Ann",
        " 2,7,Cher",
        " 3,3,\"O\"\"Hara\",Jo",
    };
    EXPECT_EQ(RankExportLines(printout), expected);
}

// Nine names print in three columns of three, eight in four columns of two.
TEST_F(RankOrderTest, BonusListPrintsInColumns) {
    fakes.printer.pageWidth = 12240;  // a letter-size page holds four columns
    for (const auto& [count, rows] : std::vector<std::pair<int, int>>{{9, 3}, {8, 2}}) {
        fakes.printer.items.clear();
        std::vector<RankEntry> list;
        for (int i = 0; i < count; ++i)
            list.push_back({i + 1, 0, "Name " + std::to_string(i), ""});
        PagePrinter page(fakes.printer, ws.settings);
        PrintBonusList(page, list, {"2", "10-15-08"}, 2);
        std::vector<int> xs;
        for (const auto& item : fakes.printer.items) {
            if (item.text.starts_with("Name "))
                xs.push_back(item.x);
        }
        ASSERT_EQ(xs.size(), static_cast<std::size_t>(count));
        // Names run down a column before the next one starts. With nine names and three rows, name
        // 3 is the first of the second column, at 750 + 2750 = 3500.
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(xs[static_cast<std::size_t>(i)], 750 + 2750 * (i / rows))
                << count << " names, name " << i;
        EXPECT_EQ(fakes.printer.TextsOnPage(1)[3],
                  std::to_string(count) + " Students awarded 2 points on 10-15-08");
    }
}

class BonusAwardTest : public RankOrderTest {
protected:
    // The limit of 99 keeps the whole ranking, so the list holds the five students of grades 7 and
    // 8 who are not withdrawn, in name order.
    std::vector<RankEntry> List() {
        return BonusCandidates(ScanRankOrder(ws, Options(BravoRule::PassOver, RankOrder::Descending)), 99);
    }
    // The points have to be a single digit, or the entry would outgrow the eight characters of a
    // cell.
    std::string Bonus(int points, int day) { return "Bo1.." + std::to_string(points) + EncodeDayNumber(day); }
};

// Two students whose names agree in the first 19 characters each get their
// own entry: the award goes by record number, not by the shortened name.
TEST_F(BonusAwardTest, StudentsWithTheSameShortenedNameEachGetTheirOwnAward) {
    const std::string longA = "Abercrombie-Smythe Alexander";
    const std::string longB = "Abercrombie-Smythe Alexandra";
    // Guards the test data: if the names differed earlier, the test would no longer try what it is
    // meant to.
    ASSERT_EQ(longA.substr(0, 19), longB.substr(0, 19));
    records[0] = Student(longA);
    records[0].SetGradeCode("7");
    records[1] = Student(longB);
    records[1].SetGradeCode("7");
    OpenStudents(records, 7);

    const std::vector<RankEntry> list = List();
    // Confirms that the list really shows two equal names, which leaves the record number as the
    // one thing that tells the students apart.
    ASSERT_EQ(list[0].name, list[1].name);
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    const BonusAward award = AwardBonusPoints(ws, list, {"3", ws.dates.dt});
    EXPECT_EQ(award.awarded, 5);
    // These are the records on the list: 5 is withdrawn and 7 is in grade 9. An award dated today
    // goes in front of the entries already there for that day.
    for (long n : {1, 2, 3, 4, 6})
        EXPECT_EQ(OnDisk(n).Cell(0), Bonus(3, today)) << n;
    // An empty second cell shows that neither student got both awards.
    EXPECT_EQ(OnDisk(1).Cell(1), "////////");
    EXPECT_EQ(OnDisk(2).Cell(1), "////////");
    EXPECT_EQ(OnDisk(5).Cell(0), records[4].Cell(0));  // withdrawn, not listed
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{
                  "Are you sure you would like to give 5 students 3 Bravo Points on " + ws.dates.dt + "?",
                  std::string(kBonusAwardedMessage)}));
    EXPECT_TRUE(requests.sent.empty());  // a stand-alone workstation sends nothing
    // No student is left current: a current record stops the publisher.
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
}

TEST_F(BonusAwardTest, AnEditorSendsEachEntryAndASubscriberOrContributorWritesNothing) {
    // The list is made once and serves all the awards of this test, as an award does not change
    // the record numbers.
    const std::vector<RankEntry> list = List();
    ws.paths.NetUserStatus = "Edit";
    ws.paths.UserId = "co1";
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    // Dated a day earlier than each student's newest entry: put in date order.
    const int earlier = today - 1;
    const std::string date = "10-14-08";
    ASSERT_EQ(AwardBonusPoints(ws, list, {"1", date}).awarded, 5);
    ASSERT_EQ(requests.sent.size(), 5u);
    // Requests follow the order of the list, and each holds the new entry followed by the identity
    // of its student.
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(requests.sent[i].code, "EVE");
        EXPECT_EQ(requests.sent[i].fields,
                  std::vector<std::string>{Bonus(1, earlier) + StudentIdent(OnDisk(list[i].recordNumber))});
    }
    EXPECT_EQ(OnDisk(1).Cell(0), records[0].Cell(0));  // Ames' newest entry stays in front
    // Ames already has a Bravo entry of this day in cell 1. The new one goes in front of it and
    // behind the infraction of today.
    EXPECT_EQ(OnDisk(1).Cell(1), Bonus(1, earlier));
    // Fox has no entries, so the award becomes the first one whatever its date.
    EXPECT_EQ(OnDisk(6).Cell(0), Bonus(1, earlier));
    EXPECT_EQ(OnDisk(1).EditMark(), "X");

    // Points are entries of the discipline history, which a contributor
    // does not change.
    const std::string before = dir.Read("maindata.dat");
    for (const char* role : {"Subscribe", "Contribute"}) {
        SCOPED_TRACE(role);
        ws.paths.NetUserStatus = role;
        fakes.prompter.messages.clear();
        // A single answer is enough, because a refused role does not reach the question.
        fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_EQ(AwardBonusPoints(ws, list, {"1", date}).awarded, 0);
        EXPECT_EQ(dir.Read("maindata.dat"), before);
        // The five requests are those of the editor's award above, so the number must not grow.
        EXPECT_EQ(requests.sent.size(), 5u);
        ASSERT_EQ(fakes.prompter.messages.size(), 1u);  // the privilege warning, no question
        EXPECT_EQ(fakes.prompter.messages[0].title, kPrivilegeExceededTitle);
    }
}

// Stopped at any write, the award is given to every listed student once or to
// none; an editor's requests reach the publisher exactly when it is given;
// the start that completes it tells the user, once.
TEST_F(BonusAwardTest, AnAwardStoppedAtAnyWriteIsGivenToEveryStudentOrToNone) {
    ws.paths.NetUserStatus = "Edit";
    ws.paths.UserId = "co1";
    const std::vector<RankEntry> list = List();
    // Puts the files and the recorded requests back to the state before the award. The bytes
    // written have to equal what the fixture made, because later states are compared with the copy
    // taken in before.
    auto reset = [&] {
        ws.store.students.Close();
        ws.store.extensions.Close();
        dir.Write("extend.dat", ExtensionRecord::Counter(1).Bytes());
        OpenStudents(records, 7);
        ForgetRequests(requests, dir.Path());
    };
    // Student and extension files are read as one text, so a change to either one shows in the
    // comparison.
    auto files = [&] { return dir.Read("maindata.dat") + dir.Read("extend.dat"); };
    auto award = [&] { AwardBonusPoints(ws, list, {"1", "10-14-08"}); };
    const std::string before = files();
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    // One undisturbed run gives both the number of writes to stop at and the finished state that
    // the stopped runs are held against.
    const std::size_t writes = WritesOf(award);
    const std::string after = files();
    ASSERT_EQ(requests.sent.size(), 5u);

    // Starts at 0, where the program stops before anything is written, and ends one write short of
    // a complete run.
    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped at write " + std::to_string(stop + 1) + " of " + std::to_string(writes));
        reset();
        StoppedAfter(stop, {MsgAnswer::Yes}, award);
        // A second workspace on the same files plays the program starting again, with nothing left
        // in memory from the stopped run.
        Workspace next;
        WireWorkspace(next);
        fakes.prompter.answers = {MsgAnswer::Ok};
        const bool finished = FinishInterruptedChanges(next).finished > 0;
        // When nothing had to be finished, the Ok was not used. It is removed so that it cannot
        // answer a message of the next round.
        fakes.prompter.answers.clear();
        // Given once the change is written, whether its journal was left or not.
        const bool given = files() == after;
        EXPECT_TRUE(given || files() == before);
        // A start that reports a completed award must have left the finished files. The reverse
        // need not hold, because the stopped run may have completed the change itself.
        EXPECT_TRUE(given || !finished);
        // Five requests or none: the publisher must not hear of an award that was not given, nor
        // miss one that was.
        EXPECT_EQ(RequestsMade(requests, dir.Path()).size(), given ? 5u : 0u);
        EXPECT_EQ(MessageTexts(), finished
                                      ? std::vector<std::string>{"The program stopped while it was giving 5 "
                                                                 "students 1 Bonus Bravo Point on 10-14-08. "
                                                                 "The award was completed when the program "
                                                                 "started again: each of them has the points "
                                                                 "once. Please do not award them again."}
                                      : std::vector<std::string>{});
        fakes.prompter.messages.clear();
    }
}

TEST_F(BonusAwardTest, ChecksThePointsAndTheDateBeforeAnything) {
    // The refused values are a number below the allowed points, one above them, a text of two
    // digits and an empty text.
    for (const BonusForm& form : {BonusForm{"0", "10-15-08"}, BonusForm{"6", "10-15-08"},
                                  BonusForm{"12", "10-15-08"}, BonusForm{"", "10-15-08"}}) {
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_FALSE(CheckBonusForm(ws, form));
        ASSERT_EQ(MessageTexts(), std::vector<std::string>{std::string(kBonusPointsMessage)});
    }
    fakes.prompter.messages.clear();
    const std::string before = dir.Read("maindata.dat");
    const std::vector<RankEntry> list = List();
    // One answer for one message: a bad date is refused before the question whether to give the
    // points.
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_FALSE(AwardBonusPoints(ws, list, {"2", "13-45"}).confirmed);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{std::string(kBonusDateMessage)});
    EXPECT_EQ(dir.Read("maindata.dat"), before);

    // The date follows the rule of every box that dates an entry.
    const std::string notADate(kBonusDateMessage);
    // The first seven are not dates in form: empty, far too long, or holding signs, format
    // directives, control characters or bytes outside ASCII. The last two can be read as dates but
    // lie outside the allowed days. Tomorrow, 10-16-08, has a message of its own, and so has a day
    // outside the school year.
    const std::vector<std::pair<std::string, std::string>> dates = {
        {"", notADate},
        {std::string(5000, '1'), notADate},
        {"-1", notADate},
        {"%s%n", notADate},
        {"\t", notADate},
        {"10-14\r\n", notADate},
        {"\xe9t\xe9", notADate},
        {"10-16-08", std::string(kBonusAfterTodayMessage)},
        {"1-1-1", std::string(kBonusOutsideYearMessage)},
    };
    for (const auto& [date, message] : dates) {
        // The label is cut to eight characters so that the text of 5000 digits does not fill the
        // test output.
        SCOPED_TRACE(date.substr(0, 8));
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_FALSE(AwardBonusPoints(ws, list, {"2", date}).confirmed);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{message});
        EXPECT_EQ(dir.Read("maindata.dat"), before);
    }
    // A single point reads "Bravo Point", where the award of 3 above reads "Bravo Points".
    EXPECT_EQ(BonusQuestion(1, {"1", "10-15-08"}, 1),
              "Are you sure you would like to give 1 students 1 Bravo Point on 10-15-08?");
}

}  // namespace
}  // namespace varsen::test
