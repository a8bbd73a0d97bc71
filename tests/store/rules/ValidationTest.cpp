/*
 * Tests the validation that works out a student's derived fields from the history: total demerits,
 * consequence byte, stage marks, restart code and flags. The rule is handed a record with its
 * number and files, walks the history through its chain of extension records, updates the record
 * in memory and writes it to the student file. The driver that takes the whole workspace runs the
 * same validation, but also has a closed extension file reopened and tells the user of trouble.
 * The tests set up a history, validate, and compare the fields in memory with those on file.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "store/RulesFixture.h"
#include "store/WorkspaceRules.h"
#include "store/records/History.h"
#include "store/rules/Validation.h"
#include "store/rules/VarsenRules.h"

namespace varsen {
namespace {

class Validation : public test::RulesFixture {
protected:
    // Extension record n holding `cells` (up to 14), as a spill writes it.
    void PutExtension(long n, const std::vector<std::string>& cells) {
        std::string raw;
        for (const std::string& c : cells)
            raw += c;
        // An assertion that fails here ends only this helper; the calling test is marked as failed
        // but goes on.
        ASSERT_EQ(
            ws.store.extensions.Write(n, ExtensionRecord::FromSpill(raw, Student().StudentName()).Bytes()),
            0);
    }
    StudentRecord Stored() const { return StudentRecord(ws.store.students.Read(1)); }
    // The rule itself, on the current student: no reopening, no telling.
    ValidationResult Validate() {
        return ValidateStudentRecord(CurrentStudentTarget(ws.store), ws.site, ws.settings, ws.dates);
    }
};

TEST_F(Validation, DerivedFieldsFollowTheHistory) {
    // A case names what matters to it and leaves the rest to the defaults. The mask allows stages
    // by bit: 254 has bits 1 to 7 set, 10 has bits 1 and 3, and 1 has no stage bit, so that a
    // detention under it still costs 3 demerits but leaves the byte at 0.
    struct Case {
        const char* name;
        std::vector<std::string> cells;
        int mask = 254;
        // Planted in the byte before the validation. With three detentions stage 3 gives 8 and the
        // 1 already there stays, making 9; with an empty history a 9 goes to 0.
        int byteBefore = 0;
        const char* request = "x";
        // Today is age 0, so a window of 7 days holds ages 0 to 6: of two detentions aged 6 and 7
        // days only the first adds its 5. Values over 14 act as 14, so at 40 an entry 20 days old
        // still adds nothing.
        int nonProgDays = 7;
        const char* demerits;
        int byte;
        const char* marks;
        std::string restart = "--";
        const char* flags = "??????";
    };
    // The two detentions before this entry still cost 3 + 2 = 5 demerits, but they no longer reach
    // a stage and the byte stays 0.
    const std::string fresh = "FRESH-" + EncodeDayNumber(today);
    // This entry adds 3 of its own to the 5 and 3 of the detentions before it, which makes the 11
    // expected below.
    const std::string force3 = "FORCE3" + EncodeDayNumber(today - 1);
    // The detention codes a, b, c and d weigh 3, 2, 1 and 5. Stage n sets bit n: one progressive
    // detention gives 2, two give 4, three give 8. The nine in the last case stop at stage 7,
    // which is 128, the highest bit of the byte. In the restart case 3 + 2 count, and the
    // detention older than the marker does not.
    const std::vector<Case> cases = {
        {.name = "empty history", .cells = {}, .byteBefore = 9, .demerits = "0", .byte = 0, .marks = "..4"},
        {.name = "three progressive detentions",
         .cells = {D('a', 1), D('b', 2), D('c', 3)},
         .byteBefore = 1,
         .demerits = "6",
         .byte = 9,
         .marks = "\\.4"},
        {.name = "mask of stages 1 and 3",
         .cells = {D('a', 1), D('b', 2), D('c', 3)},
         .mask = 10,
         .demerits = "6",
         .byte = 8,
         .marks = "\\+4"},
        {.name = "mask without stages",
         .cells = {D('a', 1)},
         .mask = 1,
         .demerits = "3",
         .byte = 0,
         .marks = "\\+4"},
        {.name = "non-progressive detention inside its window",
         .cells = {D('d', 6, '@'), D('d', 7, '@')},
         .demerits = "5",
         .byte = 0,
         .marks = "\\+4"},
        {.name = "Bravo points never make demerits negative",
         .cells = {Cell('B', "ab", '.', '.', '5', 0), D('a', 1)},
         .demerits = "0",
         .byte = 2,
         .marks = "\\.4"},
        {.name = "FORCE 3 yesterday",
         .cells = {force3, D('d', 2), D('a', 3)},
         .demerits = "11",
         .byte = 4,
         .marks = "\\.4"},
        {.name = "FRESH today",
         .cells = {fresh, D('a', 1), D('b', 2)},
         .demerits = "5",
         .byte = 0,
         .marks = "\\+4"},
        {.name = "restart marker in cell 3",
         .cells = {D('a', 1), D('b', 2), Cell('R', "o1", '0', '0', '7', 3), D('c', 4)},
         .demerits = "5",
         .byte = 4,
         .marks = "\\.4",
         .restart = EncodeDayNumber(today - 3)},
        {.name = "14 days old is out, 13 days old is in",
         .cells = {D('b', 13), D('a', 14)},
         .demerits = "2",
         .byte = 2,
         .marks = "\\.4"},
        {.name = "short window for the whole school",
         .cells = {D('a', 2), D('b', 5)},
         .request = "x!",
         .demerits = "3",
         .byte = 2,
         .marks = "\\.4",
         .flags = "!?????"},
        {.name = "window length above 14 held at 14",
         .cells = {D('d', 20, '@')},
         .nonProgDays = 40,
         .demerits = "0",
         .byte = 0,
         .marks = "\\+4"},
        {.name = "stage stays within the byte",
         .cells = {Cell('D', "@1", 'c', '1', 'X', 0), Cell('D', "@1", 'c', '1', 'X', 1),
                   Cell('D', "@1", 'c', '1', 'X', 2), Cell('D', "@1", 'c', '1', 'X', 3),
                   Cell('D', "@1", 'c', '1', 'X', 4), Cell('D', "@1", 'c', '1', 'X', 5),
                   Cell('D', "@1", 'c', '1', 'X', 6), Cell('D', "@1", 'c', '1', 'X', 7),
                   Cell('D', "@1", 'c', '1', 'X', 8)},
         .nonProgDays = 14,
         .demerits = "9",
         .byte = 128,
         .marks = "\\+4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new student, and the request and window length are set again below, so
        // nothing carries over from the case before.
        ws.store.CurrentStudent =
            StudentRecord::NewStudent("Lane Ruth", "AB", static_cast<std::uint8_t>(c.mask), false);
        SetHistory(c.cells);
        Student().SetConsequenceByte(static_cast<std::uint8_t>(c.byteBefore));
        // Old values are planted so that a change shows: the marks differ afterwards in some cases
        // only, while ZZ must become AA in each.
        Student().SetStageMarks("\\+4");
        Student().SetReserved16("ZZ");
        ws.settings.SpecialRequest = c.request;
        ws.site.NonProgDays = c.nonProgDays;

        ValidationResult r = Validate();
        ASSERT_TRUE(r.Ok());
        EXPECT_TRUE(r.written);
        EXPECT_EQ(TrimBlanks(Student().Demerits()), c.demerits);
        EXPECT_EQ(Student().ConsequenceByte(), c.byte);
        EXPECT_EQ(Student().StageMarks(), c.marks);
        EXPECT_EQ(Student().RestartCode(), c.restart);
        EXPECT_EQ(Student().Flags(), c.flags);
        EXPECT_EQ(Student().Reserved16(), "AA");
        EXPECT_EQ(Stored(), Student());
    }
}

TEST_F(Validation, ShortWindowByGradeAndFadingBeforeCounting) {
    // The grade is looked for within the string, so A is found in 9A and the student gets the
    // short window without a request.
    ws.settings.ShortWindowGrades = "9A";
    Student().SetGradeCode("A");
    ws.site.FadingDays = 3;
    ws.site.FadingInfractionCodes = "d";
    SetHistory({D('a', 2), D('d', 2), D('b', 5)});
    ValidationResult r = Validate();
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.fadedRemoved, 0);  // 2 days old: not yet faded
    EXPECT_EQ(Student().Flags(), "!?????");
    EXPECT_EQ(TrimBlanks(Student().Demerits()), "8");  // b is outside the 3-day window

    // Now an age of 2 days is enough. The faded entry is taken out before the count and the cells
    // behind it move up, so b stands at index 1 and only the 3 of a is left.
    ws.site.FadingDays = 2;
    r = Validate();
    EXPECT_EQ(r.fadedRemoved, 1);
    EXPECT_EQ(Student().Cell(1), D('b', 5));
    EXPECT_EQ(TrimBlanks(Student().Demerits()), "3");
    EXPECT_EQ(Student().Flags(), "!?????");  // marked once
}

TEST_F(Validation, HistorySpanningAnExtensionChain) {
    // 40 entries, oldest first, all inside the window: three detentions that
    // end up in the oldest extension record, then minor infractions.
    const char detentions[] = "abc";
    for (int i = 0; i < 40; ++i) {
        // The division drops the remainder, so four entries share a date: the first are 12 days
        // old and the last, with 39 / 4 = 9, are 3 days old.
        const std::string date = EncodeDayNumber(today - (12 - i / 4));
        const char kind = i < 3 ? 'D' : 'T';
        const std::string code(1, i < 3 ? detentions[i] : 'p');
        ASSERT_TRUE(AddHistoryEntries(ws, code, date, "", "ab", kind).Ok());
    }
    // The counter gives the last record used. Record 1 is the counter itself, so 3 means that
    // records 2 and 3 hold the spills.
    ASSERT_EQ(ExtensionRecord(ws.store.extensions.Read(1)).CounterValue(), 3);  // two spills

    ValidationResult r = Validate();
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.chainEnd, HistoryWalkEnd::Complete);
    EXPECT_EQ(TrimBlanks(Student().Demerits()), "43");  // 3 + 2 + 1 + 37 x 1
    EXPECT_EQ(Student().ConsequenceByte(), 8);          // stage 3
    EXPECT_EQ(TallyHistoryPoints(Student(), ws.store.extensions, ws.site, ws.settings).StudentTotalDemerits,
              43);
    EXPECT_EQ(Stored(), Student());
}

TEST_F(Validation, SelfLinkedExtensionIsNeutralised) {
    SetHistory({D('a', 1), T('p', 2), "EXTE0002"});
    ASSERT_EQ(ws.store.extensions.Write(1, ExtensionRecord::Counter(2).Bytes()), 0);
    // The link to its own record takes the fourteenth cell. The thirteen entries before it weigh 2
    // each and would add 26 if they still counted.
    std::vector<std::string> cells(13, T('q', 3));
    cells.push_back("EXTE0002");
    PutExtension(2, cells);
    const std::string old = ws.store.extensions.Read(2);

    ValidationResult r = Validate();
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.neutralisedRecord, 2);
    // The empty cell now in front ends the walk there. It and the note push the old content back
    // by 8 + 17 = 25 characters, and the cut to 128 drops what sticks out, including the link that
    // began at offset 104.
    EXPECT_EQ(ws.store.extensions.Read(2), ("////////Looped on itself " + old).substr(0, 128));
    EXPECT_EQ(TrimBlanks(Student().Demerits()), "4");  // the neutralised record's entries no longer count
    EXPECT_EQ(Stored(), Student());

    // Every later reader stops there.
    r = Validate();
    EXPECT_EQ(r.neutralisedRecord, 0);
    EXPECT_EQ(r.chainEnd, HistoryWalkEnd::Complete);

    // A record whose first cell is its own link takes nothing from the cells before it.
    SetHistory({D('a', 1), T('p', 2), "EXTE0003"});
    PutExtension(3, {"EXTE0003"});
    r = Validate();
    EXPECT_EQ(r.neutralisedRecord, 3);
    EXPECT_EQ(TrimBlanks(Student().Demerits()), "4");
}

TEST_F(Validation, LoopThroughTwoRecordsEndsAndIsReported) {
    SetHistory({D('a', 1), "EXTE0002"});
    ASSERT_EQ(ws.store.extensions.Write(1, ExtensionRecord::Counter(3).Bytes()), 0);
    PutExtension(2, {T('p', 2), "EXTE0003"});
    PutExtension(3, {T('q', 3), "EXTE0002"});
    const std::string two = ws.store.extensions.Read(2), three = ws.store.extensions.Read(3);

    ValidationResult r = Validate();
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.chainEnd, HistoryWalkEnd::LinkLoop);
    // Record 2 is named because the walk reaches it a second time. The entries of both records
    // count once: 3 + 1 + 2 = 6.
    EXPECT_EQ(r.badRecord, 2);
    EXPECT_EQ(TrimBlanks(Student().Demerits()), "6");  // what was read before the loop counts
    EXPECT_TRUE(r.written);
    EXPECT_EQ(ws.store.extensions.Read(2), two);  // a loop is reported, not rewritten
    EXPECT_EQ(ws.store.extensions.Read(3), three);

    HistoryPoints points = TallyHistoryPoints(Student(), ws.store.extensions, ws.site, ws.settings);
    EXPECT_EQ(points.chainEnd, HistoryWalkEnd::LinkLoop);
    EXPECT_EQ(points.StudentTotalDemerits, 3 + 1 + 2);
}

TEST_F(Validation, WorksOnTheRecordItIsHandedAndLeavesTheCurrentStudentAlone) {
    const StudentRecord current = Student();
    StudentRecord other = StudentRecord::NewStudent("Moss Ada", "AB", 254, false);
    // Joined and padded by hand, since the fixture's SetHistory fills the current student, which
    // must stay untouched here.
    std::string history = D('a', 1) + D('b', 2);
    history.resize(kHistoryLength, '/');
    other.SetHistory(history);

    ValidationResult r = ValidateStudentRecord({other, 2, ws.store.students, ws.store.extensions}, ws.site,
                                               ws.settings, ws.dates);
    ASSERT_TRUE(r.Ok());
    EXPECT_TRUE(r.written);
    EXPECT_EQ(TrimBlanks(other.Demerits()), "5");
    EXPECT_EQ(StudentRecord(ws.store.students.Read(2)), other);
    EXPECT_EQ(Student(), current);
    EXPECT_EQ(ws.store.CurrentRecordNumber, 1);
}

TEST_F(Validation, LinkToRecordZeroIsReportedAndNothingIsWritten) {
    ws.support.Phone = "555-0100";
    SetHistory({D('a', 1), "EXTE0000"});
    // A total that does not fit the history is stored first, so that an unwanted write would show
    // as a change from 7.
    Student().SetDemerits("7");
    ASSERT_EQ(ws.store.students.Write(1, Student().Bytes()), 0);
    const StudentRecord before = Stored();

    // The rule tells nobody; the driver does.
    EXPECT_EQ(Validate().status, ValidationStatus::LinkZero);
    EXPECT_TRUE(fakes.prompter.messages.empty());
    fakes.prompter.answers = {MsgAnswer::Ok};
    ValidationResult r = ValidateStudentRecord(ws);
    EXPECT_EQ(r.status, ValidationStatus::LinkZero);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(Stored(), before);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    const MessageRequest& m = fakes.prompter.messages[0];
    EXPECT_EQ(m.text, "An error has been found in Lane Ruth's record. Please call 555-0100 for assistance.");
    EXPECT_EQ(m.title, "File needs to be repaired");
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
}

TEST_F(Validation, ClosedExtensionFileIsReopenedOrNothingIsWritten) {
    SetHistory({D('a', 1)});
    ASSERT_EQ(ws.store.students.Write(1, Student().Bytes()), 0);
    const StudentRecord before = Stored();
    ws.store.extensions.Close();

    int calls = 0;
    // The hook counts its calls and returns a code other than 0, so the extension file stays
    // closed and the driver has to give up.
    ws.openFiles = [&](Workspace&, OpenMode mode) {
        ++calls;
        EXPECT_EQ(mode, OpenMode::SkipCheck);
        return 53;  // the file cannot be found
    };
    // Only the driver reopens the files.
    EXPECT_EQ(Validate().status, ValidationStatus::ExtensionsClosed);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ValidateStudentRecord(ws).status, ValidationStatus::ExtensionsClosed);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Stored(), before);

    ws.openFiles = [&](Workspace& w, OpenMode) { return w.store.extensions.Open(dir / "extend.dat", 128); };
    ValidationResult r = ValidateStudentRecord(ws);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(TrimBlanks(Stored().Demerits()), "3");

    // Without a current record nothing is written.
    ws.store.CurrentRecordNumber = 0;
    SetHistory({D('d', 1)});
    r = ValidateStudentRecord(ws);
    EXPECT_FALSE(r.written);
    // With record number 0 the fields in memory are still worked out, giving 5, while record 1 on
    // file keeps its 3.
    EXPECT_EQ(TrimBlanks(Student().Demerits()), "5");
    EXPECT_EQ(TrimBlanks(Stored().Demerits()), "3");
}

// A repair or a download replaces extend.dat by rename while the program
// holds it open: the next validation reads the chain of the new file.
TEST_F(Validation, ExtensionFileReplacedBehindTheOpenHandleIsReadAfresh) {
    SetHistory({D('a', 1), "EXTE0002"});
    ASSERT_EQ(ws.store.extensions.Write(1, ExtensionRecord::Counter(2).Bytes()), 0);
    PutExtension(2, {T('p', 2)});
    ASSERT_TRUE(ValidateStudentRecord(ws).Ok());
    EXPECT_EQ(TrimBlanks(Stored().Demerits()), "4");  // 3 + 1

    {
        RecordFile replacement;
        ASSERT_EQ(replacement.Open(dir / "extend.new", kExtensionRecordLength), 0);
        ASSERT_EQ(replacement.Write(1, ExtensionRecord::Counter(2).Bytes()), 0);
        ASSERT_EQ(
            replacement.Write(2, ExtensionRecord::FromSpill(D('d', 2), Student().StudentName()).Bytes()), 0);
    }
    // The new file has the same name and counter but holds a d where the old one had a p. A chain
    // still read from the old file would give 4 again instead of 8.
    std::filesystem::rename(dir / "extend.new", dir / "extend.dat");

    ASSERT_TRUE(ValidateStudentRecord(ws).Ok());
    EXPECT_EQ(TrimBlanks(Stored().Demerits()), "8");  // 3 + 5
}

}  // namespace
}  // namespace varsen
