#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "analysis/AnalysisScan.h"
#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/Logs.h"
#include "store/ChangeJournal.h"
#include "store/StoreFilesFixture.h"
#include "support/ActionWritesCheck.h"

namespace varsen::test {
namespace {

// The check of what one action writes, on the writes each case makes while
// a routine of the program runs: the analysis scan of a school of one
// student, which calls the case back for that student, so that its writes
// are the scan's.
class ActionWritesCheckTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        StudentRecord adams = Student("Adams Ann", "1001");
        adams.SetGradeCode("9");
        OpenStudents({adams, Student("Baker Bob", "1002"), Marker()}, 1);
    }
    void Scan(const std::function<void()>& write) {
        AnalysisScanVisitor visitor;
        visitor.student = [&](long, const StudentRecord&) { write(); };
        AnalysisScan(ws.store.students, ws.store.RecordCount, ws.store.extensions, {}, visitor);
    }
    // What the check counts of each action that reached it while `run` ran
    // (an action of one write reaches none).
    std::vector<CountedWrites> Judged(const std::function<void()>& run) {
        std::vector<CountedWrites> judged;
        const CheckActionWritesForTesting check(
            [&](const ActionWrites& action) { judged.push_back(CountWrites(action)); });
        run();
        return judged;
    }
    int Write(const std::string& name) { return WriteFileAtomic(dir / name, "x"); }
    StudentRecord Record(long n) { return StudentRecord(ws.store.students.Read(n)); }
};

TEST_F(ActionWritesCheckTest, TwoFilesOrRecordsOfOneActionOutsideAChangeCount) {
    struct Case {
        const char* name;
        std::function<void()> write;
        std::size_t counted;
    };
    const std::vector<Case> cases = {
        {"two files",
         [&] {
             Write("a.txt");
             Write("b.txt");
         },
         2},
        {"one file twice",
         [&] {
             Write("a.txt");
             Write("a.txt");
         },
         0},
        {"two records",
         [&] {
             ws.store.students.Write(1, Record(1).Bytes());
             ws.store.students.Write(2, Record(2).Bytes());
         },
         2},
        {"a file and the event log",
         [&] {
             Write("a.txt");
             AppendEvent(ws.Events(), "done");
         },
         1},
        {"a file and a request to the publisher",
         [&] {
             Write("a.txt");
             Write("ed.req");
         },
         2},
        {"requests and answers alone",
         [&] {
             Write("ed.req");
             Write("ed.rex");
             Write("kim.ack");
         },
         1},
        {"two files in a change",
         [&] {
             JournalledChange change(ws, "Two files");
             change.Rewrite("a.txt", {"a"});
             change.Rewrite("b.txt", {"b"});
             change.Commit();
         },
         0},
        {"two records declared the records' own state",
         [&] {
             const WriteKindForTesting own(WriteKind::RecordState);
             ws.store.students.Write(1, Record(1).Bytes());
             ws.store.students.Write(2, Record(2).Bytes());
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CountedWrites> judged = Judged([&] { Scan(c.write); });
        std::size_t counted = 0;
        for (const CountedWrites& action : judged)
            counted = std::max(counted, action.count);
        EXPECT_EQ(counted, c.counted);
    }
}

// The scan is one action; a call from outside the program writes nothing
// into one, and an action of its own inside another (a window's handler run
// from another's dialog) keeps its writes apart from the outer one's.
TEST_F(ActionWritesCheckTest, AnActionIsACallIntoTheProgramOrAnActionOfItsOwn) {
    EXPECT_TRUE(Judged([&] {
                    Write("a.txt");
                    Write("b.txt");
                }).empty());

    const std::vector<CountedWrites> judged = Judged([&] {
        Scan([&] {
            {
                const ActionForTesting inner(nullptr);
                Write("a.txt");
                Write("b.txt");
            }
            Write("c.txt");
        });
    });
    // The outer action wrote one file: it reaches no report.
    ASSERT_EQ(judged.size(), 1u);
    EXPECT_EQ(judged[0].count, 2u);
}

// Under the test programs' own check, such an action fails the test it runs
// in and names what it wrote.
TEST_F(ActionWritesCheckTest, AFindingFailsTheTestItRunsIn) {
    EXPECT_NONFATAL_FAILURE(Scan([&] {
                                Write("a.txt");
                                Write("b.txt");
                            }),
                            "One action wrote 2 files or records outside a change");
}

}  // namespace
}  // namespace varsen::test
