#pragma once
// The start-up's repairs of the student file that files dropped into the
// working folder ask for: a converted student file with its merge, and the
// removal of students a subscriber's recovery re-added after a new year.
// The workspace answers with these unless a test puts another in its place.
namespace varsen {

struct Workspace;

class StartUpRepairs {
public:
    virtual ~StartUpRepairs() = default;
    // "ddrs.dat": rebuilds the student file without the recovered students
    // and ends the program.
    virtual void RemoveRecoveredStudents(Workspace& ws);
    // "NewData.dat": makes the converted file the student file, keeping the
    // old one as "maindata.merge".
    virtual void SwapInNewData(Workspace& ws);
    // "maindata.merge": carries the old file's students over into the new one.
    virtual void MergeOldStudentFile(Workspace& ws);
};

}  // namespace varsen
