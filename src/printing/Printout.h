#pragma once
// How every printout ends. A printout names its documents before it prints
// (PrintSurface::SetDocumentName), ends them on the printer as it goes, and
// once it is done ends through EndPrintout: the one check whether the printer
// took every document, and the one place that tells the user when it did not.
#include <string_view>

#include "platform/Platform.h"

namespace varsen {

inline constexpr std::string_view kPrinterTrouble =
    "The program is having trouble with your printer. Please make sure it is turned on and functioning "
    "properly.";

// Tells the user, once, when a document ended since the last printout was
// not accepted: `message` says what that means for this printout (by default
// the printer notice). The document name goes back to none. True when every
// document was accepted (and when there is no printer to ask).
bool EndPrintout(const Platform& platform, std::string_view message = kPrinterTrouble);

}  // namespace varsen
