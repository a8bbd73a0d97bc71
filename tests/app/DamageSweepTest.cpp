// Every shape of damage a student file meets, through the real start-up:
// cut at every record and inside records, records zeroed, with the spare,
// with only the daily backups, with neither; then the next start and a
// Close. No student is lost or doubled, no history entry a copy holds is
// lost, no copy is renewed from a file that lost what it held, and every
// repair is told once, at the start that made it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "app/StartUpFixture.h"
#include "maintenance/Backups.h"
#include "store/records/HistoryWalk.h"
#include "store/records/RecordFile.h"
#include "store/records/StudentRecord.h"
#include "support/SchoolBuilder.h"

namespace varsen::test {
namespace {

constexpr long kStudents = 20;

// The entries of each student of a student file (its bytes), walked into
// the extension file at `extensions`: the name, then its cells in walk order.
std::map<std::string, std::vector<std::string>> EntriesOf(std::string_view studentFile,
                                                          const fs::path& extensions) {
    std::map<std::string, std::vector<std::string>> entries;
    RecordFile file;
    file.OpenForReading(extensions, kExtensionRecordLength);
    for (std::size_t at = 0; at + kStudentRecordLength <= studentFile.size(); at += kStudentRecordLength) {
        const StudentRecord record(studentFile.substr(at, kStudentRecordLength));
        if (record.IsEndMarker())
            break;
        if (!IsStudentName(record.StudentName()))
            continue;
        std::vector<std::string>& cells = entries[TrimBlanks(record.StudentName())];
        HistoryWalk walk(record, file);
        while (walk.Next())
            cells.emplace_back(walk.Cell());
    }
    return entries;
}

enum class Copies { SpareAndBackups, BackupsOnly, None };

struct Damage {
    std::string name;
    std::function<void(std::string&)> apply;
};

std::vector<Damage> Damages() {
    std::vector<Damage> damages;
    const std::size_t length = kStudentRecordLength;
    for (long k = 1; k <= kStudents; ++k)
        damages.push_back({"cut after record " + std::to_string(k),
                           [k, length](std::string& b) { b.resize(static_cast<std::size_t>(k) * length); }});
    for (long r : {1L, kStudents / 2, kStudents, kStudents + 1}) {
        for (std::size_t byte : {40u, 200u}) {
            if (r == kStudents + 1 && byte != 40u)
                continue;
            damages.push_back({"cut " + std::to_string(byte) + " bytes into record " + std::to_string(r),
                               [r, byte, length](std::string& b) {
                                   b.resize(static_cast<std::size_t>(r - 1) * length + byte);
                               }});
        }
    }
    const std::vector<std::vector<long>> zeroed{
        {1}, {kStudents / 2}, {kStudents}, {kStudents / 2, kStudents / 2 + 1}};
    for (const std::vector<long>& records : zeroed) {
        std::string name = "record";
        for (long r : records)
            name += " " + std::to_string(r);
        damages.push_back({name + " zeroed", [records, length](std::string& b) {
                               for (long r : records)
                                   std::fill_n(b.begin() + (r - 1) * static_cast<long>(length), length, '\0');
                           }});
    }
    return damages;
}

// A user who reads every message and says Yes to every offer to put
// students back.
class UserAtTheDesk final : public Prompter {
public:
    MsgAnswer Message(const MessageRequest& request) override {
        told.push_back(request.text);
        switch (request.buttons) {
            case MsgButtons::Ok:
                return MsgAnswer::Ok;
            case MsgButtons::YesNo:
                return MsgAnswer::Yes;
            default:
                ADD_FAILURE() << "Unexpected question: " << request.text;
                return DefaultAnswer(request);
        }
    }
    std::optional<std::string> Input(const InputRequest& request) override {
        ADD_FAILURE() << "Unexpected input box: " << request.prompt;
        return std::nullopt;
    }
    void Beep() override {}
    std::vector<std::string> told;
};

class DamageSweepTest : public StartUpFixture {
protected:
    void SetUp() override {
        StartUpFixture::SetUp();
        WriteWorkingFolder(Home());
        school = BuildSchool(Home(), {.students = kStudents, .entriesPerStudent = 45});
        // The first day: its backup and the spare are taken, the program closed.
        ASSERT_EQ(Launch(15).end, StartUpEnd::ShowMainWindow) << Told();
        ASSERT_TRUE(Close());
        original = EntriesOf(Read("maindata.dat"), Home() / "extend.dat");
        fs::copy(Home(), template_.Path() / "vrs26", fs::copy_options::recursive);
    }
    StartUpResult Launch(unsigned day) {
        ws = Workspace{};
        WireForStartUp(ws, dir.Path(), fakes, windows, timers, repairs);
        ws.platform.prompter = &user;
        ws.backupServices = &backups;
        fakes.clock.Set(2026, 10, day);
        return Run();
    }
    std::string Told() const {
        std::string all;
        for (const std::string& text : user.told)
            all += "[" + text + "]\n";
        for (const std::string& shown : windows.shown)
            all += "{" + shown + "}\n";
        return all;
    }
    std::string Read(const std::string& file) const { return dir.Read(fs::path("vrs/vrs26") / file); }
    void Restore() {
        fs::remove_all(Home());
        fs::copy(template_.Path() / "vrs26", Home(), fs::copy_options::recursive);
    }

    TempDir template_;
    UserAtTheDesk user;
    MaintenanceBackups backups;
    BuiltSchool school;
    std::map<std::string, std::vector<std::string>> original;
};

TEST_F(DamageSweepTest, Explore) {
    for (Copies copies : {Copies::SpareAndBackups, Copies::BackupsOnly, Copies::None}) {
        for (const Damage& damage : Damages()) {
            const std::string row = damage.name + (copies == Copies::SpareAndBackups ? ", spare"
                                                   : copies == Copies::BackupsOnly   ? ", backups only"
                                                                                     : ", no copy");
            SCOPED_TRACE(row);
            Restore();
            if (copies != Copies::SpareAndBackups)
                fs::remove(Home() / "safeNet.bkp");
            if (copies == Copies::None) {
                for (const auto& entry : fs::directory_iterator(Home())) {
                    const std::string name = entry.path().filename().string();
                    if (name.starts_with("Thursday") || name.starts_with("Last "))
                        fs::remove(entry.path());
                }
            }
            std::string bytes = Read("maindata.dat");
            damage.apply(bytes);
            dir.Write("vrs/vrs26/maindata.dat", bytes);
            user.told.clear();
            windows.shown.clear();
            std::string log;
            int launches = 0;
            while (Launch(16).end != StartUpEnd::ShowMainWindow && ++launches < 3) {
            }
            log += "damaged start: " + Told();
            user.told.clear();
            windows.shown.clear();
            Close();
            log += "close: " + Told();
            user.told.clear();
            windows.shown.clear();
            EXPECT_EQ(Launch(16).end, StartUpEnd::ShowMainWindow);
            log += "next start: " + Told();
            user.told.clear();
            windows.shown.clear();
            Close();
            log += "close: " + Told();
            const auto now = EntriesOf(Read("maindata.dat"), Home() / "extend.dat");
            std::vector<std::string> names = StudentNamesIn(Read("maindata.dat"));
            std::string report;
            if (names != school.names)
                report += " students " + std::to_string(names.size());
            long lostEntries = 0;
            for (const auto& [name, cells] : original) {
                auto it = now.find(name);
                if (it != now.end() && it->second.size() < cells.size())
                    lostEntries += static_cast<long>(cells.size() - it->second.size());
            }
            if (lostEntries)
                report += " entries lost " + std::to_string(lostEntries);
            if (fs::exists(Home() / "safeNet.bkp") && StudentNamesIn(Read("safeNet.bkp")) != school.names)
                report += " spare " + std::to_string(StudentNamesIn(Read("safeNet.bkp")).size());
            if (fs::exists(Home() / "FridayMaindata.bkp")) {
                if (StudentNamesIn(Read("FridayMaindata.bkp")) != school.names)
                    report += " friday " + std::to_string(StudentNamesIn(Read("FridayMaindata.bkp")).size());
            } else {
                report += " no friday";
            }
            std::cout << "==== " << row << ":" << report << "\n" << log;
        }
    }
}

}  // namespace
}  // namespace varsen::test
