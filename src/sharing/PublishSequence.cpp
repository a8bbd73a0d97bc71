#include "sharing/PublishSequence.h"

#include <charconv>
#include <system_error>

#include "base/FileSystem.h"
#include "base/Text.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

bool IsDayCode(std::string_view text) {
    return text.size() == 2 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'A' && text[1] <= 'Z';
}

// A number of decimal digits only; nullopt for anything else.
std::optional<long> DigitsValue(std::string_view text) {
    long value = 0;
    if (text.empty())
        return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

std::string_view Stem(std::string_view workingName) {
    const std::size_t dot = workingName.rfind('.');
    return dot == std::string_view::npos ? workingName : workingName.substr(0, dot);
}

}  // namespace

std::string PublishSequence::Text() const {
    if (dayCode.empty())
        return std::string(kNeverPublished);
    return dayCode + std::to_string(number);
}

bool PublishedBefore(const PublishSequence& a, const PublishSequence& b) {
    if (a.dayCode != b.dayCode)
        return a.dayCode < b.dayCode;
    return a.number < b.number;
}

PublishSequence TrustedSequence(std::string_view line) {
    const std::string text = TrimBlanks(line);
    if (text == kNeverPublished)
        return {};
    if (text.size() > 2 && IsDayCode(std::string_view(text).substr(0, 2))) {
        if (auto number = DigitsValue(std::string_view(text).substr(2)))
            return {text.substr(0, 2), *number};
    }
    return {std::string(kResetSequence.substr(0, 2)), 0};
}

PublishSequence NextPublishSequence(const std::optional<PublishSequence>& last, std::string_view dj) {
    if (!last || last->dayCode < dj)
        return {std::string(dj), 1};
    return {last->dayCode, last->number + 1};
}

std::optional<PublishSequenceLines> ReadPublishSequenceFile(const fs::path& path) {
    auto lines = ReadTextLines(path);
    if (!lines)
        return std::nullopt;
    PublishSequenceLines read;
    if (!lines->empty())
        read.sequence = (*lines)[0];
    if (lines->size() > 1)
        read.versionDate = (*lines)[1];
    return read;
}

int WritePublishSequenceFile(const fs::path& path, const PublishSequenceLines& lines) {
    return WriteTextFileAtomic(path, {lines.sequence, lines.versionDate});
}

std::string PublishedStudentFileName(const PublishSequence& sequence, std::string_view vrsdir) {
    return std::string(kStudentFileBase) + "." + sequence.Text() + "." + std::string(vrsdir);
}

std::optional<PublishSequence> SequenceOfPublishedName(std::string_view fileName, std::string_view vrsdir) {
    const std::string name = LowerAscii(fileName);
    const std::string head = std::string(kStudentFileBase) + ".";
    const std::string tail = "." + LowerAscii(vrsdir);
    if (name.size() < head.size() + tail.size() + 3 || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return std::nullopt;
    const std::string_view middle = fileName.substr(head.size(), fileName.size() - head.size() - tail.size());
    const std::string dayCode = UpperAscii(middle.substr(0, 2));
    const auto number = DigitsValue(middle.substr(2));
    if (!IsDayCode(dayCode) || !number)
        return std::nullopt;
    return PublishSequence{dayCode, *number};
}

std::string PublishedName(std::string_view workingName, std::string_view vrsdir) {
    return WithEnding(workingName, "." + std::string(vrsdir));
}

std::string WithEnding(std::string_view workingName, std::string_view ending) {
    return std::string(Stem(workingName)) + std::string(ending);
}

std::optional<PublishedStudentFile> FindPublishedStudentFile(const fs::path& sharedFolder,
                                                             std::string_view vrsdir) {
    std::optional<PublishedStudentFile> latest;
    std::error_code ec;
    for (fs::directory_iterator it(sharedFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto sequence = SequenceOfPublishedName(name, vrsdir);
        if (!sequence || !it->is_regular_file(ec))
            continue;
        if (!latest || PublishedBefore(latest->sequence, *sequence))
            latest = PublishedStudentFile{it->path(), *sequence};
    }
    return latest;
}

}  // namespace varsen
