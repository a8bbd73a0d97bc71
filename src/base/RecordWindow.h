#pragma once
// The student record window as routines outside it reach it: shown over a
// question that is about the current student, and closed again afterwards.
// The student record subsystem fills and shows the window; until it is wired
// in, nothing is shown.
namespace varsen {

struct Workspace;

class RecordWindow {
public:
    virtual ~RecordWindow() = default;
    // Shows CurrentStudent in the record window without blocking, painted, so
    // that a question that follows can be answered with the record in view.
    // The end marker is never shown.
    virtual void Video(Workspace&) {}
    // Closes the record window. The caller keeps CurrentRecordNumber itself,
    // and the timers it stopped: closing from code neither restarts them nor
    // lets the publisher apply requests in the middle of the caller's change.
    virtual void CloseRecordWindow(Workspace&) {}
    // The record window is on screen; publishing skips its work meanwhile.
    virtual bool RecordWindowShown() const { return false; }
    // The history editor is on screen; publishing skips its work meanwhile.
    virtual bool HistoryEditorShown() const { return false; }
};

}  // namespace varsen
