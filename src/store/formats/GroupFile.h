#pragma once
// The group file "flag.dat" of the working folder: the groups a student's
// flag register (six one-character slots) can hold. Line 1 is the number n
// of groups, read by its numeric value; each of the next n lines is one
// group, its letter, "-" and its caption ("W-Withdrawn Students"). Lines
// after those n are not read.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

// The group of the students locked on level Four; every window that lists
// the groups shows it, and the next rewrite of the file stores it.
inline constexpr std::string_view kLockedGroupLine = "+-Locked on VR4";
// Characters a new group may not take: the free slot "?", the short-window
// "!", the lock "+", withdrawn "W", off track "O", the gender groups "F" and
// "M", the counselor marker "]" and the repeat mark (code 2), all of which
// the program itself writes into flag registers.
inline constexpr std::string_view kReservedGroupCharacters{"?!+WOFM]\x02", 9};

// The groups as a window lists them: the file's lines and, when none begins
// with "+", the locked group; sorted alphabetically with case ignored.
std::vector<std::string> ListedGroups(std::vector<std::string> groups);
// Sorts group lines as the groups window's list does (case ignored).
void SortGroupLines(std::vector<std::string>& groups);

// The longest caption of a new group: what the group lists show in full.
inline constexpr std::size_t kMaxGroupCaption = 28;

// Why a new group of this character and caption cannot be registered beside
// `groups`; nullopt when it can. The character must be exactly one
// character, neither reserved nor a control character, blank, comma or
// double quote, nor registered already; the caption must not be empty, may
// hold no comma, double quote or control character (the publisher splits a
// group line at its commas) and no more than kMaxGroupCaption characters.
std::optional<std::string> NewGroupProblem(std::string_view character, std::string_view caption,
                                           const std::vector<std::string>& groups);

// The slots of a student's flag register.
inline constexpr std::size_t kFlagRegisterWidth = 6;

// Whether `flags` can stand as a student's flag register: kFlagRegisterWidth
// characters, each a group's character, a free slot or a mark the program
// writes itself, so no comma, no double quote and no control character but
// the reserved ones.
bool IsFlagRegister(std::string_view flags);

struct GroupFileReading {
    std::vector<std::string> groups;  // the group lines as they stand
    int error = 0;                    // 0, or the file error that stopped the reading
};

// The groups of a school without a group file, as the windows that list
// groups write them when they find none.
inline constexpr std::string_view kDefaultGroups[] = {"!-7 day kids",         "?-whole school",
                                                      "F-Female Students",    "M-Male Students",
                                                      "W-Withdrawn Students", "O-Off Track"};

// The lines of a group file that holds these group lines in the order
// given: the count line with its leading blank (" 8"), then each group.
std::vector<std::string> GroupFileLines(const std::vector<std::string>& groups);

class GroupFile {
public:
    explicit GroupFile(std::filesystem::path workingDir);

    bool Exists() const;
    // The count line and then that many group lines; a file that ends early
    // gives the lines it holds.
    GroupFileReading Read() const;

    // Replaces the file with kDefaultGroups.
    int CreateFlags() const;
    // Replaces the file with GroupFileLines(groups). Returns 0 or a file error.
    int Write(const std::vector<std::string>& groups) const;
    // What the add-student window reads: a missing file is first created
    // with its own smaller default, "2", "W-Withdrawn Students" and
    // "?-Whole School".
    GroupFileReading ReadForNewStudent() const;

private:
    std::filesystem::path Path() const;

    std::filesystem::path workingDir_;
};

}  // namespace varsen
