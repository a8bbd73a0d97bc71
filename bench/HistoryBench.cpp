// Walking every student's history over a generated school, and reading the
// two record files' bytes through the file helper every text reader uses.
#include <benchmark/benchmark.h>

#include "BenchSchool.h"
#include "base/FileSystem.h"
#include "store/records/HistoryWalk.h"
#include "store/records/RecordFile.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using School = bench::BenchSchool;

void BM_WalkEveryHistory(benchmark::State& state) {
    const School& school = bench::SharedSchool(bench::Students(state));
    RecordFile students, extensions;
    if (students.Open(school.dir / "maindata.dat", kStudentRecordLength) != 0 ||
        extensions.Open(school.dir / "extend.dat", kExtensionRecordLength) != 0) {
        state.SkipWithError("cannot open the record files");
        return;
    }
    long cells = 0, damaged = 0;
    for (auto _ : state) {
        // Both counts start again in each pass, so the counters below describe one pass however
        // many the benchmark runs.
        cells = damaged = 0;
        for (long r = 1; r <= school.built.RecordCount; ++r) {
            StudentRecord student(students.View(r));
            // The walk takes the student's record first and then follows its chain through
            // `extensions`, so the time includes fetching those records.
            HistoryWalk walk(student, extensions);
            while (walk.Next())
                ++cells;
            // The chain's state is asked only after Next() has run out, when the whole chain has
            // been followed. It adds at most one per student, so this counts students and not
            // cells.
            damaged += walk.ChainDamaged();
        }
        benchmark::DoNotOptimize(cells);
    }
    state.counters["students"] = static_cast<double>(school.built.RecordCount);
    state.counters["cells"] = static_cast<double>(cells);
    // One is taken off because the numbering of extension records leaves one number unused: a last
    // number of 9,001 means 9,000 records.
    state.counters["extensions"] = static_cast<double>(school.built.lastExtension - 1);
    state.counters["damaged"] = static_cast<double>(damaged);
}
BENCHMARK(BM_WalkEveryHistory)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

void BM_ReadBothFiles(benchmark::State& state) {
    const School& school = bench::SharedSchool(bench::Students(state));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto main = ReadFileBytes(school.dir / "maindata.dat");
        auto ext = ReadFileBytes(school.dir / "extend.dat");
        // A file that could not be read counts as zero bytes, so a total below the one
        // BM_PhysicalRead reports shows a failed read. Both results are freed at the end of each
        // round, inside the timing.
        bytes = (main ? main->size() : 0) + (ext ? ext->size() : 0);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReadBothFiles)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
