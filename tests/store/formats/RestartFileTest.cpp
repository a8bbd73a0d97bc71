/*
 * Checks the restart file at two levels: the text of one marker line, and a whole file read from
 * and written to a temporary folder. A line is a three-digit number, an eight-character entry and
 * free text up to the line's end. Reading passes over whatever does not fit that form, and writing
 * puts the markers in number order.
 */
#include "store/formats/RestartFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace varsen::test {
namespace {

TEST(RestartFileTest, TheFirstMarkerOfADayIsItsNumberAndEntry) {
    EXPECT_EQ(RestartEntry(1, "AC"), "Ro1001AC");
    EXPECT_EQ(RestartLine({1, RestartEntry(1, "AC"), ""}), "001Ro1001AC");
    // The number appears twice: 42 is written as "042" in front and again inside the entry as
    // "Ro1042", with the day code "HK" behind it.
    EXPECT_EQ(RestartLine({42, RestartEntry(42, "HK"), "Second quarter"}), "042Ro1042HKSecond quarter");
}

TEST(RestartFileTest, OnlyANumberFollowedByARestartEntryIsAMarker) {
    struct Case {
        const char* line;
        std::optional<RestartMarker> marker;
    };
    const std::vector<Case> cases = {
        {"001Ro1001ACFall", RestartMarker{1, "Ro1001AC", "Fall"}},
        {"012Ro1012BD", RestartMarker{12, "Ro1012BD", ""}},
        {"003Ro1003AC  two blanks lead", RestartMarker{3, "Ro1003AC", "  two blanks lead"}},
        {"002 no marker here", std::nullopt},
        {"0a1Ro1001AC", std::nullopt},
        {"001Ro1001A", std::nullopt},  // the entry is one character short
        {"001Do1001ACnot a restart", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ParseRestartLine(c.line), c.marker);
        // A line that parses must be rebuilt character for character, so leading blanks in the
        // text may not be trimmed.
        if (c.marker) {
            EXPECT_EQ(RestartLine(*c.marker), c.line);
        }
    }
}

TEST(RestartFileTest, ReadsMarkersInNumberOrderAndWritesThemBack) {
    TempDir dir;
    EXPECT_FALSE(ReadRestartFile(dir.Path()).present);

    // The file holds its markers out of order, with an empty line and a stray text among them;
    // neither of those counts as an error.
    dir.Write("Restart.DAT", "002Ro1002BDSpring\n\r\n001Ro1001ACFall\r\nnot a marker\r\n");
    const RestartFileReading reading = ReadRestartFile(dir.Path());
    EXPECT_TRUE(reading.present);
    EXPECT_EQ(reading.error, 0);
    ASSERT_EQ(reading.markers.size(), 2u);
    EXPECT_EQ(reading.markers[0].text, "Fall");
    EXPECT_EQ(reading.markers[1].DayCode(), "BD");
    EXPECT_EQ(RestartTextFor(reading.markers, "Ro1002BD"), "Spring");
    EXPECT_EQ(RestartTextFor(reading.markers, "Ro1002BE"), std::nullopt);

    // Written in number order under the name the file already has.
    ASSERT_EQ(WriteRestartFile(dir.Path(), {reading.markers[1], reading.markers[0]}), 0);
    EXPECT_EQ(dir.Read("Restart.DAT"), "001Ro1001ACFall\r\n002Ro1002BDSpring\r\n");

    ASSERT_EQ(WriteRestartFile(dir.Path(), {}), 0);
    EXPECT_FALSE(ReadRestartFile(dir.Path()).present);
}

}  // namespace
}  // namespace varsen::test
