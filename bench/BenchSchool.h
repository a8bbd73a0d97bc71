#pragma once
// The generated school every benchmark measures: 3,000 students with about
// 60 history entries each (most with extension chains), and a staff file, in
// a temporary folder of its own. BM_PhysicalRead (BenchSchool.cpp) times one
// read() of each of its record files, the floor every other figure is
// measured against.
#include <filesystem>
#include <memory>
#include <optional>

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

struct BenchSchool {
    BenchSchool() { dir.Write("teacher.dat", kBenchStaffFile); }
    test::TempDir dir;
    test::BuiltSchool built =
        test::BuildSchool(dir.Path(), {.students = 3000, .entriesPerStudent = 60, .seed = 7});
};

// The school for benchmarks that only read it, or copy its files first.
// Built once per program, on first use. A benchmark that writes into the
// records in place builds a school of its own.
const BenchSchool& SharedSchool();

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
    explicit SchoolCopy(bool withStaff = false);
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
