// Every day of two school years and the weeks around them, each a launch of
// the real start-up over a fake clock, for a northern school whose year
// begins on August 1 and a southern one whose year begins on January 1 (the
// second year holding 29 February 2028). On chosen days the school enters
// and types dates, rolls back and undoes, removes and recovers a student,
// opens and leaves an archive and begins the new year. After each day: no
// student lost or doubled, every entry once on the day typed or refused with
// a reason, the day's backup taken once, an undo returning exactly the files
// before its roll back, and every day a message or a printout names one that
// happened.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "app/DaysNamed.h"
#include "app/StartUpFixture.h"
#include "entry/EntryBatch.h"
#include "entry/EntryWindow.h"
#include "entry/FinishBatch.h"
#include "maintenance/Backups.h"
#include "maintenance/DailyBackup.h"
#include "maintenance/RollBack.h"
#include "store/EndProgram.h"
#include "store/lookup/StudentLookup.h"
#include "store/opening/DailyBackupSets.h"
#include "store/opening/RemoveStudent.h"
#include "store/opening/SafeNet.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"
#include "student/AddStudent.h"
#include "years/Archives.h"
#include "years/BumpUp.h"
#include "years/YearFolders.h"

namespace varsen::test {
namespace {

using namespace std::chrono;

// A user who goes on: OK to a notice, Cancel to a retry, and to
// a question Yes when `yes` says so, else No. Every box is recorded.
class AnsweringUser : public Prompter {
public:
    explicit AnsweringUser(std::function<bool(const std::string&)> yes) : yes_(std::move(yes)) {}
    MsgAnswer Message(const MessageRequest& request) override {
        texts.push_back(request.text);
        switch (request.buttons) {
            case MsgButtons::YesNo:
            case MsgButtons::YesNoCancel:
                return yes_(request.text) ? MsgAnswer::Yes : MsgAnswer::No;
            case MsgButtons::AbortRetryIgnore:
                return MsgAnswer::Abort;
            case MsgButtons::RetryCancel:
                return MsgAnswer::Cancel;
            case MsgButtons::OkCancel:
            case MsgButtons::Ok:
                return MsgAnswer::Ok;
        }
        return MsgAnswer::Ok;
    }
    std::optional<std::string> Input(const InputRequest&) override { return std::nullopt; }
    void Beep() override {}
    std::vector<std::string> texts;

private:
    std::function<bool(const std::string&)> yes_;
};

// A school's calendar: the folder of its first year, the day each of its
// two years begins, the walk's first and last day.
struct Hemisphere {
    std::string name;
    std::string schoolName;  // a southern school is known by its name
    std::string yearStart;   // the year-start file's line; none when empty
    std::string firstFolder, secondFolder, archiveFolder;
    year_month_day from, firstYearBegins, secondYearBegins, to;
};

// The students and their entries (the day codes of their infractions) as
// the data files hold them.
using Entries = std::map<std::string, std::multiset<std::string>>;

Entries EntriesIn(const fs::path& folder) {
    Entries entries;
    RecordFile students, extensions;
    if (students.Open(folder / "maindata.dat", kStudentRecordLength) != 0 ||
        extensions.Open(folder / "extend.dat", kExtensionRecordLength) != 0)
        return entries;
    const long records = static_cast<long>(fs::file_size(folder / "maindata.dat") / kStudentRecordLength);
    for (long n = 1; n <= records; ++n) {
        const StudentRecord record(students.Read(n));
        if (record.IsEndMarker())
            break;
        std::multiset<std::string>& days = entries[TrimBlanks(record.StudentName())];
        HistoryWalk walk(record, extensions);
        walk.ForEach([&](const HistoryWalk& w) {
            const std::string_view cell = w.Cell();
            if (std::string_view("DMTm").find(cell[0]) != std::string_view::npos)
                days.insert(std::string(cell.substr(kHistoryCellLength - 2)));
        });
    }
    return entries;
}

std::multiset<std::string> StudentsIn(const Entries& entries) {
    std::multiset<std::string> names;
    for (const auto& [name, days] : entries)
        names.insert(name);
    return names;
}

std::string TwoDigits(unsigned n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}
// "MM-DD-YY", as today's date text reads in a month-first school.
std::string DateText(year_month_day d) {
    return MonthDayOf(d, true) + "-" + TwoDigits(static_cast<unsigned>(static_cast<int>(d.year()) % 100));
}

year_month_day NextYearBegins(year_month_day begins) {
    return {begins.year() + years{1}, begins.month(), begins.day()};
}

// What the school does on a chosen day.
struct Chores {
    std::vector<int> typed{};  // entries typed with the date that many days before today (negative: after)
    bool addStudent = false;
    bool rollBack = false;      // to the backup before today's, undone the same day
    bool rollBackKept = false;  // to the backup before today's, undone the next day
    bool remove = false;        // a student added earlier is removed ...
    int searchAfter = 0;        // ... and searched for this many days later
    bool archive = false;       // the archive of the year before is opened and left
};

class CalendarWalk {
public:
    explicit CalendarWalk(Hemisphere h) : h_(std::move(h)) {
        WorkingFolderOptions options;
        options.schoolName = h_.schoolName;
        for (const std::string& folder : {h_.archiveFolder, h_.firstFolder}) {
            WriteWorkingFolder(Root() / folder, options);
            if (!h_.yearStart.empty())
                dir_.Write("vrs/" + folder + "/NZ.dat", h_.yearStart + "\r\n");
        }
        SetGradesToSix(Root() / h_.firstFolder);
        dir_.Write("prog/vrspath", FolderText(Root() / h_.firstFolder) + "\r\n");
        model_ = EntriesIn(Folder());
        yearBegins_ = h_.firstYearBegins;
    }

    // Every day from `from` to `to`, the chosen ones with their chores.
    void Walk(const std::map<sys_days, Chores>& chosen, sys_days from, sys_days to) {
        for (sys_days d = from; d <= to; d += days{1}) {
            const year_month_day today{d};
            SCOPED_TRACE(DateText(today));
            if (d == sys_days{h_.secondYearBegins})
                BeginTheNewYear(today);
            if (d >= sys_days{NextYearBegins(h_.secondYearBegins)}) {
                AskedForTheNextYear(today);
                continue;
            }
            const auto chores = chosen.find(d);
            Day(today, chores == chosen.end() ? nullptr : &chores->second);
            if (::testing::Test::HasFatalFailure() || failures_ > 20)
                return;
        }
    }

private:
    fs::path Root() const { return dir_ / "vrs"; }
    fs::path Folder() const { return Root() / folder_; }

    static void SetGradesToSix(const fs::path& folder) {
        std::string bytes = ReadFileBytes(folder / "maindata.dat").value_or("");
        for (std::size_t at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength) {
            StudentRecord r(bytes.substr(at, kStudentRecordLength));
            if (r.IsEndMarker())
                break;
            r.SetGradeCode("6");
            bytes.replace(at, kStudentRecordLength, r.Bytes());
        }
        WriteFileAtomic(folder / "maindata.dat", bytes);
    }

    template <typename Windows = RecordingWindows>
    std::unique_ptr<LaunchOf<Windows>> LaunchAt(year_month_day today, int hour) {
        auto program = std::make_unique<LaunchOf<Windows>>(dir_.Path());
        program->ws.backupServices = &backups_;
        program->fakes.clock.Set(static_cast<int>(today.year()), static_cast<unsigned>(today.month()),
                                 static_cast<unsigned>(today.day()));
        program->fakes.clock.now.time = hh_mm_ss<seconds>{hours{hour}};
        return program;
    }
    template <typename Windows>
    void Told(const LaunchOf<Windows>& program) {
        for (const std::string& text : program.fakes.prompter.Texts())
            told_.push_back(text);
    }

    std::map<std::string, std::string> DataFiles() const {
        std::map<std::string, std::string> bytes;
        for (const char* file : {"maindata.dat", "extend.dat", "teacher.dat", "vrs.dat", "site.dat"})
            bytes[file] = ReadFileBytes(Folder() / file).value_or("");
        return bytes;
    }

    // The day code of `d` in the open year.
    std::string CodeOf(year_month_day d) const {
        return EncodeDayNumber(static_cast<int>((sys_days{d} - sys_days{yearBegins_}).count()) + 1);
    }
    bool InOpenYear(year_month_day d) const {
        return sys_days{d} >= sys_days{yearBegins_} && sys_days{d} < sys_days{NextYearBegins(yearBegins_)};
    }

    void Day(year_month_day today, const Chores* chores) {
        told_.clear();
        const std::string slotFile = std::string(SlotWordOf(today)) + "Maindata.bkp";
        {
            auto first = LaunchAt(today, 8);
            const StartUpEnd end = first->Start().end;
            Told(*first);
            if (end != StartUpEnd::ShowMainWindow) {
                ++failures_;
                ADD_FAILURE() << "the launch ended: " << (told_.empty() ? "" : told_.back());
                return;
            }
            Workspace& ws = first->ws;
            // The day's backup, of the data as the day found them.
            const std::optional<BackupEntry> backup = DailyBackupOf(ws, today);
            EXPECT_TRUE(backup && backup->slot == SlotWordOf(today));
            EXPECT_EQ(StudentsIn(EntriesIn(Folder())), StudentsIn(model_));
            // Today as the windows and printouts name it.
            EXPECT_EQ(ws.dates.dt, DateText(today));
            EXPECT_EQ(TodayDateBox(ws), MonthDayOf(today, true));
            if (chores)
                DoChores(*first, today, *chores);
            Told(*first);
        }
        if (chores) {
            // A second launch of the day takes no second backup.
            const std::string morning = ReadFileBytes(Folder() / slotFile).value_or("");
            auto again = LaunchAt(today, 14);
            EXPECT_EQ(again->Start().end, StartUpEnd::ShowMainWindow);
            Told(*again);
            EXPECT_EQ(ReadFileBytes(Folder() / slotFile).value_or(""), morning);
            if (pendingUndo_ && sys_days{today} > sys_days{rolledBackOn_})
                Undo(*again, today);
            if (chores->archive)
                OpenAndLeaveTheArchive(std::move(again), today);
        }
        ExpectOnlyDaysThatHappened(told_, today);
        const Entries now = EntriesIn(Folder());
        EXPECT_EQ(now, model_);
        if (now != model_)
            ++failures_;
    }

    void DoChores(Launch& program, year_month_day today, const Chores& chores) {
        Workspace& ws = program.ws;
        FakePrompter& prompter = program.fakes.prompter;
        for (const int before : chores.typed) {
            const year_month_day dated{sys_days{today} - days{before}};
            const std::string typed = MonthDayOf(dated, true);
            SCOPED_TRACE("typed " + typed);
            // Two entries alike one after the other are both kept.
            AnsweringUser user([](const std::string&) { return false; });
            Prompter* const prompterBefore = ws.platform.prompter;
            ws.platform.prompter = &user;
            const FinishResult done =
                FinishBatch(ws, EntryBatch{{{typed, "Ann Adams", "abc ", "A", ""}}}, false);
            ws.platform.prompter = prompterBefore;
            told_.insert(told_.end(), user.texts.begin(), user.texts.end());
            // A day of the open year stands, also one ahead of today.
            const bool stands = InOpenYear(dated);
            if (stands) {
                EXPECT_EQ(done.entered, 1) << done.message;
                model_["Adams Ann"].insert(CodeOf(dated));
            } else {
                EXPECT_EQ(done.entered, 0);
                EXPECT_FALSE(done.message.empty());
            }
            told_.push_back(done.message);
        }
        if (chores.addStudent) {
            // Through the add-student window with the date it offers: in the
            // weeks before the year, the year's first day.
            const long day = (sys_days{today} - sys_days{h_.from}).count();
            const std::string family{static_cast<char>('K' + day / 676 % 10),
                                     static_cast<char>('a' + day / 26 % 26),
                                     static_cast<char>('a' + day % 26)};
            const AddStudentView view = OpenAddStudent(ws);
            NewStudentForm form;
            form.name = "Kid " + family;
            form.roll = form.advisor = "abc";
            form.grade = "6";
            form.date = view.date;
            AnsweringUser user([](const std::string&) { return true; });
            Prompter* const prompterBefore = ws.platform.prompter;
            ws.platform.prompter = &user;
            const NewStudentResult added = AddNewStudent(ws, form);
            ws.platform.prompter = prompterBefore;
            AddStudentClosed(ws);
            told_.insert(told_.end(), user.texts.begin(), user.texts.end());
            ASSERT_TRUE(added.added) << added.warning;
            const std::string name = family + " Kid";
            model_[name];
            added_.push_back(name);
        }
        if (chores.remove && !added_.empty()) {
            const std::string name = added_.front();
            added_.erase(added_.begin());
            long n = 1;
            while (n <= ws.store.RecordCount &&
                   TrimBlanks(StudentRecord(ws.store.students.Read(n)).StudentName()) != name)
                ++n;
            ASSERT_LE(n, ws.store.RecordCount) << name;
            ASSERT_TRUE(RemoveStudentRecord(ws, n).removed);
            removed_[name] = RemovedOn{today, model_.at(name)};
            model_.erase(name);
            searches_[sys_days{today} + days{chores.searchAfter}] = name;
        }
        if (const auto search = searches_.find(sys_days{today}); search != searches_.end()) {
            const std::string name = search->second;
            const RemovedOn& removed = removed_.at(name);
            prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
            const SafeNetResult result = CheckSafeNet(ws, name, SafeNetMode{}, StoreRecordSearch());
            ASSERT_FALSE(prompter.messages.empty());
            EXPECT_NE(prompter.messages.front().text.find("deleted on " + DayText(removed.on, true)),
                      std::string::npos)
                << prompter.messages.front().text;
            // The day's backup is kept until its weekday comes again.
            if (sys_days{today} - sys_days{removed.on} < days{7}) {
                EXPECT_EQ(result.outcome, SafeNetOutcome::RestoredFromBackup);
                model_[name] = removed.entries;
            } else {
                EXPECT_EQ(result.outcome, SafeNetOutcome::NoBackup);
            }
        }
        if (chores.rollBack || chores.rollBackKept) {
            const std::vector<BackupEntry> listed = ListDailyBackups(ws);
            ASSERT_GE(listed.size(), 2u);
            const BackupEntry& chosen = listed[listed.size() - 2];
            ASSERT_TRUE(chosen.stamp);
            EXPECT_LT(sys_days{chosen.stamp->date}, sys_days{today});
            beforeRollBack_ = DataFiles();
            modelBeforeRollBack_ = model_;
            rolledBackOn_ = today;
            ASSERT_EQ(RollBackData(ws, chosen.slot, false).outcome, RollBackOutcome::Done);
            EXPECT_EQ(ReadFileBytes(Folder() / "maindata.dat"),
                      ReadFileBytes(Folder() / (chosen.slot + "Maindata.bkp")));
            model_ = EntriesIn(Folder());
            pendingUndo_ = true;
            if (chores.rollBack)
                Undo(program, today);
        }
    }

    template <typename Windows>
    void Undo(LaunchOf<Windows>& program, year_month_day today) {
        program.fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
        const UndoResult undone = UndoRollBack(program.ws);
        ASSERT_EQ(undone.outcome, UndoOutcome::Done);
        EXPECT_EQ(undone.dateText, DayText(rolledBackOn_, true));
        EXPECT_EQ(DataFiles(), beforeRollBack_);
        model_ = modelBeforeRollBack_;
        pendingUndo_ = false;
        (void)today;
    }

    void OpenAndLeaveTheArchive(std::unique_ptr<Launch> program, year_month_day today) {
        const std::string archive = folder_ == h_.firstFolder ? h_.archiveFolder : h_.firstFolder;
        const Entries archived = EntriesIn(Root() / archive);
        ASSERT_EQ(SwitchYearFolder(program->ws, program->ws.paths.WorkingDir, Root() / archive),
                  ArchiveSwitch::Switched);
        program.reset();
        auto inArchive = LaunchAt(today, 15);
        ASSERT_EQ(inArchive->Start().end, StartUpEnd::ShowMainWindow);
        Told(*inArchive);
        Workspace& ws = inArchive->ws;
        EXPECT_EQ(ws.paths.WorkingDir, Root() / archive);
        EXPECT_NE(ws.dates.Archive, "current");
        const ArchiveLayout layout =
            ArchiveLayoutFor(Root(), archive, YearOfFolderName(ws.dates.VRSDIR).value_or(kReleaseFirstYear));
        ASSERT_TRUE(layout.offerThisYear);
        ASSERT_EQ(layout.options.front().folder, folder_);
        ASSERT_EQ(SwitchYearFolder(ws, ws.paths.WorkingDir, Folder()), ArchiveSwitch::Switched);
        inArchive.reset();
        auto back = LaunchAt(today, 16);
        ASSERT_EQ(back->Start().end, StartUpEnd::ShowMainWindow);
        Told(*back);
        EXPECT_EQ(back->ws.dates.Archive, "current");
        EXPECT_EQ(back->ws.paths.WorkingDir, Folder());
        EXPECT_EQ(EntriesIn(Root() / archive), archived);
    }

    // The first day of the second year: the start asks to begin it, Yes, and
    // the installation choices carry every student up a grade with no entry.
    void BeginTheNewYear(year_month_day today) {
        told_.clear();
        {
            auto asked = LaunchAt<BumpingWindows>(today, 7);
            // Yes to the new year and to the bump-up; last year's staff
            // codes are kept.
            AnsweringUser user(
                [](const std::string& text) { return text.find("staff codes") == std::string::npos; });
            asked->ws.platform.prompter = &user;
            EXPECT_EQ(asked->Start().end, StartUpEnd::EndProgram);
            told_.insert(told_.end(), user.texts.begin(), user.texts.end());
            ASSERT_EQ(asked->windows.newYearCaptions.size(), 1u);
        }
        // The launches after it, until the main window shows (a January
        // school's data are put on its calendar once, which asks for a
        // relaunch).
        for (int launch = 0; launch < 2; ++launch) {
            auto next = LaunchAt(today, 7);
            next->fakes.prompter.answers.assign(8, MsgAnswer::Ok);
            if (next->Start().end == StartUpEnd::ShowMainWindow)
                break;
            Told(*next);
        }
        ExpectOnlyDaysThatHappened(told_, today);
        folder_ = h_.secondFolder;
        yearBegins_ = h_.secondYearBegins;
        EXPECT_EQ(ReadTextLines(dir_ / "prog" / "vrspath"), std::vector<std::string>{FolderText(Folder())})
            << ::testing::PrintToString(told_);
        for (auto& [name, days] : model_)
            days.clear();
        added_.clear();
        searches_.clear();
        pendingUndo_ = false;
    }

    // A day past the second year: the start offers the next, No ends it
    // and changes nothing.
    void AskedForTheNextYear(year_month_day today) {
        const auto files = DataFiles();
        auto asked = LaunchAt(today, 8);
        asked->fakes.prompter.answers = {MsgAnswer::No};
        EXPECT_EQ(asked->Start().end, StartUpEnd::EndProgram);
        told_.clear();
        Told(*asked);
        ASSERT_FALSE(told_.empty());
        const std::string named = std::to_string(static_cast<unsigned>(today.month())) + "/" +
                                  std::to_string(static_cast<unsigned>(today.day())) + "/" +
                                  std::to_string(static_cast<int>(today.year()));
        EXPECT_NE(told_.front().find("Today, " + named + ","), std::string::npos) << told_.front();
        ExpectOnlyDaysThatHappened(told_, today);
        asked.reset();
        EXPECT_EQ(DataFiles(), files);
    }

    struct RemovedOn {
        year_month_day on;
        std::multiset<std::string> entries;
    };

    Hemisphere h_;
    TempDir dir_;
    MaintenanceBackups backups_;
    std::string folder_ = h_.firstFolder;
    year_month_day yearBegins_;
    Entries model_;
    Entries modelBeforeRollBack_;
    std::vector<std::string> told_;
    std::vector<std::string> added_;
    std::map<std::string, RemovedOn> removed_;
    std::map<sys_days, std::string> searches_;
    std::map<std::string, std::string> beforeRollBack_;
    year_month_day rolledBackOn_{};
    bool pendingUndo_ = false;
    int failures_ = 0;
};

// The chosen days of a school whose years begin on `first` and `second`:
// the weeks before the first year, its first days, ordinary days, the end
// of February in both years, each year's last day and the new year's first.
std::map<sys_days, Chores> ChosenDays(year_month_day first, year_month_day second) {
    std::map<sys_days, Chores> chosen;
    const sys_days f{first}, s{second};
    const sys_days end{NextYearBegins(second)};
    // Before the year: a student added, typed dates refused, a removal and
    // its recovery, a roll back undone.
    chosen[f - days{21}] = Chores{.typed = {0}, .addStudent = true};
    chosen[f - days{20}] = Chores{.addStudent = true};
    chosen[f - days{16}] = Chores{.typed = {0, 3}, .remove = true, .searchAfter = 2};
    chosen[f - days{14}] = Chores{};
    chosen[f - days{9}] = Chores{.rollBackKept = true};
    chosen[f - days{8}] = Chores{};
    chosen[f - days{2}] = Chores{.rollBack = true};
    for (const sys_days begins : {f, s}) {
        chosen[begins] = Chores{.typed = {0, 1, -1}, .addStudent = true};
        chosen[begins + days{1}] = Chores{.typed = {0, 1, 2}, .addStudent = true};
        chosen[begins + days{3}] = Chores{.typed = {1}, .rollBack = true};
        chosen[begins + days{5}] = Chores{.typed = {0}, .remove = true, .searchAfter = 3};
        chosen[begins + days{8}] = Chores{};
        chosen[begins + days{40}] = Chores{.typed = {0, 6}, .rollBackKept = true, .archive = true};
        chosen[begins + days{41}] = Chores{.typed = {0}};
        chosen[begins + days{100}] = Chores{.typed = {0, 1}, .addStudent = true};
        chosen[begins + days{110}] = Chores{.typed = {0}, .remove = true, .searchAfter = 10};
        chosen[begins + days{120}] = Chores{};
        chosen[begins + days{200}] = Chores{.typed = {0, 30}, .rollBack = true};
    }
    // The end of February and the first of March of both calendar years.
    for (const year y : {year{2027}, year{2028}}) {
        const sys_days march1{y / March / 1};
        chosen[march1 - days{2}] = Chores{.typed = {0}};
        chosen[march1 - days{1}] = Chores{.typed = {0, 1}, .archive = true};
        chosen[march1] = Chores{.typed = {0, 1, 2}, .rollBack = true};
    }
    // The last days of each year (on the last, the next year's first day
    // typed is the open year's own first day: not typed here).
    for (const sys_days next : {s, end}) {
        chosen[next - days{2}] = Chores{.typed = {0, -1}};
        chosen[next - days{1}] = Chores{.typed = {0, 1}, .rollBack = true};
    }
    for (auto it = chosen.begin(); it != chosen.end();)
        it = it->first == s ? chosen.erase(it) : std::next(it);
    return chosen;
}

Hemisphere North() {
    return {"north",
            "Lincoln Middle School",
            "",
            "vrs26",
            "vrs27",
            "vrs25",
            2026y / July / 1,
            2026y / August / 1,
            2027y / August / 1,
            2028y / August / 14};
}
Hemisphere South() {
    return {"south",
            "Corvenholm College",
            "JAN 1, 2027",
            "vrs26",
            "vrs27",
            "vrs25",
            2026y / December / 1,
            2027y / January / 1,
            2028y / January / 1,
            2029y / January / 14};
}

// A school's walk in two parts, each from fresh data, each short enough for
// the normal suite: the weeks before the first year and the whole year;
// then the first year's last two weeks, the new year begun, and the second
// year with the weeks after it.
void WalkPart(const Hemisphere& h, bool secondYear) {
    CalendarWalk walk(h);
    const std::map<sys_days, Chores> chosen = ChosenDays(h.firstYearBegins, h.secondYearBegins);
    const sys_days second{h.secondYearBegins};
    if (secondYear)
        walk.Walk(chosen, second - days{14}, sys_days{h.to});
    else
        walk.Walk(chosen, sys_days{h.from}, second - days{1});
}

TEST(CalendarWalkTest, ANorthernSchoolsFirstYear) {
    WalkPart(North(), false);
}
TEST(CalendarWalkTest, ANorthernSchoolsNewYearAndSecondYear) {
    WalkPart(North(), true);
}
TEST(CalendarWalkTest, ASouthernSchoolsFirstYear) {
    WalkPart(South(), false);
}
TEST(CalendarWalkTest, ASouthernSchoolsNewYearAndSecondYear) {
    WalkPart(South(), true);
}

}  // namespace
}  // namespace varsen::test
