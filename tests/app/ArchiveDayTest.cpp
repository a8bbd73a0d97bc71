// An earlier year opened as an archive: its day codes count in the year its
// folder holds, and today reads as the same day of that year, or as its
// nearest day when that year has no such day (29 February).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "app/StartUpFixture.h"
#include "store/EndProgram.h"
#include "store/records/DayCode.h"
#include "years/Archives.h"
#include "years/YearFolders.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Every launch into an archive through the assistant, and back: the
// archive is labelled with the year its folder holds (a southern school
// keeps its January year under the name of the year before), today reads
// as a day of that year, and nothing is asked or refused.
TEST(ArchiveDayTest, AnArchiveOpensOnEveryDayInTheYearItsFolderHolds) {
    struct Case {
        std::string name;
        std::string schoolName;
        std::string yearStart;  // the year-start file's line; none when empty
        std::string thisYear;   // the folder of this year's data
        std::string archive;    // the folder switched to
        year_month_day today;
        std::string label;  // Archive
        std::string dt;     // today as the archive reads it
    };
    const std::string north = "Lincoln Middle School";
    const std::string south = "Corvenholm College";
    const std::vector<Case> cases = {
        {"north, a leap day in a year without one", north, "", "vrs27", "vrs26", 2028y / 2 / 29,
         "Archived Data 2026-2027", "02-28-27"},
        {"north, a leap day two years back", north, "", "vrs27", "vrs25", 2028y / 2 / 29,
         "Archived Data 2025-2026", "02-28-26"},
        {"north, the day after the leap day", north, "", "vrs27", "vrs26", 2028y / 3 / 1,
         "Archived Data 2026-2027", "03-01-27"},
        {"south, a spring day", south, "JAN 1, 2026", "vrs25", "vrs24", 2026y / 3 / 2,
         "Archived Data 2025-2026", "03-02-25"},
        {"south, a leap day in a year without one", south, "JAN 1, 2028", "vrs27", "vrs26", 2028y / 2 / 29,
         "Archived Data 2027-2028", "02-28-27"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path root = dir / "vrs";
        WorkingFolderOptions options;
        options.schoolName = c.schoolName;
        for (const std::string& folder : {c.thisYear, c.archive}) {
            WriteWorkingFolder(root / folder, options);
            if (!c.yearStart.empty())
                dir.Write("vrs/" + folder + "/NZ.dat", c.yearStart + "\r\n");
        }
        dir.Write("prog/vrspath", FolderText(root / c.thisYear) + "\r\n");
        auto launch = [&] {
            auto program = std::make_unique<Launch>(dir.Path());
            program->fakes.clock.Set(static_cast<int>(c.today.year()), static_cast<unsigned>(c.today.month()),
                                     static_cast<unsigned>(c.today.day()));
            return program;
        };
        {
            auto inThisYear = launch();
            ASSERT_EQ(inThisYear->Start().end, StartUpEnd::ShowMainWindow);
            ASSERT_EQ(SwitchYearFolder(inThisYear->ws, inThisYear->ws.paths.WorkingDir, root / c.archive),
                      ArchiveSwitch::Switched);
            CloseAllFiles(inThisYear->ws);
        }
        for (int again = 0; again < 2; ++again) {
            // Opened again the same day: no launch of the day is locked out.
            auto program = launch();
            EXPECT_EQ(program->Start().end, StartUpEnd::ShowMainWindow);
            const std::vector<MessageRequest>& told = program->fakes.prompter.messages;
            EXPECT_TRUE(told.empty()) << told.front().text;
            EXPECT_EQ(program->ws.paths.WorkingDir, root / c.archive);
            EXPECT_EQ(program->ws.dates.Archive, c.label);
            EXPECT_EQ(program->ws.dates.dt, c.dt);
            // The assistant names the archive's folder by the same year.
            const ArchiveLayout layout = ArchiveLayoutFor(
                root, c.archive, YearOfFolderName(program->ws.dates.VRSDIR).value_or(kReleaseFirstYear),
                SouthernCalendarFolder(program->ws.paths.WorkingDir));
            const auto option = std::find_if(layout.options.begin(), layout.options.end(),
                                             [&](const ArchiveOption& o) { return o.folder == c.archive; });
            ASSERT_NE(option, layout.options.end());
            EXPECT_EQ(option->caption, "Year " + c.label.substr(14, 4) + " - " + c.label.substr(19, 4));
            CloseAllFiles(program->ws);
        }
    }
}

// Today read in an archive, over every day of two years (a leap year among
// them) and archives of years with and without 29 February, for August and
// January starts: the day code is always made, and stands for today's month
// and day in the archive's year, or for 28 February when that year has no
// 29th.
TEST(ArchiveDayTest, TodayReadsAsTheSameDayOrTheNearestOneOfTheArchivesYear) {
    for (const char* start : {"AUG 1, 2026", "JAN 1, 2026"}) {
        for (int archiveYear = 2023; archiveYear <= 2027; ++archiveYear) {
            const SchoolYearNames names = NamesForSchoolYear(archiveYear);
            DateState dates;
            dates.StartUpDate = start;
            dates.Archive = "Archived Data " + names.YearText;
            const bool january = std::string(start).starts_with("JAN");
            for (sys_days day = sys_days{2027y / 8 / 1}; day < sys_days{2029y / 8 / 1}; day += days{1}) {
                const year_month_day today{day};
                FakeClock clock(static_cast<int>(today.year()), static_cast<unsigned>(today.month()),
                                static_cast<unsigned>(today.day()));
                const std::string where = std::string(start) + ", " + names.YearText + ", day " +
                                          std::to_string((day - sys_days{2027y / 8 / 1}).count());
                ASSERT_TRUE(TODAY(dates, clock)) << where;
                // The calendar year of the archive that this month and day fall in.
                const year inYear{archiveYear + (!january && today.month() < August ? 1 : 0)};
                year_month_day expected{inYear, today.month(), today.day()};
                if (!expected.ok())
                    expected = inYear / February / 28;
                char text[16];
                std::snprintf(text, sizeof text, "%02u-%02u-%02d", static_cast<unsigned>(expected.month()),
                              static_cast<unsigned>(expected.day()), static_cast<int>(expected.year()) % 100);
                ASSERT_EQ(dates.dt, text) << where;
            }
        }
    }
}

}  // namespace
}  // namespace varsen::test
