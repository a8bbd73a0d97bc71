// Building the record window's content for every student of a generated
// school: the derived fields brought up to date and written back,
// the days back on each level, and one grid row per history entry through
// the extension chains. BM_VideoContentEveryStudent opens each record as the
// window does (a copy of the school's files, written in place);
// BM_VideoContentReadOnlyEveryStudent builds the same content without a
// write, as the lost-record search views a record.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchSchool.h"
#include "store/Workspace.h"
#include "store/formats/StaffTable.h"
#include "store/records/DayCode.h"
#include "store/records/SchoolYear.h"
#include "student/RecordView.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

// The benchmarks' workspace with the names of the codes and stages the
// window shows.
bool SetUpWorkspace(Workspace& ws, test::FakePlatform& fakes, const std::filesystem::path& folder) {
    bench::SetUpBenchWorkspace(ws, fakes, folder);
    ws.settings.SchoolName = "Bench School";
    ws.site.InfractionNames = {"Absent",   "Late",     "Gum",      "Phone", "Hall",
                               "Language", "Defiance", "Fighting", "Theft"};
    ws.site.MinorNames = {"Talking", "Homework", "Uniform", "Food", "Seat", "Noise"};
    ws.site.ConsequenceTable[1][0] = "Detention";
    ws.site.ConsequenceTable[2][0] = "Saturday School";
    LoadStaffTable(ws.staff, folder);
    return ws.store.students.Open(folder / "maindata.dat", kStudentRecordLength) == 0 &&
           ws.store.extensions.Open(folder / "extend.dat", kExtensionRecordLength) == 0;
}

void Report(benchmark::State& state, long students, long rows) {
    state.counters["students"] = static_cast<double>(students);
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_VideoContentEveryStudent(benchmark::State& state) {
    const bench::BenchSchool& school = bench::SharedSchool(bench::Students(state));
    test::TempDir copy;
    bench::CopySchoolFiles(school, copy.Path());
    bench::SyncFiles(copy.Path());
    test::FakePlatform fakes;
    Workspace ws;
    if (!SetUpWorkspace(ws, fakes, copy.Path())) {
        state.SkipWithError("cannot open the record files");
        return;
    }
    ws.store.RecordCount = school.built.RecordCount;
    long rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (long r = 1; r <= school.built.RecordCount; ++r) {
            ws.store.CurrentStudent = StudentRecord(ws.store.students.Read(r));
            ws.store.CurrentRecordNumber = r;
            rows += static_cast<long>(BuildVideoContent(ws).history.rows.size());
        }
        benchmark::DoNotOptimize(rows);
    }
    Report(state, school.built.RecordCount, rows);
}
BENCHMARK(BM_VideoContentEveryStudent)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

void BM_VideoContentReadOnlyEveryStudent(benchmark::State& state) {
    const bench::BenchSchool& school = bench::SharedSchool(bench::Students(state));
    test::FakePlatform fakes;
    Workspace ws;
    if (!SetUpWorkspace(ws, fakes, school.dir.Path())) {
        state.SkipWithError("cannot open the record files");
        return;
    }
    long rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (long r = 1; r <= school.built.RecordCount; ++r) {
            const StudentRecord student(ws.store.students.View(r));
            rows += static_cast<long>(
                BuildVideoContentReadOnly(ws, student, r, ws.store.extensions).history.rows.size());
        }
        benchmark::DoNotOptimize(rows);
    }
    Report(state, school.built.RecordCount, rows);
}
BENCHMARK(BM_VideoContentReadOnlyEveryStudent)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
