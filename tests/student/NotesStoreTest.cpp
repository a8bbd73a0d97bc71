// The notes store: note keys, finding a note by its whole name, notes kept
// under the keys of before, and what the notes window leaves on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "entry/EncoderFixture.h"
#include "entry/EncoderSteps.h"
#include "entry/NotesStore.h"
#include "student/EntryNotes.h"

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
