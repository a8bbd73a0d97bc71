#include "maintenance/ImportData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Text.h"
#include "entry/NotesStore.h"
#include "maintenance/ImportFixture.h"
#include "maintenance/StaffLookUp.h"
#include "store/ChangeJournal.h"
#include "store/changes/Requests.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

class ImportDataTest : public ImportFixture {
protected:
    std::string SkippedFile() const { return (dir / "ImportSkipped.txt").string(); }
    // The closing message of an import.
    std::string Closing(int updated, int skipped) const {
        std::string text = std::to_string(updated) + (updated == 1 ? " student" : " students") +
                           " updated, " + std::to_string(skipped) + (skipped == 1 ? " line" : " lines") +
                           " skipped";
        return skipped == 0 ? text : text + " (see " + SkippedFile() + ")";
    }
};

TEST_F(ImportDataTest, ByNumberEachTickedCellIsWrittenAndAnEmptyCellLeavesTheField) {
    students[0].SetPhone("555-0101");
    students[1].SetPhone("555-0202");
    students[1].SetEthnicCode("B");
    Open();
    fakes.prompter.answers = {MsgAnswer::Ok};
    // Number, phone, grade, ethnic code, sex; the sex column is ticked too.
    const ImportResult result = StartImport(
        ws, File("001001,555-1234,3.6,W,F\r\n1002,,10,,M\r\n1003, 555-9 ,12,HI,M\r\n9999,1,1,1,F\r\n"),
        Mapping("npges", ".xxxx"));

    EXPECT_EQ(result.status, ImportStatus::Done);
    EXPECT_EQ(result.updated, 3);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{Closing(3, 1)});
    EXPECT_EQ(Lines("ImportSkipped.txt").at(1), "Line 4: No student has the number 9999.");
    EXPECT_TRUE(dialogs.shown.empty());
    struct Row {
        std::string phone, grade, ethnic;
    };
    const std::vector<Row> expected = {
        {"555-1234", "4", "W "}, {"555-0202", "A", "B "}, {"555-9", "C", "HI"}};
    for (long n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const StudentRecord after = OnDisk(n);
        EXPECT_EQ(TrimRight(after.Phone()), expected[n - 1].phone);
        EXPECT_EQ(after.GradeCode(), expected[n - 1].grade);
        EXPECT_EQ(after.EthnicCode(), expected[n - 1].ethnic);
        EXPECT_EQ(after.StudentName(), students[n - 1].StudentName());
        EXPECT_EQ(after.StudentNumber(), students[n - 1].StudentNumber());
    }
    EXPECT_TRUE(requests.sent.empty());
}

TEST_F(ImportDataTest, SkipPassesALineAndCancelEndsTheImportWithTheLinesBeforeKept) {
    Open();
    Skip();
    StopThere();
    fakes.prompter.answers = {MsgAnswer::Ok};
    const ImportResult result = StartImport(
        ws,
        File("Last,First,Phone\r\nBaker,Ann,111\r\nNobody,Here,222\r\nGone,Away,444\r\nMoss,Theo,333\r\n"),
        Mapping("lfp", "..x"));

    EXPECT_EQ(result.status, ImportStatus::Stopped);
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(TrimRight(OnDisk(1).Phone()), "111");
    EXPECT_EQ(OnDisk(3).Phone(), students[2].Phone());
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"The import was stopped at line 4 of the file. " + Closing(1, 1)});
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    EXPECT_FALSE(ws.lookup.ImportMode);
}

TEST_F(ImportDataTest, ATickedNumberIsMatchedByNameAndChangedAsTheEditorChangesIt) {
    Open();
    const fs::path notes = *StudentNotesFolder(ws, "1001");
    fs::create_directories(notes);
    std::ofstream(notes / "General.txt") << "note";
    // Mary Ann Lane asks for Theo Moss's number: refused, and her line listed.
    fakes.prompter.answers = {MsgAnswer::Ok};
    const ImportResult result =
        StartImport(ws, File("Baker,Ann,5678\r\nLane,Mary Ann,1003\r\n"), Mapping("lfn", "..x"));

    EXPECT_EQ(result.status, ImportStatus::Done);
    EXPECT_EQ(TrimRight(OnDisk(1).StudentNumber()), "5678");
    EXPECT_EQ(TrimRight(OnDisk(2).StudentNumber()), "1002");
    EXPECT_TRUE(fs::exists(*StudentNotesFolder(ws, "5678") / "General.txt"));
    EXPECT_FALSE(fs::exists(notes));
    EXPECT_TRUE(requests.sent.empty());
    // The number the student left and the one it took.
    EXPECT_EQ(Lines("exceptions.tmp").size(), 2u);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{Closing(1, 1)});
    EXPECT_EQ(Lines("ImportSkipped.txt").at(1),
              "Line 2: Please choose another student ID number, this one is used by Theo Moss!");
}

TEST_F(ImportDataTest, ClassListsAreClearedOnlyForTheImportedColumn) {
    students[1].SetRollStaffKey("cd");
    students[1].SetAdvisorStaffKey("cd");
    students[2].SetRollStaffKey("cd");
    students[2].SetAdvisorStaffKey("ab");
    Open();
    // Clear: Yes; the code of "Mr Abc"; the end.
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    fakes.prompter.inputs = {"abc"};
    const ImportResult result =
        StartImport(ws, File("1001,Mr Abc,Mr Abc\r\n1002,,Ms Def\r\n"), Mapping("nra", ".x."));

    EXPECT_EQ(result.status, ImportStatus::Done);
    EXPECT_EQ(fakes.prompter.prompts.size(), 1u);
    EXPECT_EQ(OnDisk(1).RollStaffKey(), "ab");
    EXPECT_EQ(OnDisk(2).RollStaffKey(), "n1");
    EXPECT_EQ(OnDisk(3).RollStaffKey(), "n1");
    EXPECT_EQ(OnDisk(2).AdvisorStaffKey(), "cd");
    EXPECT_EQ(OnDisk(3).AdvisorStaffKey(), "ab");
    EXPECT_EQ(Lines("LookUp.tmp"), std::vector<std::string>{"Mr Abc,abc"});
}

TEST_F(ImportDataTest, ATabFileIsReadAlikeByTheLookUpAndTheImport) {
    Open();
    fakes.prompter.answers = {MsgAnswer::No, MsgAnswer::Ok};
    fakes.prompter.inputs = {"def"};
    const ImportResult result =
        StartImport(ws, File("1002\t\"Def, Dan\"\t555,1\r\n1003\t\"Def, Dan\"\t\r\n"), Mapping("nrp", ".xx"));

    EXPECT_EQ(result.status, ImportStatus::Done);
    ASSERT_EQ(fakes.prompter.prompts.size(), 1u);
    EXPECT_EQ(fakes.prompter.prompts[0].prompt, "Enter the code for Def, Dan");
    EXPECT_EQ(OnDisk(2).RollStaffKey(), "cd");
    EXPECT_EQ(OnDisk(3).RollStaffKey(), "cd");
    EXPECT_EQ(TrimRight(OnDisk(2).Phone()), "555,1");
    EXPECT_EQ(Lines("LookUp.tmp"), std::vector<std::string>{"\"Def, Dan\",def"});
}

// A refused mapping or a look-up given up keeps the wizard on its step with
// every record as it was.
TEST_F(ImportDataTest, NothingChangesUntilTheLookUpIsComplete) {
    struct Case {
        const char* why;
        std::string letters, ticks;
        std::vector<MsgAnswer> answers;
        ImportStatus status;
    };
    const std::vector<Case> cases = {
        {"nothing ticked", "nfp", "...", {MsgAnswer::Ok}, ImportStatus::NothingTicked},
        {"only a name ticked", "lfp", "x..", {MsgAnswer::Ok}, ImportStatus::NothingTicked},
        {"roll without the number first", "rnp", "x..", {MsgAnswer::Ok}, ImportStatus::NeedsNumberKey},
        {"look-up cancelled after Yes to clearing",
         "nrp",
         ".x.",
         {MsgAnswer::Yes},
         ImportStatus::LookUpStopped},
    };
    students[2].SetRollStaffKey("cd");
    Open();
    const fs::path file = File("1001,Mr Abc,1\r\n1003,Ms Def,3\r\n");
    const std::string before = dir.Read("maindata.dat") + dir.Read("teacher.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {c.answers.begin(), c.answers.end()};
        fakes.prompter.inputs = {std::nullopt};
        EXPECT_EQ(StartImport(ws, file, Mapping(c.letters, c.ticks)).status, c.status);
        EXPECT_EQ(dir.Read("maindata.dat") + dir.Read("teacher.dat"), before);
        fakes.prompter.inputs.clear();
    }
    EXPECT_EQ(fakes.prompter.messages.front().text, kImportClearQuestion);
}

// The import changes many students at once, which a workstation whose
// changes go to the publisher cannot send as one: there it is refused through
// the change route, before a question is asked or a record written. Where
// changes are kept (no sharing, the publisher) it runs.
TEST_F(ImportDataTest, OnlyAWorkstationThatKeepsItsChangesImports) {
    Open();
    struct Case {
        const char* role;
        bool imports;
    };
    const std::vector<Case> cases = {
        {"Edit", false}, {"Contribute", false}, {"Subscribe", false}, {"Publish", true}, {"", true}};
    int phone = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        ws.paths.NetUserStatus = c.role;
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        const std::string before = dir.Read("maindata.dat") + dir.Read("teacher.dat");
        const std::string number = "555-000" + std::to_string(++phone);
        // The roll column would ask for the clearing and for a staff code.
        const ImportResult result = StartImport(ws, File("1001," + number + ",Mr Zed\r\n"),
                                                Mapping("npr", c.imports ? ".x." : ".xx"));
        if (c.imports) {
            EXPECT_EQ(result.status, ImportStatus::Done);
            EXPECT_EQ(TrimRight(OnDisk(1).Phone()), number);
        } else {
            EXPECT_EQ(result.status, ImportStatus::Refused);
            EXPECT_EQ(MessageTexts(), std::vector<std::string>{PrivilegeExceededText(c.role)});
            EXPECT_TRUE(fakes.prompter.prompts.empty());
            EXPECT_EQ(dir.Read("maindata.dat") + dir.Read("teacher.dat"), before);
        }
        EXPECT_TRUE(requests.sent.empty());
    }
}

// After Yes to clearing the class lists, a Stop in the spelling dialog
// cannot leave the students after it without their staff: the whole import
// is dropped, and the user is told so.
TEST_F(ImportDataTest, AStopAfterTheClassListsWereClearedChangesNothingAndSaysSo) {
    for (StudentRecord& student : students) {
        student.SetRollStaffKey("cd");
        student.SetPhone("555-0000");
    }
    Open();
    const std::string before = dir.Read("maindata.dat");
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    fakes.prompter.inputs = {"abc"};
    StopThere();
    const ImportResult result = StartImport(ws,
                                            File("1001,Baker,Ann,Mr Abc,555-1111\r\n9999,Nobody,Here,Mr "
                                                 "Abc,555-2222\r\n1003,Moss,Theo,Mr Abc,555-3333\r\n"),
                                            Mapping("nlfrp", "...xx"));

    EXPECT_EQ(result.status, ImportStatus::Stopped);
    EXPECT_EQ(dir.Read("maindata.dat"), before);
    EXPECT_EQ(
        MessageTexts().back(),
        "The import was stopped. The class lists had been cleared for it, so nothing was changed: every "
        "student's record is as it was before the import.");
}

// Stopped at each of its writes and started again, an import that changes
// student numbers leaves each student's number, notes folder and exceptions
// line all as they were, or all changed.
TEST_F(ImportDataTest, AnImportStoppedAtAnyWriteMovesTheNotesWithTheNumbersOrNotAtAll) {
    auto reset = [&] {
        ws.store.students.Close();
        ws.store.extensions.Close();
        fs::remove_all(StudentNotesFolder(ws, "1001")->parent_path());
        for (const char* file : {"exceptions.tmp", "maindata.journal", "Log.dat"})
            fs::remove(dir / file);
        dir.Write("extend.dat", ExtensionRecord::Counter(1).Bytes());
        Open();
        for (const char* number : {"1001", "1002"}) {
            const fs::path notes = *StudentNotesFolder(ws, number);
            fs::create_directories(notes);
            std::ofstream(notes / "General.txt") << "notes of " << number;
        }
    };
    const fs::path file = File("Baker,Ann,5678\r\nLane,Mary Ann,6789\r\n");
    auto run = [&] { StartImport(ws, file, Mapping("lfn", "..x")); };
    struct State {
        std::vector<std::string> numbers;
        std::vector<std::string> notes;  // what each student's notes folder (by the number it has) holds
        std::size_t exceptions = 0;
        bool operator==(const State&) const = default;
    };
    auto state = [&] {
        State s;
        for (long n = 1; n <= 2; ++n) {
            const std::string number = TrimBlanks(OnDisk(n).StudentNumber());
            s.numbers.push_back(number);
            s.notes.push_back(
                dir.Read(fs::relative(*StudentNotesFolder(ws, number) / "General.txt", dir.Path()).string()));
        }
        s.exceptions = Lines("exceptions.tmp").size();
        return s;
    };
    reset();
    const State before = state();
    fakes.prompter.answers = {MsgAnswer::Ok};
    const std::size_t writes = WritesOf(run);
    fakes.prompter.messages.clear();
    const State after = state();
    ASSERT_EQ(after.numbers, (std::vector<std::string>{"5678", "6789"}));
    ASSERT_EQ(after.notes, (std::vector<std::string>{"notes of 1001", "notes of 1002"}));
    ASSERT_EQ(after.exceptions, 4u);  // each number left and taken

    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped at write " + std::to_string(stop + 1) + " of " + std::to_string(writes));
        reset();
        StoppedAfter(stop, {}, run);
        fakes.prompter.answers = {MsgAnswer::Ok};
        const InterruptedChanges done = NextStart();
        fakes.prompter.answers.clear();
        fakes.prompter.messages.clear();
        EXPECT_EQ(state(), done.finished == 0 ? before : after);
        EXPECT_FALSE(fs::exists(dir / "maindata.journal"));
    }
}

// A phone the biographical editor would refuse (a control character, a NUL,
// a tab, the line break of a quoted field, bytes that are not text) is
// refused here too: its line is skipped and listed, the others imported.
TEST_F(ImportDataTest, APhoneTheEditorWouldRefuseSkipsItsLine) {
    Open();
    const std::string stored = OnDisk(1).Phone();
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a control character",
         "555\x01"
         "1234"},
        {"a NUL", std::string("555\0"
                              "1234",
                              8)},
        {"a tab", "555\t1234"},
        {"a quoted line break", "\"555\r\n1234\""},
        {"bytes that are not text",
         "555\xC3"
         "1234"},
    };
    for (const auto& [what, phone] : cases) {
        SCOPED_TRACE(what);
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        // The first line's accented name makes the file UTF-8.
        const ImportResult result = StartImport(
            ws, File("1002,555-2222,Zo\xC3\xAB\r\n1001," + phone + ",Ann\r\n"), Mapping("npd", ".x."));
        EXPECT_EQ(result.status, ImportStatus::Done);
        EXPECT_EQ(OnDisk(1).Phone(), stored);
        EXPECT_EQ(TrimRight(OnDisk(2).Phone()), "555-2222");
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{Closing(1, 1)});
        const std::vector<std::string> skipped = Lines("ImportSkipped.txt");
        ASSERT_FALSE(skipped.empty());
        EXPECT_TRUE(std::any_of(skipped.begin(), skipped.end(), [](const std::string& line) {
            return line.starts_with("Line 2: ");
        })) << ::testing::PrintToString(skipped);
    }
}

// A line the record could not take as the file gives it is skipped and
// listed with the reason, the student left as he was: a quote that is never
// closed (its field would run on over the next ones), a phone or an ethnic
// code longer than its field, and a grade that is not one of the school's.
TEST_F(ImportDataTest, AValueTheRecordCannotTakeAsWrittenSkipsItsLine) {
    ws.settings.SchoolName = "Oak School";
    ws.settings.GradeSpan = "678";
    students[0].SetGradeCode("7");
    students[0].SetPhone("555-0000");
    students[0].SetEthnicCode("W");
    Open();
    const std::string before = OnDisk(1).Bytes();
    struct Case {
        std::string lines;
        std::string why;
        int updated = 0;
    };
    const std::string grades = "Valid grades at Oak School are: 678";
    for (const Case& c :
         {Case{"1001,\"555-0100,7,B", "A quote in the line is not closed."},
          Case{"1001,555-0100,\"7,B\r\n1002,555-0200,8,W\r\n", "A quote in the line is not closed.", 1},
          Case{"1001,555-0100-123456,7,B", "A phone number may be at most 14 characters long."},
          Case{"1001,555-0100,7,HIS", "Ethnic code may only be two characters"},
          Case{"1001,555-0100,13,B", "The grade 13 is not one of the school's. " + grades},
          Case{"1001,555-0100,5,B", "The grade 5 is not one of the school's. " + grades},
          Case{"1001,555-0100,PK,B", "The grade PK is not one of the school's. " + grades}}) {
        SCOPED_TRACE(c.lines);
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        const ImportResult result = StartImport(ws, File(c.lines), Mapping("npge", ".xxx"));
        EXPECT_EQ(result.status, ImportStatus::Done);
        EXPECT_EQ(result.updated, c.updated);
        EXPECT_EQ(result.skipped, 1);
        EXPECT_EQ(OnDisk(1).Bytes(), before);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{Closing(c.updated, 1)});
        const std::vector<std::string> skipped = Lines("ImportSkipped.txt");
        ASSERT_GE(skipped.size(), 2u);
        EXPECT_EQ(skipped[1], "Line 1: " + c.why);
        fs::remove(dir / "ImportSkipped.txt");
    }
    EXPECT_EQ(TrimRight(OnDisk(2).Phone()), "555-0200");
}

// The list of skipped lines is for the user to read: UTF-8, each line as the
// file holds it. A name written with combining accents, as some systems
// export it, finds the student whose record holds the accented letters.
TEST_F(ImportDataTest, SkippedLinesAreListedInUtf8AndCombiningAccentsFindTheirStudent) {
    students = {Student("Baker Ann", "1001"), Student("Garc\xED"
                                                      "a Jos\xE9",
                                                      "1004")};
    Open();
    fakes.prompter.answers = {MsgAnswer::Ok};
    const ImportResult result = StartImport(ws,
                                            File("Garci\u0301a,Jose\u0301,555-0104\r\nNowak,\u0141ukasz,555-"
                                                 "0108\r\nM\xC3\xBCller,Zo\xC3\xAB,1\r\n"),
                                            Mapping("lfp", "..x"));
    EXPECT_EQ(result.status, ImportStatus::Done);
    EXPECT_EQ(result.updated, 1);
    EXPECT_EQ(TrimRight(OnDisk(2).Phone()), "555-0104");
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"spelling:Check the Spelling of M\xFCller, Zo\xEB"});
    const std::vector<std::string> skipped = Lines("ImportSkipped.txt");
    ASSERT_EQ(skipped.size(), 5u);
    EXPECT_EQ(skipped[2], "    Nowak,\u0141ukasz,555-0108");
    EXPECT_EQ(skipped[3], "Line 3: No student was found by the name Zo\xC3\xAB M\xC3\xBCller.");
    EXPECT_EQ(skipped[4], "    M\xC3\xBCller,Zo\xC3\xAB,1");
}

// Lines ended by CR alone are lines: nothing of a line end is stored.
TEST_F(ImportDataTest, LinesEndedByCarriageReturnsAloneAreReadAsLines) {
    Open();
    fakes.prompter.answers = {MsgAnswer::Ok};
    const ImportResult result =
        StartImport(ws, File("1001,555-1111,H\r1002,555-2222,W\r"), Mapping("npe", ".xx"));
    EXPECT_EQ(result.status, ImportStatus::Done);
    EXPECT_EQ(TrimRight(OnDisk(1).Phone()), "555-1111");
    EXPECT_EQ(OnDisk(1).EthnicCode(), "H ");
    EXPECT_EQ(OnDisk(2).EthnicCode(), "W ");
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{Closing(2, 0)});
}

// A file without a line of student data says so; it never tells of
// records updated.
TEST_F(ImportDataTest, AFileWithoutStudentDataSaysSoAndChangesNothing) {
    Open();
    const std::string before = dir.Read("maindata.dat");
    for (const std::string& text :
         {std::string(), std::string("\r\n\r\n"), std::string("Student ID,Phone\r\n"),
          std::string("\xEF\xBB\xBF\"Student ID\",\"Phone\"\r\n\r\n")}) {
        SCOPED_TRACE(::testing::PrintToString(text));
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_NE(StartImport(ws, File(text), Mapping("np", ".x")).status, ImportStatus::Done);
        EXPECT_EQ(MessageTexts(),
                  std::vector<std::string>{"The import file holds no student data: no record was changed."});
        EXPECT_EQ(dir.Read("maindata.dat"), before);
    }
}

// A header row is known for what it is: the staff look-up never asks a code
// for a column title, and the code it offers for a name is one it accepts.
TEST_F(ImportDataTest, TheLookUpSkipsTheHeaderAndOffersACodeItAccepts) {
    Open();
    fakes.prompter.answers = {MsgAnswer::No, MsgAnswer::Ok};
    fakes.prompter.inputs = {"leea"};
    const ImportResult result =
        StartImport(ws, File("Student ID,Roll\r\n1001,\"Lee, Ann\"\r\n"), Mapping("nr", ".x"));
    EXPECT_EQ(result.status, ImportStatus::Done);
    ASSERT_EQ(fakes.prompter.prompts.size(), 1u);
    EXPECT_EQ(fakes.prompter.prompts[0].prompt, "Enter the code for Lee, Ann");
    EXPECT_EQ(fakes.prompter.prompts[0].defaultText, "leea");
    EXPECT_EQ(ws.staff.FindCode("leea")->key, OnDisk(1).RollStaffKey());
}

// A school's export as its student-information system writes it: UTF-8 with
// a byte-order mark, a header row, accented names, quoted fields holding
// commas, quotes and a line break, CRLF, blank lines and sixteen columns.
// Students whose export number the school does not know are found by their
// accented names; a name the records cannot hold and a student the school
// does not have are skipped and listed.
TEST_F(ImportDataTest, ASchoolsExportFileIsImported) {
    students = {Student("Baker Ann", "1001"),
                Student("Garc\xED"
                        "a Jos\xE9",
                        "1004"),
                Student("Lane Mary Ann", "1002"), Student("Moss Theo", "1003"),
                Student("M\xFCller Zo\xEB", "1005")};
    Open();
    // Clear the class lists: No; the two staff codes; Otto Zimmer skipped; the end.
    fakes.prompter.answers = {MsgAnswer::No, MsgAnswer::Ok};
    fakes.prompter.inputs = {"abc", "def"};
    Skip();
    const ImportResult result = StartImport(ws, fs::path(VARSEN_IMPORT_DATA_DIR) / "sis-export.csv",
                                            Mapping("nlfgpraesddddd", "...xxxxx......"));

    EXPECT_EQ(result.status, ImportStatus::Done);
    ASSERT_EQ(fakes.prompter.prompts.size(), 2u);
    EXPECT_EQ(fakes.prompter.prompts[0].prompt, "Enter the code for Abbott, Carol");
    EXPECT_EQ(fakes.prompter.prompts[0].defaultText, "abbo");
    EXPECT_EQ(fakes.prompter.prompts[1].prompt, "Enter the code for Dean, Frank");
    EXPECT_EQ(dialogs.shown.size(), 1u);
    struct Row {
        std::string grade, phone, roll, advisor, ethnic;
    };
    const std::vector<Row> expected = {{"7", "555-0101", "ab", "cd", "W "},
                                       {"6", "555-0104", "cd", "ab", "H "},
                                       {"8", "(555) 0102", "ab", "cd", "B "},
                                       {"6", "555-0103", "cd", "ab", "W "},
                                       {"8", "555-0105", "cd", "cd", "W "}};
    for (long n = 1; n <= 5; ++n) {
        SCOPED_TRACE(students[n - 1].StudentName());
        const StudentRecord after = OnDisk(n);
        const Row& row = expected[n - 1];
        EXPECT_EQ(after.GradeCode(), row.grade);
        EXPECT_EQ(TrimRight(after.Phone()), row.phone);
        EXPECT_EQ(after.RollStaffKey(), row.roll);
        EXPECT_EQ(after.AdvisorStaffKey(), row.advisor);
        EXPECT_EQ(after.EthnicCode(), row.ethnic);
        EXPECT_EQ(after.StudentName(), students[n - 1].StudentName());
        EXPECT_EQ(after.StudentNumber(), students[n - 1].StudentNumber());
    }
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{std::string(kImportClearQuestion), Closing(5, 2)}));
    // The skipped lines by their line of the file: Nowak's name, and Zimmer.
    std::vector<std::string> listed;
    for (const std::string& line : Lines("ImportSkipped.txt")) {
        if (line.starts_with("Line "))
            listed.push_back(line.substr(0, line.find(':')));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"Line 8", "Line 10"}));
}

}  // namespace
}  // namespace varsen::test
