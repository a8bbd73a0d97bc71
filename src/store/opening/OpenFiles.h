#pragma once
// Opening the two record files and bringing the store into a state every
// routine may rely on: a rebuilt student file put in place, both files open,
// a usable extension counter, RecordCount on the last student with the end
// marker behind it, the staff table and rating titles loaded, the name order
// checked, and the current student still the one the caller held.
#include <array>
#include <string_view>

namespace varsen {

class RecordFile;
struct Workspace;
enum class OpenMode;

// Opens (or reopens) maindata.dat and extend.dat and checks them. SkipCheck
// shows no archive notice and runs no order check; every other mode checks
// fully. Damage mended without a question (OpeningRepairs.h) is logged and
// told to the user in one message. Returns 0, or the file error that kept a
// record file from opening. Ends the program (EndProgram) where a repair
// needs a fresh launch or the data cannot be used.
int OpenFiles(Workspace& ws, OpenMode mode);

// A rebuilt student file a repair left ("fixdata.dat") takes the place of
// maindata.dat, in one rename. Ends the program when it cannot. True when
// one was put in place.
bool PutRebuiltFileInPlace(Workspace& ws);

// The number of the last record of the open student file that holds a
// student; 0 when none does.
long LastStudentRecord(const RecordFile& file);

// The number of the last record that holds a student, however the file ends:
// the record behind it is made the end marker when it is not one, and empty
// records further behind become end markers. A file without any student
// counts 1. The student file must be open and hold at least one record.
long CountStudents(Workspace& ws);

// Fetches the data set the publisher has published and reopens the files,
// unless a student is current: the data set is never replaced under an open
// record.
void ReloadAfterCopy(Workspace& ws);

// The names of the top group and of levels One to Four without a titles
// file, as a school in the USA writes them (DefaultRatingTitle gives them in
// a school's own rating term).
inline constexpr std::array<std::string_view, 5> kDefaultRatingTitles = {
    "All Star", "Varsen One", "Varsen Two", "Varsen Three", "Varsen Four"};

// Loads the rating titles of VRalias.dat into VarsenAliases, read in the
// school's rating term (RatingTitleAsRead). The older four-line alias.dat
// is turned into VRalias.dat once and then removed; a titles file of fewer
// than five lines is told, removed, and the defaults apply.
void LoadRatingTitles(Workspace& ws);

// Makes ws.openFiles call OpenFiles.
void WireOpenFiles(Workspace& ws);

}  // namespace varsen
