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
    bench::SchoolCopy copy(true);
    Workspace& ws = copy.ws;
    if (!copy.ok) {
        state.SkipWithError("cannot open the school's files");
        return;
    }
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
