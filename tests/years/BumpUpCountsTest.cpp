// The bump-up's last message says what it did: how many students went up a
// grade into the new year, and how many stayed behind and why.
#include <gtest/gtest.h>

#include "store/EndProgram.h"
#include "years/BumpUp.h"
#include "years/YearsFixture.h"

namespace varsen::test {
namespace {

// A school's students by grade and flags.
struct Pupil {
    std::string grade;
    std::string flags;
};

class BumpUpCountsTest : public YearsFixture {
protected:
    // Last year's folder with `pupils`, opened as the bump-up finds it.
    void LastYearOf(const std::vector<Pupil>& pupils) {
        std::string bytes;
        StudentRecord record;
        for (std::size_t i = 0; i < pupils.size(); ++i) {
            record = StudentRecord::NewStudent("Pupil " + std::to_string(100 + i), "AB", 30, false);
            record.SetGradeCode(pupils[i].grade);
            record.SetFlags(pupils[i].flags);
            bytes += record.Bytes();
        }
        record.MakeEndMarker();
        bytes += record.Bytes();
        Put(LastYear(), {{"maindata.dat", bytes},
                         {"extend.dat", ExtensionRecord::Counter(1).Bytes()},
                         {"teacher.dat", "ababc\r\nzzzzzz\r\n"},
                         {"vrs.dat", "School\r\n"},
                         {"site.dat", "site\r\n"}});
        PointTo(LastYear());
        ASSERT_EQ(ws.store.students.Open(LastYear() / "maindata.dat", kStudentRecordLength), 0);
        ASSERT_EQ(ws.store.extensions.Open(LastYear() / "extend.dat", kExtensionRecordLength), 0);
        ws.store.RecordCount = static_cast<long>(pupils.size());
    }
    // The students in this year's new student file, the end marker not counted.
    long NewStudents() const {
        return static_cast<long>(fs::file_size(ThisYear() / "maindata.dat") / kStudentRecordLength) - 1;
    }
};

// Schools of grades 6 to 8: the closing message counts the students moved
// up and, of those left, the graduates of the top grade, the withdrawn and
// those in no grade of the school; the counts add up to last year's
// students and match the new student file.
TEST_F(BumpUpCountsTest, TheLastMessageCountsTheStudentsMovedUpAndThoseLeft) {
    const struct {
        std::string name;
        std::vector<Pupil> pupils;
        long carried;
        std::string text;
    } cases[]{
        {"one of each",
         {{"6", ""}, {"7", ""}, {"7", "O"}, {"8", ""}, {"8", ""}, {"6", "W"}, {"#", ""}},
         3,
         "3 students were moved up one grade.\r\n4 students left: 2 in 8th graduated, 1 withdrawn, 1 not in "
         "any of your grades.\r\n\r\nNow relaunch your program."},
        {"nobody left",
         {{"6", ""}, {"7", ""}},
         2,
         "2 students were moved up one grade.\r\nNo students left.\r\n\r\nNow relaunch your program."},
        {"one of each kind",
         {{"6", ""}, {"8", ""}},
         1,
         "1 student was moved up one grade.\r\n1 student left: 1 in 8th graduated.\r\n\r\nNow relaunch your "
         "program."},
        {"a withdrawn graduate counts as withdrawn",
         {{"7", ""}, {"8", "W"}},
         1,
         "1 student was moved up one grade.\r\n1 student left: 1 withdrawn.\r\n\r\nNow relaunch your "
         "program."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "vrs");
        CloseAllFiles(ws);
        ws.settings.GradeSpan = "678";
        LastYearOf(c.pupils);
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::No, MsgAnswer::Ok};
        bool ended = false;
        try {
            BumpUpGrades(ws);
        } catch (const ProgramEndRequested&) {
            ended = true;
        }
        EXPECT_TRUE(ended);
        ASSERT_FALSE(fakes.prompter.messages.empty());
        EXPECT_EQ(fakes.prompter.messages.back().text, c.text);
        EXPECT_EQ(fakes.prompter.messages.back().title, "Students Bumped Up.");
        EXPECT_EQ(NewStudents(), c.carried);
    }
}

}  // namespace
}  // namespace varsen::test
