// A multi-line box gives its text as it holds it: a no-break space stays one
// (the files' code page holds it), only the box's own breaks become line
// ends. (A note only opened and closed: frmCommentsTest.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>

#include "platform/gui/QtText.h"
#include "printing/gui/frmAwardSlip.h"
#include "store/Workspace.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen::test {
namespace {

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
