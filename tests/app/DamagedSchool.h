#pragma once
// A school of 20 students whose histories run on into the extension file,
// past its first day (Thursday, October 15th 2026): that day's backup and the
// spare copy were taken and the program closed. A test damages the files as
// a failing disk leaves them and launches the real start-up, with the backup
// subsystem wired in, in front of a user who reads every message and says
// Yes to every offer to put students back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/StartUpFixture.h"
#include "maintenance/Backups.h"
#include "store/records/HistoryWalk.h"
#include "store/records/RecordFile.h"
#include "store/records/StudentRecord.h"
#include "support/SchoolBuilder.h"

namespace varsen::test {

// Reads every message box; OK to a notice, and `yesNo` to a question.
class UserAtTheDesk final : public Prompter {
public:
    MsgAnswer Message(const MessageRequest& request) override {
        told.push_back(request.text);
        if (request.buttons == MsgButtons::Ok)
            return MsgAnswer::Ok;
        if (request.buttons == MsgButtons::YesNo)
            return yesNo;
        ADD_FAILURE() << "Unexpected question \"" << request.title << "\": " << request.text;
        return DefaultAnswer(request);
    }
    std::optional<std::string> Input(const InputRequest& request) override {
        ADD_FAILURE() << "Unexpected input box: " << request.prompt;
        return std::nullopt;
    }
    void Beep() override {}

    MsgAnswer yesNo = MsgAnswer::Yes;
    std::vector<std::string> told;
};

// Each student's history entries as the walk reads them, newest first.
using SchoolEntries = std::map<std::string, std::vector<std::string>>;

class DamagedSchool : public StartUpFixture {
protected:
    static constexpr long kStudents = 20;

    void SetUp() override {
        StartUpFixture::SetUp();
        WriteWorkingFolder(Home());
        school = BuildSchool(Home(), {.students = kStudents, .entriesPerStudent = 45});
        ASSERT_EQ(LaunchOn(15).end, StartUpEnd::ShowMainWindow) << Told();
        ASSERT_TRUE(Close());
        ASSERT_EQ(Students("safeNet.bkp"), school.names);
        entries = EntriesOf("maindata.dat");
        told.clear();
    }

    // A fresh launch of the program on `day` of October 2026 (the 15th and
    // the 22nd are Thursdays). What it tells is added to `told`.
    StartUpResult LaunchOn(unsigned day) {
        ws = Workspace{};
        WireForStartUp(ws, dir.Path(), fakes, windows, timers, repairs);
        ws.platform.prompter = &user;
        ws.backupServices = &backups;
        fakes.clock.Set(2026, 10, day);
        const StartUpResult result = Run();
        Collect();
        return result;
    }
    // Launches on `day` until the main window shows (a repair may end the
    // program and ask for a relaunch); false when it never does.
    bool StartsOn(unsigned day) {
        for (int launch = 0; launch < 3; ++launch) {
            if (LaunchOn(day).end == StartUpEnd::ShowMainWindow)
                return true;
        }
        return false;
    }
    bool CloseProgram() {
        const bool ended = Close();
        Collect();
        return ended;
    }
    // Moves what was shown to `told`: message boxes and timed notices.
    void Collect() {
        told.insert(told.end(), user.told.begin(), user.told.end());
        for (const std::string& shown : windows.shown) {
            if (shown.starts_with("notice:"))
                told.push_back(shown.substr(7));
        }
        user.told.clear();
        windows.shown.clear();
    }
    std::string Told() const {
        std::string all;
        for (const std::string& text : told)
            all += "[" + text + "]\n";
        return all;
    }

    std::string Read(const std::string& file) const { return dir.Read(fs::path("vrs/vrs26") / file); }
    void Write(const std::string& file, const std::string& bytes) {
        dir.Write(fs::path("vrs/vrs26") / file, bytes);
    }
    void Zero(long record) { ZeroRecord("maindata.dat", kStudentRecordLength, record); }
    // Record `record` of the record file `file` written over with code 0, as a failing disk leaves it.
    void ZeroRecord(const std::string& file, std::size_t recordLength, long record) {
        std::string bytes = Read(file);
        std::fill_n(bytes.begin() + (record - 1) * static_cast<long>(recordLength), recordLength, '\0');
        Write(file, bytes);
    }
    void CutTo(std::size_t length) { fs::resize_file(Home() / "maindata.dat", length); }
    // The daily backup sets and their markers removed, as a new working folder has none.
    void RemoveDailyBackups() {
        for (const auto& entry : fs::directory_iterator(Home())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("Thursday") || name.starts_with("Last "))
                fs::remove(entry.path());
        }
    }

    std::vector<std::string> Students(const std::string& file) const { return StudentNamesIn(Read(file)); }
    // The entries of each student of a student file, walked into the
    // extension file `extensions`.
    SchoolEntries EntriesOf(const std::string& file, const std::string& extensions = "extend.dat") const {
        SchoolEntries found;
        const std::string bytes = Read(file);
        RecordFile chains;
        chains.OpenForReading(Home() / extensions, kExtensionRecordLength);
        for (std::size_t at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength) {
            const StudentRecord record(bytes.substr(at, kStudentRecordLength));
            if (record.IsEndMarker())
                break;
            std::vector<std::string>& cells = found[TrimBlanks(record.StudentName())];
            HistoryWalk walk(record, chains);
            while (walk.Next())
                cells.emplace_back(walk.Cell());
        }
        return found;
    }
    bool Logged(const std::string& text) const {
        const std::vector<std::string> log = Lines(Home() / "Log.dat");
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    // A name as the records and the event log hold it, 28 characters.
    static std::string Padded(std::string name) {
        name.resize(kStudentNameWidth, ' ');
        return name;
    }

    UserAtTheDesk user;
    MaintenanceBackups backups;
    BuiltSchool school;
    SchoolEntries entries;  // of the school as the first day left it
    std::vector<std::string> told;
};

}  // namespace varsen::test
