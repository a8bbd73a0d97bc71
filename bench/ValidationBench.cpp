// Validating every student of a generated school, as the list and report
// windows do before they read demerits.
#include <benchmark/benchmark.h>

#include "BenchSchool.h"
#include "store/Workspace.h"
#include "store/records/DayCode.h"
#include "store/rules/Validation.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

// A school of its own: validation rewrites the student records.
using ValidatedSchool = bench::BenchSchool;

const ValidatedSchool& TheValidatedSchool(int students) {
    static bench::SchoolsBySize schools;
    return schools.Get(students);
}

// A day in the middle of the generated histories: most students have
// entries inside their windows, and some newer ones that do not count yet.
constexpr int kToday = 120;

// The builder's codes, with weights.
bool OpenSchool(Workspace& ws, const ValidatedSchool& school) {
    ws.paths.WorkingDir = school.dir.Path();
    ws.site.InfractionCodes = "0abcdefgh";
    ws.site.InfractionDemerits = "012345123";
    ws.site.MinorCodes = "pqrstu";
    ws.site.MinorDemerits = "112233";
    ws.dates.dj = EncodeDayNumber(kToday);
    return ws.store.students.Open(school.dir / "maindata.dat", kStudentRecordLength) == 0 &&
           ws.store.extensions.Open(school.dir / "extend.dat", kExtensionRecordLength) == 0;
}

void ValidateEveryStudent(benchmark::State& state, bool write) {
    const ValidatedSchool& school = TheValidatedSchool(bench::Students(state));
    Workspace ws;
    if (!OpenSchool(ws, school)) {
        state.SkipWithError("cannot open the record files");
        return;
    }
    long demerits = 0, damaged = 0;
    for (auto _ : state) {
        demerits = damaged = 0;
        for (long r = 1; r <= school.built.RecordCount; ++r) {
            StudentRecord student(ws.store.students.View(r));
            const StudentTarget target{student, write ? r : 0, ws.store.students, ws.store.extensions};
            ValidationResult result = ValidateStudentRecord(target, ws.site, ws.settings, ws.dates);
            if (!result.Ok()) {
                state.SkipWithError("validation failed");
                return;
            }
            demerits += std::stol(student.Demerits());
            damaged += result.chainEnd != HistoryWalkEnd::Complete;
        }
        benchmark::DoNotOptimize(demerits);
    }
    state.counters["students"] = static_cast<double>(school.built.RecordCount);
    state.counters["demerits"] = static_cast<double>(demerits);
    state.counters["damaged"] = static_cast<double>(damaged);
}

void BM_ValidateEveryStudent(benchmark::State& state) {
    ValidateEveryStudent(state, true);
}
BENCHMARK(BM_ValidateEveryStudent)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

// The same without writing the records back (no current record).
void BM_ValidateEveryStudentNoWrite(benchmark::State& state) {
    ValidateEveryStudent(state, false);
}
BENCHMARK(BM_ValidateEveryStudentNoWrite)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
