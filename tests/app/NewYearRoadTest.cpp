// The road into a new school year through the real start-up over a fake
// clock: the question that today lies past the data's year, the
// installation choices, the bump-up and the launches after it, for a
// northern August school and a southern January school, whose year folders
// keep its year under the name of the year before.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "app/StartUpFixture.h"
#include "maintenance/Backups.h"
#include "store/EndProgram.h"
#include "store/opening/DailyBackupSets.h"
#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "support/KillTrials.h"
#include "support/StoppedRun.h"
#include "years/BumpUp.h"
#include "years/OldFiles.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// The installation choices: "Bump and Enter by Hand" chosen once, as a
// small school makes its new year; shown again, they are left (Cancel).
class BumpingWindows : public RecordingWindows {
public:
    void ShowNewYearWindow(Workspace& ws, const std::string& caption) override {
        RecordingWindows::ShowNewYearWindow(ws, caption);
        if (newYearCaptions.size() == 1)
            BumpAndEnterByHand(ws);
        EndProgram(ws);
    }
};

// The installation choices left with Cancel.
class CancelledWindows : public RecordingWindows {
public:
    void ShowNewYearWindow(Workspace& ws, const std::string& caption) override {
        RecordingWindows::ShowNewYearWindow(ws, caption);
        EndProgram(ws);
    }
};

// One launch over the data root of `root` on `day`, with the backups wired
// in as the program has them.
template <typename Windows>
struct Launching {
    Launching(const fs::path& root, std::chrono::year_month_day day) : program(root) {
        program.fakes.clock.Set(static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                                static_cast<unsigned>(day.day()));
        program.ws.backupServices = &backups;
    }
    ~Launching() { CloseAllFiles(program.ws); }
    LaunchOf<Windows> program;
    MaintenanceBackups backups;
};

// The launch run, its questions answered by a user who goes on.
template <typename Windows>
struct Start : Launching<Windows> {
    Start(const fs::path& root, std::chrono::year_month_day day) : Launching<Windows>(root, day) {
        this->program.ws.platform.prompter = &user;
        end = this->program.Start().end;
    }
    GoingOnPrompter user;
    StartUpEnd end = StartUpEnd::EndProgram;
};

std::chrono::year_month_day Day(int y, unsigned m, unsigned d) {
    return std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d};
}

// Gives the students of `folder`'s student file, in record order, the grades
// of `grades` (one letter each).
void SetGrades(const fs::path& folder, std::string_view grades) {
    std::string bytes = ReadFileBytes(folder / "maindata.dat").value_or("");
    for (std::size_t i = 0; i < grades.size(); ++i) {
        StudentRecord r(bytes.substr(i * kStudentRecordLength, kStudentRecordLength));
        r.SetGradeCode(std::string(1, grades[i]));
        bytes.replace(i * kStudentRecordLength, kStudentRecordLength, r.Bytes());
    }
    WriteFileAtomic(folder / "maindata.dat", bytes);
}

// Every "2026-2027" a text names.
std::set<std::string> YearTextsIn(const std::string& text) {
    static const std::regex yearText("(19|20)[0-9]{2}-(19|20)[0-9]{2}");
    std::set<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), yearText), end; it != end; ++it)
        found.insert(it->str());
    return found;
}

// A northern school in its 2026 year (vrs26, from August 1) and a southern
// one (vrs25, from January 1, 2026), each begun anew on days of its next
// year: the question names the year the data belong to and the year it
// offers, every later box and caption names one of those two, the bump-up
// makes the folder that holds the new year, and the launches after it open
// that folder as the new year, today's date placed on today.
TEST(NewYearRoadTest, EveryStepOfTheNewYearNamesTheYearItsFolderOpensAs) {
    struct Case {
        std::string name;
        std::string schoolName;
        std::string lastYear;   // the folder of the school's 2026 year
        std::string yearStart;  // its year-start file's line; none when empty
        std::string thisYear;   // the folder its 2027 year belongs in
        std::chrono::year_month_day today;
    };
    const std::vector<Case> cases = {
        {"north, the first day", "Lincoln Middle School", "vrs26", "", "vrs27", Day(2027, 8, 1)},
        {"north, late in August", "Lincoln Middle School", "vrs26", "", "vrs27", Day(2027, 8, 20)},
        {"north, in the spring", "Lincoln Middle School", "vrs26", "", "vrs27", Day(2028, 3, 14)},
        {"south, the first day", "Corvenholm College", "vrs25", "JAN 1, 2026", "vrs26", Day(2027, 1, 1)},
        {"south, a week in", "Corvenholm College", "vrs25", "JAN 1, 2026", "vrs26", Day(2027, 1, 5)},
        {"south, in the winter", "Corvenholm College", "vrs25", "JAN 1, 2026", "vrs26", Day(2027, 6, 30)},
    };
    const std::set<std::string> yearsNamed{"2026-2027", "2027-2028"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path root = dir / "vrs";
        WorkingFolderOptions school;
        school.schoolName = c.schoolName;
        WriteWorkingFolder(root / c.lastYear, school);
        SetGrades(root / c.lastYear, "679");
        if (!c.yearStart.empty())
            dir.Write("vrs/" + c.lastYear + "/NZ.dat", c.yearStart + "\r\n");
        dir.Write("prog/vrspath", FolderText(root / c.lastYear) + "\r\n");

        std::vector<std::string> seen;
        {
            Start<BumpingWindows> first(dir.Path(), c.today);
            EXPECT_EQ(first.end, StartUpEnd::EndProgram);
            ASSERT_FALSE(first.user.messages.empty());
            EXPECT_EQ(YearTextsIn(first.user.messages.front().text), yearsNamed)
                << first.user.messages.front().text;
            for (const MessageRequest& m : first.user.messages)
                seen.push_back(m.text);
            for (const std::string& caption : first.program.windows.newYearCaptions)
                seen.push_back(caption);
        }
        EXPECT_EQ(ReadTextLines(dir / "prog" / "vrspath"),
                  std::vector<std::string>{FolderText(root / c.thisYear)});
        // No folder is made for a year the data do not belong to.
        std::vector<std::string> folders;
        for (const auto& entry : fs::directory_iterator(root))
            folders.push_back(entry.path().filename().string());
        std::sort(folders.begin(), folders.end());
        EXPECT_EQ(folders, (std::vector<std::string>{c.lastYear, c.thisYear}));

        // The launches after it, until the main window shows (a January
        // school's data are put on its calendar once, which asks for a
        // relaunch).
        bool opened = false;
        for (int launch = 0; launch < 3 && !opened; ++launch) {
            Start<RecordingWindows> next(dir.Path(), c.today);
            for (const MessageRequest& m : next.user.messages)
                seen.push_back(m.text);
            EXPECT_EQ(next.program.windows.newYearCaptions, std::vector<std::string>{});
            if (next.end != StartUpEnd::ShowMainWindow)
                continue;
            opened = true;
            const Workspace& ws = next.program.ws;
            EXPECT_EQ(ws.paths.WorkingDir, root / c.thisYear);
            EXPECT_EQ(ws.dates.OpenYear, 2027);
            EXPECT_EQ(ws.dates.Archive, "current");
            const DateBoxReading typed = ReadDateBox(ws.dates, c.today, DateBox::Entry, ws.dates.dt);
            ASSERT_TRUE(typed.code) << ws.dates.dt;
            EXPECT_EQ(typed.date, c.today) << ws.dates.dt;
            EXPECT_EQ(ws.store.RecordCount, 2);  // the third student was in the top grade, 9
        }
        EXPECT_TRUE(opened);
        for (const std::string& text : seen) {
            for (const std::string& year : YearTextsIn(text))
                EXPECT_TRUE(yearsNamed.contains(year)) << text;
        }
    }
}

// The files of `folder` that the running year alone needs (its daily
// backups, their markers and the spare copies), with their bytes.
std::map<std::string, std::string> OldFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && IsTransientYearFile(folder, name))
            files[name] = ReadFileBytes(entry.path()).value_or("");
    }
    return files;
}

// Copies the whole tree `from` into `to`, which is emptied first.
void CopyTree(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

// A northern school's 2026 year in vrs26, launched on two school days in
// July 2027 (each taking its daily backup) and closed: the working folder
// holds the backups and spare copies of a running year.
class LastYearsBackups : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path folder = dir / "vrs" / "vrs26";
        WriteWorkingFolder(folder);
        SetGrades(folder, "679");
        dir.Write("prog/vrspath", FolderText(folder) + "\r\n");
        for (const auto day : {Day(2027, 7, 26), Day(2027, 7, 27)}) {
            Start<RecordingWindows> school(dir.Path(), day);
            ASSERT_EQ(school.end, StartUpEnd::ShowMainWindow);
        }
        before = OldFiles(folder);
        ASSERT_GE(before.size(), 10u);
        CopyTree(dir.Path(), seed.Path());
    }
    fs::path LastYear() const { return dir / "vrs" / "vrs26"; }
    fs::path ThisYear() const { return dir / "vrs" / "vrs27"; }
    void Arrange() const { CopyTree(seed.Path(), dir.Path()); }

    TempDir dir;
    TempDir seed;
    std::map<std::string, std::string> before;
};

// Yes to the new year opens the installation choices over last year's data
// as they are: Cancel leaves every backup and spare copy in place, and their
// Roll Back Data still lists every backup.
TEST_F(LastYearsBackups, TheNewYearCancelledAtItsChoicesLeavesLastYearsBackups) {
    const std::size_t listed = [&] {
        Workspace ws;
        ws.paths.WorkingDir = LastYear();
        return ListDailyBackups(ws).size();
    }();
    ASSERT_EQ(listed, 2u);
    Start<CancelledWindows> start(dir.Path(), Day(2027, 8, 20));
    EXPECT_EQ(start.end, StartUpEnd::EndProgram);
    EXPECT_EQ(start.program.windows.shown, std::vector<std::string>{"newyear"});
    EXPECT_EQ(OldFiles(LastYear()), before);
    EXPECT_FALSE(fs::exists(ThisYear()));
    Workspace ws;
    ws.paths.WorkingDir = LastYear();
    EXPECT_EQ(ListDailyBackups(ws).size(), listed);
}

// The road into the new year (Yes, "Bump and Enter by Hand", the bump-up)
// stopped at each of its writes in turn, in a process of its own, and the
// next start after it: last year's backups and spare copies all stand as
// they were until the new year's folder holds its data, and go once it does.
TEST_F(LastYearsBackups, LastYearsBackupsStandUntilTheNewYearHoldsItsData) {
    const std::size_t writes = WritesOf([&] { Start<BumpingWindows> road(dir.Path(), Day(2027, 8, 20)); });
    ASSERT_TRUE(fs::exists(ThisYear() / "maindata.dat"));
    int madeWhole = 0;
    int offeredAgain = 0;
    for (std::size_t stop = 0; stop <= writes; ++stop) {
        SCOPED_TRACE("stopped after write " + std::to_string(stop) + " of " + std::to_string(writes));
        Arrange();
        ASSERT_TRUE(ChildRunTime([&] {
            Launching<BumpingWindows> road(dir.Path(), Day(2027, 8, 20));
            RunStoppedAfter(stop, road.program.ws.platform, [&] { road.program.Start(); });
        }));
        AgeLeftTempFiles(dir.Path());
        Start<CancelledWindows> next(dir.Path(), Day(2027, 8, 20));
        if (next.end == StartUpEnd::ShowMainWindow) {
            ++madeWhole;
            EXPECT_EQ(next.program.ws.paths.WorkingDir, ThisYear());
            EXPECT_EQ(next.program.ws.store.RecordCount, 2);
            EXPECT_EQ(OldFiles(LastYear()), (std::map<std::string, std::string>{}));
        } else {
            ++offeredAgain;
            EXPECT_EQ(next.program.windows.shown, std::vector<std::string>{"newyear"});
            EXPECT_EQ(OldFiles(LastYear()), before);
        }
    }
    EXPECT_GT(madeWhole, 0);
    EXPECT_GT(offeredAgain, 0);
}

// A January school of the south works one year behind the release's names;
// its data are put on the January calendar once, and the year-start file
// then keeps later launches from converting again. This year's folder is
// never cleared out as last year's.
TEST(NewYearRoadTest, ASouthernSchoolsDataArePutOnItsCalendarOnce) {
    TempDir dir;
    const fs::path folder = dir / "vrs" / "vrs25";
    WorkingFolderOptions school;
    school.schoolName = "Corvenholm Grammar";
    WriteWorkingFolder(folder, school);
    dir.Write("vrs/vrs25/MondayMaindata.bkp", "backup");
    dir.Write("prog/vrspath", FolderText(folder) + "\r\n");
    {
        Start<RecordingWindows> first(dir.Path(), Day(2026, 3, 2));
        EXPECT_EQ(first.end, StartUpEnd::EndProgram);
        EXPECT_EQ(first.program.ws.dates.VRSDIR, "vrs25");
        EXPECT_EQ(first.program.ws.dates.LastYearFolder, "vrs24");
        ASSERT_EQ(first.user.messages.size(), 1u);
        EXPECT_EQ(first.user.messages[0].text, "Your data files have been repaired");
    }
    EXPECT_TRUE(FileExistsCi(folder, "NZ.dat"));
    const std::string yearStart = dir.Read("vrs/vrs25/NZ.dat");
    Start<RecordingWindows> next(dir.Path(), Day(2026, 3, 2));
    EXPECT_EQ(next.end, StartUpEnd::ShowMainWindow);
    EXPECT_TRUE(next.user.messages.empty());
    EXPECT_EQ(next.program.ws.paths.WorkingDir, folder);
    EXPECT_EQ(next.program.ws.dates.OpenYear, 2026);
    EXPECT_EQ(next.program.ws.dates.dt, "03-02-26");
    EXPECT_EQ(dir.Read("vrs/vrs25/NZ.dat"), yearStart);
    EXPECT_TRUE(FileExistsCi(folder, "MondayMaindata.bkp"));
}

}  // namespace
}  // namespace varsen::test
