/*
 * Exercises changing the code letter of one existing history entry, against record files on disk.
 * The fixture lays down a student whose entries span her main record and an extension record and
 * makes her the current student; the cases then edit by 1-based entry number, mostly through a
 * helper that first looks up the entry's present text. Results are checked in the files, the notes
 * folder and the recorded outgoing requests. Within a case the order counts, since later
 * expectations build on cells that earlier edits have rewritten.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EncoderFixture.h"
#include "base/Text.h"
#include "entry/EditEntry.h"
#include "entry/NotesStore.h"
#include "store/changes/Requests.h"

namespace varsen::test {
namespace {

// Ann (record 1, number 1001) has eight entries in her record, then the link
// to extension record 2, which holds two older ones.
class EditEntryTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        std::vector<std::string> cells = {"DabA1X" + Day(0), "TabP.-" + Day(1)};
        for (int age = 2; age < 8; ++age)
            cells.push_back("Cab1.." + Day(age));
        // The link takes up a cell but is not counted as an entry: cells 0 to 7 are entries 1 to
        // 8, and entry 9 is cell 0 of the extension record.
        cells.push_back(ExtensionLinkCell(2));
        students[0].SetHistory(History(cells));
        // The spill text must fill a whole extension record: two entries and twelve empty cells
        // make its 14 cells.
        extension = ExtensionRecord::FromSpill(
            "DcdB2X" + Day(30) + "mcdQ.-" + Day(31) + std::string(12 * kHistoryCellLength, '/'),
            students[0].StudentName());
        // Record 1 of the file is the counter, so the extension lands in record 2, the number that
        // the link cell names.
        dir.Write("extend.dat", ExtensionRecord::Counter(2).Bytes() + extension.Bytes());
        Open();
        // The editing calls are given no student; they work on the workspace's current record, so
        // both the copy and its number have to be set.
        ws.store.CurrentStudent = OnDisk(1);
        ws.store.CurrentRecordNumber = 1;
        // Wired in for every case, so that an empty list shows nothing was sent rather than that
        // nobody was listening.
        ws.requests = &requests;
    }

    ExtensionRecord ExtensionOnDisk() const {
        // Skips one record length, the counter, to reach record 2.
        return ExtensionRecord(dir.Read("extend.dat").substr(kExtensionRecordLength, kExtensionRecordLength));
    }
    // Passes the entry's present text as the expected old text, so the check for a changed entry
    // succeeds. value() throws when there is no entry k, which is why the case for entry 12 calls
    // ChangeEntryCode directly.
    EditEntryResult Change(EntryEditor editor, int k, char code) {
        return ChangeEntryCode(ws, editor, k, FindHistoryEntry(ws, k).value().entry, code);
    }

    ExtensionRecord extension;
    RecordingRequests requests;
};

TEST_F(EditEntryTest, TheDialogsListTheirCodesAndChangeOneCharacterWhereTheEntryLies) {
    // Each line is code, weight and name. The absence code "0" is not offered, and ":" stands
    // first although the site lists it last.
    EXPECT_EQ(EditEntryItems(ws, EntryEditor::Infraction),
              (std::vector<std::string>{": 2 Minors", "A 3 Late", "B 5 Fighting", "C 2 Gum", "D 1 Phone"}));
    EXPECT_EQ(EditEntryItems(ws, EntryEditor::Minor),
              (std::vector<std::string>{"P 1 Talking", "Q 2 No homework"}));
    EXPECT_EQ(EditorForEntry(FindHistoryEntry(ws, 2)->entry), EntryEditor::Minor);
    // Entry 3 is a "C" cell, a parent contact, which neither dialog can edit.
    EXPECT_EQ(EditorForEntry(FindHistoryEntry(ws, 3)->entry), std::nullopt);

    EXPECT_EQ(Change(EntryEditor::Infraction, 1, 'C').status, EditEntryStatus::Done);
    EXPECT_EQ(Change(EntryEditor::Minor, 2, 'Q').status, EditEntryStatus::Done);
    EXPECT_EQ(OnDisk(1).Cell(0), "DabC1X" + Day(0));
    EXPECT_EQ(OnDisk(1).Cell(1), "TabQ.-" + Day(1));

    // Entry 9 is the first of the extension record: only extend.dat changes.
    const std::string studentFile = dir.Read("maindata.dat");
    // Takes the path through the link: the old text comes back in the result, while the new cell
    // is written to extend.dat.
    const EditEntryResult inExtension = Change(EntryEditor::Infraction, 9, 'D');
    EXPECT_EQ(inExtension.status, EditEntryStatus::Done);
    EXPECT_EQ(inExtension.oldEntry, "DcdB2X" + Day(30));
    EXPECT_EQ(ExtensionOnDisk().Cell(0), "DcdD2X" + Day(30));
    EXPECT_EQ(ExtensionOnDisk().Cell(1), extension.Cell(1));
    EXPECT_EQ(dir.Read("maindata.dat"), studentFile);
    // A stand-alone workstation sends nothing and leaves the edit mark alone.
    EXPECT_EQ(OnDisk(1).EditMark(), students[0].EditMark());
    EXPECT_TRUE(requests.sent.empty());

    // A code the dialog does not offer, or an entry that changed under the
    // dialog, changes nothing.
    EXPECT_EQ(Change(EntryEditor::Infraction, 1, '0').status, EditEntryStatus::NoCode);
    // Entry 1 has read "DabC1X" since the first edit above, so the old text given here no longer
    // matches.
    EXPECT_EQ(ChangeEntryCode(ws, EntryEditor::Infraction, 1, "DabA1X" + Day(0), 'B').status,
              EditEntryStatus::EntryChanged);
    // There are only ten entries; a number past the end is reported like a changed entry.
    EXPECT_EQ(ChangeEntryCode(ws, EntryEditor::Infraction, 12, "DabA1X" + Day(0), 'B').status,
              EditEntryStatus::EntryChanged);
    EXPECT_EQ(dir.Read("maindata.dat"), studentFile);
}

// An edit under the role "Edit" marks the record "X" and sends an "EDI" request with the old and
// new text. An entry with a note sends two "CMT" requests before that: one to drop the old note
// name, one to name the new.
TEST_F(EditEntryTest, AnEditorSendsEachCodeEditAndTheNoteFollowsTheEntry) {
    ws.paths.NetUserStatus = "Edit";
    ws.paths.UserId = "kim";
    const std::filesystem::path notes = dir / ("Notes" + UpperAscii(ws.dates.VRSDIR)) / "1001";
    std::filesystem::create_directories(notes);
    dir.Write(("Notes" + UpperAscii(ws.dates.VRSDIR)) + "/1001/DabA1X" + Day(0) + ".nxt",
              "Pushed in line.\r\n");

    const std::string oldEntry = "DabA1X" + Day(0), newEntry = "DabC1X" + Day(0);
    EXPECT_EQ(Change(EntryEditor::Infraction, 1, 'C').status, EditEntryStatus::Done);
    EXPECT_EQ(Change(EntryEditor::Minor, 2, 'Q').status, EditEntryStatus::Done);

    EXPECT_EQ(OnDisk(1).Cell(0), newEntry);
    EXPECT_EQ(OnDisk(1).Cell(1), "TabQ.-" + Day(1));
    EXPECT_EQ(OnDisk(1).EditMark(), "X");
    // The note kept under the entry's former key takes the new entry's key.
    EXPECT_FALSE(std::filesystem::exists(notes / (oldEntry + ".nxt")));
    EXPECT_TRUE(std::filesystem::exists(notes / (NoteFileStem(newEntry) + ".nxt")));

    using Sent = RecordingRequests::Sent;
    // Three requests come from the infraction, which has a note, and one from the minor, which has
    // none. ASSERT stops here on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(requests.sent.size(), 4u);
    EXPECT_EQ(requests.sent[0], (Sent{"CMT", "kim", {"1001", "KILL1001\\" + oldEntry}}));
    // The note is named relative to the notes folder, never by this workstation's path.
    EXPECT_EQ(requests.sent[1], (Sent{"CMT", "kim", {"1001", "1001\\" + NoteFileStem(newEntry) + ".nxt"}}));
    EXPECT_EQ(requests.sent[2], (Sent{"EDI", "kim", {"[1001]", oldEntry, newEntry}}));
    EXPECT_EQ(requests.sent[3], (Sent{"EDI", "kim", {"[1001]", "TabP.-" + Day(1), "TabQ.-" + Day(1)}}));
}

TEST_F(EditEntryTest, OnlyTheWholeNoteNameOfTheEditedEntryMovesWithIt) {
    const std::string notesName = "Notes" + UpperAscii(ws.dates.VRSDIR) + "/1001/";
    const std::filesystem::path notes = dir / notesName;
    std::filesystem::create_directories(notes);
    const std::string oldEntry = "DabA1X" + Day(0), newEntry = "DabC1X" + Day(0);
    // Stored under the bare entry text, while the moved note is expected under the form that
    // NoteFileStem gives.
    dir.Write(notesName + oldEntry + ".nxt", "mine\r\n");
    // Files that begin like the entry's note but are not it, and the note of
    // an entry that differs from it only in letter case.
    const std::vector<std::string> others = {oldEntry + ".bak", oldEntry + ".nxt.old",
                                             UpperAscii(oldEntry) + ".txt"};
    for (const std::string& other : others)
        dir.Write(notesName + other, "another\r\n");
    EXPECT_EQ(Change(EntryEditor::Infraction, 1, 'C').status, EditEntryStatus::Done);
    EXPECT_TRUE(std::filesystem::exists(notes / (NoteFileStem(newEntry) + ".nxt")));
    EXPECT_FALSE(std::filesystem::exists(notes / (oldEntry + ".nxt")));
    for (const std::string& other : others)
        EXPECT_TRUE(std::filesystem::exists(notes / other)) << other;

    // A note whose name differs from the entry's only in letter case belongs
    // to another entry and stays; the entry's own note keeps its extension.
    const std::string upperNote = UpperAscii("DcdB2X" + Day(30)) + ".axt";
    // Same letters in capitals and another extension: a match that ignored case could take this
    // file for the entry's note.
    dir.Write(notesName + upperNote, "older\r\n");
    dir.Write(notesName + NoteFileStem("DcdB2X" + Day(30)) + ".cxt", "own\r\n");
    EXPECT_EQ(Change(EntryEditor::Infraction, 9, 'D').status, EditEntryStatus::Done);
    EXPECT_EQ(dir.Read(notesName + NoteFileStem("DcdD2X" + Day(30)) + ".cxt"), "own\r\n");
    EXPECT_TRUE(std::filesystem::exists(notes / upperNote));
}

// Runs both roles against both dialogs. Each refusal must show exactly one message, so the
// prompter's messages and answers are reset in every round.
TEST_F(EditEntryTest, ARoleThatMayNotChangeAHistoryIsWarnedAndNothingIsWritten) {
    for (const char* role : {"Subscribe", "Contribute"}) {
        for (EntryEditor editor : {EntryEditor::Infraction, EntryEditor::Minor}) {
            SCOPED_TRACE(role);
            ws.paths.NetUserStatus = role;
            ws.paths.UserId = "kim";
            fakes.prompter.messages.clear();
            fakes.prompter.answers = {MsgAnswer::Ok};
            // The entry has to suit the dialog: entry 1 is an infraction and entry 2 a minor.
            const int k = editor == EntryEditor::Infraction ? 1 : 2;
            EXPECT_EQ(Change(editor, k, editor == EntryEditor::Infraction ? 'C' : 'Q').status,
                      EditEntryStatus::Refused);
            ASSERT_EQ(fakes.prompter.messages.size(), 1u);
            EXPECT_EQ(fakes.prompter.messages[0].text, PrivilegeExceededText(role));
        }
    }
    // Compares the whole record, so a changed edit mark would show as well as a changed cell.
    EXPECT_EQ(OnDisk(1).Bytes(), students[0].Bytes());
    EXPECT_TRUE(requests.sent.empty());
}

}  // namespace
}  // namespace varsen::test
