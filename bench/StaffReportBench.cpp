// The staff member report of every staff member of the generated school of
// 3,000 students, the whole year with every Include box, printed to the
// recorder. Read it as a ratio to BM_PhysicalRead of the same run.
#include <benchmark/benchmark.h>

#include "BenchSchool.h"
#include "analysis/StaffReport.h"
#include "store/Workspace.h"
#include "store/formats/StaffTable.h"
#include "support/Fakes.h"

namespace varsen {
namespace {

void BM_StaffReportEveryMember(benchmark::State& state) {
    bench::SchoolCopy copy(true);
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
    test::RecordingPrintSurface printer;
    // One run first, so that the recorder's growth is not timed.
    {
        PagePrinter page(printer, ws.settings);
        PrintStaffReport(ws, page, nullptr, job);
    }
    const double items = static_cast<double>(printer.items.size());
    for (auto _ : state) {
        printer.items.clear();
        PagePrinter page(printer, ws.settings);
        PrintStaffReport(ws, page, nullptr, job);
        benchmark::DoNotOptimize(printer.items.size());
    }
    state.counters["staff"] = static_cast<double>(job.staffCodes.size());
    state.counters["printed"] = items;
}
BENCHMARK(BM_StaffReportEveryMember)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
