#pragma once
// The group file "flag.dat" of the working folder: the groups a student's
// flag register (six one-character slots) can hold. Line 1 is the number n
// of groups, read by its numeric value; each of the next n lines is one
// group, its letter, "-" and its caption ("W-Withdrawn Students"). Lines
// after those n are not read.
#include <filesystem>
#include <string>
#include <vector>

namespace varsen {

struct GroupFileReading {
    std::vector<std::string> groups;  // the group lines as they stand
    int error = 0;                    // 0, or the file error that stopped the reading
};

class GroupFile {
public:
    explicit GroupFile(std::filesystem::path workingDir);

    bool Exists() const;
    // The count line and then that many group lines; a file that ends early
    // gives the lines it holds.
    GroupFileReading Read() const;

    // Replaces the file with the default groups: " 6", "!-7 day kids",
    // "?-whole school", "F-Female Students", "M-Male Students",
    // "W-Withdrawn Students", "O-Off Track".
    int CreateFlags() const;
    // What the add-student window reads: a missing file is first created
    // with its own smaller default, "2", "W-Withdrawn Students" and
    // "?-Whole School".
    GroupFileReading ReadForNewStudent() const;

private:
    std::filesystem::path Path() const;

    std::filesystem::path workingDir_;
};

}  // namespace varsen
