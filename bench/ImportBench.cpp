// An import of a file of one line a student into the generated school:
// each line's student found by number, and its phone, grade and
// ethnic code written, as one change of many records. Read it as a ratio to
// BM_PhysicalRead of the same run.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "BenchSchool.h"
#include "base/Text.h"
#include "maintenance/ImportData.h"
#include "store/Workspace.h"

namespace varsen {
namespace {

// Every message is read and answered with its first button.
class ReadingPrompter : public Prompter {
public:
    MsgAnswer Message(const MessageRequest&) override { return MsgAnswer::Ok; }
    std::optional<std::string> Input(const InputRequest&) override { return std::nullopt; }
    void Beep() override {}
};

void BM_ImportByNumber(benchmark::State& state) {
    const bench::BenchSchool& school = bench::SharedSchool(bench::Students(state));
    bench::FreshSchoolRun run;
    ReadingPrompter prompter;
    ImportMapping mapping;
    mapping.roles = {ImportRole::StudentId, ImportRole::LastName, ImportRole::Phone, ImportRole::Grade,
                     ImportRole::Ethnic};
    mapping.ticked = {false, false, true, true, true};
    for (auto _ : state) {
        state.PauseTiming();
        if (!run.Start(school)) {
            state.SkipWithError("cannot open the school's files");
            return;
        }
        Workspace& ws = run.Ws();
        ws.platform.progress = nullptr;
        ws.platform.prompter = &prompter;
        // Every grade of the lines is one the school has.
        ws.settings.GradeSpan = "K123456789ABC";
        // One line a student, last first, each number written with leading zeros.
        std::vector<std::string> lines;
        for (long n = ws.store.RecordCount; n >= 1; --n) {
            const StudentRecord student(ws.store.students.Read(n));
            lines.push_back("00" + TrimBlanks(student.StudentNumber()) + ",\"" +
                            TrimBlanks(student.StudentName()) + "\",555-" + std::to_string(1000 + n % 9000) +
                            "," + std::to_string(n % 13) + ",H");
        }
        const std::filesystem::path file = run.Folder() / "import.csv";
        WriteTextFileAtomic(file, lines);
        bench::SyncFiles(run.Folder());
        state.ResumeTiming();
        const ImportResult result = StartImport(ws, file, mapping);
        if (result.status != ImportStatus::Done || result.updated != ws.store.RecordCount) {
            state.SkipWithError("the import did not run to its end");
            return;
        }
        benchmark::DoNotOptimize(result);
        state.counters["lines"] = static_cast<double>(result.lines);
        state.counters["updated"] = static_cast<double>(result.updated);
    }
}
BENCHMARK(BM_ImportByNumber)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
