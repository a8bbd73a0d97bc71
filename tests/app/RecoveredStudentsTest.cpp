/*
 * Checks that students named in the event log as recovered are taken out of the student records.
 * The tests log events and write a student file, then compare the counts, the names in the new
 * file and the side files left in the data and shared folders. The removal runs twice over the
 * same log: first directly for its result, then through the call that tells the user and ends the
 * program.
 */
#include <gtest/gtest.h>

#include "app/RecoveredStudents.h"
#include "base/LogFormat.h"
#include "store/StoreFilesFixture.h"
#include "store/WorkspaceLogs.h"

namespace varsen {
namespace {

class RecoveredStudentsTest : public test::StoreFilesFixture {
protected:
    // The publisher's record of a recovered student: the stored name directly
    // followed by the words.
    void LogRecovered(const std::string& name) {
        AppendEvent(ws, Student(name).StudentName() + "recovered in DDRS");
    }
};

TEST_F(RecoveredStudentsTest, NameIsTheStoredNameBeforeTheWords) {
    const std::string name = Student("Brook Ben").StudentName();
    // The printed line opens with a date and time, so the name has to be found by counting back
    // from the words, not from the start of the line.
    EXPECT_EQ(RecoveredStudentName(PrintZoneLine({"10/15/2008", "9:00:00 AM", name + "recovered in DDRS"})),
              name);
    EXPECT_EQ(RecoveredStudentName("Brook Ben recovered in DDRS"), std::nullopt);  // no 28 characters before
    // Long enough this time, but the 28 characters are all blanks, which is no name.
    EXPECT_EQ(RecoveredStudentName(std::string(40, ' ') + "recovered in DDRS"), std::nullopt);
    EXPECT_EQ(RecoveredStudentName("Sub DDRS was called " + name), std::nullopt);
}

TEST_F(RecoveredStudentsTest, ExactlyTheNamedStudentsAreRemovedAndCounted) {
    StudentRecord blank = Student("");
    // "Brook Bennett" begins with "Brook Ben", so matching on a prefix would remove one student
    // too many.
    const std::vector<StudentRecord> students{Student("Abel Ann"),
                                              Student("Brook Ben"),
                                              Student("Brook Bennett"),
                                              Student("Cole Cy"),
                                              blank,
                                              Student("\xD8rsted Anna"),
                                              Marker()};
    WriteStudents(students);
    const std::string before = dir.Read("maindata.dat");
    LogRecovered("Brook Ben");
    AppendEvent(ws, "Turned DDRS off for the day");
    LogRecovered("Cole Cy");
    LogRecovered("Cole Cy");  // named twice, removed once
    AppendEvent(ws, "Abel Ann - Duplicate was Deleted");
    dir.Write("ddrs.dat", "");
    dir.Write("shared/keep", "");
    // Points sharing at the folder made above, where ddrs.off is expected later.
    dir.Write("sharing.txt", "pub," + (dir / "shared").string() + "\r\n");

    const RecoveredStudentsResult result = RemoveRecoveredStudentRecords(ws);
    ASSERT_EQ(result.fileError, 0);
    // Four of the five logged lines mention DDRS: three recoveries and the one that names no
    // student.
    EXPECT_EQ(result.workListLines, 4);
    EXPECT_EQ(result.removedNames, (std::vector<std::string>{Student("Brook Ben").StudentName(),
                                                             Student("Cole Cy").StudentName()}));
    EXPECT_EQ(result.blankRecordsDropped, 1);
    EXPECT_EQ(result.recordsRead, 7);
    // 7 read, less 2 named students and 1 blank, leaves 4, the closing marker included.
    EXPECT_EQ(result.recordsWritten, 4);
    EXPECT_EQ(NamesOnDisk("fixdata.dat"),
              (std::vector<std::string>{"Abel Ann", "Brook Bennett", "\xD8rsted Anna", "zzz zzz"}));
    // The student file itself waits, unchanged, for the next opening.
    EXPECT_EQ(dir.Read("maindata.dat"), before);
    EXPECT_FALSE(fs::exists(dir / "fixdata.tmp"));
    EXPECT_FALSE(fs::exists(dir / "ddrs.dat"));
    EXPECT_TRUE(result.recoveryOffWritten);
    EXPECT_EQ(ReadTextLines(dir / "shared" / "ddrs.off"),
              std::vector<std::string>{ShortDateText(fakes.clock.now.date, true)});

    // The closing message counts the students removed, not the blank record.
    WriteStudents(students);
    // The first run deleted this file, so it is put back before the second.
    dir.Write("ddrs.dat", "");
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_TRUE(Ends([&] { RemoveRecoveredStudents(ws); }));
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{
                  "Last year's students have been removed.  2 names found. Please relaunch VRS"});
}

}  // namespace
}  // namespace varsen
