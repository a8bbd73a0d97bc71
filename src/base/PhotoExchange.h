#pragma once
// What the settings loader asks of the shared folder to keep a workstation's
// student photos and the shared photo set of the year ("StuPics" + the year
// folder, with its link file "IDLink.txt") in step. The shared counter file
// ("Photos" + the year folder) holds the version of the shared set.
#include <filesystem>
#include <optional>

namespace varsen {

class PhotoExchange {
public:
    virtual ~PhotoExchange() = default;

    // False when there is no shared photo set to exchange with; the loader
    // then leaves the photos alone.
    virtual bool Available() const = 0;
    // Whether the shared folder holds the photo counter file.
    virtual bool SharedCounterExists() const = 0;
    // The shared counter's number, creating the file holding "0" when it is
    // missing; nullopt when it can be neither read nor created.
    virtual std::optional<long> ReadSharedCounter() = 0;
    // Writes the shared counter. Returns 0 or a file error number.
    virtual int WriteSharedCounter(long value) = 0;
    // Copies the photos of `photoFolder` that the shared set lacks into it
    // (up), or the shared photos that `photoFolder` lacks into it (down).
    // Returns 0 or a file error number.
    virtual int SynchPhotosUp(const std::filesystem::path& photoFolder) = 0;
    virtual int SynchPhotosDown(const std::filesystem::path& photoFolder) = 0;
    // Copies `linkFile` to the shared set's "IDLink.txt" (put), or the shared
    // "IDLink.txt" to `linkFile` (get). Returns 0 or a file error number.
    virtual int PutLinkFile(const std::filesystem::path& linkFile) = 0;
    virtual int GetLinkFile(const std::filesystem::path& linkFile) = 0;
};

// A workstation that shares nothing has no shared photo set.
class NoPhotoExchange final : public PhotoExchange {
public:
    bool Available() const override { return false; }
    bool SharedCounterExists() const override { return false; }
    std::optional<long> ReadSharedCounter() override { return std::nullopt; }
    int WriteSharedCounter(long) override { return 0; }
    int SynchPhotosUp(const std::filesystem::path&) override { return 0; }
    int SynchPhotosDown(const std::filesystem::path&) override { return 0; }
    int PutLinkFile(const std::filesystem::path&) override { return 0; }
    int GetLinkFile(const std::filesystem::path&) override { return 0; }
};

}  // namespace varsen
