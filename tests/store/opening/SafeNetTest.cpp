/*
 * Checks how lost student records come back, against real files in a temporary folder with a fake
 * platform and a fake search. A test writes the student file, the exceptions file and a copy to
 * restore from, runs CheckSafeNet for one name or number or VerifyDataFiles for a whole copy, then
 * reads records, marks and log back. A student with an exceptions line is offered from that day's
 * weekday backup after a question; one missing without such a line is restored from safeNet.bkp
 * unasked. Where a student file is open, SetStudents must run before the search, because it sets
 * the RecordCount that the reads and the fake index go by.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "base/Cp1252.h"
#include "store/Workspace.h"
#include "store/formats/Exceptions.h"
#include "store/opening/SafeNet.h"
#include "store/records/DayCode.h"
#include "store/records/SchoolYear.h"
#include "store/records/StudentRecord.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using test::FakePlatform;
using test::TempDir;

// The default mark "C" differs from the "W" and "R" that the code under test writes, so a changed
// mark shows in the file. An empty number makes a student who can be matched by name alone.
StudentRecord NetStudent(std::string_view name, std::string_view number, std::string_view mark = "C") {
    StudentRecord r = StudentRecord::NewStudent(name, "AB", 254, false);
    r.SetStudentNumber(number);
    r.SetEditMark(mark);
    return r;
}

// The bytes of a student file: the students, then the end marker.
std::string StudentFileBytes(const std::vector<StudentRecord>& students) {
    std::string bytes;
    for (const StudentRecord& s : students)
        bytes += s.Bytes();
    // The marker starts as a copy of the last student, so the caller's list stays as it is. An
    // empty list has no last student to copy, hence the blank one.
    StudentRecord marker = students.empty() ? NetStudent("", "") : students.back();
    marker.MakeEndMarker();
    return bytes + marker.Bytes();
}

// Stand-ins for the name-order check and the silent lookups: a sort by the
// upper-cased name, and scans over an index rebuilt whenever the count moves.
struct FakeSearch {
    // The three lambdas hold a pointer to this object, so it must outlive the returned
    // RecordSearch and must not be moved.
    RecordSearch Wire() {
        RecordSearch s;
        s.checkOrder = [this](Workspace& ws) {
            ++orderChecks;
            std::vector<StudentRecord> records;
            // Records count from 1 to RecordCount. The end marker at RecordCount + 1 is neither
            // read nor rewritten, so it stays last after the sort.
            for (long n = 1; n <= ws.store.RecordCount; ++n)
                records.emplace_back(ws.store.students.Read(n));
            // Stable, so students whose names differ only in letter case keep their order in the
            // file.
            std::stable_sort(records.begin(), records.end(),
                             [](const StudentRecord& a, const StudentRecord& b) {
                                 return UpperAscii(a.StudentName()) < UpperAscii(b.StudentName());
                             });
            for (std::size_t i = 0; i < records.size(); ++i)
                ws.store.students.Write(static_cast<long>(i + 1), records[i].Bytes());
            // Sorting moves records without changing their count, which is all Index compares.
            // Without this reset the lookups would go on giving the record numbers from before the
            // sort.
            indexedCount = -1;
        };
        // Returns 0 when nothing matches, which cannot be mistaken for a record since numbers
        // start at 1. The number is compared as passed with trimmed keys, so one padded with
        // blanks would not be found.
        s.findByNumber = [this](Workspace& ws, const std::string& number) -> long {
            Index(ws);
            auto it = byNumber.find(number);
            return it == byNumber.end() ? 0 : it->second;
        };
        s.findByName = [this](Workspace& ws, const std::string& name) -> long {
            Index(ws);
            auto it = byName.find(UpperAscii(name));
            return it == byName.end() ? 0 : it->second;
        };
        return s;
    }
    void Index(Workspace& ws) {
        // An equal count is taken to mean an unchanged file. A test that rewrites records while
        // keeping the count must set indexedCount to -1 itself.
        if (indexedCount == ws.store.RecordCount)
            return;
        byNumber.clear();
        byName.clear();
        for (long n = 1; n <= ws.store.RecordCount; ++n) {
            StudentRecord r(ws.store.students.Read(n));
            // emplace keeps the first entry of a key, so among duplicates the lowest record number
            // wins. Students without a number all share the empty key.
            byNumber.emplace(TrimBlanks(r.StudentNumber()), n);
            byName.emplace(UpperAscii(TrimBlanks(r.StudentName())), n);
        }
        indexedCount = ws.store.RecordCount;
    }
    int orderChecks = 0;
    // No real count is -1, so the first lookup builds the index.
    long indexedCount = -1;
    std::map<std::string, long> byNumber, byName;
};

class SafeNetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The platform is wired before TODAY runs, because the clock is read through ws.platform.
        // StartUpDate is also set before it, and the checks on dt and dj rest on the date fixed
        // here.
        ws.platform = fakes.Wire();
        fakes.clock.Set(2026, 10, 15);
        ws.dates.StartUpDate = NamesForSchoolYear(2026).StartUpDate;
        ASSERT_TRUE(TODAY(ws.dates, *ws.platform.clock));
        ws.paths.WorkingDir = dir.Path();
        // A role that may restore; EditorWorkstationRestoresNothing replaces it with three that
        // may not.
        ws.paths.NetUserStatus = "Publish";
    }
    // Writes maindata.dat and opens it as the student file.
    void SetStudents(const std::vector<StudentRecord>& students) {
        // The file must be on disk before it is opened. RecordCount leaves the end marker out: two
        // students make three records and a count of 2.
        dir.Write("maindata.dat", StudentFileBytes(students));
        ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        ws.store.RecordCount = static_cast<long>(students.size());
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // Reads one record past the count, so each expected list ends in "zzz zzz". This shows
        // that the end marker still stands right behind the last student after a restore.
        for (long n = 1; n <= ws.store.RecordCount + 1; ++n)
            names.push_back(TrimBlanks(StudentRecord(ws.store.students.Read(n)).StudentName()));
        return names;
    }
    StudentRecord At(long n) const { return StudentRecord(ws.store.students.Read(n)); }
    // SetUp gives the clock a date alone, so 9:30 has to agree with the fake clock's time of day.
    std::string EventLine(const std::string& text) const {
        return "10/15/2026    9:30:00 AM    " + text + "\r\n";
    }

    // Members are destroyed in reverse order, so ws, with its open student file, goes before the
    // platform fakes and the folder it uses.
    TempDir dir;
    FakePlatform fakes;
    Workspace ws;
    FakeSearch fakeSearch;
    // Must stay below fakeSearch, whose address the wired lambdas keep.
    RecordSearch search = fakeSearch.Wire();
};

// Lane Ruth was deleted today; this morning's backup, marked "Last Monday."
// with today's code, still holds her.
class ARemovedStudent : public SafeNetFixture {
protected:
    void SetUp() override {
        // The base set-up comes first: the exceptions line and the name of the "Last Monday." file
        // both need the day code in ws.dates.dj.
        SafeNetFixture::SetUp();
        SetStudents({NetStudent("Adams Amy", "A1"), NetStudent("Moss Tom", "M1")});
        ASSERT_EQ(AppendException(ws.paths.WorkingDir, ws.dates.dj, NetStudent("Lane Ruth", "L1")), 0);
        dir.Write("Last Monday." + ws.dates.dj, "");
        dir.Write("Mondaymaindata.bkp",
                  StudentFileBytes({NetStudent("Adams Amy", "A1"), NetStudent("Lane Ruth", "L1", "X"),
                                    NetStudent("Moss Tom", "M1")}));
        // Another weekday's backup, of another day, must not be taken.
        dir.Write("Last Friday.AB", "");
        // The mark "F" tells this copy from Monday's "X", so the mark of the restored record shows
        // which backup it came from.
        dir.Write("Fridaymaindata.bkp", StudentFileBytes({NetStudent("Lane Ruth", "L1", "F")}));
    }
};

TEST_F(ARemovedStudent, AskedAndRecoveredFromThatDaysBackup) {
    fakes.prompter.answers = {MsgAnswer::Yes};
    SafeNetResult r = CheckSafeNet(ws, "Lane Ruth", {}, search);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    const MessageRequest& ask = fakes.prompter.messages[0];
    EXPECT_EQ(ask.text, "This record was deleted on " + ws.dates.dt + "\rWould you like to recover it?");
    EXPECT_EQ(ws.dates.dt, "10-15-26");
    EXPECT_EQ(ask.title, "Lane Ruth");
    EXPECT_EQ(ask.buttons, MsgButtons::YesNo);
    EXPECT_EQ(dir.Read("Log.dat"), EventLine("User searching for Lane Ruth found in exceptions.tmp"));

    EXPECT_EQ(r.outcome, SafeNetOutcome::RestoredFromBackup);
    EXPECT_EQ(fakeSearch.orderChecks, 1);
    EXPECT_EQ(ws.store.RecordCount, 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Adams Amy", "Lane Ruth", "Moss Tom", "zzz zzz"}));
    // The order check puts Lane between Adams and Moss, so the record number has to be the one
    // after sorting: 2, with Moss moved on to 3 and the marker to 4.
    EXPECT_EQ(r.restoredRecord, 2);
    EXPECT_EQ(ws.store.CurrentRecordNumber, 2);
    EXPECT_EQ(At(2).EditMark(), "X");  // the mark it had in the backup
}

// Searches twice for the same removed student: by name with the answer No, then by number as a
// data check, which must leave her out without asking.
TEST_F(ARemovedStudent, DeclinedOrDuringVerificationNothingChanges) {
    fakes.prompter.answers = {MsgAnswer::No};
    EXPECT_EQ(CheckSafeNet(ws, "Lane Ruth", {}, search).outcome, SafeNetOutcome::Declined);
    // Set to a real record first, so that the 0 expected below proves the search cleared it.
    ws.store.CurrentRecordNumber = 1;
    EXPECT_EQ(CheckSafeNet(ws, "L1", {.dataCheck = true}, search).outcome, SafeNetOutcome::LeftRemoved);
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    EXPECT_EQ(fakes.prompter.messages.size(), 1u);  // only the first search asked
    EXPECT_EQ(ws.store.RecordCount, 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Adams Amy", "Moss Tom", "zzz zzz"}));
}

// With no number in the exceptions line or the backup, the name is the one thing left to match.
// The weekend files are spelled in their own way, "Last WeekEnd." and "weekendMaindata.bkp",
// unlike the weekday ones.
TEST_F(SafeNetFixture, RemovedStudentWithoutNumberIsFoundInTheBackupByName) {
    SetStudents({NetStudent("Moss Tom", "M1")});
    ASSERT_EQ(AppendException(ws.paths.WorkingDir, ws.dates.dj, NetStudent("Lane Ruth", "")), 0);
    dir.Write("Last WeekEnd." + ws.dates.dj, "");
    dir.Write("weekendMaindata.bkp",
              StudentFileBytes({NetStudent("Adams Amy", ""), NetStudent("Lane Ruth", "")}));
    fakes.prompter.answers = {MsgAnswer::Yes};
    SafeNetResult r = CheckSafeNet(ws, "Lane Ruth", {}, search);
    EXPECT_EQ(r.outcome, SafeNetOutcome::RestoredFromBackup);
    EXPECT_EQ(TrimBlanks(r.restoredName), "Lane Ruth");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Lane Ruth", "Moss Tom", "zzz zzz"}));
}

// No exceptions line exists here, so the student counts as lost, not removed, and comes back
// without a question. The mark "W" in the copy must become "R" in the student file.
TEST_F(SafeNetFixture, VanishedStudentIsRestoredFromTheSafetyNetWithMarkR) {
    SetStudents({NetStudent("Adams Amy", "A1")});
    dir.Write("safeNet.bkp",
              StudentFileBytes({NetStudent("Adams Amy", "A1"), NetStudent("Kent Bo", "K1", "W"),
                                NetStudent("Lane Ruth", "L1", "W")}));
    dir.Write("testBench", "");
    // Names come back padded to 28 characters: 9 letters and 19 blanks. The log lines hold the
    // padded form too.
    const std::string lane = "Lane Ruth" + std::string(19, ' ');

    SafeNetResult r = CheckSafeNet(ws, "lane ruth", {}, search);
    EXPECT_EQ(r.outcome, SafeNetOutcome::RestoredFromSafeNet);
    EXPECT_EQ(r.restoredName, lane);
    // The record goes behind the last student, at 1 + 1 = 2, and the end marker moves to 3.
    EXPECT_EQ(r.restoredRecord, 2);
    EXPECT_EQ(ws.store.RecordCount, 2);
    EXPECT_EQ(ws.store.CurrentRecordNumber, 2);
    EXPECT_EQ(ws.store.CurrentStudent, At(2));
    EXPECT_EQ(At(2).EditMark(), "R");
    EXPECT_TRUE(At(3).IsEndMarker());
    EXPECT_EQ(dir.Read("Log.dat"), EventLine(lane + " recovered from safeNet.bkp") +
                                       EventLine("TestBench:Exit CheckSafeNet - " + lane));
    EXPECT_TRUE(fakes.prompter.messages.empty());

    // By number, and a name in neither file changes nothing.
    EXPECT_EQ(CheckSafeNet(ws, "K1", {}, search).outcome, SafeNetOutcome::RestoredFromSafeNet);
    EXPECT_EQ(CheckSafeNet(ws, "Nobody Here", {}, search).outcome, SafeNetOutcome::NotFound);
    // Kent stands after Lane because he was restored later; this path does not sort the file.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Adams Amy", "Lane Ruth", "Kent Bo", "zzz zzz"}));
}

// The closing line "AA,AA,AA" is matched like a student's line: "AA" equals its field and counts
// as removed, while "A" does not, so a mere prefix is no match. "Aa Aa" comes last because that
// search adds a record.
TEST_F(SafeNetFixture, EndLineOfTheExceptionsFileMatchesOnlyASearchForAA) {
    SetStudents({NetStudent("Adams Amy", "A1")});
    dir.Write("exceptions.tmp", "AA,AA,AA\r\n");
    dir.Write("safeNet.bkp", StudentFileBytes({NetStudent("Aa Aa", "AA1")}));
    EXPECT_EQ(CheckSafeNet(ws, "AA", {.dataCheck = true}, search).outcome, SafeNetOutcome::LeftRemoved);
    EXPECT_EQ(CheckSafeNet(ws, "A", {.dataCheck = true}, search).outcome, SafeNetOutcome::NotFound);
    EXPECT_EQ(CheckSafeNet(ws, "Aa Aa", {.dataCheck = true}, search).outcome,
              SafeNetOutcome::RestoredFromSafeNet);
}

TEST_F(SafeNetFixture, EditorWorkstationRestoresNothing) {
    SetStudents({NetStudent("Adams Amy", "A1")});
    ASSERT_EQ(AppendException(ws.paths.WorkingDir, ws.dates.dj, NetStudent("Lane Ruth", "L1")), 0);
    dir.Write("safeNet.bkp", StudentFileBytes({NetStudent("Kent Bo", "K1")}));
    // The roles are written in mixed case to show that letter case does not matter. Each is tried
    // on a removed student, on a vanished one and on a whole verification.
    for (const char* role : {"Edit", "contribute", "SUBSCRIBE"}) {
        ws.paths.NetUserStatus = role;
        EXPECT_EQ(CheckSafeNet(ws, "Lane Ruth", {}, search).outcome, SafeNetOutcome::NotAllowed);
        EXPECT_EQ(CheckSafeNet(ws, "K1", {}, search).outcome, SafeNetOutcome::NotAllowed);
        EXPECT_FALSE(VerifyDataFiles(ws, VerifyMode::ShutDown, search).ran);
    }
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_EQ(ws.store.RecordCount, 1);
    // A refused search leaves no line in the log either.
    EXPECT_FALSE(std::filesystem::exists(dir / "Log.dat"));
}

// The copy holds a vanished student, then one a user deleted today, then a
// second vanished one (without a number), then a three-word name.
class Verification : public SafeNetFixture {
protected:
    void SetUp() override {
        SafeNetFixture::SetUp();
        // The marks "C" and "E" differ from "W", so the verification's marking of the students it
        // finds can be seen.
        SetStudents({NetStudent("Adams Amy", "A1", "C"), NetStudent("Moss Tom", "M1", "E")});
        ASSERT_EQ(AppendException(ws.paths.WorkingDir, ws.dates.dj, NetStudent("Lane Ruth", "L1")), 0);
        dir.Write("Last Thursday." + ws.dates.dj, "");
        // Lane could be recovered from this backup, so her absence afterwards shows that she was
        // left removed, not that no copy held her.
        dir.Write("Thursdaymaindata.bkp", StudentFileBytes({NetStudent("Lane Ruth", "L1")}));
        dir.Write("safeNet.bkp",
                  StudentFileBytes({NetStudent("Adams Amy", "A1"), NetStudent("Baker Bo", "B1"),
                                    NetStudent("Lane Ruth", "L1"), NetStudent("Moss Tom", "M1"),
                                    NetStudent("Van Buren Martin", "V1"), NetStudent("Young Zed", "")}));
    }
};

TEST_F(Verification, ShutDownRestoresTheVanishedAndAsksNothing) {
    VerifyResult r = VerifyDataFiles(ws, VerifyMode::ShutDown, search);
    EXPECT_TRUE(r.ran);
    // The five are Adams and Moss, found; Baker and Young, restored; and Lane, left removed. The
    // copy holds six students.
    EXPECT_EQ(r.entries, 5);  // the three-word name is never verified
    EXPECT_EQ(r.found, 2);
    ASSERT_EQ(r.restored.size(), 2u);
    EXPECT_TRUE(fakes.prompter.messages.empty());
    // Shutting down skips the order check, so the restored students stay at the end in the order
    // of the copy.
    EXPECT_EQ(fakeSearch.orderChecks, 0);
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"Adams Amy", "Moss Tom", "Baker Bo", "Young Zed", "zzz zzz"}));
    EXPECT_EQ(At(1).EditMark(), "W");
    EXPECT_EQ(At(2).EditMark(), "W");
    EXPECT_EQ(At(3).EditMark(), "R");  // restored by number
    EXPECT_EQ(At(4).EditMark(), "W");  // restored by name
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    EXPECT_EQ(fakes.progress.caption, "\r  Verifying Data Files");
    EXPECT_EQ(fakes.progress.maximum, 5);
    const std::string log = dir.Read("Log.dat");
    EXPECT_NE(log.find("Baker Bo" + std::string(20, ' ') + " recovered from safeNet.bkp"), std::string::npos);
    EXPECT_NE(log.find("Young Zed" + std::string(19, ' ') + " recovered from safeNet.bkp"),
              std::string::npos);
    // Passing over a student whom a user deleted is not logged, unlike a user's own search for
    // her.
    EXPECT_EQ(log.find("Lane Ruth"), std::string::npos);
}

TEST_F(Verification, RecoveryToolNamesEachRestoredStudentAndSortsTheFile) {
    VerifyResult r = VerifyDataFiles(ws, VerifyMode::DataRecovery, search);
    EXPECT_EQ(r.restored.size(), 2u);
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_EQ(fakeSearch.orderChecks, 1);
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"Adams Amy", "Baker Bo", "Moss Tom", "Young Zed", "zzz zzz"}));
    // The caption holds the last message shown, and Young Zed is the last student restored.
    EXPECT_EQ(fakes.progress.caption, "  Young Zed" + std::string(19, ' ') + " recovered");
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);

    // With an archive year open, the verification must not run at all.
    ws.dates.Archive = "Archived Data 2025-2026";
    EXPECT_FALSE(VerifyDataFiles(ws, VerifyMode::DataRecovery, search).ran);
}

// Names beginning with a cp1252 letter (É = 0xC9, above "zzz") stand before
// the end marker like any other: verified, restored, and matched in either case.
TEST_F(SafeNetFixture, NamesBeginningWithAnAccentedLetterAreVerifiedAndRestored) {
    // The records hold one byte per letter, so the UTF-8 literals are converted before they are
    // stored or compared.
    const std::string elise = Utf8ToCp1252("Élise Abel"), edouard = Utf8ToCp1252("Édouard Eve");
    SetStudents({NetStudent("Adams Amy", "A1")});
    dir.Write("safeNet.bkp", StudentFileBytes({NetStudent("Adams Amy", "A1"), NetStudent(elise, "E1"),
                                               NetStudent(edouard, "")}));
    const SafeNetResult byName = CheckSafeNet(ws, Utf8ToCp1252("éDOUARD EVE"), {}, search);
    EXPECT_EQ(byName.outcome, SafeNetOutcome::RestoredFromSafeNet);
    EXPECT_EQ(TrimBlanks(byName.restoredName), edouard);

    VerifyResult r = VerifyDataFiles(ws, VerifyMode::ShutDown, search);
    EXPECT_EQ(r.entries, 3);
    // Edouard was already put back by the search above, so the verification counts him among its 3
    // entries and restores Elise alone.
    ASSERT_EQ(r.restored.size(), 1u);
    EXPECT_EQ(TrimBlanks(r.restored[0]), elise);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Adams Amy", edouard, elise, "zzz zzz"}));
}

TEST_F(SafeNetFixture, VerificationCoversEveryStudentOfALargeCopy) {
    std::vector<StudentRecord> all;
    for (int i = 0; i < 2100; ++i) {
        char name[32];
        // Two words, since a three-word name would be left out of the verification. The number
        // keeps step with the name: i = 2099 gives "Student2099 Kim" and 12099.
        std::snprintf(name, sizeof name, "Student%04d Kim", i);
        all.push_back(NetStudent(name, std::to_string(10000 + i)));
    }
    dir.Write("safeNet.bkp", StudentFileBytes(all));
    // Drops the last student alone, so the restore succeeds only if the run reaches the end of the
    // copy.
    all.pop_back();
    SetStudents(all);
    VerifyResult r = VerifyDataFiles(ws, VerifyMode::ShutDown, search);
    EXPECT_EQ(r.entries, 2100);
    ASSERT_EQ(r.restored.size(), 1u);
    EXPECT_EQ(TrimBlanks(r.restored[0]), "Student2099 Kim");
    EXPECT_EQ(ws.store.RecordCount, 2100);
}

// The students a copy holds and a student file lacks are found as the
// verification finds them: by number, or by name in any letter case when the
// number is blank; a student a user removed or renamed is not missing, and
// nothing after the copy's end marker is a student.
TEST_F(SafeNetFixture, VanishedStudentsAreThoseTheVerificationWouldRestore) {
    ASSERT_EQ(AppendException(ws.paths.WorkingDir, ws.dates.dj, NetStudent("Gone Gil", "G7")), 0);
    ASSERT_EQ(AppendException(ws.paths.WorkingDir, ws.dates.dj, NetStudent("Renamed Rae", "")), 0);
    std::string copy = StudentFileBytes({NetStudent("Adams Amy", "A1"), NetStudent("Baker Bo", ""),
                                         NetStudent("Cole Cy", "C3"), NetStudent("Gone Gil", "G7"),
                                         NetStudent("Lost Lu", "L9"), NetStudent("Renamed Rae", ""),
                                         NetStudent("Ward Wyn", "")});
    copy += NetStudent("After Al", "Z1").Bytes();
    // Adams and Cole match by number, though Cole's name has changed, and Baker by name in
    // capitals. Gil and Rae are held back by their exceptions lines, one by number and one by
    // name, which leaves Lost and Ward.
    const std::string current =
        StudentFileBytes({NetStudent("Adams Amy", "A1"), NetStudent("BAKER BO", ""),
                          NetStudent("Cole Cyril", "C3"), NetStudent("Renamed Ray", "")});
    std::vector<std::string> missing;
    // Works on the bytes of both files and the folder of the exceptions file, so no student file
    // is opened in this test.
    for (const StudentRecord& record : VanishedStudents(copy, current, ws.paths.WorkingDir))
        missing.push_back(TrimBlanks(record.StudentName()));
    EXPECT_EQ(missing, (std::vector<std::string>{"Lost Lu", "Ward Wyn"}));
}

}  // namespace
}  // namespace varsen
