// The school year follows the calendar: a program started past the end of
// its school year offers the new year, and no entry is dated outside the
// school year its data belong to.
#include <gtest/gtest.h>

#include "app/StartUpFixture.h"
#include "entry/EntryBatch.h"
#include "store/records/DayCode.h"
#include "support/StoppedRun.h"
#include "years/Archives.h"
#include "years/SchoolYears.h"
#include "years/YearFolders.h"

namespace varsen::test {
namespace {

class SchoolYearCalendarTest : public StartUpFixture {
protected:
    void SetUp() override {
        StartUpFixture::SetUp();
        ws.yearServices = &years;
        WriteWorkingFolder(Home());
        PointTo({FolderText(Home())});
    }
    SchoolYears years;
};

// A year on, the start-up says that today lies past the school year and
// offers the new year's path for the year today falls in; No ends the
// program at once. Last year's data are never opened as this year's.
TEST_F(SchoolYearCalendarTest, AStartAYearOnOffersTheNewYearForTheYearTodayFallsIn) {
    const std::string students = dir.Read("vrs/vrs26/maindata.dat");
    fakes.clock.Set(2027, 8, 20);
    const struct {
        const char* why;
        MsgAnswer answer;
    } cases[] = {{"No", MsgAnswer::No}, {"Yes", MsgAnswer::Yes}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        fakes.prompter.answers = {c.answer, MsgAnswer::Ok};
        fakes.prompter.messages.clear();
        windows.newYearCaptions.clear();
        EXPECT_EQ(Run().end, StartUpEnd::EndProgram);
        ASSERT_FALSE(fakes.prompter.messages.empty());
        EXPECT_EQ(
            fakes.prompter.messages[0].text,
            "Today, 8/20/2027, lies past the end of the 2026-2027 school year that your data belong to: "
            "nothing can be entered into it with a date of today.\r\n\r\nWould you like to begin the "
            "2027-2028 school year now?");
        if (c.answer == MsgAnswer::Yes) {
            // The new year's path: the installation choices shown for it,
            // no folder made for it before one of them fills it.
            EXPECT_FALSE(fs::exists(dir / "vrs" / "vrs27"));
            EXPECT_EQ(windows.newYearCaptions,
                      std::vector<std::string>{"A new school year (2027-2028) has begun: its data are not "
                                               "installed yet. Choose one of the following:"});
            // The choices left the program on last year's folder: it stops
            // rather than date today's entries into last year.
            EXPECT_TRUE(fakes.prompter.messages.back().text.starts_with(
                "Today lies past the end of the 2026-2027 school year"))
                << fakes.prompter.messages.back().text;
        } else {
            EXPECT_EQ(fakes.prompter.messages.size(), 1u);
            EXPECT_FALSE(fs::exists(dir / "vrs" / "vrs27"));
        }
        EXPECT_EQ(dir.Read("vrs/vrs26/maindata.dat"), students);
    }
}

// A start that ends at the new year's question, before it opens any file,
// still clears what killed writes left in the program and working folders.
TEST_F(SchoolYearCalendarTest, AStartEndedAtTheNewYearQuestionClearsWhatKilledWritesLeft) {
    dir.Write("prog/.vrspath.tmp4242", "half a pointer");
    dir.Write("vrs/vrs26/.maindata.dat.tmp4243", "half a student file");
    AgeLeftTempFiles(dir.Path());
    fakes.clock.Set(2027, 8, 20);
    fakes.prompter.answers = {MsgAnswer::No};
    EXPECT_EQ(Run().end, StartUpEnd::EndProgram);
    EXPECT_EQ(LeftTempFiles(dir.Path()), std::vector<fs::path>{});
}

// A way back left beside the pointer while the pointer names the folder it
// leads to (an archive left by another way than the assistant) opens no
// archive: the new year is still offered.
TEST_F(SchoolYearCalendarTest, AWayBackLeftBehindDoesNotHideTheNewYear) {
    dir.Write("prog/Xvrspath", Crlf({FolderText(Home())}));
    fakes.clock.Set(2027, 8, 20);
    fakes.prompter.answers = {MsgAnswer::No};
    EXPECT_EQ(Run().end, StartUpEnd::EndProgram);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_TRUE(
        fakes.prompter.messages[0].text.starts_with("Today, 8/20/2027, lies past the end of the 2026-2027"))
        << fakes.prompter.messages[0].text;
}

// A program started in its school year and still running a year on enters
// nothing dated today: the day would be stored as the same day of the open
// year.
TEST_F(SchoolYearCalendarTest, AnEntryAYearOnIsRefused) {
    ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow);
    EXPECT_EQ(ws.dates.OpenYear, 2026);
    const EntryBatch batch{{{"10-15", "Adams Ann", "abc ", "A", ""}}};
    EXPECT_EQ(BuildEntryLines(ws, batch).EntryLines.size(), 1u);

    fakes.clock.Set(2027, 8, 20);
    const BuiltBatch built = BuildEntryLines(ws, EntryBatch{{{"08-20", "Adams Ann", "abc ", "A", ""}}});
    EXPECT_TRUE(built.EntryLines.empty());
    ASSERT_EQ(built.refused.size(), 1u);
    EXPECT_EQ(built.refused[0].reason, kSchoolYearEndedReason);
    EXPECT_FALSE(TODAY(ws.dates, fakes.clock));
}

// A launch over the clock: before its school year begins (the school
// prepares it in July and August), on its first and last day, on a leap
// day, for a January year of the southern hemisphere, for data a year
// ahead of the release, for a folder whose name names no year, and for an
// archive of a year before and after the release, opened through the
// archive assistant and left again through it.
// Each opens its data without a question, in the year they belong to.
TEST(SchoolYearClockTest, EveryLaunchOpensTheYearItsDataBelongTo) {
    struct Case {
        std::string name;
        std::string folder;      // the year folder the pointer names
        std::string yearStart;   // the year-start file's line; none when empty
        std::string schoolName;  // the settings file's school name
        std::string archive;     // a year folder the assistant switches to; none when empty
        int y;                   // the clock
        unsigned m, d;
        std::string thisYear;  // VRSDIR once the launch has settled
        int openYear;          // the school year the day codes count in
        std::string label;     // Archive
        std::string today;     // dt: today's own date, also before the year begins
    };
    const std::string school = "Lincoln Middle School";
    const std::vector<Case> cases = {
        {"July, before an August year", "vrs26", "", school, "", 2026, 7, 20, "vrs26", 2026, "current",
         "07-20-26"},
        {"August, before a September year", "vrs26", "SEP 1, 2026", school, "", 2026, 8, 25, "vrs26", 2026,
         "current", "08-25-26"},
        {"the year's first day", "vrs26", "", school, "", 2026, 8, 1, "vrs26", 2026, "current", "08-01-26"},
        {"the year's last day", "vrs26", "", school, "", 2027, 7, 31, "vrs26", 2026, "current", "07-31-27"},
        {"the data a year ahead of the release", "vrs27", "", school, "", 2027, 9, 1, "vrs27", 2027,
         "current", "09-01-27"},
        {"a leap day in the data a year ahead", "vrs27", "", school, "", 2028, 2, 29, "vrs27", 2027,
         "current", "02-29-28"},
        {"July, before the year ahead begins", "vrs27", "", school, "", 2027, 7, 15, "vrs27", 2027, "current",
         "07-15-27"},
        {"a January year of the south, its first day", "vrs25", "JAN 1, 2025", "Corvenholm College", "", 2026,
         1, 1, "vrs25", 2026, "current", "01-01-26"},
        {"a January year of the south, before it begins", "vrs25", "JAN 1, 2025", "Corvenholm College", "",
         2025, 12, 28, "vrs25", 2026, "current", "12-28-25"},
        {"a folder of the school's own name", "school", "", school, "", 2026, 10, 15, "vrs26", 2026,
         "current", "10-15-26"},
        {"an archive of the year before the release", "vrs26", "", school, "vrs25", 2026, 10, 15, "vrs26",
         2025, "Archived Data 2025-2026", "10-15-25"},
        {"an archive of the release's year, a year on", "vrs27", "", school, "vrs26", 2027, 10, 15, "vrs27",
         2026, "Archived Data 2026-2027", "10-15-26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path root = dir / "vrs";
        WorkingFolderOptions options;
        options.schoolName = c.schoolName;
        for (const std::string& folder : {c.folder, c.archive}) {
            if (folder.empty())
                continue;
            WriteWorkingFolder(root / folder, options);
            if (!c.yearStart.empty())
                dir.Write("vrs/" + folder + "/NZ.dat", c.yearStart + "\r\n");
        }
        dir.Write("prog/vrspath", FolderText(root / c.folder) + "\r\n");
        auto launch = [&] {
            auto program = std::make_unique<Launch>(dir.Path());
            program->fakes.clock.Set(c.y, c.m, c.d);
            return program;
        };
        if (!c.archive.empty()) {
            // The assistant's switch, from a launch in this year's data.
            auto inThisYear = launch();
            ASSERT_EQ(inThisYear->Start().end, StartUpEnd::ShowMainWindow);
            ASSERT_EQ(SwitchYearFolder(inThisYear->ws, inThisYear->ws.paths.WorkingDir, root / c.archive),
                      ArchiveSwitch::Switched);
        }
        auto program = launch();
        const StartUpEnd end = program->Start().end;
        const std::vector<MessageRequest>& told = program->fakes.prompter.messages;
        EXPECT_TRUE(told.empty()) << told.front().text;
        EXPECT_EQ(program->windows.newYearCaptions, std::vector<std::string>{});
        if (end != StartUpEnd::ShowMainWindow) {
            ADD_FAILURE() << "the launch ended";
            continue;
        }
        Workspace& ws = program->ws;
        EXPECT_EQ(ws.paths.WorkingDir, root / (c.archive.empty() ? c.folder : c.archive));
        EXPECT_EQ(ws.dates.VRSDIR, c.thisYear);
        EXPECT_EQ(ws.dates.OpenYear, c.openYear);
        EXPECT_EQ(ws.dates.Archive, c.label);
        EXPECT_EQ(ws.dates.dt, c.today);
        if (c.archive.empty())
            continue;
        // The way back: the assistant offers this year first, and its switch
        // leads the next launch there.
        const ArchiveLayout layout =
            ArchiveLayoutFor(root, c.archive, YearOfFolderName(ws.dates.VRSDIR).value_or(kReleaseFirstYear));
        ASSERT_TRUE(layout.offerThisYear);
        ASSERT_EQ(layout.options.front().folder, c.folder);
        ASSERT_EQ(SwitchYearFolder(ws, ws.paths.WorkingDir, root / layout.options.front().folder),
                  ArchiveSwitch::Switched);
        auto back = launch();
        ASSERT_EQ(back->Start().end, StartUpEnd::ShowMainWindow);
        EXPECT_EQ(back->ws.paths.WorkingDir, root / c.folder);
        EXPECT_EQ(back->ws.dates.Archive, "current");
        EXPECT_EQ(back->ws.dates.VRSDIR, c.thisYear);
    }
}

}  // namespace
}  // namespace varsen::test
