/*
 * Splits a file's raw lines into taken lines and comments by keeping only the raw indexes of the
 * taken ones in taken_. Reading moves next_ along that index and never alters raw_, so rewrites
 * can still reach every comment. Any change to raw_ has to rebuild the index and then find the
 * reading position again, which ReplaceRawLine does.
 */
#include "store/formats/SettingLineReader.h"

#include <algorithm>

#include "store/records/StudentRecord.h"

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

bool SettingLineReader::IsComment(std::string_view raw) {
    std::size_t b = raw.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return true;
    // Only spaces were skipped above, so a line that starts with a tab counts as a comment even
    // when text follows.
    return static_cast<unsigned char>(raw[b]) <= static_cast<unsigned char>('#');
}

bool SettingLineReader::ReadSettingLine(std::string& text) {
    lastFrom_ = std::min(next_ == 0 ? std::size_t{0} : taken_[next_ - 1] + 1, raw_.size());
    if (next_ >= taken_.size()) {
        lastTo_ = raw_.size();  // the trailing comments were passed over
        return false;
    }
    lastTo_ = taken_[next_];
    text = TrimBlanks(raw_[lastTo_]);
    ++next_;
    return true;
}

std::optional<std::string> SettingLineReader::Next() {
    std::string text;
    if (!ReadSettingLine(text))
        return std::nullopt;
    return text;
}

std::vector<std::pair<int, std::string>> SettingLineReader::PassedOver() const {
    std::vector<std::pair<int, std::string>> out;
    for (std::size_t i = lastFrom_; i < lastTo_; ++i) {
        std::string text = TrimBlanks(raw_[i]);
        if (!text.empty())
            out.emplace_back(static_cast<int>(i) + 1, std::move(text));
    }
    return out;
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
