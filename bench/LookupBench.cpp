// Looking up 200 students by name in a generated school,
// as the entry window does for a batch: the halving search, the namesake
// check and the student made current. Nobody answers a dialog: the default
// prompter and the stand-alone dialogs give every question up.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "BenchSchool.h"
#include "store/Workspace.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/StudentRecord.h"

namespace varsen {
namespace {

constexpr int kLookups = 200;

// Stored names of students spread over the school.
std::vector<std::string> NamesToLookUp(const test::BuiltSchool& built) {
    std::mt19937 rng(13);
    std::vector<std::string> names;
    for (int i = 0; i < kLookups; ++i)
        names.push_back(built.names[rng() % built.names.size()]);
    return names;
}

void BM_FindStudentByName200(benchmark::State& state) {
    const bench::BenchSchool& school = bench::SharedSchool(bench::Students(state));
    Workspace ws;
    ws.paths.WorkingDir = school.dir.Path();
    ws.StartUpTrace = false;
    if (!bench::OpenSchoolFiles(ws, school, school.dir.Path())) {
        state.SkipWithError("cannot open the school's files");
        return;
    }
    const std::vector<std::string> names = NamesToLookUp(school.built);
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const std::string& name : names)
            found += FindStudentByName(ws, name).found;
        benchmark::DoNotOptimize(found);
    }
    state.counters["lookups"] = kLookups;
    state.counters["found"] = found;
}
BENCHMARK(BM_FindStudentByName200)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
