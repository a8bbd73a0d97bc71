#include "maintenance/ImportFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace varsen::test {
namespace {

TEST(ImportFileTest, CommaAndTabFilesSplitAlike) {
    struct Case {
        std::string line;
        char delimiter;
    };
    const std::vector<std::string> expected = {"1001", "Baker, Ann", "say \"hi\"", "", "x y"};
    for (const Case& c : {Case{"1001, \"Baker, Ann\",\"say \"\"hi\"\"\",, x y ", ','},
                          Case{"1001\t\"Baker, Ann\"\t\"say \"\"hi\"\"\"\t\t x y ", '\t'}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ImportDelimiter(c.line), c.delimiter);
        EXPECT_EQ(ImportFields(c.line, c.delimiter), expected);
    }
    // Once the first line holds a tab, a comma is part of a field.
    EXPECT_EQ(ImportFields("Lane, Mary\t1002", '\t'), (std::vector<std::string>{"Lane, Mary", "1002"}));
}

TEST(ImportFileTest, NumbersMeetAsNumbersOnlyWhenBothAreDigits) {
    struct Case {
        const char* file;
        const char* stored;
        bool match;
    };
    for (const Case& c : {Case{"00457", "457       ", true}, Case{" 457 ", "457", true},
                          Case{"000", "0", true}, Case{"457A", "457B", false}, Case{"A457", "A457", true},
                          Case{"0457A", "457A", false}, Case{"457", "457A", false}}) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.stored);
        EXPECT_EQ(ImportNumberKey(c.file) == ImportNumberKey(c.stored), c.match);
    }
    EXPECT_EQ(ImportNumberKey("   "), "");
}

TEST(ImportFileTest, GradeFieldsGiveTheirCode) {
    struct Case {
        const char* value;
        std::optional<char> code;
    };
    for (const Case& c : {Case{"3.6", '4'}, Case{"10", 'A'}, Case{"12", 'C'}, Case{"13", ' '}, Case{"0", 'K'},
                          Case{"K", 'K'}, Case{"2.5", '2'}, Case{"3.5", '4'}, Case{"-1", ' '},
                          Case{"", std::nullopt}, Case{"senior", std::nullopt}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ImportGradeCode(c.value), c.code);
    }
}

// The file as the import reads it: its delimiter, its header, its students'
// lines with the file's line each begins on, in cp1252.
struct Read {
    char delimiter = ',';
    std::optional<std::string> header;
    std::vector<std::pair<long, std::string>> lines;
    std::size_t widest = 0;
    bool operator==(const Read&) const = default;
};

Read ReadBytes(const std::string& bytes) {
    TempDir dir;
    dir.Write("in.csv", bytes);
    const ImportFileReading reading = ReadImportFile(dir / "in.csv");
    EXPECT_EQ(reading.error, 0);
    EXPECT_EQ(reading.refusal, "");
    Read read{reading.text.delimiter, std::nullopt, {}, reading.text.widest};
    if (reading.text.header)
        read.header = reading.text.header->text;
    for (const ImportLine& line : reading.text.lines)
        read.lines.emplace_back(line.number, line.text);
    return read;
}

void PrintTo(const Read& read, std::ostream* os) {
    *os << "delimiter " << static_cast<int>(read.delimiter) << " header "
        << ::testing::PrintToString(read.header) << " lines " << ::testing::PrintToString(read.lines)
        << " widest " << read.widest;
}

// Every way an export ends its lines and marks its encoding reads the same
// students: CR LF, LF or CR alone; UTF-8 with or without its mark (the mark
// dropped, the text in cp1252) or cp1252 itself; blank lines left out.
TEST(ImportFileTest, LineEndsAndEncodingsReadTheSameLines) {
    const Read expected{',', "Student ID,Name", {{2, "1001,Jos\xE9"}, {4, "1002,Zo\xEB"}}, 2};
    struct Case {
        const char* what;
        std::string bytes;
    };
    for (const Case& c : {Case{"CR LF, UTF-8 with its mark",
                               "\xEF\xBB\xBFStudent ID,Name\r\n1001,Jos\xC3\xA9\r\n\r\n1002,Zo\xC3\xAB\r\n"},
                          Case{"LF, UTF-8", "Student ID,Name\n1001,Jos\xC3\xA9\n  \n1002,Zo\xC3\xAB"},
                          Case{"CR alone, cp1252", "Student ID,Name\r1001,Jos\xE9\r,,\r1002,Zo\xEB\r\r"}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadBytes(c.bytes), expected);
    }
}

// A quoted field may hold the delimiter, doubled quotes and line breaks; the
// line it is part of begins where the field's line begins. A quote left
// open to the end of the file holds no line break, so that it cannot
// swallow the students after it.
TEST(ImportFileTest, QuotedFieldsHoldLineBreaksButAnOpenQuoteEndsAtItsLine) {
    EXPECT_EQ(ReadBytes("1001,\"4 Elm Rd\r\nSpringfield, IL\",\"say \"\"hi\"\"\"\r\n1002,x,y\r\n").lines,
              (std::vector<std::pair<long, std::string>>{
                  {1, "1001,\"4 Elm Rd\r\nSpringfield, IL\",\"say \"\"hi\"\"\""}, {3, "1002,x,y"}}));
    EXPECT_EQ(ImportFields("1001,\"4 Elm Rd\r\nSpringfield, IL\",\"say \"\"hi\"\"\"", ','),
              (std::vector<std::string>{"1001", "4 Elm Rd\r\nSpringfield, IL", "say \"hi\""}));
    // A quote inside a field opens nothing.
    EXPECT_EQ(ReadBytes("1001,5'10\",x\r\n1002,y\r\n").lines.size(), 2u);
    EXPECT_EQ(
        ReadBytes("1001,\"Oak St\r\n1002,Elm\r\n1003,Ash\r\n").lines,
        (std::vector<std::pair<long, std::string>>{{1, "1001,\"Oak St"}, {2, "1002,Elm"}, {3, "1003,Ash"}}));
}

// A character cp1252 cannot hold, a byte that is not UTF-8 in a UTF-8 file
// and a byte cp1252 leaves unassigned are each read as the unheld character,
// which every field rule refuses.
TEST(ImportFileTest, CharactersTheRecordsCannotHoldAreMarked) {
    const std::string u = std::string(1, kImportUnheld);
    EXPECT_EQ(
        ReadBytes("Nowak,\xC5\x81ukasz\r\nZo\xC3\xAB,555\xFF\r\n").lines,
        (std::vector<std::pair<long, std::string>>{{1, "Nowak," + u + "ukasz"}, {2, "Zo\xEB,555" + u}}));
    EXPECT_EQ(ReadBytes("Ren\xE9\x81,1\r\n").lines,
              (std::vector<std::pair<long, std::string>>{{1, "Ren\xE9" + u + ",1"}}));
}

// Text the wizard cannot read is refused with a message that asks for CSV.
TEST(ImportFileTest, Utf16AndSpreadsheetsAreRefused) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string_view refusal;
    };
    const std::string utf16 = std::string(
        "1\0"
        "0\0"
        "0\0"
        "1\0"
        ",\0"
        "A\0"
        "n\0"
        "n\0"
        "\r\0\n\0",
        20);
    for (const Case& c : {Case{"UTF-16 with its mark", "\xFF\xFE" + utf16, kImportUtf16Refusal},
                          Case{"UTF-16 big-endian",
                               "\xFE\xFF\0"
                               "1",
                               kImportUtf16Refusal},
                          Case{"UTF-16 without a mark", utf16, kImportUtf16Refusal},
                          Case{".xlsx", std::string("PK\x03\x04\x14\0\x06\0", 8), kImportSpreadsheetRefusal},
                          Case{".xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest", kImportSpreadsheetRefusal}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.Write("in.csv", c.bytes);
        const ImportFileReading reading = ReadImportFile(dir / "in.csv");
        EXPECT_EQ(reading.refusal, c.refusal);
        EXPECT_NE(c.refusal.find("save it as CSV"), std::string_view::npos);
        EXPECT_TRUE(reading.text.lines.empty());
    }
}

// Only a first line of column titles is a header: a student's line, even one
// without digits, is not.
TEST(ImportFileTest, AHeaderIsAFirstLineOfColumnTitles) {
    struct Case {
        std::string line;
        bool header;
    };
    for (const Case& c :
         {Case{"Student ID,Last Name,First Name,Grade", true}, Case{"ID\tSurname\tGiven Name", true},
          Case{"\"Last Name\",\"Phone 2\",Homeroom", true}, Case{"Baker,Ann", false},
          Case{"Grade,Name,1001", false}, Case{"1001,Baker,Ann,7", false}, Case{"Phone,555-0101", false}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ImportHeaderRow(ImportFields(c.line, ImportDelimiter(c.line))), c.header);
    }
    // A later line of titles is a student's line like any other.
    const Read read = ReadBytes("1001,Ann\r\nStudent ID,Name\r\n");
    EXPECT_FALSE(read.header);
    EXPECT_EQ(read.lines.size(), 2u);
}

// The realistic export file: its header known, its blank lines left out, its
// sixteen columns told.
TEST(ImportFileTest, ASchoolsExportFileReadsAsItsStudentsLines) {
    const ImportFileReading reading =
        ReadImportFile(std::filesystem::path(VARSEN_IMPORT_DATA_DIR) / "sis-export.csv");
    ASSERT_TRUE(reading.text.header);
    EXPECT_TRUE(reading.text.header->text.starts_with("\"Student ID\""));
    std::vector<long> numbers;
    for (const ImportLine& line : reading.text.lines)
        numbers.push_back(line.number);
    EXPECT_EQ(numbers, (std::vector<long>{2, 4, 6, 7, 8, 9, 10}));
    EXPECT_EQ(reading.text.widest, 16u);
    EXPECT_EQ(
        ImportColumnsNotShownText(reading.text.widest),
        "The lines of this file have 16 columns. The wizard shows the first 14, and columns 15 to 16 are "
        "not imported: to import one of them, move it into the first 14 columns and save the file again.");
}

}  // namespace
}  // namespace varsen::test
