// Putting histories into date order as the windows and the utilities do it:
// the extension records and the student record that links to them change
// together, so that a program stopped part way never loses an entry or keeps
// one twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/StoreFilesFixture.h"
#include "store/changes/StudentWrites.h"
#include "store/records/CurrentStudent.h"

namespace varsen::test {
namespace {

class HistoryOrderTest : public StoreFilesFixture {
protected:
    // Two students whose record cells are older than the entries of the
    // extension record they link to: the date order moves entries between
    // the two records of each.
    void Reset() {
        ws.store.students.Close();
        ws.store.extensions.Close();
        std::string extend = ExtensionRecord::Counter(3).Bytes();
        std::vector<StudentRecord> records;
        const char* names[] = {"Abbott Amy", "Baker Bo"};
        for (long n = 1; n <= 2; ++n) {
            StudentRecord student = Student(names[n - 1], std::to_string(1000 + n));
            std::string history = Cell("DabA1X", 2) + Cell("DabA1X", 1) + ExtensionLinkCell(n + 1);
            history.resize(kHistoryLength, '/');
            student.SetHistory(history);
            records.push_back(student);
            extend +=
                ExtensionRecord::FromSpill(Cell("DabB1X", 20) + Cell("DabB1X", 19), student.StudentName())
                    .Bytes();
        }
        records.push_back(Marker());
        dir.Write("extend.dat", extend);
        OpenStudents(records, 2);
    }
    std::string Files() const { return dir.Read("maindata.dat") + dir.Read("extend.dat"); }
};

// The history editor's Synch button, and every window whose entry is older
// than the one behind it, run the date order of one student.
TEST_F(HistoryOrderTest, TheDateOrderOfAStudentStoppedAtAnyWriteIsWholeOrNone) {
    Reset();
    MakeCurrent(ws.store, 1);
    ASSERT_TRUE(SynchDates(ws).Ok());
    EXPECT_EQ(ChainEvents(ws, 1), (std::vector<std::string>{Cell("DabB1X", 20), Cell("DabB1X", 19),
                                                            Cell("DabA1X", 2), Cell("DabA1X", 1)}));

    const StopPoints points = ExpectWholeOrNone(
        [this] {
            Reset();
            MakeCurrent(ws.store, 1);
        },
        [this] { SynchDates(ws); }, [this] { return Files(); });
    EXPECT_GE(points.writes, 2u);
}

// SynchAll is one change for the whole school: after a stop it is done for
// every student or for none, and the start that completes it says so.
TEST_F(HistoryOrderTest, SynchAllStoppedAtAnyWriteIsDoneForEveryStudentOrNone) {
    const StopPoints points =
        ExpectWholeOrNone([this] { Reset(); }, [this] { SynchAll(ws); }, [this] { return Files(); });
    EXPECT_GE(points.writes, 4u);
    EXPECT_GT(points.finished, 0u);
    EXPECT_EQ(points.told,
              std::vector<std::string>{
                  "The program stopped while it was putting every student's history into date order "
                  "(SynchAll). It was completed when the program started again; there is no need to run "
                  "SynchAll again."});
}

}  // namespace
}  // namespace varsen::test
