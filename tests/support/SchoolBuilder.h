#pragma once
// Builds a school's record files for tests and benchmarks: a student file in
// name order closed by the end marker, and an extension file whose chains are
// grown by the history routines themselves.
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace varsen::test {

struct SchoolOptions {
    int students = 100;
    int entriesPerStudent = 60;  // history entries each student gets, oldest first
    unsigned seed = 1;
    int lastDay = 365;                         // the latest day number an entry may take
    std::string infractionCodes = "abcdefgh";  // codes the infractions pick from
    std::string minorCodes = "pqrstu";         // codes the minor infractions pick from
    std::string grades = "9ABC";               // grade codes given in turn
};

struct BuiltSchool {
    long RecordCount = 0;            // students; the end marker is the record after them
    long lastExtension = 0;          // the extension file's counter when done
    std::vector<std::string> names;  // stored names (trimmed) in record order
};

// Writes "maindata.dat" and "extend.dat" into folder, replacing any there.
// Throws std::runtime_error when a file cannot be written.
BuiltSchool BuildSchool(const std::filesystem::path& folder, const SchoolOptions& options = {});

// The trimmed names of a student file's students (its bytes), up to its end marker.
std::vector<std::string> StudentNamesIn(std::string_view studentFile);

// The bytes of one extension record of `owner` holding `cells`, the rest of
// its cells empty.
std::string ExtensionBytes(const std::vector<std::string>& cells, std::string_view owner);

// The entries of two records of one student (twins) as the order check's
// merge leaves them, which counts an entry both held once: each entry as
// often as the twin that holds it most often.
std::multiset<std::string> MergedEntries(const std::vector<std::string>& a,
                                         const std::vector<std::string>& b);

// Entries with each byte below 32 read as a blank, as the program writes a
// cell that lost a byte (which only damage leaves in a student's record)
// into an extension record.
std::multiset<std::string> Blanked(const std::multiset<std::string>& entries);

// The entries of twins as the merge leaves them when a cell of one of them
// lost bytes (below 32) and the other holds that entry whole: the entry
// counts once, whole (MergedEntries of the two with the cell read as the
// other's copy); any other such cell with a blank for each byte it lost.
std::multiset<std::string> MergedTwinEntries(const std::vector<std::string>& a,
                                             const std::vector<std::string>& b);

}  // namespace varsen::test
