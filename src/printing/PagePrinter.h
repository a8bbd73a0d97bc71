#pragma once
// The page every printout follows: a fixed printable width, a bottom limit
// for the body, a footer of rule, school name and page number, and a new
// page that leaves the position at its top. The primitives only place text
// and rules on the printer at once; each printout decides itself when a page
// is full (by comparing Y() with PageBottom), prints its own heading and
// calls the footer. None of them reports an error.
#include <string>
#include <string_view>

#include "platform/PrintSurface.h"
#include "platform/Prompter.h"
#include "store/formats/SettingsState.h"

namespace varsen {

inline constexpr int kFooterRuleAbove = 64;    // the footer's rule stands this far above PageBottom
inline constexpr int kFooterTextBelow = 16;    // the school name's line this far below it
inline constexpr int kHeavyRuleLift = 18;      // a heavy rule is drawn this far above the position
inline constexpr int kHeavyRuleShort = 500;    // and ends this far left of PageWidth
inline constexpr int kTopMarginLines = 6;      // lines of one space that begin a page
inline constexpr int kFillStep = 240;          // FillToPageBottom starts this far below its y
inline constexpr std::size_t kSliceWidth = 8;  // one history entry a line

// Prints on `printer` with the page values of `settings` (PageWidth,
// PageBottom, BodyFontSize, TitleFontSize, SchoolName), read at each call as
// the settings loader left them.
class PagePrinter {
public:
    PagePrinter(PrintSurface& printer, SettingsState& settings) : printer_(printer), settings_(settings) {}

    PrintSurface& Printer() { return printer_; }
    int X() const { return printer_.X(); }
    int Y() const { return printer_.Y(); }
    // Whether the position is still above the page body's bottom limit.
    bool Room() const { return printer_.Y() < settings_.PageBottom; }
    // The bottom limit of the page body (PageBottom).
    int Bottom() const { return settings_.PageBottom; }
    // The point sizes BeginSlipPage (or the settings) chose, for the caller to set.
    double BodySize() const;
    double TitleSize() const;

    // With line end: the position goes to x 0 on the next line.
    void PrintLine(std::string_view text);
    // Without line end: the position stays behind the text.
    void PrintText(std::string_view text);
    // Centred on PageWidth, with and without line end.
    void PrintCentered(std::string_view text);
    void PrintCenteredText(std::string_view text);
    // Ending at PageWidth, with line end.
    void PrintRightAligned(std::string_view text);
    // As above while Room(); otherwise nothing is printed (the centred and
    // right-aligned forms still move x).
    void PrintLineIfRoom(std::string_view text);
    void PrintTextIfRoom(std::string_view text);
    void PrintCenteredIfRoom(std::string_view text);
    void PrintRightIfRoom(std::string_view text);

    // A line at the current y from the current x to PageWidth; then x is 0.
    void PrintRuleLine();
    // A line just above the position from leftX to short of PageWidth; the
    // position goes back to x 0 on the same y.
    void PrintHeavyRule(int leftX);
    // Six lines of one space, then back to the top: the page is begun.
    void PrintTopMargin();
    // Times New Roman, four empty lines, and from now on until the settings
    // are loaded again title size "14" and body size "12". The printer's size
    // itself is left to the caller.
    void BeginSlipPage();
    // Rule, school name and (for a page above 0) "page  N" right-aligned on
    // the name's line; then EndPageOrDoc(lastPage). The rule starts at the
    // current x, the school name at `nameX`.
    void PrintPageFooter(int page, bool lastPage, int nameX = 0);
    // The last page ends the document; any other starts a new page, begun as
    // PrintTopMargin begins one.
    void EndPageOrDoc(bool lastPage);

    // The call-home list's heading, "printed on " with `today` (dt).
    void PrintCallHomeListHeader(std::string_view today);
    // The identity block of a printed error report: the short date, the
    // school, the student's name field as stored and the record number. The
    // caller ends the document.
    void PrintErrorReport(std::string_view shortDate, std::string_view studentName, long recordNumber);
    // The text eight characters to a line, then the end of the document.
    void PrintInSlices(std::string_view text);
    // The halted-search note as a document of its own, and a beep.
    void PrintSearchHalt(Prompter& prompter);
    void PrintBugReportForm();
    // Lines of spaces as wide as the page from y + 240 down to 240 below the
    // position (at most to PageBottom).
    void FillToPageBottom(int y);

private:
    void CentreX(std::string_view text);
    void RightX(std::string_view text);

    PrintSurface& printer_;
    SettingsState& settings_;
};

}  // namespace varsen
