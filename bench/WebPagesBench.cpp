// The web pages of the 3,000-student school from the shipped seed templates:
// the home, menu, news, title bar and search pages, the level lists with the
// top-group walk, the twenty grade pages and the five level pages. Read it as
// a ratio to BM_PhysicalRead of the same run.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchSchool.h"
#include "sharing/WebPageEngine.h"
#include "sharing/WebPublishing.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

void BM_PublishWeb(benchmark::State& state) {
    bench::SchoolCopy copy;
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
    for (auto _ : state) {
        PublishWebPages(ws);
        if (ws.paths.WebPath.empty()) {
            state.SkipWithError("a page could not be made");
            return;
        }
    }
    state.counters["students"] = static_cast<double>(ws.store.RecordCount);
}
BENCHMARK(BM_PublishWeb)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
