#pragma once
// The copies of the data files from one folder into another: the student
// and extension files record by record to the same record numbers, the text
// files line by line. Every copy is written through a temporary file that
// then takes the target's name, so a failure leaves the target as it was.
// The reload from removable media and the copy of a data set between the
// working and the shared folder both copy through here.
#include <filesystem>
#include <string>

#include "base/FileSystem.h"

namespace varsen {

class Progress;
struct StoreState;

enum class LoadOutcome {
    Copied,
    Missing,  // not in the folder copied from
    Empty,    // a record file there holds no whole record, so it would wipe the target
    Failed,   // reading or writing failed; the target is as it was
};

struct LoadResult {
    std::string file;
    LoadOutcome outcome = LoadOutcome::Missing;
    int error = 0;  // the file error of a failure
};

// How a copied student file ends.
enum class StudentCopyEnd {
    // Laid over the target's records: the source's records up to and
    // including its end marker, then copies of the end marker over every old
    // student up to `oldStudents`, so no student of the old file survives
    // inside the new list. Records beyond stay as they were.
    OverOldStudents,
    // A new file: every record of the source, closed by an end marker that is
    // added to the copy when the source's last record is none. The source is
    // never written.
    NewFile,
};

struct StudentFileCopy {
    LoadResult result;
    long sourceRecords = 0;  // whole records of the source
    long copyRecords = 0;    // records of the copy
    // The latest day code among the copied records' newest entries; "" when
    // no record holds one.
    std::string newestEntryDay;
};

// The day code of a student record's newest entry (history characters 7 and 8).
std::string NewestEntryDay(std::string_view studentRecord);

// Copies the student file `source` into `target`. An empty source is
// refused (it would wipe the target). `wait`, when given, shows the copy.
// Each copy below writes its target as WriteFileAtomic does, with `flush`:
// a copy of several files waits for the disk once, after the last.
StudentFileCopy LoadStudentFile(const std::filesystem::path& source, const std::filesystem::path& target,
                                StudentCopyEnd end, long oldStudents = 0, Progress* wait = nullptr,
                                Flush flush = Flush::ToDisk);

// Copies the extension file `source` over the target's records; every
// record the target's counter had in use beyond them becomes the end line,
// so that no chain can lead into an older school's cells. Into a new file
// this is the plain copy. An empty source is refused.
LoadResult LoadExtensionFile(const std::filesystem::path& source, const std::filesystem::path& target,
                             Progress* wait = nullptr, Flush flush = Flush::ToDisk);

// Copies a text file line by line, every line ended by CR LF; `name` names
// it in the result and on the wait window. The record files are closed first.
LoadResult LoadTextFile(StoreState& store, const std::string& name, const std::filesystem::path& source,
                        const std::filesystem::path& target, Progress* wait = nullptr,
                        Flush flush = Flush::ToDisk);

}  // namespace varsen
