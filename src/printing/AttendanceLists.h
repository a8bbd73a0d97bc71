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

// temp1.tmp as written from list.dat (the lines of the slip list's
// attendance sort form) and sorted.
struct AttendanceWorkFile {
    // The sorted lines; an empty line stands for a list already cleared.
    std::vector<std::string> lines;
    // The list was sorted by grade: each line holds a grade character.
    bool withGrade = false;
};

// Writes temp1.tmp from list.dat and sorts it. The sorted file, or nothing
// with `error` set when a file could not be read or written. Lines of
// list.dat that name no student are left out.
AttendanceWorkFile BuildAttendanceWorkFile(const std::filesystem::path& workingDir, int& error);

// Prints NumberOfLists copies (at most 12) on the workspace's printer.
void PrintDetentionAttendanceLists(Workspace& ws);

}  // namespace varsen
