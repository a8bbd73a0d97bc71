#pragma once
// What the fuzz entries (FuzzEntries.h) share: a fresh folder for each
// input, its files as a tree to compare before and after a reader ran, a
// workspace wired as a start wires it (a fixed clock, a prompter that takes
// every box's default button and counts them), and the parts one input is
// cut into where a reader reads several files.
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "sharing/SharedFolderSharing.h"
#include "sharing/requests/SharedFolderRequests.h"
#include "store/Workspace.h"

namespace varsen::fuzz {

namespace fs = std::filesystem;

// October 15 of the release's school year, 9 o'clock.
class FixedClock : public Clock {
public:
    LocalDateTime Now() const override;
    bool MonthFirst() const override { return true; }
};

// A fresh folder for one input, removed afterwards.
class Root {
public:
    Root();
    ~Root();
    Root(const Root&) = delete;
    Root& operator=(const Root&) = delete;
    bool Made() const { return !path_.empty(); }
    fs::path operator/(std::string_view name) const { return path_ / fs::path(std::string(name)); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Writes `bytes` as `file`, its folder made first.
void Put(const fs::path& file, std::string_view bytes);

// Every entry under `root` by its path below it: the bytes of a file, "/"
// for a folder, "@" for anything else.
using Tree = std::map<std::string, std::string>;
Tree TreeOf(const fs::path& root);

// The entries of `tree` but those `ignored` says are free to change.
template <typename Ignored>
Tree Without(Tree tree, Ignored ignored) {
    std::erase_if(tree, [&](const auto& entry) { return ignored(entry.first); });
    return tree;
}

// What differs between two trees, for the report; empty when nothing does.
std::string Difference(const Tree& before, const Tree& after);

// Whether the path `entry` of a tree is the folder `folder` or lies in it.
bool InFolder(const std::string& entry, std::string_view folder);

// What differs between two trees outside the folders `folders` (paths
// below the root), as Difference says it; empty when nothing does.
std::string ChangedOutside(const Tree& before, const Tree& after,
                           const std::vector<std::string_view>& folders);

// Answers every box with its default button and counts the boxes.
class CountingPrompter : public Prompter {
public:
    MsgAnswer Message(const MessageRequest& request) override;
    // The text typed into every input box: `typed`, or the box's default.
    std::optional<std::string> Input(const InputRequest& request) override {
        return typed.empty() ? request.defaultText : typed;
    }
    void Beep() override {}
    int messages = 0;
    std::string typed;
    // The longest text a box showed.
    std::size_t longest = 0;
};

// The workspace of a start on the working folder `working`, its program
// folder "program" beside it.
void Wire(Workspace& ws, const fs::path& working, const Clock& clock);

// A working folder with three students, an extension file, a slip list, a
// staged file and a notes folder in root/work; a folder beside it with a
// file of its own (root/outside/victim.txt); an empty program folder.
inline constexpr std::string_view kList = "abc b1001\r\n";
inline constexpr std::string_view kVictim = "victim\r\n";
void LayWorkingFolder(const Root& root);

// The bytes with "$W" and "$O" standing for the whole paths of the working
// folder and the folder beside it, which change with every input: so that
// what a file names by its whole path (a journal's renames, a note, a
// redirect) may name these; and with "$L" and "$V" standing for the check
// sums of list.dat and victim.txt, which no mutation would find: so that
// lines appended to a file reach the finish.
std::string WithFolders(std::string_view bytes, const Root& root);

// The sharing of a station: the publisher's check and publication run as
// they do, but a publication is only counted.
class CountingSharing : public SharedFolderSharing {
public:
    void PublishNow(Workspace&, PublishMoment) override { ++publishes; }
    void PublishWeb(Workspace&) override {}
    int publishes = 0;
};

// The user table a sharing station's shared folder holds: "pat" may
// publish, "ed" edit, "con" contribute, "sub" subscribe.
inline constexpr std::string_view kUserTable =
    "pat,p1,p1,Publish\r\ned,e1,e1,Edit\r\ncon,c1,c1,Contribute\r\nsub,s1,s1,Subscribe\r\n";

// A workstation of one school in a fresh folder: the working folder of
// LayWorkingFolder, its program folder and the shared folder
// (root/shared), the workspace wired as a start wires it. Under the role
// `role` (none: not sharing) and the user `user`, it shares through the
// shared folder, which holds kUserTable, and a publisher's marker stands
// there as its log-on posts it. OpenRecords opens the record files.
struct Station {
    explicit Station(std::string_view role = "", std::string_view user = "");
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;
    ~Station();

    fs::path Work() const { return root / "work"; }
    fs::path Program() const { return root / "program"; }
    fs::path Shared() const { return root / "shared"; }
    // Opens the record files as the start does; false when they did not open.
    bool OpenRecords();

    Root root;
    FixedClock clock;
    CountingPrompter prompter;
    CountingSharing sharing;
    SharedFolderRequests requests;
    Workspace ws;
};

// The parts of one input that stands for several files: cut at each
// kPartSeparator, at most `count` parts (the last holds the rest), missing
// ones empty.
inline constexpr char kPartSeparator = '\x1e';
std::vector<std::string_view> Parts(std::string_view bytes, std::size_t count);

// The lines of `bytes` (ended by LF, CR LF or the end).
std::vector<std::string_view> LinesOf(std::string_view bytes);

// A name from an input as one entry of a folder: nullopt for a name that
// is empty, ".", "..", holds a separator or a NUL, or is longer than a file
// name may be.
std::optional<std::string> EntryName(std::string_view name);

}  // namespace varsen::fuzz
