#pragma once
// What the start-up does in the working folder before it opens anything
// there: the school-year start is set,
// spare copies take the place of missing data, settings, site and staff files,
// and a missing settings file is fetched from the removable-media folder or
// the program is pointed at its fallback folder. Every change is a rename or
// a copy through a temporary file, so no file is ever left half written.
#include <optional>
#include <string>

#include "store/records/SchoolYear.h"

namespace varsen {

struct Workspace;

// StartUpDate from "NZ.dat", or the school year's default start; with an
// earlier year's archive open, the date is moved into the archive's first
// year. Writes its trace lines.
void SetSchoolCalendar(Workspace& ws, const SchoolYearNames& names);

// The date `startDate` falls on in the year that `archiveLabel` begins with
// ("Archived Data 2007-2008": 2007), written "AUG 1, 2007"; nullopt when the
// date or the label's year cannot be read.
std::optional<std::string> StartDateInArchiveYear(const std::string& startDate,
                                                  const std::string& archiveLabel, bool usa);

// "RX.dat" becomes a missing "extend.dat", "safeNet.bkp" a missing
// "maindata.dat". Writes its trace lines. Returns 0 or a file error.
int RecoverDataFileSpares(Workspace& ws);

// "vrs.prv", "site.prv" and "teacher.prv" become the missing "vrs.dat",
// "site.dat" and "teacher.dat". Returns 0 or a file error.
int RecoverSettingsSpares(Workspace& ws);

// The settings file check at the loading of the settings: returns with
// "vrs.dat" in place, or ends the program (EndProgram) after its messages,
// having pointed the next launch at `defaultDir` (the default working folder
// when empty).
void CheckSettingsFile(Workspace& ws, const std::string& defaultDir);

}  // namespace varsen
