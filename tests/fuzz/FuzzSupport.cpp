/*
 * Gives each fuzz input a disposable world and a way to see what a reader did to it. A Station
 * lays its files under a temporary Root, wires a workspace to them and, when given a role, adds
 * the shared folder's user table. A caller can take a TreeOf snapshot before and after a reader
 * ran and hand both to Difference or ChangedOutside, where an empty string means nothing changed.
 * The remaining helpers turn raw input bytes into file contents, parts, lines and entry names.
 */
#include "fuzz/FuzzSupport.h"

#include <stdlib.h>

#include <algorithm>
#include <system_error>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/ProgramEndRequested.h"
#include "base/WorkFiles.h"
#include "sharing/StationMarkers.h"
#include "sharing/UserTable.h"
#include "store/JournalFormat.h"
#include "store/opening/OpenFiles.h"
#include "store/records/DayCode.h"
#include "store/records/SchoolYear.h"
#include "support/WorkingFolder.h"

namespace varsen::fuzz {

LocalDateTime FixedClock::Now() const {
    using namespace std::chrono;
    return {year{kReleaseFirstYear} / October / 15, hh_mm_ss<seconds>(hours{9})};
}

Root::Root() {
    std::string pattern = (fs::temp_directory_path() / "varsen-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern then holds the real path. On failure path_
    // stays empty, which Made() reports and the destructor relies on.
    if (::mkdtemp(pattern.data()))
        path_ = pattern;
}

Root::~Root() {
    std::error_code ec;
    if (path_.empty())
        return;
    // A reader may have left a folder it cannot enter; it goes too.
    for (fs::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code keeps a failed query on one entry from ending the walk, whose
        // condition tests ec. The permissions are added before increment tries to descend into the
        // folder. Links are passed over because permissions would act on their target, which may
        // lie outside the root.
        std::error_code kind;
        if (it->is_directory(kind) && !it->is_symlink(kind))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, kind);
    }
    fs::remove_all(path_, ec);
}

void Put(const fs::path& file, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    WriteFileAtomic(file, std::string(bytes), Flush::Later);
}

Tree TreeOf(const fs::path& root) {
    Tree tree;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().lexically_relative(root).generic_string();
        std::error_code kind;
        // The link test comes first because is_directory and is_regular_file follow links: a link
        // to a folder would otherwise be recorded as "/".
        if (it->is_symlink(kind))
            tree[name] = "@";
        else if (it->is_directory(kind))
            tree[name] = "/";
        else if (it->is_regular_file(kind))
            tree[name] = ReadFileBytes(it->path()).value_or("?");
        else
            tree[name] = "@";
    }
    return tree;
}

std::string Difference(const Tree& before, const Tree& after) {
    // Reports the first difference in name order, with lost or changed entries ahead of new ones,
    // so a renamed file is told as gone.
    for (const auto& [name, bytes] : before) {
        const auto it = after.find(name);
        if (it == after.end())
            return name + " is gone";
        if (it->second != bytes)
            return name + " changed";
    }
    for (const auto& [name, bytes] : after) {
        if (!before.contains(name))
            return name + " appeared";
    }
    return {};
}

bool InFolder(const std::string& entry, std::string_view folder) {
    // The slash check keeps siblings apart: "work" covers "work/list.dat" but not "workshop/a".
    return entry == folder ||
           (entry.starts_with(folder) && entry.size() > folder.size() && entry[folder.size()] == '/');
}

std::string ChangedOutside(const Tree& before, const Tree& after,
                           const std::vector<std::string_view>& folders) {
    auto inside = [&](const std::string& entry) {
        return std::any_of(folders.begin(), folders.end(),
                           [&](std::string_view folder) { return InFolder(entry, folder); });
    };
    return Difference(Without(before, inside), Without(after, inside));
}

MsgAnswer CountingPrompter::Message(const MessageRequest& request) {
    ++messages;
    longest = std::max(longest, request.text.size());
    return DefaultAnswer(request);
}

void Wire(Workspace& ws, const fs::path& working, const Clock& clock) {
    // The workspace keeps a pointer, so the clock must outlive it.
    ws.platform.clock = const_cast<Clock*>(&clock);
    ws.dates.StartUpDate = NamesForSchoolYear(kReleaseFirstYear).StartUpDate;
    TODAY(ws.dates, clock);
    ws.paths.WorkingDir = working;
    ws.paths.BasePath = working.parent_path() / "program";
    ws.StartUpTrace = false;
}

void LayWorkingFolder(const Root& root) {
    test::WriteWorkingFolder(root / "work");
    Put(root / "work" / "list.dat", kList);
    Put(root / "work" / "staged.tmp", "staged\r\n");
    Put(root / "work" / "NotesVRS26" / "1" / "General.txt", "a note");
    Put(root / "outside" / "victim.txt", kVictim);
    std::error_code ec;
    fs::create_directories(root / "program", ec);
}

std::string WithFolders(std::string_view bytes, const Root& root) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A '$' as the last byte, or before another letter, is copied unchanged: "$$W" yields '$'
        // followed by the working folder's path.
        const char next = bytes[i] == '$' && i + 1 < bytes.size() ? bytes[i + 1] : '\0';
        if (next == 'W' || next == 'O') {
            out += (root / (next == 'W' ? "work" : "outside")).string();
        } else if (next == 'L' || next == 'V') {
            out += SumText(SumOf(next == 'L' ? kList : kVictim));
        } else {
            out += bytes[i];
            continue;
        }
        // Together with the loop's own step this passes both bytes of the token.
        ++i;
    }
    return out;
}

Station::Station(std::string_view role, std::string_view user) {
    // Without a folder the workspace stays unwired, so check root.Made() before using the station.
    if (!root.Made())
        return;
    LayWorkingFolder(root);
    std::error_code ec;
    fs::create_directories(Shared(), ec);
    Wire(ws, Work(), clock);
    ws.platform.prompter = &prompter;
    if (!role.empty()) {
        ws.paths.SharedPath = Shared().string();
        ws.paths.SharingPath = Shared().string() + "/";
        ws.paths.NetUserStatus = std::string(role);
        ws.paths.UserId = std::string(user);
        ws.sharingStartUp = &sharing;
        ws.requests = &requests;
        Put(Shared() / kUserTableFile, kUserTable);
        if (RightsOf(role).publishes)
            PostPublisherMarker(ws, Shared() / (std::string(user) + std::string(kPublisherMarkerExtension)));
    }
    WireOpenFiles(ws);
}

Station::~Station() {
    // The record files are closed here, before the members are destroyed; root is declared first
    // and so removes its folder last.
    ws.store.students.Close();
    ws.store.extensions.Close();
}

bool Station::OpenRecords() {
    try {
        return OpenFiles(ws, OpenMode::SkipCheck) == 0 &&
               LoadStaffTable(ws.staff, Work()) == StaffFileStatus::Complete;
    } catch (const ProgramEndRequested&) {
        return false;
    }
}

std::vector<std::string_view> Parts(std::string_view bytes, std::size_t count) {
    std::vector<std::string_view> parts;
    // With count 3, four parts a, b, c, d give "a", "b" and a last part holding c, the separator
    // and d. The views point into the caller's bytes, which must outlive them.
    while (parts.size() + 1 < count) {
        const std::size_t at = bytes.find(kPartSeparator);
        if (at == std::string_view::npos)
            break;
        parts.push_back(bytes.substr(0, at));
        bytes.remove_prefix(at + 1);
    }
    parts.push_back(bytes);
    parts.resize(std::max<std::size_t>(count, 1));
    return parts;
}

std::vector<std::string_view> LinesOf(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        // "a\r\n\nb" gives "a", "" and "b"; a final LF adds no empty line after it.
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

std::optional<std::string> EntryName(std::string_view name) {
    // The explicit length 2 keeps the NUL in the search set, since a plain literal would end
    // before it.
    if (name.empty() || name == "." || name == ".." || name.size() > 200 ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
        return std::nullopt;
    return std::string(name);
}

}  // namespace varsen::fuzz
