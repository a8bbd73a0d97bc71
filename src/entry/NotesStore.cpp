/*
 * Names, finds and tidies the note files that belong to history entries. A note's file name is a
 * key, made from the entry by NoteFileStem, and a four-character extension whose letter tells when
 * the note prints. One key can therefore have several files at once; NewestNote decides which of
 * them counts, both for FindNote and for SettleNotesFolder, which renames the rest. A folder that
 * can't be listed is treated as one without notes.
 */
#include "entry/NotesStore.h"

#include <algorithm>
#include <map>
#include <system_error>
#include <vector>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr char kSmallLetterMark = '_';
constexpr char kEscapeMark = '%';
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// These tests use plain ASCII ranges, not the locale's, so a byte above 127 is neither letter nor
// digit and NoteFileStem escapes it.
bool IsCapital(char c) {
    return c >= 'A' && c <= 'Z';
}

bool IsSmall(char c) {
    return c >= 'a' && c <= 'z';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only capital hex digits count, as NoteFileStem writes them: "%3A" can be read back, "%3a" can
// not.
int HexValue(char c) {
    const std::size_t at = kHexDigits.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Whether `fileName` is the note of `key`: the key exactly, ".", a print
// letter and "xt" in any letter case.
bool IsNoteOf(std::string_view fileName, std::string_view key) {
    const std::size_t dot = key.size();
    // The exact length keeps longer names out: key "AB" matches "AB.nxt" but not "AB.1.nxt". It
    // also makes sure that the substr calls stay within the name.
    if (fileName.size() != dot + 2 + kNoteExtensionEnd.size() || fileName.substr(0, dot) != key)
        return false;
    return NotePrintOfExtension(fileName.substr(dot)).has_value();
}

}  // namespace

char NotePrintLetter(NotePrint print) {
    switch (print) {
        case NotePrint::Next:
            return 'n';
        case NotePrint::WhileCurrent:
            return 'c';
        case NotePrint::Always:
            return 'a';
        case NotePrint::Never:
            break;
    }
    // Never ends up here, as would a value outside the enum.
    return kPlainNoteKind;
}

std::string NotePrintExtension(NotePrint print) {
    return std::string(1, '.') + NotePrintLetter(print) + std::string(kNoteExtensionEnd);
}

// Compares with what NotePrintExtension builds, so the two can't drift apart. The '.' is part of
// the extension, and ".NXT" reads as Next.
std::optional<NotePrint> NotePrintOfExtension(std::string_view extension) {
    const std::string lower = LowerAscii(extension);
    for (NotePrint print : {NotePrint::Never, NotePrint::Next, NotePrint::WhileCurrent, NotePrint::Always}) {
        if (lower == NotePrintExtension(print))
            return print;
    }
    return std::nullopt;
}

fs::path YearNotesFolder(const Workspace& ws) {
    return ResolveFileName(SharedOrWorkingFolder(ws),
                           std::string(kNotesFolderPrefix) + UpperAscii(ws.dates.VRSDIR));
}

// Trailing blanks of the number are dropped first, and a number of blanks alone has no folder.
// JoinInside decides whether the name is accepted; only its last part then goes through
// ResolveFileName.
std::optional<fs::path> StudentNotesFolder(const Workspace& ws, std::string_view studentNumber) {
    const std::string number = TrimRight(studentNumber);
    const std::optional<std::string> folderName = SafeName(number);
    if (number.empty() || !folderName)
        return std::nullopt;
    const fs::path notes = YearNotesFolder(ws);
    const std::optional<fs::path> student = JoinInside(notes, *folderName);
    if (!student)
        return std::nullopt;
    return ResolveFileName(notes, student->filename().string());
}

namespace {

// Whether `folder` lies in this workstation's shared folder.
bool InSharedFolder(const Workspace& ws, const fs::path& folder) {
    if (ws.paths.SharingPath.empty())
        return false;
    // Compares the paths as text, without touching the disk. For a shared folder "/s", "/s/N/12"
    // gives "N/12" and is inside, "/t" gives "../t" and is not; paths with different roots give an
    // empty result. The shared folder itself gives "." and counts as inside.
    const fs::path inside =
        folder.lexically_normal().lexically_relative(fs::path(ws.paths.SharingPath).lexically_normal());
    return !inside.empty() && *inside.begin() != "..";
}

}  // namespace

// A folder outside the shared folder passes without being looked at for links.
bool NotesFolderLinkFree(const Workspace& ws, const fs::path& folder) {
    return !InSharedFolder(ws, folder) || LinkFreeBelow(fs::path(ws.paths.SharingPath), folder);
}

int MakeNotesFolder(Workspace& ws, const fs::path& folder) {
    // Asked before anything is created, so that no folders are made under a shared path that is
    // out of reach.
    if (InSharedFolder(ws, folder) && !ws.Sharing().SharedFolderInReach(ws))
        return kDeviceUnavailable;
    std::error_code ec;
    // The return value is false for a folder that already exists, so only ec tells a failure.
    fs::create_directories(folder, ec);
    return ec ? FileErrorFromErrno(ec.value()) : kFileOk;
}

std::optional<fs::path> PrivateNoteBase(const Workspace& ws, std::string_view studentNumber) {
    const std::string number = TrimRight(studentNumber);
    const std::optional<std::string> name = SafeName(number);
    if (number.empty() || !name)
        return std::nullopt;
    return JoinInside(ws.WorkFile(kPrivateNotesFolder), *name);
}

// "Tab:" becomes "T_a_b%3A". Marking small letters keeps "A" and "a" apart where file names ignore
// case. '_' and '%' in an entry are escaped themselves, so a mark in the stem can't be mistaken
// for text. An empty entry gives "_", which EntryOfNoteStem turns away.
std::string NoteFileStem(std::string_view entry) {
    std::string stem;
    for (char c : entry) {
        if (IsCapital(c) || IsDigit(c) || c == '-') {
            stem += c;
        } else if (IsSmall(c)) {
            stem += kSmallLetterMark;
            stem += c;
        } else {
            // A plain char may be negative, which would index outside the hex digits.
            const auto byte = static_cast<unsigned char>(c);
            stem += kEscapeMark;
            stem += kHexDigits[byte >> 4];
            stem += kHexDigits[byte & 15];
        }
    }
    return stem.empty() ? std::string(1, kSmallLetterMark) : stem;
}

std::optional<std::string> EntryOfNoteStem(std::string_view stem) {
    std::string entry;
    for (std::size_t i = 0; i < stem.size(); ++i) {
        const char c = stem[i];
        if (IsCapital(c) || IsDigit(c) || c == '-') {
            entry += c;
        } else if (c == kSmallLetterMark && i + 1 < stem.size() && IsSmall(stem[i + 1])) {
            entry += stem[++i];
        } else if (c == kEscapeMark && i + 2 < stem.size() && HexValue(stem[i + 1]) >= 0 &&
                   HexValue(stem[i + 2]) >= 0) {
            // "%3A" gives 3 * 16 + 10 = 58, the ':'. The two digits are skipped here and the '%'
            // by the loop.
            entry += static_cast<char>(HexValue(stem[i + 1]) * 16 + HexValue(stem[i + 2]));
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    if (entry.empty())
        return std::nullopt;
    return entry;
}

// This naming can't be turned back: "Da<:" and "DaW:" both give "DaW~". FindEntryNote therefore
// tries it only after NoteFileStem's name.
std::string LegacyNoteFileStem(std::string_view entry) {
    std::string stem(entry);
    std::replace(stem.begin(), stem.end(), ':', '~');
    if (stem.size() >= 3) {
        switch (stem[2]) {
            case '<':
                stem[2] = 'W';
                break;
            case '>':
                stem[2] = 'X';
                break;
            case '=':
                stem[2] = 'Y';
                break;
            default:
                break;
        }
    }
    return SafeName(stem).value_or("_");
}

std::vector<fs::path> FindNotes(const fs::path& folder, std::string_view key) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && IsNoteOf(it->path().filename().string(), key))
            found.push_back(it->path());
    }
    return found;
}

// The list must not be empty, as the result of max_element is dereferenced. A file whose time
// can't be read counts as the oldest.
fs::path NewestNote(const std::vector<fs::path>& notes) {
    std::vector<std::pair<fs::file_time_type, fs::path>> dated;
    for (const fs::path& note : notes) {
        std::error_code ec;
        const fs::file_time_type written = fs::last_write_time(note, ec);
        dated.emplace_back(ec ? fs::file_time_type::min() : written, note);
    }
    return std::max_element(dated.begin(), dated.end(),
                            [](const auto& a, const auto& b) {
                                // At equal times the smaller path wins, so the choice doesn't
                                // depend on the order of the directory: "A.axt" comes before
                                // "A.nxt".
                                return a.first != b.first ? a.first < b.first : a.second > b.second;
                            })
        ->second;
}

std::optional<fs::path> FindNote(const fs::path& folder, std::string_view key) {
    const std::vector<fs::path> found = FindNotes(folder, key);
    if (found.empty())
        return std::nullopt;
    return NewestNote(found);
}

bool IsSetAsideNoteName(std::string_view fileName) {
    return fileName.size() > kNoteSetAsideSuffix.size() && fileName.ends_with(kNoteSetAsideSuffix);
}

// The age limit applies only to the temp files. The notes are gathered first and renamed after the
// listing has ended, so that the renames don't disturb it.
NotesFolderSettled SettleNotesFolder(const fs::path& folder, fs::file_time_type olderThan) {
    NotesFolderSettled settled;
    settled.tempFilesRemoved = RemoveLeftTempFiles(folder, olderThan);
    // The note files by key: the name without its four-character extension.
    std::map<std::string, std::vector<fs::path>> byKey;
    std::error_code ec;
    const std::size_t extension = 2 + kNoteExtensionEnd.size();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        const std::string name = it->path().filename().string();
        if (name.size() > extension && it->is_regular_file(fileEc) &&
            NotePrintOfExtension(std::string_view(name).substr(name.size() - extension)))
            byKey[name.substr(0, name.size() - extension)].push_back(it->path());
    }
    for (const auto& [key, notes] : byKey) {
        if (notes.size() < 2)
            continue;
        const fs::path kept = NewestNote(notes);
        for (const fs::path& note : notes) {
            if (note == kept)
                continue;
            // Only a name already in use leads to the next number: first none, then ".2" up to
            // ".99". After any other error, or with all of them in use, the note stays where it is
            // and is not listed in setAside.
            for (int n = 1; n < 100; ++n) {
                const std::string number = n == 1 ? std::string() : "." + std::to_string(n);
                const fs::path aside =
                    folder / (note.filename().string() + number + std::string(kNoteSetAsideSuffix));
                if (const int error = RenameNoReplace(note, aside); error != kFileAlreadyExists) {
                    if (error == kFileOk)
                        settled.setAside.push_back(aside);
                    break;
                }
            }
        }
    }
    return settled;
}

// A note under the current naming wins even when one under the older naming was written later.
std::optional<fs::path> FindEntryNote(const fs::path& folder, std::string_view entry) {
    if (std::optional<fs::path> note = FindNote(folder, NoteFileStem(entry)))
        return note;
    return FindNote(folder, LegacyNoteFileStem(entry));
}

std::string RequestNoteName(std::string_view studentNumber, std::string_view fileName) {
    return std::string(studentNumber) + "\\" + std::string(fileName);
}

}  // namespace varsen
