// Publishing each generated school: the student list, the tickles and the
// copy of the whole data set into a shared folder under a new sequence, and
// the record files opened again. The workstation is set up as a logged-on
// publisher whose marker stands in the shared folder, as its log-on posts
// it; each iteration must leave a new sealed set there. Read it as a ratio
// to BM_PhysicalRead of the same run.
#include <benchmark/benchmark.h>

#include <optional>

#include "BenchSchool.h"
#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "sharing/CopyEngine.h"
#include "sharing/PublishSequence.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/SharedFolderSharing.h"
#include "sharing/StationMarkers.h"
#include "store/opening/OpenFiles.h"

namespace varsen {
namespace {

void BM_PublishNow(benchmark::State& state) {
    bench::SchoolCopy copy(bench::Students(state));
    if (!copy.ok) {
        state.SkipWithError("the school copy did not open");
        return;
    }
    test::TempDir shared;
    Workspace& ws = copy.ws;
    CopyEngine engine;
    SharedFolderSharing sharing;
    ws.downloads = &engine;
    ws.sharingStartUp = &sharing;
    WireOpenFiles(ws);
    ws.paths.NetUserStatus = "Publish";
    ws.paths.UserId = "office";
    ws.paths.SharingPath = shared.Path().string() + "/";
    ws.dates.VRSDIR = "vrs26";
    copy.dir.Write(std::string(kSharingFile), "Publish," + shared.Path().string() + "\r\n");
    copy.dir.Write("pubseq.dat", "0\r\n07-01-01\r\n");
    // The publisher's marker, as the log-on posts it: a publication is made
    // only while it stands.
    const std::optional<std::filesystem::path> marker =
        UserFile(shared.Path(), ws.paths.UserId, kPublisherMarkerExtension);
    if (!marker || PostPublisherMarker(ws, *marker) != kFileOk) {
        state.SkipWithError("the publisher's marker could not be posted");
        return;
    }
    bench::SyncFiles(copy.dir.Path());
    std::optional<PublishSequence> last;
    std::size_t flushes = 0;
    for (auto _ : state) {
        CountFlushesForTesting counted;
        sharing.PublishNow(ws, PublishMoment::Running);
        flushes = counted.Flushes();
        if (!ws.store.students.IsOpen()) {
            state.SkipWithError("the record files were not opened again");
            return;
        }
        const std::optional<PublishedStudentFile> published =
            FindPublishedStudentFile(shared.Path(), ws.dates.VRSDIR);
        if (!published || !IsFile(published->seal) ||
            (last && !PublishedBefore(*last, published->sequence)) || !copy.fakes.prompter.messages.empty()) {
            state.SkipWithError("the publication did not leave a new sealed set");
            return;
        }
        last = published->sequence;
    }
    state.counters["students"] = static_cast<double>(ws.store.RecordCount);
    // Waits for the disk in one publication.
    state.counters["flushes"] = static_cast<double>(flushes);
}
BENCHMARK(BM_PublishNow)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
