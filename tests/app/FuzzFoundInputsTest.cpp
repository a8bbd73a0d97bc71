// Every input with which fuzzing the start-up's readers found a fault
// (tests/fuzz/found/<target>/, kept by tools/fuzz.sh), replayed through the
// same entry: nothing that must hold breaks, and a journal or mark is taken
// for the damaged file it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/FileSystem.h"
#include "fuzz/FuzzEntries.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

TEST(FuzzFoundInputsTest, EveryInputThatFoundAFaultIsReadAsDamageAndBreaksNothing) {
    std::size_t replayed = 0;
    for (const fuzz::FuzzEntry& entry : fuzz::kFuzzEntries) {
        const fs::path folder = fs::path(VARSEN_FUZZ_FOUND_DIR) / std::string(entry.name);
        if (!fs::is_directory(folder))
            continue;
        for (const auto& file : fs::directory_iterator(folder)) {
            SCOPED_TRACE(std::string(entry.name) + "/" + file.path().filename().string());
            const std::optional<std::string> bytes = ReadFileBytes(file.path());
            ASSERT_TRUE(bytes);
            const fuzz::FuzzResult result = entry.run(*bytes);
            EXPECT_EQ(result.broken, "");
            EXPECT_FALSE(result.finished);
            // The opening mends what it can read and sets nothing aside.
            if (entry.name != "opening") {
                EXPECT_TRUE(result.damaged);
            }
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0u);
}

}  // namespace
}  // namespace varsen::test
