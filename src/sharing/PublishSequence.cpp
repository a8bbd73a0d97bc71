#include "sharing/PublishSequence.h"

#include <charconv>
#include <random>
#include <set>
#include <system_error>
#include <vector>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "sharing/UserTable.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

bool IsDayCode(std::string_view text) {
    return text.size() == 2 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'A' && text[1] <= 'Z';
}

// The digits of a sequence's number at most: more publications than a day
// can hold, and far from the largest number, so that the next publication's
// number is always one more.
constexpr std::size_t kSequenceNumberDigits = 9;

// A number of decimal digits only, kSequenceNumberDigits at most; nullopt
// for anything else.
std::optional<long> DigitsValue(std::string_view text) {
    long value = 0;
    if (text.empty() || text.size() > kSequenceNumberDigits)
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

// The working-folder files a publication carries into the shared folder,
// each under its stem and the set's ending: the record files, the supporting
// files but pubseq.dat (which keeps its name), and the date file, its seal.
std::vector<std::string_view> PublishedWorkingFiles() {
    std::vector<std::string_view> files{kStudentFile, kExtensionFile};
    for (std::string_view file : kSupportingDataFiles) {
        if (file != kPublishSequenceFile)
            files.push_back(file);
    }
    files.push_back(kDateFile);
    return files;
}

// The stem, in lower case, when `stem` is one of PublishedWorkingFiles'.
std::optional<std::string> PublishedStem(std::string_view stem) {
    const std::string lower = LowerAscii(stem);
    for (std::string_view file : PublishedWorkingFiles()) {
        if (LowerAscii(Stem(file)) == lower)
            return std::string(Stem(file));
    }
    return std::nullopt;
}

struct SetFileName {
    std::string base;  // the working file's stem, as PublishedWorkingFiles spells it
    PublishSequence sequence;
};

// A file of a published set: stem + "." + sequence + "." + VRSDIR, the stem
// one of PublishedWorkingFiles' (letter case ignored).
std::optional<SetFileName> ParseSetFileName(std::string_view fileName, std::string_view vrsdir) {
    const std::size_t first = fileName.find('.');
    const std::string tail = "." + LowerAscii(vrsdir);
    if (first == std::string_view::npos || fileName.size() < first + tail.size() + 4 ||
        LowerAscii(fileName.substr(fileName.size() - tail.size())) != tail)
        return std::nullopt;
    const std::optional<std::string> base = PublishedStem(fileName.substr(0, first));
    const std::string_view middle = fileName.substr(first + 1, fileName.size() - first - 1 - tail.size());
    const std::string dayCode = UpperAscii(middle.substr(0, 2));
    const auto number = DigitsValue(middle.substr(2));
    if (!base || !IsDayCode(dayCode) || !number)
        return std::nullopt;
    return SetFileName{*base, PublishSequence{dayCode, *number}};
}

// A file of a set published under the older version's names: stem + "." +
// VRSDIR ("extend.vrs26").
bool IsOlderPublishedName(std::string_view fileName, std::string_view vrsdir) {
    const std::size_t first = fileName.find('.');
    return first != std::string_view::npos && PublishedStem(fileName.substr(0, first)) &&
           LowerAscii(fileName.substr(first + 1)) == LowerAscii(vrsdir);
}

// The predecessor a line file's name names ("next.CK11.vrs26" gives CK11,
// "next.0.vrs26" the empty sequence: before the first publication).
std::optional<PublishSequence> ParseLineFileName(std::string_view fileName, std::string_view vrsdir) {
    const std::string prefix = std::string(kLineFileBase) + ".";
    const std::string tail = "." + LowerAscii(vrsdir);
    if (fileName.size() <= prefix.size() + tail.size() ||
        LowerAscii(fileName.substr(0, prefix.size())) != prefix ||
        LowerAscii(fileName.substr(fileName.size() - tail.size())) != tail)
        return std::nullopt;
    const std::string_view middle =
        fileName.substr(prefix.size(), fileName.size() - prefix.size() - tail.size());
    if (middle == kNeverPublished)
        return PublishSequence{};
    const std::string dayCode = UpperAscii(middle.substr(0, 2));
    const auto number = middle.size() > 2 ? DigitsValue(middle.substr(2)) : std::nullopt;
    if (!IsDayCode(dayCode) || !number)
        return std::nullopt;
    return PublishSequence{dayCode, *number};
}

// The publication a line file names; nullopt for one that names none (cut,
// emptied, damaged).
std::optional<PublishSequence> NamedSuccessor(const fs::path& lineFile) {
    const std::optional<std::vector<std::string>> lines = ReadTextLines(lineFile);
    if (!lines || lines->empty())
        return std::nullopt;
    const std::string text = TrimBlanks(lines->front());
    const PublishSequence named = TrustedSequence(text);
    if (named.dayCode.empty() || named.number <= 0 || named.Text() != text)
        return std::nullopt;
    return named;
}

// A name a copy writes in the shared folder: a set's file, one of the older
// names, pubseq.dat, or a hold (but never the held user table).
bool NamesPublishedFile(std::string_view name, std::string_view vrsdir) {
    const std::string lower = LowerAscii(name);
    return ParseSetFileName(name, vrsdir) || IsOlderPublishedName(name, vrsdir) ||
           ParseLineFileName(name, vrsdir) || lower == kPublishSequenceFile ||
           (lower.ends_with(".hld") && lower != kUserTableHeldFile);
}

// Removes the seals, then the other files: a set whose seal is gone is no
// publication any more. Returns how many went.
int RemoveSealsFirst(const std::vector<fs::path>& seals, const std::vector<fs::path>& others) {
    int removed = 0;
    for (const std::vector<fs::path>* files : {&seals, &others}) {
        for (const fs::path& file : *files)
            removed += RemoveFile(file) == kFileOk ? 1 : 0;
    }
    return removed;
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

int WritePublishSequenceFile(const fs::path& path, const PublishSequenceLines& lines, Flush flush) {
    return WriteTextFileAtomic(path, {lines.sequence, lines.versionDate}, flush);
}

std::string PublishedSetEnding(const PublishSequence& sequence, std::string_view vrsdir) {
    return "." + sequence.Text() + "." + std::string(vrsdir);
}

std::string PublishedStudentFileName(const PublishSequence& sequence, std::string_view vrsdir) {
    return std::string(kStudentFileBase) + PublishedSetEnding(sequence, vrsdir);
}

std::optional<PublishSequence> SequenceOfPublishedName(std::string_view fileName, std::string_view vrsdir) {
    const std::optional<SetFileName> named = ParseSetFileName(fileName, vrsdir);
    if (!named || named->base != kStudentFileBase)
        return std::nullopt;
    return named->sequence;
}

std::string PublishedName(std::string_view workingName, std::string_view vrsdir) {
    return WithEnding(workingName, "." + std::string(vrsdir));
}

std::string WithEnding(std::string_view workingName, std::string_view ending) {
    return std::string(Stem(workingName)) + std::string(ending);
}

std::string LineFileName(const PublishSequence& predecessor, std::string_view vrsdir) {
    return std::string(kLineFileBase) + "." + predecessor.Text() + "." + std::string(vrsdir);
}

std::optional<PublishedStudentFile> FindPublishedStudentFile(const fs::path& sharedFolder,
                                                             std::string_view vrsdir) {
    std::vector<PublishedStudentFile> students;
    std::set<std::string> sealed, ownExtension;  // sequences, as text
    std::vector<fs::path> lineFiles;
    std::error_code ec;
    for (fs::directory_iterator it(sharedFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string fileName = it->path().filename().string();
        const std::optional<SetFileName> named = ParseSetFileName(fileName, vrsdir);
        std::error_code typeError;
        if (!named) {
            if (ParseLineFileName(fileName, vrsdir) && it->is_regular_file(typeError))
                lineFiles.push_back(it->path());
            continue;
        }
        if (!it->is_regular_file(typeError))
            continue;
        if (named->base == kStudentFileBase)
            students.push_back({it->path(), named->sequence, {}, {}});
        else if (named->base == Stem(kDateFile))
            sealed.insert(named->sequence.Text());
        else if (named->base == Stem(kExtensionFile))
            ownExtension.insert(named->sequence.Text());
    }
    // Where any line file stands, only a set a line file names is a
    // publication; a folder without one was published by an earlier version.
    std::set<std::string> named;
    for (const fs::path& lineFile : lineFiles) {
        if (const std::optional<PublishSequence> successor = NamedSuccessor(lineFile))
            named.insert(successor->Text());
    }
    std::optional<PublishedStudentFile> whole, older;
    for (PublishedStudentFile& student : students) {
        const std::string text = student.sequence.Text();
        if (sealed.contains(text) && !lineFiles.empty() && !named.contains(text))
            continue;  // sealed by a publisher that did not take its place in the line
        std::optional<PublishedStudentFile>& kind = sealed.contains(text) ? whole : older;
        // A set of this version's names without its seal is not whole yet.
        if (&kind == &older && ownExtension.contains(text))
            continue;
        if (!kind || PublishedBefore(kind->sequence, student.sequence))
            kind = std::move(student);
    }
    if (whole) {
        whole->ending = PublishedSetEnding(whole->sequence, vrsdir);
        whole->seal = ResolveFileName(sharedFolder, WithEnding(kDateFile, whole->ending));
        return whole;
    }
    if (older) {
        older->ending = "." + std::string(vrsdir);
        older->seal = older->path;
    }
    return older;
}

std::optional<PublishSequence> HighestSetSequence(const fs::path& sharedFolder, std::string_view vrsdir) {
    std::optional<PublishSequence> highest;
    std::error_code ec;
    for (fs::directory_iterator it(sharedFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<SetFileName> named = ParseSetFileName(it->path().filename().string(), vrsdir);
        if (named && (!highest || PublishedBefore(*highest, named->sequence)))
            highest = named->sequence;
    }
    return highest;
}

namespace {

// Whether the set `sequence` stands whole in the folder but for its place
// in the line: its student file and its seal.
bool SetStandsSealed(const fs::path& sharedFolder, std::string_view vrsdir, const PublishSequence& sequence) {
    const std::string ending = PublishedSetEnding(sequence, vrsdir);
    return IsFile(ResolveFileName(sharedFolder, WithEnding(kStudentFile, ending))) &&
           IsFile(ResolveFileName(sharedFolder, WithEnding(kDateFile, ending)));
}

}  // namespace

LineClaim ClaimPlaceInLine(const fs::path& sharedFolder, std::string_view vrsdir,
                           const std::optional<PublishSequence>& predecessor,
                           const PublishSequence& successor, int& error) {
    const fs::path lineFile =
        ResolveFileName(sharedFolder, LineFileName(predecessor.value_or(PublishSequence{}), vrsdir));
    const std::string claim = JoinCrlf({successor.Text()});
    for (int attempt = 0; attempt < 2; ++attempt) {
        // On the disk with the publication's last wait (CopyEngine.h).
        error = WriteNewFileAtomic(lineFile, claim, Flush::Later);
        if (error == kFileOk)
            return LineClaim::Claimed;
        if (error != kFileAlreadyExists)
            return LineClaim::Failed;
        const std::optional<std::string> held = ReadFileBytes(lineFile);
        const std::optional<PublishSequence> named = NamedSuccessor(lineFile);
        if (!held || (named && SetStandsSealed(sharedFolder, vrsdir, *named)))
            return LineClaim::Taken;
        // A line file that names no sealed set holds no place. It is set
        // aside under a name of its own; what was set aside is looked at
        // again, in case another publisher claimed the place meanwhile.
        const fs::path aside = lineFile.parent_path() / (lineFile.filename().string() + "." +
                                                         std::to_string(std::random_device{}()) + ".void");
        if (RenameNoReplace(lineFile, aside) != kFileOk)
            continue;
        if (ReadFileBytes(aside) != held) {
            RenameNoReplace(aside, lineFile);
            return LineClaim::Taken;
        }
        RemoveFile(aside);
    }
    return LineClaim::Taken;
}

void GiveUpPlaceInLine(const fs::path& sharedFolder, std::string_view vrsdir,
                       const std::optional<PublishSequence>& predecessor, const PublishSequence& successor) {
    const fs::path lineFile =
        ResolveFileName(sharedFolder, LineFileName(predecessor.value_or(PublishSequence{}), vrsdir));
    if (NamedSuccessor(lineFile) == successor)
        RemoveFile(lineFile);
}

void RemovePublishedSet(const fs::path& sharedFolder, std::string_view vrsdir,
                        const PublishSequence& sequence) {
    // One listing of the folder: most of the set's names are not there, and
    // looking for each would read the folder once a name.
    std::vector<fs::path> seals, others;
    std::error_code ec;
    for (fs::directory_iterator it(sharedFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<SetFileName> named = ParseSetFileName(it->path().filename().string(), vrsdir);
        if (named && named->sequence == sequence)
            (named->base == Stem(kDateFile) ? seals : others).push_back(it->path());
    }
    RemoveSealsFirst(seals, others);
}

int RemoveEarlierPublications(const fs::path& sharedFolder, std::string_view vrsdir,
                              const PublishSequence& current,
                              const std::optional<PublishedStudentFile>& previous,
                              fs::file_time_type olderThan) {
    const std::string oldNames = "." + std::string(vrsdir);
    const bool keepOldNames = previous && previous->ending == oldNames;
    auto kept = [&](const PublishSequence& sequence) {
        return !PublishedBefore(sequence, current) || (previous && sequence == previous->sequence);
    };
    std::vector<fs::path> seals, others;
    std::error_code ec;
    for (fs::directory_iterator it(sharedFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code fileError;
        if (!it->is_regular_file(fileError))
            continue;
        if (const std::optional<SetFileName> named = ParseSetFileName(name, vrsdir)) {
            if (!kept(named->sequence))
                (named->base == Stem(kDateFile) ? seals : others).push_back(it->path());
        } else if (const std::optional<PublishSequence> after = ParseLineFileName(name, vrsdir)) {
            // A line file keeps its place while the set it names stays; one
            // that names nothing, while the set it follows stays.
            const std::optional<PublishSequence> successor = NamedSuccessor(it->path());
            if (successor ? !kept(*successor) : !kept(*after))
                others.push_back(it->path());
        } else if (IsOlderPublishedName(name, vrsdir)) {
            if (!keepOldNames)
                others.push_back(it->path());
        } else if (IsAtomicWriteTempName(name) && NamesPublishedFile(AtomicWriteTargetName(name), vrsdir) &&
                   !AtomicWriteTempWriter(name)) {
            // One named for its writer is that station's to remove
            // (sharing/SharedTemporaries.h); one that names none (an earlier
            // version's) goes once it is old.
            const fs::file_time_type written = it->last_write_time(fileError);
            if (!fileError && written < olderThan)
                others.push_back(it->path());
        }
    }
    return RemoveSealsFirst(seals, others);
}

}  // namespace varsen
