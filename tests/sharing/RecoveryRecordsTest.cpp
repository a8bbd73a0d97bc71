#include <gtest/gtest.h>

#include "SharingFixture.h"
#include "base/WorkFiles.h"
#include "sharing/requests/RecoveryRecords.h"
#include "sharing/requests/RequestFile.h"
#include "store/JournalFormat.h"

namespace varsen::test {
namespace {

// The editor "ed" compares its student file with the publisher's list; the
// contributor "con" and the subscriber "sub" are signed on.
class RecoveryRecordsTest : public SharingFixture {
protected:
    void SetUp() override {
        SharingFixture::SetUp();
        editor.dates.VRSDIR = "vrs08";
        editor.paths.BasePath = dir.Path();
        dir.Write("ed/pubseq.dat", "AJ5\r\n08-15-08\r\n");
        LaunchedDaysAgo(0);
        for (const std::string& marker :
             {EditorStation() + ".act", std::string("con.act"), std::string("sub.tkl")})
            Leave(marker, {});
    }
    void LaunchedDaysAgo(int days) {
        const std::string date = "10/" + std::to_string(15 - days) + "/2008";
        dir.Write("ed/date.dat", date + "\r\n" + date + "\r\n");
    }
    void WriteEditorStudents(const std::vector<StudentRecord>& records) {
        std::string bytes;
        for (const StudentRecord& r : records)
            bytes += r.Bytes();
        dir.Write("ed/maindata.dat", bytes);
    }
    void WriteList(const std::vector<std::string>& numbers) { Leave("FullHouse.vrs08", numbers); }
    // The two records of a posted student.
    std::pair<StudentRecord, StudentRecord> Posted(const std::string& number) const {
        const std::string bytes = dir.Read("shared/" + number + ".s0s");
        EXPECT_EQ(bytes.size(), 2 * kStudentRecordLength);
        return {StudentRecord(bytes.substr(0, kStudentRecordLength)),
                StudentRecord(bytes.substr(kStudentRecordLength))};
    }
    std::set<std::string> SharedNames() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(shared()))
            names.insert(e.path().filename().string());
        return names;
    }
};

TEST_F(RecoveryRecordsTest, StudentsTheListLacksArePostedOnceAndTheOtherStationsAsked) {
    StudentRecord owed = Student("Cole Ava", "1002");
    owed.SetConsequenceByte(0x21);
    owed.SetStageMarks("a\\\\");
    StudentRecord changedOnRequest = Student("Dunn Eli", "1004");
    changedOnRequest.SetEditMark("W");
    WriteEditorStudents({Student("Baker Ann", "1001"), owed, Student("Moss Theo", "1003"), changedOnRequest,
                         Student("Pike Roy", "1005"), Student("Ward Zoe", "2000"), Marker(),
                         Student("Past Marker", "3000")});
    // The list stands in its own order and ends before the last students.
    WriteList({"1003      ", "1001      ", "1005      "});
    Leave("exceptions.tmp", {"AJ,1005      ,Pike Roy", "AA,AA,AA"});

    DDRS(editor);
    EXPECT_EQ(editor.store.RecordCount, 8);
    const auto [label, student] = Posted("1002");
    EXPECT_EQ(TrimBlanks(label.StudentName()), "AJ5");
    EXPECT_EQ(label.History(), owed.History());
    EXPECT_EQ(student.StudentName(), owed.StudentName());
    EXPECT_EQ(student.ConsequenceByte(), 0x20);
    EXPECT_EQ(student.StageMarks(), "a/\\");
    EXPECT_TRUE(InShared("2000.s0s"));
    // One question for each student posted and each other workstation,
    // naming the sequence and the student; none to itself.
    for (const char* station : {"con", "sub"}) {
        for (const char* number : {"1002", "2000"}) {
            EXPECT_EQ(SharedLines(std::string(station) + "+" + number + ".pgg"),
                      (std::vector<std::string>{"AJ5", number}));
        }
    }
    const std::set<std::string> posted{
        "1002.s0s",     "2000.s0s",     "FullHouse.vrs08",        "exceptions.tmp",
        "con.act",      "sub.tkl",      EditorStation() + ".act", "con+1002.pgg",
        "con+2000.pgg", "sub+1002.pgg", "sub+2000.pgg",           "cntrl.csv",
        "pat.pub"};
    EXPECT_EQ(SharedNames(), posted);
    EXPECT_EQ(Lines("ed/FullHouse.dat"),
              (std::vector<std::string>{"1003      ", "1001      ", "1005      "}));

    // A student posted already is not posted again, whatever stands there.
    dir.Write("shared/1002.s0s", "taken");
    RemoveFile(shared() / "con+1002.pgg");
    DDRS(editor);
    EXPECT_EQ(dir.Read("shared/1002.s0s"), "taken");
    EXPECT_FALSE(InShared("con+1002.pgg"));
}

// The exceptions file ends with its end line where it was last pruned; a
// student removed, renamed or renumbered since is named after it, and is no
// student the publisher lost either.
TEST_F(RecoveryRecordsTest, AStudentNamedInTheExceptionsAfterTheirEndLineIsNotPosted) {
    WriteEditorStudents({Student("Baker Ann", "1001"), Student("Ward Zoe", "2000"), Marker()});
    WriteList({"1001      "});
    Leave("exceptions.tmp", {"AJ,1005      ,Pike Roy", "AA,AA,AA", "AJ,2000      ,Ward Zoe"});
    DDRS(editor);
    EXPECT_FALSE(InShared("2000.s0s"));
}

// A student this workstation added, or whose number it changed, and sent to
// the publisher reaches it as a request; posting it again would add it
// twice. Whichever name the request file bears (being appended to,
// waiting, being read, set aside by an older check).
TEST_F(RecoveryRecordsTest, AStudentStillSentAsANewStudentOrANewNumberIsNotPosted) {
    const std::vector<std::pair<const char*, std::vector<std::string>>> sent{
        {"a new student", {EditorLine("ADD", "ed", {"Ward Zoe", "7", "", "2000", "abc", "def", ""})}},
        {"a number change", {EditorLine("BIO", "ed", {"i[1009]2000"})}},
        {"two number changes",
         {EditorLine("BIO", "ed", {"i[1009]1500"}), EditorLine("BIO", "ed", {"i[1500]2000"})}},
        {"a new student renumbered",
         {EditorLine("ADD", "ed", {"Ward Zoe", "7", "", "1009", "abc", "def", ""}),
          EditorLine("BIO", "ed", {"i[1009]2000"})}},
    };
    // The editor's own outbox holds requests not yet sent (the shared folder
    // failed, or a stop came before the send).
    const std::string outbox = "ed/" + std::string(kRequestOutboxFile);
    for (const char* waiting : {"ed.rex", "ed.req", "ed.rxx", "ed.rxx.old", "the outbox"}) {
        for (const auto& [what, lines] : sent) {
            SCOPED_TRACE(std::string(what) + " in " + waiting);
            for (const char* posted : {"1002.s0s", "2000.s0s"})
                RemoveFile(shared() / posted);
            WriteEditorStudents({Student("Baker Ann", "1001"), Student("Cole Ava", "1002"),
                                 Student("Ward Zoe", "2000"), Marker()});
            WriteList({"1001"});
            if (std::string_view(waiting) == "the outbox") {
                std::string file;
                int n = 0;
                for (const std::string& line : lines) {
                    const RequestLine read = ReadRequestLine(line).request.value();
                    file += OutboxLine({"a1b2c3-" + std::to_string(++n), read.date, read.time, read.code,
                                        read.senderId, read.payload}) +
                            "\r\n";
                }
                dir.Write(outbox, file);
            } else {
                std::vector<std::string> file{"Request"};
                file.insert(file.end(), lines.begin(), lines.end());
                Leave(waiting, file);
            }
            DDRS(editor);
            EXPECT_TRUE(InShared("1002.s0s"));
            EXPECT_FALSE(InShared("2000.s0s"));
            RemoveFile(shared() / waiting);
            RemoveFile(dir / outbox);
        }
    }
}

TEST_F(RecoveryRecordsTest, NothingIsComparedWhenTheWorkstationMayNotOffer) {
    struct Case {
        const char* what;
        std::function<void()> set;
        const char* traced;
    };
    const std::vector<Case> cases = {
        {"switched off", [this] { Leave("DDRS.OFF", {"10/15/2008"}); },
         "ddrs.off exits we are going to do a quick return"},
        {"record open", [this] { editor.store.CurrentRecordNumber = 2; },
         "Record>0 so we are jumping out of DDRS .... Record=2"},
        {"seven days away", [this] { LaunchedDaysAgo(7); },
         "User has not logged on in 7 days ...we will exit sub DDRS now."},
        {"no launch date", [this] { RemoveFile(dir / "ed/date.dat"); }, "date.dat could not be read"},
        {"a list naming nobody",
         [this] {
             WriteList({"", "  "});
         },
         "FullHouse.dat names no student: nothing compared"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LaunchedDaysAgo(0);
        WriteEditorStudents({Student("Baker Ann", "1001"), Student("Cole Ava", "1002"), Marker()});
        WriteList({"1001"});
        c.set();
        editor.StartUpTrace = true;
        DDRS(editor);
        EXPECT_FALSE(InShared("1002.s0s"));
        EXPECT_FALSE(InShared("con+1002.pgg"));
        EXPECT_NE(dir.Read("StartUp.log").find(c.traced), std::string::npos);
        editor.store.CurrentRecordNumber = 0;
        RemoveFile(shared() / "DDRS.OFF");
        RemoveFile(dir / "StartUp.log");
    }
    // Six days away still offers.
    LaunchedDaysAgo(6);
    WriteList({"1001"});
    DDRS(editor);
    EXPECT_TRUE(InShared("1002.s0s"));
}

}  // namespace
}  // namespace varsen::test
