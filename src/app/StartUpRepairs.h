#pragma once
// The start-up's repairs of the student file that files dropped into the
// working folder ask for: a converted student file with its merge, and the
// removal of students a subscriber's recovery re-added after a new year.
// Until they are built, the start-up leaves those files where they are.
namespace varsen {

struct Workspace;

class StartUpRepairs {
public:
    virtual ~StartUpRepairs() = default;
    // "ddrs.dat": marks the recovered students, rebuilds the student file
    // without them and ends the program.
    virtual void RemoveRecoveredStudents(Workspace&) {}
    // "NewData.dat": makes the converted file the student file, keeping the
    // old one as "maindata.merge".
    virtual void SwapInNewData(Workspace&) {}
    // "maindata.merge": carries the old file's students over into the new one.
    virtual void MergeOldStudentFile(Workspace&) {}
};

}  // namespace varsen
