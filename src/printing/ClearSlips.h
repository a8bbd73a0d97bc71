#pragma once
// Closing the day's detentions: the students on the last slips are credited
// as having served, a student whose served detention was the highest stage
// allowed to him gets an automatic fresh start, students of "credit mask"
// stages stay on the attendance lists with the repeat mark, and the slip
// list is marked "done".
#include <string_view>

namespace varsen {

struct Workspace;

inline constexpr std::string_view kClearSlipsQuestion =
    "Are you sure you want to clear detention slips at this time?";
inline constexpr std::string_view kSlipsAlreadyClearedQuestion =
    "Detention Slips Already Cleared. Try again anyway?";
inline constexpr std::string_view kClearingSlipsCaption = "Clearing Yesterday's Detention Slips";

enum class ClearSlipsStatus {
    Done,       // every record was scanned
    Cancelled,  // the user answered No or Cancel; nothing changed
    Refused,    // this workstation does not keep its own changes; the user was told
    FileError,  // a record could not be written (the scan stopped there) or nothing could; the user was told
};

struct ClearSlipsResult {
    ClearSlipsStatus status = ClearSlipsStatus::Done;
    long credited = 0;      // students whose owed consequence now counts as served
    long freshStarts = 0;   // of them, those given an automatic fresh start
    long repeatMarked = 0;  // students of credit-mask stages given the repeat mark
};

// Asks, then changes every student record and marks list.dat "done", all as
// one change of many records (store/ChangeJournal.h): a clearing the
// program is stopped in is completed by the next start, which tells the user.
// Stops the network timers and leaves them stopped: the caller holds a
// TimerGuard. Leaves no current student.
ClearSlipsResult ClearDetentionSlips(Workspace& ws);

}  // namespace varsen
