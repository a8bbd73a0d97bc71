// A restart marker set for the whole generated school:
// every history takes the marker in front (full ones spilling first), and
// every record is brought into line with it, as one change of many records
// with the restart file. Read it as a ratio to BM_PhysicalRead of the same
// run.
#include <benchmark/benchmark.h>

#include <optional>

#include "BenchSchool.h"
#include "maintenance/RestartMarkers.h"
#include "store/Workspace.h"

namespace varsen {
namespace {

// Tells are read, and the offer to clear the detention slips is declined.
class DecliningPrompter : public Prompter {
public:
    MsgAnswer Message(const MessageRequest& request) override {
        return request.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
    std::optional<std::string> Input(const InputRequest&) override { return std::nullopt; }
    void Beep() override {}
};

void BM_RestartMarkerForSchool(benchmark::State& state) {
    const bench::BenchSchool& school = bench::SharedSchool(bench::Students(state));
    bench::FreshSchoolRun run;
    DecliningPrompter prompter;
    for (auto _ : state) {
        // Each pass starts from the school as built: a marker changes every record.
        state.PauseTiming();
        if (!run.Start(school)) {
            state.SkipWithError("cannot open the school's files");
            return;
        }
        Workspace& ws = run.Ws();
        ws.platform.progress = nullptr;
        ws.platform.prompter = &prompter;
        bench::SyncFiles(run.Folder());
        const MarkerChoice choice{std::nullopt, ws.dates.dt, "Second semester"};
        state.ResumeTiming();
        const MarkerResult result = SetRestartMarkerForAll(ws, choice, nullptr);
        if (result.status != MarkerStatus::Done) {
            state.SkipWithError("the marker was not set");
            return;
        }
        benchmark::DoNotOptimize(result);
        // The school's extension file reaches the last record a link can
        // name: full histories past it cannot spill and are reported.
        state.counters["students"] = static_cast<double>(result.students);
        state.counters["refused"] = static_cast<double>(result.problems.size());
    }
}
BENCHMARK(BM_RestartMarkerForSchool)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
