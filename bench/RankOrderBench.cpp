// The rank order of the analysis window over the generated school of 3,000
// students: demerits less Bravo points, the whole year, every grade, ranked
// descending. Read it as a ratio to BM_PhysicalRead of the same run.
#include <benchmark/benchmark.h>

#include "BenchSchool.h"
#include "analysis/RankOrder.h"
#include "store/Workspace.h"
#include "support/Fakes.h"

namespace varsen {
namespace {

void BM_RankOrderScan(benchmark::State& state) {
    const bench::BenchSchool& school = bench::SharedSchool();
    test::TempDir copy;
    bench::CopySchoolFiles(school, copy.Path());
    test::FakePlatform fakes;
    Workspace ws;
    bench::SetUpBenchWorkspace(ws, fakes, copy.Path());
    ws.platform.progress = nullptr;
    if (ws.store.students.Open(copy.Path() / "maindata.dat", kStudentRecordLength) != 0 ||
        ws.store.extensions.Open(copy.Path() / "extend.dat", kExtensionRecordLength) != 0) {
        state.SkipWithError("cannot open the school's files");
        return;
    }
    ws.store.RecordCount = school.built.RecordCount;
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
BENCHMARK(BM_RankOrderScan)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
