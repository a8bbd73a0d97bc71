/*
 * Tests the conversion that turns day codes counted from August 1 into codes counted from January
 * 1, in the student, extension and restart files of one folder. WriteDataSet builds the old files,
 * the conversion runs either bare through Recode or through the driver that also tells the user,
 * and the files are then read back. The rule is all or nothing: a failure leaves the files and
 * their names as they were, and a success leaves NZ.dat as the mark that stops a second
 * conversion.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Cp1252.h"
#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/formats/RestartFile.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/rules/DateConversion.h"
#include "store/rules/HistoryText.h"
#include "support/Fakes.h"
#include "support/KillTrials.h"
#include "support/StoppedRun.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using namespace std::chrono;

// The code of a date counted from `start` (day 1).
std::string CodeFrom(sys_days start, year_month_day date) {
    // The 1 is added because the difference is 0 on the start date itself. September 1 is 31 days
    // after August 1 and becomes day 32; in 2026 it is 243 days after January 1 and becomes day
    // 244.
    return EncodeDayNumber(static_cast<int>((sys_days{date} - start).count()) + 1);
}
std::string AugustCode(year_month_day date) {
    return CodeFrom(sys_days{2026y / August / 1}, date);
}
std::string JanuaryCode(year_month_day date) {
    return CodeFrom(sys_days{2026y / January / 1}, date);
}

constexpr year_month_day kSep1 = 2026y / September / 1;
constexpr year_month_day kAug15 = 2026y / August / 15;
constexpr year_month_day kAug20 = 2026y / August / 20;
constexpr year_month_day kAug25 = 2026y / August / 25;
constexpr year_month_day kAug28 = 2026y / August / 28;
constexpr year_month_day kOct10 = 2026y / October / 10;

std::string History(const std::vector<std::string>& cells) {
    std::string h;
    for (const auto& c : cells)
        h += c;
    h.resize(kHistoryLength, '/');
    return h;
}

class DateConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ws.platform = fakes.Wire();
        ws.paths.WorkingDir = dir.Path();
    }
    // The conversion itself; the record files are closed.
    DateConversionResult Recode() {
        return RecodeDatesToJanuaryYear(ws.paths.WorkingDir, ws.dates, fakes.clock.Now().date);
    }

    StudentRecord Student(const std::string& name, const std::string& restart,
                          const std::vector<std::string>& cells) {
        StudentRecord r = StudentRecord::NewStudent(name, AugustCode(kAug15), 254, false);
        r.SetRestartCode(restart);
        r.SetHistory(History(cells));
        return r;
    }
    // Two students, the end marker and a stale record behind it; an extension
    // chain of two records and one record past the counter; a restart file.
    void WriteDataSet() {
        // Lane's history holds the kinds of cell the conversion must tell apart: a restart entry
        // and a detention, whose last two characters are a date, and a link, whose last two are
        // digits of a record number. Her link leads to extension record 3, which links on to
        // record 2.
        StudentRecord lane =
            Student("Lane Ruth", AugustCode(kOct10),
                    {"Ro1001" + AugustCode(kOct10), "Dab12X" + AugustCode(kSep1), "EXTE0003"});
        StudentRecord moss = Student("Moss Ada", "--", {});
        StudentRecord marker = lane;
        marker.MakeEndMarker();
        StudentRecord stale = Student("Zed Stale", "--", {"Dab12X" + AugustCode(kSep1)});
        dir.Write("maindata.dat", lane.Bytes() + moss.Bytes() + marker.Bytes() + stale.Bytes());

        // The counter in record 1 gives 3 as the last record in use. Records 2 and 3 are therefore
        // converted, while record 4, written last, lies past the end and must keep its August
        // code.
        std::string extend = ExtensionRecord::Counter(3).Bytes();
        extend += ExtensionRecord::FromSpill("Cab1.." + AugustCode(kAug25) + "Dab11X" + AugustCode(kAug20),
                                             "Lane Ruth")
                      .Bytes();
        extend += ExtensionRecord::FromSpill("Tab5.-" + AugustCode(kAug28) + "EXTE0002", "Lane Ruth").Bytes();
        extend += ExtensionRecord::FromSpill("Dab11X" + AugustCode(kAug20), "Lane Ruth").Bytes();
        dir.Write("extend.dat", extend);

        // The first line repeats Lane's restart cell, date included, so it has to change in step
        // with her record. The second has no marker and must come through as it is.
        dir.Write("restart.dat", "001Ro1001" + AugustCode(kOct10) + "Fall restart\r\n002 no marker here\r\n");
    }
    std::string All() { return dir.Read("maindata.dat") + dir.Read("extend.dat") + dir.Read("restart.dat"); }
    // Lists the folder's entries by name, so that a temporary copy left behind shows up even when
    // the three data files compare equal.
    std::set<std::string> Names() {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            names.insert(e.path().filename().string());
        return names;
    }
    StudentRecord StudentOnFile(long n) {
        return StudentRecord(
            dir.Read("maindata.dat").substr((n - 1) * kStudentRecordLength, kStudentRecordLength));
    }
    std::string ExtensionOnFile(long n) {
        return dir.Read("extend.dat").substr((n - 1) * kExtensionRecordLength, kExtensionRecordLength);
    }
    void ExpectUnchanged(const std::string& before, const std::set<std::string>& names) {
        EXPECT_EQ(All(), before);
        EXPECT_EQ(Names(), names);
        // Asks for a regular file and not just for the name, because one test puts a folder called
        // NZ.dat in the way.
        EXPECT_FALSE(std::filesystem::is_regular_file(dir / "NZ.dat"));
    }

    // The workspace is declared after the folder and the fakes it is wired to, and so is destroyed
    // before them.
    test::TempDir dir;
    test::FakePlatform fakes;  // today is 15 October 2026
    Workspace ws;
};

TEST_F(DateConversionTest, RecodesEveryDatedEntryAndMarksTheFolderLast) {
    ASSERT_EQ(AugustCode(kSep1), "BH");
    ASSERT_EQ(JanuaryCode(kSep1), "JT");
    WriteDataSet();
    const std::string before = All();
    const std::string main = dir.Read("maindata.dat");

    fakes.prompter.answers = {MsgAnswer::Ok};
    // Success ends in an exception: the driver shows its one message, takes the answer queued
    // above and then asks for the program to end. A failure returns a result instead.
    EXPECT_THROW(ConvertDatesToJanuaryYear(ws), ProgramEndRequested);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, "Your data files have been repaired");
    EXPECT_EQ(dir.Read("NZ.dat"), "01-01-08\r\n");

    StudentRecord lane = StudentOnFile(1);
    EXPECT_EQ(lane.History(),
              History({"Ro1001" + JanuaryCode(kOct10), "Dab12X" + JanuaryCode(kSep1), "EXTE0003"}));
    EXPECT_EQ(lane.DataSinceCode(), JanuaryCode(kAug15));
    EXPECT_EQ(lane.RestartCode(), JanuaryCode(kOct10));
    StudentRecord moss = StudentOnFile(2);
    EXPECT_EQ(moss.RestartCode(), "--");
    EXPECT_EQ(moss.DataSinceCode(), JanuaryCode(kAug15));
    // The end marker and what lies behind it are no students.
    EXPECT_EQ(main.substr(2 * kStudentRecordLength),
              dir.Read("maindata.dat").substr(2 * kStudentRecordLength));

    EXPECT_EQ(ExtensionOnFile(1), ExtensionRecord::Counter(3).Bytes());
    EXPECT_EQ(ExtensionOnFile(2),
              ExtensionRecord::FromSpill("Cab1.." + JanuaryCode(kAug25) + "Dab11X" + JanuaryCode(kAug20),
                                         "Lane Ruth")
                  .Bytes());
    // Only the first cell changes. The 02 that closes the link sits where a date would and has to
    // be passed over.
    EXPECT_EQ(ExtensionOnFile(3),
              ExtensionRecord::FromSpill("Tab5.-" + JanuaryCode(kAug28) + "EXTE0002", "Lane Ruth").Bytes());
    EXPECT_EQ(ExtensionOnFile(4),
              ExtensionRecord::FromSpill("Dab11X" + AugustCode(kAug20), "Lane Ruth").Bytes());

    // The restart file still describes the (re-coded) restart entry.
    EXPECT_EQ(dir.Read("restart.dat"),
              "001Ro1001" + JanuaryCode(kOct10) + "Fall restart\r\n002 no marker here\r\n");
    EXPECT_EQ(DescribeHistoryCode(ws.site, ws.paths.WorkingDir, lane.Cell(0)), "Fall restart");
    const std::vector<RestartMarker> markers = ReadRestartFile(dir.Path()).markers;
    EXPECT_EQ(markers, (std::vector<RestartMarker>{{1, "Ro1001" + JanuaryCode(kOct10), "Fall restart"}}));
    EXPECT_EQ(Names(), std::set<std::string>({"maindata.dat", "extend.dat", "restart.dat", "NZ.dat"}));
    EXPECT_NE(All(), before);
}

TEST_F(DateConversionTest, ADateCountsFromJanuaryFirstOfTheCurrentCalendarYear) {
    struct Case {
        int year;
        const char* septemberFirst;
    };
    for (const Case& c : {Case{2026, "JT"}, Case{2028, "JU"}}) {  // 2028 is a leap year
        SCOPED_TRACE(c.year);
        // Both passes store the same code BH, so the clock's year decides the result. Counted from
        // January 1, September 1 is day 244 in 2026 and day 245 in 2028, because of February 29.
        fakes.clock.Set(c.year, 10, 15);
        // The first pass leaves its mark, which is cleared to give the second an unmarked folder.
        // Removing a file that is not there is no error.
        std::filesystem::remove(dir / "NZ.dat");
        // A lone student record, without end marker, extension file or restart file, is enough for
        // the conversion to succeed.
        dir.Write("maindata.dat", Student("Lane Ruth", "--", {"Dab12XBH"}).Bytes());
        ASSERT_TRUE(Recode().Ok());
        EXPECT_EQ(StudentOnFile(1).Cell(0), std::string("Dab12X") + c.septemberFirst);
        EXPECT_EQ(StudentOnFile(1).Cell(1), std::string(kEmptyHistoryCell));
    }
}

// É (cp1252 0xC9) sorts after "zzz" byte by byte, but the name order puts the
// student before the end marker: her dates are re-coded with the others.
TEST_F(DateConversionTest, AStudentWhoseNameBeginsWithAnAccentedLetterIsRecoded) {
    StudentRecord lane = Student("Lane Ruth", "--", {"Dab12X" + AugustCode(kSep1)});
    StudentRecord edouard = Student(Utf8ToCp1252("Édouard Eve"), AugustCode(kOct10),
                                    {"Dab12X" + AugustCode(kOct10), "Cab1.." + AugustCode(kSep1)});
    StudentRecord marker = lane;
    marker.MakeEndMarker();
    dir.Write("maindata.dat", lane.Bytes() + edouard.Bytes() + marker.Bytes());
    ASSERT_TRUE(Recode().Ok());
    const StudentRecord recoded = StudentOnFile(2);
    EXPECT_EQ(recoded.History(), History({"Dab12X" + JanuaryCode(kOct10), "Cab1.." + JanuaryCode(kSep1)}));
    EXPECT_EQ(recoded.RestartCode(), JanuaryCode(kOct10));
    EXPECT_EQ(recoded.DataSinceCode(), JanuaryCode(kAug15));
    EXPECT_EQ(StudentOnFile(3).Bytes(), marker.Bytes());
}

TEST_F(DateConversionTest, AWriteFailingHalfWayLeavesTheDataSetAsItWas) {
    WriteDataSet();
    // An extension file larger than the student file, so that the student
    // file's copy is written whole and the extension file's copy fails.
    std::string extend = dir.Read("extend.dat");
    // 12 records of 128 bytes make 1536, above the limit of 1100 set below, while the student file
    // stays under it. The two assertions guard this balance should a record length change.
    extend.resize(12 * kExtensionRecordLength, ' ');
    dir.Write("extend.dat", extend);
    ASSERT_GT(extend.size(), 1100u);
    ASSERT_LT(dir.Read("maindata.dat").size(), 1100u);
    const std::string before = All();
    const auto names = Names();

    DateConversionResult r = [&] {
        FailWritesAfterForTesting failing(1100);
        return Recode();
    }();
    EXPECT_EQ(r.status, DateConversionStatus::FileError);
    // The student file's copy was written whole before the failure.
    EXPECT_NE(r.message.find("extend.jan could not be written. Nothing was changed."), std::string::npos);
    ExpectUnchanged(before, names);
}

TEST_F(DateConversionTest, AFailingYearStartFilePutsTheConvertedFilesBack) {
    WriteDataSet();
    // A folder of that name: the mark cannot be written over it.
    std::filesystem::create_directory(dir / "NZ.dat");
    // A file inside keeps the folder from being empty, so it cannot simply be removed to make room
    // for the mark.
    dir.Write("NZ.dat/keep", "x");
    const std::string before = All();
    const auto names = Names();

    DateConversionResult r = Recode();
    EXPECT_EQ(r.status, DateConversionStatus::FileError);
    EXPECT_NE(r.message.find("NZ.dat could not be written. Nothing was changed."), std::string::npos);
    ExpectUnchanged(before, names);
}

TEST_F(DateConversionTest, AnUnreadableDateFailsTheWholeConversion) {
    WriteDataSet();
    std::string extend = dir.Read("extend.dat");
    // Skips the counter record, one cell of 8 and the 6 characters ahead of a date: 128 + 8 + 6 =
    // 142, where the date of the second cell in record 2 begins.
    extend.replace(kExtensionRecordLength + 8 + 6, 2, "a?");
    dir.Write("extend.dat", extend);
    const std::string before = All();
    const auto names = Names();

    fakes.prompter.answers = {MsgAnswer::Ok};
    DateConversionResult r = ConvertDatesToJanuaryYear(ws);  // returns: the program goes on
    EXPECT_EQ(r.status, DateConversionStatus::BadDate);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].icon, MsgIcon::Critical);
    EXPECT_NE(fakes.prompter.messages[0].text.find("Extension record 2 holds the entry \"Dab11Xa?\""),
              std::string::npos);
    ExpectUnchanged(before, names);
}

// The conversion killed before each of its writes in turn, then the next
// start (the interrupted change finished, the conversion offered again where
// the folder is not marked): every file as one whole conversion leaves it,
// none converted twice, nothing left behind.
TEST_F(DateConversionTest, AConversionKilledAtAnyWriteConvertsEveryDateOnce) {
    // The exception is swallowed because a successful conversion ends with it. The answer is
    // queued anew on each call, since each completed run has one message to be answered.
    auto convert = [&] {
        fakes.prompter.answers = {MsgAnswer::Ok};
        try {
            ConvertDatesToJanuaryYear(ws);
        } catch (const ProgramEndRequested&) {
        }
    };
    WriteDataSet();
    convert();
    const std::string whole = All() + dir.Read("NZ.dat");
    const std::set<std::string> names = Names();
    WriteDataSet();
    std::filesystem::remove(dir / "NZ.dat");
    // Counts the writes of one full run, so that the loop can stop the conversion before the
    // first, the last and each one between.
    const std::optional<std::size_t> writes = test::ChildWrites(convert);
    ASSERT_TRUE(writes);
    for (std::size_t write = 1; write <= *writes; ++write) {
        SCOPED_TRACE("killed before write " + std::to_string(write) + " of " + std::to_string(*writes));
        WriteDataSet();
        std::filesystem::remove(dir / "NZ.dat");
        ASSERT_TRUE(test::RunKilledBeforeWrite(convert, write));
        // A second workspace over the same folder plays the newly started program, which has
        // nothing in memory from the killed run and must work from the files.
        Workspace next;
        next.platform = fakes.Wire();
        next.paths.WorkingDir = dir.Path();
        FinishInterruptedChanges(next);
        for (const std::filesystem::path& left : test::LeftTempFiles(dir.Path()))
            std::filesystem::remove(left);
        // The mark decides: where it exists the change was carried through and the dates are
        // January codes already; where it is missing the conversion has to run.
        if (!std::filesystem::exists(dir / "NZ.dat"))
            convert();
        EXPECT_EQ(All() + dir.Read("NZ.dat"), whole);
        std::set<std::string> now = Names();
        now.erase("Log.dat");  // the start that finished the change says so
        EXPECT_EQ(now, names);
    }
}

TEST_F(DateConversionTest, AnExistingYearStartFileStopsASecondConversion) {
    WriteDataSet();
    // The name in small letters counts as the mark too.
    dir.Write("nz.dat", "01-01-08\r\n");
    const std::string before = All();
    EXPECT_EQ(ConvertDatesToJanuaryYear(ws).status, DateConversionStatus::AlreadyConverted);
    EXPECT_EQ(All(), before);
    EXPECT_TRUE(fakes.prompter.messages.empty());
}

}  // namespace
}  // namespace varsen
