#pragma once
// The event log ("Log.dat" in the working folder): dated records of what the
// program found and did. Routines that drive the program log through the
// workspace (store/WorkspaceLogs.h); the lower layers are handed the place.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace varsen {

class Clock;

inline constexpr const char* kTestBenchMarker = "testBench";

// Where the event log of this run goes and the clock that dates its records.
struct EventLog {
    std::filesystem::path workingDir;  // empty: no working folder yet, nothing is logged
    const Clock* clock = nullptr;      // no clock: records carry an empty date
};

// Appends a record of date, time and text to the event log. With frameWidth
// above 0 the record stands between two lines of that many "=".
// Returns 0 or a file error number; a failing append affects only this record.
int AppendEvent(const EventLog& log, const std::string& text, std::size_t frameWidth = 0);
// The lines AppendEvent appends for that record, dated now, without writing them.
std::vector<std::string> EventLines(const EventLog& log, const std::string& text, std::size_t frameWidth = 0);
// Appends raw lines (already laid out) to the event log.
int AppendEventLines(const EventLog& log, const std::vector<std::string>& lines);

}  // namespace varsen
