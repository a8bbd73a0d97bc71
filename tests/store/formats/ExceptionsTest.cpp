/*
 * Holds the exceptions file to one line form and checks how it is pruned. Lines are built from a
 * day code and a student record and then parsed back, so writer and parser have to agree. The
 * fixture supplies a temporary folder and a fixed day, and on these the tests append to and prune
 * a real exceptions.tmp. Pruning judges a line's age against the current day code, so that code is
 * worked out before a test body starts.
 */
#include <gtest/gtest.h>

#include "store/Workspace.h"
#include "store/formats/Exceptions.h"
#include "store/records/DayCode.h"
#include "store/records/SchoolYear.h"
#include "store/records/StudentRecord.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using test::FakePlatform;
using test::TempDir;

StudentRecord Student(std::string_view name, std::string_view number) {
    StudentRecord r = StudentRecord::NewStudent(name, "AB", 254, false);
    r.SetStudentNumber(number);
    return r;
}

struct ExceptionsFixture : ::testing::Test {
    ExceptionsFixture() {
        ws.platform = fakes.Wire();
        // The order matters: TODAY needs both the clock and StartUpDate, and today is decoded from
        // the day code it leaves in ws.dates.dj. DaysAgo therefore counts back from the same day
        // that the pruning calls are given.
        fakes.clock.Set(2026, 10, 15);
        ws.dates.StartUpDate = NamesForSchoolYear(2026).StartUpDate;
        EXPECT_TRUE(TODAY(ws.dates, *ws.platform.clock));
        ws.paths.WorkingDir = dir.Path();
        today = DecodeDayNumber(ws.dates.dj);
    }
    std::string DaysAgo(int days) const { return EncodeDayNumber(today - days); }

    TempDir dir;
    FakePlatform fakes;
    Workspace ws;
    int today = 0;
};

TEST_F(ExceptionsFixture, AppendedLineIsTheFixedFortyTwoCharacterForm) {
    ASSERT_EQ(AppendException(ws.paths.WorkingDir, ws.dates.dj, Student("Lane Ruth", "12345")), 0);
    const std::string line = ws.dates.dj + ",12345     ,Lane Ruth" + std::string(19, ' ');
    // Day code 2, number 10 and name 28 characters, with two commas between them, make 42. "Lane
    // Ruth" has 9 characters and so takes 19 blanks.
    EXPECT_EQ(line.size(), 42u);
    EXPECT_EQ(dir.Read("exceptions.tmp"), line + "\r\n");
}

TEST(ExceptionLines, FieldsRoundTripAndCommasNeverShiftThem) {
    struct Case {
        std::string name, number, line;
    };
    // Padding is counted on the plain text and quoting comes after it. "Lane, Ruth" has 10
    // characters and takes 18 blanks to fill 28, and its quotes then stand outside that width.
    const std::vector<Case> cases{
        {"Lane Ruth", "12345", "BC,12345     ,Lane Ruth" + std::string(19, ' ')},
        {"Lane, Ruth", "12345", "BC,12345     ,\"Lane, Ruth" + std::string(18, ' ') + "\""},
        {"O\"Neil Mary", "", "BC,          ,\"O\"\"Neil Mary" + std::string(17, ' ') + "\""},
        {"Moss Tom", "12,5", "BC,\"12,5      \",Moss Tom" + std::string(20, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = ExceptionLineText("BC", Student(c.name, c.number));
        EXPECT_EQ(line, c.line);
        ExceptionLine fields = ParseExceptionLine(line);
        EXPECT_EQ(fields.dayCode, "BC");
        EXPECT_EQ(fields.number, c.number);
        EXPECT_EQ(fields.name, c.name);
    }
    // Lines written before names were quoted keep a comma in the name.
    ExceptionLine old = ParseExceptionLine("BC,12345     ,Lane, Ruth                  ");
    EXPECT_EQ(old.number, "12345");
    EXPECT_EQ(old.name, "Lane, Ruth");
    ExceptionLine end = ParseExceptionLine(kExceptionsEndLine);
    EXPECT_EQ(end.dayCode, "AA");
    EXPECT_EQ(end.number, "AA");
    EXPECT_EQ(end.name, "AA");
}

TEST_F(ExceptionsFixture, PruningKeepsAWeekAndEndsWithTheEndLine) {
    auto line = [&](int daysAgo, std::string_view name) {
        return ExceptionLineText(DaysAgo(daysAgo), Student(name, ""));
    };
    // The end line stands in the middle here, with newer lines behind it. Pruning must read on
    // past it, drop it and write a new one last. A line of exactly 7 days stays and one of 8 days
    // goes.
    dir.Write("exceptions.tmp", line(8, "Old Gone") + "\r\n" + line(7, "Week Kept") + "\r\nAA,AA,AA\r\n" +
                                    line(1, "Moss Tom") + "\r\n" + line(0, "Lane Ruth") + "\r\n");
    EXPECT_EQ(PruneExceptions(ws.paths.WorkingDir, ws.dates.dj), PruneOutcome::Pruned);
    EXPECT_EQ(dir.Read("exceptions.tmp"), line(7, "Week Kept") + "\r\n" + line(1, "Moss Tom") + "\r\n" +
                                              line(0, "Lane Ruth") + "\r\nAA,AA,AA\r\n");
    // Pruned again, the old end line goes and a new one ends the file.
    EXPECT_EQ(PruneExceptions(ws.paths.WorkingDir, ws.dates.dj), PruneOutcome::Pruned);
    EXPECT_EQ(dir.Read("exceptions.tmp"), line(7, "Week Kept") + "\r\n" + line(1, "Moss Tom") + "\r\n" +
                                              line(0, "Lane Ruth") + "\r\nAA,AA,AA\r\n");
}

TEST_F(ExceptionsFixture, EarlyInTheYearOrWithoutAFileNothingIsPruned) {
    EXPECT_EQ(PruneExceptions(ws.paths.WorkingDir, ws.dates.dj), PruneOutcome::NoFile);
    EXPECT_FALSE(std::filesystem::exists(dir / "exceptions.tmp"));
    // With a day code this early the call returns before it touches the file, so not even an end
    // line is added.
    ws.dates.dj = "AJ";
    dir.Write("exceptions.tmp", "AB,1         ,Lane Ruth                   \r\n");
    EXPECT_EQ(PruneExceptions(ws.paths.WorkingDir, ws.dates.dj), PruneOutcome::NotDue);
    EXPECT_EQ(dir.Read("exceptions.tmp"), "AB,1         ,Lane Ruth                   \r\n");
}

}  // namespace
}  // namespace varsen
