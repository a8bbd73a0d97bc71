/*
 * Checks the two changes made to a photo link file: giving a photo to a student and deleting a
 * photo. Linking is tested on lines in memory, so each case shows the complete list before and
 * after. Deleting is tested on a real folder, because both the picture and its link records have
 * to go while files outside the folder stay.
 */
#include "student/PhotoLinkWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/records/StudentRecord.h"
#include "support/TempDir.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// The name and grade set here supply the "9","Lane","Ruth" fields of the expected five-column
// lines.
StudentRecord StudentNumbered(const std::string& number) {
    StudentRecord r = StudentRecord::NewStudent("Lane Ruth", "AB", 30, false);
    r.SetStudentNumber(number);
    r.SetGradeCode("9");
    return r;
}

TEST(PhotoLinkWriter, LinkingKeepsTheFileShapeAndUnresolvesOnlyTheStudentsOwnLinks) {
    struct Case {
        const char* what;
        std::string number;
        std::vector<std::string> lines;
        std::vector<std::string> expected;
    };
    // The new link goes first, in the quoting and column count of the existing lines. Numbers
    // match as a whole apart from leading zeros: 123 unlinks "00123" but neither "1234" nor
    // "5123", and "~123" gets no second "~".
    const std::vector<Case> cases = {
        {"leading zeros of the link",
         "123",
         {R"("00123","old.jpg","9","Lane","Ruth")", R"("1234","c.jpg","9","Kim","Al")",
          R"("~123","older.jpg","9","Lane","Ruth")", R"("","b.jpg","9","?","?")"},
         {R"("123","new.jpg","9","Lane","Ruth")", R"("~00123","old.jpg","9","Lane","Ruth")",
          R"("1234","c.jpg","9","Kim","Al")", R"("~123","older.jpg","9","Lane","Ruth")",
          R"("","b.jpg","9","?","?")"}},
        {"leading zeros of the student, in a two-column file",
         "00123",
         {"123,old.jpg", "5123,d.jpg"},
         {"00123,new.jpg", "~123,old.jpg", "5123,d.jpg"}},
        {"a blank number unresolves nothing; the photo's own unlinked record goes",
         "",
         {R"("","b.jpg","9")", R"("0","z.jpg","9")", R"("~77","new.jpg","9")"},
         {R"("","new.jpg","9")", R"("","b.jpg","9")", R"("0","z.jpg","9")"}},
        {"an empty file takes five quoted fields", "123", {}, {R"("123","new.jpg","9","Lane","Ruth")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LinkPhotoLines(c.lines, "new.jpg", StudentNumbered(c.number)), c.expected);
    }
    // The editor's correction also drops the links of the student the photo
    // was wrongly given to.
    EXPECT_EQ(LinkPhotoLines({"0042,new.jpg", "123,a.jpg"}, "new.jpg", StudentNumbered("123"), "42"),
              (std::vector<std::string>{"123,new.jpg", "~123,a.jpg"}));
}

TEST(PhotoLinkWriter, DeletingAPhotoTakesOnlyItsOwnRecordsAndStaysInTheFolder) {
    TempDir dir;
    fs::create_directories(dir.Path() / "photos");
    for (const char* name : {"photos/12.jpg", "photos/112.jpg", "secret.jpg"})
        dir.Write(name, "jpeg");
    // "12.JPG" differs from the deleted name in case alone and must go too, while "112.jpg" merely
    // ends in the same characters and must stay.
    dir.Write("photos/IDlink.txt",
              "\"~12\",\"12.jpg\",\"9\"\r\n\"112\",\"112.jpg\",\"9\"\r\n\"~3\",\"12.JPG\",\"9\"\r\n"
              "\"~4\",\"../secret.jpg\"\r\n");
    SettingsState settings;
    settings.Photos = true;
    settings.PhotoFolder = (dir.Path() / "photos").string() + "/";
    settings.PhotoLinkFile = settings.PhotoFolder + "IDlink.txt";

    EXPECT_EQ(DeletePhoto(settings, "12.jpg"), PhotoLinkChange::Done);
    EXPECT_FALSE(fs::exists(dir.Path() / "photos/12.jpg"));
    EXPECT_TRUE(fs::exists(dir.Path() / "photos/112.jpg"));
    EXPECT_EQ(dir.Read("photos/IDlink.txt"), "\"112\",\"112.jpg\",\"9\"\r\n\"~4\",\"../secret.jpg\"\r\n");

    // A name with a folder part is refused before anything is touched: the "~4" record survives
    // even though it holds exactly the first name tried.
    for (const char* name : {"../secret.jpg", "sub/x.jpg", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(DeletePhoto(settings, name), PhotoLinkChange::NotInFolder);
    }
    EXPECT_TRUE(fs::exists(dir.Path() / "secret.jpg"));
    EXPECT_EQ(dir.Read("photos/IDlink.txt"), "\"112\",\"112.jpg\",\"9\"\r\n\"~4\",\"../secret.jpg\"\r\n");
}

}  // namespace
}  // namespace varsen::test
