// The day's slip scan over the generated school: every
// record read, filtered, brought up to date and its level tracked, as the
// slip printout does before it prints. Read it as a ratio to
// BM_PhysicalRead of the same run.
#include <benchmark/benchmark.h>

#include "BenchSchool.h"
#include "printing/Slips.h"
#include "store/Workspace.h"
#include "store/records/StudentRecord.h"

namespace varsen {
namespace {

void BM_PrintSlipsScan(benchmark::State& state) {
    const bench::BenchSchool& school = bench::SharedSchool(bench::Students(state));
    // The scan may bring records up to date in place: it works on a copy.
    test::TempDir copy;
    bench::CopySchoolFiles(school, copy.Path());
    bench::SyncFiles(copy.Path());
    Workspace ws;
    ws.paths.WorkingDir = copy.Path();
    ws.StartUpTrace = false;
    if (!bench::OpenSchoolFiles(ws, school, copy.Path())) {
        state.SkipWithError("cannot open the school's files");
        return;
    }
    PrintTaskChoice choice;
    choice.grades.ticked.fill(true);
    choice.stages.fill(true);
    for (auto _ : state) {
        SlipScan scan = ScanForSlips(ws, choice);
        benchmark::DoNotOptimize(scan);
    }
}
BENCHMARK(BM_PrintSlipsScan)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
