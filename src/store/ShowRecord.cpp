#include "store/ShowRecord.h"

#include "base/NetworkTimers.h"
#include "base/RecordWindow.h"
#include "store/Workspace.h"

namespace varsen {

void ShowCurrentRecord(Workspace& ws, TimerGuard& timers) {
    RecordWindow& window = ws.StudentWindow();
    window.Video(ws);
    if (window.RecordWindowShown())
        timers.HandOver();
}

void ShowRecordAt(Workspace& ws, long n, TimerGuard& timers) {
    ws.store.CurrentRecordNumber = n;
    ws.store.CurrentStudent = StudentRecord(ws.store.students.Read(n));
    ShowCurrentRecord(ws, timers);
}

}  // namespace varsen
