#pragma once
// The data file verification: which of the ten data files of the working
// folder are there, reloading them from the removable-media folder, and the
// two ways out of the window (reopening the record files, or ending the
// program after restoring what the weekday backups hold).
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/WorkFiles.h"
#include "platform/Prompter.h"
#include "sharing/DataFileCopy.h"

namespace varsen {

struct Workspace;

// One check box of the window: ticked means missing (or to be reloaded).
struct FileBox {
    std::string caption;
    bool ticked = true;
};
using FileBoxes = std::array<FileBox, kDataFileCount>;

// Every box ticked, captioned with its file's name.
FileBoxes InitialFileBoxes();

// Unticks the box of every file found in the working folder and marks its
// caption " [ok]" once; the boxes of missing files keep their ticks.
void testFiles(const Workspace& ws, FileBoxes& boxes);

// Reloads one of the ten data files from the removable-media folder into the
// working folder. The local file is replaced whole through a temporary file,
// so a failure leaves it as it was. The record files are closed afterwards.
// A missing student, extension, staff, settings or site file asks for
// another disk until the user cancels. Ends the program when the extension
// file vanishes between the look and the copy.
LoadResult LoadFile(Workspace& ws, std::string_view file);

struct ReloadReport {
    std::vector<LoadResult> results;  // one per file asked for, in order
    std::string problem;              // why the backup was refused: nothing was copied
    bool AllCopied() const;
    std::vector<std::string> Files(LoadOutcome outcome) const;
};

// The files a backup holds beside the ten, which "Reload All" puts back too
// when the backup holds them: the school year's start, the level titles, the
// restart days, the serve dates and the grade order.
inline constexpr std::array<std::string_view, 5> kRestoredSupportFiles{
    kYearStartFile, kRatingTitlesFile, kRestartFile, kServeDatesFile, kSortByGradeFile};

// What "Reload All" puts back: the five data files the program cannot do
// without; each other data file the backup holds, the working folder holds
// or the backup's own list of its files names (a file the school never had
// is not asked for, nor reported missing); and every support file the
// removable-media folder holds.
std::vector<std::string> AllRestoredFiles(const Workspace& ws);

// Puts back the files asked for from the removable-media folder as one set:
// a missing one is asked for as LoadFile does; the backup is checked
// (BackupSetProblem) before anything is replaced; each file is copied under
// a temporary name (`pause` after each, so the wait window can be read), and
// then all switch places with the current ones in one journalled change, so
// that a program stopped in it has the old set or the new one at its next
// start. The wait window goes at the end.
ReloadReport ReloadFiles(Workspace& ws, const std::vector<std::string>& files,
                         const std::function<void()>& pause = {});

enum class ReloadKind { Checked, All };

// The notice after a reload: "Data copied." only when every file asked for
// was copied; otherwise which files were copied and which were not, and why.
MessageRequest ReloadMessage(const Workspace& ws, const ReloadReport& report, ReloadKind kind);

// Cancel: with Shift or Alt held, first puts the weekday backups of a missing
// extension or staff file in place and asks the next start to rebuild a
// missing settings or site file. Then tells what the window reloaded
// (`reloaded`, the files its reloads copied; none: the data files are as
// they were) and ends the program.
[[noreturn]] void CancelVerification(Workspace& ws, bool hidden,
                                     const std::vector<std::string>& reloaded = {});

// The window's close box: the record files are opened again without their
// checks. Returns 0 or the file error that kept them closed; a student or
// extension file still missing keeps them closed (the opening would show the
// window again), and the user is told which.
int ReopenAfterVerification(Workspace& ws);

}  // namespace varsen
