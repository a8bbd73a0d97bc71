// The order check of the student file with 300 of the school's
// students out of place: each is carried to its place, and the whole check
// is written as one change. Each run starts from a fresh copy of the
// school's files, checked once (as a school in use has been, every record
// stamped) and then shuffled; the flushes to disk of the check are counted.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "BenchSchool.h"
#include "base/FileSystem.h"
#include "store/Workspace.h"
#include "store/opening/NameOrder.h"

namespace varsen {
namespace {

constexpr int kOutOfPlace = 300;

// Swaps 150 pairs of records far apart from one another, so that 300
// students stand out of name order.
bool ShuffleRecords(Workspace& ws, long students) {
    std::mt19937 rng(5);
    RecordFile& file = ws.store.students;
    for (int i = 0; i < kOutOfPlace / 2; ++i) {
        const long a = 1 + static_cast<long>(rng() % static_cast<unsigned>(students / 2));
        const long b = students / 2 + 1 + static_cast<long>(rng() % static_cast<unsigned>(students / 2));
        const std::string first = file.Read(a);
        const std::string second = file.Read(b);
        if (file.Write(a, second) != kFileOk || file.Write(b, first) != kFileOk)
            return false;
    }
    return file.Flush() == kFileOk;
}

void BM_NameOrderCheck300OutOfPlace(benchmark::State& state) {
    const bench::BenchSchool& school = bench::SharedSchool(bench::Students(state));
    bench::FreshSchoolRun run;
    std::size_t flushes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!run.Start(school)) {
            state.SkipWithError("cannot open the school's files");
            return;
        }
        Workspace& ws = run.Ws();
        ws.platform.progress = nullptr;
        // A school in use has been checked before: every record stamped.
        CheckOrder(ws);
        if (!ShuffleRecords(ws, school.built.RecordCount)) {
            state.SkipWithError("cannot shuffle the school's files");
            return;
        }
        bench::SyncFiles(run.Folder());
        state.ResumeTiming();

        CountFlushesForTesting counted;
        CheckOrder(ws);
        flushes = counted.Flushes();

        state.PauseTiming();
        run.CloseRecordFiles();
        state.ResumeTiming();
    }
    state.counters["outOfPlace"] = kOutOfPlace;
    state.counters["flushes"] = static_cast<double>(flushes);
}
BENCHMARK(BM_NameOrderCheck300OutOfPlace)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
