#pragma once
// The diagnostics window's check of the pointer file to the working folder:
// whether it is in the program folder, whether it can be changed, and
// whether the folder it names is the current school year's.
#include <string>

namespace varsen {

struct Workspace;

// How a label of the window is coloured.
enum class DiagnosticLook {
    Good,      // green
    Doubtful,  // yellow: the pointer names another folder than this year's
    Alarm,     // white text on red
};

struct DiagnosticsView {
    std::string vrsPathExists = "is present";
    DiagnosticLook existsLook = DiagnosticLook::Good;
    std::string vrsPathRW = "and not write protected";
    DiagnosticLook rwLook = DiagnosticLook::Good;
    bool rwVisible = true;
    std::string WorkingIs;  // the pointer file's first line
    DiagnosticLook workingLook = DiagnosticLook::Good;
};

// Looks at the pointer file in ws.paths.BasePath. Changes no file: whether
// the file can be changed is told from its write permission and from a link
// made to it beside it, which is removed again. Never reports a file error;
// a step that fails leaves the view as it was.
DiagnosticsView RunDiagnostics(const Workspace& ws);

}  // namespace varsen
