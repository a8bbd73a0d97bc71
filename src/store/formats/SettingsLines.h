#pragma once
// The settings file "vrs.dat" as its lines, for the writers that change a few
// of its values: a line is named by its position among the lines the loader
// takes (SettingLineReader::IsComment decides which those are), and every
// other line, comments and empty lines included, is written back as it
// stands, through the temporary-file rewrite.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/formats/SettingLineReader.h"

namespace varsen {

// One changed value: the line's position in the layout (1 is the school
// name) and its new text.
struct SettingsLineChange {
    std::size_t line = 0;
    std::string text;
};

class SettingsLines {
public:
    explicit SettingsLines(std::vector<std::string> rawLines) : reader_(std::move(rawLines)) {}

    // Reads the file; nullopt with a file error number in `error` when it
    // cannot be read.
    static std::optional<SettingsLines> Read(const std::filesystem::path& file, int& error);

    // The text of layout line `line` as the loader reads it (without leading
    // and trailing blanks); nullopt when the file has no such line.
    std::optional<std::string> Line(std::size_t line) const;

    // Why the changes cannot be made: a line the file lacks, or a text that
    // the loader would pass over or split (empty, beginning with a character
    // at or below '#', holding a line break), which would shift every value
    // after it. nullopt when they can.
    std::optional<std::string> ChangeProblem(const std::vector<SettingsLineChange>& changes) const;

    // Makes the changes in memory when ChangeProblem finds none; returns the
    // problem otherwise, leaving the lines as they were.
    std::optional<std::string> Replace(const std::vector<SettingsLineChange>& changes);

    // Writes every line through the temporary-file rewrite. 0 or a file error.
    int Write(const std::filesystem::path& file) const;

    const std::vector<std::string>& RawLines() const { return reader_.RawLines(); }
    SettingLineReader& Reader() { return reader_; }

private:
    SettingLineReader reader_;
};

}  // namespace varsen
