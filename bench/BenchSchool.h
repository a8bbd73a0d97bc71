#pragma once
// The generated schools every benchmark measures, each in a temporary folder
// of its own with a staff file: 3,000 students with 60 history entries each
// (most with extension chains), and the same school at 9,000 students, the
// most a school's record files should expect. Every benchmark takes the
// school's size as its argument (BM_WalkEveryHistory/3000 and /9000), so
// the two runs of a path stand side by side. BM_PhysicalRead (BenchSchool.cpp)
// times one read() of each record file of a school, the floor every figure
// at that size is measured against.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "base/FileSystem.h"
#include "store/Workspace.h"
#include "support/Fakes.h"
#include "support/SchoolBuilder.h"
#include "support/TempDir.h"

namespace varsen {
struct Workspace;
namespace test {
struct FakePlatform;
}
}  // namespace varsen

namespace varsen::bench {

// The staff file of the school: the codes the generated entries name.
inline constexpr const char* kBenchStaffFile =
    "ababc\r\ncdcde\r\nefefg\r\nghghi\r\njkjkl\r\nmnmno\r\nzzzzzz\r\n";
// The staff of kBenchStaffFile whom generated requests and batches name: a
// member's key, then the code typed for it.
inline constexpr std::array<std::string_view, 6> kBenchStaffKeys = {"ab", "cd", "ef", "gh", "jk", "mn"};
inline constexpr std::array<std::string_view, 6> kBenchStaffCodes = {"abc", "cde", "efg",
                                                                     "ghi", "jkl", "mno"};

// The history each student of a school of `students` gets. A link cell
// holds four digits, so the extension file holds at most 9,998 extension
// records of 14 entries: 3,000 students of 60 entries fill about 9,000 of
// them, and so does a school of 9,000 whose students have 34 entries each
// (20 in the record, 14 in one extension record), which leaves the record
// room for the entries a batch or a restart marker puts in front.
test::SchoolOptions BenchSchoolOptions(int students);

// Registers a benchmark at each school size: Apply(bench::SchoolSizes).
void SchoolSizes(benchmark::internal::Benchmark* b);

// The school size a benchmark runs at, its argument.
inline int Students(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

struct BenchSchool {
    explicit BenchSchool(int students) {
        dir.Write("teacher.dat", kBenchStaffFile);
        built = test::BuildSchool(dir.Path(), BenchSchoolOptions(students));
    }
    test::TempDir dir;
    test::BuiltSchool built;
};

// The school of `students` for benchmarks that only read it, or copy its
// files first. Built once per program and size, on first use. A benchmark
// that writes into the records in place keeps schools of its own.
const BenchSchool& SharedSchool(int students);

// A benchmark's own schools, one per size, built on first use.
class SchoolsBySize {
public:
    const BenchSchool& Get(int students);

private:
    std::map<int, std::unique_ptr<BenchSchool>> schools_;
};

// Copies the school's record and staff files into `folder`.
void CopySchoolFiles(const BenchSchool& school, const std::filesystem::path& folder);

// Puts every file under `folder` on disk. A benchmark that copies files
// before its clock starts calls it, so that a flush inside the timed code
// does not pay for writing the copy.
void SyncFiles(const std::filesystem::path& folder);

// A workspace on the school's files in `folder` as the benchmarks use it:
// today is the last day of the generated histories (31 Jul 2027, "OP"), no
// start-up trace, and the item codes and demerits the entries name.
void SetUpBenchWorkspace(Workspace& ws, test::FakePlatform& fakes, const std::filesystem::path& folder);

// Opens the record files in `folder` (the school's own folder or a copy),
// and the staff table there when `withStaff`, and takes the school's record
// count; false when a file cannot be opened or the staff table is not whole.
bool OpenSchoolFiles(Workspace& ws, const BenchSchool& school, const std::filesystem::path& folder,
                     bool withStaff = false);

// A workspace over a private copy of the shared school's files, put on disk
// before any clock starts, set up as SetUpBenchWorkspace does, with no
// progress window and the record files (and the staff table when
// `withStaff`) open; `ok` is false when they could not be opened.
struct SchoolCopy {
    explicit SchoolCopy(int students, bool withStaff = false);
    const BenchSchool& school;
    test::TempDir dir;
    test::FakePlatform fakes;
    Workspace ws;
    bool ok = false;
};

// A fresh private copy of the shared school's files for each run of a
// benchmark that changes them: Start() drops the copy of the run before and
// makes the next one, set up as SetUpBenchWorkspace does, with the record
// files (and the staff table when `withStaff`) open. Called while the clock
// stands; false when the files could not be opened. The caller puts the
// files on disk (SyncFiles) once it has prepared them.
class FreshSchoolRun {
public:
    bool Start(const BenchSchool& school, bool withStaff = false);
    Workspace& Ws() { return *ws_; }
    const std::filesystem::path& Folder() const { return dir_->Path(); }
    // Closes the record files, as the end of a run does.
    void CloseRecordFiles();

private:
    std::optional<test::TempDir> dir_;
    std::unique_ptr<test::FakePlatform> fakes_;
    std::unique_ptr<Workspace> ws_;
};

}  // namespace varsen::bench
