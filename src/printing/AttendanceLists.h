#pragma once
// The detention attendance lists: for each stage, the students due to
// attend, with boxes for present, absent or excused and no-show, printed
// from the day's slip list, one print document per copy.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;

inline constexpr std::string_view kAttendanceWorkFile = "temp1.tmp";
inline constexpr std::string_view kPrintingListsCaption = "Printing Detention Attendance Lists.";
inline constexpr std::string_view kNoNamesToPrint = "No Names to print.";
inline constexpr std::string_view kRepeatLegend = "* indicates no slip printed, name repeated today";
inline constexpr int kMostAttendanceCopies = 12;

// A slip list line as the attendance list sorts it: without its staff code,
// the grade character (when there is one) behind the stage letter, so that
// the sorted lines group by stage, then grade, then record number.
std::string AttendanceSortLine(std::string_view slipListLine);

// Writes temp1.tmp from list.dat in that form and sorts it. The sorted lines,
// or nothing with `error` set when a file could not be read or written.
std::vector<std::string> BuildAttendanceWorkFile(const std::filesystem::path& workingDir, int& error);

// Prints NumberOfLists copies (at most 12) on the workspace's printer.
void PrintDetentionAttendanceLists(Workspace& ws);

}  // namespace varsen
