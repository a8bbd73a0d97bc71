/*
 * Prepares a small school for tests that change every record: SetUp loads a staff table and varies
 * the students in memory, and tests can alter them further before they call Open.
 */
#pragma once
// Three students with histories, the office in the staff table, the site's
// verification code "617" and a fake wait window, for the whole-school tools.
#include <string>
#include <vector>

#include "entry/EncoderFixture.h"
#include "store/formats/StaffTable.h"

namespace varsen::test {

class SemesterFixture : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        // A line starts with a two-character key, followed by the staff code: "ababc" is key ab,
        // code abc.
        dir.Write("teacher.dat", "ababc\r\ncddef\r\no1offi\r\nzzzzzz\r\n");
        ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
        ws.site.VerificationCode = "617";
        students[0].SetHistory(History({Aged("DabA2X", 3), Aged("TabP.-", 9)}));
        students[0].SetDemerits("4");
        students[1].SetHistory(History(FullHistory()));
        students[1].SetFlags("W?????");
        students[2].SetRollStaffKey("cd");
        students[2].SetAdvisorStaffKey("ab");
    }
    std::string Aged(const std::string& head, int age) const { return head + Day(age); }
    // Twenty-two cells of eight characters make 176, the full length of a history.
    std::vector<std::string> FullHistory() const {
        std::vector<std::string> cells;
        for (int age = 1; age <= 22; ++age)
            cells.push_back(Aged("TabP.-", age));
        return cells;
    }
    std::vector<StudentRecord> AllOnDisk() const {
        std::vector<StudentRecord> all;
        for (long n = 1; n <= static_cast<long>(students.size()); ++n)
            all.push_back(OnDisk(n));
        return all;
    }
};

}  // namespace varsen::test
