#include "printing/SlipPages.h"
#include "store/formats/StaffTable.h"

namespace varsen {

namespace {}  // namespace

SlipPlacement PlaceSlips(PagePrinter& page, const std::vector<std::string>& lines, bool saveTime,
                         const SlipPrinter& printSlip) {
    SlipPlacement placed;
    if (lines.empty())
        return placed;
    PrintSurface& printer = page.Printer();
    int n = 0;          // the slot of the current page last used, 1 to 4
    int fullPages = 0;  // full pages of the current document
    bool pageFull = false;
    std::string group;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string code = line.substr(0, kStaffCodeLength);
        if (pageFull) {
            // The page was filled by the slip before: only now that another
            // slip follows does a page (or a document) begin.
            pageFull = false;
            if (++fullPages == kSlipPagesPerDocument) {
                page.EndPageOrDoc(true);
                ++placed.documents;
                placed.accepted = placed.accepted && printer.DocumentAccepted();
                page.BeginSlipPage();
                printer.SetPosition(0, 0);
                fullPages = 0;
            } else {
                page.EndPageOrDoc(false);
            }
            n = 0;
        } else if (saveTime && i > 0 && code != group && n > 0) {
            page.EndPageOrDoc(false);
            n = 0;
        }
        group = code;
        ++n;
        if (printSlip(line))
            ++placed.slipsPrinted;
        else
            ++placed.emptySlots;
        printer.SetPosition(0, (printer.PageHeight() - kSlipPageReserve) * n / kSlipsPerPage);
        page.PrintRuleLine();
        if (n == kSlipsPerPage)
            pageFull = true;
    }
    page.EndPageOrDoc(true);
    ++placed.documents;
    placed.accepted = placed.accepted && printer.DocumentAccepted();
    return placed;
}

}  // namespace varsen
