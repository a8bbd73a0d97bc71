// The publisher's check of a school day's requests: three editors' request
// files, each as a day at a workstation makes it (about 200 entries, 20
// changes of biographical fields, 10 new students, 5 notes and 5 edited
// entries, in the order of the day), applied by the publisher's real check
// and followed by its real publication. The lines are written as an
// editor's program writes them, about students of the generated school.
// Each run starts from a fresh copy of the publisher's school and of the
// three files, made while the clock stands; each run must apply every line
// (no refusal, every file gone). Read it as a ratio to BM_PhysicalRead of
// the same run; "flushes" counts the waits for the disk of one check.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BenchSchool.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/NotesStore.h"
#include "sharing/CopyEngine.h"
#include "sharing/NotesSync.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/SharedFolderSharing.h"
#include "sharing/StationMarkers.h"
#include "sharing/requests/RequestFile.h"
#include "sharing/requests/RequestsSeen.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentRequests.h"
#include "store/opening/OpenFiles.h"
#include "store/records/History.h"
#include "store/records/StudentRecord.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

constexpr int kEditors = 3;
constexpr int kEntriesADay = 200;
constexpr int kBioChangesADay = 20;
constexpr int kNewStudentsADay = 10;
constexpr int kNotesADay = 5;
constexpr int kEditsADay = 5;
constexpr const char* kYearFolder = "vrs26";
constexpr const char* kPublisher = "office";
// The staff members the requests name.
constexpr long kStaff = static_cast<long>(bench::kBenchStaffKeys.size());

// Counts what the publisher's user is shown: a day's requests show nothing.
class CountingPrompter : public Prompter {
public:
    MsgAnswer Message(const MessageRequest&) override {
        ++shown;
        return MsgAnswer::Ok;
    }
    std::optional<std::string> Input(const InputRequest&) override { return std::nullopt; }
    void Beep() override {}
    int shown = 0;
};

std::string EditorId(int editor) {
    return "ed" + std::to_string(editor + 1);
}

// One editor's day: the lines of its request file and the notes it saved
// into the shared notes before sending them.
struct EditorDay {
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> notes;  // the student number, the note's file name
};

// The day of each editor, about the students of `school` as the publisher
// holds them: every line a request its program would send.
std::vector<EditorDay> MakeDays(const bench::BenchSchool& school, const std::string& today) {
    RecordFile students;
    std::vector<EditorDay> days(kEditors);
    if (students.Open(school.dir / "maindata.dat", kStudentRecordLength) != kFileOk)
        return {};
    const long count = school.built.RecordCount;
    std::mt19937 random(51);
    const auto pick = [&](long n) { return static_cast<long>(random() % static_cast<unsigned long>(n)); };
    const auto student = [&](long n) { return StudentRecord(students.Read(n)); };
    // Students an entry is edited for: each one once, so that its entry is there.
    std::vector<long> edited;
    while (edited.size() < static_cast<std::size_t>(kEditors * kEditsADay)) {
        const long n = 1 + pick(count);
        if (std::find(edited.begin(), edited.end(), n) == edited.end())
            edited.push_back(n);
    }
    for (int e = 0; e < kEditors; ++e) {
        const std::string id = EditorId(e);
        struct Sent {
            std::string code;
            std::vector<std::string> fields;
        };
        std::vector<Sent> sent;
        for (int i = 0; i < kEntriesADay; ++i) {
            const StudentRecord s = student(1 + pick(count));
            const std::string staff(bench::kBenchStaffKeys[pick(kStaff)]);
            std::string entry;
            switch (pick(3)) {
                case 0:  // an infraction
                    entry = std::string(1, kKindDetention) + staff + "abcdefgh"[pick(8)] +
                            static_cast<char>('1' + pick(4)) + "." + today;
                    break;
                case 1:  // a minor infraction
                    entry = std::string(1, kKindMinor) + staff + "pqrstu"[pick(6)] + ".-" + today;
                    break;
                default:  // a parent contact
                    entry = std::string(1, kKindContact) + staff + static_cast<char>('1' + pick(4)) + ".." +
                            today;
                    break;
            }
            sent.push_back({std::string(kEntryRequestCode), {entry + StudentIdent(s)}});
        }
        for (int i = 0; i < kBioChangesADay; ++i) {
            const StudentRecord s = student(1 + pick(count));
            std::string change;
            switch (pick(4)) {
                case 0:
                    change = std::string(1, kBioPhone) + StudentIdent(s) + "555-" +
                             std::to_string(1000 + pick(9000));
                    break;
                case 1:
                    change = std::string(1, kBioGrade) + StudentIdent(s) + "9ABC"[pick(4)];
                    break;
                case 2:
                    change = std::string(1, kBioRoll) + StudentIdent(s) +
                             std::string(bench::kBenchStaffKeys[pick(kStaff)]);
                    break;
                default:
                    change = std::string(1, kBioAdvisor) + StudentIdent(s) +
                             std::string(bench::kBenchStaffKeys[pick(kStaff)]);
                    break;
            }
            sent.push_back({std::string(kBioRequestCode), {change}});
        }
        for (int i = 0; i < kNewStudentsADay; ++i) {
            StudentRecord added;
            added.SetStudentName("Newcomer " + id + " Number" + std::to_string(i));
            const std::string number = std::to_string(900000 + e * 100 + i);
            sent.push_back(
                {std::string(kAddRequestCode),
                 {added.StudentName(), std::string(1, "9ABC"[pick(4)]), "555-" + std::to_string(2000 + i),
                  number, std::string(bench::kBenchStaffCodes[pick(kStaff)]),
                  std::string(bench::kBenchStaffCodes[pick(kStaff)]), ""}});
        }
        for (int i = 0; i < kNotesADay; ++i) {
            const StudentRecord s = student(1 + pick(count));
            const std::string number = TrimRight(s.StudentNumber());
            const std::string file = NoteFileStem(s.Cell(0)) + std::string(kNoteNeverExtension);
            days[static_cast<std::size_t>(e)].notes.push_back({number, file});
            sent.push_back({std::string(kNoteRequestCode), {number, RequestNoteName(number, file)}});
        }
        for (int i = 0; i < kEditsADay; ++i) {
            const StudentRecord s = student(edited[static_cast<std::size_t>(e * kEditsADay + i)]);
            const std::string before = s.Cell(0);
            std::string after = before;
            after[3] = after[3] == 'a' ? 'b' : 'a';
            sent.push_back({std::string(kEditRequestCode), {StudentIdent(s), before, after}});
        }
        std::shuffle(sent.begin(), sent.end(), random);
        EditorDay& day = days[static_cast<std::size_t>(e)];
        day.lines.push_back(std::string(kRequestFileHeader));
        int minute = 0;
        for (Sent& request : sent) {
            RequestLine line;
            line.code = request.code;
            line.date = "7/31/2027";
            line.time = std::to_string(8 + minute / 60) + ":" + std::to_string(10 + minute % 50) + ":00 AM";
            line.senderId = id;
            line.stationUser = id;
            line.replyFlag = std::string(ReplyFlagOf(request.code));
            line.payload = std::move(request.fields);
            day.lines.push_back(RequestFileLine(line));
            ++minute;
        }
    }
    return days;
}

// The shared folder of a publisher that logged on and synchronised its
// notes at start-up, with the editors' day waiting in it.
bool LeaveTheDay(Workspace& ws, const fs::path& shared, const std::vector<EditorDay>& days) {
    std::string table = std::string(kPublisher) + ",o1,o1,Publish\r\n";
    for (int e = 0; e < kEditors; ++e)
        table += EditorId(e) + ",E" + std::to_string(e + 1) + ",e1,Edit\r\n";
    if (WriteFileAtomic(shared / "cntrl.csv", table, Flush::Later) != kFileOk)
        return false;
    const std::optional<fs::path> marker = UserFile(shared, ws.paths.UserId, kPublisherMarkerExtension);
    if (!marker || PostPublisherMarker(ws, *marker) != kFileOk)
        return false;
    const fs::path notes = YearNotesFolder(ws);
    for (const EditorDay& day : days) {
        for (const auto& [number, file] : day.notes) {
            fs::create_directories(notes / number);
            if (WriteFileAtomic(notes / number / file, "A note of the day.\r\n", Flush::Later) != kFileOk)
                return false;
        }
    }
    // The publisher's copy of the notes, as its start-up leaves it.
    SynchComments(ws);
    for (int e = 0; e < kEditors; ++e) {
        if (WriteTextFileAtomic(shared / (EditorId(e) + std::string(kRequestExtension)),
                                days[static_cast<std::size_t>(e)].lines, Flush::Later) != kFileOk)
            return false;
    }
    return true;
}

// Every line applied: no refusal, no file of the check left, each new student added.
bool AllApplied(const Workspace& ws, const fs::path& shared, long studentsBefore, int shown) {
    if (shown != 0 || ws.store.RecordCount != studentsBefore + kEditors * kNewStudentsADay)
        return false;
    for (const auto& entry : fs::directory_iterator(shared)) {
        const std::string name = LowerAscii(entry.path().filename().string());
        for (const char* left : {".ack", ".req", ".rxx", ".rxp", ".rex"}) {
            if (name.ends_with(left))
                return false;
        }
    }
    return true;
}

void BM_PublisherAppliesADaysRequests(benchmark::State& state) {
    const bench::BenchSchool& school = bench::SharedSchool(bench::Students(state));
    bench::FreshSchoolRun run;
    std::optional<test::TempDir> shared;
    std::vector<EditorDay> days;
    CountingPrompter prompter;
    CopyEngine engine;
    SharedFolderSharing sharing;
    std::size_t flushes = 0;
    std::size_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!run.Start(school, true)) {
            state.SkipWithError("cannot open the school's files");
            return;
        }
        Workspace& ws = run.Ws();
        if (days.empty()) {
            days = MakeDays(school, ws.dates.dj);
            lines = 0;
            for (const EditorDay& day : days)
                lines += day.lines.size() - 1;
        }
        shared.reset();
        shared.emplace();
        ws.platform.progress = nullptr;
        ws.platform.prompter = &prompter;
        prompter.shown = 0;
        ws.downloads = &engine;
        ws.sharingStartUp = &sharing;
        WireOpenFiles(ws);
        ws.settings.GradeSpan = "9ABC";
        ws.paths.NetUserStatus = "Publish";
        ws.paths.UserId = kPublisher;
        ws.paths.SharingPath = shared->Path().string() + "/";
        ws.dates.VRSDIR = kYearFolder;
        WriteFileAtomic(run.Folder() / std::string(kSharingFile),
                        "Publish," + shared->Path().string() + "\r\n");
        WriteFileAtomic(run.Folder() / "pubseq.dat", "0\r\n07-01-01\r\n");
        // The files as the publisher's start-up leaves them: checked, with
        // the clean copy of the extension file beside them.
        if (OpenFiles(ws, OpenMode::Normal) != kFileOk) {
            state.SkipWithError("the school's files did not open as a start-up opens them");
            return;
        }
        if (days.empty() || !LeaveTheDay(ws, shared->Path(), days)) {
            state.SkipWithError("the editors' day could not be laid out");
            return;
        }
        // The memory of a school year's requests: two runs a day of each of
        // thirty workstations for two hundred days, one with a gap.
        {
            RequestsSeen year;
            for (int day = 0; day < 200; ++day) {
                for (int station = 0; station < 30; ++station) {
                    for (int run = 0; run < 2; ++run) {
                        const std::string token =
                            "r" + std::to_string(day) + "x" + std::to_string(station * 2 + run);
                        for (const int number : {1, 2, 3, 5})
                            year.Note("ed" + std::to_string(station), token + "-" + std::to_string(number));
                    }
                }
            }
            WriteTextFileAtomic(run.Folder() / std::string(kRequestsSeenFile), year.Lines());
            WriteTextFileAtomic(run.Folder() / std::string(kRequestsSeenCopyFile), year.Lines());
        }
        bench::SyncFiles(run.Folder());
        bench::SyncFiles(shared->Path());
        CountFlushesForTesting counted;
        state.ResumeTiming();
        sharing.CheckForRequests(ws);
        state.PauseTiming();
        flushes = counted.Flushes();
        if (!AllApplied(ws, shared->Path(), school.built.RecordCount, prompter.shown)) {
            state.SkipWithError("a request of the day was not applied");
            return;
        }
        run.CloseRecordFiles();
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(lines);
    // Waits for the disk in one check, its publication included, and per request file.
    state.counters["flushes"] = static_cast<double>(flushes);
    state.counters["flushes_per_file"] = static_cast<double>(flushes) / kEditors;
}
BENCHMARK(BM_PublisherAppliesADaysRequests)->Apply(bench::SchoolSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varsen
