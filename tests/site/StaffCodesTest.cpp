/*
 * Tests the upkeep of staff codes: moving all entries from one staff key to another, marking a
 * code exempt, removing it and printing the list. The reassignment tests write student and
 * extension records with "KK" in place of the old key, run the change and compare the files with
 * the same records filled with the new key. Another test cuts the change off at each write in turn
 * and lets a fresh workspace finish it, as the next program start would. The staff file tests
 * compare teacher.dat as exact text.
 */
#include "site/StaffCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>

#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "printing/PagePrinter.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/formats/StaffTable.h"
#include "support/Fakes.h"
#include "support/SchoolBuilder.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using test::TempDir;

// The search goes on behind the inserted text, so a replacement that contains the searched text
// can't cause an endless loop. The searched text itself must not be empty.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Records written with "KK" where the key being reassigned stands; the
// expected files hold the new key there and nothing else changed. The
// owner names hold the old key's letters on purpose.
struct Fixture {
    std::vector<std::string> students;
    std::vector<std::string> extensions;  // from record 1, the counter
};

// Starts from a record of blanks at full length and fills the cells not given with the empty mark,
// so every record is complete and of equal size.
std::string Student(std::string_view name, std::string_view roll, std::string_view advisor,
                    const std::vector<std::string>& cells) {
    StudentRecord record(std::string(kStudentRecordLength, ' '));
    record.SetStudentName(name);
    record.SetRollStaffKey(roll);
    record.SetAdvisorStaffKey(advisor);
    for (std::size_t i = 0; i < kHistoryCells; ++i)
        record.SetCell(i, i < cells.size() ? cells[i] : std::string(kEmptyHistoryCell));
    return record.Bytes();
}

// A history cell holds its staff key in the second and third characters, so "cKKAAAAA" must change
// while "a1a1a1a1" must not, as its key would be "1a". "EXTE0002" links to extension record 2,
// which leads on to record 3. Record 4 is reached by no student but has to change as well; its
// "ha1DDDDD" stands behind the end mark and stays, although the old key is in the right place.
Fixture MakeFixture() {
    Fixture f;
    f.students = {
        Student("Able, Ann", "KK", "b1", {"cKKAAAAA", "db1AAAAA", "EXTE0002"}),
        Student("Baker, Bob", "c1", "KK", {"hKKEEEEE"}),
        Student("Cole, Cy", "b1", "b1", {"hb1EEEEE", "a1a1a1a1"}),
        Student("Dunn, Di", "b1", "b1", {"iKKFFFFF", "EXTE0005"}),
    };
    f.extensions = {
        ExtensionRecord::Counter(5).Bytes(),
        test::ExtensionBytes({"eKKBBBBB", "EXTE0003"}, "Able, Ann a1a1a1"),
        test::ExtensionBytes({"fKKCCCCC"}, "Able, Ann a1a1a1"),
        test::ExtensionBytes({"gKKDDDDD", "////////", "ha1DDDDD"},
                             "Gone, a1"),  // linked from nowhere; ends at "////////"
        test::ExtensionBytes({"jKKGGGGG", "EXTE0005"}, "Dunn, Di"),  // links to itself
    };
    return f;
}

class StaffCodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ws.paths.WorkingDir = dir.Path();
        ws.platform = fakes.Wire();
        // A line is a two-character key and then the code, where a '*' at the end marks it exempt;
        // "zzzzzz" closes the table. The keys n1, o1 and r1 are the reserved ones.
        dir.Write("teacher.dat", "a1abe \r\nb1bob \r\nc1cat \r\nn1none\r\no1offi*\r\nr1rmvd\r\nzzzzzz\r\n");
        ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
    }
    // Puts the key in place of "KK", writes both files and opens them as the workspace's stores.
    // It can be called again to go back to the starting state, which the interruption test does
    // before each round.
    void WriteRecords(const Fixture& f, std::string_view key) {
        std::string students, extensions;
        for (const std::string& s : f.students)
            students += Replaced(s, "KK", key);
        for (const std::string& e : f.extensions)
            extensions += Replaced(e, "KK", key);
        dir.Write("maindata.dat", students);
        dir.Write("extend.dat", extensions);
        ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        ASSERT_EQ(ws.store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
        ws.store.RecordCount = static_cast<long>(f.students.size());
    }

    TempDir dir;
    test::FakePlatform fakes;
    Workspace ws;
};

TEST_F(StaffCodesTest, ReassignChangesEveryKeyOfTheCodeAndNothingElse) {
    const Fixture f = MakeFixture();
    WriteRecords(f, "a1");
    test::FakeProgress progress;
    const StaffReassignResult result = ReassignStaffKey(ws, "a1", "c1", &progress);
    ASSERT_TRUE(result.done) << result.message;
    // Able, Baker and Dunn hold the old key; Cole doesn't, so that record isn't written.
    EXPECT_EQ(result.studentsWritten, 3);
    EXPECT_EQ(result.damagedChains, 1);  // Dunn's chain loops; the walk ends there
    // The progress display must be taken down again by the end, even with a damaged chain on the
    // way.
    EXPECT_FALSE(progress.shown);

    std::string students, extensions;
    for (const std::string& s : f.students)
        students += Replaced(s, "KK", "c1");
    for (const std::string& e : f.extensions)
        extensions += Replaced(e, "KK", "c1");
    ws.store.students.Close();
    ws.store.extensions.Close();
    EXPECT_EQ(dir.Read("maindata.dat"), students);
    EXPECT_EQ(dir.Read("extend.dat"), extensions);
    // Nothing of the staff file changes with a reassignment.
    EXPECT_NE(dir.Read("teacher.dat").find("a1abe"), std::string::npos);
}

// Stopped at any write, the reassignment stands whole after the next start
// or not at all: no school left with part of its entries under each key.
TEST_F(StaffCodesTest, AReassignmentStoppedAtAnyWriteIsWholeOrNotMade) {
    const Fixture f = MakeFixture();
    // Both files are joined, so a change made in one and not in the other matches neither the text
    // before nor the text after.
    auto files = [&] { return dir.Read("maindata.dat") + dir.Read("extend.dat"); };
    auto reassign = [&] { ReassignStaffKey(ws, "a1", "c1", nullptr); };
    WriteRecords(f, "a1");
    const std::string before = files();
    std::size_t writes = 0;
    {
        // With the largest possible limit nothing is cut off; this run only counts the writes, so
        // the loop below covers each of them without a fixed number.
        CrashAfterWritesForTesting count(std::numeric_limits<std::size_t>::max());
        reassign();
        writes = count.WritesSeen();
    }
    const std::string after = files();
    ASSERT_GE(writes, 7u);  // the journal, three students, two extension records, the removal

    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped at write " + std::to_string(stop + 1) + " of " + std::to_string(writes));
        // Stands outside the block with the crash object, so restoring the files doesn't use up
        // the allowed writes.
        WriteRecords(f, "a1");
        {
            CrashAfterWritesForTesting crash(stop);
            fakes.prompter.answers = {MsgAnswer::Ok};  // the student file could not be written
            // A cut-off write may end the program by this exception or let the call return. Both
            // count as a stop, and only the files left on disk matter.
            try {
                reassign();
            } catch (const ProgramEndRequested&) {
            }
        }
        fakes.prompter.answers.clear();
        fakes.prompter.messages.clear();
        // A new workspace knows nothing of the broken-off change, so finishing it must rest on
        // what is found in the folder.
        Workspace next;
        next.paths.WorkingDir = dir.Path();
        next.platform = fakes.Wire();
        fakes.prompter.answers = {MsgAnswer::Ok};
        const bool finished = FinishInterruptedChanges(next).finished > 0;
        // Either outcome is right: before the journal is complete the old state stands, afterwards
        // the change is carried through.
        EXPECT_TRUE(files() == before || files() == after);
        // Only a reassignment the start finished is told, once.
        EXPECT_EQ(fakes.prompter.messages.size(), finished ? 1u : 0u);
        fakes.prompter.answers.clear();
        fakes.prompter.messages.clear();
    }
}

TEST_F(StaffCodesTest, AReassignmentToNowhereOrByAWorkstationThatSendsRequestsWritesNothing) {
    const Fixture f = MakeFixture();
    WriteRecords(f, "a1");
    const std::string before = dir.Read("maindata.dat") + dir.Read("extend.dat");
    // The four pairs are the same key twice, an unknown target, an unknown source and an empty
    // target.
    for (auto [from, to] : {std::pair{"a1", "a1"}, {"a1", "q7"}, {"q7", "a1"}, {"a1", ""}}) {
        const StaffReassignResult result = ReassignStaffKey(ws, from, to, nullptr);
        EXPECT_FALSE(result.done) << from << "->" << to;
        EXPECT_FALSE(result.message.empty());
    }
    // With this status the workstation may not write the records itself, so even a valid pair is
    // turned down.
    ws.paths.NetUserStatus = "Edit";
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_FALSE(ReassignStaffKey(ws, "a1", "c1", nullptr).done);
    // An empty queue shows that the refusal was put to the user as a message.
    EXPECT_TRUE(fakes.prompter.answers.empty());
    EXPECT_EQ(dir.Read("maindata.dat") + dir.Read("extend.dat"), before);
}

TEST_F(StaffCodesTest, TheExemptMarkRoundTripsThroughTheFile) {
    const std::string before = dir.Read("teacher.dat");
    // The '*' takes the place of the blank that fills up the short code, so the line keeps its
    // length and a second toggle restores the file exactly.
    ASSERT_TRUE(ToggleStaffExempt(ws, "b1").done);
    EXPECT_EQ(dir.Read("teacher.dat"),
              "a1abe \r\nb1bob*\r\nc1cat \r\nn1none\r\no1offi*\r\nr1rmvd\r\nzzzzzz\r\n");
    // The mark is part of the code in the table too, and the list shows it the same way.
    EXPECT_EQ(ws.staff.FindKey("b1")->code, "bob*");
    const std::vector<StaffListEntry> entries = StaffListEntries(ws.staff);
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [](const StaffListEntry& e) { return e.text == "bob*" && e.key == "b1"; }));
    ASSERT_TRUE(ToggleStaffExempt(ws, "b1").done);
    EXPECT_EQ(dir.Read("teacher.dat"), before);
}

TEST_F(StaffCodesTest, RemovingRewritesTheFileFromTheTableAndRefusesTheReservedCodes) {
    for (const char* key : {"n1", "o1", "r1"}) {
        const StaffFileChange refused = RemoveStaffMember(ws, key);
        EXPECT_FALSE(refused.done);
        EXPECT_NE(refused.message.find("has special meaning to the VRS software. It cannot be deleted."),
                  std::string::npos);
    }
    // The message names the code without its exempt mark, though the table holds "offi*".
    EXPECT_EQ(RemoveStaffMember(ws, "o1").message,
              "\"offi\" has special meaning to the VRS software. It cannot be deleted.");
    // A stray line after the end line is no staff member and does not come back.
    dir.Write("teacher.dat", dir.Read("teacher.dat") + "q1left\r\n");
    ASSERT_TRUE(RemoveStaffMember(ws, "a1").done);
    // The lines are written from the table in their old order, with the end line last.
    EXPECT_EQ(dir.Read("teacher.dat"), "b1bob \r\nc1cat \r\nn1none\r\no1offi*\r\nr1rmvd\r\nzzzzzz\r\n");
    EXPECT_EQ(ws.staff.FindKey("a1"), nullptr);
}

TEST(PrintStaffCodes, ThreeColumnsOf47AndTheRestOnTheNextPage) {
    test::RecordingPrintSurface printer;
    SettingsState settings;
    settings.PageWidth = printer.pageWidth;
    PagePrinter page(printer, settings);
    std::vector<std::string> codes;
    // Gives c100 to c249, all different and of equal length, so each printed item can be traced to
    // one code.
    for (int i = 0; i < 150; ++i)
        codes.push_back("c" + std::to_string(100 + i));
    page.BeginSlipPage();
    page.PrintTopMargin();
    PrintStaffCodes(page, codes, "12-15-26");
    page.PrintPageFooter(0, true);

    std::map<std::string, test::RecordingPrintSurface::Item> printed;
    int headings = 0;
    for (const auto& item : printer.items) {
        if (item.text.starts_with("c1") || item.text.starts_with("c2")) {
            // The map is keyed by the text, so a code printed twice fails here, and the size check
            // below finds one left out.
            EXPECT_TRUE(printed.emplace(item.text, item).second) << item.text << " printed twice";
        }
        headings += item.text == " Current Active Teacher Codes150";
    }
    ASSERT_EQ(printed.size(), codes.size());
    // The heading carries the total of 150, not the number on its page, and is repeated on the
    // second page.
    EXPECT_EQ(headings, 2);
    struct Where {
        int index, page, x;
    };
    // Three columns of 47 hold 141 codes: 0 to 46 at x 1000, 47 to 93 at 2500 and 94 to 140 at
    // 4000. The nine left, from 141 on, start again in the first column of page 2. The rows picked
    // are mostly the first and last of a column, where a miscount would show.
    for (Where w : {Where{0, 1, 1000},
                    {46, 1, 1000},
                    {47, 1, 2500},
                    {94, 1, 4000},
                    {140, 1, 4000},
                    {141, 2, 1000},
                    {149, 2, 1000}}) {
        const auto& item = printed.at(codes[static_cast<std::size_t>(w.index)]);
        EXPECT_EQ(item.page, w.page) << w.index;
        EXPECT_EQ(item.x, w.x) << w.index;
    }
    // A row holds its three columns on one line.
    EXPECT_EQ(printed.at(codes[0]).y, printed.at(codes[47]).y);
    EXPECT_EQ(printed.at(codes[0]).y, printed.at(codes[94]).y);
    // The second page starts its rows at the same height as the first.
    EXPECT_EQ(printed.at(codes[141]).y, printed.at(codes[0]).y);
}

}  // namespace
}  // namespace varsen
