// A school outside the USA calls its levels "Varsenne": every window that
// names the rating term writes it in that one form, as every printout does,
// and shows it whole.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/gui/frmDataAnalysis.h"
#include "analysis/gui/frmEthnicity.h"
#include "app/gui/frmMain.h"
#include "entry/EncoderFixture.h"
#include "entry/gui/frmDirectAssign.h"
#include "groups/gui/frmFlags.h"
#include "gui/ClippedText.h"
#include "printing/VarsenTable.h"
#include "printing/gui/frmAwardSlip.h"
#include "printing/gui/frmVarsenLists.h"
#include "site/gui/frmsiteeditor.h"
#include "store/formats/RatingTerm.h"
#include "store/opening/OpenFiles.h"
#include "student/gui/frmVideo.h"

namespace varsen::test {
namespace {

// Opens a school outside the USA with student 1 current, so that the windows under test have a
// record and a rating term to show.
class RatingTermTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        Open();
        ws.store.CurrentRecordNumber = 1;
        ws.store.CurrentStudent = OnDisk(1);
        ws.settings.SchoolName = "Lakeside Middle School";
        ws.settings.GradeSpan = "678";
        ws.dates.USA = false;
        ws.settings.VarsenTerm = std::string(kRatingTermOutsideUsa);
        // Comes last, once the country and the term are set, so that the titles are loaded for
        // this school's term.
        LoadRatingTitles(ws);
    }
};

// The window's title and the texts of its labels, buttons and frames; the
// program's own name in the main window's banner is no rating term.
std::vector<std::string> TextsOf(QWidget& window) {
    std::vector<std::string> texts{window.windowTitle().toStdString()};
    // findChildren searches all levels below the window, so texts on pages not in front are
    // collected too.
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->objectName() != "bannerName")
            texts.push_back(label->text().toStdString());
    }
    // QAbstractButton takes in check boxes and radio buttons as well as push buttons.
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        texts.push_back(button->text().toStdString());
    for (const QGroupBox* frame : window.findChildren<QGroupBox*>())
        texts.push_back(frame->title().toStdString());
    return texts;
}

TEST_F(RatingTermTest, EveryWindowThatNamesTheLevelsWritesTheSchoolsTerm) {
    // Static, so that the table outlasts the windows built on it.
    static const VarsenTable table;
    // Each entry is a function and not a window, so a window is built only when its turn comes and
    // is gone before the next.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows = {
        {"frmMain",
         [&] {
             auto window = std::make_unique<frmMain>(ws);
             window->ApplyState(MainWindowState{});
             return window;
         }},
        {"frmDirectAssign", [&] { return std::make_unique<frmDirectAssign>(ws); }},
        {"frmVarsenLists", [&] { return std::make_unique<frmVarsenLists>(ws, table); }},
        {"frmAwardSlip", [&] { return std::make_unique<frmAwardSlip>(ws); }},
        {"frmFlags", [&] { return std::make_unique<frmFlags>(ws); }},
        {"frmVideo", [&] { return std::make_unique<frmVideo>(ws); }},
        {"frmsiteeditorOptions1",
         [&] {
             auto window = std::make_unique<frmsiteeditor>(ws);
             // The index counts from zero, so 6 is the seventh page.
             window->tabSiteData->setCurrentIndex(6);
             return window;
         }},
        {"frmDataAnalysisEthnic",
         [&] {
             auto window = std::make_unique<frmDataAnalysis>(ws);
             window->SelectTab(kEthnicReportsTab);
             return window;
         }},
        {"frmEthnicity",
         [&] {
             auto window = std::make_unique<frmEthnicity>(ws, EthnicMode::Ethnic);
             window->Build();
             return window;
         }},
    };
    const QDir folder(QCoreApplication::applicationDirPath() + "/screenshots");
    // mkpath also succeeds where the folder already exists, so repeated runs pass.
    ASSERT_TRUE(folder.mkpath("."));
    for (const auto& [name, make] : windows) {
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> window = make();
        window->show();
        EXPECT_TRUE(window->grab().save(folder.filePath(QStringLiteral("RatingTerm-%1.png").arg(name))));
        int named = 0;
        for (const std::string& text : TextsOf(*window)) {
            // The USA term is the beginning of the longer one, so searching for it finds both
            // forms. In "Improved Varsenne list" the hit is at 9 and the eight characters from
            // there are "Varsenne", which passes; "Varsen One" would give "Varsen O" and fail.
            // Going on from at + 1 checks further uses in the same text.
            for (std::size_t at = text.find(kUsaRatingTerm); at != std::string::npos;
                 at = text.find(kUsaRatingTerm, at + 1)) {
                EXPECT_EQ(text.substr(at, kRatingTermOutsideUsa.size()), kRatingTermOutsideUsa) << text;
                ++named;
            }
        }
        // Without this, a window that never names the term would pass with nothing checked.
        EXPECT_GT(named, 0);
        // The longer form of the term fits where the shorter did.
        ExpectNoClippedText(window.get());
        // The window must still be shown when its texts are measured, so it is closed last.
        window->close();
    }
}

}  // namespace
}  // namespace varsen::test
