// Every input with which fuzzing the readers of the program's own and
// shared files found a fault (tests/fuzz/found/<target>/, kept by
// tools/fuzz.sh), replayed through the same entry: nothing that must hold
// breaks, and a journal or mark is taken for the damaged file it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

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
            // A reader that sets damage aside takes such an input for damage;
            // the others (the opening mends what it can read) read it.
            if (entry.damage) {
                EXPECT_TRUE(result.damaged);
            }
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0u);
}

// Every target tools/fuzz.sh runs has its entry, and every folder of found
// inputs is a target's, so that none goes unreplayed.
TEST(FuzzFoundInputsTest, EveryTargetHasItsEntryAndEveryFoundFolderItsTarget) {
    std::set<std::string> targets;
    std::string_view listed = VARSEN_FUZZ_TARGETS;
    while (!listed.empty()) {
        const std::string name(listed.substr(0, listed.find(',')));
        listed.remove_prefix(std::min(listed.size(), name.size() + 1));
        EXPECT_NE(fuzz::FindFuzzEntry(name), nullptr) << name;
        targets.insert(name);
    }
    EXPECT_EQ(targets.size(), std::size(fuzz::kFuzzEntries));
    for (const auto& folder : fs::directory_iterator(VARSEN_FUZZ_FOUND_DIR))
        EXPECT_TRUE(targets.contains(folder.path().filename().string())) << folder.path();
}

}  // namespace
}  // namespace varsen::test
