/*
 * Splits a settings file's raw lines into comments and taken lines, which are read in order. The
 * raw lines stay whole, and taken_ holds the indexes of the taken ones, so it must be rebuilt
 * whenever raw_ changes.
 */
#include "store/SettingLineReader.h"

#include "store/StudentRecord.h"

namespace varsen {

SettingLineReader::SettingLineReader(std::vector<std::string> rawLines) : raw_(std::move(rawLines)) {
    IndexTakenLines();
}

void SettingLineReader::IndexTakenLines() {
    taken_.clear();
    for (std::size_t i = 0; i < raw_.size(); ++i) {
        if (!IsComment(raw_[i]))
            taken_.push_back(i);
    }
}

// Blank lines and lines whose first non-space character is '#' or below (also '!', '"' and a tab)
// are comments. The unsigned comparison keeps bytes above 127 taken.
bool SettingLineReader::IsComment(std::string_view raw) {
    std::size_t b = raw.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return true;
    return static_cast<unsigned char>(raw[b]) <= static_cast<unsigned char>('#');
}

bool SettingLineReader::ReadSettingLine(std::string& text) {
    if (next_ >= taken_.size())
        return false;
    text = TrimBlanks(raw_[taken_[next_]]);
    ++next_;
    return true;
}

std::optional<std::size_t> SettingLineReader::RawIndexOf(std::size_t logicalLine) const {
    if (logicalLine == 0 || logicalLine > taken_.size())
        return std::nullopt;
    return taken_[logicalLine - 1];
}

void SettingLineReader::ReplaceRawLine(std::size_t index, std::string text) {
    if (index >= raw_.size())
        return;
    // The reading position stays just after the same raw line, even when the
    // replacement turns a comment into a taken line or the other way round.
    std::size_t rawPosition = next_ == 0 ? 0 : taken_[next_ - 1] + 1;
    raw_[index] = std::move(text);
    IndexTakenLines();
    next_ = 0;
    while (next_ < taken_.size() && taken_[next_] < rawPosition)
        ++next_;
}

}  // namespace varsen
