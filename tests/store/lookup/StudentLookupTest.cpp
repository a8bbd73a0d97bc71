/*
 * Checks how a typed name or number becomes a student record. Tests build a name-ordered student
 * file, call the search at one of its levels, from the bare halving search up to AskForStudent
 * with its prompt, and compare the record number, the names returned and the workspace state with
 * the file. A name goes through the halving search, then a linear pass, and only then to a dialog,
 * so an empty dialogs.shown proves that the search succeeded by itself. Names shared by more than
 * one student open the duplicates dialog, which a queued script answers.
 */
#include <gtest/gtest.h>

#include "base/Cp1252.h"
#include "store/formats/Exceptions.h"
#include "store/lookup/LookupFixture.h"
#include "store/records/Names.h"
#include "support/SchoolBuilder.h"

namespace varsen {
namespace {

using test::LookupFixture;

class StudentLookupTest : public LookupFixture {};

TEST_F(StudentLookupTest, LargeSchoolByNameAndByNumber) {
    const test::BuiltSchool school = test::BuildSchool(dir.Path(), {3000, 1, 7});
    // BuildSchool writes the files straight into the folder, so the test opens them and sets
    // RecordCount itself instead of going through School().
    ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
    ASSERT_EQ(ws.store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
    ws.store.RecordCount = school.RecordCount;

    // The halving search alone reaches every record, those past 2,047 too.
    for (long n = 1; n <= school.RecordCount; ++n)
        ASSERT_EQ(HalvingNameSearch(ws, school.names[n - 1]).found, n) << school.names[n - 1];

    // The first and last records, two powers of two and one in between. The stored name is typed
    // in lower case as "last, first", yet NameChoice must return the stored spelling.
    for (long n : {1L, 1024L, 2048L, 2500L, 3000L}) {
        const std::string& name = school.names[n - 1];
        const StudentLookup r = FindStudentByName(ws, LowerAscii(NameToLastCommaFirst(name)));
        ASSERT_TRUE(r.found) << name;
        EXPECT_EQ(r.recordNumber, n);
        EXPECT_EQ(ws.store.CurrentRecordNumber, n);
        EXPECT_EQ(r.NameChoice, name);
        EXPECT_EQ(r.displayName, NameToFirstLast(name));
        EXPECT_EQ(ws.lookup.NameToCheck, r.displayName);
    }

    // 100000 + 2999 * 7 = 120993 is the number of record 2999. Its name is names[2998], since the
    // list counts from 0 and records from 1.
    const StudentLookup byNumber = FindStudentByName(ws, std::to_string(100000 + 2999 * 7));
    ASSERT_TRUE(byNumber.found);
    EXPECT_EQ(byNumber.recordNumber, 2999);
    EXPECT_EQ(byNumber.NameChoice, OnDisk(2999).StudentName());  // the 28-character field
    EXPECT_EQ(byNumber.displayName, NameToFirstLast(school.names[2998]));

    // A number that matches nothing opens no spelling dialog; it resets NameToCheck to "xxx" and
    // the current record to 0.
    EXPECT_FALSE(FindStudentByName(ws, "999").found);
    EXPECT_EQ(ws.lookup.NameToCheck, "xxx");
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    EXPECT_TRUE(dialogs.shown.empty());
    // The lookups stop the timers and have not started them again by the time they return.
    EXPECT_NE(timers.calls.find("stop"), std::string::npos);
    EXPECT_EQ(timers.calls.find("start"), std::string::npos);
}

TEST_F(StudentLookupTest, NameThatSortsApartInLowerCaseIsFoundByTheLinearPass) {
    // "_" sorts after the letters in the file's upper-case order, before them in lower case.
    School({Student("Lane Abe"), Student("Lane Amy"), Student("Lane Ann"), Student("Lane A_na", "U1"),
            Student("Lane Bo"), Student("Moss Tom"), Student("Zed Al")});
    // "_" is code 95, between "Z" at 90 and "a" at 97. The file therefore has Lane A_na behind
    // Lane Ann, at record 4, while a lower-case comparison places it before Lane Abe at record 1,
    // so the halving search turns away from it.
    EXPECT_EQ(HalvingNameSearch(ws, "Lane A_na").found, 0);
    const StudentLookup r = FindStudentByName(ws, "lane a_na");
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.recordNumber, RecordOf("U1"));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(FindStudentNameQuietly(ws, "LANE A_NA"), RecordOf("U1"));
}

TEST_F(StudentLookupTest, AccentedLettersFoldLikeAsciiOnes) {
    // Names holding cp1252 letters of both cases, and ß and ü, which lie on
    // either side of the small accented letters (texts written here in UTF-8).
    const char* names[] = {"Abel Ann", "Eve Édouard", "Eve émile",  "Eve ZoË",  "Straße Al", "Straüe Al",
                           "Zed Al",   "šimon Ray",   "Élise Abel", "öberg Al", "Ÿves Amy"};
    // Folding by a fixed distance of 32 would not do here: É and é are C9 and E9, but Š and š are
    // 8A and 9A, and Ÿ and ÿ are 9F and FF.
    std::vector<StudentRecord> students;
    // The number keeps the index in names, so a student can be found again after the sort: N1 is
    // Eve Édouard, N8 is Élise Abel.
    for (std::size_t i = 0; i < std::size(names); ++i)
        students.push_back(Student(Utf8ToCp1252(names[i]), "N" + std::to_string(i)));
    School(students);
    // The halving search alone finds every one in either case: lower-casing
    // the names keeps the file's order.
    for (long n = 1; n <= ws.store.RecordCount; ++n) {
        const std::string stored = TrimBlanks(OnDisk(n).StudentName());
        SCOPED_TRACE(n);
        EXPECT_EQ(HalvingNameSearch(ws, LowerCp1252(stored)).found, n);
        EXPECT_EQ(HalvingNameSearch(ws, UpperCp1252(stored)).found, n);
    }

    for (const char* typed : {"édouard eve", "ÉDOUARD EVE", "eve, édouard"}) {
        SCOPED_TRACE(typed);
        const StudentLookup r = LookUpAnswer(ws, Utf8ToCp1252(typed));
        ASSERT_TRUE(r.found);
        EXPECT_EQ(r.recordNumber, RecordOf("N1"));
        EXPECT_EQ(ws.store.CurrentRecordNumber, RecordOf("N1"));
    }
    EXPECT_EQ(FindStudentNameQuietly(ws, Utf8ToCp1252("élise ABEL")), RecordOf("N8"));
    EXPECT_TRUE(dialogs.shown.empty());

    // The name dialog's scan folds the word and the names alike.
    NameDialogModel model(Utf8ToCp1252("ÉDOUARD"));
    model.FirstName(ws);
    // Entries come out in lower case with the given name first, accents included.
    EXPECT_EQ(model.Entries(), std::vector<std::string>{Utf8ToCp1252("édouard eve")});
}

TEST_F(StudentLookupTest, EmptyNameIsRefused) {
    School({Student("Lane Ruth")});
    // Answers the one message box; an empty name ends there, without a search or a dialog.
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_FALSE(FindStudentByName(ws, "").found);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, "No name was entered");
    EXPECT_EQ(fakes.prompter.messages[0].title, "Please Note:");
}

TEST_F(StudentLookupTest, AskForStudentTellsNumbersFromNames) {
    School({Student("Lane Ruth", "VRS12"), Student("Price Anna", "12345")});
    struct Case {
        const char* typed;
        std::string number;      // "" when the answer is not looked up as a number
        std::string nameDialog;  // the name dialog's caption, "" when it does not open
        long record;             // 0: no student
    };
    // The case of the letters decides: "vrs12" is looked up as the number VRS12, while "VRS12" is
    // a word for the name dialog. "000" goes there too, although it is all digits.
    const Case cases[] = {
        {"vrs12", "VRS12", "", 1},
        {"12345", "12345", "", 2},
        {"VRS12", "", "name:Tell me more about \"VRS12\"", 0},
        {"000", "", "name:Tell me more about \"000\"", 0},
        {"lane, ruth", "", "", 1},
        {"anna price", "", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.shown.clear();
        const int beeps = fakes.prompter.beeps;
        fakes.prompter.inputs.push_back(c.typed);
        const StudentLookup r = AskForStudent(ws, "View Student Record");
        EXPECT_EQ(r.found, c.record != 0);
        EXPECT_EQ(r.recordNumber, c.record);
        // A number given to AskForStudent comes back in NameChoice; FindStudentByName returns the
        // stored name field there instead, as LargeSchoolByNameAndByNumber shows.
        if (!c.number.empty()) {
            EXPECT_EQ(r.NameChoice, c.number);
        }
        if (c.nameDialog.empty()) {
            EXPECT_TRUE(dialogs.shown.empty());
        } else {
            EXPECT_EQ(dialogs.shown, std::vector<std::string>{c.nameDialog});
            EXPECT_EQ(fakes.prompter.beeps, beeps + 2);
        }
    }
    // This is the prompt of the last case, "anna price", so its default is the student found by
    // the case before it. Reordering the cases changes this text.
    const InputRequest& asked = fakes.prompter.prompts.back();
    EXPECT_EQ(asked.prompt, "Student's name or id number: ");
    EXPECT_EQ(asked.title, "View Student Record");
    EXPECT_EQ(asked.defaultText, "Ruth Lane");  // the name found before

    // A well-formed number without a student ends in a message, not in the name dialog.
    fakes.prompter.inputs.push_back("99999");
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_FALSE(AskForStudent(ws, "View Student Record").found);
    const MessageRequest& sorry = fakes.prompter.messages.back();
    EXPECT_EQ(sorry.text, "Student 99999 not found");
    EXPECT_EQ(sorry.title, "Sorry ..." + std::string(21, ' '));
    EXPECT_EQ(sorry.icon, MsgIcon::Exclamation);

    // An empty optional stands for a prompt that was cancelled.
    fakes.prompter.inputs.push_back(std::nullopt);
    EXPECT_FALSE(AskForStudent(ws, "View Student Record").found);
}

class DuplicateNames : public LookupFixture {
protected:
    void SetUp() override {
        LookupFixture::SetUp();
        // The first row gives the staff key "ab" the name "abc", which appears in the caption of
        // L1; the key "no" leaves the caption of L2 without a name.
        dir.Write("teacher.dat", "ababc\r\nnonone\r\nzzzzzz\r\n");
        ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
        StudentRecord lane1 = Student("Lane Ruth", "L1"), lane2 = Student("Lane Ruth", "L2");
        lane1.SetGradeCode("9");
        lane1.SetRollStaffKey("ab");
        lane2.SetGradeCode("A");
        lane2.SetRollStaffKey("no");
        // The grades and staff keys must be set by now, since School writes the records to disk.
        // Its stable sort keeps L1 ahead of L2, whose names are equal.
        School({Student("Adams Amy", "A1"), lane1, lane2, Student("McDonald Ann", "M1"),
                Student("Mcdonald Ann", "M2"), Student("Moss Tom", "T1")});
    }
};

TEST_F(DuplicateNames, NamesDifferingInCaseAreOfferedAndTheTaggedNameFindsTheChoice) {
    // With this flag set the choice comes back tagged, as "[M2] Ann Mcdonald"; EntriesOkAndCancel
    // does not set it and gets the plain "Ruth Lane".
    ws.lookup.InfractionEntryShown = true;
    dialogs.duplicates.push_back([](Workspace& w, DuplicateNamesModel& m) {
        EXPECT_EQ(m.Entries().size(), 2u);
        EXPECT_EQ(m.LabelText(), "We have found  2 students with the name you are seeking.");
        EXPECT_EQ(w.store.CurrentRecordNumber, m.FirstOfGroup());
        // Entries count from 0, so 1 is the second of the group, M2.
        return m.DoubleClick(w, 1);
    });
    const StudentLookup r = FindStudentByName(ws, "mcdonald ann");
    ASSERT_TRUE(r.found);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"duplicates:Duplicate Names - Ann McDonald"});
    EXPECT_EQ(r.displayName, "[M2] Ann Mcdonald");
    EXPECT_EQ(r.recordNumber, RecordOf("M2"));
    EXPECT_TRUE(ws.lookup.DupeCheckOn);

    // The entry window takes the student by the number in the tagged name.
    const auto tag = ParseTaggedName(r.displayName);
    ASSERT_TRUE(tag);
    const StudentLookup again = FindStudentByName(ws, tag->number);
    EXPECT_EQ(again.recordNumber, RecordOf("M2"));
    EXPECT_EQ(dialogs.shown.size(), 1u);  // a number names one student: no second offer
}

TEST_F(DuplicateNames, EntriesOkAndCancel) {
    // Landing on the second of the group still lists it from the first on.
    dialogs.duplicates.push_back([&](Workspace& w, DuplicateNamesModel& m) {
        std::vector<std::string> captions;
        for (const DuplicateEntry& e : m.Entries())
            captions.push_back(e.caption);
        // Grade codes go on from digits to letters: "9" is shown as 9th and "A" as 10th.
        EXPECT_EQ(captions,
                  (std::vector<std::string>{"Ruth Lane 9th  [L1]   abc ", "Ruth Lane 10th  [L2]   "}));
        return m.Ok(w);  // nothing chosen: the first listed
    });
    const StudentLookup r = FindStudentByName(ws, "Lane Ruth");
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.recordNumber, RecordOf("L1"));
    EXPECT_EQ(r.displayName, "Ruth Lane");

    EXPECT_FALSE(FindStudentByName(ws, "lane, ruth").found);  // no script left: Cancel
    EXPECT_EQ(ws.lookup.NameToCheck, "xxx");
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST_F(StudentLookupTest, PlaceholderNameMakesARecordBeforeTheEndMarker) {
    School({Student("Lane Ruth"), Student("Zoe Ann")});
    const StudentLookup r = FindStudentByName(ws, "zyyy hall");
    ASSERT_TRUE(r.found);
    // Zyyy is not searched for as a misspelling: the new record takes number 3, where the end
    // marker stood, and the marker moves to 4.
    EXPECT_EQ(ws.store.RecordCount, 3);
    EXPECT_EQ(r.recordNumber, 3);
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Lane Ruth", "Zoe Ann", "Zyyy Hall", "zzz zzz"}));
    const StudentRecord placeholder = OnDisk(3);
    EXPECT_EQ(placeholder.GradeCode(), "^");
    EXPECT_EQ(placeholder.Flags(), "W     ");
    EXPECT_EQ(placeholder.EthnicCode(), "  ");
    EXPECT_EQ(placeholder.History(), std::string(176, '/'));
    EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
}  // namespace varsen
