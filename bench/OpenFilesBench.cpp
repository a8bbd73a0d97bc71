// Opening the record files of a generated school, with the
// full check (the end-marker count, the staff table, the order check over
// every record, the extension check) and without the order check, and
// reading every record of the open student file once.
#include <benchmark/benchmark.h>

#include "BenchSchool.h"
#include "base/FileSystem.h"
#include "store/Workspace.h"
#include "store/opening/OpenFiles.h"
#include "store/records/DayCode.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

// A school of its own: the opening writes into the folder (the clean copy of
// the extension file, the log, the records the order check settles).
using OpenedSchool = bench::BenchSchool;

const OpenedSchool& TheSchool(int students) {
    static bench::SchoolsBySize schools;
    return schools.Get(students);
}

void Prepare(Workspace& ws, const OpenedSchool& school) {
    ws.paths.WorkingDir = school.dir.Path();
    ws.StartUpTrace = false;
    ws.dates.dj = EncodeDayNumber(120);
}

void OpenSchool(benchmark::State& state, OpenMode mode) {
    const OpenedSchool& school = TheSchool(bench::Students(state));
    Workspace ws;
    Prepare(ws, school);
    for (auto _ : state) {
        if (OpenFiles(ws, mode) != 0 || ws.store.RecordCount != school.built.RecordCount) {
            state.SkipWithError("the school did not open as built");
            return;
        }
    }
    state.counters["students"] = static_cast<double>(ws.store.RecordCount);
}

void BM_OpenFilesFullCheck(benchmark::State& state) {
    OpenSchool(state, OpenMode::Normal);
}
BENCHMARK(BM_OpenFilesFullCheck)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

void BM_OpenFilesSkipCheck(benchmark::State& state) {
    OpenSchool(state, OpenMode::SkipCheck);
}
BENCHMARK(BM_OpenFilesSkipCheck)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

// Every student record read once, record by record, from the open file.
void BM_ReadStudentFileRaw(benchmark::State& state) {
    const OpenedSchool& school = TheSchool(bench::Students(state));
    RecordFile file;
    if (file.Open(school.dir / "maindata.dat", kStudentRecordLength) != 0) {
        state.SkipWithError("cannot open maindata.dat");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (long n = 1; n <= file.Count(); ++n)
            bytes += file.Read(n).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["records"] = static_cast<double>(file.Count());
}
BENCHMARK(BM_ReadStudentFileRaw)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
