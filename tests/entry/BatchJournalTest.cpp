#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "EncoderFixture.h"
#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "entry/BatchJournal.h"
#include "entry/BatchRecovery.h"
#include "entry/EntryWindow.h"
#include "entry/FinishBatch.h"
#include "entry/SharedBatches.h"
#include "store/ChangeJournal.h"
#include "store/WorkspaceLogs.h"
#include "store/records/HistoryWalk.h"
#include "support/TempDir.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

class BatchJournalTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        ws.site.DoubleMinorRule = "y2";  // two minors in a week trigger a detention
        ws.site.CounselorAlert = "yes";
        // Two cells short of full: the entry with a further code spills first.
        std::vector<std::string> cells;
        for (int i = 0; i < 20; ++i)
            cells.push_back("DabA@X" + Day(40 + i));
        students[0].SetHistory(History(cells));
    }

    // The working folder as it was before "Done": only the staff file kept.
    void Reset() {
        ws.store.students.Close();
        ws.store.extensions.Close();
        for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path())) {
            if (entry.path().filename() != "teacher.dat")
                fs::remove_all(entry.path());
        }
        dir.Write("extend.dat", ExtensionRecord::Counter(1).Bytes());
        Open();
        if (publisher) {
            ws.paths.SharingPath = (dir / "shared").string() + "/";
            ws.paths.NetUserStatus = "Publish";
            ws.paths.UserId = "pat";
            // kim's batch, loaded into the grid (its entry is in the batch).
            dir.Write("shared/Alt/kim.del", GridDate(0) + "\tTheo Moss\tdef \tA\tLate\r\n");
        }
    }

    // The program started again on the same folder.
    std::unique_ptr<Workspace> Restart() {
        auto fresh = std::make_unique<Workspace>();
        fresh->platform = ws.platform;
        fresh->dates = ws.dates;
        fresh->site = ws.site;
        fresh->settings = ws.settings;
        fresh->paths = ws.paths;
        fresh->storeWindows = &windows;
        fresh->timers = &timers;
        fresh->StartUpTrace = false;
        EXPECT_EQ(LoadStaffTable(fresh->staff, dir.Path()), StaffFileStatus::Complete);
        EXPECT_EQ(fresh->store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        EXPECT_EQ(fresh->store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
        fresh->store.RecordCount = ws.store.RecordCount;
        return fresh;
    }

    // Every student's entries through the extension chain, and its
    // consequence byte and demerits.
    std::vector<std::string> Records() {
        std::unique_ptr<Workspace> w = Restart();
        std::vector<std::string> records;
        for (long n = 1; n <= static_cast<long>(students.size()); ++n) {
            const StudentRecord student(w->store.students.Read(n));
            std::string text = std::to_string(student.ConsequenceByte()) + " " + student.Demerits() + ":";
            HistoryWalk walk(student, w->store.extensions);
            while (walk.Next())
                text += " " + std::string(walk.Cell());
            records.push_back(text);
        }
        return records;
    }

    // The entries kept for entering again.
    std::vector<std::string> Kept(bool minorMode) {
        std::vector<std::string> kept;
        for (const NotEnteredEntry& entry : ReadNotEntered(ws, minorMode)) {
            const BatchEntry& e = entry.entry;
            kept.push_back(e.date + "|" + e.student + "|" + e.staffCode + "|" + e.codes);
        }
        return kept;
    }

    // What the user does after the start: takes the entries offered into the
    // grid and enters them.
    void EnterWhatIsOffered(Workspace& w, bool minorMode) {
        EntryGrid grid;
        if (!ReadNotEntered(w, minorMode).empty())
            fakes.prompter.answers = {MsgAnswer::Yes};
        OfferNotEntered(w, minorMode, grid);
        if (grid.HasEntry())
            FinishBatch(w, grid.Batch(), minorMode);
    }

    // "Done" with the disk gone part way: after the stop, what the program
    // would still do (a message, ending itself) is not what is tested.
    // The window's check for messages, which writes to the event log.
    std::function<void()> MessagesChecked() {
        return [this] { AppendEvent(ws, "Messages checked"); };
    }
    void StoppedFinish(const EntryBatch& batch, bool minorMode) {
        fakes.prompter.answers.assign(2, MsgAnswer::Ok);  // the record file could not be written
        Ends([&] { FinishBatch(ws, batch, minorMode, MessagesChecked()); });
        fakes.prompter.answers.clear();
        fakes.prompter.messages.clear();
    }

    bool publisher = false;
};

// The kill is put at every write "Done" makes in turn; the next start and
// the entries it offers leave every record as one "Done" without a stop does,
// no entry entered twice or lost, and only the entry that cannot be entered
// waiting in "Not Entered.txt".
TEST_F(BatchJournalTest, AStopAtAnyWriteOfDoneEndsWithEveryEntryEnteredOnce) {
    struct Case {
        std::string what;
        bool minorMode;
        bool publisher;
        std::vector<BatchEntry> entries;
    };
    const std::vector<Case> cases = {
        {"infractions",
         false,
         false,
         {{GridDate(2), "Ann Baker", "abc ", "AB", ""},
          {GridDate(1), "Theo Moss", "def ", "C", ""},
          {GridDate(0), "Ann Baker", "abc ", "D", ""},
          {GridDate(0), "Nobody Here", "abc ", "A", ""},
          {GridDate(0), "Mary Ann Lane", "def ", "0", ""},
          {GridDate(0), "[1003] Theo Moss", "abc ", "BCD", ""}}},
        {"minor infractions",
         true,
         false,
         {{GridDate(1), "Ann Baker", "abc ", "PQ", ""},
          {GridDate(0), "Theo Moss", "def ", "P", ""},
          {GridDate(0), "Ann Baker", "def ", "Q", ""},
          {GridDate(0), "Nobody Here", "abc ", "P", ""}}},
        {"the publisher's batch with another user's loaded into it",
         false,
         true,
         {{GridDate(0), "Theo Moss", "def ", "A", ""},
          {GridDate(1), "Ann Baker", "abc ", "B", ""},
          {GridDate(0), "Nobody Here", "abc ", "C", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        publisher = c.publisher;
        const EntryBatch batch{c.entries};
        Reset();
        const std::vector<std::string> before = Records();

        std::size_t writes = 0;
        {
            CrashAfterWritesForTesting count(std::numeric_limits<std::size_t>::max());
            ASSERT_EQ(FinishBatch(ws, batch, c.minorMode, MessagesChecked()).status, FinishStatus::Done);
            writes = count.WritesSeen();
        }
        const std::vector<std::string> expected = Records();
        const std::vector<std::string> expectedKept = Kept(c.minorMode);
        ASSERT_EQ(expectedKept.size(), 1u);
        ASSERT_GT(writes, 5u);

        for (std::size_t stop = 0; stop < writes; ++stop) {
            SCOPED_TRACE("stopped at write " + std::to_string(stop + 1) + " of " + std::to_string(writes));
            Reset();
            {
                CrashAfterWritesForTesting crash(stop);
                StoppedFinish(batch, c.minorMode);
                ASSERT_TRUE(crash.Crashed());
            }
            std::unique_ptr<Workspace> next = Restart();
            const StoppedBatch stopped = CompleteStoppedBatch(*next);
            EXPECT_TRUE(stopped.uncertain.empty());
            if (!stopped.found) {
                // Stopped before the batch was in its journal: nothing was
                // written, and the user enters the batch again. The journal
                // is the first write of "Done".
                EXPECT_EQ(stop, 0u) << "a stop after the first write of Done left no trace of the batch";
                ASSERT_EQ(Records(), before);
                FinishBatch(*next, batch, c.minorMode);
            } else {
                EXPECT_TRUE(stopped.completed);
                if (c.publisher) {
                    EXPECT_EQ(HandBackLoadedBatches(*next, false), 0);  // kim's batch is not entered again
                }
                EnterWhatIsOffered(*next, c.minorMode);
            }
            EXPECT_EQ(Records(), expected);
            EXPECT_EQ(Kept(c.minorMode), expectedKept);
            EXPECT_FALSE(fs::exists(dir / "Batch Journal.txt"));
            if (HasFailure())
                return;
        }
    }
}

// A workstation that leaves its batch for the publisher: after a stop the
// batch is with the publisher exactly once, or offered again when it never
// got there.
TEST_F(BatchJournalTest, AStopWhileTheBatchIsLeftForThePublisherLeavesItThereOnce) {
    const EntryBatch batch{
        {{GridDate(0), "Ann Baker", "abc ", "AB", ""}, {GridDate(1), "Theo Moss", "def ", "C", ""}}};
    auto waiting = [this] {
        std::vector<std::string> lines;
        std::error_code ec;
        for (const fs::directory_entry& file : fs::directory_iterator(dir / "shared" / "Alt", ec)) {
            const std::vector<std::string> held =
                ReadTextLines(file.path()).value_or(std::vector<std::string>{});
            EXPECT_EQ(file.path().extension(), ".put") << file.path();
            lines.insert(lines.end(), held.begin(), held.end());
        }
        return lines;
    };
    auto leaving = [this] {
        // The shared folder stands: a batch is never left in one made anew.
        fs::create_directories(dir / "shared");
        ws.paths.SharingPath = (dir / "shared").string() + "/";
        ws.paths.NetUserStatus = "Edit";
        ws.paths.UserId = "kim";
    };
    Reset();
    leaving();
    std::size_t writes = 0;
    {
        CrashAfterWritesForTesting count(std::numeric_limits<std::size_t>::max());
        ASSERT_EQ(FinishBatch(ws, batch, false, MessagesChecked()).sharedBatchError, 0);
        writes = count.WritesSeen();
    }
    const std::vector<std::string> expected = waiting();
    ASSERT_EQ(expected.size(), 3u);

    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped at write " + std::to_string(stop + 1) + " of " + std::to_string(writes));
        Reset();
        leaving();
        {
            CrashAfterWritesForTesting crash(stop);
            StoppedFinish(batch, false);
        }
        std::unique_ptr<Workspace> next = Restart();
        const StoppedBatch stopped = CompleteStoppedBatch(*next);
        EXPECT_TRUE(stopped.uncertain.empty());
        if (!stopped.found) {
            EXPECT_EQ(stop, 0u) << "a stop after the first write of Done left no trace of the batch";
            FinishBatch(*next, batch, false);
        } else
            EnterWhatIsOffered(*next, false);
        EXPECT_EQ(waiting(), expected);
        EXPECT_TRUE(Kept(false).empty());
        if (HasFailure())
            return;
    }
}

// What the start finds of the batch's change tells whether its entry went
// in: the change written (entered), never written (kept for entering again),
// written but its records changed since by another hand (neither: the user
// is told and looks first). A journal of an earlier version, with a
// "Writing" mark before each line's own write, is still told by its record.
TEST_F(BatchJournalTest, WhatTheStartFindsOfTheChangeTellsWhetherTheEntryWentIn) {
    Open();
    const EntryBatch batch{{{GridDate(0), "Theo Moss", "def ", "A", ""}}};
    const std::string held = OnDisk(3).Bytes();
    StudentRecord changed = OnDisk(3);
    changed.SetCell(0, Cell("DcdA1X", today));
    enum Stage { NotWritten, JournalOnly, Written, ChangedSince, EarlierVersion };
    struct Case {
        std::string what;
        Stage stage;
        std::string cellAfter;  // the newest cell of record 3 once the start is done
        std::size_t kept;
        std::size_t uncertain;
    };
    const std::vector<Case> cases = {
        {"the change never written", NotWritten, OnDisk(3).Cell(0), 1, 0},
        {"the journal written, the records not yet", JournalOnly, changed.Cell(0), 0, 0},
        {"the change written", Written, changed.Cell(0), 0, 0},
        {"the records changed since", ChangedSince, OnDisk(3).Cell(0), 0, 1},
        {"an earlier version's line written", EarlierVersion, changed.Cell(0), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        const fs::path file = dir / "Batch Journal.txt";
        BatchJournal journal{OwnFile(file)};
        JournalHeader header;
        header.heading = "--- heading ---";
        ASSERT_EQ(journal.Begin(header, batch), 0);
        if (c.stage == EarlierVersion) {
            ws.store.students.Write(3, changed.Bytes());
            ASSERT_EQ(AppendTextLines(file, {"Line\t0", "Built\t1",
                                             "Writing\t0\t3\t" + RecordFingerprint(held) + "\t" +
                                                 RecordFingerprint(changed.Bytes()) + "\tDB\t1"}),
                      0);
        } else {
            JournalledChange change(ws, "Done: a test batch");
            ASSERT_EQ(journal.Built(BuildEntryLines(ws, batch)), 0);
            ws.store.students.Write(3, changed.Bytes());
            ASSERT_EQ(journal.Entered(0), 0);
            if (c.stage == JournalOnly || c.stage == ChangedSince) {
                CrashAfterWritesForTesting crash(1);  // the journal, and no record
                fakes.prompter.answers = {MsgAnswer::Ok};
                EXPECT_TRUE(Ends([&] { journal.Commit(change); }));
                fakes.prompter.messages.clear();
            } else if (c.stage == Written) {
                ASSERT_EQ(journal.Commit(change), 0);
            }
        }
        if (c.stage == ChangedSince)
            dir.Write("maindata.dat", dir.Read("maindata.dat").replace(2 * kStudentRecordLength, 5, "Other"));

        std::unique_ptr<Workspace> next = Restart();
        const StoppedBatch stopped = CompleteStoppedBatch(*next);
        EXPECT_TRUE(stopped.completed);
        EXPECT_EQ(stopped.kept.size(), c.kept);
        EXPECT_EQ(Kept(false).size(), c.kept);
        EXPECT_EQ(OnDisk(3).Cell(0), c.cellAfter);
        EXPECT_EQ(fs::exists(dir / "Batch Journal.txt.bad"), c.stage == ChangedSince);
        ASSERT_EQ(stopped.uncertain.size(), c.uncertain);
        if (c.kept + c.uncertain == 0) {
            EXPECT_EQ(stopped.message, "");
            continue;
        }
        EXPECT_TRUE(stopped.message.starts_with(
            "The program stopped while a batch of infractions was being entered."));
        if (c.uncertain > 0) {
            EXPECT_NE(stopped.message.find("Whether this entry went in cannot be told. Please look at the "
                                           "student's record before entering it again:\n    " +
                                           GridDate(0) + "  Theo Moss  def  A\n"),
                      std::string::npos)
                << stopped.message;
        } else {
            EXPECT_NE(
                stopped.message.find(" 1 of its 1 entries was not entered: it is kept in \"Not "
                                     "Entered.txt\", and the entry window offers it when it next opens."),
                std::string::npos)
                << stopped.message;
        }
    }
}

// However many entries a batch holds, and whether a history spills into the
// extension file or not, "Done" waits for the disk twice: for its journal
// (the file and its name in one flush of the file system), then for the
// records it wrote.
TEST_F(BatchJournalTest, DoneWaitsForTheDiskAFixedNumberOfTimesWhateverItsSize) {
    struct Case {
        std::size_t size;
        bool spills;  // Ann Baker's history, two cells short of full, takes three codes
    };
    for (const Case c : {Case{1, false}, Case{16, false}, Case{1, true}, Case{16, true}}) {
        SCOPED_TRACE(std::to_string(c.size) + (c.spills ? " spilling" : ""));
        Reset();
        EntryBatch batch;
        for (std::size_t i = 0; i < c.size; ++i)
            batch.entries.push_back({GridDate(static_cast<int>(i)), i % 2 ? "Theo Moss" : "Mary Ann Lane",
                                     "abc ", std::string(1, "ABCD"[i % 4]), ""});
        if (c.spills)
            batch.entries.push_back({GridDate(0), "Ann Baker", "abc ", "ABC", ""});
        const auto extensionsBefore = fs::file_size(dir / "extend.dat");
        CountFlushesForTesting flushes;
        const FinishResult result = FinishBatch(ws, batch, false);
        EXPECT_EQ(result.entered, static_cast<int>(batch.entries.size()));
        EXPECT_EQ(fs::file_size(dir / "extend.dat") > extensionsBefore, c.spills);
        EXPECT_EQ(flushes.Flushes(), 2u);
        EXPECT_FALSE(fs::exists(dir / "Batch Journal.txt"));
    }
}

// "Done" writes nothing while the journal of a stopped batch waits, or when
// its own journal cannot be written; the window keeps the entries.
TEST_F(BatchJournalTest, DoneWithoutAJournalEntersNothing) {
    Open();
    const EntryBatch batch{{{GridDate(0), "Theo Moss", "def ", "A", ""}}};
    struct Case {
        std::string what;
        std::string blocker;  // a file or folder standing in the way
        FinishStatus status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a stopped batch's journal waits", "Batch Journal.txt", FinishStatus::JournalWaiting,
         "An earlier batch that was stopped part way has not been completed yet (\"Batch Journal.txt\" in "
         "the "
         "data folder). Please close the program and start it again, which completes it. Nothing was "
         "entered."},
        {"the journal cannot be written",
         AtomicWriteTempPath(dir / "Batch Journal.txt").filename().string() + "/x",
         FinishStatus::JournalNotWritten,
         "The batch could not be entered: its journal \"Batch Journal.txt\" could not be written in the data "
         "folder (Path/File access error). Nothing was entered."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write(c.blocker, "x");
        const FinishResult result = FinishBatch(ws, batch, false);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(OnDisk(3).Cell(0), kEmptyHistoryCell);
        EXPECT_EQ(timers.calls, "");
        fs::remove_all(dir / fs::path(c.blocker).begin()->string());
    }
}

// The journal of a stopped batch is read as any file from outside: the
// folder it names for the batch left for the publisher, and the other users'
// batches it names as loaded, are trusted only in the batch folder of this
// workstation's shared folder. A journal naming another folder touches no
// file there: its entry cannot be told to be with the publisher, and is
// told as such.
TEST_F(BatchJournalTest, AStoppedBatchTouchesNoFileOutsideTheBatchFolder) {
    Reset();
    ws.paths.SharingPath = (dir / "shared").string() + "/";
    ws.paths.NetUserStatus = "Edit";
    ws.paths.UserId = "kim";
    const EntryBatch batch{{{GridDate(0), "Theo Moss", "def ", "A", ""}}};
    TempDir outside;
    outside.Write("kim.wrk", JoinCrlf(BatchFileLines(ws, batch, false)));
    outside.Write("pat.del", "another user's batch\r\n");
    const std::string before = outside.Read("kim.wrk") + "|" + outside.Read("pat.del");
    dir.Write("Batch Journal.txt",
              "Varsen batch journal 1\r\nMode\tinfractions\r\nHeading\t--- kim ---\r\n"
              "Leaves\tkim\t" +
                  outside.Path().string() + "\r\nLoaded\t" + (outside / "pat.del").string() + "\r\nEntry\t" +
                  GridDate(0) + "\tTheo Moss\tdef \tA\r\nBegun\r\nLeaving\r\n");
    const std::vector<std::string> records = Records();

    std::unique_ptr<Workspace> next = Restart();
    const StoppedBatch stopped = CompleteStoppedBatch(*next);
    EXPECT_FALSE(stopped.leftForPublisher);
    EXPECT_EQ(stopped.uncertain.size(), 1u);
    EXPECT_EQ(stopped.loadedLeft, 0u);
    EXPECT_EQ(fs::exists(outside / "kim.wrk") ? outside.Read("kim.wrk") + "|" + outside.Read("pat.del") : "",
              before);
    EXPECT_FALSE(fs::exists(outside / "kim.put"));
    EXPECT_EQ(Records(), records);
    const std::vector<std::string> log = Lines("Log.dat");
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("pat.del, which is no batch of the shared folder; it was left alone") !=
               std::string::npos;
    })) << ::testing::PrintToString(log);
}

// A journal waits while the student file is not open; one that is no
// journal is put aside, and the user told.
TEST_F(BatchJournalTest, AnUnreadableJournalIsPutAside) {
    dir.Write("Batch Journal.txt", "not a journal\r\n");
    EXPECT_FALSE(CompleteStoppedBatch(ws).completed);
    EXPECT_TRUE(fs::exists(dir / "Batch Journal.txt"));

    Open();
    const StoppedBatch stopped = CompleteStoppedBatch(ws);
    EXPECT_TRUE(stopped.damaged);
    EXPECT_EQ(
        stopped.message,
        "The journal of a batch that was stopped part way, \"Batch Journal.txt\", could not be read. It "
        "was kept as \"Batch Journal.txt.damaged\". Some entries of that batch may be missing from the "
        "students' records.");
    EXPECT_FALSE(fs::exists(dir / "Batch Journal.txt"));
    EXPECT_EQ(Lines("Batch Journal.txt.damaged"), std::vector<std::string>{"not a journal"});
}

}  // namespace
}  // namespace varsen::test
