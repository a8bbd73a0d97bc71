#pragma once
// Taking back the clearing of one day's detention slips: every student whose
// newest detention entries include one dated on that day owes its
// consequence again, so that the slip prints with the next batch.
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;

// A day further than this from today has left the rollover window.
inline constexpr int kRolloverWindowDays = 14;
inline constexpr std::string_view kScanningRecordsCaption = "Scanning student records";

enum class UndoClearStatus {
    Done,         // the scan ran; `reactivated` students owe their consequence again
    InvalidDate,  // the date box holds no date: the window warns "Please enter a valid date."
    Refused,      // this workstation's role may not change consequences; the user was told
    OutOfWindow,  // the day is more than 14 days from today; the user was told
    Cancelled,    // the user answered Cancel
    FileError,    // a record could not be written; the scan stopped there and the user was told
};

struct UndoClearResult {
    UndoClearStatus status = UndoClearStatus::Done;
    long reactivated = 0;
    int fileError = 0;
    long failedRecord = 0;  // the record that could not be written
};

// The entry window's "Undo 'Clear Slips'" button for the day in its date box.
// Asks, scans every student (the wait window follows the record number),
// re-arms each student found (AbsentYesterday, then TickleStatus "absent"),
// writes the record and reports the count. Stops the network timers before
// it changes records (the entry window starts them again) and leaves no
// current student.
UndoClearResult UndoClearSlips(Workspace& ws, const std::string& dateText);

// The scan alone: re-arms every student whose newest entries, passing over
// those dated after `dayCode`, reach a detention ("D") dated `dayCode` before
// an earlier entry or the link to the extension file. Counts the students in
// `result`; a failed write stops it there.
void ReactivateSlips(Workspace& ws, std::string_view dayCode, UndoClearResult& result);

}  // namespace varsen
