/*
 * Keeps student notes and photos in step between a working folder and a shared folder by comparing
 * file names, not contents or dates. Notes are merged both ways: the shared side is taken first
 * and yields a set of the note versions it holds, and that set then decides which local notes go
 * up. Photos travel one way per call and fill gaps in the destination. The exchange class wraps
 * the photo copy, the counter and the link file, and works out its paths from the workspace at
 * each call, after checking that the shared folder is available.
 */
#include "sharing/NotesSync.h"

#include <sys/stat.h>

#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/NotesStore.h"
#include "platform/Progress.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/SharedFolderReach.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/PhotoPublish.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// The shared photo set's copy of the link file.
constexpr std::string_view kSharedLinkFile = "IDLink.txt";

// The regular files of `folder`, leaving out the temporary files of writes
// under way.
std::vector<fs::path> FilesOf(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that is missing or cannot be read gives an empty list, and an error part-way ends
    // the listing with the files found so far; callers cannot tell either from a complete listing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from `ec`, so that one entry whose type cannot be read is left out without
        // ending the loop.
        std::error_code kind;
        if (it->is_regular_file(kind) && !IsAtomicWriteTempName(it->path().filename().string()))
            files.push_back(it->path());
    }
    return files;
}

// What the versions of one note share: the name up to its last ".", in
// lower case; a name without "." is its own.
std::string NoteVersionOf(const fs::path& file) {
    const std::string name = file.filename().string();
    const std::size_t dot = name.rfind('.');
    // The dot stays in the result: "12.RTF" and "12.del" both give "12.", "a.b.txt" gives "a.b.",
    // while a plain "12" gives "12" and so is a different note.
    return LowerAscii(dot == std::string::npos ? name : name.substr(0, dot + 1));
}

// A copy written whole under a temporary name before it takes its name.
int CopyWhole(const fs::path& from, const fs::path& to, Flush flush = Flush::ToDisk) {
    int error = kFileOk;
    const std::optional<std::string> bytes = ReadFileBytes(from, error);
    // A failed read returns before the write, so an existing `to` keeps its contents.
    if (!bytes)
        return error;
    return WriteFileAtomic(to, *bytes, flush);
}

// The order matters: taking the shared notes first clears out superseded local versions, so what
// is left to copy up is what the shared folder had no version of.
void MergeStudentNotes(const fs::path& sharedFolder, const fs::path& localFolder) {
    const std::set<std::string> sharedNotes = TakeSharedNotes(sharedFolder, localFolder);
    // Listed after the take, so the notes just copied down are here too; their versions are in the
    // set, which keeps them from being sent straight back.
    for (const fs::path& local : FilesOf(localFolder)) {
        if (!sharedNotes.count(NoteVersionOf(local)))
            CopyWhole(local, sharedFolder / local.filename());
    }
}

}  // namespace

std::set<std::string> TakeSharedNotes(const fs::path& sharedFolder, const fs::path& localFolder,
                                      Flush flush) {
    std::set<std::string> sharedNotes;
    for (const fs::path& file : FilesOf(sharedFolder)) {
        const std::string version = NoteVersionOf(file);
        // Recorded before the copy is tried. If the copy fails, the older local version stays but
        // still counts as shared, so the merge does not put it beside the newer one in the shared
        // folder.
        sharedNotes.insert(version);
        const fs::path copy = ResolveFileName(localFolder, file.filename().string());
        if (CopyWhole(file, copy, flush) != kFileOk)
            continue;
        // With "12.del" shared and "12.rtf" local, "12.del" has been written by now and "12.rtf"
        // goes, as both give "12.". The second test spares the copy itself, even where its name
        // differs in letter case. The listing is a finished vector, so removing files does not
        // disturb the loop.
        for (const fs::path& local : FilesOf(localFolder)) {
            if (NoteVersionOf(local) == version &&
                LowerAscii(local.filename().string()) != LowerAscii(copy.filename().string()))
                RemoveFile(local);
        }
    }
    return sharedNotes;
}

void SynchComments(Workspace& ws) {
    if (ws.paths.SharingPath.empty())
        return;
    const fs::path mirror = ws.WorkFile(kNetNotesFolder);
    std::error_code ec;
    fs::create_directories(mirror, ec);
    const fs::path notesRoot = YearNotesFolder(ws);
    std::vector<fs::path> students;
    // A student folder (or the notes folder itself) that a link leads
    // elsewhere is not merged: the notes would be read from, and written
    // to, a folder outside the shared folder.
    if (!LinkFreeBelow(SharedFolder(ws), notesRoot)) {
        TraceIndented(ws, "SynchComments: the shared notes folder is a link; not merged");
        return;
    }
    for (fs::directory_iterator it(notesRoot, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        // The link test is needed beside the folder test because is_directory follows links and
        // would accept one that leads to a folder.
        if (name.find('.') == std::string::npos && !it->is_symlink(kind) && it->is_directory(kind))
            students.push_back(it->path());
    }
    // Logged without returning: the student folders found before the error are still merged.
    if (ec)
        TraceIndented(ws, "SynchComments: the shared notes could not be listed (" + ec.message() + ")");
    for (const fs::path& student : students) {
        const fs::path local = ResolveFileName(mirror, student.filename().string());
        // One student whose local folder cannot be made is passed over and the rest go on. A
        // folder that already exists is no error here.
        std::error_code made;
        fs::create_directories(local, made);
        if (!made)
            MergeStudentNotes(student, local);
    }
}

namespace {

// Whether `folder` lies in the shared folder `shared`.
bool InShared(const fs::path& shared, const fs::path& folder) {
    // The empty test comes first because any text starts with an empty prefix, which would make
    // each folder count as shared. The normal form is worked out from the text alone, so the
    // folder need not exist.
    return !shared.empty() &&
           folder.lexically_normal().string().starts_with(shared.lexically_normal().string());
}

// A file of the shared folder that a photo is never taken from: a link, or
// a file with a second name elsewhere.
bool LinkedFile(const fs::path& file) {
    // lstat looks at the link itself rather than its target. A file that cannot be examined counts
    // as linked and is refused.
    struct stat entry {};
    return ::lstat(file.c_str(), &entry) != 0 || !S_ISREG(entry.st_mode) || entry.st_nlink > 1;
}

}  // namespace

int SynchPhotos(Workspace& ws, const fs::path& source, const fs::path& destination) {
    const fs::path shared = SharedFolder(ws);
    const bool fromNetwork = InShared(shared, source);
    const bool towardsNetwork = InShared(shared, destination);
    // The shared side of the mirror follows no link, either way.
    if ((fromNetwork && !LinkFreeBelow(shared, source)) ||
        (towardsNetwork && !LinkFreeBelow(shared, destination)))
        return kPermissionDenied;
    std::error_code ec;
    if (!fs::is_directory(source, ec))
        return kFileOk;
    // The outcome is judged by the folder standing afterwards, not by this call's error.
    fs::create_directories(destination, ec);
    if (!fs::is_directory(destination, ec))
        return kPathNotFound;

    const std::vector<fs::path> files = FilesOf(source);
    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show(towardsNetwork ? " Updating student photos on your network"
                                      : " Updating student photos from your network",
                       static_cast<int>(files.size()));
    // Lower-case names, so "Smith.JPG" at the destination holds back "smith.jpg" from the source,
    // whatever the two contain.
    std::set<std::string> present;
    for (const fs::path& file : FilesOf(destination))
        present.insert(LowerAscii(file.filename().string()));

    int firstError = kFileOk;
    int done = 0;
    for (const fs::path& file : files) {
        // Counted before the skip below, so photos already present move the bar too and it reaches
        // the total.
        if (progress)
            progress->SetValue(++done);
        const std::string name = file.filename().string();
        if (present.count(LowerAscii(name)))
            continue;
        int error = kFileOk;
        std::optional<std::string> bytes;
        // A refused file leaves `bytes` empty, so nothing is written and the refusal is reported
        // as this file's error.
        if (fromNetwork && LinkedFile(file))
            error = kPermissionDenied;
        else
            bytes = fromNetwork ? ReadFileBytes(file, error) : ReadFileBytes(OwnFile(file), error);
        // Written whole beside its place first, and never over a photo that
        // another workstation put there meanwhile.
        if (bytes)
            error = WriteNewFileAtomic(destination / name, *bytes, Flush::Later);
        // The name was taken after `present` was filled; the destination has its photo, so this is
        // no failure.
        if (error == kFileAlreadyExists)
            error = kFileOk;
        if (error != kFileOk && firstError == kFileOk)
            firstError = error;
    }
    if (progress)
        progress->Hide();
    return firstError;
}

fs::path SharedPhotoExchange::SharedSet() const {
    return ResolveFileName(SharedFolder(ws_), "StuPics" + ws_.dates.VRSDIR);
}

fs::path SharedPhotoExchange::CounterPath() const {
    return ResolveFileName(SharedFolder(ws_), PhotoCounterName(ws_.dates.VRSDIR));
}

bool SharedPhotoExchange::Available() const {
    // A shared folder out of reach is never given a photo set anew.
    return IsSchoolSharedFolder(SharedFolder(ws_));
}

bool SharedPhotoExchange::SharedCounterExists() const {
    std::error_code ec;
    return Available() && fs::is_regular_file(CounterPath(), ec);
}

// No value means the counter could not be reached, created or read, which callers must keep apart
// from a count of 0.
std::optional<long> SharedPhotoExchange::ReadSharedCounter() {
    if (!Available())
        return std::nullopt;
    const fs::path counter = CounterPath();
    std::error_code ec;
    if (!fs::exists(counter, ec) && WriteTextFileAtomic(counter, {"0"}) != kFileOk)
        return std::nullopt;
    const std::optional<std::vector<std::string>> lines = ReadTextLines(counter);
    if (!lines)
        return std::nullopt;
    // An empty counter file reads as 0, the same as one newly made above.
    return lines->empty() ? 0 : LeadingNumber(lines->front());
}

int SharedPhotoExchange::WriteSharedCounter(long value) {
    if (!Available())
        return kPathNotFound;
    return WriteTextFileAtomic(CounterPath(), {std::to_string(value)});
}

int SharedPhotoExchange::SynchPhotosUp(const fs::path& photoFolder) {
    const WriteKindForTesting photos(WriteKind::Photos);
    if (!Available())
        return kPathNotFound;
    return SynchPhotos(ws_, photoFolder, SharedSet());
}

// Where the shared set does not exist yet, this returns kFileOk and leaves the local photos as
// they are.
int SharedPhotoExchange::SynchPhotosDown(const fs::path& photoFolder) {
    if (!Available())
        return kPathNotFound;
    return SynchPhotos(ws_, SharedSet(), photoFolder);
}

int SharedPhotoExchange::PutLinkFile(const fs::path& linkFile) {
    if (!Available())
        return kPathNotFound;
    const fs::path set = SharedSet();
    // Checked before the folder is made, since create_directories would follow a link and could
    // create folders outside the shared one.
    if (!LinkFreeBelow(SharedFolder(ws_), set))
        return kPermissionDenied;
    std::error_code ec;
    fs::create_directories(set, ec);
    // Unlike the photos, the link file replaces the one already there. A set folder that could not
    // be made shows up as this copy's error.
    return CopyWhole(linkFile, ResolveFileName(set, kSharedLinkFile));
}

int SharedPhotoExchange::GetLinkFile(const fs::path& linkFile) {
    if (!Available())
        return kPathNotFound;
    const fs::path set = SharedSet();
    if (!LinkFreeBelow(SharedFolder(ws_), set))
        return kPermissionDenied;
    // The set is not created on this side; a missing shared link file returns the read error and
    // leaves the local one untouched.
    return CopyWhole(ResolveFileName(set, kSharedLinkFile), linkFile);
}

}  // namespace varsen
