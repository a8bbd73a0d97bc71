#include <gtest/gtest.h>

#include "store/formats/CsvFields.h"
#include "store/formats/Exceptions.h"
#include "store/records/StudentRecord.h"

namespace varsen {
namespace {

using namespace std::chrono;

StudentRecord RemovedStudentRecord(std::string_view name, std::string_view number) {
    StudentRecord r = StudentRecord::NewStudent(name, "AB", 254, false);
    r.SetStudentNumber(number);
    return r;
}

// A line written on a day that has no code of its own (before the school
// year begins) carries the date behind a quoted name. It reads back whole,
// and a reader of the three older fields still finds the name; a line of a
// day inside the year stays in the older form.
TEST(DatedExceptionLines, ADayWithoutItsOwnCodeIsCarriedBehindTheName) {
    struct Case {
        std::string name, number;
        std::optional<year_month_day> date;
        std::string line;
    };
    const std::vector<Case> cases{
        {"Lane Ruth", "12345", 2026y / July / 20,
         "AB,12345     ,\"Lane Ruth" + std::string(19, ' ') + "\",2026-07-20"},
        {"O\"Neil, Mary", "", 2026y / July / 9,
         "AB,          ,\"O\"\"Neil, Mary" + std::string(16, ' ') + "\",2026-07-09"},
        {"Moss Tom", "12,5", std::nullopt, "AB,\"12,5      \",Moss Tom" + std::string(20, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = ExceptionLineText("AB", RemovedStudentRecord(c.name, c.number), c.date);
        EXPECT_EQ(line, c.line);
        const ExceptionLine read = ParseExceptionLine(line);
        EXPECT_EQ(read.dayCode, "AB");
        EXPECT_EQ(read.number, c.number);
        EXPECT_EQ(read.name, c.name);
        EXPECT_EQ(read.date, c.date);
        // Three fields, as an older reader takes them.
        std::size_t pos = 0;
        NextCsvField(line, pos);
        NextCsvField(line, pos);
        const std::string rest = line.substr(pos);
        std::size_t from = 0;
        EXPECT_EQ(TrimBlanks(rest.front() == '"' ? NextCsvField(rest, from) : rest), c.name);
    }
    // A fourth field that is no date is passed over.
    EXPECT_FALSE(ParseExceptionLine("AB,12345,\"Lane Ruth\",2026-02-30").date);
    EXPECT_FALSE(ParseExceptionLine("AB,12345,\"Lane Ruth\",tomorrow").date);
    EXPECT_EQ(ParseExceptionLine("AB,12345,\"Lane Ruth\",tomorrow").name, "Lane Ruth");
}

}  // namespace
}  // namespace varsen
