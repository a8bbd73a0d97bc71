// The shared notes of an editor's workstation follow no link out of the
// shared folder: a student's notes folder there, or the year's notes folder
// itself, that a link leads to a folder elsewhere is neither written nor
// emptied by the notes window, an entry's note, the history editor or the
// start's clearing of left writes, as the publisher's side refuses it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/LeftWrites.h"
#include "base/FileSystem.h"
#include "entry/EditEntry.h"
#include "entry/EntryNotes.h"
#include "entry/NotesStore.h"
#include "store/StoreFilesFixture.h"
#include "student/StudentNotes.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// Every file below `folder` with its bytes.
std::map<std::string, std::string> FilesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // The iterator does not descend into directory links and throws when the folder is gone, so a
    // route that deleted the outside folder fails the test instead of yielding an empty map. A
    // file that cannot be read is entered as "?", which keeps it apart from an empty one.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadFileBytes(entry.path()).value_or("?");
    }
    return files;
}

// Sets up an editor whose working folder and shared folder lie side by side in one temporary
// directory. Each pass of the test builds its own notes folder and link inside the share.
class SharedNotesLinksTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ws.paths.WorkingDir = dir / "work";
        fs::create_directories(ws.paths.WorkingDir);
        ws.dates.VRSDIR = "vrs26";
        ws.paths.SharingPath = (dir / "share").string() + "/";
        ws.paths.NetUserStatus = "Edit";
        ws.paths.UserId = "ed";
        fs::create_directories(dir / "share");
    }
    // The name has to match the year in VRSDIR, here "vrs26". With another name the routes would
    // not meet the link, and the unchanged files outside would prove nothing.
    fs::path Notes() const { return dir / "share" / "NotesVRS26"; }
};

// Runs seven routes against two places for the link, fourteen passes in all. Each pass rebuilds
// the folders, takes a snapshot of the files outside the share, runs one route and compares. A
// route fails by any change outside, and also by showing a message it should not show or keeping
// back one it should.
TEST_F(SharedNotesLinksTest, NoRouteOfTheEditorWritesThroughALinkedNotesFolder) {
    const std::string entry = "Dab1 .AB";
    // The name comes from the same function for the file laid out and the path to be removed, so
    // the removal aims at a note that really exists behind the link.
    const std::string entryNote = NoteFileStem(entry) + ".txt";
    struct Route {
        const char* what;
        std::function<void(Workspace&, const fs::path& studentFolder)> run;
        bool told = false;  // the user is told why the notes do not open
    };
    const std::vector<Route> routes{
        {"the notes window opens the general note and offers the deleted one back",
         [](Workspace& ws, const fs::path&) {
             StudentNoteRequest request;
             request.studentNumber = "1001";
             request.studentName = "Baker Ann";
             EXPECT_EQ(OpenStudentNote(ws, request).status, NoteOpenStatus::Linked);
         },
         true},
        {"the notes window keeps a note",
         [](Workspace& ws, const fs::path& folder) {
             SaveStudentNote(ws, "1001", {folder, "General"}, "Called home.", NotePrint::Never);
         }},
        {"the notes window empties a note",
         [](Workspace& ws, const fs::path& folder) {
             SaveStudentNote(ws, "1001", {folder, "General"}, "", NotePrint::Never);
         }},
        {"an entry's note is written",
         [](Workspace& ws, const fs::path&) {
             // The refusal has to reach the caller as an error, otherwise the note's text would be
             // lost without a sign.
             EXPECT_NE(WriteEntryNote(ws, "1001", "Talked in class.", 'E').error, kFileOk);
         }},
        {"an entry's note is removed",
         [&](Workspace& ws, const fs::path& folder) {
             DeleteEntryNote(ws, "1001", (folder / entryNote).string());
         }},
        {"the history editor moves an entry's note",
         [&](Workspace& ws, const fs::path&) {
             // The call below names no student, so the current record carries number 1001, the one
             // whose folder is linked.
             ws.store.CurrentStudent = Student("Baker Ann", "1001");
             UpdateComments(ws, entry, "Dab2 .AB");
         }},
        {"the start clears left writes", [](Workspace& ws, const fs::path&) { ClearLeftWrites(ws); }},
    };
    enum class Linked { StudentFolder, NotesFolder };
    for (const Linked linked : {Linked::StudentFolder, Linked::NotesFolder}) {
        for (const Route& route : routes) {
            SCOPED_TRACE(std::string(route.what) + (linked == Linked::StudentFolder
                                                        ? ", the student's folder linked"
                                                        : ", the notes linked"));
            // Removing a link with remove_all takes away the link alone, not what it leads to.
            // Both removals are needed because creating a link fails where something of that name
            // already stands.
            fs::remove_all(dir / "elsewhere");
            fs::remove_all(Notes());
            // Outside the shared folder: the notes of another school's year.
            const fs::path outside = dir / "elsewhere" / "1001";
            for (const std::string& name : {std::string("General.txt"), std::string("General.del"), entryNote,
                                            std::string("Alert.txt"), std::string("Alert.cxt")})
                dir.Write("elsewhere/1001/" + name, name + " of elsewhere\r\n");
            dir.Write("elsewhere/1001/.General.txt.tmp4242", "left\r\n");
            // Dated two hours before the program started, the file looks like a write left by an
            // earlier run. A fresh one could be spared for its age and not for the link.
            fs::last_write_time(outside / ".General.txt.tmp4242", ProgramStartTime() - std::chrono::hours(2));
            // Either way Notes() / "1001" leads to elsewhere/1001: through a linked student folder
            // in a real notes folder, or through a real student folder below a linked notes
            // folder.
            if (linked == Linked::StudentFolder) {
                fs::create_directories(Notes());
                fs::create_directory_symlink(outside, Notes() / "1001");
            } else {
                fs::create_directory_symlink(dir / "elsewhere", Notes());
            }
            // Taken after the links and the backdated file are in place, so a later difference can
            // only come from the route.
            const std::map<std::string, std::string> before = FilesBelow(dir / "elsewhere");
            fakes.prompter.answers = {MsgAnswer::Ok};
            fakes.prompter.messages.clear();

            route.run(ws, Notes() / "1001");
            EXPECT_EQ(FilesBelow(dir / "elsewhere"), before);
            EXPECT_EQ(fakes.prompter.Texts(), route.told
                                                  ? std::vector<std::string>{std::string(kLinkedNotesText)}
                                                  : std::vector<std::string>{});
        }
    }
}

}  // namespace
}  // namespace varsen::test
