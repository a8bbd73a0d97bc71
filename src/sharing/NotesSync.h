#pragma once
// Student notes and photos are files, not records, so the published data set
// does not carry them: they are kept in step here between this workstation
// and the shared folder.
//
// The shared notes ("Notes" + the year folder in capitals, in the shared
// folder) hold a folder per student, named by the student number; the
// publisher keeps its own copy of them in "NetNotes" of its working folder.
// The files of one note are its versions: names that differ only after their
// last "." (the note's print extension, ".del" for a note saved empty).
//
// The shared photo set ("StuPics" + the year folder in the shared folder,
// with its link file "IDLink.txt") and the counter files ("Photos" + the year
// folder, one in the working folder and one in the shared folder) say which
// side holds the newer photos.
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "base/FileSystem.h"
#include "base/PhotoExchange.h"

namespace varsen {

struct Workspace;

// Merges the shared notes with the publisher's copy: for every student
// folder of the shared notes, each shared note takes the place of every
// local version of it, and each local note the shared folder lacks is copied
// up. Nothing is deleted that has no newer version, and a file is written
// whole before an older version goes. Failures leave the note as it was on
// that side and the merge goes on. Nothing happens when not sharing.
void SynchComments(Workspace& ws);

// Takes the notes of one student folder of the shared notes into a copy of
// it (`localFolder`, which stands): each shared note takes the place of
// every local version of it, written whole before an older version goes; a
// note that fails to copy leaves its local versions. Local notes the shared
// folder lacks stay. The versions the shared folder holds (names up to
// their last ".", in lower case).
std::set<std::string> TakeSharedNotes(const std::filesystem::path& sharedFolder,
                                      const std::filesystem::path& localFolder, Flush flush = Flush::ToDisk);

// Copies every file of `source` that `destination` lacks (letter case of
// names ignored) into it, creating `destination` when missing; an existing
// file is never overwritten. The wait window shows the count: " Updating
// student photos on your network" towards the shared folder, " Updating
// student photos from your network" towards this workstation. A missing
// source copies nothing and shows nothing. Returns 0 or the first file error
// (the other files are still copied).
int SynchPhotos(Workspace& ws, const std::filesystem::path& source, const std::filesystem::path& destination);

// The shared photo set of the year in the shared folder this workstation
// names at the time of each call; none while that folder is out of reach
// (sharing/SharedFolderReach.h).
class SharedPhotoExchange final : public PhotoExchange {
public:
    explicit SharedPhotoExchange(Workspace& ws) : ws_(ws) {}

    bool Available() const override;
    bool SharedCounterExists() const override;
    std::optional<long> ReadSharedCounter() override;
    int WriteSharedCounter(long value) override;
    int SynchPhotosUp(const std::filesystem::path& photoFolder) override;
    int SynchPhotosDown(const std::filesystem::path& photoFolder) override;
    int PutLinkFile(const std::filesystem::path& linkFile) override;
    int GetLinkFile(const std::filesystem::path& linkFile) override;

private:
    std::filesystem::path SharedSet() const;
    std::filesystem::path CounterPath() const;

    Workspace& ws_;
};

}  // namespace varsen
