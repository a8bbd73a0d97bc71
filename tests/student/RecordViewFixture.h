#pragma once
// A working folder for the record window's content: the staff "abc" (key
// ab) and "def" (key cd), today 15 Oct 2008, a small site (infraction codes
// 0 A B C D N O weighing 0 3 5 2 1 9 8, minor codes P Q weighing 1 2, the
// direct assignment "f fighting", four consequence stages), and a student
// file of three students whose middle one, "Lane Ruth" (1001) at record 2,
// is the one shown.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "store/StoreFilesFixture.h"
#include "store/formats/StaffTable.h"
#include "store/records/DayCode.h"
#include "student/RecordView.h"

namespace varsen::test {

class RecordViewFixture : public StoreFilesFixture {
protected:
    static constexpr long kShown = 2;

    void SetUp() override {
        StoreFilesFixture::SetUp();
        ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
        ws.dates.VRSDIR = "vrs08";
        ws.settings.SchoolName = "Lincoln Middle";
        ws.settings.ContactTypes[2] = "Phone call";
        ws.site.InfractionCodes = "0ABCDNO";
        ws.site.InfractionDemerits = "0352198";
        ws.site.InfractionNames = {"Absent", "Late", "Fighting", "Gum", "Phone", "Nine", "Eight"};
        ws.site.MinorCodes = "PQ";
        ws.site.MinorDemerits = "12";
        ws.site.MinorNames = {"Talking", "No homework"};
        ws.site.DirectCodes = "f";
        ws.site.DirectAssignTable = {"f fighting"};
        ws.site.ConsequenceTable[1][0] = "Detention";
        ws.site.ConsequenceTable[2][0] = "Saturday School";
        ws.site.ConsequenceTable[3][0] = "Suspension";
        ws.site.ConsequenceTable[4][0] = "Expulsion";
        ws.site.NonProgDays = 7;
        ws.site.ShortWindowDays = 3;
        today = DecodeDayNumber(ws.dates.dj);
        shown = Student("Lane Ruth", "1001");
        shown.SetEditMark(" ");
    }

    std::string Day(int age) const { return EncodeDayNumber(today - age); }
    std::string Cell(char kind, const std::string& staff, char code, char c5, char c6, int age) const {
        return std::string(1, kind) + staff + code + c5 + c6 + Day(age);
    }
    // The grid's date of a day `age` days ago ("MM-DD"), and the whole date text.
    std::string Date(int age) const { return FullDate(age).substr(0, 5); }
    std::string FullDate(int age) const {
        return ConvertDateCode(ws.dates, Day(age), fakes.clock.Now().date);
    }

    // Writes the three students, `shown` in the middle with `cells` (newest
    // first): the first `recordCells` in its record (21 when more than 22
    // follow) and, when more follow, a link to a chain of extension records (13 cells and a link each, the
    // last up to 14 cells). Opens the files and makes `shown` current.
    void Open(const std::vector<std::string>& cells, std::size_t recordCells = kHistoryCells) {
        const std::size_t inRecord =
            std::min(recordCells, cells.size() > kHistoryCells ? kHistoryCells - 1 : cells.size());
        std::vector<std::string> chain;
        std::string history;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i < inRecord)
                history += cells[i];
            else
                chain.push_back(cells[i]);
        }
        std::string extend = ExtensionRecord::Counter(1).Bytes();
        long next = 2;
        for (std::size_t at = 0; at < chain.size(); ++next) {
            if (at == 0)
                history += ExtensionLinkCell(next);
            std::string record;
            const bool last = chain.size() - at <= kExtensionCells;
            for (std::size_t n = 0; n < (last ? kExtensionCells : kExtensionCells - 1) && at < chain.size();
                 ++n)
                record += chain[at++];
            if (!last)
                record += ExtensionLinkCell(next + 1);
            extend += ExtensionRecord::FromSpill(record, shown.StudentName()).Bytes();
        }
        if (next > 2)
            extend.replace(0, kExtensionRecordLength, ExtensionRecord::Counter(next - 1).Bytes());
        history.resize(kHistoryLength, '/');
        shown.SetHistory(history);
        dir.Write("extend.dat", extend);
        OpenStudents({Student("Adams Ann", "1000"), shown, Student("Moss Theo", "1002"), Marker()}, 3);
        ws.store.CurrentStudent = shown;
        ws.store.CurrentRecordNumber = kShown;
    }

    // Column 0 to 7 of each row.
    static std::vector<std::array<std::string, kVideoColNotes>> Cells(const VideoHistory& history) {
        std::vector<std::array<std::string, kVideoColNotes>> cells;
        for (const VideoRow& row : history.rows)
            cells.push_back(row.cells);
        return cells;
    }

    StudentRecord shown;
    int today = 0;
};

}  // namespace varsen::test
