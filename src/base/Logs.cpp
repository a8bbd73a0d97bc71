/*
 * Builds event records and appends them to the log in the working folder. Laying out is kept apart
 * from writing, so a caller can collect the lines of several records and append them together.
 */
#include "base/Logs.h"

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/Text.h"
#include "base/WorkFiles.h"

namespace varsen {

int AppendEventLines(const EventLog& log, const std::vector<std::string>& lines) {
    // Stops before a file name is made from an empty folder; the caller gets an error number and
    // nothing is written.
    if (log.workingDir.empty())
        return kPathNotFound;
    return AppendTextLines(ResolveOwnFileName(log.workingDir, kEventLogFile), lines);
}

std::vector<std::string> EventLines(const EventLog& log, const std::string& text, std::size_t frameWidth) {
    // One reading of the clock serves both date and time, so they belong to the same moment.
    const LocalDateTime now = log.clock ? log.clock->Now() : LocalDateTime{};
    const bool mf = log.clock ? log.clock->MonthFirst() : true;
    std::vector<std::string> lines;
    if (frameWidth > 0)
        lines.push_back(RuleLine(frameWidth));
    // A record is one line: names read from damaged records may hold line ends.
    lines.push_back(
        PrintZoneLine({ShortDateText(now.date, mf), LongTimeText(now.time, mf), PrintableText(text)}));
    if (frameWidth > 0)
        lines.push_back(RuleLine(frameWidth));
    return lines;
}

int AppendEvent(const EventLog& log, const std::string& text, std::size_t frameWidth) {
    return AppendEventLines(log, EventLines(log, text, frameWidth));
}

}  // namespace varsen
