#pragma once
// The start-up trace ("StartUp.log" in the program folder) and the event log
// ("Log.dat" in the working folder) as the routines that drive the program
// write them: the places and the clock come from the workspace.
#include <string>
#include <vector>

#include "base/Logs.h"

namespace varsen {

struct Workspace;

// Truncates the trace, switches tracing on and writes the launch heading:
// "VRS launched: " with the date and time, the current folder, 23 "=".
void OpenStartUpTrace(Workspace& ws, const std::string& currentFolder);
// Appends one line while the trace switch is on. Never fails the caller.
void Trace(Workspace& ws, const std::string& line);
// A zone-indented trace line (14 blanks, then the text).
void TraceIndented(Workspace& ws, const std::string& line);
// The trace lines written after all files were closed and the trace reopened.
void TraceReopened(Workspace& ws, const std::vector<std::string>& lines);
// "Closing log at " and the date and time; the switch goes off.
void CloseStartUpTrace(Workspace& ws);

// Appends a record of date, time and text to the event log. With frameWidth
// above 0 the record stands between two lines of that many "=".
// Returns 0 or a file error number; a failing append affects only this record.
int AppendEvent(Workspace& ws, const std::string& text, std::size_t frameWidth = 0);
// Appends raw lines (already laid out) to the event log.
int AppendEventLines(Workspace& ws, const std::vector<std::string>& lines);
// When "testBench" exists in the working folder: "TestBench:" + action +
// " - " + the current student's name field. Nothing otherwise.
void TestBenchLine(Workspace& ws, const std::string& action);

}  // namespace varsen
