// A staff code reassignment over the generated school:
// every student record and history walked, every extension record swept,
// and each record that held the old key written back. Read it as a ratio
// to BM_PhysicalRead of the same run.
#include <benchmark/benchmark.h>

#include "BenchSchool.h"
#include "site/StaffCodes.h"
#include "store/Workspace.h"
#include "store/formats/StaffTable.h"
#include "store/records/StudentRecord.h"
#include "support/Fakes.h"

namespace varsen {
namespace {

void BM_ReassignStaffCode(benchmark::State& state) {
    const bench::BenchSchool& school = bench::SharedSchool(bench::Students(state));
    test::TempDir copy;
    test::FakePlatform fakes;
    Workspace ws;
    bench::SetUpBenchWorkspace(ws, fakes, copy.Path());
    for (auto _ : state) {
        // Each pass starts from the school as built: the reassignment
        // changes the records it walks.
        state.PauseTiming();
        ws.store.students.Close();
        ws.store.extensions.Close();
        bench::CopySchoolFiles(school, copy.Path());
        bench::SyncFiles(copy.Path());
        if (!bench::OpenSchoolFiles(ws, school, copy.Path(), true)) {
            state.SkipWithError("cannot open the school's files");
            return;
        }
        state.ResumeTiming();
        const StaffReassignResult result = ReassignStaffKey(ws, "ab", "cd", nullptr);
        if (!result.done) {
            state.SkipWithError("the reassignment was refused");
            return;
        }
        benchmark::DoNotOptimize(result);
        state.counters["records_written"] =
            static_cast<double>(result.studentsWritten + result.extensionsWritten);
    }
}
BENCHMARK(BM_ReassignStaffCode)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
