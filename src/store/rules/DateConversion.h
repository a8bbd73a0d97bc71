#pragma once
// Re-coding a data set once from a school year counted from 1 August to one
// counted from 1 January: every dated history cell of the student and
// extension files, each student's DataSinceCode and RestartCode, and the
// dated entries of the restart file, so that they keep matching the history.
#include <string>

namespace varsen {

struct Workspace;

enum class DateConversionStatus {
    Done,
    AlreadyConverted,  // a year-start file exists: the data is not counted from 1 August
    BadDate,           // a stored day code cannot be read; nothing was changed
    FileError,         // a file could not be read or written; see message
};

struct DateConversionResult {
    DateConversionStatus status = DateConversionStatus::Done;
    int fileError = 0;
    std::string message;  // what went wrong, for the user
    bool Ok() const { return status == DateConversionStatus::Done; }
};

inline constexpr const char* kYearStartFileName = "NZ.dat";
inline constexpr const char* kJanuaryYearStartLine = "01-01-08";

// Closes the record files, converts the working folder's data into copies
// beside the originals, and puts them in place only when all of it was
// converted; the year-start file that marks the conversion done is written
// last. On any failure the original files are left (or put back) as they
// were and no year-start file is written. The caller opens the record files
// again when it goes on.
DateConversionResult RecodeDatesToJanuaryYear(Workspace& ws);

// The start-up's conversion: converts, shows "Your data files have been
// repaired" and ends the program, so the next launch reads the new start.
// When the conversion fails it says why and returns, leaving the data on its
// August start (no year-start file is written).
DateConversionResult ConvertDatesToJanuaryYear(Workspace& ws);

}  // namespace varsen
