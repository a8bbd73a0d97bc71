#include "student/PhotoLink.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

TEST(PhotoLink, FieldsQuotedOrNot) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {R"("1001","a.jpg","9","Lane","Ruth")", {"1001", "a.jpg", "9", "Lane", "Ruth"}},
        {"1001,a.jpg", {"1001", "a.jpg"}},
        {R"( "1,2" , x.jpg )", {"1,2", "x.jpg"}},
        {R"("","b.jpg")", {"", "b.jpg"}},
        {"", {""}},
    };
    for (const auto& [line, fields] : cases)
        EXPECT_EQ(PhotoLinkFields(line), fields) << line;
}

// A link file of mixed lines: each read with its own fields, whatever the
// first line's count.
class FindPhotoTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.Path() / "photos" / "sub");
        for (const char* name : {"photos/pic123.jpg", "photos/later.jpg", "photos/P4567.JPG",
                                 "photos/sub/x.jpg", "outside.jpg", "photos/old.jpg"})
            dir.Write(name, "jpeg");
        dir.Write("photos/IDlink.txt",
                  "\"~1001\",\"old.jpg\",\"9\",\"Lane\",\"Ruth\"\r\n"
                  "\"\",\"later.jpg\"\r\n"
                  "00123,pic123.jpg\r\n"
                  "\"1002\",\"missing.jpg\",\"9\"\r\n"
                  "\"1002\",\"later.jpg\"\r\n"
                  "\"777\",\"../outside.jpg\"\r\n"
                  "\"778\",\"sub/x.jpg\",\"9\",\"Moss\"\r\n"
                  "\"4567\",\"p4567.jpg\",\"9\",\"Moss\"\n");
        settings.Photos = true;
        settings.PhotoFolder = (dir.Path() / "photos").string() + "/";
        settings.PhotoLinkFile = settings.PhotoFolder + "idlink.TXT";
        settings.PhotoLinkColumns = 5;
    }
    TempDir dir;
    SettingsState settings;
};

TEST_F(FindPhotoTest, FirstMatchingLinkDecides) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"123       ", "pic123.jpg"},  // leading zeros of the link carry no meaning
        {"0123", "pic123.jpg"},        // nor those of the student's number
        {"4567", "p4567.jpg"},         // two-column and four-column lines alike
        {"1001", std::nullopt},        // an unresolved link belongs to no student
        {"1002", std::nullopt},        // the first match's file is missing
        {"777", std::nullopt},         // a path out of the photo folder
        {"778", std::nullopt},         // a path into a folder of it
        {"", std::nullopt},            // a blank number matches no blank link
        {"9999", std::nullopt},
    };
    for (const auto& [number, file] : cases) {
        SCOPED_TRACE(number);
        const std::optional<PhotoFound> found = FindPhotoFile(settings, number);
        ASSERT_EQ(found.has_value(), file.has_value());
        if (found) {
            EXPECT_EQ(found->fileName, *file);
            EXPECT_TRUE(fs::is_regular_file(found->path));
            EXPECT_EQ(found->path.parent_path(), dir.Path() / "photos");
        }
    }
    settings.Photos = false;
    EXPECT_FALSE(FindPhotoFile(settings, "123"));
}

}  // namespace
}  // namespace varsen::test
