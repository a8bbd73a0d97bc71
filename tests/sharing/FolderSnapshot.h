#pragma once
// The files of a folder as they stand, and the folder put back to them: a
// test that stops a routine at each of its writes starts each stop from the
// same files.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "base/FileSystem.h"

namespace varsen::test {

// The bytes of each regular file of a folder, by name.
using Files = std::map<std::string, std::string>;

inline Files Snapshot(const std::filesystem::path& folder) {
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ReadFileBytes(entry.path()).value_or("");
    }
    return files;
}

// Everything in `folder` goes, and `files` take its place.
inline void Restore(const std::filesystem::path& folder, const Files& files) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    for (const auto& [name, bytes] : files)
        ASSERT_EQ(WriteFileAtomic(folder / name, bytes, Flush::Later), kFileOk);
}

}  // namespace varsen::test
