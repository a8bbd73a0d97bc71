// The whole start-up, from the pointer file to the main window's state, on a
// copy of the generated school with its settings and site
// files: the folder checks, the backups, the settings, the opening of the
// record files with every check, and the count. Nobody answers: every
// message takes its default button.
//
// BM_StartUpToMainWindow is the start-up of every school day: the working
// folder is as the start-up before left it (the clean copy of the extension
// file made, the records' edit marks settled), and so is the program folder
// (its start-up trace, and the pointer file naming the working folder, which
// only a first launch writes). BM_StartUpFirstLaunch runs on
// the files as the generator wrote them, where the first opening rewrites
// every student record and writes the clean copy record by record.
// Each run starts from a fresh copy, as the start-up writes its trace, the
// logs and the copies it keeps.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "BenchSchool.h"
#include "app/StartUp.h"
#include "base/ProgramEndRequested.h"
#include "store/EndProgram.h"
#include "store/PointerFile.h"
#include "store/Workspace.h"
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "support/WorkingFolder.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

// This release's default working folder under the data root.
fs::path WorkingFolderIn(const fs::path& root) {
    return root / "vrs" / "vrs26";
}

std::unique_ptr<Workspace> MakeWorkspace(test::FakePlatform& fakes, const fs::path& root) {
    auto ws = std::make_unique<Workspace>();
    ws->platform = fakes.Wire();
    ws->platform.prompter = &DefaultButtonPrompter();
    ws->paths.BasePath = root / "prog";
    ws->paths.DataRoot = root / "vrs";
    ws->paths.RemovableFolder = root / "media";
    return ws;
}

// The record files stay open, as they do when the main window shows.
bool StartUp(Workspace& ws, const fs::path& root) {
    StartUpResult result;
    try {
        result = RunStartUp(ws, root);
    } catch (const ProgramEndRequested&) {
        result.end = StartUpEnd::EndProgram;
    }
    return result.end == StartUpEnd::ShowMainWindow;
}

// The generated school with its settings, site and staff files.
void WriteSchool(const fs::path& folder, int students) {
    test::WriteWorkingFolder(folder);
    bench::CopySchoolFiles(bench::SharedSchool(students), folder);
}

// The working folder of a school of `students` as a first start-up leaves
// it; nullptr when that start-up did not reach the main window.
const test::TempDir* StartedSchool(int students) {
    static std::map<int, std::unique_ptr<test::TempDir>> started;
    if (!started.contains(students)) {
        auto root = std::make_unique<test::TempDir>();
        WriteSchool(WorkingFolderIn(root->Path()), students);
        test::FakePlatform fakes;
        auto ws = MakeWorkspace(fakes, root->Path());
        const bool shown = StartUp(*ws, root->Path());
        CloseAllFiles(*ws);
        started[students] = shown ? std::move(root) : nullptr;
    }
    return started[students].get();
}

void RunStartUps(benchmark::State& state, bool firstLaunch) {
    const test::TempDir* started = firstLaunch ? nullptr : StartedSchool(bench::Students(state));
    if (!firstLaunch && !started) {
        state.SkipWithError("the first start-up did not reach the main window");
        return;
    }
    long students = 0;
    // Made and removed while the clock stands, so that only the start-up is timed.
    std::optional<test::TempDir> root;
    std::unique_ptr<Workspace> ws;
    test::FakePlatform fakes;
    for (auto _ : state) {
        state.PauseTiming();
        if (ws)
            CloseAllFiles(*ws);
        ws.reset();
        root.reset();
        root.emplace();
        const fs::path home = WorkingFolderIn(root->Path());
        if (firstLaunch) {
            WriteSchool(home, bench::Students(state));
        } else {
            fs::copy(started->Path(), root->Path(), fs::copy_options::recursive);
        }
        ws = MakeWorkspace(fakes, root->Path());
        // The copied pointer file names the folder it was written for.
        if (!firstLaunch && WritePointerFile(*ws, home) != kFileOk) {
            state.SkipWithError("cannot write the pointer file");
            break;
        }
        bench::SyncFiles(root->Path());
        state.ResumeTiming();

        const bool shown = StartUp(*ws, root->Path());

        state.PauseTiming();
        students = ws->store.RecordCount;
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the start-up did not reach the main window");
            break;
        }
    }
    state.counters["students"] = static_cast<double>(students);
}

void BM_StartUpToMainWindow(benchmark::State& state) {
    RunStartUps(state, false);
}
BENCHMARK(BM_StartUpToMainWindow)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

void BM_StartUpFirstLaunch(benchmark::State& state) {
    RunStartUps(state, true);
}
BENCHMARK(BM_StartUpFirstLaunch)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
