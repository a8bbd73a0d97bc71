/*
 * Sends a portrait or landscape choice to the printer and stores it as a one-character code in the
 * base folder. At start-up the stored code is read back and applied.
 */
#include "maintenance/PrinterOrientation.h"

#include "base/FileSystem.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

constexpr const char* kPortraitCode = "1";
constexpr const char* kLandscapeCode = "2";

}  // namespace

int ChoosePrinterOrientation(Workspace& ws, bool landscape) {
    if (ws.platform.printer)
        ws.platform.printer->SetLandscape(landscape);
    if (ws.paths.BasePath.empty())
        return kFileOk;
    return WriteTextFileAtomic(ws.BaseFile(kPrinterOrientationFile),
                               {landscape ? kLandscapeCode : kPortraitCode});
}

void ApplyKeptPrinterOrientation(Workspace& ws) {
    if (!ws.platform.printer || ws.paths.BasePath.empty())
        return;
    const auto lines = ReadTextLines(ws.BaseFile(kPrinterOrientationFile));
    if (!lines || lines->empty())
        return;
    const std::string& code = lines->front();
    // A first line other than exactly "1" or "2" is ignored, so a damaged file leaves the
    // printer's setting alone.
    if (code == kPortraitCode || code == kLandscapeCode)
        ws.platform.printer->SetLandscape(code == kLandscapeCode);
}

}  // namespace varsen
