// The web pages of each generated school from the shipped seed templates:
// the home, menu, news, title bar and search pages, the level lists with the
// top-group walk, the twenty grade pages and the five level pages. Read it as
// a ratio to BM_PhysicalRead of the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "BenchSchool.h"
#include "sharing/WebPageEngine.h"
#include "sharing/WebPublishing.h"
#include "store/records/StudentRecord.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

// What differs between one publication and the next.
enum class Between {
    // A minute has passed and one student was renamed, as between two
    // publications of the web timer on a school day: the home page (it
    // shows the time) and the renamed student's grade and level pages and
    // lists are replaced, the other pages come out as they stand.
    AMinuteAndOneName,
    // The school's name, which every page shows: every page is replaced, as
    // at the first publication of a day.
    EveryPage,
};

void PublishWeb(benchmark::State& state, Between between) {
    bench::SchoolCopy copy(bench::Students(state));
    if (!copy.ok) {
        state.SkipWithError("the school copy did not open");
        return;
    }
    Workspace& ws = copy.ws;
    const fs::path web = copy.dir / "web";
    std::error_code ec;
    fs::copy(fs::path(VARSEN_SOURCE_DIR) / "html", web, fs::copy_options::recursive, ec);
    if (ec) {
        state.SkipWithError("the seed templates could not be copied");
        return;
    }
    WebPageEngine engine;
    ws.webPages = &engine;
    ws.paths.WebPath = web.string() + "/";
    ws.paths.NetUserStatus = "Publish";
    ws.settings.GradeSpan = "9ABC";
    copy.dir.Write("htmlpath", "vrs26\r\n" + ws.paths.WebPath + "\r\n");
    // The first student on the lists, under two names in turn.
    const StudentRecord listed(ws.store.students.Read(1));
    if (listed.IsEmptySlot() || listed.IsEndMarker() ||
        listed.Flags().find_first_of("WO") != std::string::npos) {
        state.SkipWithError("the first student is on no list");
        return;
    }
    StudentRecord renamed = listed;
    renamed.SetStudentName("Renamed " + listed.StudentName());
    const std::string names[] = {listed.Bytes(), renamed.Bytes()};
    const std::string schools[] = {ws.settings.SchoolName, ws.settings.SchoolName + " School"};
    // The pages as the last publication left them, before the clock starts.
    PublishWebPages(ws);
    long run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++run;
        if (between == Between::AMinuteAndOneName) {
            auto& time = copy.fakes.clock.now.time;
            time = std::chrono::hh_mm_ss<std::chrono::seconds>{
                (time.to_duration() + std::chrono::minutes(1)) % std::chrono::hours(24)};
            ws.store.students.Write(1, names[run % 2]);
        } else {
            ws.settings.SchoolName = schools[run % 2];
        }
        state.ResumeTiming();
        PublishWebPages(ws);
        if (ws.paths.WebPath.empty()) {
            state.SkipWithError("a page could not be made");
            return;
        }
    }
    state.counters["students"] = static_cast<double>(ws.store.RecordCount);
}

void BM_PublishWeb(benchmark::State& state) {
    PublishWeb(state, Between::AMinuteAndOneName);
}
BENCHMARK(BM_PublishWeb)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

void BM_PublishWebEveryPageChanged(benchmark::State& state) {
    PublishWeb(state, Between::EveryPage);
}
BENCHMARK(BM_PublishWebEveryPageChanged)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
