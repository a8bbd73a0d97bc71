// The mark of a backup folder (backupset.txt) is read as any file from
// outside: it may switch in only the files of its own folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "maintenance/MediaCopy.h"
#include "support/TempDir.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// Every file under `root` with its bytes.
std::map<std::string, std::string> Everything(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file())
            files[entry.path().string()] = ReadFileBytes(entry.path()).value_or("?");
    }
    return files;
}

// A mark left "switching" whose names are not all plain names of the backup
// folder was not written by a backup: it is damaged, and nothing it names is
// switched, inside the folder or beside it on the medium (a file there would
// otherwise be replaced by a temporary an intruder left beside it).
TEST(BackupSetMarkTest, AMarkNamingAFileOutsideItsFolderSwitchesNothing) {
    struct Case {
        std::string what;
        std::string name;
    };
    TempDir root;
    const std::vector<Case> cases = {
        {"a name climbing out", "../other.dat"},
        {"a whole path", (root / "other.dat").string()},
        {"a file in a folder of the backup", "sub/other.dat"},
        {"a name climbing out with the other separator", "..\\other.dat"},
        {"the folder above", ".."},
        {"the folder itself", "."},
        {"an empty name", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root.Path());
        fs::create_directories(root / "media" / "sub");
        root.Write("other.dat", "beside the backup");
        root.Write("other.dat.tmp", "an intruder's");
        root.Write("media/sub/other.dat.tmp", "an intruder's");
        root.Write("media/maindata.dat", "the backup");
        root.Write("media/maindata.dat.tmp", "the next backup");
        root.Write("media/backupset.txt", "switching\r\nmaindata.dat\r\n" + c.name + "\r\n");
        const std::map<std::string, std::string> before = Everything(root.Path());

        EXPECT_EQ(SettleBackupSet(root / "media"), BackupSetState::Damaged);
        EXPECT_EQ(Everything(root.Path()), before);
    }
}

}  // namespace
}  // namespace varsen::test
