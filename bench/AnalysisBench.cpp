// The event scan of the analysis window over the generated school:
// the whole year, every grade, the four kinds counted in one pass.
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
    bench::SchoolCopy copy(bench::Students(state), true);
    Workspace& ws = copy.ws;
    if (!copy.ok) {
        state.SkipWithError("cannot open the school's files");
        return;
    }
    const std::string grades = "K123456789ABC";
    const int today = 365;
    const EventKind kinds[] = {EventKind::Infractions, EventKind::Minors, EventKind::DirectAssign,
                               EventKind::HomeContact};
    for (auto _ : state) {
        int total = 0;
        for (const EventReport& report : ScanEventKinds(ws, kinds, grades, 1, today).reports)
            total += report.Total();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_EventScanAllKinds)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
