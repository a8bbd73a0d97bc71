// The notes store: note keys, finding a note by its whole name, notes kept
// under the keys of before, and what the notes window leaves on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/EncoderFixture.h"
#include "entry/EncoderSteps.h"
#include "entry/EntryNotes.h"
#include "entry/NotesStore.h"
#include "printing/PagePrinter.h"
#include "store/NoteSaveMark.h"
#include "student/StudentNotes.h"
#include "support/StoppedRun.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

class NotesStoreTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        Open();
        ws.store.CurrentStudent = students[0];
        fs::create_directories(Notes());
    }
    std::string NotesName() const { return "Notes" + UpperAscii(ws.dates.VRSDIR) + "/1001/"; }
    fs::path Notes() const { return dir / ("Notes" + UpperAscii(ws.dates.VRSDIR)) / "1001"; }
    std::string NoteText(const std::string& name) const { return dir.Read(NotesName() + name); }
    // A workstation of `role` sharing through the folder "share", its
    // requests recorded; the shared notes folder of the year.
    fs::path Share(const std::string& role) {
        // The shared folder stands: notes are never written into one made anew.
        fs::create_directories(dir / "share");
        ws.requests = &requests;
        ws.paths.SharingPath = (dir / "share").string();
        ws.paths.UserId = "ab";
        ws.paths.NetUserStatus = role;
        return dir / "share" / ("Notes" + UpperAscii(ws.dates.VRSDIR));
    }

    RecordingRequests requests;
};

TEST_F(NotesStoreTest, DistinctEntriesNeverShareANoteAndNoKeyActsAsAPath) {
    // Pairs the former keys gave one file, the last one only where letter
    // case is ignored.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"Dab:1XDB", "Dab~1XDB"}, {"Da<B1XDB", "DaWB1XDB"}, {"Da>B1XDB", "DaXB1XDB"},
        {"MabA .DB", "mabA .DB"}, {"DabB1XDB", "DABB1XDB"},
    };
    for (const auto& [a, b] : pairs) {
        EXPECT_NE(LowerAscii(NoteFileStem(a)), LowerAscii(NoteFileStem(b))) << a << " " << b;
    }
    const std::vector<std::string> entries = {"D/..1X..", "D\\ab1X*?", "T:<>=@%_", "D_a1X.DB", "Mab .. "};
    for (const std::string& entry : entries) {
        const std::string key = NoteFileStem(entry);
        EXPECT_EQ(key.find_first_of("/\\*?.:~<> "), std::string::npos) << key;
        EXPECT_EQ(EntryOfNoteStem(key), entry) << key;
        const std::optional<fs::path> inside = JoinInside(Notes(), key + ".txt");
        ASSERT_TRUE(inside) << key;
        EXPECT_EQ(inside->parent_path(), Notes());
    }
    EXPECT_EQ(NoteFileStem("DabB1XDB"), "D_a_bB1XDB");
    EXPECT_EQ(NoteFileStem("Dab:1XDB"), "D_a_b%3A1XDB");
}

TEST_F(NotesStoreTest, ANoteIsFoundByItsWholeNameUnderItsKeyOrItsFormerOne) {
    const std::string entry = "Da<B1XDB";
    // Files that begin like the note, and the note of an entry differing only
    // in letter case, are not its note.
    for (const std::string& other : {NoteFileStem(entry) + ".txt.bak", NoteFileStem(entry) + "X.txt",
                                     UpperAscii(NoteFileStem(entry)) + ".txt", NoteFileStem(entry) + ".del"})
        dir.Write(NotesName() + other, "another\r\n");
    EXPECT_FALSE(FindEntryNote(Notes(), entry));

    dir.Write(NotesName() + "DaWB1XDB.nxt", "kept before\r\n");  // its former key
    EXPECT_EQ(FindEntryNote(Notes(), entry), Notes() / "DaWB1XDB.nxt");
    dir.Write(NotesName() + NoteFileStem(entry) + ".axt", "kept now\r\n");
    EXPECT_EQ(FindEntryNote(Notes(), entry), Notes() / (NoteFileStem(entry) + ".axt"));
}

TEST_F(NotesStoreTest, AnEncodedNoteIsAddedToTheNoteKeptUnderTheFormerKey) {
    const std::string entry = "Dab:1XDB";
    const std::string former = LegacyNoteFileStem(entry) + ".cxt";
    ASSERT_EQ(former, "Dab%7E1XDB.cxt");
    dir.Write(NotesName() + former, "First.\r\n");
    dir.Write(NotesName() + "1001At.tmp", "Second.\r\n");
    EXPECT_EQ(RenameNoteFile(ws, (Notes() / "1001At.tmp").string(), entry), std::nullopt);
    EXPECT_EQ(NoteText(former), "First.\r\n\r\nSecond.\r\n");
    EXPECT_FALSE(fs::exists(Notes() / "1001At.tmp"));
    EXPECT_FALSE(FindNote(Notes(), NoteFileStem(entry)));

    // An entry with no note yet takes its own key, with the draft's print letter.
    dir.Write(NotesName() + "1001Aa.tmp", "Third.\r\n");
    EXPECT_EQ(RenameNoteFile(ws, (Notes() / "1001Aa.tmp").string(), "Da<B1XDB"), std::nullopt);
    EXPECT_EQ(NoteText(NoteFileStem("Da<B1XDB") + ".axt"), "Third.\r\n");
}

// A draft added to an identical entry's note, stopped at any write, then
// added again (the entry offered again and entered): the note holds the
// draft's text once and the draft is gone.
TEST_F(NotesStoreTest, ADraftAddedToAnotherNoteIsAddedOnceWhereverItWasStopped) {
    const std::string entry = "Dab:1XDB";
    const std::string kept = NoteFileStem(entry) + ".cxt";
    const fs::path draft = Notes() / "1001At.tmp";
    auto lay = [&] {
        dir.Write(NotesName() + kept, "First.\r\n");
        dir.Write(NotesName() + "1001At.tmp", "Second.\r\n");
    };
    lay();
    std::size_t writes = 0;
    {
        CrashAfterWritesForTesting count(std::numeric_limits<std::size_t>::max());
        EXPECT_EQ(RenameNoteFile(ws, draft.string(), entry), std::nullopt);
        writes = count.WritesSeen();
    }
    EXPECT_EQ(NoteText(kept), "First.\r\n\r\nSecond.\r\n");
    ASSERT_GE(writes, 2u);
    for (std::size_t stop = 0; stop <= writes; ++stop) {
        SCOPED_TRACE("stopped after write " + std::to_string(stop) + " of " + std::to_string(writes));
        lay();
        {
            CrashAfterWritesForTesting crash(stop);
            RenameNoteFile(ws, draft.string(), entry);
        }
        if (fs::exists(draft)) {
            EXPECT_EQ(RenameNoteFile(ws, draft.string(), entry), std::nullopt);
        }
        EXPECT_EQ(NoteText(kept), "First.\r\n\r\nSecond.\r\n");
        EXPECT_FALSE(fs::exists(draft));
    }
}

TEST_F(NotesStoreTest, TheEntryNotesWindowWritesNothingOnASubscribeOnlyWorkstation) {
    EntryNoteRequest request;
    request.studentNumber = "1001";
    ws.paths.NetUserStatus = "Subscribe";
    EXPECT_EQ(CloseEntryNote(ws, request, "Late again.").action, EntryNoteAction::Unchanged);
    EXPECT_TRUE(fs::is_empty(Notes()));

    ws.paths.NetUserStatus = "";
    const EntryNoteOutcome first = CloseEntryNote(ws, request, "Late again.");
    const EntryNoteOutcome second = CloseEntryNote(ws, request, "And again.");
    EXPECT_EQ(first.path, (Notes() / "1001At.tmp").string());
    EXPECT_EQ(second.path, (Notes() / "1001AAt.tmp").string());
    EXPECT_EQ(ReadEntryNote(first.path), "Late again.\r\n");
}

// Files in the student's notes folder, by name.
std::vector<std::string> Listed(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& file : fs::directory_iterator(folder))
        names.push_back(file.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

StudentNoteRequest OwnNote(NoteOption option = NoteOption::Shared) {
    StudentNoteRequest request;
    request.studentNumber = "1001 ";
    request.studentName = "Ann Baker";
    request.option = option;
    return request;
}

TEST_F(NotesStoreTest, AGeneralNoteSavedEmptyIsOfferedBackAndRestored) {
    StudentNoteOpened opened = OpenStudentNote(ws, OwnNote());
    ASSERT_EQ(opened.status, NoteOpenStatus::Opened);
    EXPECT_EQ(opened.title, "General Notes:");
    EXPECT_EQ(opened.text, "");
    const std::string text = "Called home.\n  Mother will come in.";
    EXPECT_TRUE(SaveStudentNote(ws, "1001", opened.place, text, NotePrint::Next).hasNote);
    EXPECT_EQ(NoteText("General.nxt"), "Called home.\r\n  Mother will come in.\r\n");

    // Read back as typed; saved empty (blanks only) it is kept as ".del".
    opened = OpenStudentNote(ws, OwnNote());
    EXPECT_EQ(opened.text, text);
    EXPECT_EQ(opened.print, NotePrint::Next);
    const StudentNoteSaved emptied = SaveStudentNote(ws, "1001", opened.place, "   ", NotePrint::Never);
    EXPECT_FALSE(emptied.hasNote);
    EXPECT_EQ(emptied.saved, Notes() / "General.del");
    EXPECT_EQ(Listed(Notes()), std::vector<std::string>{"General.del"});

    // No opens an empty note and keeps the copy; Cancel opens nothing; Yes restores.
    fakes.prompter.answers = {MsgAnswer::No, MsgAnswer::Cancel, MsgAnswer::Yes};
    EXPECT_EQ(OpenStudentNote(ws, OwnNote()).text, "");
    EXPECT_EQ(fakes.prompter.messages.at(0).text,
              "Would you like to restore a deleted comment for this item at this time?");
    EXPECT_EQ(fakes.prompter.messages.at(0).title, "VRS Notes:");
    EXPECT_EQ(OpenStudentNote(ws, OwnNote()).status, NoteOpenStatus::Cancelled);
    opened = OpenStudentNote(ws, OwnNote());
    EXPECT_EQ(opened.text, text);
    EXPECT_EQ(opened.print, NotePrint::Never);
    EXPECT_EQ(Listed(Notes()), std::vector<std::string>{"General.txt"});
}

TEST_F(NotesStoreTest, EachSaveLeavesExactlyOneFileOfTheKey) {
    const std::string key = NoteFileStem("DabB1XDB");
    // A copy saved empty, and a stray second print extension, go too.
    dir.Write(NotesName() + key + ".del", "old\r\n");
    dir.Write(NotesName() + key + ".txt", "old\r\n");
    dir.Write(NotesName() + key + ".axt", "old\r\n");
    const NotePlace place{Notes(), key};
    for (NotePrint print : {NotePrint::Next, NotePrint::Always, NotePrint::WhileCurrent, NotePrint::Never}) {
        SaveStudentNote(ws, "1001", place, "Left early.", print);
        EXPECT_EQ(Listed(Notes()), std::vector<std::string>{key + NotePrintExtension(print)});
    }
    // An entry's note opens "Always" where the school prints every note.
    dir.Write("AlwaysPrintComments.txt", "");
    StudentNoteRequest request = OwnNote();
    request.entryKey = key;
    request.entryLine = "10/14/26 ab Detention Fighting ";
    const StudentNoteOpened opened = OpenStudentNote(ws, request);
    EXPECT_EQ(opened.title, request.entryLine);
    EXPECT_EQ(opened.text, "Left early.");
    EXPECT_EQ(opened.print, NotePrint::Always);
}

// A save stopped at any of its writes, as a kill stops it: the note found is
// the old one or the new one, each whole (its text and its print
// extension), and the next opening leaves the key that one file alone, the
// other set aside.
TEST_F(NotesStoreTest, ASaveStoppedAtAnyWriteLeavesTheOldNoteOrTheNewOneWhole) {
    const std::string key = NoteFileStem("DabB1XDB");
    const NotePlace place{Notes(), key};
    struct Case {
        std::string text;
        NotePrint print;
        std::string newName;  // the note the whole save leaves; empty when none
    };
    // The old note's print letter comes first: a choice by letter would take it.
    const std::string oldName = key + ".axt";
    for (const Case& c : {Case{"New text.", NotePrint::Next, key + ".nxt"},
                          Case{"New text.", NotePrint::Always, oldName}, Case{"  ", NotePrint::Next, ""}}) {
        SCOPED_TRACE(c.newName);
        for (std::size_t writes = 0;; ++writes) {
            SCOPED_TRACE(writes);
            fs::remove_all(Notes());
            fs::remove(dir / std::string(kNoteSaveMarkFile));
            fs::create_directories(Notes());
            dir.Write(NotesName() + oldName, "Old text.\r\n");
            dir.Write(NotesName() + key + ".del", "Older.\r\n");
            bool stopped = false;
            {
                CrashAfterWritesForTesting crash(writes);
                SaveStudentNote(ws, "1001", place, c.text, c.print);
                stopped = crash.Crashed();
            }
            const std::optional<fs::path> found = FindNote(Notes(), key);
            ASSERT_TRUE(found || c.newName.empty());
            const bool isNew =
                found ? found->filename() == c.newName && dir.Read(NotesName() + c.newName) == c.text + "\r\n"
                      : dir.Read(NotesName() + key + ".del") == "Old text.\r\n";
            const bool isOld =
                found && found->filename() == oldName && dir.Read(NotesName() + oldName) == "Old text.\r\n";
            EXPECT_TRUE(isNew || isOld);
            if (!stopped) {
                EXPECT_TRUE(isNew);
            }

            const std::size_t notes = FindNotes(Notes(), key).size();
            const NotesFolderSettled settled = SettleNotesFolder(Notes(), fs::file_time_type::clock::now());
            ASSERT_EQ(settled.setAside.size(), notes > 1 ? notes - 1 : 0);
            for (const fs::path& aside : settled.setAside)
                EXPECT_EQ(dir.Read(NotesName() + aside.filename().string()), "Old text.\r\n");
            const std::vector<fs::path> left = FindNotes(Notes(), key);
            EXPECT_EQ(left.size(), found ? 1u : 0u);
            EXPECT_EQ(FindNote(Notes(), key), found);
            if (!stopped)
                break;
        }
    }
}

// The files of `folder` and what each holds.
std::string FolderContents(const fs::path& folder) {
    std::string contents;
    for (const std::string& name : Listed(folder))
        contents += name + ":" + ReadFileBytes(folder / name).value_or("?") + "|";
    return contents;
}

// A note's save, and its deletion (the note saved empty), stopped at any of
// their writes, then the next start (which also sets aside the older of two
// notes of one key): the note is saved (or deleted), or the user is told
// once that it was not, in the words of what was meant; a stop that left
// anything on the disk (a request queued, a file of the notes changed)
// never leaves the note unsaved or undeleted untold. A deletion where the
// key holds two notes (a save stopped before it removed the note it
// replaced) and a copy saved empty before leaves the note the window showed
// or none, never the older note: in the shared notes folder, in the working
// folder's when not sharing, and in the private notes. A start while the
// shared folder is out of reach looks at nothing, tells nothing and keeps
// the mark for a start that can look. No temporary file a kill inside the
// note's write leaves stays beside the notes.
TEST_F(NotesStoreTest, ANoteSaveStoppedAtAnyWriteIsToldByWhatItMeant) {
    const fs::path mark = dir / std::string(kNoteSaveMarkFile);
    const std::string notSaved =
        "The program stopped while it was saving a note of student number 1001, before the note was "
        "written: the note was not saved. Please open the note and write it again.";
    const std::string notDeleted =
        "The program stopped while it was deleting a note of student number 1001, before the note was "
        "deleted: the note was not deleted. Please open the note and delete it again.";
    // Where the note is kept.
    enum class Where { Shared, NotSharing, Private };
    struct Case {
        Where where;
        std::string text;  // saved; blanks delete the note
        bool twoNotes;     // an older note of the key beside the note, and a copy saved empty
    };
    for (const Case& c : {Case{Where::Shared, "Called home.", false}, Case{Where::Shared, "  ", false},
                          Case{Where::Shared, "  ", true}, Case{Where::NotSharing, "  ", true},
                          Case{Where::Private, "  ", true}}) {
        const bool deletion = c.text == "  ";
        const bool shared = c.where == Where::Shared;
        SCOPED_TRACE(std::string(std::array{"shared", "not sharing", "private"}[static_cast<int>(c.where)]) +
                     (deletion ? ", a deletion" : ", a save") +
                     (c.twoNotes ? " of a key with two notes" : ""));
        ws.paths.SharingPath.clear();
        ws.paths.NetUserStatus.clear();
        if (c.where != Where::NotSharing)
            Share("Edit");
        // The student's notes folder where the workstation keeps it, shared or not.
        const NotePlace place = c.where == Where::Private
                                    ? NotePlace{dir / "Private", "1001", true}
                                    : NotePlace{YearNotesFolder(ws) / "1001", "General"};
        const fs::path& folder = place.folder;
        const fs::path note = place.Base(".txt");
        // The older note's print letter comes first: a choice by letter would take it.
        const fs::path older = place.Base(".axt");
        const fs::path copy = place.Base(".del");
        std::size_t told = 0, done = 0;
        for (std::size_t writes = 0;; ++writes) {
            SCOPED_TRACE("stopped after " + std::to_string(writes) + " writes");
            fs::remove_all(dir / "share");
            fs::remove_all(folder);
            fs::remove(dir / std::string(kRequestOutboxFile));
            fs::remove(mark);
            fs::create_directories(folder);
            WriteFileAtomic(note, "Old note.\r\n");
            if (c.twoNotes) {
                WriteFileAtomic(older, "Older note.\r\n");
                fs::last_write_time(older, fs::last_write_time(note) - std::chrono::minutes(1));
                WriteFileAtomic(copy, "Deleted before.\r\n");
            }
            const std::string before = FolderContents(folder);
            bool stopped = false;
            {
                CrashAfterWritesForTesting crash(writes);
                fakes.prompter.answers.assign(4, MsgAnswer::Ok);
                SaveStudentNote(ws, "1001", place, c.text, NotePrint::Never);
                stopped = crash.Crashed();
            }
            const bool queued = fs::exists(dir / std::string(kRequestOutboxFile)) &&
                                dir.Read(std::string(kRequestOutboxFile)).find("CMT") != std::string::npos;
            const bool changed = queued || FolderContents(folder) != before;
            // A kill between the note's temporary file and its rename leaves that file.
            const fs::path temp = AtomicWriteTempPath(note);
            const bool marked = fs::exists(mark);
            if (marked && !deletion)
                WriteFileAtomic(temp, "Called");
            fakes.prompter.messages.clear();

            if (shared) {
                // Away from the school: nothing is looked at, told or removed.
                fs::rename(dir / "share", dir / "away");
                NextStart();
                EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
                EXPECT_EQ(fs::exists(mark), marked);
                fs::rename(dir / "away", dir / "share");
            }

            NextStart();
            EXPECT_FALSE(fs::exists(mark));
            EXPECT_EQ(LeftTempFiles(shared ? dir / "share" : folder), std::vector<fs::path>{});
            SettleNotesFolder(folder, fs::file_time_type::clock::now());
            const std::optional<fs::path> found = FindNote(folder, place.key);
            const bool isDone = deletion ? !found && ReadFileBytes(copy) == "Old note.\r\n"
                                         : found == note && ReadFileBytes(note) == "Called home.\r\n";
            const std::vector<std::string> texts = MessageTexts();
            if (isDone) {
                EXPECT_EQ(texts, std::vector<std::string>{});
                ++done;
            } else {
                // The note as the window showed it, never the older one.
                EXPECT_EQ(found, note);
                EXPECT_EQ(ReadFileBytes(note), "Old note.\r\n");
                if (changed || !texts.empty()) {
                    EXPECT_EQ(texts, std::vector<std::string>{deletion ? notDeleted : notSaved});
                    ++told;
                }
            }
            fakes.prompter.answers.clear();
            fakes.prompter.messages.clear();
            if (!stopped) {
                EXPECT_TRUE(isDone);
                break;
            }
        }
        EXPECT_GT(told, 0u);
        EXPECT_GT(done, 1u);
    }
}

// A mark the shared folder kept from being looked at is looked at by the
// next save, which has reached the notes folder, whatever stands: the user
// hears of the save that was stopped, and the new save is marked and made.
// The deletion of a private note has not reached the shared folder: it
// leaves the mark to wait, and is made.
TEST_F(NotesStoreTest, AMarkLeftForLaterIsLookedAtByTheNextSave) {
    const fs::path notes = Share("Edit");
    // A save of 1002's note stopped before the note was written; the
    // student's notes folder has gone since, and the folder of the year with it.
    {
        CrashAfterWritesForTesting crash(2);
        SaveStudentNote(ws, "1002", {notes / "1002", "General"}, "Left early.", NotePrint::Never);
    }
    fs::remove_all(notes);
    NextStart();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
    ASSERT_TRUE(fs::exists(dir / std::string(kNoteSaveMarkFile)));
    const std::string waiting = dir.Read(std::string(kNoteSaveMarkFile));

    dir.Write("Private/1001.txt", "Mine only.\r\n");
    SaveStudentNote(ws, "1001", {dir / "Private", "1001", true}, "", NotePrint::Never);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
    EXPECT_EQ(dir.Read("Private/1001.del"), "Mine only.\r\n");
    EXPECT_EQ(dir.Read(std::string(kNoteSaveMarkFile)), waiting);

    fakes.prompter.answers.assign(2, MsgAnswer::Ok);
    SaveStudentNote(ws, "1001", {notes / "1001", "General"}, "Called home.", NotePrint::Never);
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{
                  "The program stopped while it was saving a note of student number 1002, before the note "
                  "was written: the note was not saved. Please open the note and write it again."});
    EXPECT_EQ(ReadFileBytes(notes / "1001" / "General.txt"), "Called home.\r\n");
    EXPECT_FALSE(fs::exists(dir / std::string(kNoteSaveMarkFile)));
}

// A mark that names its note by a path relative to wherever the program
// runs, or by one that climbs out of a folder, is no mark a save wrote: it
// goes, logged, and nothing it names is looked at or removed.
TEST_F(NotesStoreTest, AMarkNamingANoteOutsideAWholePathTouchesNothing) {
    dir.Write("elsewhere/.General.txt.tmp12", "kept");
    for (const std::string& named : {std::string("elsewhere/General.txt"),
                                     (dir / "Private" / ".." / "elsewhere" / "General.txt").string()}) {
        SCOPED_TRACE(named);
        dir.Write(std::string(kNoteSaveMarkFile),
                  "Varsen note save 2\r\n" + named +
                      "\r\n0123456789abcdef\r\nstudent number 1001\r\n.General.txt.tmp12\r\n");
        const fs::path before = fs::current_path();
        fs::current_path(dir.Path());
        FinishStoppedNoteSave(ws, NoteSaveLook::Now);
        fs::current_path(before);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(dir / std::string(kNoteSaveMarkFile)));
        EXPECT_EQ(dir.Read("elsewhere/.General.txt.tmp12"), "kept");
    }
}

TEST_F(NotesStoreTest, SharedNotesAreSentByTheirNameInTheStudentFolderAndPrivateOnesNever) {
    const fs::path shared = Share("Subscribe") / "1001";
    const StudentNoteOpened alert = OpenStudentNote(ws, OwnNote(NoteOption::SharedAlert));
    EXPECT_EQ(alert.title, "Shared Alert:");
    EXPECT_EQ(alert.place.Base(".txt"), shared / "Alert.txt");
    EXPECT_FALSE(SaveStudentNote(ws, "1001", alert.place, "Allergic to nuts.", NotePrint::Always).hasNote);
    EXPECT_FALSE(fs::exists(shared));

    ws.paths.NetUserStatus = "Edit";
    SaveStudentNote(ws, "1001 ", alert.place, "Allergic to nuts.", NotePrint::Always);
    SaveStudentNote(ws, "1001 ", alert.place, "", NotePrint::Always);
    using Sent = RecordingRequests::Sent;
    EXPECT_EQ(requests.sent, (std::vector<Sent>{{"CMT", "ab", {"1001", "1001\\Alert.axt"}},
                                                {"CMT", "ab", {"1001", "1001\\Alert.del"}}}));

    // The notes button asks for the private note: with a shared general note
    // and no private one the shared note opens; once chosen, the private one.
    dir.Write("share/Notes" + UpperAscii(ws.dates.VRSDIR) + "/1001/General.txt", "Shared.\r\n");
    StudentNoteOpened opened = OpenStudentNote(ws, OwnNote(NoteOption::Private));
    EXPECT_EQ(opened.option, NoteOption::Shared);
    EXPECT_EQ(opened.title, "Shared Note:");
    EXPECT_EQ(opened.text, "Shared.");
    StudentNoteRequest chosen = OwnNote(NoteOption::Private);
    chosen.newPrivate = true;
    opened = OpenStudentNote(ws, chosen);
    EXPECT_EQ(opened.title, "Private Note: - Click 'Shared' to view shared note");
    SaveStudentNote(ws, "1001", opened.place, "Mine only.", NotePrint::Never);
    EXPECT_EQ(dir.Read("Private/1001.txt"), "Mine only.\r\n");
    EXPECT_EQ(requests.sent.size(), 2u);
    EXPECT_EQ(OpenStudentNote(ws, OwnNote(NoteOption::Private)).title,
              "Private Note: - Click 'Shared' below to view shared note");
}

TEST_F(NotesStoreTest, AStudentWithoutNumberHasNoNotes) {
    StudentNoteRequest request = OwnNote();
    request.studentNumber = "   ";
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_EQ(OpenStudentNote(ws, request).status, NoteOpenStatus::NoNumber);
    EXPECT_EQ(fakes.prompter.messages.at(0).text,
              "VRS uses the student's ID number to store notes and comments. Ann Baker's record does not "
              "have a student number. Before you can add a comment you need to edit the biographical data "
              "for this student and include a unique student number.");
}

TEST_F(NotesStoreTest, APrintedNoteWrapsAtBlanksAndGoesOnOnANewPage) {
    RecordingPrintSurface& printer = fakes.printer;
    printer.size = 10;  // 120 twips a character
    PagePrinter page(printer, ws.settings);
    ws.settings.PageBottom = 19 * printer.TextHeight();
    PrintStudentNote(page, 1200, "aaaa bbbb cccc dddd\r\nee ff", [&] {
        for (int line = 0; line < 17; ++line)
            page.PrintLine("heading");
    });
    EXPECT_EQ(printer.TextsOnPage(1).back(), "cccc dddd");
    EXPECT_EQ(printer.TextsOnPage(1).at(17), "aaaa bbbb ");
    EXPECT_EQ(printer.TextsOnPage(2), (std::vector<std::string>{"", "", "ee ff"}));
    EXPECT_EQ(printer.documentsEnded, 1);
}

TEST_F(NotesStoreTest, ExtensionsAndTheWindowPlace) {
    const std::vector<std::pair<std::string, std::optional<NotePrint>>> extensions = {
        {".txt", NotePrint::Never},  {".NXT", NotePrint::Next}, {".cxt", NotePrint::WhileCurrent},
        {".axt", NotePrint::Always}, {".del", std::nullopt},    {".tmp", std::nullopt},
        {".pxt", std::nullopt},
    };
    for (const auto& [extension, print] : extensions)
        EXPECT_EQ(NotePrintOfExtension(extension), print) << extension;
    EXPECT_EQ(PrivateNoteBase(ws, "1001  "), ws.WorkFile("Private") / "1001");
    EXPECT_FALSE(PrivateNoteBase(ws, "  "));

    EXPECT_EQ(WriteNotesWindowPlace(ws, {0, 200, 5400, 5400}), kFileOk);  // off the screen's top: not kept
    EXPECT_FALSE(NotesWindowPlace(ws));
    EXPECT_EQ(WriteNotesWindowPlace(ws, {300, 200, 5400, 6000}), kFileOk);
    EXPECT_EQ(NotesWindowPlace(ws), (std::array<int, 4>{300, 200, 5400, 6000}));
}

}  // namespace
}  // namespace varsen::test
