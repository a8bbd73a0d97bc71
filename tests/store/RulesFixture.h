/*
 * Builds a ready workspace for tests to derive from, with its record files in a temporary folder.
 * SetUp fixes the clock and takes the day number from it. The cell helpers count back from that
 * number, so a test states ages instead of dates, and SetHistory joins the cells into the current
 * student's history.
 */
#pragma once
// A workspace with open record files, a fixed today (15 Oct 2008 in the
// school year that began 1 Aug 2008) and a small site: infraction codes a-d
// weigh 3, 2, 1, 5; minor codes p, q weigh 1, 2; thresholds 0 / 10 / 20.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "store/Workspace.h"
#include "store/records/DayCode.h"
#include "store/records/SchoolYear.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen::test {

class RulesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ws.platform = fakes.Wire();
        fakes.clock.Set(2008, 10, 15);
        ws.dates.StartUpDate = NamesForSchoolYear(2008).StartUpDate;
        // TODAY reads the wired clock and the next line decodes the dj it leaves in ws.dates, so
        // the platform, the date and StartUpDate are set first.
        ASSERT_TRUE(TODAY(ws.dates, *ws.platform.clock));
        today = DecodeDayNumber(ws.dates.dj);
        ws.paths.WorkingDir = dir.Path();
        ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        ASSERT_EQ(ws.store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
        ws.site.InfractionCodes = "0abcd";
        // Weights pair with codes by position: a stands at index 1 of both strings and weighs 3, d
        // at index 4 weighs 5.
        ws.site.InfractionDemerits = "03215";
        ws.site.MinorCodes = "pq";
        ws.site.MinorDemerits = "12";
        ws.site.VarsenOneMax = 0;
        ws.site.VarsenTwoMax = 10;
        ws.site.VarsenThreeMax = 20;
        ws.site.NonProgDays = 7;
        ws.site.ShortWindowDays = 3;
        ws.settings.SpecialRequest = "x";
        ws.store.CurrentStudent = StudentRecord::NewStudent("Lane Ruth", "AB", 254, false);
        ws.store.CurrentRecordNumber = 1;
    }

    // An entry made `age` days before today.
    std::string Cell(char kind, std::string_view staff, char code, char c5, char c6, int age) const {
        // With a two-character staff key a cell has eight characters: D('a', 3) gives "Daba1X" and
        // then the day code of today - 3.
        std::string cell(1, kind);
        cell += staff;
        cell += code;
        cell += c5;
        cell += c6;
        return cell + EncodeDayNumber(today - age);
    }
    std::string D(char code, int age, char stage = '1') const {
        return Cell('D', "ab", code, stage, 'X', age);
    }
    std::string T(char code, int age) const { return Cell('T', "ab", code, '.', '-', age); }

    void SetHistory(const std::vector<std::string>& cells) {
        std::string h;
        for (const std::string& c : cells)
            h += c;
        // Fills the unused cells with slashes, and cuts off whatever exceeds kHistoryLength.
        h.resize(kHistoryLength, '/');
        Student().SetHistory(h);
    }
    StudentRecord& Student() { return ws.store.CurrentStudent; }
    std::chrono::year_month_day Today() const { return fakes.clock.Now().date; }
    std::string DateIn(int days) const {
        return ConvertDateCode(ws.dates, EncodeDayNumber(today + days), Today());
    }

    TempDir dir;
    FakePlatform fakes;
    Workspace ws;
    int today = 0;
};

}  // namespace varsen::test
