/*
 * Checks how data files are reloaded from a backup folder into the working folder, and how the
 * program ends when that is cancelled. The fixture builds both folders under one temporary
 * directory, and a test then removes, shortens or rewrites files to set its scene. ReloadFiles
 * does the copying and returns a report, ReloadMessage turns that report into the notice, and the
 * tests compare both with the bytes left on disk. Questions are answered from a queue that must be
 * filled before the call that asks. A recurring rule is that a refused or failed reload leaves the
 * local files byte for byte as they were.
 */
#include "app/DataFileCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "maintenance/DailyBackup.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/records/DayCode.h"
#include "store/records/StudentRecord.h"
#include "support/Fakes.h"
#include "support/StoppedRun.h"
#include "support/TempDir.h"
#include "support/WorkingFolder.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// The "work" folder stands for the data in use and "media" for the backup. Both start empty, so a
// test that writes only to media is a restore onto a computer with no data. Work and Media read a
// file back by name from one side or the other.
class DataFileCheckTest : public ::testing::Test {
protected:
    DataFileCheckTest() {
        ws.platform = fakes.Wire();
        ws.StartUpTrace = false;
        ws.paths.WorkingDir = dir / "work";
        ws.paths.RemovableFolder = dir / "media";
        fs::create_directories(ws.paths.WorkingDir);
        fs::create_directories(ws.paths.RemovableFolder);
    }

    // Joins whole records with nothing between them, so record n starts at (n - 1) *
    // kStudentRecordLength. The name "zzz zzz" makes the end marker, and no marker is added unless
    // the caller lists it. The number is taken from the first three letters, so "new Ann" gets
    // "n-new" and the marker "n-zzz".
    static std::string Students(const std::vector<std::string>& names) {
        std::string bytes;
        for (const std::string& name : names) {
            StudentRecord record;
            record.SetStudentName(name);
            record.SetStudentNumber("n-" + name.substr(0, 3));
            bytes += record.Bytes();
        }
        return bytes;
    }
    // Pads each text with blanks to one full record. The first text is record 1, which holds the
    // counter of records in use, so " 1" alone is a file with no history cells yet. The text is
    // taken by value because resize changes it.
    static std::string Extensions(const std::vector<std::string>& texts) {
        std::string bytes;
        for (std::string text : texts) {
            text.resize(kExtensionRecordLength, ' ');
            bytes += text;
        }
        return bytes;
    }
    // Every one of the ten files, with its own content, in a folder under dir.
    void WriteAll(const std::string& folder, const std::string& tag) {
        // Gives each name a plain line first. The files that are checked by their layout are then
        // written again below, so this loop must come before them.
        for (std::string_view name : kDataFileNames)
            dir.Write(folder + "/" + std::string(name), tag + " " + std::string(name) + "\r\n");
        // Two students and the end marker; without the marker the file would be refused as cut
        // short.
        dir.Write(folder + "/maindata.dat", Students({tag + " Ann", tag + " Bob", "zzz zzz"}));
        dir.Write(folder + "/extend.dat", Extensions({" 1"}));
        // The files the program reads by their layout, as it writes them.
        dir.Write(folder + "/vrs.dat", Crlf(SettingsFileLines({.schoolName = tag + " school"})));
        std::vector<std::string> site = SiteFileLines();
        // Only the first line changes, so the file keeps all its sections and still differs
        // between the old and the new set.
        site.front() = tag + " site";
        dir.Write(folder + "/site.dat", Crlf(site));
        dir.Write(folder + "/teacher.dat", Staff(tag));
    }
    // The closing zzzzzz line is what the check looks for to know that the staff file is complete.
    // The tag in the first line tells the old file from the new one.
    static std::string Staff(const std::string& tag) { return "ab" + tag + "\r\nzzzzzz\r\n"; }
    static std::string Crlf(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        return text;
    }
    std::string Work(const std::string& name) const { return dir.Read("work/" + name); }
    std::string Media(const std::string& name) const { return dir.Read("media/" + name); }
    // A copy in progress is recognised by a name that starts with a dot. An empty result after a
    // reload means that nothing half-written was left behind in the working folder.
    std::vector<std::string> TemporaryFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(ws.paths.WorkingDir)) {
            if (entry.path().filename().string().starts_with("."))
                names.push_back(entry.path().filename().string());
        }
        return names;
    }
    static std::vector<std::string> AllNames() {
        return std::vector<std::string>(kDataFileNames.begin(), kDataFileNames.end());
    }

    TempDir dir;
    FakePlatform fakes;
    Workspace ws;
};

// A box that stays ticked is a file still to be fetched. Eight of the ten files are found, so they
// lose the tick and gain " [ok]", while the two removed ones keep both their tick and their bare
// name.
TEST_F(DataFileCheckTest, TestFilesUnticksAndMarksOnlyTheFilesThatExist) {
    WriteAll("work", "old");
    fs::remove(dir / "work" / "extend.dat");
    fs::remove(dir / "work" / "callhome.dat");
    // Names match without regard to letter case.
    fs::rename(dir / "work" / "site.dat", dir / "work" / "Site.DAT");

    FileBoxes boxes = InitialFileBoxes();
    testFiles(ws, boxes);
    testFiles(ws, boxes);  // a second look marks no box twice
    for (std::size_t i = 0; i < kDataFileCount; ++i) {
        const std::string name(kDataFileNames[i]);
        const bool missing = name == "extend.dat" || name == "callhome.dat";
        // The caption is built from the name in kDataFileNames, so site.dat is shown that way
        // although the file on disk is Site.DAT.
        EXPECT_EQ(boxes[i].ticked, missing) << name;
        EXPECT_EQ(boxes[i].caption, missing ? name : name + " [ok]");
    }
}

// One missing file does not hold back the rest: nine files are replaced, teacher.dat keeps its old
// content, and the notice names it instead of saying "Data copied."
TEST_F(DataFileCheckTest, AFileMissingFromTheMediaIsNamedAndTheOthersAreCopiedWhole) {
    WriteAll("work", "old");
    WriteAll("media", "new");
    fs::remove(dir / "media" / "teacher.dat");
    fakes.prompter.answers = {MsgAnswer::Cancel};  // no other disk to offer

    const ReloadReport report = ReloadFiles(ws, AllNames());
    const MessageRequest message = ReloadMessage(ws, report, ReloadKind::All);

    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text,
              "File teacher.dat is not found in " + FolderText(ws.paths.RemovableFolder) +
                  ". Insert the USB stick that holds the backup, or click CANCEL");
    EXPECT_EQ(fakes.prompter.messages[0].title, "Error loading file");
    EXPECT_EQ(report.Files(LoadOutcome::Missing), std::vector<std::string>{"teacher.dat"});
    EXPECT_EQ(report.Files(LoadOutcome::Copied).size(), 9u);
    EXPECT_EQ(message.text.find("Data copied."), std::string::npos);
    EXPECT_NE(message.text.find("Not found in " + FolderText(ws.paths.RemovableFolder) + ": teacher.dat."),
              std::string::npos);
    EXPECT_EQ(message.title, "VRS" + std::string(28, ' '));
    for (std::string_view file : kDataFileNames) {
        const std::string name(file);
        // The two sets carry different tags, so equality with the media file proves that the file
        // was really replaced and not just left alone.
        EXPECT_EQ(Work(name), name == "teacher.dat" ? Staff("old") : Media(name)) << name;
    }
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_FALSE(fakes.progress.shown);
}

// The wording depends on the kind of reload: after Reload All the text ends in a blank and has no
// icon, after a reload of checked files it has neither blank nor lack of icon. The comparisons are
// exact, so the blank counts.
TEST_F(DataFileCheckTest, OnlyACompleteCopySaysDataCopied) {
    WriteAll("media", "new");
    ReloadReport report = ReloadFiles(ws, {"vrs.dat", "maindata.dat"});
    MessageRequest checked = ReloadMessage(ws, report, ReloadKind::Checked);
    EXPECT_EQ(checked.text, "Data copied.");
    EXPECT_EQ(checked.icon, MsgIcon::Information);

    report = ReloadFiles(ws, AllNames());
    MessageRequest all = ReloadMessage(ws, report, ReloadKind::All);
    EXPECT_EQ(all.text, "Data copied. ");
    EXPECT_EQ(all.icon, MsgIcon::None);

    // No box ticked: nothing was copied, and the notice says so.
    EXPECT_NE(ReloadMessage(ws, ReloadFiles(ws, {}), ReloadKind::Checked).text, "Data copied.");
    // Nothing was missing in these three reloads, so no question may have been asked.
    // ReloadMessage only builds the request; it does not show it.
    EXPECT_TRUE(fakes.prompter.messages.empty());
}

// A reload of record files is not a plain copy of bytes. Media records are taken up to the end of
// their used part, the local records beyond that which were still in use are overwritten with
// closing records, and whatever lies past the local count stays.
TEST_F(DataFileCheckTest, RecordFilesTakeTheMediaRecordsAndCloseOffWhatTheLocalFilesStillUsed) {
    // A media student file of 40 records whose record 31 is the end marker,
    // over a local file of 38 records while the count known is 35.
    std::vector<std::string> media, local;
    // Records 32 to 40 stand behind the end marker, so they must not reach the working folder.
    for (int i = 1; i <= 40; ++i)
        media.push_back(i == 31 ? "zzz zzz" : "Media " + std::to_string(i));
    for (int i = 1; i <= 38; ++i)
        local.push_back("Local " + std::to_string(i));
    dir.Write("media/maindata.dat", Students(media));
    dir.Write("work/maindata.dat", Students(local));
    ws.store.RecordCount = 35;
    // A media extension file of 10 records over a local one whose counter says 14.
    std::vector<std::string> mediaExt{" 10"}, localExt{" 14"};
    // Starts at 2 because the counter is record 1. The media file then has exactly the 10 records
    // its counter states, while the local one below has 16 against a counter of 14.
    for (int i = 2; i <= 10; ++i)
        mediaExt.push_back("media cells " + std::to_string(i));
    for (int i = 2; i <= 16; ++i)
        localExt.push_back("local cells " + std::to_string(i));
    dir.Write("media/extend.dat", Extensions(mediaExt));
    dir.Write("work/extend.dat", Extensions(localExt));

    EXPECT_TRUE(ReloadFiles(ws, {"maindata.dat", "extend.dat"}).AllCopied());

    const std::string students = Work("maindata.dat");
    // The local length is kept: 31 records come from the media, 32 to 35 are closed off, and 36 to
    // 38 are untouched, which makes 38 and not the 40 of the media file.
    ASSERT_EQ(students.size(), 38 * kStudentRecordLength);
    // Takes n counted from 1, as the program numbers records, hence the n - 1 in the offset.
    auto student = [&](long n) {
        return StudentRecord(std::string_view(students).substr((n - 1) * kStudentRecordLength));
    };
    EXPECT_EQ(students.substr(0, 31 * kStudentRecordLength),
              Media("maindata.dat").substr(0, 31 * kStudentRecordLength));
    // The known count was 35, so these four positions held local students. Left as they were, they
    // would stand behind the new marker as remains of the old school.
    for (long n = 32; n <= 35; ++n) {
        EXPECT_TRUE(student(n).IsEndMarker()) << n;
        // The number is compared as well, since the whole marker record is repeated and not only
        // its name.
        EXPECT_EQ(student(n).StudentNumber(), student(31).StudentNumber());
    }
    // Record 36 is the first one past the count of 35, so it was not in use and is left alone.
    EXPECT_EQ(TrimBlanks(student(36).StudentName()), "Local 36");

    const std::string ext = Work("extend.dat");
    ASSERT_EQ(ext.size(), 16 * kExtensionRecordLength);
    EXPECT_EQ(ext.substr(0, 10 * kExtensionRecordLength), Media("extend.dat"));
    // Same rule as for the students: the media fills 1 to 10, the local counter said 14, so 11 to
    // 14 get the closing text.
    for (long n = 11; n <= 14; ++n)
        EXPECT_EQ(TrimBlanks(ext.substr((n - 1) * kExtensionRecordLength, kExtensionRecordLength)),
                  "/---uuu-ojo-uuu---/");
    // The offset 14 * kExtensionRecordLength is record 15, the first beyond the local counter.
    EXPECT_EQ(TrimBlanks(ext.substr(14 * kExtensionRecordLength, kExtensionRecordLength)), "local cells 15");
}

TEST_F(DataFileCheckTest, AFailedOrUnusableCopyLeavesTheLocalFileWholeAndIsReported) {
    WriteAll("work", "old");
    WriteAll("media", "new");
    {
        // Lives in a block of its own so that it is destroyed before the second half, which needs
        // a reload that meets a different obstacle.
        FailWritesAfterForTesting failing(300);
        const ReloadReport report = ReloadFiles(ws, {"maindata.dat", "extend.dat"});
        const std::string text = ReloadMessage(ws, report, ReloadKind::Checked).text;
        // Both files must be the old ones. Had only one been replaced, the links in the student
        // records could lead into an extension file of another set.
        EXPECT_EQ(Work("maindata.dat"), Students({"old Ann", "old Bob", "zzz zzz"}));
        EXPECT_EQ(Work("extend.dat"), Extensions({" 1"}));
        EXPECT_TRUE(TemporaryFiles().empty());
        // rfind with position 0 matches only at the very start, so this checks that the notice
        // opens with these words.
        EXPECT_EQ(text.rfind("No data were copied.", 0), 0u) << text;
        EXPECT_NE(text.find("Not copied (Disk full): maindata.dat."), std::string::npos) << text;
        EXPECT_NE(text.find("Not copied either, so that your data files stay one whole set: extend.dat."),
                  std::string::npos)
            << text;
    }

    dir.Write("media/extend.dat", "");  // holds no record: it would wipe every chain
    // The student file in the backup is sound here, yet it is not copied either: one unusable file
    // refuses the whole reload.
    const ReloadReport report = ReloadFiles(ws, {"maindata.dat", "extend.dat"});
    EXPECT_EQ(ReloadMessage(ws, report, ReloadKind::Checked).text,
              "The backup in " + FolderText(ws.paths.RemovableFolder) +
                  " cannot be used: extend.dat holds no record. Nothing was changed.");
    EXPECT_EQ(Work("maindata.dat"), Students({"old Ann", "old Bob", "zzz zzz"}));
    EXPECT_EQ(Work("extend.dat"), Extensions({" 1"}));
    EXPECT_TRUE(TemporaryFiles().empty());
}

// A restore stopped at any write: the next start finds the old set or the
// new one, whole, never restored students beside today's extension file.
TEST_F(DataFileCheckTest, ARestoreStoppedAtAnyWriteLeavesTheOldSetOrTheNewWholeAtTheNextStart) {
    WriteAll("media", "new");
    // A counter of 2 and a second record make the new extension file longer than the old one, so
    // the sets differ in size as well as in content.
    dir.Write("media/extend.dat", Extensions({" 2", "new cells"}));
    // Puts the ten files into one string, with "-" for an absent one, so that two states of the
    // folder can be compared in a single step.
    const auto set = [&] {
        std::string files;
        for (std::string_view name : kDataFileNames)
            files += fs::exists(dir / "work" / std::string(name)) ? Work(std::string(name)) : "-";
        return files;
    };
    const auto reset = [&] {
        // Removes the whole folder and not just the ten files, so nothing that a stopped run left
        // there can influence the next round.
        fs::remove_all(ws.paths.WorkingDir);
        WriteAll("work", "old");
    };
    reset();
    const std::string before = set();
    const auto restore = [&] { ReloadFiles(ws, AllNames()); };
    // Counting the writes also carries the restore out to its end, which is why the finished set
    // can be read straight afterwards. The old set has to be read before this call.
    const std::size_t writes = WritesOf(restore);
    const std::string after = set();
    // If both sets were equal, the loop below would pass without proving anything.
    ASSERT_NE(after, before);
    // Runs from a stop before the first write (0) to one just before the last (writes - 1).
    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped after write " + std::to_string(stop));
        reset();
        RunStoppedAfter(stop, ws.platform, restore);
        fakes.prompter.answers.assign(1, MsgAnswer::Ok);
        // A new Workspace stands for the next start: it shares the folder with the stopped run but
        // nothing that was held in memory.
        Workspace next;
        next.platform = fakes.Wire();
        next.paths.WorkingDir = ws.paths.WorkingDir;
        FinishInterruptedChanges(next);
        const std::string now = set();
        // Either set is acceptable, since it depends on how far the stopped run came; a blend of
        // the two is not.
        EXPECT_TRUE(now == before || now == after) << "a mixed set";
    }
}

// A backup cut short, emptied, or holding a student file whose older history
// it lacks is refused before it replaces anything: every file it restores
// must read as the program reads it, and every link of a history must lead
// into its own extension file.
TEST_F(DataFileCheckTest, ABackupThatFailsItsCheckIsNotRestored) {
    WriteAll("work", "old");
    // Four records, of which the first case below keeps two: Ann and Bob remain and the marker is
    // gone.
    const std::string students = Students({"new Ann", "new Bob", "new Cy", "zzz zzz"});
    StudentRecord linked;
    linked.SetStudentName("new Cole");
    // The first cell holds a link instead of a history entry, which sends the history on into
    // extension record 2.
    linked.SetCell(0, ExtensionLinkCell(2));
    // Integer division drops the odd line. The 26 settings lines become 13, the figure the message
    // in the table quotes.
    const auto half = [](const std::vector<std::string>& lines) {
        return Crlf(std::vector<std::string>(lines.begin(), lines.begin() + lines.size() / 2));
    };
    struct Case {
        std::string file;
        std::string bytes;  // nullopt-like: "-" removes the file from the backup
        std::string told;
    };
    const std::vector<Case> cases = {
        {"maindata.dat", students.substr(0, 2 * kStudentRecordLength),
         "maindata.dat has no end marker after its students: it was cut short"},
        {"maindata.dat", Students({"zzz zzz"}), "maindata.dat holds no student"},
        {"site.dat", "", "site.dat is empty"},
        {"site.dat", half(SiteFileLines()), "site.dat ends before its last section: it was cut short"},
        {"vrs.dat", half(SettingsFileLines()),
         "vrs.dat holds 13 of the 26 lines of the settings file: it was cut short"},
        {"teacher.dat", "abnew\r\n", "teacher.dat ends before its last line (zzzzzz): it was cut short"},
        {"extend.dat", "-",
         "the history of new Cole in maindata.dat goes on in extension record 2, but the backup holds no "
         "extend.dat"},
    };
    // Lists every file in the folder by name and content, so a stray extra file would show up just
    // as a changed one would.
    const auto workFiles = [&] {
        std::string files;
        for (const auto& entry : fs::directory_iterator(ws.paths.WorkingDir))
            files += entry.path().filename().string() + ":" + Work(entry.path().filename().string()) + "|";
        return files;
    };
    const std::string before = workFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        // Writes a sound backup again for each case, because the case before it damaged or removed
        // a file.
        WriteAll("media", "new");
        // The missing extension file matters only when a history leads into it, so this case also
        // needs the student with the link.
        if (c.file == "extend.dat")
            dir.Write("media/maindata.dat", linked.Bytes() + Students({"zzz zzz"}));
        if (c.bytes == "-") {
            fs::remove(dir / "media" / c.file);
            // The working folder still holds an extend.dat, so the backup is expected to have one
            // and its absence raises a question.
            fakes.prompter.answers = {MsgAnswer::Cancel};  // no other disk holds it
        } else {
            dir.Write("media/" + c.file, c.bytes);
        }
        const ReloadReport report = ReloadFiles(ws, AllRestoredFiles(ws));
        EXPECT_EQ(ReloadMessage(ws, report, ReloadKind::All).text,
                  "The backup in " + FolderText(ws.paths.RemovableFolder) + " cannot be used: " + c.told +
                      ". Nothing was changed.");
        EXPECT_EQ(workFiles(), before);
    }
}

// The student file reloaded alone leads into the extension file in use: a
// history that goes on past its end is refused, one that stays inside it is
// put back.
TEST_F(DataFileCheckTest, AStudentFileReloadedAloneIsCheckedAgainstTheExtensionFileInUse) {
    WriteAll("work", "old");
    WriteAll("media", "new");
    dir.Write("work/extend.dat", Extensions({" 2", "cells of new Cole"}));
    // The refused link comes first: its check expects the old students, and the reload that
    // succeeds with link 2 replaces them. The extension file has two records, so 3 is just past
    // its end and 2 is its last.
    for (const long link : {3L, 2L}) {
        StudentRecord linked;
        linked.SetStudentName("new Cole");
        linked.SetCell(0, ExtensionLinkCell(link));
        dir.Write("media/maindata.dat", linked.Bytes() + Students({"zzz zzz"}));
        const ReloadReport report = ReloadFiles(ws, {"maindata.dat"});
        if (link == 3) {
            EXPECT_EQ(
                report.problem,
                "the history of new Cole in maindata.dat goes on in extension record 3, which extend.dat "
                "does not hold: the two files are not of one backup");
            EXPECT_EQ(Work("maindata.dat"), Students({"old Ann", "old Bob", "zzz zzz"}));
        } else {
            EXPECT_TRUE(report.AllCopied()) << report.problem;
        }
    }
}

// Reload All puts back every file the backup holds: after a restore onto a
// new computer the school year starts where it did.
TEST_F(DataFileCheckTest, ReloadAllPutsBackTheSupportFilesTheBackupHolds) {
    WriteAll("media", "new");
    dir.Write("media/NZ.dat", "SEP 3, 2026\r\n");
    dir.Write("media/VRalias.dat", "a\r\nb\r\nc\r\nd\r\ne\r\n");
    dir.Write("media/Log.dat", "the old event log\r\n");
    const std::vector<std::string> files = AllRestoredFiles(ws);
    // Exactly one, so that a support file is neither forgotten nor listed twice.
    EXPECT_EQ(std::count(files.begin(), files.end(), "NZ.dat"), 1);
    // The event log stays out of the list although the backup holds a copy of it.
    EXPECT_EQ(std::count(files.begin(), files.end(), "Log.dat"), 0);
    EXPECT_TRUE(ReloadFiles(ws, files).AllCopied());
    EXPECT_EQ(Work("NZ.dat"), "SEP 3, 2026\r\n");
    EXPECT_EQ(Work("VRalias.dat"), Media("VRalias.dat"));
    EXPECT_FALSE(fs::exists(dir / "work" / "Log.dat"));
}

// Reload All of a complete backup of a school that never had some of the
// ten files asks for none of them and says the data were copied; a file the
// working folder holds, or the backup's own list names, and the backup
// lacks is the one that is missing.
TEST_F(DataFileCheckTest, ReloadAllCountsAsMissingOnlyTheFilesTheSchoolHas) {
    const std::vector<std::string> never{"list.dat", "flag.dat", "maker.dat", "callhome.dat"};
    WriteAll("work", "old");
    WriteAll("media", "new");
    std::vector<std::string> mark{"complete"};
    for (std::string_view name : kDataFileNames) {
        // The list names only the six files this school has, so the four others can be absent from
        // the backup without counting as missing.
        if (std::find(never.begin(), never.end(), name) == never.end())
            mark.emplace_back(name);
    }
    dir.Write("media/backupset.txt", Crlf(mark));
    for (const std::string& name : never) {
        fs::remove(dir / "work" / name);
        fs::remove(dir / "media" / name);
    }

    ReloadReport report = ReloadFiles(ws, AllRestoredFiles(ws));
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_TRUE(report.AllCopied());
    EXPECT_EQ(ReloadMessage(ws, report, ReloadKind::All).text, "Data copied. ");
    for (const std::string& name : never)
        EXPECT_FALSE(fs::exists(dir / "work" / name)) << name;

    // The school has a call-home list now, and the backup's list names list.dat.
    dir.Write("work/callhome.dat", "a call\r\n");
    mark.emplace_back("list.dat");
    dir.Write("media/backupset.txt", Crlf(mark));
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    report = ReloadFiles(ws, AllRestoredFiles(ws));
    // Each of the two is missed for a different reason: list.dat is named in the backup's list
    // only, callhome.dat exists in the working folder only. The other two absent files are in
    // neither place and are not reported.
    EXPECT_EQ(report.Files(LoadOutcome::Missing), (std::vector<std::string>{"list.dat", "callhome.dat"}));
    EXPECT_NE(
        ReloadMessage(ws, report, ReloadKind::All)
            .text.find("Not found in " + FolderText(ws.paths.RemovableFolder) + ": list.dat, callhome.dat."),
        std::string::npos);
    // A file that is missing from the backup leaves the local one as it was.
    EXPECT_EQ(Work("callhome.dat"), "a call\r\n");
}

// Cancel after a reload that copied the files says which: the data files
// are no longer as they were.
TEST_F(DataFileCheckTest, CancelAfterAReloadSaysWhatWasReloaded) {
    WriteAll("work", "old");
    WriteAll("media", "new");
    const ReloadReport report = ReloadFiles(ws, AllRestoredFiles(ws));
    ASSERT_TRUE(report.AllCopied());

    fakes.prompter.answers = {MsgAnswer::Ok};
    // The end of the program arrives as an exception, after the message has been answered. The
    // third argument carries the names of the copied files into that message.
    EXPECT_THROW(CancelVerification(ws, false, report.Files(LoadOutcome::Copied)), ProgramEndRequested);
    EXPECT_EQ(
        fakes.prompter.messages.back().text,
        "Your data files were reloaded from the backup in " + FolderText(ws.paths.RemovableFolder) +
            ": vrs.dat, site.dat, maindata.dat, extend.dat, teacher.dat, list.dat, flag.dat, maker.dat, "
            "date.dat, callhome.dat. The program closes now; start it again to go on.");
}

// The flag in the second argument decides whether weekday copies are used. Only missing files can
// show this, so the working folder starts without extend.dat and teacher.dat.
TEST_F(DataFileCheckTest, CancelEndsTheProgramAndOnlyWithShiftRestoresTheWeekdayBackups) {
    struct Case {
        bool hidden;
        unsigned day;  // October 2026: the 19th is a Monday, the 21st a Wednesday
        bool extendRestored;
    };
    // Without the flag nothing is restored, even on the Wednesday. With it, Wednesday the 21st
    // takes extend.dat from the Tuesday copy, and Monday the 19th finds only the Thursday staff
    // file to use.
    for (const Case c : {Case{false, 21, false}, Case{true, 19, false}, Case{true, 21, true}}) {
        fs::remove_all(ws.paths.WorkingDir);
        dir.Write("work/maindata.dat", Students({"zzz zzz"}));
        dir.Write("work/TuesdayExtend.bkp", "tuesday");
        dir.Write("work/ThursdayTeacher.bkp", "thursday");
        fakes.clock.Set(2026, 10, c.day);

        fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_THROW(CancelVerification(ws, c.hidden), ProgramEndRequested);
        EXPECT_EQ(fakes.prompter.messages.back().text,
                  "No data file was reloaded from the backup: your data files are as they were. The program "
                  "closes now; start it again to go on.");

        // TuesdayExtend.bkp lies in the folder in all three cases, so the weekday and the flag
        // alone make the difference.
        EXPECT_EQ(FileExistsCi(ws.paths.WorkingDir, "extend.dat"), c.extendRestored) << c.day;
        // On a Monday the Thursday copy stands in for the staff file.
        EXPECT_EQ(FileExistsCi(ws.paths.WorkingDir, "teacher.dat"), c.hidden && c.day == 19) << c.day;
        // The file with the line "recover" is left only when the flag was set; otherwise there are
        // no lines to read.
        EXPECT_EQ(ReadTextLines(ws.WorkFile("bump.tmp")),
                  c.hidden ? std::optional(std::vector<std::string>{"recover"}) : std::nullopt);
    }
}

// Joins both ends: the copies are written by the real daily backup and not by hand, so the names
// it gives them must be the ones that Cancel looks for.
TEST_F(DataFileCheckTest, CancelTakesTheMissingFilesFromWhatTheDailyBackupWrote) {
    WriteAll("work", "now");
    fakes.clock.Set(2026, 10, 13);  // a Tuesday
    // The dates in the workspace are set from the clock before the backup runs, so that it is
    // taken as Tuesday's.
    ASSERT_TRUE(TODAY(ws.dates, *ws.platform.clock));
    ASSERT_EQ(DailyBackUp(ws).outcome, DailyBackupOutcome::Taken);
    // Read before the file is removed, as there is nothing to compare with afterwards.
    const std::string extensions = Work("extend.dat");
    fs::remove(ws.paths.WorkingDir / "extend.dat");
    fs::remove(ws.paths.WorkingDir / "teacher.dat");
    // On Wednesday the copies of the day before are used, so the clock must move on between the
    // backup and the Cancel.
    fakes.clock.Set(2026, 10, 14);

    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_THROW(CancelVerification(ws, true), ProgramEndRequested);

    EXPECT_EQ(Work("extend.dat"), extensions);
    EXPECT_EQ(Work("teacher.dat"), Staff("now"));
}

}  // namespace
}  // namespace varsen::test
