// The bump-up and the set-up wizard's Finish, each killed part way in a
// process of its own at writes spread over its run, and then the next
// start as the school's workstation would make it: it works on the old
// state or on the new one, whole, or offers to make the new year again.
#include <gtest/gtest.h>

#include "app/StartUpFixture.h"
#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "store/EndProgram.h"
#include "store/StoreFilesFixture.h"
#include "store/Workspace.h"
#include "support/Fakes.h"
#include "support/KillTrials.h"
#include "support/StoppedRun.h"
#include "support/TempDir.h"
#include "support/WorkingFolder.h"
#include "years/BumpUp.h"
#include "years/SchoolYears.h"
#include "years/SetUpWizard.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// Kill points per routine, spread evenly over the writes of its undisturbed run.
constexpr int kTrials = 24;

// The installation choices closed with Exit, as a user who is offered to
// make the new year again and leaves it for later.
class ExitedWindows : public RecordingWindows {
public:
    void ShowNewYearWindow(Workspace& ws, const std::string& caption) override {
        RecordingWindows::ShowNewYearWindow(ws, caption);
        EndProgram(ws);
    }
};

// One workstation's program over the data root of `dir`, as main() wires it
// for the start-up and the school-year tools.
struct Program {
    explicit Program(const TempDir& dir) {
        WireForStartUp(ws, dir.Path(), fakes, windows, timers, repairs);
        ws.yearServices = &years;
    }
    // The start; a question it asks is answered with its default.
    StartUpResult Start(const TempDir& dir) {
        fakes.prompter.answers.assign(8, MsgAnswer::Ok);
        return RunStartUp(ws, dir.Path());
    }

    FakePlatform fakes;
    ExitedWindows windows;
    RecordingTimers timers;
    DroppedFileRepairs repairs;
    SchoolYears years;
    Workspace ws;
};

// The writes the trials stop before: up to kTrials of them, spread over the
// `writes` a run makes, the first and the last among them.
std::vector<std::size_t> KillWrites(std::size_t writes) {
    std::vector<std::size_t> points;
    for (int k = 0; k < kTrials; ++k) {
        const std::size_t write = 1 + (writes - 1) * static_cast<std::size_t>(k) / (kTrials - 1);
        if (points.empty() || points.back() != write)
            points.push_back(write);
    }
    return points;
}

class YearKillTest : public ::testing::Test {
protected:
    fs::path LastYear() const { return dir / "vrs" / "vrs25"; }
    fs::path ThisYear() const { return dir / "vrs" / "vrs26"; }
    void PointTo(const fs::path& folder) const { dir.Write("prog/vrspath", FolderText(folder) + "\r\n"); }

    TempDir dir;
};

// Last year's school of 240 students in grades 6 to 8.
constexpr int kStudents = 240;

void WriteLastYearsSchool(const fs::path& folder, int students = kStudents) {
    WorkingFolderOptions school;
    school.students.clear();
    for (int i = 0; i < students; ++i)
        school.students.push_back("Pupil " + std::to_string(1000 + i));
    WriteWorkingFolder(folder, school);
    std::string bytes = ReadFileBytes(folder / "maindata.dat").value_or("");
    for (int i = 0; i < students; ++i) {
        StudentRecord r(
            bytes.substr(static_cast<std::size_t>(i) * kStudentRecordLength, kStudentRecordLength));
        r.SetGradeCode(std::string(1, "678"[i % 3]));
        bytes.replace(static_cast<std::size_t>(i) * kStudentRecordLength, kStudentRecordLength, r.Bytes());
    }
    WriteFileAtomic(folder / "maindata.dat", bytes);
}

// The bump-up from the utilities window of a program working in last year's
// folder, and from the installation choices ("Bump and Enter by Hand") of a
// program whose pointer names this year's folder, which holds the settings
// and no students yet.
TEST_F(YearKillTest, ABumpUpKilledPartWayIsNeverOpenedAsThisYear) {
    for (const bool byHand : {false, true}) {
        SCOPED_TRACE(byHand ? "Bump and Enter by Hand" : "from the utilities window");
        const auto arrange = [&] {
            fs::remove_all(dir / "vrs");
            WriteLastYearsSchool(LastYear());
            if (byHand) {
                fs::create_directories(ThisYear());
                for (const char* name : {"vrs.dat", "site.dat", "teacher.dat"})
                    WriteFileAtomic(ThisYear() / name, ReadFileBytes(LastYear() / name).value_or(""));
            }
            PointTo(byHand ? ThisYear() : LastYear());
        };
        const auto bumpUp = [&] {
            Program program(dir);
            Workspace& ws = program.ws;
            ws.dates.VRSDIR = "vrs26";
            ws.dates.LastYearFolder = "vrs25";
            ws.site.VerificationCode = "617";
            program.fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::No, MsgAnswer::Ok};
            if (byHand) {
                ws.paths.WorkingDir = ThisYear();
                BumpAndEnterByHand(ws);
                return;
            }
            ws.paths.WorkingDir = LastYear();
            ws.settings.GradeSpan = "678";
            ws.store.students.Open(LastYear() / "maindata.dat", kStudentRecordLength);
            ws.store.extensions.Open(LastYear() / "extend.dat", kExtensionRecordLength);
            ws.store.RecordCount = kStudents;
            BumpUpGrades(ws);
        };
        arrange();
        const std::optional<std::size_t> writes = ChildWrites(bumpUp);
        ASSERT_TRUE(writes);
        ASSERT_GT(*writes, 0u);
        ASSERT_EQ(ReadTextLines(dir / "prog" / "vrspath"), std::vector<std::string>{FolderText(ThisYear())});
        // The students carried over, the end marker behind them.
        const long carried =
            static_cast<long>(fs::file_size(ThisYear() / "maindata.dat") / kStudentRecordLength) - 1;
        ASSERT_GE(carried, kStudents * 2 / 3);

        for (const std::size_t write : KillWrites(*writes)) {
            SCOPED_TRACE("killed before write " + std::to_string(write) + " of " + std::to_string(*writes));
            arrange();
            ASSERT_TRUE(RunKilledBeforeWrite(bumpUp, write));
            AgeLeftTempFiles(dir.Path());
            Program next(dir);
            const StartUpResult start = next.Start(dir);
            if (start.end == StartUpEnd::ShowMainWindow) {
                // Only this year's whole school is ever opened as this year's.
                EXPECT_EQ(next.ws.paths.WorkingDir, ThisYear());
                EXPECT_EQ(next.ws.store.RecordCount, carried);
                EXPECT_EQ(next.ws.dates.Archive, "current");
            } else {
                // Otherwise the new year is offered to be made again.
                ASSERT_FALSE(next.windows.shown.empty());
                EXPECT_EQ(next.windows.shown.front(), "newyear");
            }
            CloseAllFiles(next.ws);
            EXPECT_FALSE(fs::exists(dir / "vrs" / "vrs26.new"));
            for (const fs::path& left : LeftTempFiles(dir.Path()))
                ADD_FAILURE() << "left behind: " << left;
        }
    }
}

// The students of a year folder's student file, the end marker not counted.
long StudentsIn(const fs::path& folder) {
    std::error_code ec;
    const auto size = fs::file_size(folder / "maindata.dat", ec);
    return ec ? -1 : static_cast<long>(size / kStudentRecordLength) - 1;
}

// The first start of a new year, the bump-up chosen among the installation
// choices, stopped at each of its writes in turn (in a process of its own):
// the next start opens the new year whole, or offers the choices again.
// It never takes an empty or half-made folder for the year, never asks for
// a settings file that is not there, and leaves nothing of the stop behind.
TEST_F(YearKillTest, ANewYearStoppedAtAnyWriteIsOfferedAgainAtTheNextStart) {
    constexpr int kFewStudents = 6;
    const auto arrange = [&] {
        fs::remove_all(dir / "vrs");
        fs::remove_all(dir / "prog");
        WriteLastYearsSchool(LastYear(), kFewStudents);
        PointTo(LastYear());
    };
    arrange();
    std::size_t writes = 0;
    {
        LaunchOf<BumpingWindows> program(dir.Path());
        program.fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Yes, MsgAnswer::Ok};
        writes = WritesOf([&] { EXPECT_EQ(program.Start().end, StartUpEnd::EndProgram); });
    }
    const long carried = StudentsIn(ThisYear());
    ASSERT_GE(carried, kFewStudents * 2 / 3);
    int offeredAgain = 0;
    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped after write " + std::to_string(stop) + " of " + std::to_string(writes));
        arrange();
        ASSERT_TRUE(ChildRunTime([&] {
            LaunchOf<BumpingWindows> program(dir.Path());
            RunStoppedAfter(stop, program.ws.platform, [&] { program.Start(); });
        }));
        AgeLeftTempFiles(dir.Path());
        LaunchOf<ExitedWindows> next(dir.Path());
        // Nothing is asked; a question asked all the same is cancelled, so
        // that one asked again and again ends the launch.
        next.fakes.prompter.answers.assign(3, MsgAnswer::Cancel);
        const StartUpResult start = next.Start();
        if (start.end == StartUpEnd::ShowMainWindow) {
            EXPECT_EQ(next.ws.paths.WorkingDir, ThisYear());
            EXPECT_EQ(next.ws.store.RecordCount, carried);
            EXPECT_EQ(next.ws.dates.Archive, "current");
        } else {
            ++offeredAgain;
            ASSERT_FALSE(next.windows.shown.empty());
            EXPECT_EQ(next.windows.shown.front(), "newyear");
        }
        EXPECT_TRUE(next.fakes.prompter.messages.empty()) << next.fakes.prompter.messages.front().text;
        CloseAllFiles(next.ws);
        EXPECT_FALSE(fs::exists(dir / "vrs" / "vrs26.new"));
        for (const fs::path& left : LeftTempFiles(dir.Path()))
            ADD_FAILURE() << "left behind: " << left;
    }
    EXPECT_GT(offeredAgain, 0);
}

// The set-up wizard's answers of a new school.
SetUpAnswers NewSchoolAnswers() {
    SetUpAnswers answers;
    answers.school = "Oak Ridge";
    answers.name = "Mrs. Ann Baker";
    answers.staffCodes[0] = "bake";
    answers.grades[6] = answers.grades[7] = true;
    answers.calendar = SchoolCalendar::JanToDec;
    return answers;
}

// The installation choices of a new installation with the set-up wizard
// chosen and finished, as its Finish button ends the program.
class WizardWindows : public RecordingWindows {
public:
    void ShowNewYearWindow(Workspace& ws, const std::string& caption) override {
        RecordingWindows::ShowNewYearWindow(ws, caption);
        if (FinishSetUp(ws, NewSchoolAnswers()).status == SetUpStatus::Written)
            Tell(ws.platform, "The wizard has prepared your files. Please relaunch the program.");
        EndProgram(ws);
    }
};

// A new installation's first start, the wizard finished from the
// installation choices, stopped at each of its writes in turn: the next
// start opens the new school whole (its sample student, no question about
// missing records) and says so when it finished the wizard's files itself,
// or offers the choices again, where a second Finish makes the whole school.
TEST_F(YearKillTest, ANewInstallationsFinishStoppedAtAnyWriteLeavesNothingOrTheWholeSchool) {
    const auto arrange = [&] {
        fs::remove_all(dir / "vrs");
        fs::remove_all(dir / "prog");
    };
    const auto firstStart = [&] {
        LaunchOf<WizardWindows> program(dir.Path());
        program.fakes.prompter.answers = {MsgAnswer::Ok};
        return program.Start().end;
    };
    const auto nextStartOpensTheNewSchool = [&](std::size_t toldOfFinishing) {
        LaunchOf<ExitedWindows> next(dir.Path());
        next.fakes.prompter.answers.assign(toldOfFinishing, MsgAnswer::Ok);
        next.fakes.prompter.answers.insert(next.fakes.prompter.answers.end(), 3, MsgAnswer::Cancel);
        const StartUpEnd end = next.Start().end;
        EXPECT_EQ(next.windows.shown, std::vector<std::string>{});
        EXPECT_EQ(next.fakes.prompter.messages.size(), toldOfFinishing);
        if (toldOfFinishing > 0 && !next.fakes.prompter.messages.empty()) {
            EXPECT_NE(next.fakes.prompter.messages[0].text.find("set-up wizard"), std::string::npos)
                << next.fakes.prompter.messages[0].text;
        }
        EXPECT_EQ(next.ws.paths.WorkingDir, ThisYear());
        EXPECT_EQ(next.ws.store.RecordCount, 1);  // the sample student
        CloseAllFiles(next.ws);
        return end == StartUpEnd::ShowMainWindow;
    };
    arrange();
    std::size_t writes = 0;
    writes = WritesOf([&] { EXPECT_EQ(firstStart(), StartUpEnd::EndProgram); });
    ASSERT_TRUE(nextStartOpensTheNewSchool(0));
    int offeredAgain = 0;
    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped after write " + std::to_string(stop) + " of " + std::to_string(writes));
        arrange();
        {
            LaunchOf<WizardWindows> program(dir.Path());
            RunStoppedAfter(stop, program.ws.platform, [&] { program.Start(); });
        }
        if (fs::exists(ThisYear() / "vrs.dat") || fs::exists(ThisYear() / "maindata.journal")) {
            EXPECT_TRUE(nextStartOpensTheNewSchool(fs::exists(ThisYear() / "maindata.journal") ? 1 : 0));
            continue;
        }
        ++offeredAgain;
        {
            LaunchOf<ExitedWindows> next(dir.Path());
            next.fakes.prompter.answers.assign(3, MsgAnswer::Cancel);
            EXPECT_EQ(next.Start().end, StartUpEnd::EndProgram);
            EXPECT_EQ(next.windows.shown, std::vector<std::string>{"newyear"});
            EXPECT_TRUE(next.fakes.prompter.messages.empty()) << next.fakes.prompter.messages.front().text;
        }
        EXPECT_EQ(firstStart(), StartUpEnd::EndProgram);
        EXPECT_TRUE(nextStartOpensTheNewSchool(0));
    }
    EXPECT_GT(offeredAgain, 0);
}

TEST_F(YearKillTest, AFinishKilledPartWayLeavesTheOldSchoolOrTheNewOne) {
    const fs::path folder = ThisYear();
    const auto arrange = [&] {
        fs::remove_all(dir / "vrs");
        WriteWorkingFolder(folder);
        PointTo(folder);
    };
    const SetUpAnswers answers = NewSchoolAnswers();
    const auto finish = [&] {
        Program program(dir);
        program.ws.dates.VRSDIR = "vrs26";
        program.fakes.prompter.answers = {MsgAnswer::Yes};
        program.fakes.prompter.inputs = {std::string("617")};
        FinishSetUp(program.ws, answers);
    };
    // What the school reads together; the code line of the site file is a
    // salted hash, new with every writing.
    const auto school = [&] {
        std::string files;
        for (const char* name : {"vrs.dat", "site.dat", "teacher.dat", "NZ.dat"}) {
            std::vector<std::string> lines =
                ReadTextLines(folder / name).value_or(std::vector<std::string>{});
            if (std::string(name) == "site.dat" && lines.size() > 11)
                lines[11] = "<code>";
            files += JoinCrlf(lines) + "|";
        }
        return files;
    };
    arrange();
    const std::string before = school();
    const std::optional<std::size_t> writes = ChildWrites(finish);
    ASSERT_TRUE(writes);
    ASSERT_GT(*writes, 0u);
    const std::string after = school();
    ASSERT_TRUE(after.starts_with("Oak Ridge - Mrs. Ann Baker")) << after;

    for (const std::size_t write : KillWrites(*writes)) {
        SCOPED_TRACE("killed before write " + std::to_string(write) + " of " + std::to_string(*writes));
        arrange();
        ASSERT_TRUE(RunKilledBeforeWrite(finish, write));
        AgeLeftTempFiles(dir.Path());
        Program next(dir);
        EXPECT_EQ(next.Start(dir).end, StartUpEnd::ShowMainWindow);
        EXPECT_EQ(next.ws.store.RecordCount, 3);  // the school's students, kept
        CloseAllFiles(next.ws);
        const std::string now = school();
        EXPECT_TRUE(now == before || now == after) << now;
        for (const fs::path& left : LeftTempFiles(dir.Path()))
            ADD_FAILURE() << "left behind: " << left;
    }
}

}  // namespace
}  // namespace varsen::test
