/*
 * Copies a small working folder to a second folder that plays the medium, and checks what the
 * medium holds after a success, a failed file and a missing folder. The fixture fills both
 * folders, so a replaced backup can be told from one left as it was. CopyToMedia takes its list
 * from Items and calls the test's handler on an error; the answer decides whether it tries again,
 * goes on or stops. The earlier backup files must be replaced together or not at all.
 */
#include "maintenance/MediaCopy.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/records/StudentRecord.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

std::string StudentBytes(const std::string& name) {
    StudentRecord record;
    record.SetStudentName(name);
    return record.Bytes();
}

struct MediaCopyTest : ::testing::Test {
    MediaCopyTest() {
        // The end marker stands between two students, so the copy must hold two records and leave
        // Old Olaf behind.
        work.Write("maindata.dat",
                   StudentBytes("Adams Ann") + StudentBytes("zzz zzz") + StudentBytes("Old Olaf"));
        work.Write("site.dat", "one\ntwo\r\nthree");
        // Two whole records of 128 bytes and two stray bytes: 258 bytes here, 256 in the copy.
        work.Write("extend.dat", std::string(128 * 2, 'e') + "xx");
        media.Write("site.dat", "previous site");
        media.Write("maindata.dat", "previous students");
    }
    // The order matters to the counts below: extend.dat stands second, so exactly one file has
    // been copied when it fails.
    std::vector<MediaCopyItem> Items() const {
        return {{work / "maindata.dat", "maindata.dat", MediaCopyKind::StudentsToEndMarker, 0},
                {work / "extend.dat", "extend.dat", MediaCopyKind::Records, 128},
                {work / "site.dat", "site.dat", MediaCopyKind::Lines, 0}};
    }
    bool TempsLeft() const {
        for (const auto& entry : fs::directory_iterator(media.Path()))
            if (entry.path().extension() == ".tmp")
                return true;
        return false;
    }
    test::TempDir work, media;
};

TEST_F(MediaCopyTest, CompleteCopyReplacesThePreviousBackupInEachFilesOwnWay) {
    const MediaCopyResult result = CopyToMedia(media.Path(), Items(), [](const MediaCopyError&) {
        ADD_FAILURE() << "no error expected";
        return MediaErrorChoice::Abort;
    });
    EXPECT_EQ(result.outcome, MediaCopyOutcome::Complete);
    EXPECT_EQ(result.copied, 3u);
    EXPECT_EQ(media.Read("maindata.dat"), StudentBytes("Adams Ann") + StudentBytes("zzz zzz"));
    EXPECT_EQ(media.Read("extend.dat"), std::string(128 * 2, 'e'));
    EXPECT_EQ(media.Read("site.dat"), "one\r\ntwo\r\nthree\r\n");
    EXPECT_FALSE(TempsLeft());
}

TEST_F(MediaCopyTest, AFailedFileKeepsThePreviousBackupWholeUnlessRetriedWithSuccess) {
    struct Case {
        const char* what;
        MediaErrorChoice choice;
        MediaCopyOutcome outcome;
        std::size_t copied;
    };
    // Ignore passes over extend.dat and goes on to site.dat, which gives 2; Abort stops with only
    // maindata.dat counted, which gives 1. Neither count means that the medium changed: its
    // earlier files must still be there.
    for (const Case& c : {Case{"ignored", MediaErrorChoice::Ignore, MediaCopyOutcome::Incomplete, 2},
                          Case{"aborted", MediaErrorChoice::Abort, MediaCopyOutcome::Aborted, 1}}) {
        SCOPED_TRACE(c.what);
        fs::remove(work / "extend.dat");
        fs::create_directory(work / "extend.dat");  // cannot be read
        std::vector<std::string> asked;
        const MediaCopyResult result = CopyToMedia(media.Path(), Items(), [&](const MediaCopyError& error) {
            asked.push_back(error.file);
            EXPECT_FALSE(error.driveNotReady);
            return c.choice;
        });
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.copied, c.copied);
        EXPECT_EQ(asked, std::vector<std::string>{"extend.dat"});
        EXPECT_EQ(media.Read("maindata.dat"), "previous students");
        EXPECT_EQ(media.Read("site.dat"), "previous site");
        EXPECT_FALSE(fs::exists(media / "extend.dat"));
        EXPECT_FALSE(TempsLeft());
        fs::remove(work / "extend.dat");
    }

    // Retry after the cause is gone copies the whole set.
    fs::create_directory(work / "extend.dat");
    int retries = 0;
    // The handler removes the cause before it answers Retry, so the second try succeeds and it is
    // asked only once.
    const MediaCopyResult result = CopyToMedia(media.Path(), Items(), [&](const MediaCopyError&) {
        ++retries;
        fs::remove(work / "extend.dat");
        work.Write("extend.dat", std::string(128, 'f'));
        return MediaErrorChoice::Retry;
    });
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(result.outcome, MediaCopyOutcome::Complete);
    EXPECT_EQ(media.Read("extend.dat"), std::string(128, 'f'));
}

TEST_F(MediaCopyTest, IgnoreWithoutMediaEndsTheCopy) {
    int asked = 0;
    // The missing folder is reported once, not once for each of the three items. Ignore cannot go
    // on without a medium, so the outcome is Aborted.
    const MediaCopyResult result = CopyToMedia(media / "no-disk", Items(), [&](const MediaCopyError& error) {
        ++asked;
        EXPECT_TRUE(error.driveNotReady);
        return MediaErrorChoice::Ignore;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(result.outcome, MediaCopyOutcome::Aborted);
    EXPECT_FALSE(fs::exists(media / "no-disk"));
}

}  // namespace
}  // namespace varsen
