#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "store/formats/SettingLineReader.h"
#include "store/formats/SettingsLines.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using Lines = std::vector<std::string>;

// Replacing lines by their place in the layout keeps every other line as it
// stands: the comment at the top and the empty line 13 shift the raw places
// of lines 19, 21 and 25 without being touched or counted.
TEST(SettingsLinesTest, ReplacingLinesByPositionKeepsEveryOtherLine) {
    Lines raw{"# Okafor High settings", "Okafor High", "x:e"};
    for (int i = 3; i <= 11; ++i)
        raw.push_back("Contact " + std::to_string(i));
    raw.push_back("");  // raw line 13
    for (const char* line : {"photos", "/photos/IDlink.txt", "/photos", "90", "yes", "101", "yes", "1234",
                             "K12345678", "12", "yes:no", "no", "yes", "23", "all"}) {
        raw.push_back(line);
    }
    raw.push_back("   # kept at the end");

    test::TempDir dir;
    {
        std::string bytes;
        for (const auto& l : raw)
            bytes += l + "\r\n";
        dir.Write("vrs.dat", bytes);
    }
    int error = 0;
    std::optional<SettingsLines> lines = SettingsLines::Read(dir / "vrs.dat", error);
    ASSERT_TRUE(lines) << error;
    EXPECT_EQ(lines->Line(19), "1234");
    ASSERT_FALSE(lines->Replace({{19, "123"}, {21, "no mask"}, {25, "35"}}));
    ASSERT_EQ(lines->Write(dir / "vrs.dat"), 0);

    Lines expected = raw;
    expected[20] = "123";
    expected[22] = "no mask";
    expected[26] = "35";
    EXPECT_EQ(*ReadTextLines(dir / "vrs.dat"), expected);

    SettingLineReader reader(expected);
    Lines taken;
    while (auto line = reader.Next())
        taken.push_back(*line);
    ASSERT_EQ(taken.size(), 26u);
    EXPECT_EQ(taken[18], "123");
    EXPECT_EQ(taken[20], "no mask");
    EXPECT_EQ(taken[24], "35");
}

}  // namespace
}  // namespace varsen
