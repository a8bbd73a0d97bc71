// A download of the generated school's published data set from a shared
// folder into a working folder, as a workstation fetches it after each
// publication: every file staged, checked against the local students and
// switched into place.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchSchool.h"
#include "base/FileSystem.h"
#include "sharing/CopyEngine.h"
#include "sharing/PublishSequence.h"
#include "store/Workspace.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

void BM_DownloadDataSet(benchmark::State& state) {
    const bench::BenchSchool& school = bench::SharedSchool(bench::Students(state));
    test::TempDir shared, work;
    // The published copy, as a publication leaves it.
    const fs::copy_options over = fs::copy_options::overwrite_existing;
    fs::copy_file(school.dir / "maindata.dat", shared / "maindata.OP1.vrs26", over);
    fs::copy_file(school.dir / "extend.dat", shared / "extend.vrs26", over);
    fs::copy_file(school.dir / "teacher.dat", shared / "teacher.vrs26", over);
    WritePublishSequenceFile(shared / "pubseq.dat", {"OP1", std::string(kVersionDate)});
    bench::SyncFiles(shared.Path());

    test::FakePlatform fakes;
    Workspace ws;
    bench::SetUpBenchWorkspace(ws, fakes, work.Path());
    ws.platform.progress = nullptr;
    ws.paths.SharingPath = shared.Path().string() + "/";
    ws.paths.NetUserStatus = "Edit";
    ws.paths.UserId = "Room12";
    ws.dates.VRSDIR = "vrs26";
    CopyView unseen;
    std::size_t flushes = 0;
    for (auto _ : state) {
        CountFlushesForTesting counted;
        const bool copied =
            CopyDataSet(ws, shared.Path(), work.Path(), unseen).outcome == CopyOutcome::Copied;
        flushes = counted.Flushes();
        if (!copied) {
            state.SkipWithError("the download did not go through");
            return;
        }
    }
    state.counters["students"] = static_cast<double>(school.built.RecordCount);
    // Waits for the disk in one download.
    state.counters["flushes"] = static_cast<double>(flushes);
}
BENCHMARK(BM_DownloadDataSet)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
