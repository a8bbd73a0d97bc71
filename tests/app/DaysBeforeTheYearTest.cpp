// The weeks before a school year begins, launched day by day through the
// real start-up over a fake clock: each day keeps its own date. A date typed
// before the first day is refused with its reason in every window that
// dates an entry; each day takes its daily backup once; a roll back and its
// undo are told apart by their days; a removed student comes back from the
// backup of the day of the removal, or is not found.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "analysis/AnalysisRules.h"
#include "analysis/BonusPoints.h"
#include "app/DaysNamed.h"
#include "app/StartUpFixture.h"
#include "entry/ConsequencesServed.h"
#include "entry/DirectAssign.h"
#include "entry/EntryBatch.h"
#include "entry/EntryWindow.h"
#include "entry/FinishBatch.h"
#include "maintenance/Backups.h"
#include "maintenance/DailyBackup.h"
#include "maintenance/RollBack.h"
#include "store/lookup/StudentLookup.h"
#include "store/opening/DailyBackupSets.h"
#include "store/opening/RemoveStudent.h"
#include "store/opening/SafeNet.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DayCode.h"
#include "store/records/StudentAppend.h"
#include "student/AddStudent.h"
#include "student/HistoryEditor.h"
#include "student/ParentContacts.h"
#include "support/SchoolBuilder.h"

namespace varsen::test {
namespace {

using namespace std::chrono;

constexpr std::string_view kBeginsOnAug1 = "The 2026-2027 school year begins on Aug 1";

// A school of three students in this year's folder, and the pointer to it.
struct SchoolBeforeTheYear {
    SchoolBeforeTheYear() {
        WriteWorkingFolder(Folder());
        dir.Write("prog/vrspath", FolderText(Folder()) + "\r\n");
    }
    fs::path Folder() const { return dir / "vrs" / "vrs26"; }
    // A launch on `date` at `hour`, its main window shown.
    std::unique_ptr<Launch> LaunchOn(year_month_day date, int hour = 8) {
        auto program = std::make_unique<Launch>(dir.Path());
        program->ws.backupServices = &backups;
        program->fakes.clock.Set(static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                                 static_cast<unsigned>(date.day()));
        program->fakes.clock.now.time = hh_mm_ss<seconds>{hours{hour}};
        EXPECT_EQ(program->Start().end, StartUpEnd::ShowMainWindow) << DayText(date, true);
        return program;
    }
    TempDir dir;
    MaintenanceBackups backups;
};

long RecordOf(Workspace& ws, const std::string& name) {
    for (long n = 1; n <= ws.store.RecordCount; ++n) {
        if (TrimBlanks(StudentRecord(ws.store.students.Read(n)).StudentName()) == name)
            return n;
    }
    return 0;
}

// On July 20, before the year that begins on August 1, every window that
// turns a typed date into a day code refuses today and a day of last week
// with the reason, and writes nothing.
TEST(DaysBeforeTheYearTest, EveryWindowRefusesADayBeforeTheYearWithItsReason) {
    SchoolBeforeTheYear school;
    auto program = school.LaunchOn(2026y / July / 20);
    Workspace& ws = program->ws;
    FakePrompter& prompter = program->fakes.prompter;
    const std::string student = "Adams Ann";
    const auto current = [&] {
        const long n = RecordOf(ws, "Adams Ann");
        MakeCurrent(ws.store, n);
        return n;
    };
    const auto told = [&] {
        return prompter.messages.empty() ? std::string() : prompter.messages.back().text;
    };
    const std::map<std::string, std::function<std::string(const std::string&)>> windows = {
        {"entry window's date box", [&](const std::string& typed) { return GridDateWarning(ws, typed); }},
        {"entry window's Done",
         [&](const std::string& typed) {
             return FinishBatch(ws, EntryBatch{{{typed, student, "abc ", "A", ""}}}, false).message;
         }},
        {"entry lines of a batch",
         [&](const std::string& typed) {
             const BuiltBatch built = BuildEntryLines(ws, EntryBatch{{{typed, student, "abc ", "A", ""}}});
             return built.refused.empty() ? std::string() : built.refused.front().reason;
         }},
        {"history editor",
         [&](const std::string& typed) { return RedateEvent(ws, current(), ShownEvent{}, typed).warning; }},
        {"direct assignment's Bravo points",
         [&](const std::string& typed) {
             current();
             DirectAssignForm form;
             form.dateBox = typed;
             form.staffBox = "abc";
             AwardBravoPoints(ws, form, 1);
             return told();
         }},
        {"consequences served",
         [&](const std::string& typed) {
             current();
             return MarkConsServedOk(ws, MarkServedForm{0, typed, false}).warning;
         }},
        {"parent contact",
         [&](const std::string& typed) {
             return ParentContactOk(ws, current(), ParentContactForm{0, typed, "abc"}).warning;
         }},
        {"adding a student",
         [&](const std::string& typed) {
             NewStudentForm form;
             form.name = "Dee Dora";
             form.roll = form.advisor = "abc";
             form.grade = "7";
             form.date = typed;
             return AddNewStudent(ws, form).warning;
         }},
        {"analysis range",
         [&](const std::string& typed) {
             CheckAnalysisDates(ws, typed, typed);
             return told();
         }},
        {"bonus points",
         [&](const std::string& typed) {
             CheckBonusForm(ws, BonusForm{"1", typed});
             return told();
         }},
    };
    const std::string students = school.dir.Read("vrs/vrs26/maindata.dat");
    for (const auto& [window, refusal] : windows) {
        for (const std::string typed : {"07-20", "07-15", "7/20/2026"}) {
            SCOPED_TRACE(window + ": " + typed);
            prompter.messages.clear();
            prompter.answers = {MsgAnswer::Ok};
            const std::string text = refusal(typed);
            EXPECT_TRUE(text.starts_with(kBeginsOnAug1)) << text;
        }
    }
    EXPECT_EQ(school.dir.Read("vrs/vrs26/maindata.dat"), students);
}

// Day by day from July 6 into the year: two launches a day, students added,
// removed and recovered, roll backs and undos, all on days that have the
// code of the year's first day until August 1.
TEST(DaysBeforeTheYearTest, AWalkThroughTheWeeksBeforeTheYearKeepsEveryDayApart) {
    SchoolBeforeTheYear school;
    const std::string studentFile = "vrs/vrs26/maindata.dat";
    const std::vector<std::string> dataFiles{"maindata.dat", "extend.dat", "teacher.dat", "vrs.dat",
                                             "site.dat"};
    std::multiset<std::string> model{"Adams Ann", "Baker Bob", "Chen Cy"};
    std::map<std::string, std::string> beforeRollBack;  // the data files before the day's first roll back
    year_month_day rolledBackOn{};
    std::map<std::string, year_month_day> removedOn;
    const auto files = [&] {
        std::map<std::string, std::string> bytes;
        for (const std::string& file : dataFiles)
            bytes[file] = school.dir.Read("vrs/vrs26/" + file);
        return bytes;
    };
    const auto modelOf = [](const std::string& bytes) {
        const std::vector<std::string> names = StudentNamesIn(bytes);
        return std::multiset<std::string>(names.begin(), names.end());
    };

    for (sys_days d = sys_days{2026y / July / 6}; d <= sys_days{2026y / August / 8}; d += days{1}) {
        const year_month_day today{d};
        SCOPED_TRACE(DayText(today, true));
        const std::string slot(SlotWordOf(today));
        const std::string backupFile = "vrs/vrs26/" + slot + "Maindata.bkp";
        std::vector<std::string> told;
        {
            // The first launch of the day takes its backup.
            auto first = school.LaunchOn(today, 8);
            Workspace& ws = first->ws;
            EXPECT_EQ(StudentNamesIn(school.dir.Read(backupFile)),
                      StudentNamesIn(school.dir.Read(studentFile)));
            const std::optional<BackupEntry> backup = DailyBackupOf(ws, today);
            ASSERT_TRUE(backup);
            EXPECT_EQ(backup->slot, slot);
            const std::vector<BackupEntry> listed = ListDailyBackups(ws);
            ASSERT_FALSE(listed.empty());
            for (std::size_t i = 1; i < listed.size(); ++i)
                EXPECT_LT(listed[i - 1].stamp, listed[i].stamp);
            EXPECT_EQ(listed.back().stamp->date, today);
            // A student added every day.
            const std::string added = "Day" + MonthDayOf(today, true) + " Kid";
            ASSERT_EQ(
                AppendStudentRecord(ws.store, StudentRecord::NewStudent(added, ws.dates.dj, 254, false)), 0);
            model.insert(added);
            told = first->fakes.prompter.Texts();
        }
        const std::string morningBackup = school.dir.Read(backupFile);
        auto again = school.LaunchOn(today, 11);
        // The second launch of the day takes none.
        EXPECT_EQ(school.dir.Read(backupFile), morningBackup);
        Workspace& ws = again->ws;
        FakePrompter& prompter = again->fakes.prompter;
        const unsigned dayOfMonth = static_cast<unsigned>(today.day());
        const bool july = today.month() == July;

        // Roll backs: twice on July 13, again a week later, and on August 3.
        if ((july && (dayOfMonth == 13 || dayOfMonth == 20)) || (!july && dayOfMonth == 3)) {
            beforeRollBack = files();
            rolledBackOn = today;
            const std::vector<BackupEntry> listed = ListDailyBackups(ws);
            for (const BackupEntry& chosen : {listed.back(), listed.front()}) {
                ASSERT_EQ(RollBackData(ws, chosen.slot, false).outcome, RollBackOutcome::Done);
                model = modelOf(school.dir.Read("vrs/vrs26/" + chosen.slot + "Maindata.bkp"));
                EXPECT_EQ(modelOf(school.dir.Read(studentFile)), model);
            }
        }
        // Undos: the day after the second July roll back, and on the day of the August one.
        if ((july && dayOfMonth == 21) || (!july && dayOfMonth == 3)) {
            prompter.answers = {MsgAnswer::Yes};
            const UndoResult undone = UndoRollBack(ws);
            ASSERT_EQ(undone.outcome, UndoOutcome::Done);
            EXPECT_EQ(undone.dateText, DayText(rolledBackOn, true));
            EXPECT_NE(prompter.messages.back().text.find("as they were on " + DayText(rolledBackOn, true)),
                      std::string::npos)
                << prompter.messages.back().text;
            EXPECT_EQ(files(), beforeRollBack);
            model = modelOf(school.dir.Read(studentFile));
        }
        // Removals, and searches for the removed students: one whose day's
        // backup is still kept, one whose slot was written again since.
        const std::map<std::pair<unsigned, unsigned>, std::string> removals{
            {{7, 14}, "Baker Bob"}, {{7, 23}, "Chen Cy"}, {{8, 4}, "Day07-06 Kid"}};
        const std::map<std::pair<unsigned, unsigned>, std::string> searches{
            {{7, 16}, "Baker Bob"}, {{7, 31}, "Chen Cy"}, {{8, 5}, "Day07-06 Kid"}};
        const std::pair<unsigned, unsigned> monthDay{static_cast<unsigned>(today.month()), dayOfMonth};
        if (const auto removal = removals.find(monthDay);
            removal != removals.end() && ws.store.students.IsOpen()) {
            const long n = RecordOf(ws, removal->second);
            ASSERT_NE(n, 0) << removal->second;
            ASSERT_TRUE(RemoveStudentRecord(ws, n).removed);
            model.erase(model.find(removal->second));
            removedOn[removal->second] = today;
        }
        if (const auto search = searches.find(monthDay); search != searches.end()) {
            const std::string& name = search->second;
            prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
            const std::string before = school.dir.Read(studentFile);
            const std::string number =
                TrimBlanks(StudentRecord::NewStudent(name, "AB", 254, false).StudentNumber());
            const SafeNetResult result = CheckSafeNet(ws, name, SafeNetMode{}, StoreRecordSearch());
            ASSERT_FALSE(prompter.messages.empty());
            EXPECT_EQ(prompter.messages.front().text, "This record was deleted on " +
                                                          DayText(removedOn.at(name), true) +
                                                          "\rWould you like to recover it?");
            // The day's backup is kept until its weekday comes again.
            const bool kept = sys_days{today} - sys_days{removedOn.at(name)} < days{7};
            if (kept) {
                EXPECT_EQ(result.outcome, SafeNetOutcome::RestoredFromBackup);
                model.insert(name);
            } else {
                EXPECT_EQ(result.outcome, SafeNetOutcome::NoBackup);
                EXPECT_TRUE(prompter.messages.back().text.starts_with("The record was not found"))
                    << prompter.messages.back().text;
                EXPECT_EQ(school.dir.Read(studentFile), before);
            }
        }
        for (const std::string& text : prompter.Texts())
            told.push_back(text);
        ExpectOnlyDaysThatHappened(told, today);
        // No student lost or doubled, no end marker taken for a student.
        again.reset();
        EXPECT_EQ(modelOf(school.dir.Read(studentFile)), model);
    }
}

}  // namespace
}  // namespace varsen::test
