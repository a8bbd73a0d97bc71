// Three workstations of one school as separate processes over one shared
// folder: the publisher "pat" and the editors "ed1" and "ed2", each in its
// own working and program folder, each started and logged on as the program
// starts. The editors send a stream of changes through the routines the
// windows call (a new student, an entry for it, a change of its phone); the
// publisher applies and publishes them as its timers do, without their idle
// wait. Any workstation is killed (SIGKILL) at random moments and started
// again. At the end every change an editor was told it sent is in the last
// publication exactly once, every editor's next start brings the last
// publication, and the user table is whole.
//
// VARSEN_LOAD_REQUESTS sets how many requests the editors send (a few
// thousand by default); the kills scale with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/SoftwareUpdates.h"
#include "app/StartUp.h"
#include "app/StartUpRepairs.h"
#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/ProgramEndRequested.h"
#include "base/Text.h"
#include "maintenance/Backups.h"
#include "sharing/CopyEngine.h"
#include "sharing/LogOn.h"
#include "sharing/PublishSequence.h"
#include "sharing/RequestFile.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/SharedFolderRequests.h"
#include "sharing/SharedFolderSharing.h"
#include "sharing/UserTable.h"
#include "store/StoreFilesFixture.h"
#include "store/Workspace.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/StudentRequests.h"
#include "store/changes/StudentWrites.h"
#include "store/formats/Secrets.h"
#include "store/records/StudentRecord.h"
#include "student/AddStudent.h"
#include "support/Fakes.h"
#include "support/WorkingFolder.h"
#include "support/Workstations.h"
#include "years/SchoolYears.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultRequests = 2100;
constexpr std::string_view kYearFolder = "vrs26";
// Three requests a change: the new student, its entry, its phone.
constexpr int kRequestsPerChange = 3;
// Made by the test when the editors are done: the publisher applies what
// waits, publishes and closes.
constexpr std::string_view kStopFile = "load-stop";
// Each editor's account of its changes, in its program folder.
constexpr std::string_view kSentLog = "load-sent.txt";
// The entry each new student gets, before its day code: an infraction by "abc".
constexpr std::string_view kEntryHead = "Dab1 .";

int RequestsWanted() {
    const char* wanted = std::getenv("VARSEN_LOAD_REQUESTS");
    const int n = wanted ? std::atoi(wanted) : 0;
    return n > 0 ? n : kDefaultRequests;
}

struct User {
    std::string station;
    std::string id;
    std::string password;
    RoleOption role;
    std::string roleWord;
};

const std::vector<User>& Users() {
    static const std::vector<User> users{{"office", "pat", "pat-secret", RoleOption::Publisher, "Publish"},
                                         {"desk1", "ed1", "ed1-secret", RoleOption::Editor, "Edit"},
                                         {"desk2", "ed2", "ed2-secret", RoleOption::Editor, "Edit"}};
    return users;
}

std::string UserTableBytes() {
    std::string table;
    for (const User& user : Users()) {
        table += user.id + "," + UpperAscii(user.id) + ",\"" +
                 HashVerificationCode(user.password, HashCost::Minimum).value() + "\"," + user.roleWord +
                 "\r\n";
    }
    return table;
}

// Answers every message with its default button, as a user who clicks OK,
// and keeps each text for the routine to read.
class ClickingPrompter : public Prompter {
public:
    MsgAnswer Message(const MessageRequest& request) override {
        texts.push_back(request.text);
        return DefaultAnswer(request);
    }
    std::optional<std::string> Input(const InputRequest&) override { return std::nullopt; }
    void Beep() override {}
    std::vector<std::string> texts;
};

// One launch of a workstation's program: the services main() wires, the
// log-on window answered with the user's id, password and role.
struct Launch {
    Launch(const Workstation& station, const fs::path& shared, const User& user) : user_(user) {
        ws.platform = fakes.Wire();
        ws.platform.prompter = &prompter;
        ws.paths.BasePath = station.program;
        ws.paths.DataRoot = station.working;
        ws.paths.RemovableFolder = station.program / "media";
        ws.storeWindows = &windows;
        ws.timers = &timers;
        ws.startUpRepairs = &repairs;
        ws.requests = &requests;
        ws.sharingStartUp = &sharing;
        ws.timerWork = &tickWork;
        ws.downloads = &copies;
        ws.backupServices = &backups;
        ws.yearServices = &years;
        ws.startUpUpdates = &updates;
        sharing.openLogOn = [this](Workspace& w) {
            LoadLogOn(w);
            LogOnForm form;
            form.userId = user_.id;
            form.password = user_.password;
            form.role = user_.role;
            loggedOn = LogOn(w, form, HashCost::Minimum).result == LogOnResult::LoggedOn;
        };
        (void)shared;
    }
    // The start-up to the main window with the user's role; what stopped it otherwise.
    std::optional<std::string> Start() {
        const StartUpResult result = RunStartUp(ws, ws.paths.BasePath);
        if (result.end != StartUpEnd::ShowMainWindow)
            return "the start-up ended the program: " + Messages();
        if (!loggedOn)
            return "the log-on failed: " + Messages();
        if (ws.paths.NetUserStatus != user_.roleWord)
            return "started as \"" + ws.paths.NetUserStatus + "\": " + Messages();
        return std::nullopt;
    }
    // The Close button; the program ends.
    void Close() {
        try {
            CloseProgram(ws);
        } catch (const ProgramEndRequested&) {
        }
    }
    std::string Messages() const {
        std::string all;
        for (const std::string& text : prompter.texts)
            all += "[" + text + "]";
        return all;
    }
    // The messages shown since `from`.
    std::vector<std::string> MessagesSince(std::size_t from) const {
        return {prompter.texts.begin() + static_cast<std::ptrdiff_t>(from), prompter.texts.end()};
    }

    User user_;
    bool loggedOn = false;
    FakePlatform fakes;
    ClickingPrompter prompter;
    RecordingWindows windows;
    RecordingTimers timers;
    DroppedFileRepairs repairs;
    SharedFolderRequests requests;
    SharedFolderSharing sharing;
    SharedFolderTimerWork tickWork;
    CopyEngine copies;
    MaintenanceBackups backups;
    SchoolYears years;
    SoftwareUpdates updates;
    Workspace ws;
};

// An editor's account of one request, one line each, appended before the
// request is made ("I") and once the user was told how it went ("S" sent,
// "N" not sent); a kill between leaves an "I" alone: not known.
enum class Told { Unknown, Sent, NotSent };

struct Change {
    Told add = Told::Unknown, entry = Told::Unknown, phone = Told::Unknown;
    bool addTried = false, entryTried = false, phoneTried = false;
};

class SentLog {
public:
    explicit SentLog(const fs::path& file) : file_(file) {}
    void Note(char what, int change, char kind) const {
        std::ofstream out(file_, std::ios::app);
        out << what << ' ' << change << ' ' << kind << '\n';
    }
    std::map<int, Change> Read() const {
        std::map<int, Change> changes;
        std::ifstream in(file_);
        char what = 0, kind = 0;
        int change = 0;
        while (in >> what >> change >> kind) {
            Change& c = changes[change];
            Told& told = kind == 'A' ? c.add : kind == 'E' ? c.entry : c.phone;
            bool& tried = kind == 'A' ? c.addTried : kind == 'E' ? c.entryTried : c.phoneTried;
            tried = true;
            told = what == 'S' ? Told::Sent : what == 'N' ? Told::NotSent : told;
        }
        return changes;
    }

private:
    fs::path file_;
};

// The student of an editor's change: its number and a name of letters.
std::string StudentNumber(int editor, int change) {
    return std::to_string(editor * 100000 + change);
}
std::string FamilyName(int editor, int change) {
    std::string letters;
    for (int n = editor * 100000 + change; n > 0; n /= 26)
        letters += static_cast<char>('a' + n % 26);
    return "Ld" + letters;
}
std::string PhoneOf(int change) {
    return "555-" + std::to_string(change);
}

bool NotSentSince(const Launch& launch, std::size_t from) {
    for (const std::string& text : launch.MessagesSince(from)) {
        if (text.find("could not be sent") != std::string::npos)
            return true;
    }
    return false;
}

// One change of an editor: the new student, an entry for it and a new
// phone, each through the routine its window calls.
void MakeChange(Launch& launch, const SentLog& log, int editor, int change) {
    Workspace& ws = launch.ws;
    log.Note('I', change, 'A');
    std::size_t shown = launch.prompter.texts.size();
    NewStudentForm form;
    form.name = "Ann " + FamilyName(editor, change);
    form.roll = "abc";
    form.advisor = "def";
    form.grade = std::string(1, ws.settings.GradeSpan.empty() ? '7' : ws.settings.GradeSpan[0]);
    form.number = StudentNumber(editor, change);
    form.date = ws.dates.dt;
    if (!AddNewStudent(ws, form).added || NotSentSince(launch, shown)) {
        log.Note('N', change, 'A');
        return;
    }
    log.Note('S', change, 'A');

    log.Note('I', change, 'E');
    shown = launch.prompter.texts.size();
    const ChangeRoute route = CheckChangeAllowed(ws, ChangeKind::Discipline);
    const bool entered = PutStudentEntry(ws, std::string(kEntryHead) + ws.dates.dj, route).added;
    log.Note(entered && !NotSentSince(launch, shown) ? 'S' : 'N', change, 'E');

    log.Note('I', change, 'P');
    shown = launch.prompter.texts.size();
    StudentRecord known = ws.store.CurrentStudent;
    SendBioChange(ws, known, kBioPhone, PhoneOf(change));
    known.SetPhone(PhoneOf(change));
    ws.store.CurrentStudent = known;
    const bool written = WriteCurrentRecord(ws) == kFileOk;
    log.Note(written && !NotSentSince(launch, shown) ? 'S' : 'N', change, 'P');
}

// Tried requests as the log counts them.
int Tried(const std::map<int, Change>& changes) {
    int tried = 0;
    for (const auto& [number, c] : changes)
        tried += c.addTried + c.entryTried + c.phoneTried;
    return tried;
}

// Makes changes until the editor has tried `requests` requests, counting
// those of its earlier runs, then closes.
int RunEditor(const Workstations& school, const User& user, int editor, int requests, std::ostream& report) {
    Launch launch(school[user.station], school.Shared(), user);
    if (const std::optional<std::string> stopped = launch.Start()) {
        report << user.id << ": " << *stopped;
        return 1;
    }
    const SentLog log(school[user.station].program / std::string(kSentLog));
    const std::map<int, Change> done = log.Read();
    int tried = Tried(done);
    for (int change = done.empty() ? 1 : done.rbegin()->first + 1; tried < requests; ++change) {
        MakeChange(launch, log, editor, change);
        tried += kRequestsPerChange;
        if (change % 4 == 0) {
            // The network timer's tick: refusals, and the new data after a publication.
            const std::size_t shown = launch.prompter.texts.size();
            launch.ws.TickWork().PollSharedFolder(launch.ws);
            for (const std::string& text : launch.MessagesSince(shown))
                report << user.id << " was told: " << text << "\n";
        }
    }
    launch.Close();
    return 0;
}

bool RequestsWait(const fs::path& shared) {
    for (const std::string_view extension :
         {kRequestExtension, kRequestAppendExtension, kRecoveryRecordExtension}) {
        if (!FilesWithExtension(shared, extension).empty())
            return true;
    }
    for (const auto& entry : fs::directory_iterator(shared)) {
        const std::string name = LowerAscii(entry.path().filename().string());
        if (name.ends_with(".rxx") || name.ends_with(".rxx.old"))
            return true;
    }
    return false;
}

int RunPublisher(const Workstations& school, const User& user, std::ostream& report) {
    Launch launch(school[user.station], school.Shared(), user);
    if (const std::optional<std::string> stopped = launch.Start()) {
        report << user.id << ": " << *stopped;
        return 1;
    }
    Workspace& ws = launch.ws;
    const fs::path stop = school.Shared().parent_path() / std::string(kStopFile);
    for (;;) {
        const bool last = fs::exists(stop);
        // The network timer's poll, then the web timer's publication.
        ws.TickWork().PollSharedFolder(ws);
        if (ws.DataChanged)
            ws.TickWork().PublishOnWebTimer(ws);
        if (last && !RequestsWait(school.Shared()))
            break;
        std::this_thread::sleep_for(10ms);
    }
    launch.Close();
    return 0;
}

// How a run that did not pass ended, for the test's message.
std::string HowItEnded(const ChildEnd& end) {
    if (end.overran)
        return "it was still running at its time limit: ";
    if (end.exited)
        return "it ended with code " + std::to_string(end.exitCode) + ": ";
    return "it was stopped by a signal: ";
}

std::vector<std::string> LastLines(const fs::path& file, std::size_t count) {
    std::vector<std::string> lines = ReadTextLines(file).value_or(std::vector<std::string>{});
    if (lines.size() > count)
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
    return lines;
}

// The students of a student file: number → the records that bear it.
std::map<std::string, std::vector<StudentRecord>> StudentsOf(const fs::path& file) {
    std::map<std::string, std::vector<StudentRecord>> students;
    const std::string bytes = ReadFileBytes(file).value_or("");
    for (std::size_t at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength) {
        const StudentRecord record(bytes.substr(at, kStudentRecordLength));
        if (record.IsEndMarker())
            break;
        students[TrimBlanks(record.StudentNumber())].push_back(record);
    }
    return students;
}

// The records of a student file in order of their bytes: a start may put
// the students in name order.
std::vector<std::string> Records(const fs::path& file) {
    std::vector<std::string> records;
    const std::string bytes = ReadFileBytes(file).value_or("");
    for (std::size_t at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength)
        records.push_back(bytes.substr(at, kStudentRecordLength));
    std::sort(records.begin(), records.end());
    return records;
}

// The editors' entries in a student's record: each new student gets one.
int CountEntries(const StudentRecord& record) {
    int n = 0;
    for (std::size_t i = 0; 81 + (i + 1) * kHistoryCellLength <= kStudentRecordLength; ++i)
        n += record.Cell(i).starts_with(kEntryHead) ? 1 : 0;
    return n;
}

struct Tally {
    int sent = 0, applied = 0, lost = 0, doubled = 0, notSent = 0, unknown = 0;
    std::vector<std::string> faults;
};

// Each change an editor logged against the published student file.
void CheckEditor(const std::map<std::string, std::vector<StudentRecord>>& published, int editor,
                 const std::map<int, Change>& changes, Tally& tally) {
    const auto fault = [&](const std::string& what, int change) {
        if (tally.faults.size() < 20)
            tally.faults.push_back(what + " (editor " + std::to_string(editor) + ", change " +
                                   std::to_string(change) + ")");
    };
    for (const auto& [change, c] : changes) {
        const auto found = published.find(StudentNumber(editor, change));
        const int copies = found == published.end() ? 0 : static_cast<int>(found->second.size());
        for (const Told told : {c.add, c.entry, c.phone}) {
            tally.sent += told == Told::Sent ? 1 : 0;
            tally.notSent += told == Told::NotSent ? 1 : 0;
        }
        tally.unknown += (c.addTried && c.add == Told::Unknown) + (c.entryTried && c.entry == Told::Unknown) +
                         (c.phoneTried && c.phone == Told::Unknown);
        if (copies > 1) {
            ++tally.doubled;
            fault("a new student added " + std::to_string(copies) + " times", change);
            continue;
        }
        if (c.add == Told::Sent) {
            if (copies == 0) {
                ++tally.lost;
                fault("a new student lost", change);
                continue;
            }
            ++tally.applied;
        }
        if (copies == 0)
            continue;
        const StudentRecord& student = found->second.front();
        const int entries = CountEntries(student);
        if (entries > 1) {
            ++tally.doubled;
            fault("an entry applied " + std::to_string(entries) + " times", change);
        } else if (c.entry == Told::Sent && entries == 0) {
            ++tally.lost;
            fault("an entry lost", change);
        } else if (c.entry == Told::Sent) {
            ++tally.applied;
        }
        const bool phoneThere = TrimBlanks(student.Phone()) == PhoneOf(change);
        if (c.phone == Told::Sent && !phoneThere) {
            ++tally.lost;
            fault("a phone change lost", change);
        } else if (c.phone == Told::Sent) {
            ++tally.applied;
        }
    }
}

TEST(SharingLoadTest, EveryRequestSentIsAppliedOnceThroughKillsOfAnyWorkstation) {
    const int requests = RequestsWanted();
    const int requestsEach = (requests + 1) / 2;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    Workstations school;
    for (const User& user : Users()) {
        const Workstation& station = school.Add(user.station);
        const fs::path home = station.working / std::string(kYearFolder);
        WriteWorkingFolder(home, {.students = {"Adams Ann", "Baker Bob", "Chen Cy"}});
        ASSERT_EQ(WriteTextFileAtomic(home / "sharing.txt", {user.roleWord + "," + school.Shared().string()}),
                  kFileOk);
    }
    const std::string table = UserTableBytes();
    ASSERT_EQ(WriteFileAtomic(school.Shared() / "cntrl.csv", table), kFileOk);

    const auto routine = [&](std::size_t index) -> ChildRoutine {
        const User& user = Users()[index];
        if (index == 0)
            return [&school, &user](std::ostream& report) { return RunPublisher(school, user, report); };
        return [&school, &user, index, requestsEach](std::ostream& report) {
            return RunEditor(school, user, static_cast<int>(index), requestsEach, report);
        };
    };
    // The publisher's first start publishes the school before the editors start.
    ASSERT_TRUE(Workstations::Run(
                    [&](std::ostream& report) {
                        Launch launch(school["office"], school.Shared(), Users()[0]);
                        if (const std::optional<std::string> stopped = launch.Start()) {
                            report << *stopped;
                            return 1;
                        }
                        launch.Close();
                        return 0;
                    },
                    60s)
                    .Passed());

    const auto began = Clock::now();
    const auto deadline = began + std::chrono::seconds(120 + requests / 15);
    std::vector<RunningChild> running(Users().size());
    std::vector<bool> done(Users().size(), false);
    std::vector<std::string> reports;
    for (std::size_t i = 0; i < running.size(); ++i)
        running[i] = Workstations::Start(routine(i));
    int kills = 0, restarts = 0, failedStarts = 0;
    // A kill comes at a random moment, or once the editors have sent a
    // random number of requests more, whichever is first: on a fast machine
    // the editors' progress, not the clock, keeps the kills coming.
    const auto sentSoFar = [&school] {
        std::uintmax_t bytes = 0;
        for (std::size_t i = 1; i < Users().size(); ++i) {
            std::error_code ec;
            const std::uintmax_t size =
                fs::file_size(school[Users()[i].station].program / std::string(kSentLog), ec);
            bytes += ec ? 0 : size;
        }
        return bytes;
    };
    constexpr std::uintmax_t kSentLogLine = 12;  // about one line of the editors' logs
    const auto nextAfterSent = [&] { return sentSoFar() + kSentLogLine * (20 + random() % 80); };
    auto nextKill = Clock::now() + std::chrono::milliseconds(150 + random() % 600);
    std::uintmax_t nextKillAtSent = nextAfterSent();
    while (!(done[1] && done[2]) && Clock::now() < deadline) {
        for (std::size_t i = 0; i < running.size(); ++i) {
            if (std::optional<ChildEnd> end = running[i].Ended()) {
                if (!end->report.empty())
                    reports.push_back(end->report);
                if (end->Passed() && i > 0) {
                    done[i] = true;
                    continue;
                }
                if (!end->Passed()) {
                    ++failedStarts;
                    reports.push_back(Users()[i].id + " ended with code " + std::to_string(end->exitCode));
                }
                running[i] = Workstations::Start(routine(i));
                ++restarts;
            }
        }
        if (Clock::now() >= nextKill || sentSoFar() >= nextKillAtSent) {
            const std::size_t victim = random() % running.size();
            if (running[victim].Running()) {
                const ChildEnd end = running[victim].Kill();
                if (end.killed) {
                    ++kills;
                    running[victim] = Workstations::Start(routine(victim));
                    ++restarts;
                } else if (!end.report.empty()) {
                    reports.push_back(end.report);
                }
                if (end.exited && end.Passed() && victim > 0)
                    done[victim] = true;
            }
            nextKill = Clock::now() + std::chrono::milliseconds(150 + random() % 600);
            nextKillAtSent = nextAfterSent();
        }
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(done[1] && done[2]) << "the editors did not finish in time; " << kills << " kills\n"
                                    << ::testing::PrintToString(reports);

    // The publisher applies what waits, publishes and closes; no more kills.
    ASSERT_EQ(WriteFileAtomic(school.Shared().parent_path() / std::string(kStopFile), ""), kFileOk);
    ChildEnd publisher = running[0].WaitUntil(Clock::now() + 60s);
    if (!publisher.Passed()) {
        reports.push_back(publisher.report);
        publisher = Workstations::Run(routine(0), 60s);
    }
    ASSERT_TRUE(publisher.Passed()) << HowItEnded(publisher) << publisher.report
                                    << "; the shared folder holds "
                                    << ::testing::PrintToString(NamesIn(school.Shared()))
                                    << "; the publisher's event log ends "
                                    << ::testing::PrintToString(LastLines(
                                           school["office"].working / std::string(kYearFolder) / "Log.dat",
                                           12))
                                    << ::testing::PrintToString(reports);
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - began);

    // Every editor starts again and takes the last publication.
    const std::optional<PublishedStudentFile> last = FindPublishedStudentFile(school.Shared(), kYearFolder);
    ASSERT_TRUE(last);
    for (std::size_t i = 1; i < Users().size(); ++i) {
        const ChildEnd start = Workstations::Run(
            [&, i](std::ostream& report) {
                Launch launch(school[Users()[i].station], school.Shared(), Users()[i]);
                if (const std::optional<std::string> stopped = launch.Start()) {
                    report << *stopped;
                    return 1;
                }
                launch.Close();
                return 0;
            },
            60s);
        EXPECT_TRUE(start.Passed()) << Users()[i].id << ": " << start.report;
        const fs::path home = school[Users()[i].station].working / std::string(kYearFolder);
        EXPECT_EQ(Records(ResolveFileName(home, "maindata.dat")), Records(last->path))
            << Users()[i].id << "'s student file is not the last publication";
    }

    const std::map<std::string, std::vector<StudentRecord>> published = StudentsOf(last->path);
    Tally tally;
    for (std::size_t i = 1; i < Users().size(); ++i) {
        const SentLog log(school[Users()[i].station].program / std::string(kSentLog));
        CheckEditor(published, static_cast<int>(i), log.Read(), tally);
    }
    // The user table is whole and free.
    EXPECT_EQ(ReadFileBytes(school.Shared() / "cntrl.csv"), table);
    EXPECT_FALSE(fs::exists(school.Shared() / "cntrl.hld"));

    std::cout << "[ load ] " << tally.sent << " requests told sent, " << tally.applied << " applied, "
              << tally.lost << " lost, " << tally.doubled << " doubled, " << tally.notSent << " not sent, "
              << tally.unknown << " not known (killed while sending); " << kills << " kills, " << restarts
              << " starts after a kill or an end, " << failedStarts << " runs that failed; "
              << elapsed.count() << " s\n";
    EXPECT_GE(tally.sent + tally.notSent + tally.unknown, requests);
    EXPECT_EQ(tally.lost, 0) << ::testing::PrintToString(tally.faults);
    EXPECT_EQ(tally.doubled, 0) << ::testing::PrintToString(tally.faults);
    EXPECT_EQ(failedStarts, 0) << ::testing::PrintToString(reports);
    EXPECT_GE(kills, 10);
    for (const std::string& report : reports)
        std::cout << "[ load ] " << report << "\n";
}

}  // namespace
}  // namespace varsen::test
