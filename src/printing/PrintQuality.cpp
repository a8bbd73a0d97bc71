/*
 * Prints test pages at chosen print qualities and sets the quality for later printouts. Each
 * function sets the quality first, then prints, then ends the document, so the whole page comes
 * out at that quality.
 */
#include "printing/PrintQuality.h"

#include "base/NumberText.h"

namespace varsen {

namespace {

// Accepts the four named codes, which are negative, and any positive number as a resolution. Zero
// and anything below kQualityHigh are refused.
bool IsQualityCode(long code) {
    return (code >= kQualityHigh && code <= kQualityDraft) || code > 0;
}

}  // namespace

void PrintFourQualityTests(PrintSurface& printer) {
    for (int q = 1; q <= 4; ++q) {
        // The page number is the code with its sign dropped: page 1 is printed at -1, page 4 at
        // -4.
        printer.SetQuality(-q);
        printer.PrintLine("The quality of this page is" + NumberText(q));
        printer.EndDocument();
    }
}

ManualTestResult PrintManualQualityTest(const Platform& platform, PrintSurface& printer,
                                        const std::string& schoolName) {
    const std::string title = schoolName + " - printer test";
    const std::optional<std::string> answer =
        AskText(platform, {"Enter a print quality code to test on your printer.", title, ""});
    if (!answer)
        return ManualTestResult::Cancelled;
    const long code = LeadingNumber(*answer);
    // The check comes before the printer is touched, so a refused answer leaves its quality
    // unchanged.
    if (!IsQualityCode(code)) {
        Tell(platform,
             "\"" + *answer +
                 "\" is not a print quality code. Enter -1 (draft), -2 (low), -3 (medium), -4 (high) or a "
                 "resolution in dots per inch.",
             title, MsgIcon::Exclamation);
        return ManualTestResult::NotACode;
    }
    printer.SetQuality(static_cast<int>(code));
    printer.PrintLine("");
    printer.SetFont("times");
    printer.SetFontSize(14);
    for (int i = 0; i < 6; ++i)
        printer.PrintLine(" ");
    printer.PrintLine("Testing code: " + *answer);
    printer.EndDocument();
    return ManualTestResult::Printed;
}

void ChoosePrintQuality(PrintSurface& printer, int code) {
    printer.SetQuality(code);
    printer.PrintLine("this is simply a test");
    printer.EndDocument();
}

}  // namespace varsen
