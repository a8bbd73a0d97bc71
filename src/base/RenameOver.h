#pragma once
// The rename that replaces: for a file written whole under another name
// that now takes the place of the old one (a backup set, a staged data
// file). A write the test hook of FileSystem.h counts, as the other writers.
#include <filesystem>

namespace varsen {

// Renames `from` to `to`, replacing a file there, in one step. Returns 0 or
// an error number.
int RenameOver(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace varsen
