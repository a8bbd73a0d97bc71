// One student number change as its journalled change writes it: the
// student's record and a line put on the year's list of number changes,
// which holds one line for each student of the school (every student
// renumbered once). The journal of the change, the record and the list are
// written; the disk is not waited for. Read it as a ratio to
// BM_PhysicalRead of the same run: the list is rewritten whole, as every
// text file is, but its bytes go into the journal only as the line put on.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSchool.h"
#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/records/StudentRecord.h"

namespace varsen {
namespace {

void BM_NumberChangeJournal(benchmark::State& state) {
    const int students = bench::Students(state);
    bench::SchoolCopy copy(students);
    if (!copy.ok) {
        state.SkipWithError("cannot open the school's files");
        return;
    }
    Workspace& ws = copy.ws;
    std::string list;
    for (int n = 1; n <= students; ++n)
        list += "07/14/27,OP," + std::to_string(100000 + n) + "," + std::to_string(200000 + n) +
                ",Student Number " + std::to_string(n) + "\r\n";
    if (WriteFileAtomic(ws.WorkFile(kExceptionsFile), list) != kFileOk) {
        state.SkipWithError("cannot write the list of number changes");
        return;
    }
    const NoDiskWaitsForTesting noDiskWaits;
    long changes = 0;
    for (auto _ : state) {
        JournalledChange change(ws, "Student number change");
        StudentRecord record(ws.store.students.Read(1));
        record.SetStudentNumber(std::to_string(300000 + changes));
        if (ws.store.students.Write(1, record.Bytes()) != kFileOk) {
            state.SkipWithError("cannot write the record");
            return;
        }
        change.Append(kExceptionsFile, {"07/14/27,OP,1," + std::to_string(300000 + changes) + ",One"});
        if (change.Commit() != kFileOk) {
            state.SkipWithError("the change was not written");
            return;
        }
        ++changes;
    }
}
BENCHMARK(BM_NumberChangeJournal)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
