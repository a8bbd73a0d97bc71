// The group member list over the generated school: every
// record read, brought up to date, written back and tested, the members'
// rows filled. One grade makes one pass; all rolls make one pass per staff
// code. Read each as a ratio to BM_PhysicalRead of the same run.
#include <benchmark/benchmark.h>

#include "BenchSchool.h"
#include "groups/MemberList.h"
#include "store/Workspace.h"
#include "store/formats/StaffTable.h"
#include "support/Fakes.h"

namespace varsen {
namespace {

void RunMemberList(benchmark::State& state, const MemberListRequest& request) {
    const bench::BenchSchool& school = bench::SharedSchool(bench::Students(state));
    // The list writes the scanned records back: it works on a copy.
    test::TempDir copy;
    bench::CopySchoolFiles(school, copy.Path());
    bench::SyncFiles(copy.Path());
    test::FakePlatform fakes;
    Workspace ws;
    bench::SetUpBenchWorkspace(ws, fakes, copy.Path());
    LoadStaffTable(ws.staff, copy.Path());
    if (!bench::OpenSchoolFiles(ws, school, copy.Path())) {
        state.SkipWithError("cannot open the school's files");
        return;
    }
    MemberListRequest asked = request;
    if (asked.kind == ListKind::AllRolls) {
        for (const StaffRow& row : ws.staff.rows)
            asked.staffCodes.push_back(row.code);
    }
    std::size_t members = 0;
    for (auto _ : state) {
        const MemberList list = BuildMemberList(ws, asked);
        if (!list.problem.empty()) {
            state.SkipWithError(list.problem.c_str());
            return;
        }
        members = list.rows.size();
        benchmark::DoNotOptimize(members);
    }
    state.counters["members"] = static_cast<double>(members);
}

void BM_MemberListOneGrade(benchmark::State& state) {
    MemberListRequest request;
    request.kind = ListKind::Grade;
    request.item = "10th";
    RunMemberList(state, request);
}
BENCHMARK(BM_MemberListOneGrade)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

void BM_MemberListAllRolls(benchmark::State& state) {
    MemberListRequest request;
    request.kind = ListKind::AllRolls;
    RunMemberList(state, request);
}
BENCHMARK(BM_MemberListAllRolls)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
