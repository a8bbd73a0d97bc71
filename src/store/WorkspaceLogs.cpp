/*
 * Writes the start-up trace and the event log with the places and clock the workspace holds. Trace
 * lines pass through Trace, which drops them while the switch is off or BasePath is empty;
 * OpenStartUpTrace and CloseStartUpTrace turn that switch. Event lines skip the switch and go to
 * the base routines through ws.Events().
 */
#include "store/WorkspaceLogs.h"

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

LocalDateTime Now(const Workspace& ws) {
    return ws.platform.clock ? ws.platform.clock->Now() : LocalDateTime{};
}
bool MonthFirst(const Workspace& ws) {
    return ws.platform.clock ? ws.platform.clock->MonthFirst() : true;
}

// The user's own: a link standing for it is followed.
OwnFile TracePath(const Workspace& ws) {
    return ResolveOwnFileName(ws.paths.BasePath, kStartUpLogFile);
}

}  // namespace

void OpenStartUpTrace(Workspace& ws, const std::string& currentFolder) {
    // Switched on before the heading is written: after an earlier CloseStartUpTrace, Trace would
    // drop all three heading lines.
    ws.StartUpTrace = true;
    // Truncate: each launch keeps only its own trace. Its lines are appended
    // without waiting for the disk, so neither does its fresh start.
    WriteTextFileAtomic(TracePath(ws), {}, Flush::Later);
    Trace(ws, "VRS launched: " + DateTimeText(Now(ws), MonthFirst(ws)));
    Trace(ws, currentFolder);
    Trace(ws, RuleLine(23));
}

void Trace(Workspace& ws, const std::string& line) {
    if (!ws.StartUpTrace || ws.paths.BasePath.empty())
        return;
    AppendTextLines(TracePath(ws), {line});
}

void TraceIndented(Workspace& ws, const std::string& line) {
    // The empty first zone pushes the text to the second print zone.
    Trace(ws, PrintZoneLine({"", line}));
}

void TraceReopened(Workspace& ws, const std::vector<std::string>& lines) {
    for (const auto& l : lines)
        Trace(ws, l);
}

void CloseStartUpTrace(Workspace& ws) {
    // Written while the switch is still on; one line later Trace would drop it.
    Trace(ws, "Closing log at " + DateTimeText(Now(ws), MonthFirst(ws)));
    ws.StartUpTrace = false;
}

int AppendEventLines(Workspace& ws, const std::vector<std::string>& lines) {
    // The EventLog argument selects the base overload, so this does not call itself.
    return AppendEventLines(ws.Events(), lines);
}

int AppendEvent(Workspace& ws, const std::string& text, std::size_t frameWidth) {
    return AppendEvent(ws.Events(), text, frameWidth);
}

void TestBenchLine(Workspace& ws, const std::string& action) {
    // The marker is looked for on each call, not remembered from start-up.
    if (ws.paths.WorkingDir.empty() || !FileExistsCi(ws.paths.WorkingDir, kTestBenchMarker))
        return;
    AppendEvent(ws, "TestBench:" + action + " - " + ws.store.CurrentStudent.StudentName());
}

}  // namespace varsen
