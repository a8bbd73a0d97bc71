#include <gtest/gtest.h>

#include <filesystem>

#include "store/StoreFilesFixture.h"
#include "store/opening/RemoveStudent.h"

namespace varsen::test {
namespace {

using RemoveStudentTest = StoreFilesFixture;

// A removal whose exceptions line cannot be written is no removal: the
// student stays, and the message names the file that failed.
TEST_F(RemoveStudentTest, ARemovalWhoseExceptionsLineCannotBeWrittenKeepsTheStudentAndNamesThatFile) {
    OpenStudents({Student("Abbott Amy", "1"), Student("Baker Bo", "2"), Marker()}, 2);
    std::filesystem::create_directories(dir / "exceptions.tmp" / "in the way");
    const std::string before = dir.Read("maindata.dat");
    const RemovedStudent removed = RemoveStudentRecord(ws, 1);
    EXPECT_FALSE(removed.removed);
    ASSERT_TRUE(removed.problem);
    EXPECT_NE(removed.problem->find("exceptions.tmp"), std::string::npos) << *removed.problem;
    EXPECT_EQ(dir.Read("maindata.dat"), before);
}

}  // namespace
}  // namespace varsen::test
