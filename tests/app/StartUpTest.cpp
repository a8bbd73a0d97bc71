#include <gtest/gtest.h>

#include "app/NetworkDown.h"
#include "app/SpareCopies.h"
#include "app/StartUpFixture.h"
#include "base/LogFormat.h"
#include "base/NetRole.h"
#include "sharing/SharedFolderSharing.h"
#include "sharing/TimerTicks.h"
#include "store/EndProgram.h"
#include "store/StandAloneSharing.h"
#include "store/records/DayCode.h"
#include "store/records/StudentRecord.h"

namespace varsen::test {
namespace {

// Both the trace's caption lines and the main window's caption are checked against this text. The
// date follows kVersionDate, but the version number is written out here and has to be changed by
// hand with the program's.
const std::string kCaption = "VRS 9.7.0 version date: " + std::string(kVersionDate);

// Answers the new-year check from a script; the last answer repeats.
class ScriptedYears : public YearServices {
public:
    // Sets the archive label before it answers, as the start-up reads both after this one call.
    // With the verdicts FromTheTop, FromTheTop and an empty one, the first two calls restart the
    // launch and the third lets it go on.
    std::string IsThisNewYear(Workspace& ws) override {
        ++calls;
        // An empty label leaves the workspace's own value alone, so tests that script verdicts
        // only do not disturb the archive check.
        if (!archive.empty())
            ws.dates.Archive = archive;
        std::string verdict = verdicts.empty() ? "" : verdicts.front();
        // The last verdict is never removed, so front() stays valid however often the launch asks.
        if (verdicts.size() > 1)
            verdicts.erase(verdicts.begin());
        return verdict;
    }
    std::vector<std::string> verdicts;
    std::string archive;
    int calls = 0;
};

// Serves as the reference launch: the folder is complete, so no question is asked, and the trace
// is compared line by line. A step added, dropped or moved in the start-up shows up here first.
TEST_F(StartUpFixture, FirstLaunchReachesTheMainWindowWithItsTrace) {
    WriteWorkingFolder(Home());
    StartUpResult r = Run();

    ASSERT_EQ(r.end, StartUpEnd::ShowMainWindow) << ::testing::PrintToString(MessageTexts());
    EXPECT_EQ(r.main.caption, kCaption + " - Lincoln Middle School");
    EXPECT_TRUE(r.main.disabledButtons.empty());
    // The default working folder holds three students; the end marker that follows them is a
    // record in the file but is not counted.
    EXPECT_EQ(ws.store.RecordCount, 3);
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    // August gives 31 days and September 30, which makes 61, and the 15 days of October bring it
    // to 76; 1 August itself is day 1.
    EXPECT_EQ(ws.dates.dj, EncodeDayNumber(76));  // 15 Oct is day 76 of a year from 1 Aug
    EXPECT_EQ(ws.settings.VarsenTerm, "Varsen");
    EXPECT_FALSE(ws.settings.CANADA);
    EXPECT_FALSE(ws.StartUpTrace);
    EXPECT_TRUE(MessageTexts().empty());
    // No pointer file was written beforehand, so the launch made one that names this year's
    // default folder.
    EXPECT_EQ(Lines(dir / "prog" / "vrspath"), std::vector<std::string>{Home().string()});
    // The timers are stopped before the count and armed after it.
    EXPECT_TRUE(timers.calls.ends_with("stop start ")) << timers.calls;

    // One reading of the fake clock serves for both the opening and the closing line of the trace.
    const std::string now = DateTimeText(fakes.clock.now, true);
    // The lines are in the order the steps run, and the rules of equal signs differ in length from
    // place to place, so each length has to be kept as it is.
    const std::vector<std::string> golden{
        "VRS launched: " + now,
        dir.Path().string(),
        std::string(23, '='),
        "BasePath = " + (dir / "prog").string() + "/",
        "VRSDIR = vrs26",
        std::string(24, '='),
        "log reopened for append after full close",
        "VrsPath created this launch",
        "VrsPath contains: " + Home().string(),
        "DefaultDir = ",
        "Calling Sub IsThisNewYear",
        "Returning from Sub IsThisNewYear",
        "Open school year: 2026-2027",
        std::string(39, '='),
        "Select case will cause a GOTO:",
        "No GOTO called",
        std::string(23, '='),
        "Log reopened after full CLOSE",
        "Checking to see if a new version of vrs.dat was shipped.",
        "Checking to see if user is running a non-standard school calendar",
        "StartUpDate=AUG 1, 2026",
        "Checking to see if ARCHIVE or CURRENT",
        "Archive=current",
        "Checking to see if extend.dat is missing",
        "Checking to see if maindata.dat is missing",
        std::string(19, '='),
        "Sub TODAY is called",
        "dj$=" + EncodeDayNumber(76),
        "dt$=10-15-26",
        "USA=True",
        std::string(19, '='),
        "check to see if user has attempted to update the software",
        "testing for ddrs.dat",
        "Sub DailyBackUp is called",
        "Returned from sub DailyBackUp",
        std::string(51, '='),
        "StartUp reopend after full close near skipAutoBack:",
        "School name is: Lincoln Middle School",
        "CANADA=False",
        "Testing to see if full networking",
        "   NOT fullnetworking",
        "Testing for sharing.txt",
        "frmMain.Caption=" + kCaption,
        "Calling PrepareRecoveryFiles",
        "Log reopened after return from PrepareRecoveryFiles",
        "Calling Sub BackUpTime",
        "Returning from sub BackUpTime",
        "Calling Sub VRSdata",
    };
    std::vector<std::string> trace = TraceLines();
    ASSERT_GE(trace.size(), golden.size());
    // Only the beginning is compared, since the trace runs on past the golden lines. The size
    // check above keeps the end of this range inside the trace.
    EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + golden.size()), golden);
    // The editor re-mark runs right after the settings are loaded and the files opened.
    auto back = std::find(trace.begin(), trace.end(), "Returning from sub VRSdata");
    ASSERT_GE(back - trace.begin(), 3);
    EXPECT_EQ(std::vector<std::string>(back - 3, back + 1),
              (std::vector<std::string>{"Returned to VRSdata from sub OpenFiles", std::string(38, '='),
                                        "Testing to see if we are an Editor", "Returning from sub VRSdata"}));
    const std::vector<std::string> tail{"frmMain.Caption=" + kCaption + " - Lincoln Middle School",
                                        "Looking for last record. j= 3", "Program is running. j= 3",
                                        "Closing log at " + now};
    EXPECT_EQ(TraceCount("BeSureToPublish = False"), 1);
    // The trace is already known to be at least as long as the golden list, so stepping back four
    // lines stays inside it. The 3 in the expected lines is the record count.
    std::vector<std::string> end(trace.end() - 4, trace.end());
    EXPECT_EQ(end, tail);

    // A second launch keeps only its own trace.
    EXPECT_EQ(Run().end, StartUpEnd::ShowMainWindow);
    // The pointer file made by the first launch is still there, so this launch has none to create.
    EXPECT_EQ(TraceCount("VrsPath created this launch"), 0);
    EXPECT_EQ(TraceLines().front(), "VRS launched: " + now);
}

// The start-up of a school day, on the folders the start-up before left,
// changes no record and no setting: it waits for the disk for nothing. Its
// trace is begun afresh through a temporary file all the same.
TEST_F(StartUpFixture, TheStartUpOfASchoolDayNeverWaitsForTheDisk) {
    // The first launch does the work that is due only once, such as making the pointer file, so
    // that the second one finds the folders as on an ordinary day.
    WriteWorkingFolder(Home());
    ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow);
    CloseAllFiles(ws);

    // The counter is made after the first launch and after its files are closed, so that flushes
    // from either do not count against the second launch.
    CountFlushesForTesting flushes;
    ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow) << ::testing::PrintToString(MessageTexts());
    EXPECT_EQ(flushes.Flushes(), 0u);
    EXPECT_EQ(TraceLines().front(), "VRS launched: " + DateTimeText(fakes.clock.now, true));
    EXPECT_EQ(TemporaryFiles(dir / "prog"), std::vector<std::string>{});
}

// Takes one workspace through four pointer files in turn: a direct one, a redirect that works, a
// redirect to a missing file, and a redirect into a missing folder. The later launches rely on the
// messages being cleared between them.
TEST_F(StartUpFixture, PointerFileDirectRedirectAndBroken) {
    const fs::path work = dir / "school";
    WriteWorkingFolder(work);

    // A direct pointer has two lines, the working folder and then the default folder. A redirect
    // has the word Redirect, the file to read instead, and a default folder of its own, which
    // gives way to the one in the second file.
    PointTo({work.string(), "/fallback"});
    ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow);
    EXPECT_EQ(ws.paths.WorkingDir, work);
    EXPECT_EQ(TraceCount("DefaultDir = /fallback"), 1);

    // A redirect is followed once; the default folder comes from the second file.
    dir.Write("elsewhere/pointer", Crlf({work.string(), "/second"}));
    PointTo({"Redirect", (dir / "elsewhere" / "pointer").string(), "/first"});
    ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow);
    EXPECT_EQ(ws.paths.WorkingDir, work);
    EXPECT_EQ(TraceCount("DefaultDir = /second"), 1);

    // A redirect to a missing file: the file it names is made again, naming
    // this year's default folder, which does not exist yet; the redirect stays.
    const std::vector<std::string> redirect{"Redirect", (dir / "gone").string()};
    PointTo(redirect);
    // Ok answers the notice that the pointer is made anew, and Cancel turns down the creation of
    // the folder. That is why the launch ends with the pointer written but Home() still missing.
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Cancel};
    EXPECT_EQ(Run().end, StartUpEnd::EndProgram);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"VrsPath not found creating new one",
                                                        "Creating a directory called " + Home().string()}));
    EXPECT_EQ(Lines(dir / "prog" / "vrspath"), redirect);
    EXPECT_EQ(Lines(dir / "gone"), std::vector<std::string>{Home().string()});
    EXPECT_FALSE(fs::exists(Home()));

    // A redirect into a folder that is not there cannot be made again: the
    // launch stops with the error, and the redirect is still in place.
    const std::vector<std::string> unreachable{"Redirect", (dir / "unmounted" / "pointer").string()};
    PointTo(unreachable);
    // The two messages of the launch before would otherwise be counted with these, and the size
    // check and the index below would look at the wrong ones.
    fakes.prompter.messages.clear();
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    EXPECT_EQ(Run().end, StartUpEnd::EndProgram);
    ASSERT_EQ(MessageTexts().size(), 2u);
    // The prefix is 14 characters long; the rest of the error text is left out of the comparison.
    EXPECT_EQ(MessageTexts()[1].substr(0, 14), "VRSW95 Error: ");
    EXPECT_EQ(Lines(dir / "prog" / "vrspath"), unreachable);
}

// Leaves the data root without a working folder and agrees to its creation, the opposite answer to
// the Cancel in the pointer test. The folder is then made, the new-year window is shown, and the
// launch ends there instead of going on to the main window.
TEST_F(StartUpFixture, MissingWorkingFolderTakesTheSetUpPath) {
    fakes.prompter.answers = {MsgAnswer::Ok};
    StartUpResult r = Run();
    EXPECT_EQ(r.end, StartUpEnd::EndProgram);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, "Creating a directory called " + Home().string());
    EXPECT_EQ(fakes.prompter.messages[0].title, "Installing VRS Data");
    EXPECT_TRUE(fs::is_directory(Home()));
    EXPECT_EQ(windows.shown, std::vector<std::string>{"newyear"});
    EXPECT_EQ(TraceCount("---- ERROR TRAP - frmMain/loadDataOrElse/Path not found"), 1);
    EXPECT_EQ(TraceCount("Error trap is sending us to frmNewYear"), 1);
}

TEST_F(StartUpFixture, SparesTakeThePlaceOfMissingFilesOnly) {
    WriteWorkingFolder(Home());
    const std::string extension = dir.Read("vrs/vrs26/extend.dat");
    const std::string settings = dir.Read("vrs/vrs26/vrs.dat");
    const std::string staff = dir.Read("vrs/vrs26/teacher.dat");
    // Renaming does two things at once: the file goes missing, and its spare holds exactly the
    // bytes it had. The contents read beforehand can therefore be compared with what the launch
    // puts back.
    fs::rename(Home() / "extend.dat", Home() / "RX.dat");
    fs::rename(Home() / "vrs.dat", Home() / "vrs.prv");
    fs::rename(Home() / "teacher.dat", Home() / "Teacher.PRV");
    // A spare of a file that is present stays a spare.
    dir.Write("vrs/vrs26/site.prv", "not the site file\r\n");

    // One answer is enough, because only the extension file's return is told to the user; the
    // settings and staff files come back without a message.
    fakes.prompter.answers = {MsgAnswer::Ok};
    StartUpResult r = Run();
    ASSERT_EQ(r.end, StartUpEnd::ShowMainWindow) << ::testing::PrintToString(MessageTexts());
    // The spare may lack what was added since it was taken: the user is told, the event log keeps it.
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{
                  "The extension file extend.dat was missing from your working folder. It was put back from "
                  "RX.dat, its copy from the last opening of your data files: older history added since then "
                  "may be lost."});
    EXPECT_NE(dir.Read("vrs/vrs26/Log.dat").find("extend.dat was missing: RX.dat was put in its place"),
              std::string::npos);
    EXPECT_EQ(dir.Read("vrs/vrs26/extend.dat"), extension);
    EXPECT_EQ(dir.Read("vrs/vrs26/vrs.dat"), settings);
    EXPECT_EQ(dir.Read("vrs/vrs26/teacher.dat"), staff);
    EXPECT_EQ(TraceCount("RX.dat had to be recovered as extend.dat was missing"), 1);
    EXPECT_EQ(TraceCount("We are missing teacher.dat"), 1);  // the staff spare comes in after the backup
    EXPECT_EQ(dir.Read("vrs/vrs26/site.prv"), "not the site file\r\n");
    EXPECT_FALSE(fs::exists(Home() / "vrs.prv"));
    EXPECT_FALSE(fs::exists(Home() / "Teacher.PRV"));
    // Nothing half written is left behind.
    EXPECT_TRUE(TemporaryFiles(Home()).empty()) << ::testing::PrintToString(FileNames(Home()));
}

// Joins two replacements in one launch: shipped settings take over from a settings file that is
// present, while the student spare stands in for a student file that is missing.
TEST_F(StartUpFixture, ShippedSettingsAndStudentSpare) {
    WriteWorkingFolder(Home(), {.schoolName = "Old Name"});
    dir.Write("vrs/vrs26/NewVrs.dat", Crlf(SettingsFileLines({.schoolName = "Shipped School"})));
    fs::rename(Home() / "maindata.dat", Home() / "safeNet.bkp");
    // The file is written for the TestBench line looked for in Log.dat below.
    dir.Write("vrs/vrs26/testBench", "");

    fakes.prompter.answers = {MsgAnswer::Ok};
    ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow);
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{
                  "The student file maindata.dat was missing from your working folder. It was put back from "
                  "safeNet.bkp, its copy taken when the program last started: anything entered since then is "
                  "lost."});
    // No record has been read when the launch is logged: the name field is blank.
    const auto log = Lines(Home() / "Log.dat");
    // Only the end of each line is compared, so whatever the log puts before the TestBench text
    // does not matter. The 28 blanks are the width of the student name field.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.ends_with("TestBench:Program Launching - " + std::string(28, ' '));
    }));
    EXPECT_EQ(ws.settings.SchoolName, "Shipped School");
    EXPECT_FALSE(fs::exists(Home() / "NewVrs.dat"));
    // The spare is used up when it takes the student file's place. The shipped settings file is
    // likewise gone, so a later launch will not install it a second time.
    EXPECT_FALSE(fs::exists(Home() / "safeNet.bkp"));
    EXPECT_EQ(ws.store.RecordCount, 3);
    EXPECT_EQ(TraceCount("New version of vrs.dat was installed."), 1);
    EXPECT_EQ(TraceCount("safenet.bkp had to be recovered as maindata.dat was missing"), 1);
}

// A working folder elsewhere that lacks its settings file is asked about as
// a folder the pointer names without data: the pointer file, its default
// folder and a redirect stay as they are.
TEST_F(StartUpFixture, MissingSettingsFileElsewhereIsAskedAboutAndThePointerKept) {
    const fs::path work = dir / "school";
    WriteWorkingFolder(work);
    fs::remove(work / "vrs.dat");
    const std::vector<std::string> redirect{"Redirect", (dir / "elsewhere" / "pointer").string()};
    dir.Write("elsewhere/pointer", Crlf({work.string(), "/srv/fallback"}));
    // The rows are a direct pointer with an empty default folder, one with a default folder, and a
    // redirect that leads to the same working folder. All three must end in the same question and
    // keep their lines.
    const std::vector<std::vector<std::string>> pointers{
        {work.string(), ""}, {work.string(), "/srv/fallback"}, redirect};
    for (const std::vector<std::string>& pointer : pointers) {
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Abort};
        PointTo(pointer);
        EXPECT_EQ(Run().end, StartUpEnd::EndProgram);
        ASSERT_EQ(MessageTexts().size(), 1u);
        EXPECT_TRUE(
            MessageTexts()[0].starts_with("File vrs.dat is missing in " + work.string() + ". Perhaps"))
            << MessageTexts()[0];
        EXPECT_EQ(Lines(dir / "prog" / "vrspath"), pointer);
    }
    EXPECT_EQ(Lines(dir / "elsewhere" / "pointer"),
              (std::vector<std::string>{work.string(), "/srv/fallback"}));
}

// Runs three launches over the same gap: no copy on the media, a copy that fails while being
// written, and a copy that succeeds. Each depends on the one before having left vrs.dat missing.
TEST_F(StartUpFixture, MissingSettingsFileInTheDefaultFolderComesFromRemovableMedia) {
    WriteWorkingFolder(Home());
    const std::string settings = dir.Read("vrs/vrs26/vrs.dat");
    fs::remove(Home() / "vrs.dat");
    const std::string ask = "File vrs.dat is missing in " + Home().string() +
                            ", would you like to load a copy from your removable-media folder " +
                            (dir / "media").string() + "?";
    const std::string another = "There is no file: vrs.dat on this disk. Would you like to try another?";

    // No disk, then Cancel.
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Cancel};
    EXPECT_EQ(Run().end, StartUpEnd::EndProgram);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{ask, another}));

    // A copy that fails part-way leaves no settings file and no temporary file.
    dir.Write("media/VRS.DAT", settings);
    fakes.prompter.messages.clear();
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    // The lambda limits the life of the write failure to this one launch. If it lasted longer, the
    // successful copy further down would fail as well.
    StartUpResult failed = [&] {
        FailWritesAfterForTesting failing(10);
        return Run();
    }();
    EXPECT_EQ(failed.end, StartUpEnd::EndProgram);
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{ask,
                                        "A problem loading vrs.dat has occurred. Please try launching your "
                                        "program again."}));
    EXPECT_FALSE(fs::exists(Home() / "vrs.dat"));
    EXPECT_TRUE(TemporaryFiles(Home()).empty()) << ::testing::PrintToString(FileNames(Home()));

    // The copy goes in and the start-up goes on without a relaunch.
    fakes.prompter.messages.clear();
    // A single Ok suffices this time: the copy is found and written, so no second question
    // follows.
    fakes.prompter.answers = {MsgAnswer::Ok};
    ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{ask});
    EXPECT_EQ(dir.Read("vrs/vrs26/vrs.dat"), settings);
}

TEST_F(StartUpFixture, StudentFileWithoutEndMarkerIsCountedAndMended) {
    WriteWorkingFolder(Home(), {.endMarker = false});
    fakes.prompter.answers = {MsgAnswer::Ok};
    ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow);
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_NE(
        MessageTexts()[0].find("The student file ended after the record of Chen Cy without the end marker "
                               "that closes it; the end marker was written."),
        std::string::npos)
        << MessageTexts()[0];
    EXPECT_EQ(ws.store.RecordCount, 3);
    const std::string bytes = dir.Read("vrs/vrs26/maindata.dat");
    // Three students and the marker make four records. The fourth begins at three times the record
    // length, which is where the next check cuts the file.
    ASSERT_EQ(bytes.size(), 4 * kStudentRecordLength);
    EXPECT_TRUE(StudentRecord(bytes.substr(3 * kStudentRecordLength)).IsEndMarker());
    EXPECT_EQ(TraceCount("Program is running. j= 3"), 1);
}

// The start clears what writes killed before it left outside the working
// folder too, and logs it.
TEST_F(StartUpFixture, TheStartClearsTheTemporaryFilesOfKilledWritesInThePrintouts) {
    WriteWorkingFolder(Home());
    const fs::path left = Home() / "Printouts" / ".printing-1.pdf.tmp4242";
    dir.Write("vrs/vrs26/Printouts/.printing-1.pdf.tmp4242", "half a printout");
    // The file was written a moment ago, after this process began. Dating it an hour before the
    // program's start makes it look like the remains of an earlier run.
    fs::last_write_time(left, ProgramStartTime() - std::chrono::hours(1));
    ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_NE(
        dir.Read("vrs/vrs26/Log.dat")
            .find("removed 1 temporary files of unfinished writes in " + FolderText(Home() / "Printouts")),
        std::string::npos);
}

TEST_F(StartUpFixture, StudentBehindAStrayEndMarkerStaysCounted) {
    WriteWorkingFolder(Home());
    // A student written after the end marker: a count that stops at the
    // marker would leave it out of every list.
    std::string bytes = dir.Read("vrs/vrs26/maindata.dat");
    // The file now holds three students, the marker as record 4 and Dunn Dee as record 5. After
    // the launch Dunn Dee is record 4 and the marker record 5, so the marker closes the file
    // again.
    bytes += StudentRecord::NewStudent("Dunn Dee", "AB", 30, false).Bytes();
    dir.Write("vrs/vrs26/maindata.dat", bytes);

    ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow);
    EXPECT_EQ(ws.store.RecordCount, 4);
    std::vector<std::string> names;
    // Record numbers start at 1, so the loop includes RecordCount itself.
    for (long n = 1; n <= ws.store.RecordCount; ++n)
        names.push_back(TrimBlanks(StudentRecord(ws.store.students.Read(n)).StudentName()));
    EXPECT_EQ(names, (std::vector<std::string>{"Adams Ann", "Baker Bob", "Chen Cy", "Dunn Dee"}));
    EXPECT_TRUE(StudentRecord(ws.store.students.Read(5)).IsEndMarker());
}

TEST_F(StartUpFixture, EmptyStudentFileShowsTheVerificationWindow) {
    WriteWorkingFolder(Home());
    // The file exists but holds no bytes, so this is not the missing-file case that a spare would
    // fill. The user is asked instead, and Yes leads to the rollback window and the end of the
    // launch.
    dir.Write("vrs/vrs26/maindata.dat", "");
    fakes.prompter.answers = {MsgAnswer::Yes};
    EXPECT_EQ(Run().end, StartUpEnd::EndProgram);
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"No records are found. Would you like to try backed up data?"});
    EXPECT_EQ(windows.shown, std::vector<std::string>{"rollback"});
}

TEST_F(StartUpFixture, SchoolNameAndDateOrderSetTheTerms) {
    struct Case {
        std::string school;
        bool monthFirst;
        bool canada;
        std::string term;
    };
    // The rows show that the two settings do not depend on each other. CANADA follows the school's
    // name, in capitals or not, while the term follows the date order: the first row is Canadian
    // with Varsen, the third is not and has Varsenne.
    for (const Case& c : std::vector<Case>{{"Thistlecrag Collegiate", true, true, "Varsen"},
                                           {"east THISTLECRAG high, annex", false, true, "Varsenne"},
                                           {"Lincoln Middle School", false, false, "Varsenne"}}) {
        WriteWorkingFolder(Home(), {.schoolName = c.school});
        fakes.clock.monthFirst = c.monthFirst;
        ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow) << c.school;
        EXPECT_EQ(ws.settings.CANADA, c.canada) << c.school;
        EXPECT_EQ(ws.settings.VarsenTerm, c.term) << c.school;
        EXPECT_EQ(ws.dates.dt, c.monthFirst ? "10-15-26" : "15-10-26");
        // The name read early is the first comma-delimited field of the first line.
        EXPECT_EQ(TraceCount("School name is: " + c.school.substr(0, c.school.find(','))), 1);
    }
}

TEST_F(StartUpFixture, PassCodeIsAskedMaskedAndAWrongAnswerEndsSilently) {
    struct Case {
        std::string school, postal;
        std::optional<std::string> answer;
        bool asked;
        StartUpEnd end;
    };
    // The third and the last row differ only in the case of the school's name: with small letters
    // no code is asked for and the launch goes through.
    for (const Case& c : std::vector<Case>{
             {"Tamsin Academy", "T2N 1N4", "617", true, StartUpEnd::ShowMainWindow},
             {"Tamsin Academy", "T2N 1N4", "6180427", true, StartUpEnd::EndProgram},
             {"Tamsin Academy", "T2N 1N4", std::nullopt, true, StartUpEnd::EndProgram},
             {"Lincoln", "61942", "", true, StartUpEnd::EndProgram},
             {"tamsin academy", "T2N 1N4", std::nullopt, false, StartUpEnd::ShowMainWindow},
         }) {
        WriteWorkingFolder(Home(), {.schoolName = c.school, .postalCode = c.postal});
        // Prompts and messages from the row before must go, since the counts below are for this
        // row alone.
        fakes.prompter.prompts.clear();
        fakes.prompter.messages.clear();
        fakes.prompter.inputs = {c.answer};
        EXPECT_EQ(Run().end, c.end) << c.school;
        ASSERT_EQ(fakes.prompter.prompts.size(), c.asked ? 1u : 0u) << c.school;
        if (c.asked) {
            EXPECT_EQ(fakes.prompter.prompts[0].prompt, "Please enter your pass code.");
            EXPECT_TRUE(fakes.prompter.prompts[0].masked);
        }
        EXPECT_TRUE(MessageTexts().empty());
        // The answer never reaches the trace (seven digits: no temporary
        // folder name can hold them by chance).
        for (const std::string& line : TraceLines())
            EXPECT_EQ(line.find("6180427"), std::string::npos);
    }
}

// Scripts two restarts and then a normal answer. Steps before the year check are traced three
// times and those after it once, while the launch line appears once because a restart keeps the
// same trace open.
TEST_F(StartUpFixture, RestartFromTheTopRunsTheFirstStepsAgainInOneTrace) {
    WriteWorkingFolder(Home());
    ScriptedYears years;
    years.verdicts = {"FromTheTop", "FromTheTop", ""};
    ws.yearServices = &years;
    ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow);
    EXPECT_EQ(years.calls, 3);
    EXPECT_EQ(TraceCount("VRSDIR = vrs26"), 3);
    EXPECT_EQ(TraceCount("log reopened for append after full close"), 3);
    EXPECT_EQ(TraceCount("Select case will cause a GOTO:FromTheTop"), 2);
    EXPECT_EQ(TraceCount("No GOTO called"), 1);
    EXPECT_EQ(TraceCount("VRS launched: " + DateTimeText(fakes.clock.now, true)), 1);
    EXPECT_EQ(TraceCount("Testing to see if full networking"), 1);

    // "LoadSiteData" goes straight to the loading of the settings.
    years.verdicts = {"LoadSiteData"};
    ws.paths.WorkingDir = Home();
    ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow);
    EXPECT_EQ(TraceCount("Testing to see if full networking"), 0);
    EXPECT_EQ(TraceCount("Calling Sub VRSdata"), 1);
}

// Passes 2008 as the launch's year, so the working folder is vrs08 and not the usual Home(). The
// start date read from NZ.dat is JAN 1, 2008, and the archive label 2006-2007 moves it to the
// label's first year, JAN 1, 2006.
TEST_F(StartUpFixture, ArchiveMovesTheSchoolYearStartIntoTheArchivedYear) {
    const fs::path home = dir / "vrs" / "vrs08";
    WriteWorkingFolder(home);
    dir.Write("vrs/vrs08/NZ.dat", "JAN 1, 2008\r\n");
    ScriptedYears years;
    years.archive = "Archived Data 2006-2007";
    ws.yearServices = &years;
    fakes.clock.Set(2007, 3, 15);
    ASSERT_EQ(RunStartUp(ws, dir.Path(), 2008).end, StartUpEnd::ShowMainWindow);
    EXPECT_EQ(ws.dates.VRSDIR, "vrs08");
    EXPECT_EQ(TraceCount("NZ.dat exists and contains:JAN 1, 2008"), 1);
    EXPECT_EQ(TraceCount("StartUpDate switched for archive:JAN 1, 2006"), 1);
    EXPECT_EQ(ws.dates.StartUpDate, "JAN 1, 2006");
}

// The day and month are kept and the year becomes the first one in the label; the month is written
// back in three letters, so SEPT turns into SEP. There is no result when the label has no years,
// the text is no date, or the moved day does not exist.
TEST(StartDateInArchiveYear, SetsTheYearOfTheParsedDate) {
    struct Case {
        std::string date, label;
        std::optional<std::string> moved;
    };
    for (const Case& c : std::vector<Case>{
             {"AUG 1, 2008", "Archived Data 2007-2008", "AUG 1, 2007"},
             {"JAN 1, 2008", "Archived Data 2006-2007", "JAN 1, 2006"},
             {"SEPT 15, 2008", "Archived Data 2006-2007", "SEP 15, 2006"},  // a day of two digits
             {"01-01-08", "Archived Data 2006-2007", "JAN 1, 2006"},     // the form the January year writes
             {"FEB 29, 2008", "Archived Data 2006-2007", std::nullopt},  // no such day in 2006
             {"AUG 1, 2008", "Archived Data", std::nullopt},
             {"not a date", "Archived Data 2006-2007", std::nullopt},
         }) {
        EXPECT_EQ(StartDateInArchiveYear(c.date, c.label, true), c.moved) << c.date << " / " << c.label;
    }
}

TEST_F(StartUpFixture, FirstRecordMarkedXStampsEveryRecord) {
    WriteWorkingFolder(Home());
    std::string bytes = dir.Read("vrs/vrs26/maindata.dat");
    // The field position counts from 1, while the string's index counts from 0. The first record
    // starts at the beginning of the file, so no record offset is needed.
    bytes[StudentRecord::kConsequenceMaskPos - 1] = 'x';
    dir.Write("vrs/vrs26/maindata.dat", bytes);

    ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow);
    bytes = dir.Read("vrs/vrs26/maindata.dat");
    ASSERT_EQ(bytes.size(), 4 * kStudentRecordLength);
    // Four records are checked because the file holds three students and the marker. Each must
    // carry today's day code, 76 for 15 October, and the default mask from the settings.
    for (std::size_t n = 0; n < 4; ++n) {  // the end marker too
        StudentRecord r(bytes.substr(n * kStudentRecordLength, kStudentRecordLength));
        EXPECT_EQ(r.DataSinceCode(), EncodeDayNumber(76)) << n;
        EXPECT_EQ(r.ConsequenceMask(), ws.settings.DefaultStageMask) << n;
    }
    // The loop only compares the records with the setting, so the setting's own value is pinned
    // here.
    EXPECT_EQ(ws.settings.DefaultStageMask, 30);
}

// The start-up does not touch a window: it hands back the names of the buttons to disable. With
// the default settings of the first test this list is empty.
TEST_F(StartUpFixture, CallHomeOffDisablesItsButton) {
    WriteWorkingFolder(Home(), {.callHomeOn = "no"});
    StartUpResult r = Run();
    ASSERT_EQ(r.end, StartUpEnd::ShowMainWindow);
    EXPECT_EQ(r.main.disabledButtons, std::vector<std::string>{"Command9"});
}

TEST_F(StartUpFixture, SharedFolderThatIsTheWorkingFolderEndsAndDropsTheSharingFile) {
    WriteWorkingFolder(Home());
    dir.Write("vrs/vrs26/sharing.txt", "publish," + Home().string() + "\r\n");
    struct SameFolderSharing : StandAloneSharing {
        // Takes the working folder as the shared one, which is the condition under test, and adds
        // a slash to SharingPath. The message title checked below is that path, slash included.
        StartUpRestart SimpleNetworking(Workspace& ws, MainWindowState& main) override {
            ws.paths.SharedPath = ws.paths.WorkingDir.string();
            ws.paths.SharingPath = ws.paths.SharedPath + "/";
            main.caption += " Publisher";
            return StartUpRestart::None;
        }
    } sharing;
    ws.sharingStartUp = &sharing;
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_EQ(Run().end, StartUpEnd::EndProgram);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].title, Home().string() + "/");
    // With the sharing file gone, the next launch does not meet the same folder clash through it.
    EXPECT_FALSE(fs::exists(Home() / "sharing.txt"));
    EXPECT_EQ(TraceCount("Halting program because sharing path and CurDir are the same"), 1);
}

TEST_F(StartUpFixture, FullNetworkingWithoutAUserTableOpensTheNetworkDownWindow) {
    WriteWorkingFolder(Home());
    const fs::path shared = dir / "shared";
    // The shared folder itself is there, so what brings up the network-down window is the missing
    // control file and not an unreachable folder.
    fs::create_directories(shared);
    dir.Write("vrs/vrs26/sharing.txt", "Edit," + shared.string() + "\r\n");
    // The program folder's copy makes this a school with the networking
    // upgrade; the shared folder holds no table and there is no "VrsNet".
    dir.Write("prog/cntrl.csv", "ed,e1,e1,Edit\r\n");
    SharedFolderSharing sharing;
    ws.sharingStartUp = &sharing;
    // Keeps the caption of each showing, so the test can tell both that the window opened once and
    // for what reason, and always chooses to go on without the network.
    struct LaunchAnyway : NetworkDownWindow {
        NetworkDownChoice Show(Workspace&, const std::string& caption) override {
            shownWith.push_back(caption);
            return NetworkDownChoice::LaunchAnyway;
        }
        std::vector<std::string> shownWith;
    } window;

    const StartUpResult r = RunStartUp(ws, dir.Path(), StartUpWindows{&window});
    ASSERT_EQ(r.end, StartUpEnd::ShowMainWindow);
    EXPECT_EQ(window.shownWith, std::vector<std::string>{"There is no Network Control File"});
    EXPECT_EQ(NetRoleOf(ws.paths.NetUserStatus), NetRole::NetworkDown);
    EXPECT_TRUE(r.main.showWorkstationNotice);
    // Going on without the network means the role is NetworkDown and the network timer is not
    // armed, while the main window still opens with its notice.
    EXPECT_FALSE(StartNetworkingArming(ws).network);
    // The program folder's own copy of the table must not be carried into the shared folder by
    // this launch.
    EXPECT_FALSE(fs::exists(shared / "cntrl.csv"));
}

}  // namespace
}  // namespace varsen::test
