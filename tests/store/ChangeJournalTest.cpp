#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/ChangeJournal.h"
#include "store/JournalFormat.h"
#include "store/RequestOutbox.h"
#include "store/StoppedChanges.h"
#include "store/StoreFilesFixture.h"

namespace varsen::test {
namespace {

class ChangeJournalTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ws.requests = &requests;
        dir.Write("list.dat", "abc b1001\r\n");
        OpenStudents({Student("Abbott Amy", "1"), Student("Baker Bo", "2"), Marker()}, 2);
    }
    // A change of both students, a new extension record and list.dat, with a request.
    void Change(JournalledChange& change) {
        change.TellWhenFinished("Told once.");
        change.Rewrite(kSlipListFile, {"done"});
        for (long n : {1, 2}) {
            StudentRecord record(ws.store.students.Read(n));
            record.SetCell(0, "DabA1X" + ws.dates.dj);
            ASSERT_EQ(ws.store.students.Write(n, record.Bytes()), 0);
        }
        ASSERT_EQ(ws.store.extensions.Write(2, ExtensionRecord::Counter(7).Bytes()), 0);
        QueueRequest(ws, "EVE", "kim", {"x"});
    }
    std::string Files() const {
        return dir.Read("maindata.dat") + dir.Read("extend.dat") + dir.Read("list.dat");
    }
    // A fresh folder where the change was stopped once its journal was
    // written, before any record: the journal stands for the next start.
    void StopAfterTheJournal() {
        std::filesystem::remove(dir / "Log.dat");
        std::filesystem::remove(dir / "maindata.journal.bad");
        SetUp();
        {
            JournalledChange change(ws, "Test: a change");
            Change(change);
            CrashAfterWritesForTesting crash(1);  // the journal, and nothing after it
            fakes.prompter.answers = {MsgAnswer::Ok};
            EXPECT_TRUE(Ends([&] { change.Commit(); }));
        }
        fakes.prompter.messages.clear();
    }

    // The user was told once, by the start that set its journal aside, that
    // the change `what` did not happen.
    void ExpectToldNotDone(const std::string& what) {
        const std::vector<std::string> told = MessageTexts();
        ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
        EXPECT_NE(told[0].find("while it was writing a change of many records (" + what +
                               "), and it could not be completed"),
                  std::string::npos)
            << told[0];
        fakes.prompter.messages.clear();
    }

    RecordingRequests requests;
};

// A change not committed leaves nothing behind: the files, what the open
// files read, the count, the current student; its request is never sent.
TEST_F(ChangeJournalTest, AChangeNotCommittedLeavesEverythingAsItWas) {
    const std::string before = Files();
    ws.store.CurrentRecordNumber = 1;
    ws.store.CurrentStudent = StudentRecord(ws.store.students.Read(1));
    const StudentRecord current = ws.store.CurrentStudent;
    {
        JournalledChange change(ws, "Test: dropped");
        Change(change);
        ws.store.RecordCount = 5;
        ws.store.CurrentStudent.SetStudentName("Somebody Else");
        EXPECT_EQ(ws.store.extensions.Count(), 2);  // the change reads its own writes
        EXPECT_EQ(Files(), before);                 // and nothing reaches the disk before it is written
    }
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(ws.store.students.Read(1), dir.Read("maindata.dat").substr(0, kStudentRecordLength));
    EXPECT_EQ(ws.store.extensions.Count(), 1);
    EXPECT_EQ(ws.store.RecordCount, 2);
    EXPECT_EQ(ws.store.CurrentStudent, current);
    EXPECT_TRUE(requests.sent.empty());
    EXPECT_EQ(&ws.Requests(), &requests);

    // Committed, the same change is on the disk whole, the journal gone, the request sent.
    JournalledChange change(ws, "Test: written");
    Change(change);
    ASSERT_EQ(change.Commit(), 0);
    EXPECT_NE(Files(), before);
    EXPECT_EQ(Lines("list.dat"), std::vector<std::string>{"done"});
    EXPECT_EQ(requests.sent.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "maindata.journal"));
}

// A journal whose files were written since by another hand, or that is
// damaged, is never played over them: it is kept as ".bad", the event log
// says why, and the user is told when the change asked for it.
TEST_F(ChangeJournalTest, AJournalThatNoLongerFitsIsSetAsideAndNothingIsWritten) {
    struct Case {
        std::string what;
        std::string file;  // what is done to it after the journal is written
        std::string bytes;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"a record written since", "maindata.dat", Student("Cole Cy").Bytes(),
         "record 1 of maindata.dat no longer holds what it changed"},
        {"the extension file grown since", "extend.dat",
         ExtensionRecord::Counter(1).Bytes() + ExtensionRecord::Counter(3).Bytes(),
         "record 2 of extend.dat no longer holds what it changed"},
        {"list.dat rewritten since", "list.dat", "xyz a1002\r\n", "list.dat no longer holds what it changed"},
        {"the journal cut short", "maindata.journal", "", "its journal is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StopAfterTheJournal();
        const std::string journal = dir.Read("maindata.journal");
        if (c.file == "maindata.journal")
            dir.Write(c.file, journal.substr(0, journal.size() / 2));
        else
            dir.Write(c.file, c.bytes);
        const std::string before = Files();

        Workspace next;
        WireWorkspace(next);
        fakes.prompter.answers = {MsgAnswer::Ok};
        const InterruptedChanges done = FinishInterruptedChanges(next);
        EXPECT_EQ(done.setAside, 1);
        EXPECT_EQ(done.finished, 0);
        EXPECT_EQ(Files(), before);
        EXPECT_FALSE(std::filesystem::exists(dir / "maindata.journal"));
        EXPECT_TRUE(std::filesystem::exists(dir / "maindata.journal.bad"));
        const std::vector<std::string> log = Lines("Log.dat");
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("that was interrupted was not finished, " + c.why +
                              "; its journal was kept as maindata.journal.bad"),
                  std::string::npos)
            << log[0];
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{SetAsideMessage("Test: a change", c.why)});
        fakes.prompter.messages.clear();
    }
}

// A change of the record a cut went through (the student file ends part-way
// into it), stopped once its journal is written: the record reads as the
// bytes the cut left, as the change found it, and the next start finishes
// the change.
TEST_F(ChangeJournalTest, AChangeOfTheRecordACutWentThroughIsFinished) {
    ws.store.students.Close();
    std::filesystem::resize_file(dir / "maindata.dat", 2 * kStudentRecordLength + 100);
    ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
    const std::string cut = dir.Read("maindata.dat");
    {
        JournalledChange change(ws, "Test: the cut record");
        ASSERT_EQ(ws.store.students.Write(3, Marker().Bytes()), 0);
        CrashAfterWritesForTesting crash(1);  // the journal, and nothing after it
        fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_TRUE(Ends([&] { change.Commit(); }));
    }
    fakes.prompter.messages.clear();
    ASSERT_EQ(dir.Read("maindata.dat"), cut);

    const InterruptedChanges done = NextStart();
    EXPECT_EQ(done.finished, 1);
    EXPECT_EQ(done.setAside, 0);
    // The change asked for no words of its own: it is told once, in the words every finished change shares.
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{FinishedChangeText("Test: the cut record")});
    EXPECT_EQ(dir.Read("maindata.dat"), cut.substr(0, 2 * kStudentRecordLength) + Marker().Bytes());
    EXPECT_FALSE(std::filesystem::exists(dir / "maindata.journal"));
    EXPECT_FALSE(std::filesystem::exists(dir / "maindata.journal.bad"));
}

// A journal the earlier version left (each record whole in hexadecimal, no
// check sum) is finished at the next start like one of this version.
TEST_F(ChangeJournalTest, AJournalTheEarlierVersionLeftIsFinished) {
    const auto hex = [](std::string_view bytes) {
        std::string out;
        for (unsigned char c : bytes) {
            out += "0123456789abcdef"[c >> 4];
            out += "0123456789abcdef"[c & 0xF];
        }
        return out;
    };
    StudentRecord changed(ws.store.students.Read(1));
    changed.SetCell(0, "DabA1X" + ws.dates.dj);
    ws.store.students.Close();
    ws.store.extensions.Close();
    dir.Write("maindata.journal",
              "Varsen change journal 1\r\n"
              "Change\tTest: a change of the earlier version\r\n"
              "Record\tS\t1\t" +
                  hex(dir.Read("maindata.dat").substr(0, kStudentRecordLength)) + "\t" +
                  hex(changed.Bytes()) + "\r\n" + "Record\tE\t2\t-\t" +
                  hex(ExtensionRecord::Counter(7).Bytes()) + "\r\n" + "Text\tlist.dat\t" +
                  hex("abc b1001\r\n") + "\t" + hex("done\r\n") + "\r\n" + "Written\t3\r\n");

    const InterruptedChanges done = NextStart();
    EXPECT_EQ(done.finished, 1);
    EXPECT_EQ(done.setAside, 0);
    EXPECT_EQ(OnDisk(1), changed);
    EXPECT_EQ(dir.Read("extend.dat").substr(kExtensionRecordLength), ExtensionRecord::Counter(7).Bytes());
    EXPECT_EQ(Lines("list.dat"), std::vector<std::string>{"done"});
    EXPECT_FALSE(std::filesystem::exists(dir / "maindata.journal"));
    const std::vector<std::string> log = Lines("Log.dat");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Test: a change of the earlier version that was interrupted was finished"),
              std::string::npos)
        << log[0];
}

// A journal the version before left (each record as it stood, escaped, and
// the runs the change puts in it; a check sum) is finished at the next start
// like one of this version; one whose record was written since is set
// aside, and the user told.
TEST_F(ChangeJournalTest, AJournalOfTheVersionBeforeIsFinishedWhereItStillFits) {
    const auto escaped = [](std::string_view bytes) {
        std::string out;
        for (char c : bytes) {
            const std::string_view escape = c == '\\'   ? "\\\\"
                                            : c == '\t' ? "\\t"
                                            : c == '\r' ? "\\r"
                                            : c == '\n' ? "\\n"
                                                        : "";
            out += escape.empty() ? std::string(1, c) : std::string(escape);
        }
        return out;
    };
    StudentRecord changed(ws.store.students.Read(1));
    changed.SetCell(0, "DabA1X" + ws.dates.dj);
    const std::string stood = ws.store.students.Read(1);
    // The whole record is one run of the change, from its first byte.
    std::string journal =
        "Varsen change journal 2\r\nChange\tTest: a change of the version before\r\nPatch\tS\t1\t" +
        escaped(stood) + "\t0\t" + escaped(changed.Bytes()) + "\r\nPatch\tE\t2\t-\t0\t" +
        escaped(ExtensionRecord::Counter(7).Bytes()) + "\r\n";
    journal += "Written\t2\t" + JournalSum(journal) + "\r\n";
    ws.store.students.Close();
    ws.store.extensions.Close();

    for (const bool writtenSince : {false, true}) {
        SCOPED_TRACE(writtenSince ? "a record written since" : "the files as the change found them");
        std::filesystem::remove(dir / "Log.dat");
        dir.Write("maindata.dat", (writtenSince ? Student("Cole Cy").Bytes() : stood) +
                                      dir.Read("maindata.dat").substr(kStudentRecordLength));
        dir.Write("extend.dat", dir.Read("extend.dat").substr(0, kExtensionRecordLength));
        dir.Write("maindata.journal", journal);
        const std::string before = Files();

        fakes.prompter.answers = {MsgAnswer::Ok};
        const InterruptedChanges done = NextStart();
        EXPECT_EQ(done.finished, writtenSince ? 0 : 1);
        EXPECT_EQ(done.setAside, writtenSince ? 1 : 0);
        if (writtenSince) {
            ExpectToldNotDone("Test: a change of the version before");
            EXPECT_EQ(Files(), before);
            EXPECT_TRUE(std::filesystem::exists(dir / "maindata.journal.bad"));
        } else {
            EXPECT_EQ(OnDisk(1), changed);
            EXPECT_EQ(dir.Read("extend.dat").substr(kExtensionRecordLength),
                      ExtensionRecord::Counter(7).Bytes());
        }
        EXPECT_FALSE(std::filesystem::exists(dir / "maindata.journal"));
        const std::vector<std::string> log = Lines("Log.dat");
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(writtenSince ? "no longer holds what it changed"
                                           : "that was interrupted was finished"),
                  std::string::npos)
            << log[0];
    }
}

// A journal torn inside, its length whole (a block of it that never reached
// the disk, one byte of a record changed), is damaged: set aside, nothing
// written.
TEST_F(ChangeJournalTest, AJournalTornInsideIsSetAside) {
    struct Case {
        std::string what;
        std::function<void(std::string&)> tear;
    };
    const std::vector<Case> cases = {
        {"a block of zeros", [](std::string& j) { std::fill_n(j.begin() + j.size() / 3, 64, '\0'); }},
        {"one byte of a record changed",
         [](std::string& j) {
             // The last byte the change puts in the record.
             const std::size_t at = j.find("\r\n", j.find("Patch\tS\t1\t")) - 1;
             j[at] = j[at] == 'x' ? 'y' : 'x';
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StopAfterTheJournal();
        std::string journal = dir.Read("maindata.journal");
        ASSERT_NE(journal.find("Patch\tS\t1\t"), std::string::npos);
        c.tear(journal);
        dir.Write("maindata.journal", journal);
        const std::string before = Files();

        fakes.prompter.answers = {MsgAnswer::Ok};
        const InterruptedChanges done = NextStart();
        EXPECT_EQ(done.setAside, 1);
        EXPECT_EQ(done.finished, 0);
        EXPECT_EQ(Files(), before);
        EXPECT_TRUE(std::filesystem::exists(dir / "maindata.journal.bad"));
        const std::vector<std::string> log = Lines("Log.dat");
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("its journal is damaged"), std::string::npos) << log[0];
        fakes.prompter.messages.clear();
    }
}

// A journal is summed as it is written, piece by piece: however its bytes
// are cut, the sum is that of the whole, and the same as that of the
// journals earlier runs left on the disk.
TEST(JournalSum, IsTheSumOfTheWholeHoweverTheBytesAreCut) {
    std::string bytes;
    for (int i = 0; i < 100; ++i)
        bytes += "Patch\tS\t" + std::to_string(i) + "\r\n";
    ASSERT_EQ(bytes.size(), 1190u);
    EXPECT_EQ(JournalSum(""), "c0d7f80e0fb7fd25");
    EXPECT_EQ(JournalSum("Varsen change journal 2\r\n"), "7a7ad735d9fea0df");
    EXPECT_EQ(JournalSum(bytes), "0149d06622700c92");

    // Pieces of these lengths, over and over, the last one what is left.
    const std::vector<std::vector<std::size_t>> cuts = {
        {1190}, {0, 1190}, {1}, {31}, {32}, {33}, {7, 0, 64, 3}, {1000, 190}, {31, 1, 32, 33},
    };
    for (const std::vector<std::size_t>& cut : cuts) {
        for (const std::size_t size : {std::size_t{0}, std::size_t{20}, std::size_t{64}, std::size_t{1190}}) {
            const std::string_view whole = std::string_view(bytes).substr(0, size);
            SCOPED_TRACE("first piece " + std::to_string(cut[0]) + ", " + std::to_string(size) + " bytes");
            SumOfPieces sum;
            std::string_view left = whole;
            for (std::size_t i = 0; !left.empty(); ++i) {
                const std::size_t n = std::min(cut[i % cut.size()], left.size());
                sum.Add(left.substr(0, n));
                left.remove_prefix(n);
            }
            EXPECT_EQ(SumText(sum.Digits()), SumText(SumOf(whole)));
        }
    }
}

// A journal too long for one piece (a text file of some hundred kilobytes
// rewritten) is written whole: stopped after it, the next start finishes the
// change. A disk that fills while it is written fails the change, which
// leaves the files as they were and no journal.
TEST_F(ChangeJournalTest, AJournalOfManyPiecesIsWrittenWholeOrNotAtAll) {
    const std::vector<std::string> lines(20000, "abc b1001 a line of a long list");
    const auto change = [&](JournalledChange& c) {
        c.Rewrite(kSlipListFile, lines);
        StudentRecord record(ws.store.students.Read(2));
        record.SetStudentNumber("9");
        ASSERT_EQ(ws.store.students.Write(2, record.Bytes()), 0);
    };
    const std::string before = Files();
    {
        JournalledChange c(ws, "Test: a long list");
        change(c);
        FailWritesAfterForTesting full(300000);
        EXPECT_EQ(c.Commit(), kDiskFull);
    }
    EXPECT_EQ(Files(), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "maindata.journal"));

    {
        JournalledChange c(ws, "Test: a long list");
        change(c);
        CrashAfterWritesForTesting crash(1);  // the journal, and nothing after it
        fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_TRUE(Ends([&] { c.Commit(); }));
    }
    ASSERT_GT(dir.Read("maindata.journal").size(), 1000000u);
    EXPECT_EQ(Files(), before);
    const InterruptedChanges done = NextStart();
    EXPECT_EQ(done.finished, 1);
    EXPECT_EQ(done.setAside, 0);
    EXPECT_EQ(Lines("list.dat"), lines);
    EXPECT_EQ(TrimBlanks(OnDisk(2).StudentNumber()), "9");
}

// Lines appended to a text file and a folder of the notes folder renamed
// are steps of the change, also when a change begun inside it asks for
// them: stopped at any write, the next start leaves the record, the file and
// the folder all as they were or all changed. The renames of a change are
// apart from each other, and one whose two names both exist by the next
// start no longer fits: its journal is set aside, and the user told.
TEST_F(ChangeJournalTest, AppendedLinesAndRenamesAreStepsOfTheChange) {
    namespace fs = std::filesystem;
    const fs::path notes = dir / "NotesVRS08", from = notes / "1", to = notes / "2";
    auto reset = [&] {
        ws.store.students.Close();
        ws.store.extensions.Close();
        fs::remove_all(from);
        fs::remove_all(to);
        fs::remove(dir / "maindata.journal");
        fs::remove(dir / "maindata.journal.bad");
        fs::create_directories(from);
        dir.Write("NotesVRS08/1/note.txt", "note");
        dir.Write("list.dat", "abc b1001\r\n");
        dir.Write("extend.dat", ExtensionRecord::Counter(1).Bytes());
        OpenStudents({Student("Abbott Amy", "1"), Student("Baker Bo", "2"), Marker()}, 2);
    };
    auto state = [&] {
        return Files() + (fs::exists(from / "note.txt") ? "|from" : "") +
               (fs::exists(to / "note.txt") ? "|to" : "");
    };
    auto run = [&] {
        JournalledChange change(ws, "Test: steps");
        StudentRecord record(ws.store.students.Read(1));
        record.SetStudentNumber("9");
        ASSERT_EQ(ws.store.students.Write(1, record.Bytes()), 0);
        {
            JournalledChange inner(ws, "Test: inner");
            EXPECT_TRUE(inner.Joined());
            inner.Append(kSlipListFile, {"appended"});
            EXPECT_TRUE(inner.Rename(from, to));
            EXPECT_FALSE(inner.Rename(to, notes / "3"));
            EXPECT_EQ(inner.Commit(), 0);
        }
        EXPECT_TRUE(change.Renames(to));
        change.Commit();
    };
    reset();
    const std::string before = state();
    const std::size_t writes = WritesOf(run);
    const std::string after = state();
    ASSERT_EQ(Lines("list.dat"), (std::vector<std::string>{"abc b1001", "appended"}));
    ASSERT_NE(after.find("|to"), std::string::npos);
    ASSERT_EQ(TrimBlanks(OnDisk(1).StudentNumber()), "9");

    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped at write " + std::to_string(stop + 1) + " of " + std::to_string(writes));
        reset();
        StoppedAfter(stop, {}, run);
        const InterruptedChanges done = NextStart();
        EXPECT_EQ(state(), done.finished == 0 ? before : after);
        EXPECT_FALSE(fs::exists(dir / "maindata.journal"));
    }

    reset();
    StoppedAfter(1, {}, run);  // the journal, and nothing after it
    fs::create_directory(to);
    dir.Write("NotesVRS08/2/note.txt", "another");
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_EQ(NextStart().setAside, 1);
    ExpectToldNotDone("Test: steps");
    EXPECT_EQ(Lines("list.dat"), std::vector<std::string>{"abc b1001"});
    EXPECT_EQ(dir.Read("NotesVRS08/1/note.txt"), "note");
}

// Lines appended to a long text file (the student number changes of a
// year) are journalled as themselves, with a check sum of what the file
// held, not as the file twice: each number change would otherwise write the
// whole file three times over. The next start puts them on once, or sets
// the change aside where the file holds neither what it held nor the lines
// put on, and tells the user it did not happen.
TEST_F(ChangeJournalTest, LinesAppendedToALongFileAreJournalledWithoutTheFile) {
    std::string longFile;
    for (int i = 0; i < 2000; ++i)
        longFile += "line " + std::to_string(i) + " of what the file held\r\n";
    const auto stopAfterTheJournal = [&] {
        std::filesystem::remove(dir / "maindata.journal.bad");
        dir.Write("list.dat", longFile);
        JournalledChange change(ws, "Test: an append");
        StudentRecord record(ws.store.students.Read(1));
        record.SetStudentNumber("9");
        ASSERT_EQ(ws.store.students.Write(1, record.Bytes()), 0);
        change.Append(kSlipListFile, {"appended"});
        CrashAfterWritesForTesting crash(1);  // the journal, and nothing after it
        fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_TRUE(Ends([&] { change.Commit(); }));
        fakes.prompter.messages.clear();
    };
    struct Case {
        std::string what;
        std::optional<std::string> list;  // list.dat when the next start comes; nullopt: as left
        bool finished;
        std::string listAfter;
    };
    const std::vector<Case> cases = {
        {"as the change left it", std::nullopt, true, longFile + "appended\r\n"},
        {"with the lines put on already", longFile + "appended\r\n", true, longFile + "appended\r\n"},
        {"rewritten since", "xyz\r\n", false, "xyz\r\n"},
        {"of its length, other bytes", "X" + longFile.substr(1), false, "X" + longFile.substr(1)},
        {"other bytes before the lines", "X" + longFile.substr(1) + "appended\r\n", false,
         "X" + longFile.substr(1) + "appended\r\n"},
        {"gone", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stopAfterTheJournal();
        EXPECT_LT(dir.Read("maindata.journal").size(), longFile.size() / 4);
        if (c.list && c.list->empty())
            std::filesystem::remove(dir / "list.dat");
        else if (c.list)
            dir.Write("list.dat", *c.list);
        fakes.prompter.answers = {MsgAnswer::Ok};
        const InterruptedChanges done = NextStart();
        EXPECT_EQ(done.finished, c.finished ? 1 : 0);
        EXPECT_EQ(done.setAside, c.finished ? 0 : 1);
        if (!c.finished)
            ExpectToldNotDone("Test: an append");
        fakes.prompter.answers.clear();
        EXPECT_EQ(std::filesystem::exists(dir / "list.dat") ? dir.Read("list.dat") : "", c.listAfter);
        EXPECT_EQ(TrimBlanks(OnDisk(1).StudentNumber()), c.finished ? "9" : "1");
        ws.store.students.Close();
        ws.store.extensions.Close();
        OpenStudents({Student("Abbott Amy", "1"), Student("Baker Bo", "2"), Marker()}, 2);
    }
}

// Files replaced by staged ones (one kept, one removed) change as a set: the
// program stopped at any write of the switch, the next start leaves the old
// set or the new one, never a mix, and no staged file behind.
TEST_F(ChangeJournalTest, AStagedSetIsSwitchedWholeWhereverTheProgramStops) {
    namespace fs = std::filesystem;
    const auto setUp = [&] {
        for (const char* name : {"a.new", "b.new", "a.old", "maindata.journal"})
            fs::remove(dir / name);
        dir.Write("a.txt", "old a");
        dir.Write("b.txt", "old b");
        dir.Write("c.txt", "old c");
        dir.Write("a.new", "new a");
        dir.Write("b.new", "new b");
    };
    const auto run = [&] {
        JournalledChange change(ws, "Test: a set of files");
        change.Replace("a.txt", "a.new", "a.old");
        change.Replace("b.txt", "b.new");
        change.Remove("c.txt");
        change.Commit();
    };
    const auto state = [&] {
        const auto read = [&](const char* name) { return fs::exists(dir / name) ? dir.Read(name) : "-"; };
        return read("a.txt") + "|" + read("b.txt") + "|" + read("c.txt") + "|" + read("a.old") + "|" +
               read("a.new") + "|" + read("b.new");
    };
    // Stopped before its journal, the staged files stay for the start-up's clearing of left writes.
    const std::string oldSet = "old a|old b|old c|-|new a|new b";
    const std::string newSet = "new a|new b|-|old a|-|-";
    setUp();
    const std::size_t writes = WritesOf(run);
    EXPECT_EQ(state(), newSet);
    ASSERT_GE(writes, 5u);  // the journal, four renames and the removal
    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped after write " + std::to_string(stop));
        setUp();
        StoppedAfter(stop, {}, run);
        Workspace next;
        WireWorkspace(next);
        fakes.prompter.answers = {MsgAnswer::Ok};
        FinishInterruptedChanges(next);
        const std::string after = state();
        EXPECT_TRUE(after == newSet || after == oldSet) << after;
        EXPECT_FALSE(fs::exists(dir / "maindata.journal"));
    }
}

}  // namespace
}  // namespace varsen::test
