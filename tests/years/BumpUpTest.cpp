/*
 * Tests the bump-up, which makes this year's folder out of last year's by moving students up one
 * grade, from its single steps to whole runs with scripted answers. The first tests check the
 * folder name, one student's record and the filling of a new folder. Later ones run BumpUpGrades
 * on real files and check the pointer file, the open stores and both year folders after success,
 * after a cancel and after a stop at each write. The last ones enter through BumpAndEnterByHand.
 * Scripted answers are used up in the order of the questions, so each list must follow the path of
 * its run.
 */
#include "years/BumpUp.h"

#include <gtest/gtest.h>

#include <limits>

#include "store/EndProgram.h"
#include "store/StoreFilesFixture.h"
#include "support/WorkingFolder.h"
#include "years/YearsFixture.h"

namespace varsen::test {
namespace {

// Only the last folder name is replaced: /data/vrs10/vrs10 becomes /data/vrs10/vrs11 and keeps its
// parent of the same name. A slash at the end of the current folder makes no difference.
TEST(BumpUpFolderTest, ThisYearStandsBesideLastYearsFolder) {
    const struct {
        std::string current, thisYear, expected;
    } cases[]{
        {"/data/vrs/vrs25", "vrs26", "/data/vrs/vrs26"},
        {"/data/vrs/vrs25/", "vrs26", "/data/vrs/vrs26"},
        // A folder name past "vrs0…" no longer defeats the search.
        {"/data/vrs10/vrs10", "vrs11", "/data/vrs10/vrs11"},
        {"/srv/school/vrs09", "vrs10", "/srv/school/vrs10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderText(BumpUpFolder(c.current, c.thisYear)), c.expected) << c.current;
}

// Builds a student whose staff keys, demerits and first cell are all filled, so that a test can
// tell a field the bump-up has reset from one that was never set.
StudentRecord Pupil(const std::string& name, const std::string& grade, const std::string& flags = "") {
    StudentRecord r = StudentRecord::NewStudent(name, "AB", 30, false);
    r.SetGradeCode(grade);
    r.SetFlags(flags);
    r.SetRollStaffKey("ab");
    r.SetAdvisorStaffKey("cd");
    r.SetDemerits("12");
    r.SetCell(0, "D0ab1" + std::string("ABC"));
    return r;
}

TEST(BumpedStudentTest, EachStudentMovesUpOneGradeOfTheSpanOrStaysBehind) {
    // An empty bumpedTo means that the student stays behind. The new grade is the next character
    // of the span: in "678" a "6" becomes "7", while "8" has no successor and "5" or "#" is not
    // found at all.
    const struct {
        std::string grade, flags;
        std::optional<std::string> bumpedTo;
    } cases[]{
        {"6", "", "7"},           {"7", "", "8"}, {"8", "", std::nullopt},  // the top grade leaves
        {"6", "W", std::nullopt},                                           // withdrawn
        {"7", "O", "8"},                                                    // off track is carried
        {"#", "", std::nullopt},                                            // a grade outside the span
        {"5", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grade + "/" + c.flags);
        const auto bumped = BumpedStudent(Pupil("Able Amy", c.grade, c.flags), "678", "XY");
        // This must be an ASSERT: if the two disagreed, the lines below could read an empty
        // optional.
        ASSERT_EQ(bumped.has_value(), c.bumpedTo.has_value());
        if (!bumped)
            continue;
        EXPECT_EQ(bumped->GradeCode(), *c.bumpedTo);
        EXPECT_EQ(bumped->History(), std::string(kHistoryLength, '/'));
        // Both staff keys are reset to n1, the key of the "n1none" entry that a newly started
        // teacher list holds.
        EXPECT_EQ(bumped->RollStaffKey() + bumped->AdvisorStaffKey(), "n1n1");
        EXPECT_EQ(bumped->RestartCode(), "--");
        EXPECT_EQ(bumped->StageMarks(), "..4");
        EXPECT_EQ(bumped->DataSinceCode(), "XY");
        // The expected flags go through the same setter, so any form it gives them applies to both
        // sides.
        EXPECT_EQ(bumped->Flags(), Pupil("x", "6", c.flags).Flags());
    }
}

class BumpUpFillTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ws.settings.GradeSpan = "678";
        dir.Write("vrs.dat", "Lincoln Middle\r\nline 2\r\n");
        dir.Write("site.dat", "site\r\n");
        dir.Write("flag.dat", "groups\r\n");
    }
    // Reads the new student file as fixed-length records and gives "name:grade" for each, or "end"
    // for the end marker. A missing file gives an empty list, and a tail shorter than one record
    // is ignored.
    std::vector<std::string> NewNames() const {
        std::vector<std::string> names;
        const std::string bytes = ReadFileBytes(newFolder / "maindata.dat").value_or("");
        for (std::size_t at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength) {
            const StudentRecord r(bytes.substr(at, kStudentRecordLength));
            names.push_back(IsEndMarkerName(r.StudentName())
                                ? std::string("end")
                                : TrimBlanks(r.StudentName()) + ":" + r.GradeCode());
        }
        return names;
    }
    std::filesystem::path newFolder = dir / "vrs26";
};

TEST_F(BumpUpFillTest, TheNewFolderHoldsTheCarriedStudentsClosedUpAndTheSupportFiles) {
    // Cole is in the top grade and Dunn is withdrawn, so two are dropped and three carried. After
    // Al stands behind the end marker and is in neither count, which is why the two add up to
    // five.
    OpenStudents({Pupil("Able Amy", "6"), Pupil("Baker Bo", "7", "O"), Pupil("Cole Cy", "8"),
                  Pupil("Dunn Di", "7", "W"), Pupil("Zzyzx Ann", "6"), Marker(), Pupil("After Al", "6")},
                 7);
    const BumpUpResult result = FillBumpUpFolder(ws, newFolder, &fakes.progress);

    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.carried, 3);
    EXPECT_EQ(result.dropped, 2);
    // A name holding "zzz" is a student; only the end marker stops the pass.
    EXPECT_EQ(NewNames(), (std::vector<std::string>{"Able Amy:7", "Baker Bo:8", "Zzyzx Ann:7", "end"}));
    const StudentRecord first(
        ReadFileBytes(newFolder / "maindata.dat").value_or("").substr(0, kStudentRecordLength));
    // The demerits follow the emptied history.
    EXPECT_EQ(first.Demerits(), "0 ");
    // No extension records are carried over: the new file is a single counter record.
    EXPECT_EQ(ReadFileBytes(newFolder / "extend.dat"), ExtensionRecord::Counter(1).Bytes());
    for (const char* name : {"vrs.dat", "site.dat", "teacher.dat", "flag.dat"})
        EXPECT_EQ(ReadTextLines(newFolder / name), ReadTextLines(dir / name)) << name;
    EXPECT_FALSE(std::filesystem::exists(newFolder / "maker.dat"));
    // Last year's folder is the archive: untouched.
    EXPECT_EQ(OnDisk(1).GradeCode(), "6");
}

}  // namespace
}  // namespace varsen::test

namespace varsen::test {
namespace {

class BumpUpGradesTest : public YearsFixture {
protected:
    void SetUp() override {
        ws.site.VerificationCode = "617";
        ws.settings.GradeSpan = "678";
        StudentRecord amy = StudentRecord::NewStudent("Able Amy", "AB", 30, false);
        amy.SetGradeCode("6");
        // The marker starts as a copy of a valid record, which MakeEndMarker then turns into the
        // one that closes the file.
        StudentRecord marker = amy;
        marker.MakeEndMarker();
        Put(LastYear(), {{"maindata.dat", amy.Bytes() + marker.Bytes()},
                         {"extend.dat", ExtensionRecord::Counter(1).Bytes()},
                         {"teacher.dat", "ababc\r\nzzzzzz\r\n"},
                         {"vrs.dat", "School\r\n"},
                         {"site.dat", "site\r\n"}});
        PointTo(LastYear());
        ASSERT_EQ(ws.store.students.Open(LastYear() / "maindata.dat", kStudentRecordLength), 0);
        ASSERT_EQ(ws.store.extensions.Open(LastYear() / "extend.dat", kExtensionRecordLength), 0);
        // The count leaves out the end marker, although the file holds two records.
        ws.store.RecordCount = 1;
    }
    // Tells the two ways out apart: true when the bump-up asked for the program's end, as it does
    // after a finished run, and false when it returned to its caller after a cancel or a refused
    // code.
    bool Run() {
        try {
            BumpUpGrades(ws);
        } catch (const ProgramEndRequested&) {
            return true;
        }
        return false;
    }
};

TEST_F(BumpUpGradesTest, TheNewYearIsMadeAndThePointerFileNamesIt) {
    // The third answer decides about the teacher list. With Yes, last year's entry "ababc" is gone
    // and the new file holds three standard entries before its closing line.
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Yes, MsgAnswer::Ok};
    EXPECT_TRUE(Run());
    EXPECT_EQ(PointerLines(), std::vector<std::string>{FolderText(ThisYear())});
    EXPECT_EQ(ReadTextLines(ThisYear() / "teacher.dat"),
              (std::vector<std::string>{"n1none", "o1offi*", "r1rmvd", "zzzzzz"}));
    EXPECT_EQ(StudentRecord(Text(ThisYear() / "maindata.dat")).GradeCode(), "7");
    EXPECT_EQ(MessageTexts().back(),
              "1 student was moved up one grade.\r\nNo students left.\r\n\r\nNow relaunch your program.");
}

// Writing over a year folder that holds students needs the verification code.
TEST_F(BumpUpGradesTest, AnExistingYearIsWrittenOverOnlyWithTheCode) {
    // The text need not be a valid student file: it only has to exist, so that the code is asked
    // for, and to be unchanged afterwards.
    Put(ThisYear(), {{"maindata.dat", "this year's students"}});
    const struct {
        // The right code is 617, set in SetUp; 716 has the same digits in another order.
        const char* why;
        std::optional<std::string> code;
    } cases[]{{"a wrong code", "716"}, {"the code box cancelled", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok};
        fakes.prompter.inputs = {c.code};
        EXPECT_FALSE(Run());
        EXPECT_EQ(Text(ThisYear() / "maindata.dat"), "this year's students");
        // The refusal must come before anything is written, so not even a support file may have
        // been added to the folder.
        EXPECT_EQ(FileNames(ThisYear()), std::vector<std::string>{"maindata.dat"});
        EXPECT_EQ(PointerLines(), std::vector<std::string>{FolderText(LastYear())});
        EXPECT_TRUE(fakes.prompter.prompts.back().masked);
    }
}

// Started in this year's folder, the bump-up switches to last year's on
// Yes; a Cancel at any later question puts this year's folder and files
// back, so that nothing of this year is entered into last year's files.
TEST_F(BumpUpGradesTest, ACancelAfterTheSwitchPutsThisYearsFolderAndFilesBack) {
    StudentRecord bo = StudentRecord::NewStudent("Baker Bo", "AB", 30, false);
    bo.SetGradeCode("7");
    StudentRecord marker = bo;
    marker.MakeEndMarker();
    Put(ThisYear(), {{"maindata.dat", bo.Bytes() + marker.Bytes()},
                     {"extend.dat", ExtensionRecord::Counter(1).Bytes()},
                     {"teacher.dat", "ababc\r\nzzzzzz\r\n"},
                     {"vrs.dat", "School\r\n"},
                     {"site.dat", "site\r\n"}});
    const std::string thisYearsStudents = Text(ThisYear() / "maindata.dat");
    // Each case gets one question further than the one before. The first Yes accepts the switch to
    // last year's folder, and the Cancel, the closed code box or the wrong code comes later. The
    // wrong code needs one more Ok than the closed box, for the message that follows it.
    const struct {
        const char* where;
        std::vector<MsgAnswer> answers;
        std::vector<std::optional<std::string>> codes;
    } cases[] = {
        {"the explanation", {MsgAnswer::Yes, MsgAnswer::Cancel}, {}},
        {"the grades", {MsgAnswer::Yes, MsgAnswer::Ok, MsgAnswer::Cancel}, {}},
        {"writing over this year's folder",
         {MsgAnswer::Yes, MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Cancel},
         {}},
        {"the code box", {MsgAnswer::Yes, MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok}, {std::nullopt}},
        {"a wrong code",
         {MsgAnswer::Yes, MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok},
         {"716"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        PointTo(ThisYear());
        // The case before leaves both files open, so they are closed and opened again to give each
        // case the same start.
        ws.store.students.Close();
        ws.store.extensions.Close();
        ASSERT_EQ(ws.store.students.Open(ThisYear() / "maindata.dat", kStudentRecordLength), 0);
        ASSERT_EQ(ws.store.extensions.Open(ThisYear() / "extend.dat", kExtensionRecordLength), 0);
        fakes.prompter.answers.assign(c.answers.begin(), c.answers.end());
        fakes.prompter.inputs.assign(c.codes.begin(), c.codes.end());
        EXPECT_FALSE(Run());
        // No answers left over proves that the run reached the question its case is named after;
        // an earlier way out would leave some unused.
        EXPECT_TRUE(fakes.prompter.answers.empty());
        EXPECT_EQ(ws.paths.WorkingDir, ThisYear());
        EXPECT_TRUE(ws.store.students.IsOpen());
        // That the store is open is not enough: if it were still open on last year's file, later
        // entries would go there.
        EXPECT_EQ(ws.store.students.Path(), ThisYear() / "maindata.dat");
        EXPECT_EQ(ws.store.extensions.Path(), ThisYear() / "extend.dat");
        EXPECT_EQ(Text(ThisYear() / "maindata.dat"), thisYearsStudents);
        EXPECT_EQ(PointerLines(), std::vector<std::string>{FolderText(ThisYear())});
    }
}

// The bump-up stopped at each of its writes, as a program killed there: the
// year folder under its name is never half made. The next start finds last
// year's school as it was, or this year's whole, or no folder for this year
// and the new-year window that offers to make it.
class BumpUpStoppedTest : public YearsFixture {
protected:
    static constexpr int kStudents = 24;
    // Last year's school (grades 6 and 7 carried, 8 dropped) opened in last
    // year's folder; with `oldYear`, this year's folder holds a year already.
    void Arrange(bool oldYear) {
        // The files are closed before their folder is removed, since the case before may have left
        // them open in it.
        CloseAllFiles(ws);
        fs::remove_all(dir / "vrs");
        ws.site.VerificationCode = "617";
        ws.settings.GradeSpan = "678";
        std::string bytes;
        for (int i = 0; i < kStudents; ++i) {
            StudentRecord r = StudentRecord::NewStudent("Pupil " + std::to_string(100 + i), "AB", 30, false);
            // The grades go round 6, 7, 8, which gives eight students in each; the sixteen of
            // grades 6 and 7 are carried.
            r.SetGradeCode(std::string(1, "678"[i % 3]));
            bytes += r.Bytes();
        }
        StudentRecord marker = StudentRecord::NewStudent("x", "AB", 30, false);
        marker.MakeEndMarker();
        Put(LastYear(), {{"maindata.dat", bytes + marker.Bytes()},
                         {"extend.dat", ExtensionRecord::Counter(1).Bytes()},
                         {"teacher.dat", "ababc\r\nzzzzzz\r\n"},
                         {"vrs.dat", "School\r\n"},
                         {"site.dat", "site\r\n"}});
        if (oldYear)
            Put(ThisYear(), {{"maindata.dat", "old year"}, {"vrs.dat", "Old\r\n"}});
        PointTo(LastYear());
        ASSERT_EQ(ws.store.students.Open(LastYear() / "maindata.dat", kStudentRecordLength), 0);
        ASSERT_EQ(ws.store.extensions.Open(LastYear() / "extend.dat", kExtensionRecordLength), 0);
        ws.store.RecordCount = kStudents;
    }
    // Runs one bump-up with the answers of a full run. An existing year folder adds one question
    // and the verification code before the last two answers.
    void Bump(bool oldYear) {
        fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
        if (oldYear) {
            fakes.prompter.answers.push_back(MsgAnswer::Ok);
            fakes.prompter.inputs = {std::string("617")};
        }
        fakes.prompter.answers.insert(fakes.prompter.answers.end(), {MsgAnswer::No, MsgAnswer::Ok});
        // A full run ends in this exception, while a stopped one may come back without it. Both
        // are accepted, because the caller judges by the files.
        try {
            BumpUpGrades(ws);
        } catch (const ProgramEndRequested&) {
        }
        // A stopped run leaves answers unused, and these must not reach the questions of the next
        // start.
        fakes.prompter.answers.clear();
        fakes.prompter.messages.clear();
    }
    // The names of this year's students, the end marker as "end".
    std::vector<std::string> ThisYearsNames() const {
        // Names are compared without grades here; a missing file is expected to show up as a list
        // that differs from the whole one.
        std::vector<std::string> names;
        const std::string bytes = Text(ThisYear() / "maindata.dat");
        for (std::size_t at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength) {
            const StudentRecord r(bytes.substr(at, kStudentRecordLength));
            names.push_back(IsEndMarkerName(r.StudentName()) ? std::string("end")
                                                             : TrimBlanks(r.StudentName()));
        }
        return names;
    }
};

TEST_F(BumpUpStoppedTest, AStopAtAnyWriteLeavesLastYearOrThisYearWhole) {
    for (const bool oldYear : {false, true}) {
        SCOPED_TRACE(oldYear ? "over an earlier copy of this year" : "a new year folder");
        Arrange(oldYear);
        std::size_t writes = 0;
        {
            // The first pass sets a limit that is not reached, so the run completes and only its
            // writes are counted. The guard lives in a block of its own so that it covers the
            // bump-up and nothing after it.
            CrashAfterWritesForTesting count(std::numeric_limits<std::size_t>::max());
            Bump(oldYear);
            writes = count.WritesSeen();
        }
        ASSERT_EQ(PointerLines(), std::vector<std::string>{FolderText(ThisYear())});
        const std::vector<std::string> whole = ThisYearsNames();
        // Of 24 students two thirds are carried, so the whole file holds 16 names and the end
        // marker, 17 in all.
        ASSERT_EQ(whole.size(), static_cast<std::size_t>(kStudents * 2 / 3 + 1));
        // Makes sure that the loop below has stops to try: with a count of zero it would pass
        // without testing anything.
        ASSERT_GT(writes, static_cast<std::size_t>(kStudents));

        for (std::size_t stop = 0; stop < writes; ++stop) {
            SCOPED_TRACE("stopped after write " + std::to_string(stop));
            // Each stop starts from freshly made folders, since the run before has changed them,
            // the pointer and the open files.
            Arrange(oldYear);
            {
                CrashAfterWritesForTesting crash(stop);
                Bump(oldYear);
            }
            windows.shown.clear();
            // The folder and the pointer are judged separately, because a stop can fall between
            // the finished folder and the pointer that names it.
            const bool pointedHere = PointerLines() == std::vector<std::string>{FolderText(ThisYear())};
            const bool madeHere = FileExistsCi(ThisYear(), "maindata.dat") && ThisYearsNames() == whole;
            if (!pointedHere) {
                // The pointer file itself may not be half written either: it names this year's
                // folder or still last year's.
                EXPECT_EQ(PointerLines(), std::vector<std::string>{FolderText(LastYear())});
            }
            // A student file that is not the complete new one can only be the earlier copy.
            // Without an earlier copy this check fails for any such file, so a partly filled one
            // is caught in both rounds.
            if (FileExistsCi(ThisYear(), "maindata.dat") && !madeHere) {
                EXPECT_EQ(Text(ThisYear() / "maindata.dat"), "old year");  // as it was
            }
            // The next start.
            CloseAllFiles(ws);
            // Plays the next launch: the working folder comes from the pointer file, and the step
            // for last year's folder runs only when the pointer names that folder.
            ws.paths.WorkingDir = PointerLines().at(0);
            if (FolderText(ws.paths.WorkingDir).find(ws.dates.LastYearFolder) != std::string::npos)
                ws.Years().LastYearDir(ws);
            CheckNewYear();
            if (pointedHere && madeHere) {
                EXPECT_EQ(ws.paths.WorkingDir, ThisYear());
                EXPECT_EQ(ws.dates.Archive, "current");
            } else if (pointedHere && !oldYear) {
                // The pointer names this year but its students are not there, so the start has to
                // offer the new-year window and not work in an empty folder.
                EXPECT_EQ(windows.shown, std::vector<std::string>{"newyear"});
            } else if (!pointedHere) {
                EXPECT_EQ(Text(LastYear() / "vrs.dat"), "School\r\n");
            }
            // Nothing the stopped bump-up wrote under a temporary name is left.
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.Path())) {
                // Looked at after the next start, so what counts is what remains on disk once that
                // start is done. The search covers the whole temporary folder, not just the two
                // year folders.
                const std::string name = entry.path().filename().string();
                EXPECT_FALSE(IsAtomicWriteTempName(name) || name.ends_with(".new")) << entry.path();
            }
        }
    }
}

}  // namespace
}  // namespace varsen::test

namespace varsen::test {
namespace {

// "Bump and Enter by Hand" of the installation choices: last year's folder
// must stand beside this year's, or the user is told and the program ends.
class BumpAndEnterByHandTest : public YearsFixture {};

TEST_F(BumpAndEnterByHandTest, WithoutLastYearsFolderBesideThisYearsTheProgramEndsAndNothingIsMade) {
    Put(ThisYear(), {{"vrs.dat", "School\r\n"}});
    PointTo(ThisYear());
    fakes.prompter.answers = {MsgAnswer::Ok};
    bool ended = false;
    try {
        BumpAndEnterByHand(ws);
    } catch (const ProgramEndRequested&) {
        ended = true;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(MessageTexts().back(), kNoLastYearFolderText);
    EXPECT_FALSE(fs::exists(LastYear()));
    // The program ends before it creates anything: this year's folder keeps its one file, and last
    // year's is not made to fill the gap.
    EXPECT_EQ(FileNames(ThisYear()), std::vector<std::string>{"vrs.dat"});
    EXPECT_EQ(PointerLines(), std::vector<std::string>{FolderText(ThisYear())});
}

// Started from the installation choices in this year's folder (its settings
// and no students yet), the bump-up works on last year's files; a Cancel at
// any of its questions leaves the program on this year's folder, with no file
// of last year's open for a later entry to go into.
TEST_F(BumpAndEnterByHandTest, ACancelLeavesTheProgramOnThisYearsFolder) {
    WriteWorkingFolder(LastYear());
    Put(ThisYear(), {{"vrs.dat", "This Year\r\n"}});
    // The two lists cancel at the first and at the second question, so the way back is tested from
    // both.
    for (const auto& answers : {std::vector<MsgAnswer>{MsgAnswer::Cancel},
                                std::vector<MsgAnswer>{MsgAnswer::Ok, MsgAnswer::Cancel}}) {
        SCOPED_TRACE(answers.size());
        PointTo(ThisYear());
        ws.paths.WorkingDir = ThisYear();
        // A grade span that belongs to this year. Working on last year's files must not leave
        // another one in its place, which would go unnoticed if this were not set to a known
        // value.
        ws.settings.GradeSpan = "K12345";
        fakes.prompter.answers.assign(answers.begin(), answers.end());
        // A cancel returns to the caller, unlike the missing folder of the test above, which ends
        // the program.
        EXPECT_NO_THROW(BumpAndEnterByHand(ws));
        EXPECT_TRUE(fakes.prompter.answers.empty());
        EXPECT_EQ(ws.paths.WorkingDir, ThisYear());
        // This year has no student file to go back to, so both stores must end up closed and not
        // reopened as in the cancel test of BumpUpGradesTest.
        EXPECT_FALSE(ws.store.students.IsOpen());
        EXPECT_FALSE(ws.store.extensions.IsOpen());
        EXPECT_EQ(ws.settings.GradeSpan, "K12345");
        EXPECT_FALSE(fs::exists(ThisYear() / "maindata.dat"));
        EXPECT_EQ(PointerLines(), std::vector<std::string>{FolderText(ThisYear())});
    }
}

}  // namespace
}  // namespace varsen::test
