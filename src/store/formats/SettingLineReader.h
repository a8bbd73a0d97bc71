#pragma once
// Reads a settings-style text file (vrs.dat, site.dat) line by line, passing
// over comment lines, and remembers where each taken line stands among the raw
// lines so that a rewrite can change exactly that line and keep the comments.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varsen {

class SettingLineReader {
public:
    explicit SettingLineReader(std::vector<std::string> rawLines);

    // A line is passed over when, after its leading blanks, it is empty or its
    // first byte has a code at or below that of '#' (control characters, blank,
    // '!', '"', '#'). Bytes are compared unsigned, so cp1252 letters above 127
    // are never taken for comments.
    static bool IsComment(std::string_view raw);

    // Puts the next taken line, without leading and trailing blanks, into
    // `text` and returns true. At the end of the file, also while passing over
    // trailing comment lines, `text` keeps what it held and false is returned.
    bool ReadSettingLine(std::string& text);
    // The same, as a value: nullopt at the end of the file.
    std::optional<std::string> Next();

    // The 1-based number, among all lines of the file, of the line taken last
    // (0 before the first).
    int LineNumber() const { return next_ == 0 ? 0 : static_cast<int>(taken_[next_ - 1]) + 1; }
    // The comment lines that are not blank, with their 1-based numbers, which
    // the last read passed over before the line it took (or before the end).
    std::vector<std::pair<int, std::string>> PassedOver() const;

    // How many taken lines ReadSettingLine has handed out.
    std::size_t LinesRead() const { return next_; }
    // How many lines the file holds that are not comments.
    std::size_t LogicalCount() const { return taken_.size(); }
    // The raw (0-based) index of taken line n (1-based), whether read yet or not.
    std::optional<std::size_t> RawIndexOf(std::size_t logicalLine) const;

    const std::vector<std::string>& RawLines() const { return raw_; }
    // Replaces raw line `index` after the file itself was rewritten, so that
    // later reads and rewrites start from what is on disk.
    void ReplaceRawLine(std::size_t index, std::string text);

private:
    void IndexTakenLines();

    std::vector<std::string> raw_;
    std::vector<std::size_t> taken_;  // raw index of each taken line, in order
    std::size_t next_ = 0;            // taken lines handed out so far
    std::size_t lastFrom_ = 0;        // raw lines the last read passed over: [lastFrom_, lastTo_)
    std::size_t lastTo_ = 0;
};

}  // namespace varsen
