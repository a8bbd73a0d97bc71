// The ethnicity report's count over the generated school:
// every record revalidated, written back and counted by its level. Read it
// as a ratio to BM_PhysicalRead of the same run.
#include <benchmark/benchmark.h>

#include "BenchSchool.h"
#include "analysis/Ethnicity.h"
#include "store/Workspace.h"
#include "support/Fakes.h"

namespace varsen {
namespace {

void BM_EthnicityScan(benchmark::State& state) {
    bench::SchoolCopy copy(bench::Students(state));
    Workspace& ws = copy.ws;
    if (!copy.ok) {
        state.SkipWithError("cannot open the school's files");
        return;
    }
    for (auto _ : state) {
        const EthnicityScan scan = ScanEthnicity(ws, EthnicMode::Ethnic);
        benchmark::DoNotOptimize(scan.table.Block(0).total);
    }
}
BENCHMARK(BM_EthnicityScan)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
