/*
 * Checks the files a new installation starts with: settings, site, staff, students, extensions and
 * the year's start date. The tests give fixed answers to the writers, then compare the resulting
 * bytes or read them back through the loaders and record classes. Exact text matters because the
 * settings are told apart by line position and the site file by sections that close with "done".
 * Where a writer has to refuse its answers, the tests also check that no file is left.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/FileSystem.h"
#include "store/Workspace.h"
#include "store/formats/Secrets.h"
#include "store/formats/SettingsFile.h"
#include "store/formats/SiteFile.h"
#include "store/formats/StarterFiles.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// One set of answers serves the settings tests. The values differ from one another, so a writer
// that swapped two of them would be caught.
StarterSettingsAnswers Answers() {
    return {"Lincoln Middle", "Ann Baker", "12345", "678"};
}

TEST(StarterFiles, SettingsFileHoldsItsTwentySixLines) {
    TempDir dir;
    ASSERT_EQ(WriteStarterSettingsFile(dir / "vrs.prv", Answers()), kFileOk);
    EXPECT_EQ(dir.Read("vrs.prv"), JoinCrlf({"Lincoln Middle - Ann Baker",
                                             "no options",
                                             "xxx",
                                             "Lincoln Middle",
                                             "Ann Baker",
                                             "xxx 1",
                                             "xxx 2",
                                             "xxx 3",
                                             "xxx 4",
                                             "xxx 5",
                                             "xxx 6",
                                             "no photos 1",
                                             "no photos 2",
                                             "no photos 3",
                                             "no photos 4",
                                             "yes",
                                             "101",
                                             "yes",
                                             "12345",
                                             "678",
                                             "no mask",
                                             "no",
                                             "no",
                                             "no",
                                             "no mask",
                                             "all"}));
}

// A settings file that ends after its grade span loads as the whole starter
// file does: the loader's values for missing lines are the starter file's.
TEST(StarterFiles, SettingsFileCutShortLoadsTheStarterValues) {
    TempDir dir;
    test::FakePlatform fakes;
    Workspace ws;
    ws.platform = fakes.Wire();
    ws.paths.WorkingDir = dir.Path();
    // Writes the lines as vrs.dat in the working directory and loads them into a new
    // SettingsState, so the second load cannot pass by inheriting values from the first. The
    // status check is an EXPECT because GoogleTest's ASSERT macros need a function that returns
    // nothing.
    auto load = [&](const std::vector<std::string>& lines) {
        dir.Write("vrs.dat", JoinCrlf(lines));
        SettingsState s;
        SettingsLoadResult r =
            LoadSettingsFile(s, {ws.platform, ws.SharedPhotos(), ws.paths, ws.dates, ws.Events()});
        EXPECT_EQ(r.status, SettingsLoadStatus::Loaded);
        return s;
    };
    const std::vector<std::string> whole = StarterSettingsLines(Answers());
    const SettingsState full = load(whole);
    const SettingsState cut = load({whole.begin(), whole.begin() + 20});

    // The loaded name is the joined first line, not the bare school name on the fourth.
    EXPECT_EQ(full.SchoolName, "Lincoln Middle - Ann Baker");
    EXPECT_EQ(full.SpecialRequest, "x");
    // This text is nowhere in the starter file, whose entries there are only "xxx" placeholders,
    // so it has to come from the loader.
    EXPECT_EQ(full.ContactTypes[2], "Parent Contacted by Phone");
    EXPECT_EQ(full.GradeSpan, "678");
    // The sum is 62: bits 1 to 5 are set and bit 0 is clear.
    EXPECT_EQ(full.DefaultStageMask, 2 + 4 + 8 + 16 + 32);
    // The fixed values must hold for both states, which shows that a line left out and the
    // starter's own line load alike. The contact types are compared with the full state instead,
    // so that check says something only about the cut one.
    for (const SettingsState* s : {&full, &cut}) {
        EXPECT_EQ(s->ContactTypes, full.ContactTypes);
        EXPECT_FALSE(s->Photos);
        EXPECT_EQ(s->BodyFontSize, "7");
        EXPECT_EQ(s->PostalCode, kNoZipCode);
        EXPECT_EQ(s->StageMaskWork, 0);
        EXPECT_EQ(s->ShowDemerits, "no");
        EXPECT_FALSE(s->ShowTotalDemerits);
        EXPECT_EQ(s->AutoFreshStart, "no");
        EXPECT_EQ(s->IncludeMinorsOnSlips, "no");
        EXPECT_EQ(s->AutoStageMask, 0);
        EXPECT_EQ(s->SignatureRequests, 1);
    }
}

TEST(StarterFiles, SiteFileHoldsTheAnswersAndAHashedCode) {
    TempDir dir;
    StarterSiteAnswers answers = DefaultStarterSiteAnswers();
    answers.personInCharge = "Ann Baker";
    ASSERT_EQ(WriteStarterSiteFile(dir / "site.prv", answers), kFileOk);
    std::vector<std::string> lines = *ReadTextLines(dir / "site.prv");
    // The test has to stop here if the file is too short, because the twelfth line is read and
    // later overwritten by index.
    ASSERT_GE(lines.size(), 12u);
    const std::string code = lines[11];
    EXPECT_NE(code, "617");
    // The stored code is a hash, so it is checked by matching the plain code against it and not by
    // comparing text.
    EXPECT_TRUE(SecretMatches(code, "617"));
    // A fixed word takes the place of the hash so that the rest of the file can be compared in one
    // piece. The copy taken above is not affected.
    lines[11] = "<code>";
    // The two empty consequence boxes give no stage lines: empty lines would
    // be passed over by the loader anyway.
    EXPECT_EQ(lines, (std::vector<std::string>{"Ann Baker",
                                               "0",
                                               "10",
                                               "20",
                                               "21",
                                               "yes",
                                               "21",
                                               "yes",
                                               "7",
                                               "yes",
                                               "yes",
                                               "<code>",
                                               "1",
                                               "11 Arrive to class on time",
                                               "21 Come to class with all necessary materials",
                                               "33 Move through the building in an orderly manner.",
                                               "45 Use appropriate language",
                                               "55 Respect school property and the property of others",
                                               "65 Settle conflicts appropriately",
                                               "75 Treat peers with respect",
                                               "85 Treat staff with respect",
                                               "95 Report to detention as assigned.",
                                               "done",
                                               "done",
                                               "free",
                                               "15 Minute Lunch Detention",
                                               "30 Minute Lunch Detention",
                                               "After School Detention",
                                               "In-School Suspension",
                                               "Administrative Action",
                                               "done",
                                               "additional directs",
                                               "Suspension",
                                               "In-School Suspension",
                                               "Saturday School",
                                               "School Service",
                                               "Lunch Room Duty",
                                               "Situation Report (see student folder)",
                                               "Conference with administrator",
                                               "Smoking Clinic",
                                               "Intervention",
                                               "done",
                                               "a fighting",
                                               "b disruptive behavior",
                                               "c theft",
                                               "d vandalism",
                                               "e possession of a weapon",
                                               "f use of an illegal substance",
                                               "g possession of an illegal substance",
                                               "h threats to staff or student",
                                               "z << see student folder >>",
                                               "done",
                                               "xxx",
                                               "no",
                                               "no",
                                               "no",
                                               "0"}));
    // Five of the seven consequence boxes are filled, which gives one digit for each stage in use,
    // 1 to 5.
    EXPECT_EQ(StarterStageDigits(answers.consequences), "12345");
}

TEST(StarterFiles, DemeritsAreOneDigitAndNothingIsWrittenOtherwise) {
    struct Case {
        std::string demerits;
        bool refused;
    };
    // "0" and "9" are the two ends of the accepted range. The refused values cover two digits,
    // nothing at all, a letter and a blank.
    for (const Case& c : {Case{"0", false}, Case{"9", false}, Case{"12", true}, Case{"", true},
                          Case{"a", true}, Case{" ", true}}) {
        SCOPED_TRACE("demerits \"" + c.demerits + "\"");
        StarterSiteAnswers answers = DefaultStarterSiteAnswers();
        // In the site file an infraction line starts with the item's digit and its demerits digit,
        // as in "45 Use appropriate language" for item 4 with 5 demerits. A second demerits digit
        // would push the text out of place. Index 3 is the item the message calls 4, since the
        // message counts from one.
        answers.infractions[3].demerits = c.demerits;
        std::optional<std::string> problem = StarterSiteProblem(answers);
        EXPECT_EQ(problem.has_value(), c.refused);
        if (c.refused) {
            EXPECT_EQ(*problem, "The demerits of item 4 must be one digit from 0 to 9.");
            TempDir dir;
            // The writer applies the same check itself, so a caller that skips StarterSiteProblem
            // still gets an error code and no half-written file.
            EXPECT_EQ(WriteStarterSiteFile(dir / "site.prv", answers), kSiteNotWritable);
            EXPECT_FALSE(fs::exists(dir / "site.prv"));
        }
    }
    // A consequence the file would read as the end of its section.
    StarterSiteAnswers answers = DefaultStarterSiteAnswers();
    // The answers are built anew, so the demerits are valid again and this text is the only
    // possible cause of a problem.
    answers.consequences[1] = "done";
    EXPECT_TRUE(StarterSiteProblem(answers).has_value());
}

// Consequence boxes left empty between filled ones: the stages follow the
// filled boxes in order, and the stages in use are exactly those with a text.
TEST(StarterFiles, EmptyConsequenceBoxesLeaveNoStageWithoutText) {
    StarterSiteAnswers answers = DefaultStarterSiteAnswers();
    // The first, third and sixth boxes are filled. They become stages 1, 2 and 3, so the digits
    // are "123" and not "136", and row 4 of the table stays empty. Keeping the box numbers would
    // leave stage 2 in use with no text to print.
    answers.consequences = {"Warning", "", "Detention", "", "", "Suspension", ""};
    EXPECT_EQ(StarterStageDigits(answers.consequences), "123");
    // The state is built straight from the answers, with no file written, and has to number the
    // stages exactly as StarterStageDigits does. Rows of the table count from 1 here.
    const SiteState site = StarterSiteState(answers);
    EXPECT_EQ(site.ConsequenceTable[1][0], "Warning");
    EXPECT_EQ(site.ConsequenceTable[2][0], "Detention");
    EXPECT_EQ(site.ConsequenceTable[3][0], "Suspension");
    EXPECT_EQ(site.ConsequenceTable[4][0], "");
}

TEST(StarterFiles, StaffStudentAndExtensionFiles) {
    TempDir dir;
    StaffTable staff = StarterStaffTable();
    // The starter table already holds the rows for none, offi and rmvd. The new code gets b1, the
    // first key of its letter, and so comes before them in the file.
    ASSERT_TRUE(AddStaffMember(staff, "bake").added);
    ASSERT_EQ(WriteStarterStaffFile(dir / "teacher.prv", staff), kFileOk);
    EXPECT_EQ(dir.Read("teacher.prv"), JoinCrlf({"b1bake", "n1none", "o1offi", "r1rmvd", "zzzzzz"}));

    const std::string students = StarterStudentFileBytes("678");
    // Two records are expected, the sample student and the end marker. The size must be certain
    // before the bytes are cut up, since substr throws when its start lies past the end.
    ASSERT_EQ(students.size(), 2 * kStudentRecordLength);
    const StudentRecord sample(students.substr(0, kStudentRecordLength));
    EXPECT_EQ(TrimBlanks(sample.StudentName()), "Student Sample");
    EXPECT_EQ(sample.Flags(), "??????");
    // The sample sits in the first grade of the span, so "678" gives "6".
    EXPECT_EQ(sample.GradeCode(), "6");
    // Both staff keys point to n1, the row for "none" in the starter staff file. Changing that key
    // there would leave the sample pointing at another row or at none.
    EXPECT_EQ(sample.RollStaffKey(), "n1");
    EXPECT_EQ(sample.AdvisorStaffKey(), "n1");
    EXPECT_EQ(sample.Reserved16(), "AA");
    EXPECT_EQ(sample.ConsequenceByte(), 0);
    EXPECT_EQ(sample.StageMarks(), "..4");
    EXPECT_EQ(sample.History(), std::string(kHistoryLength, '/'));
    // The expected marker is made from a copy of the sample, so the second record must equal the
    // first apart from what MakeEndMarker changes. Comparing all the bytes also covers fields the
    // checks above do not read.
    StudentRecord marker = sample;
    marker.MakeEndMarker();
    EXPECT_EQ(students.substr(kStudentRecordLength), marker.Bytes());

    const std::string extensions = StarterExtensionFileBytes();
    // The file is a single record with its counter at 1. Unlike the student file it has no end
    // marker, so the length is exactly one record.
    ASSERT_EQ(extensions.size(), kExtensionRecordLength);
    EXPECT_EQ(ExtensionRecord(extensions).CounterValue(), 1);
}

TEST(StarterFiles, YearStartFileNamesTheCalendar) {
    // The same year argument gives different years: 2008 for the calendar that starts in August,
    // but 2007 for those starting in January and December.
    EXPECT_EQ(CalendarStartDate(SchoolCalendar::AugToJul, 2008), "AUG 1, 2008");
    EXPECT_EQ(CalendarStartDate(SchoolCalendar::JanToDec, 2008), "JAN 1, 2007");
    EXPECT_EQ(CalendarStartDate(SchoolCalendar::DecToNov, 2008), "DEC 1, 2007");
    struct Case {
        const char* text;
        SchoolCalendar calendar;
    };
    // The calendar is recognised by the month's name in either case. Text without such a name
    // falls back to August to July, and so do a date in digits like "01-01-08", although it could
    // be read as January, and an empty string.
    for (const Case& c :
         {Case{"Jan 1, 2007", SchoolCalendar::JanToDec}, Case{"dec 1, 2007", SchoolCalendar::DecToNov},
          Case{"01-01-08", SchoolCalendar::AugToJul}, Case{"", SchoolCalendar::AugToJul}})
        EXPECT_EQ(CalendarOfStartDate(c.text), c.calendar) << c.text;

    TempDir dir;
    ASSERT_EQ(WriteYearStartFile(dir.Path(), SchoolCalendar::DecToNov, 2008), kFileOk);
    EXPECT_EQ(dir.Read("NZ.dat"), "DEC 1, 2007\r\n");
    // An August year leaves no start file, even one an earlier run wrote.
    ASSERT_EQ(WriteYearStartFile(dir.Path(), SchoolCalendar::AugToJul, 2008), kFileOk);
    EXPECT_FALSE(fs::exists(dir / "NZ.dat"));
    // With the file already gone there is nothing to remove, and that must count as success too,
    // so the call can be repeated.
    EXPECT_EQ(WriteYearStartFile(dir.Path(), SchoolCalendar::AugToJul, 2008), kFileOk);
}

}  // namespace
}  // namespace varsen
