/*
 * Checks the history editor: the grid it shows and the four edits made from it, which delete or
 * restore an event, redate it, or change its staff or its stage. Build lays a history out over the
 * student record and an extension record, EventAt picks an event from the grid as a click would,
 * and the edit gets that event as it was shown. Chain then reads the result back from disk, and
 * requests holds what went to the publisher. Build must come before BeEditor and before any event
 * is picked, since it opens the files and sets the current student.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Text.h"
#include "entry/EditEntry.h"
#include "entry/EncoderFixture.h"
#include "entry/NotesStore.h"
#include "store/ChangeJournal.h"
#include "store/records/History.h"
#include "student/HistoryEditor.h"
#include "support/OutboxRequests.h"

namespace varsen::test {
namespace {

// Ann (record 1, number 1001): a history of `front` cells followed by a link
// to extension record 2, which holds `older`.
class HistoryEditorTest : public EncoderFixture {
protected:
    // An entry is a row of fixed places. In "DabB1-" and a day code, D is the kind, "ab" the staff
    // key, B the code, 1 the stage, and the day starts at index 6. The tests rely on these places
    // when they cut and rebuild entries.
    void Build(const std::vector<std::string>& front, const std::vector<std::string>& older) {
        std::vector<std::string> cells = front;
        // Without older entries no link is written, so the chain ends in the student record.
        if (!older.empty())
            cells.push_back(ExtensionLinkCell(2));
        std::string history;
        for (const std::string& c : cells)
            history += c;
        // Unused cells are filled with "/". resize would also cut a longer text, so front may hold
        // at most 21 entries when a link follows.
        history.resize(kHistoryLength, '/');
        students[0].SetHistory(history);
        std::string olderCells;
        for (const std::string& c : older)
            olderCells += c;
        olderCells.resize(kExtensionCells * kHistoryCellLength, '/');
        // Record 1 of extend.dat is the counter, so the first record that can hold entries is 2,
        // the one the link names. The counter is 2 when that record exists and 1 when it stands
        // alone.
        dir.Write(
            "extend.dat",
            ExtensionRecord::Counter(older.empty() ? 1 : 2).Bytes() +
                (older.empty() ? std::string()
                               : ExtensionRecord::FromSpill(olderCells, students[0].StudentName()).Bytes()));
        // Both the student's history and extend.dat have to be complete before the store is
        // opened. The current student is read from disk only afterwards.
        Open();
        ws.store.CurrentStudent = OnDisk(1);
        ws.store.CurrentRecordNumber = 1;
        ws.requests = &requests;
    }
    void BeEditor() {
        ws.paths.NetUserStatus = "Edit";
        ws.paths.UserId = "kim";
    }
    // The entries along the chain, as the editor's grid shows them.
    std::vector<std::string> Chain() {
        // Reloads the current student first, so the entries come from the files and not from what
        // an edit left in memory. It also means that a call to Chain refreshes what EventAt sees
        // next.
        ws.store.CurrentStudent = OnDisk(1);
        std::vector<std::string> entries;
        for (const EditorRow& row : BuildEditorGrid(ws).rows)
            entries.push_back(row.entry);
        return entries;
    }
    // row counts from 1, as in the grid. Any row of an event gives the whole event, so an extra
    // code's row leads to the entry it belongs to. The student in ws.store is used as it stands,
    // without a reload.
    ShownEvent EventAt(int row) {
        const EditorGrid grid = BuildEditorGrid(ws);
        return ShownEventAt(grid, EventOfRow(grid, row));
    }
    // Both files together, because an edit may touch either record; one comparison then shows that
    // neither changed.
    std::string Files() const { return dir.Read("maindata.dat") + dir.Read("extend.dat"); }
    // Gives the text a user would type for the day that lies age days back; a negative age is a
    // day still to come.
    std::string TypedDate(int age) const {
        return ConvertDateCode(ws.dates, Day(age), fakes.clock.Now().date);
    }

    RecordingRequests requests;
};

TEST_F(HistoryEditorTest, TheGridNumbersTheEntriesAlongTheChainAsTheEditDialogsFindThem) {
    std::vector<std::string> front, older;
    // Eleven entries go in front and fourteen in the extension record, so row 12 is the first one
    // reached through the link.
    for (int age = 0; age < 11; ++age)
        front.push_back("DabA1-" + Day(age));
    for (int age = 11; age < 25; ++age)
        older.push_back("TcdP.-" + Day(age));
    Build(front, older);

    const EditorGrid grid = BuildEditorGrid(ws);
    ASSERT_EQ(grid.rows.size(), 25u);
    // One more than the 25 entries; the link cell takes no row of its own.
    EXPECT_EQ(grid.rowCount, 26);
    EXPECT_TRUE(grid.damageNote.empty());
    for (int k = 1; k <= 25; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(grid.rows[static_cast<std::size_t>(k - 1)].cells[kEditorColNumber], std::to_string(k));
        EXPECT_EQ(grid.rows[static_cast<std::size_t>(k - 1)].entry, FindHistoryEntry(ws, k)->entry);
    }
    // Index 11 is row 12, the first older entry. Its staff key "cd" is shown as the code "def ",
    // padded to four characters.
    EXPECT_EQ(grid.rows[11].cells[kEditorColType], ws.site.MinorTypeText);
    EXPECT_EQ(grid.rows[11].cells[kEditorColStaff], "def ");
    EXPECT_EQ(grid.rows[11].cells[kEditorColDemerits], "1");

    // An empty history still shows its 20 empty rows.
    students[0].SetHistory(std::string(kHistoryLength, '/'));
    // The grid is built from the student held in ws.store, so setting it there is enough and no
    // file has to be rewritten.
    ws.store.CurrentStudent = students[0];
    EXPECT_EQ(BuildEditorGrid(ws).rows.size(), 0u);
    EXPECT_EQ(BuildEditorGrid(ws).rowCount, kEditorGridMinRows);
}

TEST_F(HistoryEditorTest, DeletingAnEventTurnsItsExtraCodesTooAndAnEditorSendsEachEntry) {
    // The three share a day and a staff key: d is the event, and the two entries of kind M behind
    // it are its extra codes.
    const std::string d = "DabB1-" + Day(2), m1 = "MabC1-" + Day(2), m2 = "MabD1-" + Day(2);
    Build({"TabP.-" + Day(0), d, m1, m2, "DcdA1-" + Day(5)}, {});
    BeEditor();

    const ShownEvent event = EventAt(3);  // a click on an extra code selects the whole event
    EXPECT_EQ(event.first, 2);
    EXPECT_EQ(event.entries, (std::vector<std::string>{d, m1, m2}));
    EXPECT_TRUE(ToggleEvent(ws, 1, event).written);

    // The entry is taken by value, so d, m1 and m2 keep their original text for the checks on
    // restoring. X marks a deleted event, x a deleted extra code.
    auto deleted = [](std::string entry, char kind) {
        entry[0] = kind;
        return entry;
    };
    EXPECT_EQ(Chain(), (std::vector<std::string>{"TabP.-" + Day(0), deleted(d, 'X'), deleted(m1, 'x'),
                                                 deleted(m2, 'x'), "DcdA1-" + Day(5)}));
    EXPECT_EQ(OnDisk(1).EditMark(), "X");
    using Sent = RecordingRequests::Sent;
    EXPECT_EQ(requests.sent, (std::vector<Sent>{{"EDI", "kim", {"[1001]", d, deleted(d, 'X')}},
                                                {"EDI", "kim", {"[1001]", m1, deleted(m1, 'x')}},
                                                {"EDI", "kim", {"[1001]", m2, deleted(m2, 'x')}}}));
    const EditorGrid grid = BuildEditorGrid(ws);
    EXPECT_EQ(grid.rows[1].cells[kEditorColType], "DELETED");
    // Index 2 is row 3, the first extra code. Its date cell is empty, so the date shows only on
    // the event's own row.
    EXPECT_EQ(grid.rows[2].cells[kEditorColDescription], "DELETED EVENT: Gum");
    EXPECT_TRUE(grid.rows[2].cells[kEditorColDate].empty());

    // Restoring brings the entry back; its deleted extra codes stay deleted.
    // A record flagged to print a slip is asked about first; No keeps the flag.
    StudentRecord flagged = OnDisk(1);
    flagged.SetConsequenceByte(3);
    ASSERT_EQ(ws.store.students.Write(1, flagged.Bytes()), 0);
    requests.sent.clear();
    // This answer is for the question about the slip flag. No affects the flag alone: the entry is
    // restored all the same, and one request goes out for it.
    fakes.prompter.answers = {MsgAnswer::No};
    ToggleEvent(ws, 1, EventAt(2));
    EXPECT_EQ(fakes.prompter.messages.back().title, kSlipFlagTitle);
    EXPECT_EQ(OnDisk(1).ConsequenceByte(), 3);
    EXPECT_EQ(Chain()[1], d);
    EXPECT_EQ(Chain()[2], deleted(m1, 'x'));
    EXPECT_EQ(Chain()[3], deleted(m2, 'x'));
    EXPECT_EQ(requests.sent.size(), 1u);
}

// Deleting the last entry that marked a non-progressive consequence owed
// takes the mark away (a pending "/" too); while another such entry stays,
// or when the entry deleted is progressive, the mark stays. Nothing else
// about the stage changes.
TEST_F(HistoryEditorTest, DeletingTheLastNonProgressiveInfractionTakesItsMarkAway) {
    // The stage at index 4 tells them apart: "@" stands in the non-progressive entries, a digit
    // such as 2 in the progressive one.
    const std::string nonProg = "DabA@-" + Day(1), older = "DcdB@-" + Day(20), prog = "DabB2-" + Day(2);
    struct Case {
        const char* name;
        std::vector<std::string> front, older;
        const char* marks;
        int row;  // the event deleted
        const char* after;
    };
    // The first of the three marks is the one at stake; "\\" in the source is a single backslash.
    // In the first row "\+4" becomes ".+4", with the other two marks kept. In the second row the
    // entry sits behind the link, so the search for others has to cover the whole chain. In the
    // third, an older "@" entry remains and the mark stays.
    const std::vector<Case> cases = {
        {"the only one", {nonProg, prog}, {}, "\\+4", 1, ".+4"},
        {"the only one, in an extension record", {prog}, {nonProg}, "/+3", 2, ".+3"},
        {"another stays", {nonProg, prog}, {older}, "\\.4", 1, "\\.4"},
        {"a progressive one", {nonProg, prog}, {}, "\\.4", 2, "\\.4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The marks and the consequence byte go on students[0] before Build, because Build is what
        // opens the files with that record.
        students[0].SetStageMarks(c.marks);
        students[0].SetConsequenceByte(4);
        Build(c.front, c.older);
        ASSERT_TRUE(ToggleEvent(ws, 1, EventAt(c.row)).written);
        // Confirms that the entry was really deleted; otherwise the rows that expect unchanged
        // marks would pass without testing anything.
        ASSERT_TRUE(IsDeletedKind(Chain()[static_cast<std::size_t>(c.row - 1)][0]));
        EXPECT_EQ(OnDisk(1).StageMarks(), c.after);
        EXPECT_EQ(OnDisk(1).ConsequenceByte(), 4);
    }
}

TEST_F(HistoryEditorTest, ARoleThatMayNotEditIsRefusedAndNothingIsWritten) {
    Build({"DabB1-" + Day(2), "MabC1-" + Day(2), "DcdA1-" + Day(5)}, {});
    const std::string before = Files();
    for (const char* role : {"Contribute", "Subscribe"}) {
        SCOPED_TRACE(role);
        ws.paths.NetUserStatus = role;
        ws.paths.UserId = "kim";
        const ShownEvent event = EventAt(1);
        // One answer for each of the four edits. The queue being empty afterwards shows that the
        // refusals were told to the user and not made in silence.
        fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok};
        EXPECT_FALSE(ToggleEvent(ws, 1, event).written);
        EXPECT_FALSE(RedateEvent(ws, 1, event, TypedDate(1)).written);
        EXPECT_FALSE(ChangeEventStaff(ws, 1, event, "def").written);
        EXPECT_FALSE(ChangeEventStage(ws, 1, event, "3").written);
        EXPECT_TRUE(fakes.prompter.answers.empty());
    }
    EXPECT_EQ(Files(), before);
    EXPECT_TRUE(requests.sent.empty());
}

TEST_F(HistoryEditorTest, AnEventRedatedFromAnExtensionRecordOfAFullHistoryLeadsItsDayInOrder) {
    // 21 entries and the link fill the student record.
    std::vector<std::string> front;
    // Halving the age puts two entries on each day from 0 to 9 and one on day 10, so the target
    // day 3 already has entries of its own.
    for (int age = 0; age < 21; ++age)
        front.push_back("TabP.-" + Day(age / 2));
    const std::string d = "DcdB1-" + Day(30), m = "McdC1-" + Day(30);
    Build(front, {"TabQ.-" + Day(25), d, m, "DabA1-" + Day(40)});
    BeEditor();
    const std::vector<std::string> before = Chain();
    // Rows 1 to 21 are in the student record, TabQ is row 22, and d is row 23, or index 22. This
    // guards the row number used below.
    ASSERT_EQ(before[22], d);

    const HistoryEditOutcome outcome = RedateEvent(ws, 1, EventAt(23), TypedDate(3));
    EXPECT_TRUE(outcome.done);

    // Only the day changes; the first six characters, up to the dash, are kept for the event and
    // its extra code alike.
    const std::string movedD = d.substr(0, 6) + Day(3), movedM = m.substr(0, 6) + Day(3);
    const std::vector<std::string> after = Chain();
    ASSERT_EQ(after.size(), before.size());
    // The moved event stands where its new day puts it, its extra code behind it.
    ASSERT_GT(outcome.selectRow, 0);
    // selectRow counts from 1, so the event is at selectRow - 1 and the entry behind it at
    // selectRow.
    EXPECT_EQ(after[static_cast<std::size_t>(outcome.selectRow - 1)], movedD);
    EXPECT_EQ(after[static_cast<std::size_t>(outcome.selectRow)], movedM);
    // Day codes compare as text with the later day greater, so newest first means that no code is
    // greater than the one before it.
    for (std::size_t i = 1; i < after.size(); ++i)
        EXPECT_GE(after[i - 1].substr(6), after[i].substr(6)) << i;
    // Sorting both lists leaves their order out of the comparison. What remains is that no entry
    // was lost, doubled or altered, apart from the two that took the new day.
    std::vector<std::string> expected = before;
    std::replace(expected.begin(), expected.end(), d, movedD);
    std::replace(expected.begin(), expected.end(), m, movedM);
    std::vector<std::string> sortedAfter = after;
    std::sort(expected.begin(), expected.end());
    std::sort(sortedAfter.begin(), sortedAfter.end());
    EXPECT_EQ(sortedAfter, expected);
    // One request for each entry moved, the event first and then its extra code.
    EXPECT_EQ(requests.sent.size(), 2u);
    EXPECT_EQ(requests.sent[0].fields, (std::vector<std::string>{"[1001]", d, movedD}));
}

// A redate takes entries out of two records and puts them back in front:
// stopped at any of its writes, the next start leaves the history as it was
// or as the redate leaves it, never without an entry; the editor's requests
// went to the publisher exactly when the redate stands.
TEST_F(HistoryEditorTest, ARedateStoppedAtAnyWriteLeavesTheHistoryAsBeforeOrAsAfter) {
    std::vector<std::string> front;
    for (int age = 0; age < 21; ++age)
        front.push_back("TabP.-" + Day(age / 2));
    const std::vector<std::string> older = {"TabQ.-" + Day(25), "DcdB1-" + Day(30), "McdC1-" + Day(30),
                                            "DabA1-" + Day(40)};
    // Puts the same starting state back for each stop. The stores are closed before their files
    // are written anew, and a journal left by the last stop is removed. Requests are forgotten
    // last, so that only those of the coming redate count.
    auto build = [&] {
        ws.store.students.Close();
        ws.store.extensions.Close();
        std::filesystem::remove(dir / "maindata.journal");
        Build(front, older);
        BeEditor();
        ForgetRequests(requests, dir.Path());
    };
    auto redate = [&] { RedateEvent(ws, 1, EventAt(23), TypedDate(3)); };
    build();
    const std::string before = Files();
    // The uninterrupted run does two jobs: it counts the writes, which sets the range of the loop,
    // and it leaves the finished files that serve as the after state.
    const std::size_t writes = WritesOf(redate);
    const std::string after = Files();
    // If the redate changed nothing, the two states accepted below would be the same and the loop
    // could not fail on them.
    ASSERT_NE(after, before);
    ASSERT_EQ(requests.sent.size(), 2u);
    ASSERT_GE(writes, 4u);  // the journal, the two records, the journal's removal

    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped at write " + std::to_string(stop + 1) + " of " + std::to_string(writes));
        build();
        StoppedAfter(stop, {}, redate);
        // A fresh workspace stands for the restarted program: it knows only what the stopped run
        // left on disk.
        Workspace next;
        WireWorkspace(next);
        fakes.prompter.answers = {MsgAnswer::Ok};
        const bool finished = FinishInterruptedChanges(next).finished > 0;
        // The whole bytes are compared, which works because build writes the same files each time.
        // Any mixture of old and new records matches neither side.
        EXPECT_TRUE(Files() == before || Files() == after);
        EXPECT_EQ(RequestsMade(requests, dir.Path()).size(), Files() == after ? 2u : 0u);
        EXPECT_FALSE(std::filesystem::exists(dir / "maindata.journal"));
        // Only a change the start finished is told, once.
        EXPECT_EQ(fakes.prompter.messages.size(), finished ? 1u : 0u);
        // The answer queued above stays unused when there was nothing to finish, and the message
        // count has to start from zero at the next stop.
        fakes.prompter.answers.clear();
        fakes.prompter.messages.clear();
    }
}

TEST_F(HistoryEditorTest, ARedateIsRefusedForARestartMarkerAndForADayThatIsNoDayOfTheYear) {
    // The entry starting with R is the restart marker. As row 2 it can be picked like an event,
    // but it may not be given another day.
    Build({"DabB1-" + Day(2), "Rab1.." + Day(5)}, {});
    const std::string before = Files();
    // One answer is enough: the marker's refusal is a message box, while the refusals of the typed
    // dates below come back in the outcome's warning.
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_FALSE(RedateEvent(ws, 1, EventAt(2), TypedDate(1)).written);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, kRestartRedateMessage);

    for (const auto& [typed, warning] : std::vector<std::pair<std::string, std::string_view>>{
             {"", kValidDateWarning}, {"soon", kValidDateWarning}, {TypedDate(-2), kDateAfterTodayWarning}}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(RedateEvent(ws, 1, EventAt(1), typed).warning, warning);
    }
    EXPECT_EQ(Files(), before);
}

TEST_F(HistoryEditorTest, TheNoteFollowsARedatedEntryAndANoteThatCannotMoveIsToldAndNotSent) {
    const std::string entry = "Dab:1-" + Day(4);  // its note key holds the escape of ":"
    Build({"DabB1-" + Day(2), entry, "DcdA1-" + Day(5)}, {});
    BeEditor();
    const std::string notes = "Notes" + UpperAscii(ws.dates.VRSDIR) + "/1001/";
    std::filesystem::create_directories(dir / notes);
    dir.Write(notes + NoteFileStem(entry) + ".nxt", "Shoved.\r\n");

    // Day 1 is later than the day 2 of the first entry, so the redated event moves from row 2 to
    // row 1. The staff change further down therefore picks row 1.
    const std::string moved = entry.substr(0, 6) + Day(1);
    RedateEvent(ws, 1, EventAt(2), TypedDate(1));
    EXPECT_EQ(dir.Read(notes + NoteFileStem(moved) + ".nxt"), "Shoved.\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / (notes + NoteFileStem(entry) + ".nxt")));
    EXPECT_EQ(std::count_if(requests.sent.begin(), requests.sent.end(),
                            [](const RecordingRequests::Sent& s) { return s.code == "CMT"; }),
              2);

    // The new entry's name is taken: the note stays, the user is told, no CMT goes out.
    requests.sent.clear();
    // "def" has the staff key "cd", which replaces the two characters after the kind. This is the
    // entry that the staff change will produce.
    const std::string staffed = "Dcd" + moved.substr(3);
    // The blocking note ends in .txt and the one to be moved in .nxt, so it is the shared stem
    // that counts as taken, whatever the extension.
    dir.Write(notes + NoteFileStem(staffed) + ".txt", "Older.\r\n");
    fakes.prompter.answers = {MsgAnswer::Ok};
    ChangeEventStaff(ws, 1, EventAt(1), "def");
    // The staff change stands even though its note could not follow, and so its EDI request still
    // goes out.
    EXPECT_EQ(FindHistoryEntry(ws, 1)->entry, staffed);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, kNoteNotMovedMessage);
    EXPECT_EQ(dir.Read(notes + NoteFileStem(moved) + ".nxt"), "Shoved.\r\n");
    ASSERT_EQ(requests.sent.size(), 1u);
    EXPECT_EQ(requests.sent[0].code, "EDI");
}

TEST_F(HistoryEditorTest, StaffAndStageChangesCheckWhatIsTypedAndTheEventTheGridShowed) {
    Build({"DabB1-" + Day(2), "MabC1-" + Day(2), "DcdA1-" + Day(5)}, {});
    // Kept on purpose through the staff change below, where it becomes the outdated view.
    const ShownEvent event = EventAt(1);
    const std::string before = Files();
    // The box's own prompt text counts as nothing entered. These three refusals come back as
    // warnings, with no message box to answer.
    EXPECT_EQ(ChangeEventStaff(ws, 1, event, kEnterStaffHere).warning, kStaffWarning);
    EXPECT_EQ(ChangeEventStaff(ws, 1, event, "a;b").warning, kStaffWarning);
    EXPECT_EQ(ChangeEventStage(ws, 1, event, "12").warning, kOneCharacterWarning);
    EXPECT_EQ(Files(), before);

    // The trailing blank of "def " does no harm, and the extra code takes the new staff key along
    // with its event.
    ChangeEventStaff(ws, 1, event, "def ");
    EXPECT_EQ(Chain()[0], "DcdB1-" + Day(2));
    EXPECT_EQ(Chain()[1], "McdC1-" + Day(2));
    // The grid still shows the event as it was: nothing is changed on a stale view.
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_FALSE(ChangeEventStage(ws, 1, event, "@").written);
    EXPECT_EQ(fakes.prompter.messages.back().text, kHistoryChangedMessage);
    // Picked again from the grid, the event matches the disk, and the same kind of change now goes
    // through.
    ChangeEventStage(ws, 1, EventAt(1), "2");
    EXPECT_EQ(Chain()[0], "DcdB2-" + Day(2));
}

// The stage character takes one character a stage holds; anything else is
// refused with its message and nothing is written.
TEST_F(HistoryEditorTest, TheStageTakesOnlyACharacterAStageCanHold) {
    Build({"DabB1-" + Day(2), "MabC1-" + Day(2), "DcdA1-" + Day(5)}, {});
    const std::string before = Files();
    const std::string one(kOneCharacterWarning), stage(kStageCharacterWarning);
    const std::vector<std::pair<std::string, std::string>> refused = {{"", one},
                                                                      {std::string(5000, '3'), one},
                                                                      {"-1", one},
                                                                      {"\t", stage},
                                                                      {"\r\n", one},
                                                                      {"\n", stage},
                                                                      {std::string("\x01"), stage},
                                                                      {"\xe9", stage},
                                                                      {"%s%n", one},
                                                                      {"%", stage},
                                                                      {"a", stage},
                                                                      {"J", stage},
                                                                      {"8", stage},
                                                                      {"T", stage}};
    for (const auto& [typed, warning] : refused) {
        // The typed text is cut to eight characters and made printable, so the 5000 digits and the
        // control characters do not flood the test output.
        SCOPED_TRACE(PrintableText(typed.substr(0, 8)));
        const HistoryEditOutcome outcome = ChangeEventStage(ws, 1, EventAt(1), typed);
        EXPECT_EQ(outcome.warning, warning);
        EXPECT_FALSE(outcome.written);
        EXPECT_EQ(Files(), before);
    }
    // A blank is the stage a fresh start holds.
    for (const char* typed : {".", "@", "7", "I", " "}) {
        // Each change starts from the stage the last one left, so the event is picked anew every
        // time; an event kept from before the loop would be refused as outdated.
        ASSERT_TRUE(ChangeEventStage(ws, 1, EventAt(1), typed).written) << typed;
        EXPECT_EQ(Chain()[0], "DabB" + std::string(typed) + "-" + Day(2));
    }
}

}  // namespace
}  // namespace varsen::test
