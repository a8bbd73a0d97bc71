/*
 * Turns the progress of a request file, and a one-line note about it, into text and back. Marks
 * name lines by number, counted from 1, and ReadProgress replays them in file order into sets of
 * begun, done and refused lines. Unreadable marks are passed over, so damage costs only the line
 * it stands on.
 */
#include "sharing/requests/RequestProgress.h"

#include <charconv>
#include <optional>
#include <random>
#include <system_error>

#include <unistd.h>

#include "base/FileSystem.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

constexpr char kNoteSeparator = '\t';

// A whole line number of a mark or a note; nullopt for anything else.
std::optional<std::size_t> LineNumberIn(std::string_view text) {
    // The whole text must be digits: "12" gives 12, while "12x", "0", an empty text and an
    // overflowing number give nullopt.
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number == 0)
        return std::nullopt;
    return number;
}

}  // namespace

fs::path ProgressFileOf(const fs::path& taken) {
    fs::path progress = taken;
    progress.replace_extension(kProgressExtension);
    return progress;
}

RequestProgress ReadProgress(const fs::path& progressFile) {
    RequestProgress progress;
    const std::optional<std::string> bytes = ReadFileBytes(progressFile);
    if (!bytes)
        return progress;
    // Set even for an empty file, which differs from one that cannot be read.
    progress.known = true;
    std::size_t start = 0;
    for (std::size_t stop = bytes->find('\n'); stop != std::string::npos;
         start = stop + 1, stop = bytes->find('\n', start)) {
        std::string_view line = std::string_view(*bytes).substr(start, stop - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.starts_with(kProgressTaken) && line.size() > kProgressTaken.size() + 1 &&
            line[kProgressTaken.size()] == ' ') {
            progress.token = line.substr(kProgressTaken.size() + 1);
            continue;
        }
        if (line.size() < 3 || (line[0] != 'B' && line[0] != 'D' && line[0] != 'R') || line[1] != ' ')
            continue;
        const std::optional<std::size_t> lineNumber = LineNumberIn(line.substr(2));
        if (!lineNumber)
            continue;
        if (line[0] == 'B') {
            progress.begun.insert(*lineNumber);
        } else {
            // A refused line is done too. Erasing it from begun leaves there the lines started
            // without an end: "B 4", "B 5", "D 4" leaves 5.
            progress.done.insert(*lineNumber);
            progress.begun.erase(*lineNumber);
            if (line[0] == 'R')
                progress.refused.insert(*lineNumber);
        }
    }
    return progress;
}

// Carries no newline; ReadProgress ignores the mark until one follows.
std::string DoneMark(std::size_t line) {
    return "D " + std::to_string(line);
}

std::string RefusedMark(std::size_t line) {
    return "R " + std::to_string(line);
}

std::string NewTakingToken() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(::getpid()) + "-" +
           std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) + "-" +
           std::to_string(std::random_device{}());
}

std::string FileNoteText(const FileNote& note) {
    std::string text = std::to_string(note.last);
    for (const NotedRefusal& refusal : note.refused) {
        text += kNoteSeparator;
        text += std::to_string(refusal.line);
        text += kNoteSeparator;
        // A tab or line break in a reason would split the note, so control characters become
        // blanks. The cast keeps bytes above 0x7F from counting as negative where char is signed.
        for (const char c : refusal.why)
            text += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    }
    return text;
}

FileNote ReadFileNote(std::string_view text) {
    FileNote note;
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t stop = text.find(kNoteSeparator, start);
        fields.push_back(text.substr(start, stop == std::string_view::npos ? stop : stop - start));
        if (stop == std::string_view::npos)
            break;
        start = stop + 1;
    }
    const std::optional<std::size_t> last = LineNumberIn(fields.front());
    if (!last)
        return note;
    note.last = *last;
    for (std::size_t i = 1; i + 1 < fields.size(); i += 2) {
        if (const std::optional<std::size_t> line = LineNumberIn(fields[i]))
            note.refused.push_back({*line, std::string(fields[i + 1])});
    }
    return note;
}

}  // namespace varsen
