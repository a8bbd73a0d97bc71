#pragma once
// Re-coding a data set once from a school year counted from 1 August to one
// counted from 1 January: every dated history cell of the student and
// extension files, each student's DataSinceCode and RestartCode, and the
// dated entries of the restart file, so that they keep matching the history.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "store/records/StoreState.h"

namespace varsen {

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

inline constexpr const char* kJanuaryYearStartLine = "01-01-08";

// Puts the converted copies in place of their originals and writes the
// year-start file's lines, all at once: each pair is a file's name and its
// copy's name in the working folder. 0 or a file error, nothing changed.
using SwitchInConverted = std::function<int(const std::vector<std::pair<std::string, std::string>>& copies,
                                            const std::vector<std::string>& yearStartLines)>;

// Converts the data of the working folder into copies beside the originals,
// and puts them in place only when all of it was converted; the year-start
// file that marks the conversion done is written last. On any failure the
// original files are left (or put back) as they were and no year-start file
// is written. With `switchIn`, the copies and the year-start file are put in
// place by it, as one (the store's change journal); without it, by renames
// one after the other. The codes count in the school year that holds
// `today`, with the date order and archive label of `dates`. The record
// files must be closed (the start-up's conversion closes them first).
DateConversionResult RecodeDatesToJanuaryYear(const std::filesystem::path& workingDir, const DateState& dates,
                                              std::chrono::year_month_day today,
                                              const SwitchInConverted& switchIn = {});

}  // namespace varsen
