/*
 * Drives the editor's student data dialog against real files in a scratch folder. Ok hands
 * EditBioOk the form as opened together with an edited copy, and the outcome is read from the
 * returned result, the record on disk, the recorded requests, exceptions.tmp and the notes
 * folders. Tests whose table rows write files call Reset again for each row, and it must run
 * before a row lays out its notes, role or answers. The grade, flag list and removal tests call
 * their functions directly, without going through Ok.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "entry/EncoderFixture.h"
#include "entry/NotesStore.h"
#include "store/changes/Requests.h"
#include "student/AddStudent.h"
#include "student/EditBio.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// Ann Baker (1001), Mary Ann Lane (1002) and Theo Moss (1003) on an editor
// workstation; the editor is open on Ann.
class EditBioTest : public EncoderFixture {
protected:
    // Reset comes last because it opens the dialog from ws, so the grade span, role, user and
    // request sender have to be in place by then.
    void SetUp() override {
        EncoderFixture::SetUp();
        ws.settings.GradeSpan = "678";
        ws.settings.SchoolName = "Lakeside";
        ws.paths.NetUserStatus = "Edit";
        ws.paths.UserId = "u1";
        ws.requests = &requests;
        ws.recordWindow = &recordWindow;
        Reset();
    }
    // The files as they were at the start, nothing sent, the editor open on Ann.
    void Reset() {
        // Reset leaves the role and the queued prompter answers alone; a case that depends on
        // either sets it after this call.
        requests.sent.clear();
        recordWindow.shown = recordWindow.closed = 0;
        fakes.prompter.messages.clear();
        fs::remove_all(dir / "exceptions.tmp");
        // A run stopped halfway can leave a journal. It goes before Open, so that one case's
        // unfinished change cannot reach the next.
        fs::remove_all(dir / "maindata.journal");
        // The parent goes, not just the folder of 1001, because other cases create or move notes
        // under numbers such as 2000 and 5678.
        fs::remove_all(NotesOf("1001").parent_path());
        Open();
        ws.store.CurrentRecordNumber = 1;
        // Read after Open, so that the current student and the view opened next match the restored
        // files and not the edits of the case before.
        ws.store.CurrentStudent = OnDisk(1);
        view = OpenEditBio(ws);
    }
    // A test states its change by altering fields in a copy of view.form; view.form itself must
    // stay untouched, since it goes in as the state the dialog opened with.
    EditBioResult Ok(const BioForm& form) { return EditBioOk(ws, view.recordNumber, view.form, form); }
    // The number must be one StudentNotesFolder yields a folder for, because the result is
    // dereferenced at once. The folder itself need not exist.
    fs::path NotesOf(const std::string& number) const { return *StudentNotesFolder(ws, number); }
    void MakeNotes(const std::string& number) {
        fs::create_directories(NotesOf(number));
        // The stream is a temporary, so the note is flushed and closed at the end of this
        // statement, before a test moves or looks for it.
        std::ofstream(NotesOf(number) / "General.txt") << "note";
    }

    // The fixture owns these two and ws holds only their addresses, so what the dialog sends or
    // shows through ws can be counted here.
    RecordingRequests requests;
    CountingRecordWindow recordWindow;
    EditBioView view;
};

// The publisher's own change goes as a request too: whoever publishes next
// applies it once.
TEST_F(EditBioTest, APhoneChangeIsWrittenAndSentAsARequest) {
    struct Case {
        const char* role;
        std::vector<RecordingRequests::Sent> sent;
    };
    // The empty role separates writing from sending: its phone still reaches the disk with edit
    // mark C and the record window is still shown, but no request goes out.
    const std::vector<Case> cases = {
        {"Edit", {{"BIO", "u1", {"p[1001]555-0101"}}}},
        {"Publish", {{"BIO", "u1", {"p[1001]555-0101"}}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        Reset();
        ws.paths.NetUserStatus = c.role;
        BioForm form = view.form;
        form.phone = "555-0101";
        const EditBioResult result = Ok(form);
        EXPECT_TRUE(result.close);
        EXPECT_EQ(requests.sent, c.sent);
        EXPECT_EQ(TrimBlanks(OnDisk(1).Phone()), "555-0101");
        EXPECT_EQ(OnDisk(1).EditMark(), "C");
        EXPECT_EQ(recordWindow.shown, 1);
    }
}

// A rename swaps the name into stored order and moves the record into its
// place; a refusal later on keeps what was written before it.
TEST_F(EditBioTest, ARenameIsKeptWhenALaterFieldIsRefused) {
    BioForm form = view.form;
    // Typed given name first, "ann zane" is stored as "Zane Ann". That sorts behind Lane and Moss,
    // so the record goes from 1 to 3, which is index 2 in NamesOnDisk.
    form.name = "ann zane";
    // The grade is checked after the name has been handled, so this refusal arrives when the
    // rename is already on disk and sent. Nothing rolls it back.
    form.grade = "x";
    const EditBioResult result = Ok(form);
    EXPECT_FALSE(result.close);
    EXPECT_EQ(result.warning, "Valid grades at Lakeside are: 678");
    EXPECT_EQ(NamesOnDisk()[2], "Zane Ann");
    // The dialog stays open after the refusal and needs the new number: record 1 now belongs to
    // the next student in name order.
    EXPECT_EQ(result.recordNumber, 3);
    EXPECT_EQ(requests.sent, (std::vector<RecordingRequests::Sent>{{"BIO", "u1", {"n[1001]Zane Ann"}}}));
    EXPECT_EQ(Lines("exceptions.tmp").size(), 1u);
}

TEST_F(EditBioTest, ANumberChangeTakesTheNotesAlongAndTellsThePublisher) {
    MakeNotes("1001");
    BioForm form = view.form;
    form.number = "5678";
    EXPECT_TRUE(Ok(form).close);
    EXPECT_TRUE(fs::exists(NotesOf("5678") / "General.txt"));
    EXPECT_FALSE(fs::exists(NotesOf("1001")));
    // The order is part of the check: CID with both numbers goes first, then BIO, which still
    // names the student by the old number 1001 in its brackets.
    EXPECT_EQ(requests.sent, (std::vector<RecordingRequests::Sent>{{"CID", "u1", {"1001", "5678"}},
                                                                   {"BIO", "u1", {"i[1001]5678"}}}));
    EXPECT_EQ(TrimBlanks(OnDisk(1).StudentNumber()), "5678");
    // The number the student leaves and the one it takes.
    const std::vector<std::string> exceptions = Lines("exceptions.tmp");
    ASSERT_EQ(exceptions.size(), 2u);
    EXPECT_NE(exceptions[0].find("1001"), std::string::npos);
    EXPECT_NE(exceptions[1].find("5678"), std::string::npos);
}

// A number another student has, or whose notes folder exists already, is
// refused before anything is written, moved or sent.
TEST_F(EditBioTest, ANumberInUseIsRefusedWithNothingWrittenOrSent) {
    struct Case {
        const char* number;
        const char* message;
    };
    // The two rows fail for different reasons. 1002 belongs to another student's record; 2000
    // belongs to no student, and only its existing notes folder stands in the way.
    const std::vector<Case> cases = {
        {"1002", "Please choose another student ID number, this one is used by Mary Ann Lane!"},
        {"2000",
         "The student number was not changed: the notes of student number 2000 would be mixed with "
         "the notes of Baker Ann."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Reset();
        // Both folders are made after Reset, which would delete them. The one for 1001 gives the
        // change something to move, so the check that its note is still there has a meaning.
        MakeNotes("1001");
        MakeNotes("2000");
        const std::string before = dir.Read("maindata.dat");
        BioForm form = view.form;
        form.number = c.number;
        // Unlike the warnings returned in the result, this refusal is shown in a message box,
        // which takes the queued answer.
        fakes.prompter.answers.push_back(MsgAnswer::Ok);
        const EditBioResult result = Ok(form);
        EXPECT_FALSE(result.close);
        EXPECT_EQ(result.focus, BioBox::Number);
        EXPECT_EQ(MessageTexts().back(), c.message);
        EXPECT_EQ(dir.Read("maindata.dat"), before);
        EXPECT_TRUE(requests.sent.empty());
        EXPECT_TRUE(fs::exists(NotesOf("1001") / "General.txt"));
        EXPECT_FALSE(fs::exists(dir / "exceptions.tmp"));
    }
}

// Text typed into a box that its field, the request or the notes folder
// could not hold as typed is refused with the box's message; nothing is
// written or sent.
TEST_F(EditBioTest, GarbageTypedIntoABoxIsRefusedAndNothingIsWritten) {
    // All digits, so in the number box only the length can be at fault.
    const std::string huge(5000, '7');
    const std::string phoneControl(kPhoneControlWarning), numberControl(kNumberControlWarning),
        numberLong(kNumberTooLongWarning), ethnicLong(kEthnicTooLongWarning),
        ethnicCharacters(kEthnicCharactersWarning), notADate(kDataSinceDateWarning),
        afterToday(kDataSinceAfterTodayWarning), outsideYear(kDataSinceOutsideYearWarning);
    struct Case {
        const char* what;
        // A pointer to member lets each row name the box it types into, so one loop serves all
        // four fields.
        std::string BioForm::*field;
        BioBox box;
        std::string typed;
        std::string warning;
    };
    // The rows also fix the order of the checks. In the ethnic box "%s%n", four characters, is
    // refused for length, while "%s", two characters, passes the length check and is refused for
    // its characters. "1-1-1" reads as a date and fails only on the year. Ages count back from
    // today, so GridDate(-1) is tomorrow.
    const std::vector<Case> cases = {
        {"phone tab", &BioForm::phone, BioBox::Phone, "555\t0101", phoneControl},
        {"phone CR LF", &BioForm::phone, BioBox::Phone, "555\r\n0101", phoneControl},
        {"phone control", &BioForm::phone, BioBox::Phone, std::string("555\x01"), phoneControl},
        {"number tab", &BioForm::number, BioBox::Number, "12\t34", numberControl},
        {"number CR LF", &BioForm::number, BioBox::Number, "12\r\n34", numberControl},
        {"number huge", &BioForm::number, BioBox::Number, huge, numberLong},
        {"number eleven", &BioForm::number, BioBox::Number, "12345678901", numberLong},
        {"ethnic huge", &BioForm::ethnic, BioBox::Ethnic, huge, ethnicLong},
        {"ethnic format", &BioForm::ethnic, BioBox::Ethnic, "%s%n", ethnicLong},
        {"ethnic negative", &BioForm::ethnic, BioBox::Ethnic, "-1", ethnicCharacters},
        {"ethnic tab", &BioForm::ethnic, BioBox::Ethnic, "\t", ethnicCharacters},
        {"ethnic CR LF", &BioForm::ethnic, BioBox::Ethnic, "\r\n", ethnicCharacters},
        {"ethnic non-ASCII", &BioForm::ethnic, BioBox::Ethnic, "\xe9", ethnicCharacters},
        {"ethnic percent", &BioForm::ethnic, BioBox::Ethnic, "%s", ethnicCharacters},
        {"date empty", &BioForm::date, BioBox::Date, "", notADate},
        {"date huge", &BioForm::date, BioBox::Date, huge, notADate},
        {"date negative", &BioForm::date, BioBox::Date, "-1", notADate},
        {"date format", &BioForm::date, BioBox::Date, "%s%n", notADate},
        {"date tab", &BioForm::date, BioBox::Date, "\t", notADate},
        {"date CR LF", &BioForm::date, BioBox::Date, "\r\n", notADate},
        {"date non-ASCII", &BioForm::date, BioBox::Date, "\xe9t\xe9", notADate},
        {"date 1-1-1", &BioForm::date, BioBox::Date, "1-1-1", outsideYear},
        {"date tomorrow", &BioForm::date, BioBox::Date, GridDate(-1), afterToday},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        const std::string before = dir.Read("maindata.dat");
        BioForm form = view.form;
        // Reads as form.*(c.field): the dot in c.field binds tighter than the pointer-to-member
        // operator.
        form.*c.field = c.typed;
        const EditBioResult result = Ok(form);
        EXPECT_FALSE(result.close);
        EXPECT_EQ(result.warning, c.warning);
        EXPECT_EQ(result.focus, c.box);
        EXPECT_EQ(dir.Read("maindata.dat"), before);
        EXPECT_TRUE(requests.sent.empty());
        EXPECT_FALSE(fs::exists(dir / "exceptions.tmp"));
    }
}

// What the fields hold as typed is taken: text of no harm, a code in capitals
// and a date of the open year up to today.
TEST_F(EditBioTest, TextTheFieldsHoldAsTypedIsTaken) {
    struct Case {
        const char* what;
        std::string BioForm::*field;
        std::string typed;
        std::string (StudentRecord::*stored)() const;
        std::string expected;
    };
    // Phone is compared with its padding: "%s%n" plus ten blanks fills the fourteen characters of
    // the field. Ten digits are the longest number taken, as eleven are refused in the test above.
    // " h1 " loses its blanks before its length counts, and is stored in capitals.
    const std::vector<Case> cases = {
        {"phone format", &BioForm::phone, "%s%n", &StudentRecord::Phone, "%s%n          "},
        {"phone non-ASCII", &BioForm::phone, "\xe9t\xe9", &StudentRecord::Phone, "\xe9t\xe9           "},
        {"number ten", &BioForm::number, "1234567890", &StudentRecord::StudentNumber, "1234567890"},
        {"ethnic lower", &BioForm::ethnic, " h1 ", &StudentRecord::EthnicCode, "H1"},
        {"ethnic none", &BioForm::ethnic, "??", &StudentRecord::EthnicCode, "??"},
        {"date three days back", &BioForm::date, GridDate(3), &StudentRecord::DataSinceCode, Day(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        BioForm form = view.form;
        form.*c.field = c.typed;
        const EditBioResult result = Ok(form);
        EXPECT_TRUE(result.close) << result.warning;
        // The outer parentheses are needed, because a call binds tighter than the
        // pointer-to-member operator.
        EXPECT_EQ((OnDisk(1).*c.stored)(), c.expected);
    }
}

// A change goes to the publisher only once its record is written, or the
// journal that the next start finishes it from (a number change, whose
// notes folder and exceptions line go with it): stopped at each of its
// writes in turn and started again, the editor has sent nothing unless the
// record on disk holds the change.
TEST_F(EditBioTest, AChangeIsSentOnlyOnceItsRecordIsWritten) {
    struct Case {
        const char* name;
        std::function<void(BioForm&)> change;
        std::function<bool(const StudentRecord&)> written;
    };
    // The roll row types the staff code "def" but looks for "cd", the key under which the record
    // stores that staff member.
    const std::vector<Case> cases = {
        {"phone", [](BioForm& f) { f.phone = "555-0101"; },
         [](const StudentRecord& s) { return TrimBlanks(s.Phone()) == "555-0101"; }},
        {"roll", [](BioForm& f) { f.roll = "def"; },
         [](const StudentRecord& s) { return s.RollStaffKey() == "cd"; }},
        {"grade", [](BioForm& f) { f.grade = "8"; },
         [](const StudentRecord& s) { return s.GradeCode() == "8"; }},
        {"ethnic", [](BioForm& f) { f.ethnic = "H"; },
         [](const StudentRecord& s) { return TrimBlanks(s.EthnicCode()) == "H"; }},
        {"number", [](BioForm& f) { f.number = "5678"; },
         [](const StudentRecord& s) { return TrimBlanks(s.StudentNumber()) == "5678"; }},
    };
    // Makes one change from fresh files, stops it after the given number of writes, lets the next
    // start do its recovery, and returns how many writes were seen. The disk and requests.sent are
    // left for the caller to inspect.
    auto run = [&](const Case& c, std::size_t writes) {
        Reset();
        MakeNotes("1001");
        // assign replaces the whole queue, so answers a stopped run never used do not pile up for
        // the next one.
        fakes.prompter.answers.assign(4, MsgAnswer::Ok);
        BioForm form = view.form;
        c.change(form);
        std::size_t seen = 0;
        {
            // The inner block ends the write limit before NextStart, so that the recovery itself
            // is not stopped. The count has to be read while the object still exists.
            CrashAfterWritesForTesting crash(writes);
            Ends([&] { Ok(form); });
            seen = crash.WritesSeen();
        }
        NextStart();
        return seen;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A limit of 1000 lets the change run to its end. The two asserts confirm that it was
        // written and sent, without which the stops below would prove nothing.
        const std::size_t writes = run(c, 1000);
        ASSERT_TRUE(c.written(OnDisk(1)));
        ASSERT_FALSE(requests.sent.empty());
        // With four writes, for example, the stops would come after 0, 1, 2 and 3 of them;
        // stopping after all four would be the full run again.
        for (std::size_t k = 0; k < writes; ++k) {
            run(c, k);
            // The check runs one way: a change missing from the disk must not have been sent. A
            // change found on disk makes no demand here about its request.
            if (!c.written(OnDisk(1))) {
                EXPECT_TRUE(requests.sent.empty()) << "stopped after " << k << " writes";
            }
        }
    }
}

TEST_F(EditBioTest, TheGradeBoxReadsGradesInsideTheSpanOnly) {
    struct Case {
        const char* box;
        std::optional<char> code;
    };
    // Blanks around a grade are dropped, small letters count as capitals, and "12" comes back as
    // the single character C. "5" is a well-formed grade, but the span passed below does not hold
    // it.
    const std::vector<Case> cases = {{"7", '7'},         {" 8 ", '8'},        {"a", 'A'},
                                     {"B", 'B'},         {"12", 'C'},         {"k", 'K'},
                                     {"", std::nullopt}, {"x", std::nullopt}, {"13", std::nullopt},
                                     {"5", std::nullopt}};  // outside the span
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        EXPECT_EQ(GradeCodeOf(c.box, "K678ABC"), c.code);
    }
}

// The list offers the groups the flag file counts, and the lock on level
// Four; a double click takes a letter out of the register or puts it in.
TEST_F(EditBioTest, TheGroupListTogglesLettersOfTheRegister) {
    // The first line counts two groups, so the third line, X, is not offered. The lock line is not
    // in the file; FlagListLines adds it at the end.
    dir.Write("flag.dat", " 2\r\nW-Withdrawn Students\r\n?-Whole School\r\nX-not counted\r\n");
    EXPECT_EQ(FlagListLines(ws),
              (std::vector<std::string>{"W-Withdrawn Students", "?-Whole School", "+-Locked on VR4"}));
    struct Case {
        const char* flags;
        const char* line;
        const char* after;
    };
    const std::vector<Case> cases = {{"??????", "W-Withdrawn Students", "W?????"},
                                     {"!W????", "W-Withdrawn Students", "!?????"},
                                     {"ABCDEF", "+-Locked on VR4", "ABCDEF"},
                                     {"A?????", "+-Locked on VR4", "A+????"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flags) + " " + c.line);
        EXPECT_EQ(ToggleFlag(c.flags, c.line), c.after);
    }
}

TEST_F(EditBioTest, AWrongCodeRemovesNothingAndTheRightOneRemovesTheStudentOnce) {
    const std::string before = dir.Read("maindata.dat");
    // The wrong code goes first, while the student is still there, so that the unchanged files can
    // be put down to the code alone.
    fakes.prompter.inputs.push_back("618");
    EXPECT_FALSE(RemoveFromEditor(ws, view.recordNumber, "Ann Baker"));
    EXPECT_EQ(dir.Read("maindata.dat"), before);
    EXPECT_FALSE(fs::exists(dir / "exceptions.tmp"));
    EXPECT_TRUE(requests.sent.empty());

    fakes.prompter.inputs.push_back("617");
    ASSERT_TRUE(RemoveFromEditor(ws, view.recordNumber, "Ann Baker"));
    EXPECT_TRUE(fakes.prompter.prompts.back().masked);
    EXPECT_EQ(ws.store.RecordCount, 2);
    // Zero means that no record is current; record 1 now holds Lane, so keeping the old number
    // would point at another student.
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    // The records behind the removed one move up by one, and the freed third place is filled with
    // "zzz zzz" instead of the file being cut.
    const std::vector<std::string> names = NamesOnDisk();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"Lane Mary Ann", "Moss Theo", "zzz zzz"}));
    EXPECT_EQ(Lines("exceptions.tmp").size(), 1u);
    // The student number after the brackets is sent at its full field width: 1001 and six blanks
    // make ten characters.
    EXPECT_EQ(requests.sent, (std::vector<RecordingRequests::Sent>{{"BIO", "u1", {"X[1001]1001      "}}}));
    EXPECT_EQ(recordWindow.closed, 1);
    EXPECT_TRUE(timers.calls.ends_with("start "));
}

// A contributor adds students and edits their data but removes none, even
// with the verification code.
TEST_F(EditBioTest, AContributorRemovesNoStudent) {
    ws.paths.NetUserStatus = "Contribute";
    const std::string before = dir.Read("maindata.dat");
    // The code is the one that succeeds in the test above, so only the role can be the reason for
    // the refusal.
    fakes.prompter.inputs.push_back("617");
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_FALSE(RemoveFromEditor(ws, view.recordNumber, "Ann Baker"));
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, PrivilegeExceededText("Contribute"));
    EXPECT_EQ(dir.Read("maindata.dat"), before);
    EXPECT_EQ(ws.store.RecordCount, 3);
    EXPECT_TRUE(requests.sent.empty());
}

}  // namespace
}  // namespace varsen::test
