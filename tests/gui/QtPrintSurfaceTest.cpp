#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "platform/gui/QtPlatform.h"
#include "platform/gui/QtPrintSurface.h"
#include "printing/PagePrinter.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

// The pages of a PDF file: its page objects (the page tree is "/Pages").
int PdfPages(const fs::path& file) {
    const std::string bytes = ReadFileBytes(file).value_or("");
    const std::regex page(R"(/Type\s*/Page(?![a-zA-Z]))");
    return static_cast<int>(
        std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()));
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        out.push_back(entry.path());
    return out;
}

struct QtPrintSurfaceTest : ::testing::Test {
    QtPrintSurfaceTest() {
        settings.SchoolName = "Lakeside";
        settings.PageWidth = 11400;
        settings.PageBottom = 14370;
    }
    test::TempDir dir;
    test::FakeClock clock{2026, 10, 15};
    test::FakeLauncher launcher;
    test::FakePrompter prompter;
    fs::path folder = dir.Path() / "work" / std::string(kPrintoutsFolderName);
    std::unique_ptr<QtPrintSurface> printer =
        QtPrintSurface::ForPdf({[this] { return folder; }, &clock, &launcher, &prompter});
    SettingsState settings;
};

TEST_F(QtPrintSurfaceTest, TwoPageDocumentBecomesATwoPagePdf) {
    EXPECT_FALSE(printer->PrinterInstalled());
    PagePrinter page(*printer, settings);
    printer->SetDocumentName("Call home list");
    printer->SetFont("Times New Roman");
    printer->SetFontSize(12);
    page.PrintTopMargin();
    page.PrintCentered("VRS Call Home List");
    page.PrintLine("Baker, Ann");
    page.PrintPageFooter(1, false);
    EXPECT_EQ(printer->Page(), 2);
    page.PrintLine("Cole, Ben");
    page.PrintPageFooter(2, true);

    ASSERT_EQ(FilesIn(folder).size(), 1u);
    const fs::path pdf = printer->LastPdf();
    EXPECT_EQ(pdf.filename().string(), "Call home list 2026-10-15 09.30.00.pdf");
    EXPECT_EQ(PdfPages(pdf), 2);
    EXPECT_EQ(launcher.opened, std::vector<std::string>{"doc:" + pdf.string()});
    EXPECT_EQ(printer->Page(), 1);

    // The same printout in the same second keeps the first file.
    page.PrintCentered("VRS Call Home List");
    page.EndPageOrDoc(true);
    EXPECT_EQ(printer->LastPdf().filename().string(), "Call home list 2026-10-15 09.30.00 (2).pdf");
    EXPECT_EQ(PdfPages(pdf), 2);
    EXPECT_EQ(PdfPages(printer->LastPdf()), 1);
    EXPECT_EQ(FilesIn(folder).size(), 2u);
}

TEST_F(QtPrintSurfaceTest, CancelledOrEmptyDocumentsLeaveNoFile) {
    printer->EndDocument();
    EXPECT_TRUE(FilesIn(folder).empty());

    printer->PrintLine("Halted");
    printer->NewPage();
    printer->CancelDocument();
    printer->EndDocument();
    EXPECT_TRUE(FilesIn(folder).empty());
    EXPECT_TRUE(launcher.opened.empty());

    EXPECT_FALSE(printer->TakeRefusal());  // a cancelled document was not refused

    // The next document prints as usual; a name built from data goes
    // through the safe-name function, and no name is a printout's.
    printer->SetDocumentName("Student report - Ann O'Hara/Moss");
    printer->PrintLine("Ann");
    printer->EndDocument();
    EXPECT_EQ(printer->LastPdf().filename().string(),
              "Student report - Ann O%27Hara%2FMoss 2026-10-15 09.30.00.pdf");
    printer->SetDocumentName("");
    printer->PrintLine("Ann");
    printer->EndDocument();
    EXPECT_EQ(printer->LastPdf().filename().string(), "Printout 2026-10-15 09.30.00.pdf");
    printer->SetDocumentName("Group list - " + std::string(300, 'x'));  // a file name has its limit
    printer->PrintLine("Ann");
    printer->EndDocument();
    EXPECT_EQ(printer->LastPdf().filename().string(),
              "Group list - " + std::string(47, 'x') + " 2026-10-15 09.30.00.pdf");
    EXPECT_EQ(FilesIn(folder).size(), 3u);
    EXPECT_FALSE(printer->TakeRefusal());
}

TEST_F(QtPrintSurfaceTest, AFileThatCannotBeWrittenIsARefusalAskedOnce) {
    // The folder's place is taken by a file: no PDF can be written there.
    dir.Write("work/" + std::string(kPrintoutsFolderName), "not a folder");
    printer->PrintLine("Detention slip");
    printer->EndDocument();
    EXPECT_FALSE(printer->DocumentAccepted());
    printer->PrintLine("Detention slip");
    printer->EndDocument();
    EXPECT_TRUE(printer->TakeRefusal());
    EXPECT_FALSE(printer->TakeRefusal());
    EXPECT_TRUE(launcher.opened.empty());
}

TEST_F(QtPrintSurfaceTest, WithoutAViewerTheUserIsToldOnceWhereThePrintoutsAre) {
    launcher.accept = false;
    prompter.answers = {MsgAnswer::Ok};
    for (int i = 0; i < 2; ++i) {
        printer->SetDocumentName("Attendance list");
        printer->PrintLine("VRS Attendance List");
        printer->EndDocument();
        EXPECT_TRUE(printer->DocumentAccepted());
    }
    EXPECT_EQ(FilesIn(folder).size(), 2u);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text,
              "No program could be started to show the printout. Without a printer, printouts are saved as "
              "PDF files in the folder " +
                  folder.string() + ".");
}

// A desktop opener starts even where no program shows a PDF; the program
// asks the desktop first, so that the user is told where the printout is.
TEST(DesktopViewerTest, AViewerIsFoundOnlyWhereTheDesktopNamesOne) {
    test::TempDir bin;
    const QByteArray path = qgetenv("PATH");
    struct Case {
        const char* what;
        const char* answer;  // what the desktop's query prints; nullptr: no query program
        bool found;
    };
    for (const Case& c :
         {Case{"no program for PDF files", "", false}, Case{"a PDF viewer", "viewer.desktop", true},
          Case{"no way to ask", nullptr, true}}) {
        SCOPED_TRACE(c.what);
        fs::remove(bin / "xdg-mime");
        if (c.answer) {
            bin.Write("xdg-mime", "#!/bin/sh\n[ \"$3\" = application/pdf ] && echo \"" +
                                      std::string(c.answer) + "\"\nexit 0\n");
            fs::permissions(bin / "xdg-mime", fs::perms::owner_all);
        }
        qputenv("PATH", QByteArray::fromStdString(bin.Path().string()));
        EXPECT_EQ(DesktopHasViewerFor("Attendance list.pdf"), c.found);
        qputenv("PATH", path);
    }
}

TEST_F(QtPrintSurfaceTest, TwipsFontsOrientationAndQuality) {
    // Letter less a quarter inch at the sides and a twelfth at top and bottom.
    EXPECT_EQ(printer->PageWidth(), 11520);
    EXPECT_EQ(printer->PageHeight(), 15600);
    printer->SetLandscape(true);  // the margins turn with the paper
    EXPECT_TRUE(printer->Landscape());
    EXPECT_EQ(printer->PageWidth(), 15600);
    EXPECT_EQ(printer->PageHeight(), 11520);
    printer->SetLandscape(false);
    EXPECT_EQ(printer->PageHeight(), 15600);

    printer->SetFont("times new roman");
    printer->SetFontSize(12);
    const int twelve = printer->TextHeight();
    EXPECT_GT(twelve, 240);  // a 12-point line is more than 12 points high
    EXPECT_LT(twelve, 360);
    const int plain = printer->TextWidth("Lakeside School");
    printer->SetBold(true);
    EXPECT_GT(printer->TextWidth("Lakeside School"), plain);
    printer->SetFontSize(24);
    EXPECT_GT(printer->TextWidth("Lakeside School"), 2 * plain - 100);

    printer->SetPosition(100, 200);
    printer->PrintText("ab");
    EXPECT_EQ(printer->X(), 100 + printer->TextWidth("ab"));
    EXPECT_EQ(printer->Y(), 200);
    printer->PrintLine("c");
    EXPECT_EQ(printer->X(), 0);
    EXPECT_EQ(printer->Y(), 200 + printer->TextHeight());

    EXPECT_EQ(printer->Quality(), kQualityHigh);
    printer->SetQuality(kQualityDraft);
    EXPECT_EQ(printer->Quality(), kQualityDraft);
    printer->SetQuality(0);  // no code of the printer interface
    EXPECT_EQ(printer->Quality(), kQualityDraft);

    PrintImage picture{2, 1, {0xFFFF0000u, 0xFF0000FFu}};
    printer->PaintImage(picture, 0, 400, 2880, 1440);
    printer->EndDocument();
    EXPECT_EQ(PdfPages(printer->LastPdf()), 1);
}

}  // namespace
}  // namespace varsen
