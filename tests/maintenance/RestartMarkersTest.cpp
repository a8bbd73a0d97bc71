#include "maintenance/RestartMarkers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "maintenance/SemesterFixture.h"
#include "store/Workspace.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DayCode.h"
#include "store/records/HistoryWalk.h"

namespace varsen::test {
namespace {

class RestartMarkersTest : public SemesterFixture {
protected:
    // Every cell of record n's history and extension chain, newest first.
    std::vector<std::string> Chain(long n) const {
        const StudentRecord student = OnDisk(n);
        std::vector<std::string> cells;
        HistoryWalk walk(student, ws.store.extensions);
        while (walk.Next())
            cells.emplace_back(walk.Cell());
        return cells;
    }
    std::string Today() const { return "Ro1001" + ws.dates.dj; }
};

TEST_F(RestartMarkersTest, TheFirstMarkerGoesInFrontOfEveryHistoryAndIntoTheFile) {
    Open();
    fakes.prompter.answers = {MsgAnswer::No};
    const MarkerResult result =
        SetRestartMarkerForAll(ws, {std::nullopt, ws.dates.dt, "Fall"}, &fakes.progress);

    EXPECT_EQ(result.status, MarkerStatus::Done);
    EXPECT_EQ(result.students, 3);
    EXPECT_EQ(dir.Read("restart.dat"), "001" + Today() + "Fall\r\n");
    for (long n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(OnDisk(n).Cell(0), Today());
        EXPECT_EQ(OnDisk(n).RestartCode(), ws.dates.dj);
    }
    // Nothing behind the marker counts any more.
    EXPECT_EQ(OnDisk(1).Demerits(), "0 ");
    // The full history moved its oldest 14 entries out before the marker went in.
    EXPECT_EQ(OnDisk(2).Cell(1), Aged("TabP.-", 1));
    EXPECT_EQ(OnDisk(2).Cell(9), "EXTE0002");
    EXPECT_EQ(ExtensionRecord(ws.store.extensions.Read(2)).Cell(0), Aged("TabP.-", 9));
    EXPECT_EQ(Chain(2).size(), 23u);

    EXPECT_EQ(LoadRestartMarkerList(ws).displayLines, std::vector<std::string>{"001 10-15-08 offi Fall"});
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, kClearSlipsToo);
    EXPECT_EQ(fakes.prompter.messages[0].title, "restart Markers");
    // Stopped throughout, started again once at the end.
    EXPECT_EQ(timers.calls.substr(timers.calls.find("start")), "start ");
}

TEST_F(RestartMarkersTest, AnExistingMarkerKeepsItsDateAndReachesOnlyThoseWithoutIt) {
    const std::string old = Aged("Ro1001", 30);
    dir.Write("restart.dat", "001" + old + "Old\r\n");
    students[0].SetHistory(History({Aged("DabA2X", 3), old}));
    Open();
    const std::string first = OnDisk(1).History();
    fakes.prompter.answers = {MsgAnswer::No};
    // The date box is not read for a marker chosen from the list.
    const MarkerResult result = SetRestartMarkerForAll(ws, {1, "not a date", "new text"}, &fakes.progress);

    EXPECT_EQ(result.entry, old);
    EXPECT_EQ(result.students, 2);
    EXPECT_EQ(dir.Read("restart.dat"), "001" + old + "Old\r\n");
    EXPECT_EQ(OnDisk(1).History(), first);
    EXPECT_EQ(OnDisk(3).Cell(0), old);
    // Older than every entry of the full history: it went to its place by date.
    const std::vector<std::string> chain = Chain(2);
    ASSERT_EQ(chain.size(), 23u);
    EXPECT_EQ(chain.front(), Aged("TabP.-", 1));
    EXPECT_EQ(chain.back(), old);
}

TEST_F(RestartMarkersTest, NothingChangesWhenNoMarkerCanBeSet) {
    struct Case {
        const char* why;
        std::string role, restartFile, dateText;
        MarkerStatus status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"not a date", "", "", "13-45-08", MarkerStatus::BadDate,
         "13-45-08 is not a valid date. Please try again."},
        {"every number taken", "", "999Ro1999AC\r\n", "10-15-08", MarkerStatus::Full,
         std::string(kTooManyMarkers)},
        {"a subscriber", "Subscribe", "", "10-15-08", MarkerStatus::Refused, ""},
    };
    Open();
    const std::string before = dir.Read("maindata.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ws.paths.NetUserStatus = c.role;
        std::filesystem::remove(dir / "restart.dat");
        if (!c.restartFile.empty())
            dir.Write("restart.dat", c.restartFile);
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_EQ(SetRestartMarkerForAll(ws, {std::nullopt, c.dateText, "x"}, &fakes.progress).status,
                  c.status);
        ASSERT_EQ(fakes.prompter.messages.size(), 1u);
        if (!c.message.empty()) {
            EXPECT_EQ(fakes.prompter.messages[0].text, c.message);
        }
        EXPECT_EQ(dir.Read("maindata.dat"), before);
        EXPECT_EQ(ReadRestartFile(dir.Path()).markers.size(), c.restartFile.empty() ? 0u : 1u);
    }
}

TEST_F(RestartMarkersTest, RemoveAllTakesEveryMarkerOutOnlyWithTheCode) {
    dir.Write("restart.dat", "001" + Aged("Ro1001", 5) + "Q1\r\n002" + Aged("Ro1002", 1) + "Q2\r\n");
    students[0].SetHistory(History({Aged("Ro1002", 1), Aged("DabA2X", 3), Aged("Ro1001", 5)}));
    students[0].SetRestartCode(Day(1));
    students[0].SetDemerits("0");
    students[2].SetHistory(History({Aged("Ro1001", 5)}));
    Open();
    const std::string before = dir.Read("maindata.dat");

    fakes.prompter.inputs = {"999"};
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_EQ(RemoveAllRestartMarkers(ws, &fakes.progress).status, MarkerStatus::Cancelled);
    EXPECT_EQ(fakes.prompter.messages.back().text, kRemoveMarkersRefused);
    EXPECT_TRUE(fakes.prompter.prompts.back().masked);
    EXPECT_EQ(dir.Read("maindata.dat"), before);
    EXPECT_TRUE(ReadRestartFile(dir.Path()).present);

    fakes.prompter.inputs = {"617"};
    EXPECT_EQ(RemoveAllRestartMarkers(ws, &fakes.progress).status, MarkerStatus::Done);
    for (long n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        for (const std::string& cell : Chain(n))
            EXPECT_NE(cell[0], 'R') << cell;
        EXPECT_EQ(OnDisk(n).RestartCode(), "--");
    }
    EXPECT_EQ(Chain(1), std::vector<std::string>{Aged("DabA2X", 3)});
    EXPECT_EQ(OnDisk(1).Demerits(), "3 ");  // the entry counts again
    EXPECT_FALSE(ReadRestartFile(dir.Path()).present);

    // Numbering starts again.
    fakes.prompter.answers = {MsgAnswer::No};
    EXPECT_EQ(SetRestartMarkerForAll(ws, {std::nullopt, ws.dates.dt, ""}, &fakes.progress).entry, Today());
}

// The removal of every marker and of the file that names them is one
// change: stopped at any of its writes, the next start finds the markers and
// their file all gone, or all there; never a file naming markers no student
// holds.
TEST_F(RestartMarkersTest, RemoveAllStoppedAtAnyWriteIsWholeOrNone) {
    students[0].SetHistory(History({Aged("Ro1002", 1), Aged("DabA2X", 3), Aged("Ro1001", 5)}));
    students[1].SetHistory(History({Aged("DabA2X", 2), Aged("Ro1001", 5)}));
    students[2].SetHistory(History({Aged("Ro1001", 5)}));
    const StopPoints points = ExpectWholeOrNone(
        [&] {
            ws.store.students.Close();
            ws.store.extensions.Close();
            dir.Write("extend.dat", ExtensionRecord::Counter(1).Bytes());
            dir.Write("restart.dat", "001" + Aged("Ro1001", 5) + "Q1\r\n002" + Aged("Ro1002", 1) + "Q2\r\n");
            Open();
            fakes.prompter.inputs = {"617"};
        },
        [&] { RemoveAllRestartMarkers(ws, &fakes.progress); },
        [&] {
            return dir.Read("maindata.dat") + dir.Read("extend.dat") +
                   (std::filesystem::exists(dir / "restart.dat") ? dir.Read("restart.dat")
                                                                 : "no restart.dat");
        });
    EXPECT_GE(points.writes, 4u);
    EXPECT_GT(points.finished, 0u);
    EXPECT_EQ(points.told, std::vector<std::string>{
                               "The program stopped while it was removing every restart marker. The removal "
                               "was completed when the program started again; there is no need to remove the "
                               "markers again."});
}

TEST_F(RestartMarkersTest, OneStudentsMarkerGoesToThatStudentAlone) {
    Open();
    MakeCurrent(ws.store, 3);
    const std::vector<StudentRecord> before = AllOnDisk();
    const MarkerResult result = SetRestartMarkerForStudent(ws, {std::nullopt, ws.dates.dt, "Moss only"});

    EXPECT_EQ(result.status, MarkerStatus::Done);
    EXPECT_EQ(dir.Read("restart.dat"), "001" + Today() + "Moss only\r\n");
    EXPECT_EQ(OnDisk(1), before[0]);
    EXPECT_EQ(OnDisk(2), before[1]);
    EXPECT_EQ(OnDisk(3).Cell(0), Today());
    EXPECT_EQ(ws.store.CurrentStudent.Cell(0), Today());
    EXPECT_TRUE(fakes.prompter.messages.empty());
}

// The marker's date is a day of the open school year: the arrows step by
// calendar days through the whole year and stop at its first and last day,
// saying where the year begins or ends, and a date typed with its year is
// that day, or refused with the reason.
TEST_F(RestartMarkersTest, TheMarkerDateIsTheDayTypedAndTheArrowsKeepToTheOpenYear) {
    using namespace std::chrono;
    Open();
    const auto on = [&](year_month_day day) {
        ws.dates.OpenYear = 2008;
        fakes.clock.Set(static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                        static_cast<unsigned>(day.day()));
        ASSERT_TRUE(TODAY(ws.dates, fakes.clock));
    };
    for (const year_month_day today : {2009y / March / 1, 2008y / October / 15}) {
        SCOPED_TRACE(DayText(today, true));
        on(today);
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
        EXPECT_EQ(MoveDateText(ws, "08-01-08", -1), std::nullopt);
        EXPECT_EQ(MoveDateText(ws, "07-31-09", 1), std::nullopt);
        EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"The 2008-2009 school year begins on Aug 1.",
                                                            "The 2008-2009 school year ends on Jul 31."}));
        fakes.prompter.messages.clear();
        std::string text = "08-01-08";
        for (sys_days day = 2008y / August / 1; day < sys_days{2009y / July / 31}; day += days{1}) {
            const std::optional<std::string> next = MoveDateText(ws, text, 1);
            ASSERT_EQ(next, DayText(year_month_day{day + days{1}}, true)) << text;
            ASSERT_EQ(MoveDateText(ws, *next, -1), text);
            text = *next;
        }
    }

    on(2009y / March / 1);
    fakes.prompter.answers = {MsgAnswer::Ok};
    const std::string before = dir.Read("maindata.dat");
    EXPECT_EQ(SetRestartMarkerForAll(ws, {std::nullopt, "07-31-08", "x"}, &fakes.progress).status,
              MarkerStatus::BadDate);
    EXPECT_EQ(fakes.prompter.messages.back().text, "The 2008-2009 school year begins on Aug 1.");
    EXPECT_EQ(dir.Read("maindata.dat"), before);

    on(2008y / October / 15);
    fakes.prompter.answers = {MsgAnswer::No};
    const MarkerResult later =
        SetRestartMarkerForAll(ws, {std::nullopt, "04-20-09", "Spring"}, &fakes.progress);
    ASSERT_EQ(later.status, MarkerStatus::Done);
    EXPECT_EQ(DayOfCode(ws.dates, later.entry.substr(6), varsen::Today(ws)), 2009y / April / 20);
}

TEST(RestartMarkerCaptionTest, TheCaptionDecidesTheMode) {
    EXPECT_TRUE(IsWholeSchoolCaption(kRestartMarkersCaption));
    EXPECT_FALSE(IsWholeSchoolCaption("Set Restart Marker for Semester Ann"));
}

}  // namespace
}  // namespace varsen::test
