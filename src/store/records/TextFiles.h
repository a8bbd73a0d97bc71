#pragma once
// Small routines several windows share.
#include <filesystem>
#include <string>

#include "base/FileSystem.h"

namespace varsen {

struct Platform;
struct PathState;
struct StoreState;

void DoubleBeep(const Platform& platform);
void SwapStrings(std::string& a, std::string& b);

// Closes the record files (the caller opens them again), then copies the
// source text file line by line over the destination, through a temporary
// file. Returns 0, or kFileNotFound when the source is missing, or another
// file error; the destination is untouched on failure. `flush` as for
// WriteTextFileAtomic.
int CopyTextFile(StoreState& store, const std::filesystem::path& source,
                 const std::filesystem::path& destination, Flush flush = Flush::ToDisk);

// Orders two lines as the sorted lists of the program do: ASCII letters
// folded to upper case, then byte by byte. Alert lines beginning ".." come
// before names, and the end line "zzzzz" after them.
bool SortTextLess(const std::string& a, const std::string& b);
// Sorts the lines of a text file in place (empty lines included, equal lines
// kept). Returns 0 or a file error number.
int SortTextFile(const std::filesystem::path& path);

inline constexpr const char* kOperatorsGuideName = "Operator's Guide to VRS.doc";

// Opens the operator's guide with the desktop's program for documents; when
// it is not installed, offers the page where it can be had. Without a
// launcher nothing happens.
void OpenOperatorsGuide(const Platform& platform, const PathState& paths);

}  // namespace varsen
