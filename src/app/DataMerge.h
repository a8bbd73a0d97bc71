#pragma once
// The start-up's data merge: a converted student file dropped into the
// working folder as "NewData.dat" becomes the student file, its staff keys
// are translated into this installation's keys through "newteacher.dat", and
// every student of the old file who has history is carried over into it.
// The old file waits as "maindata.merge" between the two steps, so a start-up
// that ends between them merges at the next launch. The merge itself writes
// nothing the files in use name until its merged files are complete; a merge
// stopped after that is put in place at the next launch (FinishDataMerge).
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;

inline constexpr std::string_view kMergeWaitLine = "Please Wait while we Merge your Data Bases";
// The group letter a carried-over student gets: missing from the new file.
inline constexpr char kCarriedOverGroup = 'W';

enum class SwapOutcome {
    NoNewData,         // no "NewData.dat": nothing done
    Swapped,           // the old file is "maindata.merge", the converted file "maindata.dat"
    ReplacedUnmerged,  // a merge was still waiting: its source stays, the unmerged file is replaced
    NoOldFile,         // there was no student file to keep: the converted file simply took its name
    Failed,            // a rename failed; the files stand as they did (fileError says why)
};

struct SwapResult {
    SwapOutcome outcome = SwapOutcome::NoNewData;
    int fileError = 0;
};

// Closes the student file and makes "NewData.dat" the student file, the
// previous one becoming the merge source "maindata.merge". A merge source
// that still waits is never deleted: it holds the last file that had history,
// while the student file beside it is a converted file not yet merged into.
SwapResult SwapInNewDataFile(Workspace& ws);

// A staff key of the converted file that kept its value.
struct UntranslatedStaffKey {
    std::string key;
    std::string reason;  // why it has no key of this installation
    long fields = 0;     // roll and advisor fields that hold it
};

struct DataMergeResult {
    int fileError = 0;        // 0, or the error that kept the merged file from being written
    long carriedOver = 0;     // old students missing from the new file, appended with "W"
    long foundInBoth = 0;     // old students with history that the new file holds too
    long entriesMerged = 0;   // of those, the students whose history gained entries
    long keptBeside = 0;      // found, but a history could not be read whole: the old record was added too
    long keysTranslated = 0;  // roll and advisor fields given this installation's key
    bool mergeWaits = false;  // the merged files are complete but not in place (fileError says why)
    std::vector<UntranslatedStaffKey> untranslated;  // in the order first met
};

// Merges "maindata.merge" into the open student file: translates the roll
// and advisor keys of the students through "newteacher.dat" (a key that has
// no entry there, or whose code this installation's staff table does not
// hold, keeps its value and is listed in the event log), merges the history
// of every old student found in the new file into the new record, and
// appends every old student with history who is missing, marked "W". A
// student is the same when both records hold a student number and the
// numbers agree, or, where either has none, when the stored names agree.
// The histories are merged into a copy of extend.dat ("extend.merged") and
// the students, put in name order, are written whole as "maindata.merged";
// then FinishDataMerge puts both in place and the record files are opened
// again. When the merged file cannot be written nothing is kept and
// fileError says why; when it cannot be put in place, mergeWaits is set too.
DataMergeResult MergeStudentFiles(Workspace& ws);

// Puts a merge in place whose merged student file "maindata.merged" is
// complete: "extend.merged" takes the name of the extension file,
// "maindata.merge" and "newteacher.dat" are deleted, and the merged file
// takes the name of the student file last, so that a call stopped at any
// point is finished by the next. Without a merged file, an "extend.merged"
// left by a merge that stopped earlier is deleted, and the merge runs again
// from its start. Closes the record files when there is anything to put in
// place. Returns 0 or the error of the rename or deletion that failed.
int FinishDataMerge(Workspace& ws);

// The start-up's first look at the working folder, before anything reads the
// record files: FinishDataMerge; a failure is told and ends the program, as
// neither the merged nor the unmerged files may be used meanwhile.
void FinishWaitingDataMerge(Workspace& ws);

// Step 31 of the start-up: the swap; a failure is logged and told, and the
// start-up goes on with the files as they stand.
void SwapInNewData(Workspace& ws);
// Step 35 of the start-up: the merge; a failure is told and ends the program,
// so that nothing is entered into a file that is still to be merged.
void MergeOldStudentFile(Workspace& ws);

}  // namespace varsen
