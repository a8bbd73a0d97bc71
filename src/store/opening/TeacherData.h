#pragma once
// The start-up's repair of a staff file that lacks its end line.
namespace varsen {

struct Workspace;

// Closes all files, repairs teacher.dat of the working folder
// (RepairTeacherFile), asks the user to start the program again and ends it.
[[noreturn]] void RepairTeacherData(Workspace& ws);

}  // namespace varsen
