// A multi-line box gives its text as it holds it: a no-break space stays one
// (the files' code page holds it), only the box's own breaks become line
// ends. A note only opened and closed is neither rewritten nor sent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "platform/gui/QtText.h"
#include "printing/gui/frmAwardSlip.h"
#include "store/Workspace.h"
#include "student/gui/frmComments.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// The texts of the sweep, each as cp1252 bytes: no-break spaces alone,
// beside line ends, at either end, and with the other signs cp1252 holds.
const std::vector<std::string> kNbspTexts = {
    "Mme\xA0"
    "Dupont",
    "\xA0",
    "Line one\xA0\r\n\xA0line two",
    "a\xA0\xA0"
    "b\r\n\r\nc",
    "Zo\xEB O'Brien\xA0\x80 5,\xA0"
    "50\r\nend\xA0",
};

// The box's text, as a window reads it before it stores it.
TEST(MultiLineBoxText, TheBoxGivesItsTextAsItHoldsIt) {
    for (const std::string& text : kNbspTexts) {
        SCOPED_TRACE(text);
        QPlainTextEdit box;
        box.setPlainText(ToQtLines(text));
        TypedText typed;
        std::string read = typed(&box);
        EXPECT_TRUE(typed.Held());
        std::string expected = text;
        for (std::size_t at = expected.find("\r\n"); at != std::string::npos; at = expected.find("\r\n", at))
            expected.erase(at, 1);
        EXPECT_EQ(read, expected);
    }
}

// An editor workstation sharing `shared`, with a working folder of its own.
struct NoteStation {
    NoteStation(const fs::path& working, const fs::path& shared) {
        ws.platform = fakes.Wire();
        ws.StartUpTrace = false;
        ws.paths.WorkingDir = working;
        ws.paths.SharingPath = shared.string() + "/";
        ws.paths.NetUserStatus = "Edit";
        ws.paths.UserId = "ed";
        ws.dates.VRSDIR = "vrs26";
        ws.requests = &requests;
        fs::create_directories(working);
    }
    FakePlatform fakes;
    RecordingRequests requests;
    Workspace ws;
};

// Opens the shared general note of student 1001, runs `whileOpen` on the
// window and closes it.
void OpenAndCloseNote(NoteStation& station, const std::function<void(frmComments&)>& whileOpen) {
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

TEST(MultiLineBoxText, ANoteOnlyOpenedAndClosedIsNeitherRewrittenNorSent) {
    TempDir dir;
    fs::create_directories(dir / "shared");
    NoteStation station(dir / "s", dir / "shared");
    const NotePlace place{dir / "shared" / "NotesVRS26" / "1001", "General"};
    for (const std::string& text : kNbspTexts) {
        SCOPED_TRACE(text);
        const fs::path written = SaveStudentNote(station.ws, "1001", place, text, NotePrint::Never).saved;
        ASSERT_FALSE(written.empty());
        const std::string before = dir.Read(fs::relative(written, dir.Path()).string());
        station.requests.sent.clear();

        OpenAndCloseNote(station, [](frmComments&) {});
        EXPECT_TRUE(station.requests.sent.empty());
        EXPECT_EQ(dir.Read(fs::relative(written, dir.Path()).string()), before);

        // A line added keeps the rest as it was.
        OpenAndCloseNote(station, [](frmComments& window) {
            window.MyNotePad->moveCursor(QTextCursor::End);
            window.MyNotePad->insertPlainText(QStringLiteral("\nadded"));
        });
        ASSERT_EQ(station.requests.sent.size(), 1u);
        EXPECT_EQ(dir.Read("shared/NotesVRS26/1001/General.txt"), text + "\r\nadded\r\n");
    }
}

// The award slip's texts are kept with their no-break spaces.
TEST(MultiLineBoxText, TheAwardSlipTextsKeepTheirNoBreakSpaces) {
    FakePlatform fakes;
    TempDir working;
    Workspace ws;
    ws.platform = fakes.Wire();
    ws.paths.WorkingDir = working.Path();
    ws.settings.GradeSpan = "678";
    for (const std::string& text : kNbspTexts) {
        SCOPED_TRACE(text);
        {
            frmAwardSlip window(ws);
            window.show();
            window.Text1->setPlainText(ToQtLines(text));
            window.Text2->setPlainText(ToQtLines(text));
            window.reject();
        }
        const AwardSettingsResult saved = LoadAwardSlipSettings(working.Path());
        ASSERT_EQ(saved.load, AwardSettingsLoad::Read);
        EXPECT_EQ(saved.settings.smallText.substr(0, text.size()), text);
        EXPECT_EQ(saved.settings.largeText.substr(0, text.size()), text);
    }
}

}  // namespace
}  // namespace varsen::test
