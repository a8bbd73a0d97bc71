#pragma once
// Opening the record window from another window. The record window starts
// the network timers again when it closes, so while it stays open the
// caller's timer guard hands the timers over to it instead of starting them
// on its own way out.
namespace varsen {

struct Workspace;
class TimerGuard;

// Shows the current student (CurrentRecordNumber, CurrentStudent) in the
// record window.
void ShowCurrentRecord(Workspace& ws, TimerGuard& timers);

// Makes record `n` current, read from the student file, and shows it.
void ShowRecordAt(Workspace& ws, long n, TimerGuard& timers);

}  // namespace varsen
