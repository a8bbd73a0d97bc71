#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Text.h"
#include "entry/EncoderFixture.h"
#include "entry/NotesStore.h"
#include "student/AddStudent.h"
#include "student/EditBio.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

class CountingRecordWindow : public RecordWindow {
public:
    void Video(Workspace&) override { ++shown; }
    void CloseRecordWindow(Workspace& ws) override {
        ++closed;
        ws.store.CurrentRecordNumber = 0;
    }
    int shown = 0;
    int closed = 0;
};

// Ann Baker (1001), Mary Ann Lane (1002) and Theo Moss (1003) on an editor
// workstation; the editor is open on Ann.
class EditBioTest : public EncoderFixture {
protected:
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
        requests.sent.clear();
        recordWindow.shown = recordWindow.closed = 0;
        fakes.prompter.messages.clear();
        fs::remove_all(dir / "exceptions.tmp");
        fs::remove_all(NotesOf("1001").parent_path());
        Open();
        ws.store.CurrentRecordNumber = 1;
        ws.store.CurrentStudent = OnDisk(1);
        view = OpenEditBio(ws);
    }
    EditBioResult Ok(const BioForm& form) { return EditBioOk(ws, view.recordNumber, view.form, form); }
    fs::path NotesOf(const std::string& number) const { return *StudentNotesFolder(ws, number); }
    void MakeNotes(const std::string& number) {
        fs::create_directories(NotesOf(number));
        std::ofstream(NotesOf(number) / "General.txt") << "note";
    }

    RecordingRequests requests;
    CountingRecordWindow recordWindow;
    EditBioView view;
};

TEST_F(EditBioTest, APhoneChangeIsWrittenAndOnlyAnEditorSendsIt) {
    struct Case {
        const char* role;
        std::vector<RecordingRequests::Sent> sent;
    };
    const std::vector<Case> cases = {
        {"Edit", {{"BIO", "u1", {"p[1001]555-0101"}}}},
        {"Publish", {}},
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
    form.name = "ann zane";
    form.grade = "x";
    const EditBioResult result = Ok(form);
    EXPECT_FALSE(result.close);
    EXPECT_EQ(result.warning, "Valid grades at Lakeside are: 678");
    EXPECT_EQ(NamesOnDisk()[2], "Zane Ann");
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
    EXPECT_EQ(requests.sent, (std::vector<RecordingRequests::Sent>{{"CID", "u1", {"1001", "5678"}},
                                                                   {"BIO", "u1", {"i[1001]5678"}}}));
    EXPECT_EQ(TrimBlanks(OnDisk(1).StudentNumber()), "5678");
    const std::vector<std::string> exceptions = Lines("exceptions.tmp");
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("5678"), std::string::npos);
}

// A number another student has, or whose notes folder exists already, is
// refused before anything is written, moved or sent.
TEST_F(EditBioTest, ANumberInUseIsRefusedWithNothingWrittenOrSent) {
    struct Case {
        const char* number;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"1002", "Please choose another student ID number, this one is used by Mary Ann Lane!"},
        {"2000",
         "The student number was not changed: the notes of student number 2000 would be mixed with "
         "the notes of Baker Ann."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Reset();
        MakeNotes("1001");
        MakeNotes("2000");
        const std::string before = dir.Read("maindata.dat");
        BioForm form = view.form;
        form.number = c.number;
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

TEST_F(EditBioTest, TheGradeBoxReadsGradesInsideTheSpanOnly) {
    struct Case {
        const char* box;
        std::optional<char> code;
    };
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
    fakes.prompter.inputs.push_back("618");
    EXPECT_FALSE(RemoveFromEditor(ws, view.recordNumber, "Ann Baker"));
    EXPECT_EQ(dir.Read("maindata.dat"), before);
    EXPECT_FALSE(fs::exists(dir / "exceptions.tmp"));
    EXPECT_TRUE(requests.sent.empty());

    fakes.prompter.inputs.push_back("617");
    ASSERT_TRUE(RemoveFromEditor(ws, view.recordNumber, "Ann Baker"));
    EXPECT_TRUE(fakes.prompter.prompts.back().masked);
    EXPECT_EQ(ws.store.RecordCount, 2);
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    const std::vector<std::string> names = NamesOnDisk();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"Lane Mary Ann", "Moss Theo", "zzz zzz"}));
    EXPECT_EQ(Lines("exceptions.tmp").size(), 1u);
    EXPECT_EQ(requests.sent, (std::vector<RecordingRequests::Sent>{{"BIO", "u1", {"X[1001]1001      "}}}));
    EXPECT_EQ(recordWindow.closed, 1);
    EXPECT_TRUE(timers.calls.ends_with("start "));
}

}  // namespace
}  // namespace varsen::test
