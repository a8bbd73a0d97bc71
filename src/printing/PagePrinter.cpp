/*
 * Places text, rules, margins and footers on the printer within the page limits held in the
 * settings. Each call acts at the printer's current position and leaves it where the next call
 * continues, so the order of calls is the layout. The centring and right-aligning helpers move x
 * and hand the text to PrintLine or PrintText. Font and size must be set before them, because the
 * text width is measured as the printer stands at that moment.
 */
#include "printing/PagePrinter.h"

#include <algorithm>

#include "base/NumberText.h"

namespace varsen {

namespace {

constexpr std::string_view kSlipFont = "times new roman";
constexpr std::string_view kCallHomeFont = "Times New Roman";
constexpr std::string_view kSlipTitleSize = "14";
constexpr std::string_view kSlipBodySize = "12";
constexpr int kSlipPageEmptyLines = 4;
constexpr double kCallHomeTitlePoints = 14;
constexpr double kCallHomeBodyPoints = 12;
constexpr std::size_t kCallHomeRule = 80;
constexpr std::size_t kBugReportRule = 90;
constexpr int kErrorReportTrailingLines = 3;

}  // namespace

// The size is kept as text in the settings and converted at each call, so a change made by
// BeginSlipPage shows at once.
double PagePrinter::BodySize() const {
    return LeadingDecimal(settings_.BodyFontSize);
}

double PagePrinter::TitleSize() const {
    return LeadingDecimal(settings_.TitleFontSize);
}

void PagePrinter::PrintLine(std::string_view text) {
    printer_.PrintLine(std::string(text));
}

void PagePrinter::PrintText(std::string_view text) {
    printer_.PrintText(std::string(text));
}

void PagePrinter::CentreX(std::string_view text) {
    // Half of the width left over becomes the left margin: a text 2000 wide on a page of 10000
    // starts at x 4000. The y is passed back unchanged.
    printer_.SetPosition((settings_.PageWidth - printer_.TextWidth(std::string(text))) / 2, printer_.Y());
}

void PagePrinter::RightX(std::string_view text) {
    printer_.SetPosition(settings_.PageWidth - printer_.TextWidth(std::string(text)), printer_.Y());
}

void PagePrinter::PrintCentered(std::string_view text) {
    CentreX(text);
    PrintLine(text);
}

void PagePrinter::PrintCenteredText(std::string_view text) {
    CentreX(text);
    PrintText(text);
}

void PagePrinter::PrintRightAligned(std::string_view text) {
    RightX(text);
    PrintLine(text);
}

void PagePrinter::PrintLineIfRoom(std::string_view text) {
    // Only the start of the line is checked: at PageBottom - 1 it still prints in full, at
    // PageBottom it does not.
    if (Room())
        PrintLine(text);
}

void PagePrinter::PrintTextIfRoom(std::string_view text) {
    if (Room())
        PrintText(text);
}

void PagePrinter::PrintCenteredIfRoom(std::string_view text) {
    CentreX(text);
    if (Room())
        PrintLine(text);
}

void PagePrinter::PrintRightIfRoom(std::string_view text) {
    RightX(text);
    if (Room())
        PrintLine(text);
}

void PagePrinter::PrintRuleLine() {
    const int y = printer_.Y();
    printer_.Line(printer_.X(), y, settings_.PageWidth, y);
    printer_.SetPosition(0, y);
}

void PagePrinter::PrintHeavyRule(int leftX) {
    const int y = printer_.Y();
    printer_.Line(leftX, y - kHeavyRuleLift, settings_.PageWidth - kHeavyRuleShort, y - kHeavyRuleLift);
    printer_.SetPosition(0, y);
}

void PagePrinter::PrintTopMargin() {
    for (int i = 0; i < kTopMarginLines; ++i)
        PrintLine(" ");
    // The blank lines have moved y down, so it is set back to 0 and the heading starts at the top.
    printer_.SetPosition(printer_.X(), 0);
}

void PagePrinter::BeginSlipPage() {
    printer_.SetFont(std::string(kSlipFont));
    for (int i = 0; i < kSlipPageEmptyLines; ++i)
        PrintLine("");
    // This changes the shared settings, not just this page: BodySize and TitleSize return 12 and
    // 14 from here on, also to other users of the same settings.
    settings_.TitleFontSize = kSlipTitleSize;
    settings_.BodyFontSize = kSlipBodySize;
}

void PagePrinter::PrintPageFooter(int page, bool lastPage, int nameX) {
    printer_.SetBold(false);
    const int ruleY = settings_.PageBottom - kFooterRuleAbove;
    // The footer is placed from PageBottom, not from where the body ended. With PageBottom 14000
    // the rule lies at 13936 and the school name at 14016.
    printer_.SetPosition(printer_.X(), ruleY);
    printer_.Line(printer_.X(), ruleY, settings_.PageWidth, ruleY);
    printer_.SetPosition(nameX, settings_.PageBottom + kFooterTextBelow);
    // Printed without a line end so that y stays put and the page number lands on the same line.
    PrintText(settings_.SchoolName);
    if (page > 0)
        PrintRightAligned("page " + NumberText(page));
    EndPageOrDoc(lastPage);
}

void PagePrinter::EndPageOrDoc(bool lastPage) {
    if (lastPage) {
        printer_.EndDocument();
        // Returning here keeps the top margin from being printed behind the ended document.
        return;
    }
    printer_.NewPage();
    PrintTopMargin();
}

void PagePrinter::PrintCallHomeListHeader(std::string_view today) {
    printer_.SetFont(std::string(kCallHomeFont));
    PrintTopMargin();
    printer_.SetFontSize(kCallHomeTitlePoints);
    PrintCentered("VRS Call Home List");
    // The smaller size is set before the next centred line is measured, and it stays in force for
    // the rows the caller prints below the heading.
    printer_.SetFontSize(kCallHomeBodyPoints);
    PrintCentered("printed on " + std::string(today));
    PrintCentered(std::string(kCallHomeRule, '_'));
    PrintLine(" ");
}

void PagePrinter::PrintErrorReport(std::string_view shortDate, std::string_view studentName,
                                   long recordNumber) {
    PrintLine("");
    PrintLine(shortDate);
    PrintLine(settings_.SchoolName);
    PrintLine("");
    PrintLine(studentName);
    PrintLine(NumberText(recordNumber));
    for (int i = 0; i < kErrorReportTrailingLines; ++i)
        PrintLine("");
}

void PagePrinter::PrintInSlices(std::string_view text) {
    // The last slice may be shorter: 20 characters print as 8, 8 and 4. An empty text prints no
    // line, but the document is still ended.
    for (std::size_t at = 0; at < text.size(); at += kSliceWidth)
        PrintLine(text.substr(at, kSliceWidth));
    printer_.EndDocument();
}

void PagePrinter::PrintSearchHalt(Prompter& prompter) {
    PrintLine("Halted in FirstNameSearch:");
    printer_.EndDocument();
    prompter.Beep();
}

void PagePrinter::PrintBugReportForm() {
    PrintLine("Beta Test - Bug Allert");
    PrintLine("An error has occured at " + settings_.SchoolName);
    PrintLine(std::string(kBugReportRule, '_'));
    PrintLine("");
}

void PagePrinter::FillToPageBottom(int y) {
    // A font whose blank has no width, or whose lines no height, would never
    // fill the page: the loops stop when a step gains nothing.
    std::string blanks = " ";
    int width = printer_.TextWidth(blanks);
    while (width < settings_.PageWidth) {
        blanks += ' ';
        const int wider = printer_.TextWidth(blanks);
        if (wider <= width)
            break;
        width = wider;
    }
    // The target is taken before the position moves, since it counts from where the caller stood.
    // With the position at 5000 and y 4000, lines run from 4240 until 5240 is reached; if y + 240
    // is already at the target, none is printed.
    const int target = std::min(printer_.Y() + kFillStep, settings_.PageBottom);
    printer_.SetPosition(printer_.X(), y + kFillStep);
    while (printer_.Y() < target) {
        const int before = printer_.Y();
        PrintLine(blanks);
        if (printer_.Y() <= before)
            break;
    }
}

}  // namespace varsen
