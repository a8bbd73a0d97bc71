#pragma once
// A school of two workstations over one shared folder for the sweeps that
// stop a workstation at every write of a change: the publisher "pat" at
// "office" and the editor "ed" at "room12", each started as the program
// starts (support/LaunchedWorkstation.h), and what their files hold of the
// changes the sweeps make.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/LaunchedWorkstation.h"

namespace varsen::test::once {

inline constexpr std::string_view kYearFolder = "vrs26";

const StationUser& Publisher();
const StationUser& Editor();

// The students of the school, each with a number: "Adams Ann" 1001, "Baker
// Bob" 1002 (with one infraction), "Chen Cy" 1003, "Diaz Dan" 1004.
struct SchoolFolders {
    Workstations stations;
    // The working folder of a workstation.
    std::filesystem::path Home(const StationUser& user) const;
    // Every folder of the school kept in `saved`, or put back from it.
    void Save(const std::filesystem::path& saved) const;
    void PutBack(const std::filesystem::path& saved) const;
};

// A workstation of the school that has not started yet: its working
// folder with the school's students and its sharing file for the user's role.
void AddStation(SchoolFolders& school, const StationUser& user);

// Writes the school, then the publisher's first start (which publishes it)
// and the editor's (which downloads it). Empty when done, else why not.
std::string MakeSchool(SchoolFolders& school);

// The user's program started: its start-up to the main window; empty, or
// what stopped it.
std::string Start(LaunchedWorkstation& launch);

// What the files of a workstation hold of the changes the sweeps make.
struct Held {
    struct Student {
        std::string name, number, phone, flags;
        std::vector<std::string> cells;  // the history's cells that are not empty
    };
    std::vector<Student> students;
    std::vector<std::string> groups;  // the lines of the group file
    std::vector<std::string> staff;   // the lines of the staff file
    // The shared notes as the workstation keeps them: its copy under
    // "NetNotes" for the publisher, the shared folder's for an editor.
    std::vector<std::string> notes;
};
Held HeldIn(const std::filesystem::path& working, const std::filesystem::path& notesFolder);
// What the last publication of `shared` holds, its notes those of the
// shared folder's notes folder; nullopt when there is none.
std::optional<Held> HeldInPublication(const std::filesystem::path& shared);

// One kind of change the windows send to the publisher.
struct ChangeKind {
    const char* name;
    // Makes the change on the started editor as its window does.
    std::function<void(LaunchedWorkstation&)> make;
    // How many times files hold the change: 0 or 1 where all is well.
    std::function<int(const Held&)> times;
    // The students each time adds (a new student) or takes (a removal).
    int studentsEach = 0;
    // The publisher applies its request outside a journalled change (after a
    // question to its user): a check stopped inside it leaves it in doubt,
    // applied at most once and its sender told so.
    bool mayBeInDoubt = false;
    // Held in the publisher's own notes copy, which no data set carries: a
    // workstation that takes the role holds it only when it is sent again.
    bool outsideTheData = false;
};
// The students of the school before any change.
inline constexpr int kStudentCount = 4;

// The prompter of a started workstation, which takes the text the user types.
inline ClickingPrompter& Typing(LaunchedWorkstation& launch) {
    return static_cast<ClickingPrompter&>(*launch.ws.platform.prompter);
}
// Every kind, in an order in which one editor can make them all one after
// the other: the deletion of the entry Baker Bob began with first, and his
// number change last (the others find him by his first number).
const std::vector<ChangeKind>& ChangeKinds();

}  // namespace varsen::test::once
