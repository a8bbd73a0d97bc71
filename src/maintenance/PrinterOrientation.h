#pragma once
// The printer's orientation as the utilities window chooses it: set on the
// printer at once and kept in the program folder, so the next launch prints
// the same way.
namespace varsen {

struct Workspace;

// "1" portrait or "2" landscape, one line.
inline constexpr const char* kPrinterOrientationFile = "orient.dat";

// Sets the orientation on the printer and keeps it. Returns 0 or the file
// error of keeping it (the printer is set either way).
int ChoosePrinterOrientation(Workspace& ws, bool landscape);

// The launch: the printer takes the orientation kept last; without a kept
// one it stays as the system set it.
void ApplyKeptPrinterOrientation(Workspace& ws);

}  // namespace varsen
