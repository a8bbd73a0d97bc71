// The direct assignments scan and the student/consequence scan of the
// analysis window over the generated school, the whole
// year and every grade. Read them as ratios to BM_PhysicalRead of the same
// run.
#include <benchmark/benchmark.h>

#include "BenchSchool.h"
#include "analysis/AdminReport.h"
#include "analysis/ConsequenceReport.h"
#include "store/Workspace.h"
#include "support/Fakes.h"

namespace varsen {
namespace {

constexpr int kWholeYear = 365;

void BM_DirectAssignmentsScan(benchmark::State& state) {
    bench::SchoolCopy school(bench::Students(state));
    if (!school.ok) {
        state.SkipWithError("cannot open the school's files");
        return;
    }
    const AdminScanRange range{"K123456789ABC", 1, kWholeYear, true};
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanDirectAssignments(school.ws, range).AdminCounter);
}
BENCHMARK(BM_DirectAssignmentsScan)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

void BM_StudentConsequenceScan(benchmark::State& state) {
    bench::SchoolCopy school(bench::Students(state));
    if (!school.ok) {
        state.SkipWithError("cannot open the school's files");
        return;
    }
    const ConsequenceScan scan{"K123456789ABC", std::string(kConsequenceBoxCodes), ConsequenceCount::Both, 1,
                               kWholeYear};
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanConsequenceCounts(school.ws, scan, nullptr).size());
}
BENCHMARK(BM_StudentConsequenceScan)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
