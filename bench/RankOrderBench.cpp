// The rank order of the analysis window over the generated school:
// demerits less Bravo points, the whole year, every grade, ranked
// descending. Read it as a ratio to BM_PhysicalRead of the same run.
#include <benchmark/benchmark.h>

#include "BenchSchool.h"
#include "analysis/RankOrder.h"
#include "store/Workspace.h"
#include "support/Fakes.h"

namespace varsen {
namespace {

void BM_RankOrderScan(benchmark::State& state) {
    bench::SchoolCopy copy(bench::Students(state));
    Workspace& ws = copy.ws;
    if (!copy.ok) {
        state.SkipWithError("cannot open the school's files");
        return;
    }
    RankOptions options;
    options.bravo = BravoRule::Subtract;
    options.grades = "K123456789ABC";
    options.fromDay = 1;
    options.toDay = 365;
    for (auto _ : state) {
        const std::vector<RankEntry> list = ScanRankOrder(ws, options);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_RankOrderScan)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
