// The Varsen table over the generated school: every student revalidated,
// written back and counted by grade and level.
#include <benchmark/benchmark.h>

#include "BenchSchool.h"
#include "printing/VarsenTable.h"
#include "store/Workspace.h"
#include "support/Fakes.h"

namespace varsen {
namespace {

void BM_VarsenTable(benchmark::State& state) {
    // A school of its own: the table writes the records back.
    static bench::SchoolsBySize schools;
    const bench::BenchSchool& school = schools.Get(bench::Students(state));
    test::FakePlatform fakes;
    Workspace ws;
    bench::SetUpBenchWorkspace(ws, fakes, school.dir.Path());
    ws.settings.GradeSpan = "K123456789ABC";
    if (!bench::OpenSchoolFiles(ws, school, school.dir.Path())) {
        state.SkipWithError("cannot open the school's files");
        return;
    }
    long counted = 0;
    for (auto _ : state) {
        const VarsenTable table = BuildVarsenTable(ws);
        if (table.writeError != 0) {
            state.SkipWithError("a record could not be written");
            return;
        }
        counted = table.counts[kTotalsStrip][0];
        benchmark::DoNotOptimize(counted);
    }
    state.counters["students"] = static_cast<double>(school.built.RecordCount);
    state.counters["counted"] = static_cast<double>(counted);
}
BENCHMARK(BM_VarsenTable)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
