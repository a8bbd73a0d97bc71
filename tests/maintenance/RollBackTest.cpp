/*
 * Exercises the roll back of a weekday's backup over the working data files, the undo of it, and
 * the search for a lost student in those backups. Each test writes backup files into a scratch
 * working folder, runs the operation on the shared workspace `ws`, then compares what is on disk
 * with a snapshot taken beforehand. The order matters: a snapshot must follow the last preparing
 * write, and prompter answers must be queued before an undo asks its question. The lost record
 * tests reuse the same backup writer, then read through the listing or the opened student store.
 */
#include "maintenance/RollBack.h"

#include <gtest/gtest.h>

#include <map>

#include "base/WorkFiles.h"
#include "maintenance/BackupFixture.h"
#include "maintenance/DailyBackup.h"
#include "maintenance/LostRecordSearch.h"
#include "store/ChangeJournal.h"
#include "store/lookup/StudentLookup.h"
#include "store/opening/OpenFiles.h"
#include "store/records/DayCode.h"
#include "support/StoppedRun.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// The data files a roll back can replace. Names of kept copies are built from the part before the
// dot, so maindata.dat is looked for as maindata.old after a roll back and maindata.undone after
// an undo.
constexpr std::array<const char*, 5> kFiles{"maindata.dat", "extend.dat", "teacher.dat", "vrs.dat",
                                            "site.dat"};

// Builds students whose name and number both show their origin: prefix "Back" and index 7 give
// "Back 0007" and "B7". Prefixes that share a first letter would give the same numbers, so sets
// that must differ need different initials. snprintf cuts a name that would overflow the buffer.
std::vector<StudentRecord> Students(int count, const std::string& prefix) {
    std::vector<StudentRecord> students;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s %04d", prefix.c_str(), i);
        students.push_back(Student(name, prefix.substr(0, 1) + std::to_string(i)));
    }
    return students;
}

// Adds the writing of a full backup set and the reading back of the data files to the backup
// fixture. Backup contents carry the slot's name where the format has room for it, so a test can
// tell which backup a restored file came from.
class RollBackTest : public BackupFixture {
protected:
    // A slot's backup set, each file telling where it came from.
    void WriteBackup(const std::string& slot, const std::string& code,
                     const std::vector<StudentRecord>& students) {
        // The marker's extension carries the day code, while its two lines carry the date and time
        // that captions show. The date is the same for every slot, so backups written here can be
        // told apart in age only by their code.
        work.Write("Last " + slot + "." + code, "10/1/2026\r\n08:15 AM\r\n");
        work.Write(slot + "Maindata.bkp", StudentFileBytes(students));
        work.Write(slot + "Extend.bkp", std::string(128, '1'));
        // The third line holds a comma on purpose, and zzzzzz is the end line without which the
        // staff file counts as cut short.
        work.Write(slot + "Teacher.bkp", "ababc\r\ncddef\r\nefg,h\r\nzzzzzz\r\n");
        work.Write(slot + "VRS.bkp", Crlf(SettingsFileLines({.schoolName = slot + " settings"})));
        std::vector<std::string> site = SiteFileLines();
        // Only the first line is replaced, so the site file keeps all its sections and still
        // passes the check for a cut file.
        site.front() = slot + " site";
        work.Write(slot + "Site.bkp", Crlf(site));
    }
    static std::string Crlf(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        return text;
    }
    // The first line of a text file of the working folder.
    std::string FirstLine(const std::string& file) const {
        // A file that can't be read and one without lines both give an empty string, so a
        // comparison with expected text fails instead of reading past the end.
        const auto lines = ReadTextLines(work / file);
        return lines && !lines->empty() ? lines->front() : std::string();
    }
    // Takes a snapshot by file name. Comparing two of these maps compares all five files byte for
    // byte, which is how the tests show that nothing changed.
    std::map<std::string, std::string> DataFiles() const {
        std::map<std::string, std::string> files;
        for (const char* file : kFiles)
            files[file] = work.Read(file);
        return files;
    }
};

TEST_F(RollBackTest, BackupsAreListedOldestFirstWithTheirCaptions) {
    // The newer backup is written first, so a listing in order of creation would fail. BB sorts
    // ahead of BF, which puts Monday before Friday.
    work.Write("Last Friday.BF", "10/9/2026\r\n03:05 PM\r\n");
    work.Write("Last Monday.BB", "10/5/2026\r\n08:00 AM\r\n");
    const std::vector<BackupEntry> entries = ListDailyBackups(ws);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Caption(), "Monday 10-05-26  08:00 AM");
    EXPECT_EQ(entries[1].Caption(), "Friday 10-09-26  03:05 PM");
}

// The window names a day one way: a backup's option and the undo of the
// roll back made that day write the same date, in either date order.
TEST_F(RollBackTest, TheBackupsAndTheUndoNameADayAlike) {
    for (const bool monthFirst : {true, false}) {
        SCOPED_TRACE(monthFirst ? "month first" : "day first");
        fakes.clock.monthFirst = monthFirst;
        SetDay(15);
        WriteBackup("Thursday", ws.dates.dj, Students(2, "Back"));
        // Overwrites the marker that WriteBackup has just made under the same name, because its
        // fixed date of October 1 would not match the day of the roll back.
        work.Write("Last Thursday." + ws.dates.dj,
                   (monthFirst ? "10/15/2026" : "15/10/2026") + std::string("\r\n08:15 AM\r\n"));
        ASSERT_EQ(RollBackData(ws, "Thursday", true).outcome, RollBackOutcome::Done);
        const std::optional<UndoPoint> point = FindUndoPoint(ws);
        ASSERT_TRUE(point);
        const std::vector<BackupEntry> entries = ListDailyBackups(ws);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].Caption(), "Thursday " + point->dateText + "  08:15 AM");
        // The undo marker of this pass must go, or the second pass could find it in place of its
        // own.
        fs::remove(work / ("old." + ws.dates.dj));
    }
}

TEST_F(RollBackTest, ABackupOfThreeHundredStudentsReplacesAFileOfFourHundred) {
    WriteBackup("Monday", "BB", Students(300, "Back"));
    // The file in use is longer than the backup, so a restore that only wrote over its start would
    // leave students 301 to 400 behind.
    work.Write("maindata.dat", StudentFileBytes(Students(400, "Now")));
    work.Write("safeNet.bkp", "spare");
    const auto before = DataFiles();

    ASSERT_EQ(RollBackData(ws, "Monday", false).outcome, RollBackOutcome::Done);
    // Opening the store after the roll back checks that the restored file can really be read: 300
    // students are counted, and the end marker sits in record 301 without being counted.
    ASSERT_EQ(OpenFiles(ws, OpenMode::SkipCheck), 0);
    EXPECT_EQ(ws.store.RecordCount, 300);
    EXPECT_TRUE(StudentRecord(ws.store.students.Read(301)).IsEndMarker());
    EXPECT_EQ(ws.store.students.Count(), 301);  // the backup's own end marker, and no second one
    EXPECT_EQ(work.Read("extend.dat"), std::string(128, '1'));
    EXPECT_EQ(work.Read("vrs.dat"), work.Read("MondayVRS.bkp"));
    // Kept for the undo, with the day's marker; the recovery copy is gone.
    for (const char* file : kFiles)
        EXPECT_EQ(work.Read(std::string(file).substr(0, std::string(file).find('.')) + ".old"),
                  before.at(file));
    EXPECT_TRUE(fs::exists(work / ("old." + ws.dates.dj)));
    EXPECT_FALSE(fs::exists(work / "safeNet.bkp"));
}

TEST_F(RollBackTest, AStaffLineHoldingACommaIsRestoredWhole) {
    WriteBackup("Monday", "BB", Students(2, "Back"));
    // The last argument limits the roll back to the support files, and the staff file is one of
    // them. Here "efg,h" must come back as one line, not be split at its comma.
    ASSERT_EQ(RollBackData(ws, "Monday", true).outcome, RollBackOutcome::Done);
    EXPECT_EQ(ReadTextLines(work / "teacher.dat"),
              (std::vector<std::string>{"ababc", "cddef", "efg,h", "zzzzzz"}));
}

TEST_F(RollBackTest, SupportFilesOnlyLeavesBothRecordFilesByteForByte) {
    WriteBackup("Monday", "BB", Students(2, "Back"));
    const auto before = DataFiles();
    ASSERT_EQ(RollBackData(ws, "Monday", true).outcome, RollBackOutcome::Done);
    EXPECT_EQ(work.Read("maindata.dat"), before.at("maindata.dat"));
    EXPECT_EQ(work.Read("extend.dat"), before.at("extend.dat"));
    // Shows that the roll back did take place; without this, the two unchanged record files would
    // prove nothing.
    EXPECT_EQ(FirstLine("site.dat"), "Monday site");
}

// Follows three states of the files: before, after Monday's backup and after Tuesday's. The first
// roll back keeps the original files as .old; the second must not overwrite them, so it keeps
// Monday's files as .old2. The undo takes the .old files, so it goes back past both roll backs at
// once, and afterwards no undo point is left.
TEST_F(RollBackTest, UndoAfterTwoRollBacksOfOneDayBringsBackTheFilesOfBeforeTheFirst) {
    WriteBackup("Monday", "BB", Students(3, "Mon"));
    WriteBackup("Tuesday", "BC", Students(4, "Tue"));
    const auto before = DataFiles();
    ASSERT_EQ(RollBackData(ws, "Monday", false).outcome, RollBackOutcome::Done);
    const auto afterFirst = DataFiles();
    ASSERT_EQ(RollBackData(ws, "Tuesday", false).outcome, RollBackOutcome::Done);
    // What the first roll back left is kept under a second name.
    EXPECT_EQ(work.Read("maindata.old2"), afterFirst.at("maindata.dat"));

    const std::optional<UndoPoint> point = FindUndoPoint(ws);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->dateText, "10-15-26");
    fakes.prompter.answers = {MsgAnswer::Yes};
    const UndoResult undone = UndoRollBack(ws);
    EXPECT_EQ(undone.outcome, UndoOutcome::Done);
    EXPECT_EQ(DataFiles(), before);
    EXPECT_FALSE(FindUndoPoint(ws));
}

TEST_F(RollBackTest, UndoReplacesOnlyFilesThatWereKept) {
    // An empty marker is enough to make an undo point, as the day is in its name. Only site.dat
    // has a kept copy, so the other four files must stay as they are.
    work.Write("old.BB", "");
    work.Write("site.old", "kept site\r\n");
    const auto before = DataFiles();
    fakes.prompter.answers = {MsgAnswer::Yes};
    EXPECT_EQ(UndoRollBack(ws).outcome, UndoOutcome::Done);
    for (const char* file : kFiles)
        EXPECT_EQ(work.Read(file), std::string(file) == "site.dat" ? "kept site\r\n" : before.at(file))
            << file;
}

TEST_F(RollBackTest, AMissingBackupOrAnUnknownSlotTouchesNothing) {
    WriteBackup("Monday", "BB", Students(2, "Back"));
    fs::remove(work / "MondayExtend.bkp");
    // Removing a file that does not exist is no error for fs::remove, so this line holds whether
    // or not Friday has a student file.
    fs::remove(work / "FridayMaindata.bkp");
    const auto before = DataFiles();
    // Friday lacks its student file and Monday its extension file, both needed because the record
    // files are asked for too. "Button" is no weekday, and "../Monday" would lead out of the
    // working folder. All four get the same outcome and leave no undo point.
    for (const char* slot : {"Friday", "Monday", "Button", "../Monday"})
        EXPECT_EQ(RollBackData(ws, slot, false).outcome, RollBackOutcome::MissingBackup) << slot;
    EXPECT_EQ(DataFiles(), before);
    EXPECT_FALSE(FindUndoPoint(ws));
}

TEST_F(RollBackTest, ASharingWorkstationSwitchesTheRecoveryRecordsOffForTheDay) {
    TempDir shared;
    ws.paths.SharingPath = shared.Path().string() + "/";
    WriteBackup("Monday", "BB", Students(2, "Back"));
    ASSERT_EQ(RollBackData(ws, "Monday", true).outcome, RollBackOutcome::Done);
    // The shared folder's file must hold today's date as its only line, even though this roll back
    // covers the support files alone.
    EXPECT_EQ(ReadTextLines(shared / "ddrs.off"), std::vector<std::string>{"10/15/2026"});
}

// Stopped at any write, the next start finds the five data files and the
// memory of applied requests as they were or as the roll back leaves them,
// never a mix.
TEST_F(RollBackTest, ARollBackStoppedAtAnyWriteLeavesTheOldSetOrTheNewWholeAtTheNextStart) {
    WriteBackup("Monday", "BB", Students(3, "Back"));
    work.Write("extend.dat", ExtensionRecord::Counter(1).Bytes());
    work.Write("RequestsRecent.dat", "now\r\n");
    work.Write("RequestsRecentCopy.dat", "now\r\n");
    // The first list ends up in RequestsSeenCopy.dat and the second in RequestsRecent.dat, as the
    // checks after the full run show.
    const RolledBackMemory memory{{"year"}, {"recent"}};
    // Adds the request memory files to the snapshot. A file that does not exist is entered as
    // "(none)", so that its absence differs from an empty file and takes part in the comparison.
    const auto files = [&] {
        auto set = DataFiles();
        for (const RequestsMemoryBackup& kept : kRequestsMemoryBackups) {
            const std::string name(kept.file);
            set[name] = fs::exists(work / name) ? work.Read(name) : "(none)";
        }
        return set;
    };
    const auto before = files();
    // Puts the folder back to its state before any roll back: first it deletes kept copies, the
    // undo marker, dot files, the journal and all request files, then it rewrites the snapshot.
    // The deletion is needed because a file that was "(none)" at the start is not rewritten and
    // would otherwise survive from the pass before.
    const auto reset = [&] {
        for (const std::string& name : WorkFilesNamed(""))
            if (name.find(".old") != std::string::npos || name.rfind("old.", 0) == 0 || name[0] == '.' ||
                name == "maindata.journal" || name.rfind("Requests", 0) == 0)
                fs::remove(work / name);
        for (const auto& [file, bytes] : before)
            if (bytes != "(none)")
                work.Write(file, bytes);
    };
    const auto rollBack = [&] { RollBackData(ws, "Monday", false, memory); };
    // Counts the writes of one complete roll back. That run also leaves the finished state on
    // disk, so the next snapshot must be taken before the first reset.
    const std::size_t writes = WritesOf(rollBack);
    const auto after = files();
    EXPECT_EQ(after.at("RequestsSeenCopy.dat"), "year\r\n");
    EXPECT_EQ(after.at("RequestsRecent.dat"), "recent\r\n");
    // If both states were equal, the either-or check in the loop could not tell a finished roll
    // back from one that did nothing.
    ASSERT_NE(after, before);
    // With 5 writes the stops would be 0 to 4, so each pass breaks off before the roll back is
    // complete.
    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped after write " + std::to_string(stop));
        reset();
        RunStoppedAfter(stop, ws.platform, rollBack);
        // A new workspace stands for the next start of the program: it shares the folder and the
        // fakes but carries over nothing the stopped run held in memory.
        Workspace next;
        next.platform = fakes.Wire();
        next.paths.WorkingDir = work.Path();
        // Replaces whatever is left in the queue, so answers do not pile up from one pass to the
        // next.
        fakes.prompter.answers.assign(1, MsgAnswer::Ok);
        FinishInterruptedChanges(next);
        const auto now = files();
        EXPECT_TRUE(now == before || now == after) << "a mixed set";
        EXPECT_FALSE(fs::exists(work / "maindata.journal"));
    }
}

// A backup cut short, emptied or mixed is refused before it replaces
// anything, and the user is told which file and that nothing changed.
TEST_F(RollBackTest, ABackupThatFailsItsCheckReplacesNothing) {
    StudentRecord linked = Student("Cole Cy", "C3");
    // The link points to extension record 5, which the extension file written for each case does
    // not reach.
    linked.SetCell(0, ExtensionLinkCell(5));
    struct Case {
        std::string what;
        std::string file;
        std::string bytes;
        std::string told;
    };
    // Cuts between two records, so the length is still a whole number of records and only the
    // lacking end marker gives the cut away.
    const std::string sixty = StudentFileBytes(Students(120, "Back")).substr(0, 60 * kStudentRecordLength);
    // The first half of a text file's lines.
    const auto Half = [](const std::vector<std::string>& lines) {
        return Crlf(std::vector<std::string>(lines.begin(), lines.begin() + lines.size() / 2));
    };
    // Record numbers start at 1, so n = 2 clears the bytes from one record length up to two. The
    // string is taken by value, so the caller's copy stays whole.
    const auto Blanked = [](std::string bytes, long n) {
        std::fill_n(bytes.begin() + (n - 1) * kStudentRecordLength, kStudentRecordLength, '\0');
        return bytes;
    };
    // Each row spoils one file of an otherwise good backup and gives the middle part of the
    // message, which the loop puts between its fixed opening and ending.
    const std::vector<Case> cases = {
        {"cut inside a record", "MondayMaindata.bkp", sixty.substr(0, 1000),
         "MondayMaindata.bkp ends part-way through a record: it was cut short"},
        {"cut after 60 of 120 students", "MondayMaindata.bkp", sixty,
         "MondayMaindata.bkp has no end marker after its students: it was cut short"},
        {"no student", "MondayMaindata.bkp", StudentFileBytes({}), "MondayMaindata.bkp holds no student"},
        {"an extension file of another day", "MondayMaindata.bkp", StudentFileBytes({linked}),
         "the history of Cole Cy in MondayMaindata.bkp goes on in extension record 5, which "
         "MondayExtend.bkp does not hold: the two files are not of one backup"},
        {"an empty site file", "MondaySite.bkp", "", "MondaySite.bkp is empty"},
        {"a site file cut in half", "MondaySite.bkp", Half(SiteFileLines()),
         "MondaySite.bkp ends before its last section: it was cut short"},
        {"a settings file cut in half", "MondayVRS.bkp", Half(SettingsFileLines()),
         "MondayVRS.bkp holds 13 of the 26 lines of the settings file: it was cut short"},
        {"a staff file cut before its end line", "MondayTeacher.bkp", "ababc\r\ncddef\r\n",
         "MondayTeacher.bkp ends before its last line (zzzzzz): it was cut short"},
        {"a blanked student record", "MondayMaindata.bkp", Blanked(StudentFileBytes(Students(3, "Back")), 2),
         "MondayMaindata.bkp holds a blank record among its students: it is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole set is written anew for each case, which repairs the file the case before had
        // spoiled. The spoiled file must be written last, or the good one would replace it.
        WriteBackup("Monday", "BB", Students(2, "Back"));
        work.Write("MondayExtend.bkp", ExtensionRecord::Counter(2).Bytes() + std::string(256, 'x'));
        work.Write(c.file, c.bytes);
        const auto before = DataFiles();
        const RollBackResult result = RollBackData(ws, "Monday", false);
        EXPECT_EQ(result.outcome, RollBackOutcome::Unusable);
        EXPECT_EQ(RollBackMessage(result, "Monday").text,
                  "The Monday backup cannot be used: " + c.told + ". Nothing was changed.");
        EXPECT_EQ(DataFiles(), before);
        EXPECT_FALSE(FindUndoPoint(ws));
    }
}

// What the user is told matches the disk: a roll back that could not write
// changed nothing (and promises no undo), one that found a support file
// missing in the backup says which file stayed as it was.
TEST_F(RollBackTest, TheMessageSaysWhatIsOnTheDisk) {
    WriteBackup("Monday", "BB", Students(2, "Back"));
    const auto before = DataFiles();
    {
        // Makes writes fail from the first one on. The inner block ends this object's life, so
        // that the second roll back below can write again.
        FailWritesAfterForTesting full(0);
        const RollBackResult failed = RollBackData(ws, "Monday", false);
        EXPECT_EQ(failed.outcome, RollBackOutcome::Failed);
        EXPECT_NE(RollBackMessage(failed, "Monday").text.find(". Nothing was changed."), std::string::npos);
    }
    EXPECT_EQ(DataFiles(), before);
    EXPECT_FALSE(FindUndoPoint(ws));
    // No file whose name starts with a dot may be left behind by the failed attempt.
    EXPECT_TRUE(WorkFilesNamed(".").empty());

    // A lacking support file does not stop the roll back, unlike a lacking record file, which
    // gives MissingBackup.
    fs::remove(work / "MondayVRS.bkp");
    const RollBackResult done = RollBackData(ws, "Monday", false);
    ASSERT_EQ(done.outcome, RollBackOutcome::Done);
    EXPECT_EQ(RollBackMessage(done, "Monday").text,
              "Your data has been rolled back. The backup does not hold vrs.dat, which was left as it was.");
    EXPECT_EQ(work.Read("vrs.dat"), before.at("vrs.dat"));
}

// Undo asks first, naming the day whose files come back; No changes
// nothing, Yes keeps the files it replaces.
TEST_F(RollBackTest, UndoAsksWithTheDateAndKeepsTheFilesItReplaces) {
    WriteBackup("Monday", "BB", Students(2, "Back"));
    ASSERT_EQ(RollBackData(ws, "Monday", false).outcome, RollBackOutcome::Done);
    // Stands for work done after the roll back. The undo overwrites it, so it must turn up again
    // in vrs.undone.
    work.Write("vrs.dat", "worked on since\r\n");
    const auto rolled = DataFiles();

    fakes.prompter.answers = {MsgAnswer::No};
    EXPECT_EQ(UndoRollBack(ws).outcome, UndoOutcome::Declined);
    // One message in all shows that the roll back itself asked nothing and that the undo asked
    // once.
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_NE(fakes.prompter.messages[0].text.find("All changes since 10-15-26 will be lost"),
              std::string::npos)
        << fakes.prompter.messages[0].text;
    EXPECT_EQ(DataFiles(), rolled);

    fakes.prompter.answers = {MsgAnswer::Yes};
    EXPECT_EQ(UndoRollBack(ws).outcome, UndoOutcome::Done);
    for (const char* file : kFiles)
        EXPECT_EQ(work.Read(std::string(file).substr(0, std::string(file).find('.')) + ".undone"),
                  rolled.at(file));
}

// Gives the search and restore tests a suite name of their own while they keep WriteBackup and the
// other helpers.
class LostRecordSearchTest : public RollBackTest {};

// All four markers carry the same date, so newest first follows the codes: BE, BB, BA, with
// Wednesday left out because it lacks the number. The bracket gives the record's place in its
// backup: 2 for Thursday, and 1 for Monday, where the second copy is not reported. Blanks around a
// number are ignored, but "0457" does not match "457".
TEST_F(LostRecordSearchTest, ANumberIsFoundOnceInEachBackupNewestFirst) {
    WriteBackup("Monday", "BB", {Student("Lane Ruth", "457"), Student("Lane Ruth", "457")});
    WriteBackup("Wednesday", "BD", {Student("Adams Ann", "A1")});
    WriteBackup("Thursday", "BE", {Student("Adams Ann", "A1"), Student("Lane Ruth", " 457 ")});
    WriteBackup("Friday", "BA", {Student("Lane Ruth", "457")});
    const std::vector<BackupEntry> backups = ListDailyBackups(ws);

    const std::vector<FoundBackupRecord> found = SearchDailyBackups(ws, backups, " 457");
    std::vector<std::string> captions;
    for (const FoundBackupRecord& f : found)
        captions.push_back(f.Caption());
    EXPECT_EQ(captions, (std::vector<std::string>{"Thursday 10-01-26  08:15 AM [ 2 ]",
                                                  "Monday 10-01-26  08:15 AM [ 1 ]",
                                                  "Friday 10-01-26  08:15 AM [ 1 ]"}));
    EXPECT_TRUE(SearchDailyBackups(ws, backups, "0457").empty());
}

// Behind a backup's end marker lie only what the file held before it was
// shortened (a removed student's old record): the search ends at the marker.
TEST_F(LostRecordSearchTest, NothingBehindTheEndMarkerIsFound) {
    WriteBackup("Monday", "BB", {Student("Adams Ann", "A1")});
    // StudentFileBytes closes with the end marker, so the record appended after it lies behind the
    // marker. Finding A1 shows that the search does read this file.
    work.Write("MondayMaindata.bkp",
               StudentFileBytes({Student("Adams Ann", "A1")}) + Student("Lane Ruth", "457").Bytes());
    const std::vector<BackupEntry> backups = ListDailyBackups(ws);
    EXPECT_EQ(SearchDailyBackups(ws, backups, "A1").size(), 1u);
    EXPECT_TRUE(SearchDailyBackups(ws, backups, "457").empty());
}

// The new record takes number 4, where the end marker stood, and the marker moves on to 5. Finding
// the name afterwards shows that the lookup knows the student without the files being opened
// again.
TEST_F(LostRecordSearchTest, ARestoredStudentFollowsTheLastOneAndIsFoundByName) {
    ASSERT_EQ(OpenFiles(ws, OpenMode::SkipCheck), 0);
    ASSERT_EQ(ws.store.RecordCount, 3);
    const RestoreResult restored = RestoreLostRecord(ws, Student("Moss Tom", "M9"));
    EXPECT_EQ(restored.outcome, RestoreOutcome::Restored);
    EXPECT_EQ(restored.recordNumber, 4);
    EXPECT_EQ(ws.store.RecordCount, 4);
    EXPECT_EQ(StudentRecord(ws.store.students.Read(4)).EditMark(), "C");
    EXPECT_TRUE(StudentRecord(ws.store.students.Read(5)).IsEndMarker());
    EXPECT_TRUE(ws.store.RecordAddedFlag);
    EXPECT_EQ(FindStudentNameQuietly(ws, "Moss Tom"), 4);

    EXPECT_FALSE(restored.linksDropped);

    // The same number again is not added a second time.
    const RestoreResult again = RestoreLostRecord(ws, Student("Moss Thomas", "M9"));
    EXPECT_EQ(again.outcome, RestoreOutcome::AlreadyPresent);
    EXPECT_EQ(again.recordNumber, 4);
    EXPECT_EQ(ws.store.RecordCount, 4);
}

// A record from a backup links into that backup's extension file; in the one
// in use the same number holds another student's history, so the link goes.
TEST_F(LostRecordSearchTest, ARestoredRecordBringsNoLinkIntoAnotherStudentsHistory) {
    ASSERT_EQ(OpenFiles(ws, OpenMode::SkipCheck), 0);
    StudentRecord lost = Student("Moss Tom", "M9");
    lost.SetCell(0, "DabA1X" + ws.dates.dj);
    // Cell 0 holds an ordinary entry and must survive; only the link in cell 1 is replaced, by
    // eight slashes that fill the cell.
    lost.SetCell(1, ExtensionLinkCell(3));
    const RestoreResult restored = RestoreLostRecord(ws, lost);
    ASSERT_EQ(restored.outcome, RestoreOutcome::Restored);
    EXPECT_TRUE(restored.linksDropped);
    const StudentRecord written(ws.store.students.Read(restored.recordNumber));
    EXPECT_EQ(written.Cell(0), "DabA1X" + ws.dates.dj);
    EXPECT_EQ(written.Cell(1), "////////");
}

}  // namespace
}  // namespace varsen::test
