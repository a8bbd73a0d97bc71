#include "maintenance/ImportData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Text.h"
#include "entry/NotesStore.h"
#include "maintenance/ImportFixture.h"
#include "maintenance/StaffLookUp.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

class ImportDataTest : public ImportFixture {};

TEST_F(ImportDataTest, ByNumberEachTickedCellIsWrittenAndAnEmptyCellLeavesTheField) {
    students[0].SetPhone("555-0101");
    students[1].SetPhone("555-0202");
    students[1].SetEthnicCode("B");
    Open();
    fakes.prompter.answers = {MsgAnswer::Ok};
    // Number, phone, grade, ethnic code, sex; the sex column is ticked too.
    const ImportResult result = StartImport(
        ws, File("001001,555-1234,3.6,W,F\r\n1002,,10,,M\r\n1003, 555-9 ,13,HIS,M\r\n9999,1,1,1,F\r\n"),
        Mapping("npges", ".xxxx"));

    EXPECT_EQ(result.status, ImportStatus::Done);
    EXPECT_EQ(result.updated, 3);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{std::string(kImportDone)});
    EXPECT_TRUE(dialogs.shown.empty());
    struct Row {
        std::string phone, grade, ethnic;
    };
    const std::vector<Row> expected = {
        {"555-1234", "4", "W "}, {"555-0202", "A", "B "}, {"555-9", " ", "HI"}};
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
    fakes.prompter.answers = {};
    const ImportResult result =
        StartImport(ws, File("Last,First,Phone\r\nBaker,Ann,111\r\nNobody,Here,222\r\nMoss,Theo,333\r\n"),
                    Mapping("lfp", "..x"));

    EXPECT_EQ(result.status, ImportStatus::Stopped);
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(TrimRight(OnDisk(1).Phone()), "111");
    EXPECT_EQ(OnDisk(3).Phone(), students[2].Phone());
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    EXPECT_FALSE(ws.lookup.ImportMode);
}

TEST_F(ImportDataTest, ATickedNumberIsMatchedByNameAndChangedAsTheEditorChangesIt) {
    Open();
    const fs::path notes = *StudentNotesFolder(ws, "1001");
    fs::create_directories(notes);
    std::ofstream(notes / "General.txt") << "note";
    // Mary Ann Lane asks for Theo Moss's number: refused, and told so.
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    const ImportResult result =
        StartImport(ws, File("Baker,Ann,5678\r\nLane,Mary Ann,1003\r\n"), Mapping("lfn", "..x"));

    EXPECT_EQ(result.status, ImportStatus::Done);
    EXPECT_EQ(TrimRight(OnDisk(1).StudentNumber()), "5678");
    EXPECT_EQ(TrimRight(OnDisk(2).StudentNumber()), "1002");
    EXPECT_TRUE(fs::exists(*StudentNotesFolder(ws, "5678") / "General.txt"));
    EXPECT_FALSE(fs::exists(notes));
    EXPECT_EQ(requests.sent, (std::vector<RecordingRequests::Sent>{{"CID", "u1", {"1001", "5678"}},
                                                                   {"BIO", "u1", {"i[1001]5678"}}}));
    EXPECT_EQ(Lines("exceptions.tmp").size(), 1u);
    const std::vector<std::string> texts = MessageTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Please choose another student ID number, this one is used by Theo Moss!");
    EXPECT_EQ(texts[1], kImportDone);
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

}  // namespace
}  // namespace varsen::test
