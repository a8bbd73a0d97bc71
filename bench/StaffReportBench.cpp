// The staff member report of every staff member of the generated school, the whole year with every Include
// box, printed to the recorder, which counts and hashes every item instead of keeping it: the report prints
// some 600,000 items, and keeping them cost as much as the report. Read it as a ratio to BM_PhysicalRead of
// the same run.
#include <benchmark/benchmark.h>

#include "BenchSchool.h"
#include "analysis/StaffReport.h"
#include "store/Workspace.h"
#include "store/formats/StaffTable.h"
#include "support/Fakes.h"

namespace varsen {
namespace {

void BM_StaffReportEveryMember(benchmark::State& state) {
    bench::SchoolCopy copy(bench::Students(state), true);
    Workspace& ws = copy.ws;
    if (!copy.ok) {
        state.SkipWithError("cannot open the school's files");
        return;
    }
    StaffReportJob job;
    job.staffCodes = StaffCodesOf(ws.staff);
    job.fromDay = 1;
    job.toDay = 365;
    job.rangeLine = StaffRangeLine(true, ws.dates.dt, "", "");
    std::size_t items = 0;
    for (auto _ : state) {
        test::RecordingPrintSurface printer;
        printer.keepItems = false;
        PagePrinter page(printer, ws.settings);
        PrintStaffReport(ws, page, nullptr, job);
        items = printer.printed;
        benchmark::DoNotOptimize(printer.printedHash);
    }
    state.counters["staff"] = static_cast<double>(job.staffCodes.size());
    state.counters["printed"] = static_cast<double>(items);
}
BENCHMARK(BM_StaffReportEveryMember)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
