// The physical floor of every benchmark: one read() of each record file of
// the shared school of a size into a buffer that is ready before the clock
// starts. Every other figure is read as a multiple of this one at the same
// size, in the same run.
#include "BenchSchool.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <vector>

#include "store/Workspace.h"
#include "store/formats/StaffTable.h"
#include "store/records/DayCode.h"
#include "store/records/SchoolYear.h"
#include "support/Fakes.h"

namespace varsen::bench {

void SetUpBenchWorkspace(Workspace& ws, test::FakePlatform& fakes, const std::filesystem::path& folder) {
    ws.platform = fakes.Wire();
    fakes.clock.Set(2027, 7, 31);
    // The start-up date and the clock are both set before TODAY, which is handed the two. July
    // 2027 still belongs to the school year named by 2026.
    ws.dates.StartUpDate = NamesForSchoolYear(2026).StartUpDate;
    TODAY(ws.dates, *ws.platform.clock);
    ws.paths.WorkingDir = folder;
    ws.StartUpTrace = false;
    ws.site.InfractionCodes = "0abcdefgh";
    ws.site.InfractionDemerits = "012345123";
    ws.site.MinorCodes = "pqrstu";
    ws.site.MinorDemerits = "112233";
}

bool OpenSchoolFiles(Workspace& ws, const BenchSchool& school, const std::filesystem::path& folder,
                     bool withStaff) {
    if (ws.store.students.Open(folder / "maindata.dat", kStudentRecordLength) != 0 ||
        ws.store.extensions.Open(folder / "extend.dat", kExtensionRecordLength) != 0)
        return false;
    if (withStaff && LoadStaffTable(ws.staff, folder) != StaffFileStatus::Complete)
        return false;
    // The count comes from the built school, not from the files just opened, so `folder` must hold
    // that school's records. A failed open returns before this and leaves the count as it was.
    ws.store.RecordCount = school.built.RecordCount;
    return true;
}

test::SchoolOptions BenchSchoolOptions(int students) {
    // With 60 entries, 40 lie beyond the record's 20 and take three extension records of 14. That
    // makes 9,000 for 3,000 students, but 9,000 students would need 27,000, far past the 9,998
    // that links can reach. With 34 entries each student needs only one.
    return {.students = students, .entriesPerStudent = students <= 3000 ? 60 : 34, .seed = 7};
}

void SchoolSizes(benchmark::internal::Benchmark* b) {
    b->Arg(3000)->Arg(9000);
}

SchoolCopy::SchoolCopy(int students, bool withStaff) : school(SharedSchool(students)) {
    CopySchoolFiles(school, dir.Path());
    SyncFiles(dir.Path());
    SetUpBenchWorkspace(ws, fakes, dir.Path());
    // This has to follow SetUpBenchWorkspace, which assigns the whole of ws.platform and would put
    // the fakes' progress window back.
    ws.platform.progress = nullptr;
    ok = OpenSchoolFiles(ws, school, dir.Path(), withStaff);
}

bool FreshSchoolRun::Start(const BenchSchool& school, bool withStaff) {
    // The workspace goes before the folder its files lie in.
    ws_.reset();
    // The fakes go after the workspace, whose platform was wired from them, and before the new
    // pair is made.
    fakes_.reset();
    dir_.reset();
    dir_.emplace();
    CopySchoolFiles(school, dir_->Path());
    fakes_ = std::make_unique<test::FakePlatform>();
    ws_ = std::make_unique<Workspace>();
    // Each run gets a new workspace, so whatever a benchmark changes in it, such as clearing the
    // progress window, must be done again after every Start().
    SetUpBenchWorkspace(*ws_, *fakes_, dir_->Path());
    return OpenSchoolFiles(*ws_, school, dir_->Path(), withStaff);
}

void FreshSchoolRun::CloseRecordFiles() {
    ws_->store.students.Close();
    ws_->store.extensions.Close();
}

const BenchSchool& SchoolsBySize::Get(int students) {
    // The reference is to the map's own slot, which operator[] creates empty for a new size, so
    // the assignment below stores the school for later calls. The school stays at one address, and
    // the returned reference holds as long as this object lives.
    std::unique_ptr<BenchSchool>& school = schools_[students];
    if (!school)
        school = std::make_unique<BenchSchool>(students);
    return *school;
}

const BenchSchool& SharedSchool(int students) {
    static SchoolsBySize schools;
    return schools.Get(students);
}

void CopySchoolFiles(const BenchSchool& school, const std::filesystem::path& folder) {
    // No error code is passed, so a copy that fails throws instead of leaving the folder
    // incomplete unnoticed.
    for (const char* name : {"maindata.dat", "extend.dat", "teacher.dat"})
        std::filesystem::copy_file(school.dir / name, folder / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

void SyncFiles(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        // A read-only descriptor is enough, as fsync works on the file and not on what this
        // descriptor wrote. A file that cannot be opened is passed over.
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
}

namespace {

struct OpenedFile {
    int fd = -1;
    std::vector<char> buffer;  // the ready buffer, as large as the file
};

void BM_PhysicalRead(benchmark::State& state) {
    const BenchSchool& school = SharedSchool(static_cast<int>(state.range(0)));
    std::array<OpenedFile, 2> files;
    const std::array<const char*, 2> names = {"maindata.dat", "extend.dat"};
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].fd = ::open((school.dir / names[i]).c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (files[i].fd < 0 || ::fstat(files[i].fd, &st) != 0) {
            state.SkipWithError("cannot open the record files");
            return;
        }
        // Resizing fills the buffer with zeros, so its memory is already touched and the timed
        // reads do not pay for the first page faults.
        files[i].buffer.resize(static_cast<std::size_t>(st.st_size));
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (OpenedFile& f : files) {
            const ssize_t got = ::pread(f.fd, f.buffer.data(), f.buffer.size(), 0);
            // The size is cast to the signed type so that a failed read, -1, compares as unequal
            // just as a short one does.
            if (got != static_cast<ssize_t>(f.buffer.size())) {
                state.SkipWithError("short read");
                break;
            }
            bytes += static_cast<std::size_t>(got);
        }
        benchmark::DoNotOptimize(bytes);
        benchmark::ClobberMemory();
    }
    for (OpenedFile& f : files)
        ::close(f.fd);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PhysicalRead)->Apply(SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen::bench
