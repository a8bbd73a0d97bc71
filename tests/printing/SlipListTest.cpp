#include <gtest/gtest.h>

#include "base/WorkFiles.h"
#include "printing/SlipList.h"
#include "store/StoreFilesFixture.h"

namespace varsen::test {
namespace {

// Every form a list line takes, read back and written again unchanged.
TEST(SlipListCodecTest, LinesReadBackAsTheyWereWritten) {
    struct Case {
        std::string line;
        std::optional<SlipListLine> parsed;
    };
    const std::vector<Case> cases = {
        {"smitc1017", SlipListLine{"smit", '\0', 'c', 17}},
        {"smit0c1017", SlipListLine{"smit", '0', 'c', 17}},  // sorted by grade, kindergarten
        {"smitz1017", SlipListLine{"smit", '\0', 'z', 17}},  // welcome back
        {"smitA@1017", SlipListLine{"smit", 'A', '@', 17}},
        {"ab  g1001", SlipListLine{"ab  ", '\0', 'g', 1}},
        {"!xy!a2500", SlipListLine{"!xy!", '\0', 'a', 1500}},  // key not in the staff table
        // From record 9000 on the number has five digits: the whole number
        // counts, not its last four characters.
        {"smitc10234", SlipListLine{"smit", '\0', 'c', 9234}},
        {"smit7b13000", SlipListLine{"smit", '7', 'b', 12000}},
        {"done", std::nullopt},
        {"", std::nullopt},
        {"smitc", std::nullopt},
        {"smitx1017", std::nullopt},  // no stage letter
        {"smc1017", std::nullopt},    // staff code too short
        {"smitc1000", std::nullopt},  // record 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ParseSlipListLine(c.line), c.parsed);
        if (c.parsed) {
            EXPECT_EQ(FormatSlipListLine(*c.parsed), c.line);
        }
    }
    // Trailing blanks and a carriage return left by another writer are no part of the number.
    EXPECT_EQ(ParseSlipListLine("smitc1017 \r"), (SlipListLine{"smit", '\0', 'c', 17}));
}

// The attendance lists' work file and better.tmp hold the same record
// numbers, read back whole from record 9000 on.
TEST(SlipListCodecTest, WorkFileLinesReadBackAsTheyWereWritten) {
    struct Case {
        std::string line;
        bool withGrade;
        std::optional<SlipListLine> parsed;
    };
    const std::vector<Case> cases = {
        {"c1017", false, SlipListLine{"", '\0', 'c', 17}},
        {"c01017", true, SlipListLine{"", '0', 'c', 17}},
        {"z1002", false, SlipListLine{"", '\0', 'z', 2}},
        {"c10001", false, SlipListLine{"", '\0', 'c', 9001}},
        {"c710001", true, SlipListLine{"", '7', 'c', 9001}},
        {"", false, std::nullopt},
        {"x1017", false, std::nullopt},
        {"c1000", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ParseAttendanceSortLine(c.line, c.withGrade), c.parsed);
        if (c.parsed) {
            EXPECT_EQ(FormatAttendanceSortLine(*c.parsed), c.line);
        }
    }
    // From a list line: the staff code dropped, the grade behind the stage.
    EXPECT_EQ(FormatAttendanceSortLine(*ParseSlipListLine("smit7c10001")), "c710001");

    EXPECT_EQ(FormatImprovedLevelLine({'1', '3', 9001}), "1310001");
    EXPECT_EQ(ParseImprovedLevelLine("1310001"), (ImprovedLevelLine{'1', '3', 9001}));
    EXPECT_EQ(ParseImprovedLevelLine("2.1017\r"), (ImprovedLevelLine{'2', '.', 17}));
    EXPECT_EQ(ParseImprovedLevelLine("13"), std::nullopt);
    EXPECT_EQ(ParseImprovedLevelLine("13x017"), std::nullopt);
}

class SlipListTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        dir.Write("teacher.dat", "absmit\r\ncdjo\r\nzzzzzz\r\n");
        ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
    }
    static StudentRecord Owing(std::uint8_t byte, std::string_view stageMarks = "..4") {
        StudentRecord r = Student("Baker Ann", "1001");
        r.SetRollStaffKey("ab");
        r.SetAdvisorStaffKey("cd");
        r.SetGradeCode("K");
        r.SetConsequenceByte(byte);
        r.SetStageMarks(stageMarks);
        return r;
    }
    std::optional<std::string> LineOf(const StudentRecord& r, SlipLineStyle style,
                                      std::string_view options = "x") const {
        const std::optional<SlipListLine> line = SlipListLineFor(r, 17, ws.staff, style, options);
        return line ? std::optional(FormatSlipListLine(*line)) : std::nullopt;
    }
};

TEST_F(SlipListTest, AStudentsLineTakesStaffGradeAndStageAsTheBoxesSay) {
    constexpr std::uint8_t kOwesStage3 = kOwedBit | (1 << 3) | (1 << 1);
    EXPECT_EQ(LineOf(Owing(kOwesStage3), {}), "smitc1017");
    EXPECT_EQ(LineOf(Owing(kOwesStage3), {.byRoll = true, .sortByGrade = true}), "smit0c1017");
    EXPECT_EQ(LineOf(Owing(kOwesStage3), {.byRoll = false}), "jo  c1017");
    EXPECT_EQ(LineOf(Owing(kOwedBit | (1 << 7)), {}), "smitg1017");

    // Only a non-progressive consequence: "a", or "@" with the option "s".
    EXPECT_EQ(LineOf(Owing(0, "\\.4"), {}), "smita1017");
    EXPECT_EQ(LineOf(Owing(0, ".\\4"), {}, "xs"), "smit@1017");
    // Stages reached but nothing owed, and nothing at all: no line.
    EXPECT_EQ(LineOf(Owing(1 << 3), {}), std::nullopt);
    EXPECT_EQ(LineOf(Owing(0), {}), std::nullopt);

    StudentRecord stranger = Owing(kOwesStage3);
    stranger.SetRollStaffKey("qq");
    EXPECT_EQ(LineOf(stranger, {}), "!qq!c1017");
}

TEST_F(SlipListTest, ClearedListAndUnclearedSlips) {
    EXPECT_FALSE(SlipsMayNotBeCleared(ws));  // no list yet
    dir.Write("list.dat", "");
    EXPECT_FALSE(SlipsMayNotBeCleared(ws));

    ASSERT_EQ(WriteSlipList(ws.paths.WorkingDir, {{"smit", '\0', 'c', 17}, {"jo  ", '\0', 'a', 9500}}), 0);
    EXPECT_EQ(dir.Read("list.dat"), "smitc1017\r\njo  a10500\r\n");
    EXPECT_TRUE(SlipsMayNotBeCleared(ws));
    const SlipListFile list = ReadSlipList(ws.paths.WorkingDir);
    EXPECT_FALSE(list.Cleared());
    EXPECT_EQ(list.Students(),
              (std::vector<SlipListLine>{{"smit", '\0', 'c', 17}, {"jo  ", '\0', 'a', 9500}}));

    ASSERT_EQ(MarkSlipListCleared(ws.paths.WorkingDir), 0);
    EXPECT_EQ(dir.Read("list.dat"), "done\r\n");
    EXPECT_FALSE(SlipsMayNotBeCleared(ws));
    EXPECT_TRUE(ReadSlipList(ws.paths.WorkingDir).Students().empty());
    // Another writer's spelling of the file and of its first field.
    std::filesystem::remove(dir / "list.dat");
    dir.Write("LIST.DAT", "\"done\",\r\n");
    EXPECT_TRUE(ReadSlipList(ws.paths.WorkingDir).Cleared());
}

}  // namespace
}  // namespace varsen::test
