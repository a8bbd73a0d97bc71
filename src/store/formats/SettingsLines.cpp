/*
 * Edits a few settings in memory and writes the whole file back. Replace checks the full batch
 * through ChangeProblem before touching a line, so a batch is applied entirely or not at all.
 * Nothing reaches the disk until Write is called.
 */
#include "store/formats/SettingsLines.h"

#include "base/FileSystem.h"
#include "base/Text.h"

namespace varsen {

std::optional<SettingsLines> SettingsLines::Read(const std::filesystem::path& file, int& error) {
    error = kFileOk;
    // The bytes themselves are not used: this first read supplies the error number, which
    // ReadTextLines cannot give. If only the second read fails, the general I/O error stands in.
    std::optional<std::string> bytes = ReadFileBytes(file, error);
    if (!bytes)
        return std::nullopt;
    std::optional<std::vector<std::string>> lines = ReadTextLines(file);
    if (!lines) {
        error = kFileIoError;
        return std::nullopt;
    }
    return SettingsLines(std::move(*lines));
}

std::optional<std::string> SettingsLines::Line(std::size_t line) const {
    std::optional<std::size_t> index = reader_.RawIndexOf(line);
    if (!index)
        return std::nullopt;
    return TrimBlanks(reader_.RawLines()[*index]);
}

std::optional<std::string> SettingsLines::ChangeProblem(
    const std::vector<SettingsLineChange>& changes) const {
    // The first problem found is returned, in the order of the changes.
    for (const auto& change : changes) {
        const std::string where = "Line " + std::to_string(change.line) + " of vrs.dat";
        if (!reader_.RawIndexOf(change.line))
            return where + " is missing from the file.";
        // A text holding a break would come back as two lines on the next read.
        if (change.text.find_first_of("\r\n") != std::string::npos)
            return where + " would hold a line break.";
        // Both "" and "#5" are refused here, since the loader would skip them and take the
        // following line instead.
        if (SettingLineReader::IsComment(change.text)) {
            return where +
                   " cannot be empty or begin with a character at or below \"#\": every setting after it "
                   "would shift.";
        }
    }
    return std::nullopt;
}

std::optional<std::string> SettingsLines::Replace(const std::vector<SettingsLineChange>& changes) {
    if (auto problem = ChangeProblem(changes))
        return problem;
    // Every raw index is taken before any line changes: a change never turns
    // a taken line into a comment, so the positions stay where they were.
    std::vector<std::size_t> indexes;
    for (const auto& change : changes)
        indexes.push_back(*reader_.RawIndexOf(change.line));
    // When two changes name the same line, the later one wins.
    for (std::size_t i = 0; i < changes.size(); ++i)
        reader_.ReplaceRawLine(indexes[i], changes[i].text);
    return std::nullopt;
}

int SettingsLines::Write(const std::filesystem::path& file) const {
    return WriteTextFileAtomic(file, reader_.RawLines());
}

}  // namespace varsen
