#pragma once
// The end-of-semester tools of the utilities window, each a change of every
// student record: zeroing out every history, the date data are collected
// since, two roll-room or advisor groups swapped, and the roll-room and
// advisor keys flipped. Each asks its own questions; none can go to the
// publisher as a request, so a workstation that does not keep its own
// changes is refused. Each is written as one change of many records, so a
// program stopped in one finishes it at the next start rather than leaving
// half the school changed.
#include <string_view>

namespace varsen {

struct Workspace;
class Progress;

inline constexpr std::string_view kZeroOutTitle = "WARNING!!!";
inline constexpr std::string_view kZeroOutCodePrompt = "Enter verification code to clear student records";
inline constexpr std::string_view kZeroOutCodeTitle = "Last chance to change your mind.";
inline constexpr std::string_view kZeroOutRefused =
    "Incorrect code or user cancelled. Student records remain unchanged.";
inline constexpr std::string_view kZeroOutDone = "Student records cleared. Relaunch program.";
inline constexpr std::string_view kDataSinceTitle = "Change Data Collect Since Date";
inline constexpr std::string_view kFlipTitle = "Are you sure?";

enum class SemesterStatus {
    Done,
    Refused,    // this workstation may not change every record; the user was told
    Cancelled,  // a question was answered No or Cancel, or a code was wrong; nothing changed
    Invalid,    // a date or staff code typed was refused; the user was told, nothing changed
    FileError,  // the change could not be written; the user was told, nothing changed
};

// Empties every history after two warnings and the verification code, sets
// the data-since date to today and brings each record's demerits, level and
// consequence byte into line; empties the extension file, then tells the
// user to relaunch and ends the program. Returns only when nothing was done.
SemesterStatus ZeroOutStudentRecords(Workspace& ws, Progress* progress);

// Asks for the date every record shows as the day data were first collected
// (record 5's date offered), and sets it.
SemesterStatus SetDataCollectedSince(Workspace& ws, Progress* progress);

enum class GroupField { RollRoom, Advisor };
// Asks for two staff codes and moves the students of each in `field` to the
// other.
SemesterStatus SwapTwoGroups(Workspace& ws, GroupField field, Progress* progress);

// Exchanges the roll-room and advisor keys of every record.
SemesterStatus FlipRollAndAdvisorCodes(Workspace& ws, Progress* progress);

}  // namespace varsen
