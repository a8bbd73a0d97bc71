#pragma once
// The start-up's repairs of the student file that files dropped into the
// working folder ask for: a converted student file with its merge, and the
// removal of students a subscriber's recovery re-added after a new year.
// The start-up's own (DroppedFileRepairs, app/StartUpRepairs.h) is wired in
// by main() and by the test fixtures that run the start-up; a test may put
// another in its place.
namespace varsen {

struct Workspace;

class StartUpRepairs {
public:
    virtual ~StartUpRepairs() = default;
    // "ddrs.dat": rebuilds the student file without the recovered students
    // and ends the program.
    virtual void RemoveRecoveredStudents(Workspace& ws) = 0;
    // "NewData.dat": makes the converted file the student file, keeping the
    // old one as "maindata.merge".
    virtual void SwapInNewData(Workspace& ws) = 0;
    // "maindata.merge": carries the old file's students over into the new one.
    virtual void MergeOldStudentFile(Workspace& ws) = 0;
};

// A workstation without the start-up's repairs leaves the dropped files
// where they are.
class NoStartUpRepairs final : public StartUpRepairs {
public:
    void RemoveRecoveredStudents(Workspace&) override {}
    void SwapInNewData(Workspace&) override {}
    void MergeOldStudentFile(Workspace&) override {}
};

}  // namespace varsen
