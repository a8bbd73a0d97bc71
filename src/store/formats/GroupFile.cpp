/*
 * Reads and writes the numbered list of groups, and checks new groups and flag registers against
 * the characters the program keeps for itself. GroupFile holds just the folder and goes to the
 * disk on each call, so a reading always shows the file as it then stands. Write takes its lines
 * from GroupFileLines, whose count line tells Read how many groups follow. ListedGroups and
 * SortGroupLines work on lines in memory and leave the file alone.
 */
#include "store/formats/GroupFile.h"

#include <algorithm>
#include <utility>

#include "base/Cp1252.h"
#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/WorkFiles.h"

namespace varsen {

GroupFile::GroupFile(std::filesystem::path workingDir) : workingDir_(std::move(workingDir)) {}

std::filesystem::path GroupFile::Path() const {
    return ResolveFileName(workingDir_, kFlagFile);
}

bool GroupFile::Exists() const {
    return FileExistsCi(workingDir_, kFlagFile);
}

GroupFileReading GroupFile::Read() const {
    GroupFileReading reading;
    int error = 0;
    const std::optional<std::string> bytes = ReadFileBytes(Path(), error);
    if (!bytes) {
        // A reading without bytes must carry an error, or the caller would take it for a file with
        // no groups.
        reading.error = error != kFileOk ? error : kFileNotFound;
        return reading;
    }
    std::vector<std::string> lines = SplitFields(*bytes, '\n');
    if (bytes->ends_with('\n'))
        lines.pop_back();  // the last line's end starts no line
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    }
    if (lines.empty())
        return reading;
    const long count = LeadingNumber(lines.front());
    for (long i = 1; i <= count && i < static_cast<long>(lines.size()); ++i)
        reading.groups.push_back(lines[static_cast<std::size_t>(i)]);
    return reading;
}

int GroupFile::CreateFlags() const {
    return Write(std::vector<std::string>(std::begin(kDefaultGroups), std::end(kDefaultGroups)));
}

std::vector<std::string> GroupFileLines(const std::vector<std::string>& groups) {
    std::vector<std::string> lines;
    lines.reserve(groups.size() + 1);
    lines.push_back(NumberText(static_cast<long>(groups.size())));
    lines.insert(lines.end(), groups.begin(), groups.end());
    return lines;
}

int GroupFile::Write(const std::vector<std::string>& groups) const {
    return WriteTextFileAtomic(Path(), GroupFileLines(groups));
}

void SortGroupLines(std::vector<std::string>& groups) {
    // Lines that differ only in case compare equal and keep the order they came in.
    std::stable_sort(groups.begin(), groups.end(), [](const std::string& a, const std::string& b) {
        return LowerCp1252(a) < LowerCp1252(b);
    });
}

std::vector<std::string> ListedGroups(std::vector<std::string> groups) {
    // The leading "+" alone decides, so a locked group with another caption is not joined by a
    // second one.
    const bool locked =
        std::any_of(groups.begin(), groups.end(), [](const std::string& g) { return g.starts_with('+'); });
    if (!locked)
        groups.emplace_back(kLockedGroupLine);
    SortGroupLines(groups);
    return groups;
}

std::optional<std::string> NewGroupProblem(std::string_view character, std::string_view caption,
                                           const std::vector<std::string>& groups) {
    if (character.size() != 1)
        return "A flag is a single character. Please try again.";
    // The length check above guarantees that there is a character to take.
    const char c = character[0];
    if (kReservedGroupCharacters.find(c) != std::string_view::npos || IsControlCharacter(c))
        return "The flag " + PrintableText(character) +
               " is reserved by VRS. Please choose another character for your flag.";
    // A blank is trimmed off a flag register, and the publisher splits a
    // group line at its commas and quotes.
    if (c == ' ' || c == ',' || c == '"')
        return "A flag cannot be a blank, a comma or a double quote. Please choose another character for "
               "your "
               "flag.";
    for (const std::string& group : groups) {
        // Case counts here: with "A-..." registered, "a" is still free.
        if (group.starts_with(c))
            return "The flag " + std::string(character) + " is already in use: " + group + ".";
    }
    if (TrimBlanks(caption).empty())
        return "Please enter a name for your new group.";
    for (char ch : caption) {
        if (ch == ',' || ch == '"' || IsControlCharacter(ch))
            return "The name of a group may not contain a comma, a double quote or a control character.";
    }
    // The caption is measured untrimmed, so blanks around it count towards the 28.
    if (caption.size() > kMaxGroupCaption)
        return "The name of a group may be at most " + std::to_string(kMaxGroupCaption) + " characters long.";
    return std::nullopt;
}

bool IsFlagRegister(std::string_view flags) {
    return flags.size() == kFlagRegisterWidth && std::all_of(flags.begin(), flags.end(), [](char c) {
               if (c == ',' || c == '"')
                   return false;
               return !IsControlCharacter(c) || kReservedGroupCharacters.find(c) != std::string_view::npos;
           });
}

GroupFileReading GroupFile::ReadForNewStudent() const {
    if (!Exists()) {
        // If the default cannot be written, its error is returned with no groups and nothing is
        // read.
        if (const int error = WriteTextFileAtomic(Path(), {"2", "W-Withdrawn Students", "?-Whole School"});
            error != kFileOk)
            return {{}, error};
    }
    return Read();
}

}  // namespace varsen
