#include "base/WorkingFolderLock.h"

#include "base/StationIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/FileSystem.h"
#include "base/Text.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kStationIdDigits = 32;

// The computer a ThisComputerForTesting makes this process run as, and the
// machine id it has when it is a disk image of another.
std::optional<std::string> g_computerForTesting;
std::optional<std::string> g_machineIdForTesting;
// The start of the computer a BootForTesting makes this process run on.
std::optional<std::pair<std::string, std::chrono::milliseconds>> g_bootForTesting;
// How long ago a computer of a test started, unless a BootForTesting says.
constexpr std::chrono::hours kTestComputerUptime{24};

// The machine's own id, as the system keeps it; nullopt where it keeps none.
std::optional<std::string> MachineId() {
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        const std::optional<std::vector<std::string>> lines = ReadTextLines(fs::path(file));
        if (lines && !lines->empty() && !TrimBlanks(lines->front()).empty())
            return TrimBlanks(lines->front());
    }
    return std::nullopt;
}

// The whole file, for writing: the lock is the file's own, taken through one
// open file description, so that neither another program nor another handle
// of this one shares it, and it goes when its last descriptor closes.
struct flock WholeFile(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    lock.l_pid = 0;
    return lock;
}

fs::path LockFileOf(const fs::path& folder) {
    return ResolveOwnFileName(folder, kRunningLockFile);
}

}  // namespace

WorkingFolderLock::WorkingFolderLock(WorkingFolderLock&& other) noexcept
    : fd_(other.fd_), folder_(std::move(other.folder_)), error_(other.error_) {
    other.fd_ = -1;
}

WorkingFolderLock& WorkingFolderLock::operator=(WorkingFolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        folder_ = std::move(other.folder_);
        error_ = other.error_;
        other.fd_ = -1;
    }
    return *this;
}

WorkingFolderLock::~WorkingFolderLock() {
    Release();
}

WorkingFolderLock::Outcome WorkingFolderLock::Take(const fs::path& folder) {
    if (Holds(folder))
        return Outcome::Taken;
    Release();
    error_ = kFileOk;
    const int fd = ::open(LockFileOf(folder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error_ = FileErrorFromErrno(errno);
        return Outcome::Failed;
    }
    struct flock lock = WholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EAGAIN || err == EACCES)
            return Outcome::HeldByAnother;
        error_ = FileErrorFromErrno(err);
        return Outcome::Failed;
    }
    fd_ = fd;
    folder_ = folder;
    return Outcome::Taken;
}

void WorkingFolderLock::Release() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    folder_.clear();
}

bool WorkingFolderLock::Holds(const fs::path& folder) const {
    return fd_ >= 0 && SameFolder(folder_, folder);
}

std::optional<bool> WorkingFolderLockHeld(const fs::path& folder) {
    const int fd = ::open(LockFileOf(folder).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? std::optional<bool>(false) : std::nullopt;
    struct flock lock = WholeFile(F_WRLCK);
    const bool looked = ::fcntl(fd, F_OFD_GETLK, &lock) == 0;
    ::close(fd);
    if (!looked)
        return std::nullopt;
    return lock.l_type != F_UNLCK;
}

bool IsStationId(std::string_view text) {
    if (text.size() != kStationIdDigits)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::string RandomHex(std::size_t digits) {
    std::random_device random;
    std::string text;
    while (text.size() < digits) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
        text += part;
    }
    text.resize(digits);
    return text;
}

std::string ThisComputer() {
    if (g_computerForTesting)
        return *g_computerForTesting;
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    return host;
}

std::string ComputerIdentity() {
    if (g_machineIdForTesting)
        return "machine:" + *g_machineIdForTesting;
    if (g_computerForTesting)
        return "host:" + *g_computerForTesting;
    if (const std::optional<std::string> machine = MachineId())
        return "machine:" + *machine;
    return "host:" + ThisComputer();
}

std::string ThisBoot() {
    if (g_bootForTesting)
        return g_bootForTesting->first;
    if (g_computerForTesting)
        return "boot of " + *g_computerForTesting;
    // A file of the system's, whose size reads as 0 until it is read.
    std::ifstream file("/proc/sys/kernel/random/boot_id");
    std::string boot;
    std::getline(file, boot);
    return TrimBlanks(boot);
}

std::optional<std::chrono::milliseconds> ThisBootUptime() {
    if (g_bootForTesting)
        return g_bootForTesting->second;
    if (g_computerForTesting)
        return std::chrono::duration_cast<std::chrono::milliseconds>(kTestComputerUptime);
    struct timespec now {};
    if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(now.tv_sec) +
                                                                 std::chrono::nanoseconds(now.tv_nsec));
}

std::string HeldLockIdentity(const WorkingFolderLock& lock, const fs::path& folder) {
    struct stat info {};
    if (!lock.Holds(folder) || ::stat(LockFileOf(folder).c_str(), &info) != 0)
        return {};
    const std::string boot = ThisBoot();
    if (boot.empty())
        return {};
    return boot + ":" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

ThisComputerForTesting::ThisComputerForTesting(std::string name) : previous_(g_computerForTesting) {
    g_computerForTesting = std::move(name);
}

ThisComputerForTesting::~ThisComputerForTesting() {
    g_computerForTesting = previous_;
}

BootForTesting::BootForTesting(std::string boot, std::chrono::milliseconds uptime)
    : previous_(g_bootForTesting) {
    g_bootForTesting.emplace(std::move(boot), uptime);
}

BootForTesting::~BootForTesting() {
    g_bootForTesting = previous_;
}

MachineIdForTesting::MachineIdForTesting(std::string machineId) : previous_(g_machineIdForTesting) {
    g_machineIdForTesting = std::move(machineId);
}

MachineIdForTesting::~MachineIdForTesting() {
    g_machineIdForTesting = previous_;
}

namespace {

// The second line of the station id's file: the place the id was made
// for. Fingerprints only: the file names neither the computer nor a folder.
constexpr std::string_view kPlaceMark = "place";
constexpr std::size_t kFingerprintDigits = 16;
constexpr std::size_t kMostNodeDigits = 20;

struct StationPlace {
    std::string computer;  // fingerprint of ComputerIdentity()
    std::string node;      // the folder's node number on its disk
    std::string path;      // fingerprint of the folder's full path, links resolved

    bool operator==(const StationPlace&) const = default;
};

bool AllOf(std::string_view text, std::string_view allowed, std::size_t most) {
    return !text.empty() && text.size() <= most && text.find_first_not_of(allowed) == std::string_view::npos;
}

// The node of `folder` on its disk and its full path, links resolved;
// nullopt when it cannot be looked at.
std::optional<std::pair<std::string, std::string>> NodeAndPath(const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return std::nullopt;
    std::error_code ec;
    fs::path full = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec)
        full = folder;
    return std::pair(std::to_string(info.st_ino), FolderText(full));
}

// Where `folder` is now; nullopt when it cannot be looked at.
std::optional<StationPlace> PlaceOf(const fs::path& folder) {
    const std::optional<std::pair<std::string, std::string>> where = NodeAndPath(folder);
    if (!where)
        return std::nullopt;
    return StationPlace{Fingerprint(ComputerIdentity()), where->first, Fingerprint(where->second)};
}

std::string PlaceLine(const StationPlace& place) {
    return std::string(kPlaceMark) + "," + place.computer + "," + place.node + "," + place.path;
}

// A place line as PlaceLine writes it; nullopt for anything else (a file of
// an earlier version has none, a damaged one tells nothing).
std::optional<StationPlace> ReadPlace(std::string_view line) {
    const std::vector<std::string> fields = SplitFields(TrimBlanks(line), ',');
    constexpr std::string_view hex = "0123456789abcdef";
    if (fields.size() != 4 || fields[0] != kPlaceMark || !AllOf(fields[1], hex, kFingerprintDigits) ||
        !AllOf(fields[2], "0123456789", kMostNodeDigits) || !AllOf(fields[3], hex, kFingerprintDigits))
        return std::nullopt;
    return StationPlace{fields[1], fields[2], fields[3]};
}

// Whether the id made for `kept` still names the station at `here`. On the
// computer it was made on: the same folder by its node (reached by any
// path, renamed or moved on its disk) or by its path (a disk that numbers
// its nodes anew when it is mounted again). From another computer: the same
// folder by its node, as a network drive shows it to each computer that
// reaches it. A copy has another node, and another path or another
// computer. What this cannot tell (a disk image, a folder moved and then
// copied back to its path) the claim at the shared folder tells.
bool SamePlace(const StationPlace& kept, const StationPlace& here) {
    if (kept.computer != here.computer)
        return kept.node == here.node;
    return kept.node == here.node || kept.path == here.path;
}

std::string StationIdBytes(const std::string& id, const std::optional<StationPlace>& place) {
    return id + "\r\n" + (place ? PlaceLine(*place) + "\r\n" : std::string());
}

// The id a station id's file keeps, and the place line after it: none in
// the file of an earlier version, nullopt inside when the line is damaged.
struct KeptId {
    std::string id;
    std::optional<std::optional<StationPlace>> place;
};

std::optional<KeptId> ReadKeptId(const OwnFile& file) {
    const std::optional<std::vector<std::string>> lines = ReadTextLines(file);
    if (!lines || lines->empty() || !IsStationId(TrimBlanks(lines->front())))
        return std::nullopt;
    KeptId kept{TrimBlanks(lines->front()), std::nullopt};
    if (lines->size() > 1 && !TrimBlanks((*lines)[1]).empty())
        kept.place = ReadPlace((*lines)[1]);
    return kept;
}

}  // namespace

std::string FolderIdentity(const fs::path& folder) {
    const std::optional<std::pair<std::string, std::string>> where = NodeAndPath(folder);
    return where ? where->first + ":" + where->second : std::string();
}

std::optional<std::string> StationIdOf(const fs::path& folder) {
    const OwnFile file = ResolveOwnFileName(folder, kStationIdFile);
    const std::optional<StationPlace> here = PlaceOf(folder);
    const std::optional<KeptId> found = ReadKeptId(file);
    // An id kept without a place (an earlier version's) stays; one with a
    // damaged place line names no place, not every place.
    if (found && (!here || !found->place || (*found->place && SamePlace(**found->place, *here)))) {
        // The station's own id, tied to where it is now; a rewrite that
        // fails keeps the id all the same.
        if (here && (!found->place || *found->place != here))
            WriteFileAtomic(file, StationIdBytes(found->id, here));
        return found->id;
    }
    if (found) {
        // A copy of another station's folder: it becomes a station of its own.
        return TakeNewStationId(folder);
    }
    const std::string id = RandomHex(kStationIdDigits);
    const std::string bytes = StationIdBytes(id, here);
    int written = WriteNewFileAtomic(file, bytes);
    if (written == kFileAlreadyExists) {
        // Another program made it a moment ago: its id is the station's.
        if (std::optional<KeptId> other = ReadKeptId(file))
            return other->id;
        written = WriteFileAtomic(file, bytes);
    }
    if (written != kFileOk)
        return std::nullopt;
    return id;
}

std::optional<std::string> TakeNewStationId(const fs::path& folder) {
    const std::string id = RandomHex(kStationIdDigits);
    if (WriteFileAtomic(ResolveOwnFileName(folder, kStationIdFile), StationIdBytes(id, PlaceOf(folder))) !=
        kFileOk)
        return std::nullopt;
    return id;
}

}  // namespace varsen
