/*
 * Checks the two option pages that share the lines of vrs.dat, the student number import and the
 * yearly move of the photo paths. LegendLine and GradeSpanLine rebuild one line out of its old
 * text and a new value, and keep the part they do not own. SaveOptions3 and SaveOptions4 write to
 * the same file, where a value is known by its line position, so an empty value needs a text in
 * its place or the lines after it would move up. The help texts are looked up by topic.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "site/SettingsOptions.h"
#include "store/formats/SettingsFile.h"
#include "store/formats/SettingsLines.h"
#include "store/lookup/LookupFixture.h"

namespace varsen {
namespace {

using test::LookupFixture;

TEST(Options34Lines, LegendLetterAndGradeSpanKeepTheRestOfTheirLines) {
    struct LegendCase {
        const char* line2;
        bool legend;
        const char* expected;
    };
    // The letter 'e' after the ':' is the legend switch; the other letters stay. "Okafor:ace"
    // without the legend loses just its last letter, while "Okafor:e" has none left and drops the
    // ':' too.
    for (const LegendCase& c : std::vector<LegendCase>{
             {"Okafor:ace", false, "Okafor:ac"},
             {"Okafor:e", false, "Okafor"},  // the ':' left at the end goes too
             {"Okafor:be", true, "Okafor:be"},
             {"Okafor:b", true, "Okafor:be"},
             {"Okafor", true, "Okafor:e"},
             {"Okafor", false, "Okafor"},
             {"e", false, "e"},   // an "e" before the ':' is no option letter
             {":e", false, "x"},  // never an empty line
         }) {
        SCOPED_TRACE(c.line2);
        EXPECT_EQ(LegendLine(c.line2, c.legend), c.expected);
    }

    // The text before the ':' is the grade span and the text after it the short grades. A new span
    // leaves the short grades alone, and a third argument replaces them.
    EXPECT_EQ(GradeSpanLine("6789:67", "K678"), "K678:67");
    EXPECT_EQ(GradeSpanLine("6789", "K678"), "K678");
    EXPECT_EQ(GradeSpanLine("6789:6", ""), ":6");
    EXPECT_EQ(GradeSpanLine("6789", ""), ":");
    EXPECT_EQ(GradeSpanLine("6789:67", "678", std::string_view("8")), "678:8");
}

class Options34Test : public LookupFixture {
protected:
    void SetUp() override {
        LookupFixture::SetUp();
        dir.Write("vrs.dat", Crlf(kSettings));
    }
    static std::string Crlf(const std::vector<std::string>& lines) {
        std::string out;
        for (const auto& l : lines)
            out += l + "\r\n";
        return out;
    }
    const std::vector<std::string> kSettings{"Okafor High",
                                             "Okafor:ae",
                                             "xxx",
                                             "c4",
                                             "c5",
                                             "c6",
                                             "c7",
                                             "c8",
                                             "c9",
                                             "c10",
                                             "c11",
                                             "photos",
                                             "/p/IDlink.txt",
                                             "/p",
                                             "18",
                                             "yes",
                                             "V5K 0A1",
                                             "no",
                                             "123",
                                             "6789:67",
                                             "no mask",
                                             "yes:no",
                                             "no",
                                             "yes",
                                             "no mask",
                                             "all"};
};

TEST_F(Options34Test, AnEmptyPathFromOptions4LeavesTheLinesOfOptions3WhereTheyWere) {
    ws.settings.GradeSpan = "6789";
    Options4Values four;
    four.schoolName = "";  // the stored name stays
    four.photos = true;
    four.photoLinkFile = "";
    four.photoFolder = "/p/";
    four.compressedCode = "";
    four.postalCode = "";
    four.shortGrades = "67";
    ASSERT_TRUE(SaveOptions4(ws, four, nullptr).Saved());

    Options3Values three;
    three.gradeSpan = "K678";
    three.signature = -1;
    three.legend = false;
    three.printDemerits = true;
    three.totalDemerits = false;
    three.freshStart = true;
    ASSERT_TRUE(SaveOptions3(ws, three, nullptr).Saved());

    const std::vector<std::string> expected{
        "Okafor High", "Okafor:a", "xxx",     "c4",         "c5",  "c6",         "c7",      "c8",       "c9",
        "c10",         "c11",      "photos",  "no photos2", "/p",  "no photos4", "yes",     kNoZipCode, "no",
        "123",         "K678:67",  "no mask", "yes:no",     "yes", "no",         "no mask", "yes"};
    EXPECT_EQ(Lines("vrs.dat"), expected);
}

TEST_F(Options34Test, NumberImportCountsWhatItDidAndChangesOnlyTheFoundStudentsWithAFreeNumber) {
    School({Student("Lane Ruth", "111"), Student("Okafor Ada", "222"), Student("Brown Tim", "")});
    // One row for each outcome: Lane is found and gets 333, Okafor has no number in the file,
    // Brown asks for 222, which Okafor holds, and Nobody is not a student. The first row is quoted
    // and the others are not, so both ways of writing have to be read.
    dir.Write("StuIDs.csv",
              "\"Lane\",\"Ruth\",\"333\"\r\n"
              "Okafor,Ada,\r\n"
              "Brown,Tim,222\r\n"
              "Nobody,Here,444\r\n");

    const StudentIdImport result = ImportStudentNumbers(ws);

    EXPECT_EQ(result.updated, 1);
    EXPECT_EQ(result.emptyNumbers, 1);
    EXPECT_EQ(result.duplicates, 1);
    EXPECT_EQ(result.notFound, 1);
    EXPECT_NE(RecordOf("333"), 0);
    // Lane's old number must no longer lead to a record, and 222 must still lead to Okafor and not
    // to Brown.
    EXPECT_EQ(RecordOf("111"), 0);
    EXPECT_NE(RecordOf("222"), 0);
    EXPECT_EQ(TrimBlanks(OnDisk(RecordOf("222")).StudentName()), "Okafor Ada");
    const std::string report = StudentIdImportReport(result);
    EXPECT_NE(report.find("imported: 1."), std::string::npos);
    EXPECT_NE(report.find("not found: 1."), std::string::npos);
    EXPECT_NE(report.find("another student holds them: 1."), std::string::npos);

    std::filesystem::remove(dir / "StuIDs.csv");
    EXPECT_TRUE(ImportStudentNumbers(ws).fileMissing);
}

TEST_F(Options34Test, PhotoPathsMoveToThisYearsFolderWithTheirLetterCaseKept) {
    ws.dates.LastYearFolder = "vrs25";
    ws.dates.VRSDIR = "vrs26";
    std::string path = "/home/office/Photos/vrs25/IDlink.txt";
    // The path is changed in place and the result tells that a folder was replaced; "Photos" keeps
    // its capital.
    ASSERT_TRUE(MoveYearFolderIn(path, "vrs25", "vrs26"));
    EXPECT_EQ(path, "/home/office/Photos/vrs26/IDlink.txt");
    EXPECT_EQ(NewYearPhotoLink(ws, "/home/office/Photos/vrs25/IDlink.txt"), path);
    // Only the extension of an old link file changes, not what follows a '.' in a folder.
    EXPECT_EQ(NewYearPhotoLink(ws, "/srv/Photos.v2/vrs25/IDlink.dat"), "/srv/Photos.v2/vrs26/IDlink.txt");
    // Outside a photos folder the link is the working folder's default.
    EXPECT_EQ(NewYearPhotoLink(ws, "/srv/vrs25/link.txt"), DefaultPhotoLinkFile(ws));
    // The path already names this year's folder, so there is nothing to propose.
    EXPECT_EQ(NewYearPhotoLink(ws, "/home/office/Photos/vrs26/IDlink.txt"), std::nullopt);
}

TEST(Options34Help, TopicsAreMatchedExactly) {
    EXPECT_EQ(Option3HelpText("GradeSpan"), "Make sure that all of the grades needed are checked.");
    // Differs from the topic above in letter case alone, and that is enough to find nothing.
    EXPECT_EQ(Option3HelpText("gradespan"), std::nullopt);
    EXPECT_EQ(Option3HelpText("School"), std::nullopt);
    EXPECT_NE(Option3HelpText("SigRequest")->find("reports.\r\rRecommended setting: ALL"), std::string::npos);
    // The second argument decides here: with false the network topic has no text, while
    // printerCodes has one even then.
    EXPECT_EQ(Option4HelpText("network", true), "Uncheck this box to turn network sharing off");
    EXPECT_EQ(Option4HelpText("network", false), std::nullopt);
    EXPECT_TRUE(Option4HelpText("printerCodes", false));
}

}  // namespace
}  // namespace varsen
