// The notes window keeps a shared note, and tells the publisher of it, only
// when the user changed it: a window only looked at, or closed while another
// workstation's newer edit was applied, writes and sends nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "store/Workspace.h"
#include "student/gui/frmComments.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// An editor workstation "ed" sharing the folder of `shared`, with a working
// folder of its own.
struct Editor {
    Editor(const fs::path& working, const fs::path& shared) {
        ws.platform = fakes.Wire();
        ws.StartUpTrace = false;
        ws.paths.WorkingDir = working;
        ws.paths.SharingPath = shared.string() + "/";
        ws.paths.NetUserStatus = "Edit";
        ws.paths.UserId = "ed";
        ws.dates.VRSDIR = "vrs26";
        ws.requests = &requests;
    }
    FakePlatform fakes;
    RecordingRequests requests;
    Workspace ws;
};

class frmCommentsTest : public ::testing::Test {
protected:
    frmCommentsTest() {
        fs::create_directories(dir / "s");
        fs::create_directories(dir / "e");
        fs::create_directories(dir / "shared");
    }
    fs::path NoteFile() const { return dir / "shared" / "NotesVRS26" / "1001" / "General.txt"; }
    std::string Note() const { return dir.Read("shared/NotesVRS26/1001/General.txt"); }

    // Opens the shared general note of student 1001 on `station`, runs
    // `whileOpen` on the window and closes it.
    static void OpenAndClose(Editor& station, const std::function<void(frmComments&)>& whileOpen) {
        StudentNoteRequest request;
        request.studentNumber = "1001";
        request.studentName = "Ann Baker";
        request.option = NoteOption::Shared;
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<frmComments*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            whileOpen(*window);
            window->close();
        });
        ASSERT_TRUE(ShowStudentNote(station.ws, request, nullptr));
    }

    TempDir dir;
    Editor s{dir / "s", dir / "shared"};
    Editor e{dir / "e", dir / "shared"};
};

TEST_F(frmCommentsTest, AWindowClosedWithoutAChangeKeepsANewerEditAndSendsNothing) {
    const NotePlace place{NoteFile().parent_path(), "General"};
    ASSERT_FALSE(SaveStudentNote(e.ws, "1001", place, "Called home.", NotePrint::Never).saved.empty());
    e.requests.sent.clear();

    // S opens the note; meanwhile E changes it; S closes its window untouched.
    OpenAndClose(s, [&](frmComments& window) {
        EXPECT_EQ(window.MyNotePad->toPlainText(), "Called home.");
        SaveStudentNote(e.ws, "1001", place, "Called home. Mother will call back.", NotePrint::Next);
    });
    EXPECT_TRUE(s.requests.sent.empty());
    EXPECT_EQ(dir.Read("shared/NotesVRS26/1001/General.nxt"), "Called home. Mother will call back.\r\n");
    EXPECT_FALSE(fs::exists(NoteFile()));

    // A note only looked at is not sent either.
    OpenAndClose(s, [](frmComments&) {});
    EXPECT_TRUE(s.requests.sent.empty());

    // A change to the text, or to the print option alone, is kept and sent.
    OpenAndClose(s, [](frmComments& window) { window.MyNotePad->setPlainText("Mother called back."); });
    ASSERT_EQ(s.requests.sent.size(), 1u);
    EXPECT_EQ(s.requests.sent[0].code, "CMT");
    EXPECT_EQ(dir.Read("shared/NotesVRS26/1001/General.nxt"), "Mother called back.\r\n");
    OpenAndClose(s, [](frmComments& window) { window.optAlways->setChecked(true); });
    EXPECT_EQ(s.requests.sent.size(), 2u);
    EXPECT_EQ(dir.Read("shared/NotesVRS26/1001/General.axt"), "Mother called back.\r\n");

    // A note saved empty and given back as the window opens is a change:
    // the publisher hears of it though nothing was typed.
    SaveStudentNote(e.ws, "1001", place, "", NotePrint::Never);
    s.fakes.prompter.answers = {MsgAnswer::Yes};
    OpenAndClose(
        s, [](frmComments& window) { EXPECT_EQ(window.MyNotePad->toPlainText(), "Mother called back."); });
    ASSERT_EQ(s.requests.sent.size(), 3u);
    EXPECT_EQ(s.requests.sent[2].code, "CMT");
    EXPECT_EQ(dir.Read("shared/NotesVRS26/1001/General.txt"), "Mother called back.\r\n");
}

// A note holding no-break spaces (which the files' code page holds) is read
// from its window as it stands: only opened and closed, it is neither
// rewritten nor sent; a line added keeps the rest as it was.
TEST_F(frmCommentsTest, ANoteWithNoBreakSpacesOnlyOpenedIsNeitherRewrittenNorSent) {
    const NotePlace place{NoteFile().parent_path(), "General"};
    for (const std::string text : {"Mme\xA0"
                                   "Dupont",
                                   "\xA0", "Line one\xA0\r\n\xA0line two\xA0"}) {
        SCOPED_TRACE(text);
        ASSERT_FALSE(SaveStudentNote(e.ws, "1001", place, text, NotePrint::Never).saved.empty());
        const std::string before = Note();
        s.requests.sent.clear();
        OpenAndClose(s, [](frmComments&) {});
        EXPECT_TRUE(s.requests.sent.empty());
        EXPECT_EQ(Note(), before);

        OpenAndClose(s, [](frmComments& window) {
            window.MyNotePad->moveCursor(QTextCursor::End);
            window.MyNotePad->insertPlainText(QStringLiteral("\nadded"));
        });
        EXPECT_EQ(s.requests.sent.size(), 1u);
        EXPECT_EQ(Note(), text + "\r\nadded\r\n");
    }
}

}  // namespace
}  // namespace varsen::test
