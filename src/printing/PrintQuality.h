#pragma once
// Trying the printer's quality settings on paper and choosing the one the
// printouts use for the rest of the run. Each test page and the closing test
// line are print documents of their own, ended at once: a quality applies to
// a whole document on most printers, and nothing of a test may wait in the
// printer to come out ahead of the next printout.
#include <array>
#include <string>

#include "platform/Platform.h"

namespace varsen {

// The quality of each option of the quality window, draft to high.
inline constexpr std::array<int, 4> kQualityOptions = {kQualityDraft, kQualityLow, kQualityMedium,
                                                       kQualityHigh};

// One page at each of the four qualities, draft first, each saying its
// quality: "The quality of this page is 1" ... "... 4".
void PrintFourQualityTests(PrintSurface& printer);

enum class ManualTestResult { Printed, Cancelled, NotACode };

// Asks for a code and prints a page at it that names the code as typed. An
// answer that is neither a quality code (-1 to -4) nor a resolution in dots
// per inch gets a message and prints nothing.
ManualTestResult PrintManualQualityTest(const Platform& platform, PrintSurface& printer,
                                        const std::string& schoolName);

// Sets the quality the printouts use from now on and prints a line at it.
void ChoosePrintQuality(PrintSurface& printer, int code);

}  // namespace varsen
