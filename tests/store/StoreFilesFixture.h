#pragma once
// A working folder with a student file made of chosen records, an extension
// file with its counter, a staff file, a fixed today (15 Oct 2008), fake
// desktop services and recording stand-ins for the windows, timers and
// downloads the opening reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "base/WorkFiles.h"
#include "store/ChangeJournal.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/opening/OpenFiles.h"
#include "store/records/DayCode.h"
#include "store/records/HistoryWalk.h"
#include "store/records/SchoolYear.h"
#include "support/Fakes.h"
#include "support/StoppedRun.h"
#include "support/TempDir.h"

namespace varsen::test {

// A history cell: its head (kind, code, staff key, …) and the entry's day.
inline std::string Cell(std::string_view head, int day) {
    return std::string(head) + EncodeDayNumber(day);
}

// The events of student record n and its chain, newest first (links and
// empty cells left out); the chain must end soundly.
inline std::vector<std::string> ChainEvents(const Workspace& ws, long n) {
    const StudentRecord student(ws.store.students.Read(n));
    HistoryWalk walk(student, ws.store.extensions);
    std::vector<std::string> cells;
    EXPECT_EQ(walk.ForEach([&](const HistoryWalk& w) {
        if (!w.IsLink() && !HistoryWalk::IsEmptyCell(w.Cell()))
            cells.emplace_back(w.Cell());
    }),
              HistoryWalkEnd::Complete);
    return cells;
}

// Detention cells of the days `from` down to `to`, newest first.
inline std::vector<std::string> DetentionDays(int from, int to) {
    std::vector<std::string> cells;
    for (int d = from; d >= to; --d)
        cells.push_back(Cell("DabA1X", d));
    return cells;
}

// What the user is told of a change whose journal was set aside at the
// start: the change as its journal names it, why, and the journal's new name.
inline std::string SetAsideMessage(const std::string& what, const std::string& why,
                                   const std::string& kept = "maindata.journal.bad") {
    return "The program stopped while it was writing a change of many records (" + what +
           "), and it could not be completed: " + why +
           ". Nothing more of it was written; its journal was kept as \"" + kept +
           "\". Please look at the records it changes before making it again.";
}

class RecordingWindows : public StoreWindows {
public:
    void ShowNewYearWindow(Workspace&, const std::string& caption) override {
        shown.push_back("newyear");
        newYearCaptions.push_back(caption);
    }
    void ShowVerificationWindow(Workspace&) override { shown.push_back("verification"); }
    void ShowRollBackWindow(Workspace&) override { shown.push_back("rollback"); }
    void ShowArchiveNotice(Workspace&, const std::string& text) override {
        shown.push_back("archive:" + text);
    }
    void ShowTimedNotice(Workspace&, const std::string& text) override { shown.push_back("notice:" + text); }
    std::vector<std::string> shown;
    std::vector<std::string> newYearCaptions;
};

class RecordingTimers : public NetworkTimers {
public:
    void StopNetworkTimers() override { calls += "stop "; }
    void StartNetworking() override { calls += "start "; }
    std::string calls;
};

class StoreFilesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fakes.clock.Set(2008, 10, 15);
        WireWorkspace(ws);
        dir.Write("teacher.dat", "ababc\r\ncddef\r\nzzzzzz\r\n");
        dir.Write("extend.dat", ExtensionRecord::Counter(1).Bytes());
    }

    // A workspace on this folder with this fixture's services, as a fresh
    // launch of the program has one.
    void WireWorkspace(Workspace& w) {
        w.platform = fakes.Wire();
        w.dates.StartUpDate = NamesForSchoolYear(2008).StartUpDate;
        ASSERT_TRUE(TODAY(w.dates, *w.platform.clock));
        w.paths.WorkingDir = dir.Path();
        w.storeWindows = &windows;
        w.timers = &timers;
        w.StartUpTrace = false;
    }

    static StudentRecord Student(const std::string& name, const std::string& number = "") {
        StudentRecord r = StudentRecord::NewStudent(name, "AB", 30, false);
        r.SetStudentNumber(number);
        return r;
    }
    static StudentRecord Marker() {
        StudentRecord r = Student("");
        r.MakeEndMarker();
        return r;
    }
    static StudentRecord Empty() { return StudentRecord(std::string(kStudentRecordLength, '\0')); }

    void WriteStudents(const std::vector<StudentRecord>& records) {
        std::string bytes;
        for (const StudentRecord& r : records)
            bytes += r.Bytes();
        dir.Write("maindata.dat", bytes);
    }
    // The student file opened as the routines that assume open files expect.
    void OpenStudents(const std::vector<StudentRecord>& records, long recordCount) {
        WriteStudents(records);
        ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        ASSERT_EQ(ws.store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
        ws.store.RecordCount = recordCount;
    }
    // Trimmed names of the student file as it stands on disk; "" for an empty record.
    std::vector<std::string> NamesOnDisk(const std::string& file = "maindata.dat") const {
        std::vector<std::string> names;
        const std::string bytes = dir.Read(file);
        for (std::size_t at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength) {
            StudentRecord r(bytes.substr(at, kStudentRecordLength));
            names.push_back(r.IsEmptySlot() ? std::string() : TrimBlanks(r.StudentName()));
        }
        return names;
    }
    StudentRecord OnDisk(long n) const {
        return StudentRecord(
            dir.Read("maindata.dat").substr((n - 1) * kStudentRecordLength, kStudentRecordLength));
    }
    std::vector<std::string> Lines(const std::string& file) const {
        return ReadTextLines(dir / file).value_or(std::vector<std::string>{});
    }
    // True when the call ended the program.
    static bool Ends(const std::function<void()>& call) {
        try {
            call();
        } catch (const ProgramEndRequested&) {
            return true;
        }
        return false;
    }
    // The writes `run` makes to the disk.
    static std::size_t WritesOf(const std::function<void()>& run) {
        CrashAfterWritesForTesting count(std::numeric_limits<std::size_t>::max());
        run();
        return count.WritesSeen();
    }
    // `run` with the disk gone after its first `writes` writes, as a program
    // killed at that moment leaves it. `answers` are the user's to its
    // questions; what the program would still do after the stop (tell of a
    // write that failed, end itself) is not what is tested.
    void StoppedAfter(std::size_t writes, std::vector<MsgAnswer> answers, const std::function<void()>& run) {
        {
            CrashAfterWritesForTesting crash(writes);
            answers.insert(answers.end(), 3, MsgAnswer::Ok);
            fakes.prompter.answers.assign(answers.begin(), answers.end());
            Ends(run);
            EXPECT_TRUE(crash.Crashed());
        }
        fakes.prompter.answers.clear();
        fakes.prompter.messages.clear();
    }
    // The next start after a stop: a fresh workspace on this folder finishes
    // the changes the stopped program left a journal of. Unless the test
    // queued its own answers, the boxes the start shows (each change it
    // finished is told) are answered OK; MessageTexts() shows them.
    InterruptedChanges NextStart() {
        Workspace next;
        WireWorkspace(next);
        const bool answered = fakes.prompter.answers.empty();
        if (answered)
            fakes.prompter.answers.assign(4, MsgAnswer::Ok);
        const InterruptedChanges done = FinishInterruptedChanges(next);
        if (answered)
            fakes.prompter.answers.clear();
        return done;
    }
    // What a table over the stop points of one operation found.
    struct StopPoints {
        std::size_t writes = 0;         // the writes of the whole operation
        std::size_t finished = 0;       // stops the next start finished from the journal
        std::vector<std::string> told;  // what those starts told, each message once
    };
    // `run` stopped at each of its writes in turn, each time on the files
    // `reset` lays: the fresh start after it (FinishInterruptedChanges in a
    // new workspace) leaves `files()` as they were before the operation
    // ("none done") or as the whole operation leaves them ("all done"), and
    // no journal behind, finished or set aside. `answers` are the user's to
    // the operation's questions.
    StopPoints ExpectWholeOrNone(const std::function<void()>& reset, const std::function<void()>& run,
                                 const std::function<std::string()>& files,
                                 const std::vector<MsgAnswer>& answers = {}) {
        StopPoints points;
        reset();
        const std::string before = files();
        fakes.prompter.answers.assign(answers.begin(), answers.end());
        points.writes = WritesOf([&] { Ends(run); });
        fakes.prompter.answers.clear();
        fakes.prompter.messages.clear();
        const std::string after = files();
        EXPECT_NE(before, after) << "the operation changed nothing";
        for (std::size_t stop = 0; stop < points.writes; ++stop) {
            SCOPED_TRACE("stopped at write " + std::to_string(stop + 1) + " of " +
                         std::to_string(points.writes));
            reset();
            StoppedAfter(stop, answers, run);
            Workspace next;
            WireWorkspace(next);
            fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
            if (FinishInterruptedChanges(next).finished > 0) {
                ++points.finished;
                for (const std::string& text : MessageTexts()) {
                    if (std::find(points.told.begin(), points.told.end(), text) == points.told.end())
                        points.told.push_back(text);
                }
            }
            fakes.prompter.answers.clear();
            fakes.prompter.messages.clear();
            const std::string now = files();
            if (now != before) {
                EXPECT_EQ(now, after) << "neither none nor all of it is done";
            }
            EXPECT_FALSE(std::filesystem::exists(dir / "maindata.journal"));
            EXPECT_FALSE(std::filesystem::exists(dir / "maindata.journal.bad")) << "the journal did not fit";
        }
        return points;
    }

    std::vector<std::string> MessageTexts() const { return fakes.prompter.Texts(); }

    // An opening (OpenFiles in a fresh workspace, every box answered OK)
    // stopped at each of its writes in turn on the files `reset` lays, then
    // the next opening, run whole in `ws`: a box holding `told` is shown
    // once over the two (twice only where the stop fell between that box and
    // the removal of its note, never twice by one opening), neither journal
    // (finished or set aside) nor note is left behind, and `check` finds the
    // files as the whole opening leaves them.
    void ExpectEachStopOfTheOpeningTellsOnce(const std::function<void()>& reset, const std::string& told,
                                             const std::function<void()>& check) {
        auto saying = [&](const std::vector<std::string>& texts) {
            return std::count_if(texts.begin(), texts.end(), [&](const std::string& text) {
                return text.find(told) != std::string::npos;
            });
        };
        reset();
        fakes.prompter.answers.assign(4, MsgAnswer::Ok);
        const std::size_t writes = WritesOf([&] {
            Workspace whole;
            WireWorkspace(whole);
            Ends([&] { OpenFiles(whole, OpenMode::Normal); });
        });
        for (std::size_t stop = 0; stop < writes; ++stop) {
            SCOPED_TRACE("stopped after " + std::to_string(stop) + " of " + std::to_string(writes) +
                         " writes");
            reset();
            Workspace stopped;
            WireWorkspace(stopped);
            const long before = saying(
                ToldBeforeTheStop(stop, stopped.platform, [&] { OpenFiles(stopped, OpenMode::Normal); }));
            const bool noteLeft = std::filesystem::exists(dir.Path() / kUntoldFile);
            fakes.prompter.messages.clear();
            fakes.prompter.answers.assign(4, MsgAnswer::Ok);
            ws = Workspace{};
            WireWorkspace(ws);
            ASSERT_FALSE(Ends([&] { EXPECT_EQ(OpenFiles(ws, OpenMode::Normal), 0); }));
            const long next = saying(MessageTexts());
            EXPECT_LE(next, 1);
            if (!(before == 1 && noteLeft)) {
                EXPECT_EQ(before + next, 1) << ::testing::PrintToString(MessageTexts());
            }
            check();
            CloseAllFiles(ws);
            EXPECT_FALSE(std::filesystem::exists(dir.Path() / kUntoldFile));
            EXPECT_FALSE(std::filesystem::exists(dir.Path() / kChangeJournalFile));
            EXPECT_FALSE(std::filesystem::exists(dir.Path() / (std::string(kChangeJournalFile) + ".bad")))
                << "the journal did not fit";
        }
    }

    TempDir dir;
    FakePlatform fakes;
    RecordingWindows windows;
    RecordingTimers timers;
    Workspace ws;
};

}  // namespace varsen::test
