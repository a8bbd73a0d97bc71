#pragma once
// The grade bump-up: last year's students, one grade up, into a new folder
// for this school year; the top grade and withdrawn students stay behind,
// and every history starts empty. Last year's folder is left as the archive.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "store/records/StudentRecord.h"

namespace varsen {

class Progress;
struct Workspace;

inline constexpr std::string_view kBumpUpTitle = "Bump students up a grade?";

// This year's folder beside the year folder `current` (its parent followed by
// `thisYear`): "/d/vrs/vrs25" gives "/d/vrs/vrs26".
std::filesystem::path BumpUpFolder(const std::filesystem::path& current, std::string_view thisYear);

// Why a student stays behind at the bump-up.
enum class LeftBehind {
    No,         // moved up a grade
    Withdrawn,  // flagged "W", whatever the grade
    Graduated,  // in the top grade of the span
    NoGrade,    // in no grade of the span (a skip code, a blank)
};
LeftBehind WhyLeftBehind(const StudentRecord& old, std::string_view gradeSpan);

// `old` moved up one grade of `gradeSpan` with its history emptied as of
// `today` (a DayCode); nullopt when the student stays behind (WhyLeftBehind).
std::optional<StudentRecord> BumpedStudent(const StudentRecord& old, std::string_view gradeSpan,
                                           std::string_view today);

struct BumpUpResult {
    int error = 0;     // a file error number; the new folder is then incomplete
    long carried = 0;  // the students written into the new folder
    long dropped = 0;  // the students left behind: the three below
    long graduated = 0;
    long withdrawn = 0;
    long noGrade = 0;
};

// The bump-up's last message: the students moved up, those left behind by
// why (the graduates named by `topGradeName`), and the request to relaunch.
std::string BumpUpDoneText(const BumpUpResult& result, const std::string& topGradeName);

// Fills `newFolder` from the open student file of ws.paths.WorkingDir: the
// settings, site, staff, group, award-slip and year-start files copied, an extension file
// of its counter alone, and the carried students from record 1 on with the
// end marker behind them, each validated against its empty history. The
// pass stops at the end marker.
BumpUpResult FillBumpUpFolder(Workspace& ws, const std::filesystem::path& newFolder, Progress* progress);

// The fresh staff file of a bumped-up year: the built-in codes and the end line.
inline constexpr std::array<std::string_view, 4> kFreshStaffLines = {"n1none", "o1offi*", "r1rmvd", "zzzzzz"};

// The whole bump-up with its questions, from the utilities window; ends the
// program once the new folder is in place and the pointer file names it.
void BumpUpGrades(Workspace& ws);

// The installation choice "Bump and Enter by Hand": the files closed, last
// year's folder (beside this year's, when the pointer names this year's)
// opened and loaded, then the bump-up. Without a folder for last year there
// the user is told and the program ends.
void BumpAndEnterByHand(Workspace& ws);

// The message when no folder for last year stands beside this year's.
inline constexpr std::string_view kNoLastYearFolderText =
    "Last year's directory can not be located here. Please call Varsen support for help.";

}  // namespace varsen
