/*
 * Closes a printout by clearing the document name and telling the user if the printer refused a
 * document.
 */
#include "printing/Printout.h"

#include <string>

namespace varsen {

bool EndPrintout(const Platform& platform, std::string_view message) {
    PrintSurface* printer = platform.printer;
    if (!printer)
        return true;
    printer->SetDocumentName("");
    if (!printer->TakeRefusal())
        return true;
    Tell(platform, std::string(message), "VRS", MsgIcon::Exclamation);
    return false;
}

}  // namespace varsen
