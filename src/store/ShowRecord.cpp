/*
 * Brings up the record window on the current student, first changing which record is current if
 * asked. The timers are handed over only if the window is still shown after Video returns.
 */
#include "store/ShowRecord.h"

#include "base/NetworkTimers.h"
#include "base/RecordWindow.h"
#include "store/Workspace.h"
#include "store/records/CurrentStudent.h"

namespace varsen {

void ShowCurrentRecord(Workspace& ws, TimerGuard& timers) {
    RecordWindow& window = ws.StudentWindow();
    window.Video(ws);
    if (window.RecordWindowShown())
        timers.HandOver();
}

void ShowRecordAt(Workspace& ws, long n, TimerGuard& timers) {
    MakeCurrent(ws.store, n);
    ShowCurrentRecord(ws, timers);
}

}  // namespace varsen
