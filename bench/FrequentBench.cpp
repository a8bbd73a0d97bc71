// The frequent infractions View over the generated school:
// the whole year, every grade, every infraction code marked.
// Read it as a ratio to BM_PhysicalRead of the same run.
#include <benchmark/benchmark.h>

#include "BenchSchool.h"
#include "analysis/FrequentInfractions.h"
#include "store/Workspace.h"
#include "store/formats/StaffTable.h"
#include "store/records/DayCode.h"
#include "support/Fakes.h"

namespace varsen {
namespace {

void BM_FrequentViewWholeYear(benchmark::State& state) {
    bench::SchoolCopy copy(bench::Students(state), true);
    Workspace& ws = copy.ws;
    if (!copy.ok) {
        state.SkipWithError("cannot open the school's files");
        return;
    }
    FrequentSettings settings;
    settings.kind = FrequentKind::Infractions;
    settings.codes = ws.site.InfractionCodes;
    settings.minimum = 1;
    settings.grades = "K123456789ABC";
    settings.fromDay = 0;
    settings.toDay = LastDayNumber(ws.dates, ws.platform.clock->Now().date).value_or(365);
    for (auto _ : state) {
        const FrequentScan scan = ScanFrequent(ws, settings, false, "");
        if (scan.failure) {
            state.SkipWithError("the school holds an unreadable date");
            return;
        }
        benchmark::DoNotOptimize(scan.listed.size());
    }
}
BENCHMARK(BM_FrequentViewWholeYear)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
