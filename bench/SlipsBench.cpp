// The day's slip scan over the generated school of 3,000 students: every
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
    const bench::BenchSchool& school = bench::SharedSchool();
    // The scan may bring records up to date in place: it works on a copy.
    test::TempDir copy;
    bench::CopySchoolFiles(school, copy.Path());
    bench::SyncFiles(copy.Path());
    Workspace ws;
    ws.paths.WorkingDir = copy.Path();
    ws.StartUpTrace = false;
    if (ws.store.students.Open(copy.Path() / "maindata.dat", kStudentRecordLength) != 0 ||
        ws.store.extensions.Open(copy.Path() / "extend.dat", kExtensionRecordLength) != 0) {
        state.SkipWithError("cannot open the record files");
        return;
    }
    ws.store.RecordCount = school.built.RecordCount;
    PrintTaskChoice choice;
    choice.grades.ticked.fill(true);
    choice.stages.fill(true);
    for (auto _ : state) {
        SlipScan scan = ScanForSlips(ws, choice);
        benchmark::DoNotOptimize(scan);
    }
}
BENCHMARK(BM_PrintSlipsScan)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
