#pragma once
// A working folder with three students, the staff "abc" (key ab) and "def"
// (key cd), today 15 Oct 2008 (day code "DB"), and a small site: infraction
// codes 0 A B C D : weighing 0 3 5 2 1 2, minor codes P Q weighing 1 2.
#include <string>
#include <vector>

#include "base/RecordWindow.h"
#include "store/StoreFilesFixture.h"
#include "store/formats/StaffTable.h"
#include "store/records/DayCode.h"

namespace varsen::test {

// A record window that counts how often it was shown and closed; closing
// leaves no current student, as the real window's closing does.
class CountingRecordWindow : public RecordWindow {
public:
    void Video(Workspace&) override { ++shown; }
    void CloseRecordWindow(Workspace& ws) override {
        ++closed;
        ws.store.CurrentRecordNumber = 0;
    }
    int shown = 0;
    int closed = 0;
};

class EncoderFixture : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
        ws.site.InfractionCodes = "0ABCD:";
        ws.site.InfractionDemerits = "035212";
        ws.site.InfractionNames = {"Absent", "Late", "Fighting", "Gum", "Phone", "Minors"};
        ws.site.MinorCodes = "PQ";
        ws.site.MinorDemerits = "12";
        ws.site.MinorNames = {"Talking", "No homework"};
        ws.site.NonProgOption = "yes";
        ws.site.NonProgDays = 7;
        ws.site.CallHomeOn = "yes";
        ws.site.CallHomeEvents = 3;
        ws.site.CallHomeDays = 21;
        today = DecodeDayNumber(ws.dates.dj);
        students = {Student("Baker Ann", "1001"), Student("Lane Mary Ann", "1002"),
                    Student("Moss Theo", "1003")};
    }

    // Writes the students (and the end marker behind them) and opens the files.
    void Open() {
        std::vector<StudentRecord> records = students;
        records.push_back(Marker());
        OpenStudents(records, static_cast<long>(students.size()));
    }

    // The files laid again with the first student's history holding `cells`
    // and an extension file of its counter alone, opened.
    void OpenFirstWith(const std::vector<std::string>& cells) {
        ws.store.students.Close();
        ws.store.extensions.Close();
        dir.Write("extend.dat", ExtensionRecord::Counter(1).Bytes());
        students[0].SetHistory(History(cells));
        Open();
    }
    // A history of the given cells, newest first, the rest empty.
    static std::string History(const std::vector<std::string>& cells) {
        std::string h;
        for (const std::string& c : cells)
            h += c;
        h.resize(kHistoryLength, '/');
        return h;
    }
    std::string Day(int age) const { return EncodeDayNumber(today - age); }
    // The date cell of the grid for a day `age` days before today.
    std::string GridDate(int age) const {
        return ConvertDateCode(ws.dates, Day(age), fakes.clock.Now().date).substr(0, 5);
    }

    std::vector<StudentRecord> students;
    int today = 0;
};

}  // namespace varsen::test
