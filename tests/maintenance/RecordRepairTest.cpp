#include "maintenance/RecordRepair.h"

#include <gtest/gtest.h>

#include "base/WorkFiles.h"
#include "store/StoreFilesFixture.h"
#include "store/formats/Exceptions.h"

namespace varsen::test {
namespace {

class RecordRepairTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ws.site.VerificationCode = "617";
    }
    static StudentRecord Graded(const std::string& name, char grade, const std::string& flags = "??????") {
        StudentRecord r = Student(name);
        r.SetGradeCode(std::string(1, grade));
        r.SetFlags(flags);
        return r;
    }
    std::vector<std::string> FixedNames() const { return NamesOnDisk("fixdata.dat"); }
};

TEST_F(RecordRepairTest, CountsShowAFractionForAFileOfPartRecords) {
    WriteStudents({Student("Adams Ann"), Student("Baker Bob"), Student("Chen Cy"), Marker(), Marker()});
    // Half a record more at the end of the file.
    dir.Write("maindata.dat", dir.Read("maindata.dat") + std::string(kStudentRecordLength / 2, 'x'));
    ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
    ws.store.RecordCount = 3;
    const RecordCounts counts = CountRecords(ws);
    EXPECT_EQ(counts.current, 3);
    EXPECT_EQ(PossibleCountText(counts.possible), "5.5");
    EXPECT_EQ(counts.endMarkers, 2);
    EXPECT_EQ(PossibleCountText(57.0), "57");
}

TEST_F(RecordRepairTest, MarkerResetWritesTheMarkerBehindTheLastStudent) {
    std::vector<StudentRecord> students;
    for (int i = 0; i < 57; ++i)
        students.push_back(Student("Student " + std::to_string(100 + i)));
    OpenStudents(students, 1);
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    EXPECT_TRUE(Ends([&] { ResetEndMarker(ws); }));
    EXPECT_EQ(fakes.prompter.messages[0].text, "Reset maindata marker at record # 58");
    EXPECT_EQ(fakes.prompter.messages[1].text, "Marker set. Now relaunch the program.");
    EXPECT_EQ(ws.store.RecordCount, 57);
    EXPECT_TRUE(OnDisk(58).IsEndMarker());
}

// Only blank names, names that begin with a control character and end
// markers go; a name beginning with a letter above 127 is a student.
TEST_F(RecordRepairTest, RemoveBlankNamesKeepsEveryStudentName) {
    OpenStudents({Student("Adams Ann"), Student(""), Marker(), Student("\xC9lan Marie"),
                  Student("\xD6zil Oz"), Student("\x01stray"), Marker()},
                 5);
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    EXPECT_TRUE(Ends([&] { RemoveBlankNames(ws); }));
    EXPECT_EQ(FixedNames(),
              (std::vector<std::string>{"Adams Ann", "\xC9lan Marie", "\xD6zil Oz", "zzz zzz"}));
    EXPECT_EQ(fakes.prompter.messages[1].text, " 4 blank names found. Relaunch your program.");
    EXPECT_EQ(NamesOnDisk().size(), 7u) << "maindata.dat itself is left for the next start-up";
}

TEST_F(RecordRepairTest, CancelledRepairsWriteNothing) {
    OpenStudents({Graded("Adams Ann", '9'), Student(""), Marker()}, 1);
    fakes.prompter.answers = {MsgAnswer::Cancel};
    RemoveBlankNames(ws);
    fakes.prompter.inputs = {std::string("9")};
    fakes.prompter.answers = {MsgAnswer::Cancel};
    KeepOnlyGrades(ws);
    EXPECT_FALSE(std::filesystem::exists(dir / "fixdata.dat"));
    EXPECT_FALSE(std::filesystem::exists(dir / "fixdata.tmp"));
}

TEST_F(RecordRepairTest, UnwantedGradesKeepsTheTypedGradesExactly) {
    OpenStudents({Graded("Adams Ann", '9'), Graded("Baker Bob", 'B'), Graded("Chen Cy", 'A'), Marker()}, 3);
    fakes.prompter.inputs = {std::string("9A"), std::string("617")};
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_TRUE(Ends([&] { KeepOnlyGrades(ws); }));
    EXPECT_EQ(fakes.prompter.messages.back().title, "9A");
    EXPECT_EQ(fakes.prompter.messages.back().text,
              "Keep only these grades\r\r1 of the 3 students, those of the other grades, will be removed.");
    EXPECT_EQ(FixedNames(), (std::vector<std::string>{"Adams Ann", "Chen Cy", "zzz zzz"}));
}

// An answer that keeps nobody (empty, or grades in lower case) is refused
// with a word; a wrong or cancelled verification code changes nothing.
TEST_F(RecordRepairTest, UnwantedGradesNeverRemovesEveryStudentAndAsksTheCode) {
    struct Case {
        std::string typed;
        std::optional<std::string> code;  // nullopt: the refusal comes before the question
    };
    const std::vector<Case> cases = {{"", std::nullopt}, {"abc", std::nullopt}, {"9", "999"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::filesystem::remove(dir / "fixdata.dat");
        OpenStudents({Graded("Adams Ann", '9'), Graded("Baker Bob", 'B'), Marker()}, 2);
        fakes.prompter.messages.clear();
        fakes.prompter.inputs = {c.typed};
        if (c.code)
            fakes.prompter.inputs.push_back(*c.code);
        fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_FALSE(Ends([&] { KeepOnlyGrades(ws); }));
        EXPECT_FALSE(std::filesystem::exists(dir / "fixdata.dat"));
        if (!c.code) {
            ASSERT_EQ(fakes.prompter.messages.size(), 1u);
            EXPECT_EQ(fakes.prompter.messages[0].text,
                      "No student is in the grades \"" + c.typed +
                          "\": keeping only these grades would remove every student. Nothing was changed.");
        }
    }
}

// Withdrawn is an upper-case "W" among the flags; a wrong code deletes
// nothing; the timers run again either way.
TEST_F(RecordRepairTest, DeleteWithdrawnNeedsTheCode) {
    struct Case {
        const char* code;
        std::vector<std::string> left;
        std::size_t exceptions;
    };
    const Case cases[] = {
        {"999", {"Adams Ann", "Baker Bob", "Chen Cy", "Dunn Di", "zzz zzz"}, 0},
        {"617", {"Adams Ann", "Dunn Di", "zzz zzz", "zzz zzz", "zzz zzz"}, 2},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir / std::string(kExceptionsFile));
        dir.Write("safeNet.bkp", "spare");
        OpenStudents({Graded("Adams Ann", '9', "A?????"), Graded("Baker Bob", '9', "?W????"),
                      Graded("Chen Cy", '9', "W?????"), Graded("Dunn Di", '9', "w?????"), Marker()},
                     4);
        timers.calls.clear();
        fakes.prompter.inputs = {std::string(c.code)};
        fakes.prompter.answers = {MsgAnswer::Ok};
        if (!std::string_view(c.code).starts_with("617"))
            fakes.prompter.answers.clear();
        const WithdrawnDeletion done = DeleteWithdrawnStudents(ws);
        EXPECT_EQ(NamesOnDisk(), c.left) << c.code;
        EXPECT_EQ(Lines(std::string(kExceptionsFile)).size(), c.exceptions);
        EXPECT_TRUE(fakes.prompter.prompts.back().masked);
        EXPECT_EQ(timers.calls.substr(timers.calls.size() - 6), "start ");
        if (done.ran) {
            EXPECT_EQ(done.deleted, 2);
            EXPECT_EQ(fakes.prompter.messages.back().text, " 2 records deleted");
            EXPECT_FALSE(std::filesystem::exists(dir / "safeNet.bkp"));
        } else {
            EXPECT_TRUE(fakes.prompter.messages.empty());
            EXPECT_TRUE(std::filesystem::exists(dir / "safeNet.bkp"));
        }
        fakes.prompter.answers.clear();
        fakes.prompter.messages.clear();
    }
}

TEST_F(RecordRepairTest, BlindDeleteChangesNothingForAnEntryThatIsNoRecord) {
    for (const char* typed : {"0", "", "abc", "-2", "9"}) {
        OpenStudents({Student("Adams Ann"), Student("Baker Bob"), Marker()}, 2);
        fakes.prompter.inputs = {std::string(typed)};
        EXPECT_FALSE(Ends([&] { BlindDelete(ws); })) << typed;
        EXPECT_TRUE(fakes.prompter.messages.empty()) << typed;
        EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Adams Ann", "Baker Bob", "zzz zzz"}));
    }
}

TEST_F(RecordRepairTest, BlindDeleteRemovesTheNamedRecordWithTheCode) {
    OpenStudents({Student("Adams Ann", "1"), Student("Baker Bob", "2"), Marker()}, 2);
    fakes.prompter.inputs = {std::string("1"), std::string("617")};
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    EXPECT_TRUE(Ends([&] { BlindDelete(ws); }));
    EXPECT_EQ(fakes.prompter.messages[0].title, "Adams, Ann");
    EXPECT_EQ(fakes.prompter.messages[1].text, "Please Relaunch VRS");
    EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"Baker Bob", "zzz zzz", "zzz zzz"}));
    EXPECT_EQ(Lines(std::string(kExceptionsFile)).size(), 1u);
}

TEST_F(RecordRepairTest, PhotoLinksNameEachStudentsPhoto) {
    OpenStudents({Student("Brown Ann", "4711"), Student("Cher", "12"), Marker()}, 2);
    EXPECT_TRUE(Ends([&] { WritePhotoLinks(ws); }));
    EXPECT_EQ(Lines("IDlink.txt"), (std::vector<std::string>{"4711,Brown_Ann.jpg", "12,Cher.jpg"}));
}

TEST_F(RecordRepairTest, RenumberGivesEachRecordItsNumberAndMarksTheFix) {
    OpenStudents({Student("Adams Ann", "77"), Student("Baker Bob"), Marker()}, 2);
    fakes.prompter.inputs = {std::string("999")};
    EXPECT_FALSE(Ends([&] { RenumberStudents(ws); }));
    EXPECT_EQ(TrimBlanks(OnDisk(1).StudentNumber()), "77");

    fakes.prompter.inputs = {std::string("617")};
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_TRUE(Ends([&] { RenumberStudents(ws); }));
    EXPECT_EQ(TrimBlanks(OnDisk(1).StudentNumber()), "1001");
    EXPECT_EQ(TrimBlanks(OnDisk(2).StudentNumber()), "1002");
    EXPECT_TRUE(std::filesystem::exists(dir / "qw.dat"));
}

// The renumbering and its "done" mark are one change: stopped at any of its
// writes, the next start finds every student renumbered and the mark made,
// or nothing changed.
TEST_F(RecordRepairTest, RenumberingStoppedAtAnyWriteIsWholeOrNone) {
    const StopPoints points = ExpectWholeOrNone(
        [&] {
            ws.store.students.Close();
            std::filesystem::remove(dir / "qw.dat");
            OpenStudents(
                {Student("Adams Ann", "77"), Student("Baker Bob", "78"), Student("Chen Cy"), Marker()}, 3);
        },
        [&] {
            fakes.prompter.inputs = {std::string("617")};
            RenumberStudents(ws);
        },
        [&] {
            return dir.Read("maindata.dat") +
                   (std::filesystem::exists(dir / "qw.dat") ? "fixed" : "not fixed");
        },
        {MsgAnswer::Ok});
    EXPECT_GE(points.writes, 3u);
    EXPECT_GT(points.finished, 0u);
    EXPECT_EQ(points.told,
              std::vector<std::string>{"The program stopped while it was renumbering the students. "
                                       "The renumbering was completed when the program started "
                                       "again."});
}

// The backup disk's student file becomes the spare copy, and a student it
// holds that the student file lacks comes back; a disk without the file
// changes nothing.
TEST_F(RecordRepairTest, LostRecordRecoveryBringsBackAStudentFromTheDisk) {
    OpenStudents({Student("Adams Ann", "1"), Marker()}, 1);
    std::filesystem::create_directory(dir / "media");
    ws.paths.RemovableFolder = dir / "media";
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok};
    EXPECT_FALSE(LostRecordRecovery(ws));
    EXPECT_EQ(fakes.prompter.messages.back().title, "File Not Found");
    EXPECT_FALSE(std::filesystem::exists(dir / "safeNet.bkp"));

    const std::string disk =
        Student("Adams Ann", "1").Bytes() + Student("Dunn Di", "4").Bytes() + Marker().Bytes();
    dir.Write("media/maindata.dat", disk);
    fakes.prompter.messages.clear();
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok,
                              MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok};
    EXPECT_TRUE(LostRecordRecovery(ws));
    EXPECT_EQ(dir.Read("safeNet.bkp"), disk);
    EXPECT_EQ(NamesOnDisk()[1], "Dunn Di");
    EXPECT_EQ(fakes.prompter.messages.back().text,
              "Now check to see if your missing record has been recovered.");
    const std::string log = dir.Read(std::string(kEventLogFile));
    EXPECT_NE(log.find("==== User has called Lost Data Recovery Routine ===="), std::string::npos);
    EXPECT_NE(log.find("Lost Data Recovery Routine was completed"), std::string::npos);
}

}  // namespace
}  // namespace varsen::test
