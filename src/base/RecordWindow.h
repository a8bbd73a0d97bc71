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
    virtual void Video(Workspace&) {}
    // Closes the record window. The caller keeps CurrentRecordNumber itself.
    virtual void CloseRecordWindow(Workspace&) {}
};

}  // namespace varsen
