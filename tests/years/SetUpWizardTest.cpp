#include <gtest/gtest.h>

#include <filesystem>

#include <limits>

#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "support/WorkingFolder.h"
#include "years/SetUpWizard.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(SetUpWizard, FirstStaffCodeComesFromTheLastName) {
    struct Case {
        const char* name;
        const char* code;
    };
    for (const Case& c :
         {Case{"Mrs. Ann Baker", "bake"}, Case{"Dr. Mary Ann Smith", "smit"}, Case{"Carl Smith", "smit"},
          Case{"  MR. John O'Neil ", "onei"}, Case{"Madonna", "mado"}, Case{"Ms Li", "li"}, Case{"", ""}})
        EXPECT_EQ(FirstStaffCode(c.name), c.code) << c.name;
}

TEST(SetUpWizard, StaffCodesGetKeysOrNameTheBoxThatConflicts) {
    StaffCodesCheck ok = CheckStaffCodes({"smit", "Sand", "", "nash", "one", "lindqvist"});
    ASSERT_FALSE(ok.badBox) << ok.message;
    std::vector<std::string> rows;
    for (const StaffRow& row : ok.table.rows)
        rows.push_back(row.key + row.code);
    // "one" is no built-in code though "none" ends with it; n1 belongs to none.
    EXPECT_EQ(rows, (std::vector<std::string>{"l1lind", "n1none", "n2nash", "o1offi", "o2one ", "r1rmvd",
                                              "s1smit", "s2sand"}));

    struct Case {
        std::array<std::string, kWizardStaffBoxes> boxes;
        std::size_t badBox;
        const char* messageStart;
    };
    for (const Case& c : {
             Case{{"bake", "OFFI"},
                  1,
                  "The wizard has detected that the first four letters of your entry: OFFI"},
             Case{{"none"}, 0, "The wizard has detected"},
             Case{{"smith", "", "smitty"}, 2, "The wizard will only use the first four letters"},
             Case{{"ab-c"}, 0, "ab-c contains an illegal character"},
         }) {
        const StaffCodesCheck check = CheckStaffCodes(c.boxes);
        ASSERT_TRUE(check.badBox) << c.messageStart;
        EXPECT_EQ(*check.badBox, c.badBox);
        EXPECT_TRUE(check.message.starts_with(c.messageStart)) << check.message;
    }
}

struct FinishFixture : ::testing::Test {
    FinishFixture() {
        ws.platform = fakes.Wire();
        ws.paths.BasePath = dir / "prog";
        ws.paths.DataRoot = dir / "vrs";
        ws.dates.VRSDIR = "vrs26";
        fs::create_directories(ws.paths.BasePath);
        dir.Write("prog/vrspath", "/somewhere/else\r\n");
        answers.school = "Lincoln Middle";
        answers.name = "Mrs. Ann Baker";
        answers.staffCodes[0] = FirstStaffCode(answers.name);
        answers.grades[6] = answers.grades[7] = true;
        answers.calendar = SchoolCalendar::JanToDec;
        // Demerits out of order: the file sorts the items, the read-back must not.
        answers.site.infractions[1] = {"7", "Chewing gum"};
        answers.site.consequences = {"Warning", "Detention", "", "", "", "", ""};
    }
    fs::path Folder() const { return dir / "vrs" / "vrs26"; }

    TempDir dir;
    test::FakePlatform fakes;
    Workspace ws;
    SetUpAnswers answers;
};

TEST_F(FinishFixture, FinishWritesTheFilesThenThePointerAndKeepsStudents) {
    fs::create_directories(Folder());
    dir.Write("vrs/vrs26/Maindata.DAT", "students");
    dir.Write("vrs/vrs26/EXTEND.dat", "chains");
    ASSERT_EQ(FinishSetUp(ws, answers).status, SetUpStatus::Written);
    EXPECT_EQ(dir.Read("prog/vrspath"), Folder().string() + "\r\n");
    // The school's own student and extension files stay, under their names.
    EXPECT_EQ(dir.Read("vrs/vrs26/Maindata.DAT"), "students");
    EXPECT_EQ(dir.Read("vrs/vrs26/EXTEND.dat"), "chains");
    EXPECT_FALSE(fs::exists(Folder() / "maindata.dat"));
    EXPECT_FALSE(fs::exists(Folder() / "extend.dat"));
    EXPECT_EQ(dir.Read("vrs/vrs26/NZ.dat").substr(0, 6), "JAN 1,");
    EXPECT_EQ(dir.Read("vrs/vrs26/teacher.dat"), "b1bake\r\nn1none\r\no1offi\r\nr1rmvd\r\nzzzzzz\r\n");
    const std::vector<std::string> settings = *ReadTextLines(Folder() / "vrs.dat");
    EXPECT_EQ(settings[0], "Lincoln Middle - Mrs. Ann Baker");
    EXPECT_EQ(settings[18], "12");
    EXPECT_EQ(settings[19], "67");

    // A second run reads the answers back from the files it wrote.
    SetUpAnswers back;
    ReadEarlierAnswers(Folder(), back);
    EXPECT_EQ(back.school, answers.school);
    EXPECT_EQ(back.name, answers.name);
    EXPECT_EQ(back.grades, answers.grades);
    for (std::size_t i = 0; i < kStarterInfractionItems; ++i) {
        EXPECT_EQ(back.site.infractions[i].demerits, answers.site.infractions[i].demerits) << i;
        EXPECT_EQ(back.site.infractions[i].text, answers.site.infractions[i].text) << i;
    }
    EXPECT_EQ(back.site.consequences, answers.site.consequences);
    EXPECT_EQ(CurrentCalendar(Folder()), SchoolCalendar::JanToDec);
}

// Empty student and extension files (a stop before any record reached
// them) hold no school: Finish gives them the sample student and the
// counter, as to a folder without them.
TEST_F(FinishFixture, EmptyStudentAndExtensionFilesAreWrittenAsNew) {
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty files" : "no files");
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        if (empty) {
            dir.Write("vrs/vrs26/maindata.dat", "");
            dir.Write("vrs/vrs26/extend.dat", "");
        }
        ASSERT_EQ(FinishSetUp(ws, answers).status, SetUpStatus::Written);
        EXPECT_EQ(dir.Read("vrs/vrs26/maindata.dat"), StarterStudentFileBytes("67"));
        EXPECT_EQ(dir.Read("vrs/vrs26/extend.dat"), StarterExtensionFileBytes());
    }
}

TEST_F(FinishFixture, RefusedAnswersWriteNothing) {
    struct Case {
        const char* what;
        std::function<void(SetUpAnswers&)> change;
        SetUpStatus status;
    };
    for (const Case& c : {
             Case{"no grade", [](SetUpAnswers& a) { a.grades = {}; }, SetUpStatus::NoGrades},
             Case{"two-digit demerits", [](SetUpAnswers& a) { a.site.infractions[4].demerits = "12"; },
                  SetUpStatus::BadAnswers},
             Case{"empty school", [](SetUpAnswers& a) { a.school = " "; }, SetUpStatus::BadAnswers},
             Case{"reserved staff code", [](SetUpAnswers& a) { a.staffCodes[3] = "rmvd"; },
                  SetUpStatus::BadAnswers},
             // A line break would shift every later line of the settings file.
             Case{"a line break in the school", [](SetUpAnswers& a) { a.school = "Lincoln\r\nMiddle"; },
                  SetUpStatus::BadAnswers},
             Case{"a NUL in the school", [](SetUpAnswers& a) { a.school = std::string("Lin\0coln", 8); },
                  SetUpStatus::BadAnswers},
             Case{"a control character in the name",
                  [](SetUpAnswers& a) {
                      a.name =
                          "Ann\x07"
                          "Baker";
                  },
                  SetUpStatus::BadAnswers},
             Case{"a tab in the name", [](SetUpAnswers& a) { a.name = "Ann\tBaker"; },
                  SetUpStatus::BadAnswers},
             Case{"no consequence", [](SetUpAnswers& a) { a.site.consequences = {}; },
                  SetUpStatus::BadAnswers},
             Case{"blank consequences",
                  [](SetUpAnswers& a) {
                      a.site.consequences = {" ", "  "};
                  },
                  SetUpStatus::BadAnswers},
             Case{"an empty verification code", [](SetUpAnswers& a) { a.site.verificationCode = ""; },
                  SetUpStatus::BadAnswers},
         }) {
        SetUpAnswers changed = answers;
        c.change(changed);
        const SetUpResult result = FinishSetUp(ws, changed);
        EXPECT_EQ(result.status, c.status) << c.what;
        if (c.status == SetUpStatus::BadAnswers) {
            EXPECT_FALSE(result.message.empty()) << c.what;
        }
        EXPECT_FALSE(fs::exists(Folder())) << c.what;
        EXPECT_EQ(dir.Read("prog/vrspath"), "/somewhere/else\r\n") << c.what;
    }
}

// Finish over the folder of a running school: its students and staff codes
// are kept only on Yes and the school's own verification code, and the
// wizard's new staff codes join them; otherwise nothing is written.
TEST_F(FinishFixture, ASchoolInTheFolderIsKeptOnlyOnPurpose) {
    const struct {
        const char* what;
        MsgAnswer keep;
        std::optional<std::string> code;
        SetUpStatus status;
    } cases[] = {
        {"No", MsgAnswer::No, std::nullopt, SetUpStatus::Declined},
        {"Yes, the code cancelled", MsgAnswer::Yes, std::nullopt, SetUpStatus::Declined},
        {"Yes, a wrong code", MsgAnswer::Yes, "716", SetUpStatus::Declined},
        {"Yes and the school's code", MsgAnswer::Yes, "617", SetUpStatus::Written},
    };
    answers.staffCodes[1] = "adam";  // a code the school has already
    answers.staffCodes[2] = "cole";  // a new one
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Folder());
        test::WriteWorkingFolder(Folder());
        dir.Write("vrs/vrs26/teacher.dat", "a1adam\r\nb1bake\r\nzzzzzz\r\n");
        const std::string students = dir.Read("vrs/vrs26/maindata.dat");
        const std::string settings = dir.Read("vrs/vrs26/vrs.dat");
        fakes.prompter.answers = {c.keep};
        fakes.prompter.inputs.clear();
        if (c.keep == MsgAnswer::Yes)
            fakes.prompter.inputs = {c.code};
        const SetUpResult result = FinishSetUp(ws, answers);
        EXPECT_EQ(result.status, c.status) << result.message;
        EXPECT_TRUE(fakes.prompter.answers.empty());
        EXPECT_TRUE(fakes.prompter.messages.at(0).text.starts_with(FolderText(Folder()) +
                                                                   " already holds a school: 3 students"))
            << fakes.prompter.messages.at(0).text;
        EXPECT_EQ(dir.Read("vrs/vrs26/maindata.dat"), students);
        if (c.status == SetUpStatus::Written) {
            EXPECT_EQ(ReadTextLines(Folder() / "vrs.dat")->at(0), "Lincoln Middle - Mrs. Ann Baker");
            EXPECT_EQ(dir.Read("vrs/vrs26/teacher.dat"),
                      "a1adam\r\nb1bake\r\nc1cole\r\nn1none\r\no1offi\r\nr1rmvd\r\nzzzzzz\r\n");
            EXPECT_EQ(dir.Read("prog/vrspath"), Folder().string() + "\r\n");
        } else {
            EXPECT_FALSE(result.message.empty());
            EXPECT_EQ(dir.Read("vrs/vrs26/vrs.dat"), settings);
            EXPECT_EQ(dir.Read("vrs/vrs26/teacher.dat"), "a1adam\r\nb1bake\r\nzzzzzz\r\n");
            EXPECT_EQ(dir.Read("prog/vrspath"), "/somewhere/else\r\n");
        }
        fakes.prompter.messages.clear();
    }
}

// Finish stopped at each of its writes, as a program killed there, and then
// the next start in the folder the pointer names: the settings, site and
// staff files are the old school's or the new one's, never a mix, and the
// students are as they were. A start that finishes the wizard's files says
// so, so that no one runs the wizard over them again.
TEST_F(FinishFixture, AFinishStoppedAtAnyWriteLeavesTheOldFilesOrTheNewOnes) {
    const auto arrange = [&] {
        fs::remove_all(Folder());
        test::WriteWorkingFolder(Folder());
        dir.Write("vrs/vrs26/teacher.dat", "a1adam\r\nzzzzzz\r\n");
        dir.Write("prog/vrspath", Folder().string() + "\r\n");
    };
    // What the program would still do after the stop (tell of a write that
    // failed, end itself) is not what is tested.
    const auto finish = [&] {
        fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok, MsgAnswer::Ok};
        fakes.prompter.inputs = {std::string("617")};
        try {
            FinishSetUp(ws, answers);
        } catch (const ProgramEndRequested&) {
        }
        fakes.prompter.answers.clear();
        fakes.prompter.messages.clear();
    };
    // The three files the school reads together; the code line of the site
    // file is a salted hash, new with every writing.
    const auto firstLines = [&] {
        std::string files;
        for (const char* name : {"vrs.dat", "site.dat", "teacher.dat"}) {
            std::vector<std::string> lines =
                ReadTextLines(Folder() / name).value_or(std::vector<std::string>{});
            if (std::string(name) == "site.dat" && lines.size() > 11)
                lines[11] = "<code>";
            files += JoinCrlf(lines) + "|";
        }
        return files;
    };
    arrange();
    const std::string students = dir.Read("vrs/vrs26/maindata.dat");
    const std::string before = firstLines();
    std::size_t writes = 0;
    {
        CrashAfterWritesForTesting count(std::numeric_limits<std::size_t>::max());
        finish();
        writes = count.WritesSeen();
    }
    const std::string after = firstLines();
    ASSERT_TRUE(after.starts_with("Lincoln Middle - Mrs. Ann Baker\r\n")) << after;
    ASSERT_NE(after, before);
    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped after write " + std::to_string(stop));
        arrange();
        {
            CrashAfterWritesForTesting crash(stop);
            finish();
        }
        // The next start finishes what the stopped program left in its journal.
        const bool pending = fs::exists(Folder() / "maindata.journal");
        Workspace next;
        next.platform = fakes.Wire();
        next.paths.BasePath = ws.paths.BasePath;
        next.paths.WorkingDir = Folder();
        fakes.prompter.answers.assign(pending ? 1 : 0, MsgAnswer::Ok);
        FinishInterruptedChanges(next);
        ASSERT_EQ(fakes.prompter.messages.size(), pending ? 1u : 0u);
        if (pending) {
            EXPECT_NE(fakes.prompter.messages[0].text.find("set-up wizard"), std::string::npos);
        }
        fakes.prompter.messages.clear();
        const std::string now = firstLines();
        EXPECT_TRUE(now == before || now == after) << now;
        EXPECT_EQ(dir.Read("vrs/vrs26/maindata.dat"), students);
    }
}

// A real school's settings file keeps contact texts in lines 4 and 5: they
// are not taken for the school and the name.
TEST(SetUpWizard, ContactTextsAreNotTakenForTheSchool) {
    TempDir dir;
    dir.Write("vrs.dat", "Oak School\r\nx\r\nCalled\r\nPhoned\r\nMailed\r\n");
    SetUpAnswers answers;
    ReadEarlierAnswers(dir.Path(), answers);
    EXPECT_EQ(answers.school, "");
    EXPECT_EQ(answers.name, "");
}

}  // namespace
}  // namespace varsen
