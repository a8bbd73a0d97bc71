// The daily backup of each generated school: the five data files copied
// into today's slot and its marker written. Read it as a ratio to
// BM_PhysicalRead of the same run.
#include <benchmark/benchmark.h>

#include "BenchSchool.h"
#include "base/FileSystem.h"
#include "maintenance/DailyBackup.h"

namespace varsen {
namespace {

void BM_DailyBackUp(benchmark::State& state) {
    bench::SchoolCopy copy(bench::Students(state), true);
    if (!copy.ok) {
        state.SkipWithError("the school copy did not open");
        return;
    }
    Workspace& ws = copy.ws;
    if (ws.dates.dj.size() != 2)
        ws.dates.dj = "BC";
    for (auto _ : state) {
        // Each round is the first launch of the day.
        for (const SlotMarker& marker : FindSlotMarkers(ws, SlotWordOf(Today(ws))))
            RemoveFile(ws.WorkFile(marker.fileName));
        if (DailyBackUp(ws).outcome != DailyBackupOutcome::Taken) {
            state.SkipWithError("the backup was not taken");
            return;
        }
    }
    state.counters["students"] = static_cast<double>(ws.store.RecordCount);
}
BENCHMARK(BM_DailyBackUp)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
