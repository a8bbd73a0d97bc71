// The station id a working folder keeps stays the station's wherever the
// folder itself is reached from, and a copy of the folder, on this
// computer or another, gets an id of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkingFolderLock.h"
#include "support/TempDir.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEarlierId = "0123456789abcdef0123456789abcdef";

TEST(StationIdTest, TheFolderKeepsItsIdAndACopyGetsItsOwn) {
    struct Case {
        const char* name;
        // From the first folder, which holds its id: the folder the id is asked of next.
        std::function<fs::path(const fs::path& first, const fs::path& root)> then;
        const char* computer;  // the computer the id is asked on next
        bool sameId;
    };
    const std::vector<Case> cases{
        {"asked again", [](const fs::path& first, const fs::path&) { return first; }, "alpha", true},
        {"reached through a link",
         [](const fs::path& first, const fs::path& root) {
             fs::create_directory_symlink(first, root / "alias");
             return root / "alias";
         },
         "alpha", true},
        {"renamed on its disk",
         [](const fs::path& first, const fs::path& root) {
             fs::rename(first, root / "moved");
             return root / "moved";
         },
         "alpha", true},
        {"its disk mounted again, numbering its nodes anew",
         [](const fs::path& first, const fs::path&) {
             std::vector<std::string> lines = ReadTextLines(first / "station.id").value();
             std::vector<std::string> fields = SplitFields(lines.at(1), ',');
             fields.at(2) = fields.at(2) == "1" ? "2" : "1";
             lines[1] = fields[0] + "," + fields[1] + "," + fields[2] + "," + fields[3];
             WriteTextFileAtomic(first / "station.id", lines);
             return first;
         },
         "alpha", true},
        {"copied beside it",
         [](const fs::path& first, const fs::path& root) {
             fs::copy(first, root / "copy", fs::copy_options::recursive);
             return root / "copy";
         },
         "alpha", false},
        {"the same folder reached from another computer (a network drive)",
         [](const fs::path& first, const fs::path&) { return first; }, "beta", true},
        {"copied to another computer, at the same path",
         [](const fs::path& first, const fs::path& root) {
             fs::rename(first, root / "original");
             fs::copy(root / "original", first, fs::copy_options::recursive);
             return first;
         },
         "beta", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        const fs::path first = root / "vrs26";
        fs::create_directories(first);
        std::optional<std::string> id;
        {
            const ThisComputerForTesting alpha("alpha");
            id = StationIdOf(first);
            ASSERT_TRUE(id && IsStationId(*id));
        }
        const fs::path next = c.then(first, root.Path());
        {
            const ThisComputerForTesting computer(c.computer);
            const std::optional<std::string> again = StationIdOf(next);
            ASSERT_TRUE(again && IsStationId(*again));
            EXPECT_EQ(*again == *id, c.sameId);
            EXPECT_EQ(StationIdOf(next), again) << "the id is kept once made";
        }
        if (!c.sameId) {
            // The folder copied from is still the station it was.
            const ThisComputerForTesting alpha("alpha");
            EXPECT_EQ(StationIdOf(fs::exists(root / "original") ? root / "original" : first), id);
        }
    }
}

// A folder on a network drive, used from one computer after another, is one
// station however often the computer changes.
TEST(StationIdTest, AFolderUsedFromComputerAfterComputerKeepsItsId) {
    TempDir root;
    const fs::path folder = root / "vrs26";
    fs::create_directories(folder);
    std::vector<std::string> ids;
    for (const char* computer : {"alpha", "beta", "alpha", "beta", "gamma"}) {
        const ThisComputerForTesting here(computer);
        ids.push_back(StationIdOf(folder).value_or(""));
    }
    EXPECT_EQ(ids, std::vector<std::string>(ids.size(), ids.front()));
    EXPECT_TRUE(IsStationId(ids.front()));
}

// An id an earlier version kept names no place: it stays the station's, and
// is tied to where it is from now on. A damaged place line names no place
// either, but not every place: the folder takes an id of its own.
TEST(StationIdTest, AnEarlierVersionsIdStaysAndADamagedPlaceNamesNoPlace) {
    struct Case {
        const char* second;
        bool stays;
    };
    for (const Case& c : {Case{"", true}, Case{"place,nonsense", false},
                          Case{"place,0123456789abcdef,12x,0123456789abcdef", false},
                          Case{"place,0123456789abcdef,12,0123456789abcdef,more", false}}) {
        SCOPED_TRACE(c.second);
        TempDir root;
        const fs::path folder = root / "vrs26";
        fs::create_directories(folder);
        WriteFileAtomic(folder / "station.id",
                        std::string(kEarlierId) + "\r\n" + (*c.second ? std::string(c.second) + "\r\n" : ""));
        const std::optional<std::string> id = StationIdOf(folder);
        ASSERT_TRUE(id && IsStationId(*id));
        EXPECT_EQ(*id == kEarlierId, c.stays);
        const std::vector<std::string> lines = ReadTextLines(folder / "station.id").value();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], *id);
        EXPECT_TRUE(lines[1].starts_with("place,")) << lines[1];
        EXPECT_EQ(StationIdOf(folder), id) << "kept once read or made";
        // Tied now: a copy of it is another station.
        fs::copy(folder, root / "copy", fs::copy_options::recursive);
        EXPECT_NE(StationIdOf(root / "copy"), id);
        EXPECT_EQ(StationIdOf(folder), id);
    }
}

}  // namespace
}  // namespace varsen::test
