// A record file cut part-way through its last record: a write of that
// record, held or not, puts the whole record in the file, even when its
// bytes are the ones the image already showed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "store/records/RecordFile.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

TEST(RecordFilePartRecord, AWriteOfTheRecordACutWentThroughPutsItInTheFileWhole) {
    constexpr std::size_t kLength = 16;
    const std::string whole = std::string(kLength, 'a') + std::string(kLength, 'b');
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "written through");
        test::TempDir dir;
        dir.Write("records", whole + "ccccc");
        RecordFile f;
        ASSERT_EQ(f.Open(dir / "records", kLength), 0);
        ASSERT_EQ(f.Count(), 2);
        // The record as the image shows it: the bytes left, then code 0.
        const std::string third = f.Read(3);
        ASSERT_EQ(third, "ccccc" + std::string(kLength - 5, '\0'));
        if (held)
            f.Hold();
        ASSERT_EQ(f.Write(3, third), 0);
        if (held) {
            ASSERT_EQ(f.WriteHeld(), 0);
        }
        EXPECT_EQ(dir.Read("records"), whole + third);
        EXPECT_EQ(f.FileLength(), 3 * kLength);
        EXPECT_EQ(f.Count(), 3);
    }
}

}  // namespace
}  // namespace varsen
