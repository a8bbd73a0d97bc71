// The event scan of the analysis window over the generated school of 3,000
// students: the whole year, every grade, once for each of the four kinds.
// Read it as a ratio to BM_PhysicalRead of the same run.
#include <benchmark/benchmark.h>

#include "BenchSchool.h"
#include "analysis/EventReports.h"
#include "store/Workspace.h"
#include "store/formats/StaffTable.h"
#include "support/Fakes.h"

namespace varsen {
namespace {

void BM_EventScanAllKinds(benchmark::State& state) {
    const bench::BenchSchool& school = bench::SharedSchool();
    test::TempDir copy;
    bench::CopySchoolFiles(school, copy.Path());
    test::FakePlatform fakes;
    Workspace ws;
    bench::SetUpBenchWorkspace(ws, fakes, copy.Path());
    ws.platform.progress = nullptr;
    if (ws.store.students.Open(copy.Path() / "maindata.dat", kStudentRecordLength) != 0 ||
        ws.store.extensions.Open(copy.Path() / "extend.dat", kExtensionRecordLength) != 0 ||
        LoadStaffTable(ws.staff, copy.Path()) != StaffFileStatus::Complete) {
        state.SkipWithError("cannot open the school's files");
        return;
    }
    ws.store.RecordCount = school.built.RecordCount;
    const std::string grades = "K123456789ABC";
    const int today = 365;
    for (auto _ : state) {
        int total = 0;
        for (EventKind kind :
             {EventKind::Infractions, EventKind::Minors, EventKind::DirectAssign, EventKind::HomeContact})
            total += ScanEventCounts(ws, kind, grades, 1, today).report.Total();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_EventScanAllKinds)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
