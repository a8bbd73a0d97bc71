// Finishing a batch of 200 infractions in a generated school:
// building and sorting the entry lines, finding each student,
// moving the stage, writing the entries (spilling full histories), the
// call-home check and the validation of each record. Each run starts from a
// fresh copy of the school's files.
#include <benchmark/benchmark.h>

#include <array>
#include <random>

#include "BenchSchool.h"
#include "base/FileSystem.h"
#include "entry/FinishBatch.h"
#include "store/Workspace.h"
#include "store/formats/StaffTable.h"
#include "store/records/DayCode.h"
#include "store/records/Names.h"
#include "store/records/SchoolYear.h"

namespace varsen {
namespace {

constexpr int kBatchEntries = 200;

// Entries for students spread over the school, a fifth of them typed by
// number, with one to three codes each.
EntryBatch MakeBatch(const Workspace& ws, const test::BuiltSchool& built) {
    static constexpr std::string_view kCodes = "abcdefgh";
    std::mt19937 rng(11);
    const std::string date = ws.dates.dt.substr(0, 5);
    EntryBatch batch;
    for (int i = 0; i < kBatchEntries; ++i) {
        const long record = 1 + static_cast<long>(rng() % static_cast<unsigned>(built.RecordCount));
        const std::string display = NameToFirstLast(built.names[static_cast<std::size_t>(record - 1)]);
        BatchEntry entry;
        entry.date = date;
        entry.student = i % 5 == 0 ? TaggedName(std::to_string(100000 + record * 7), display) : display;
        entry.staffCode = std::string(bench::kBenchStaffCodes[rng() % bench::kBenchStaffCodes.size()]);
        const int codes = 1 + static_cast<int>(rng() % 3);
        for (int c = 0; c < codes; ++c)
            entry.codes += kCodes[rng() % kCodes.size()];
        batch.entries.push_back(entry);
    }
    return batch;
}

void BM_FinishBatchOf200(benchmark::State& state) {
    const bench::BenchSchool& school = bench::SharedSchool(bench::Students(state));
    int entered = 0, notEntered = 0;
    std::size_t flushes = 0;
    // Made and removed while the clock stands, so that only the batch is timed.
    bench::FreshSchoolRun run;
    for (auto _ : state) {
        state.PauseTiming();
        if (!run.Start(school, true)) {
            state.SkipWithError("cannot open the school's files");
            return;
        }
        bench::SyncFiles(run.Folder());
        Workspace& ws = run.Ws();
        const EntryBatch batch = MakeBatch(ws, school.built);
        state.ResumeTiming();

        CountFlushesForTesting counted;
        const FinishResult result = FinishBatch(ws, batch, false);
        flushes = counted.Flushes();

        state.PauseTiming();
        entered = result.entered;
        notEntered = static_cast<int>(result.notEntered.size());
        run.CloseRecordFiles();
        state.ResumeTiming();
    }
    state.counters["entries"] = kBatchEntries;
    state.counters["entered"] = entered;
    state.counters["notEntered"] = notEntered;
    state.counters["flushes"] = static_cast<double>(flushes);
}
BENCHMARK(BM_FinishBatchOf200)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
