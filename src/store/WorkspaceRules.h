#pragma once
// The rules and history writers as the routines that drive the program call
// them on the current student. Each hands the explicit routine below the
// parts of the workspace it reads, and does what only a driver may: reopen
// the record files, tell the user, end the program.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/SynchDates.h"
#include "store/rules/DateConversion.h"
#include "store/rules/Validation.h"

namespace varsen {

struct Workspace;
class StudentRecord;

// AddHistoryEntries on the current student, the counselor marker's rule from
// the site and settings.
HistoryResult AddHistoryEntries(Workspace& ws, std::string_view codes, std::string_view date,
                                std::string_view flagKind, std::string_view staffKey, char kind);

// ValidateStudentRecord on the current student. A closed extension file is
// first reopened (without the start-up checks) through ws.openFiles; a link
// to record 0 is reported to the user, with the support phone number.
ValidationResult ValidateStudentRecord(Workspace& ws);
// Held by a scan that validates student after student: the extension file is
// probed (reopened when closed, read again when replaced) once, when the
// guard is made, and not again before each student while it lives.
class ScanExtensionProbe {
public:
    explicit ScanExtensionProbe(Workspace& ws);
    ~ScanExtensionProbe();
    ScanExtensionProbe(const ScanExtensionProbe&) = delete;
    ScanExtensionProbe& operator=(const ScanExtensionProbe&) = delete;

private:
    Workspace& ws_;
};

// Brings the current student's derived fields into line with its history
// before they are read (ValidateStudentRecord).
ValidationResult NormalizeDemeritField(Workspace& ws);

// Logs and reports an extension record bearing the fingerprint of a known
// corruption in the chain of the student whose name field is `name`, and
// ends the program (ProgramEndRequested).
[[noreturn]] void ReportDamagedExtension(Workspace& ws, const std::string& name, long recordNumber);

// MergeMissingEntries into `kept` (written at keptAt when above 0) from the
// workspace's record files; ends the program as SynchDates does when the
// merged chain bears the corruption fingerprint. True when merged.
bool MergeMissingEntries(Workspace& ws, StudentRecord& kept, long keptAt, const StudentRecord& other);

// The window's date box `box` read against the clock's today (ReadDateBox
// of the date-box table), and its date stepped a day (StepDateBox).
DateBoxReading ReadDateBox(const Workspace& ws, DateBox box, std::string text);
DateBoxStep StepDateBox(const Workspace& ws, DateBox box, std::string_view text, int days);
// The same for a box a window rewrote when it was left (LeaveDateBox, ReadLeftDateBox).
LeftDateBox LeaveDateBox(const Workspace& ws, DateBox box, std::string typed,
                         const std::optional<LeftDateBox>& before = std::nullopt);
DateBoxReading ReadLeftDateBox(const Workspace& ws, DateBox box, std::string text,
                               const std::optional<LeftDateBox>& left);

// The start-up's conversion: closes the record files, converts
// (RecodeDatesToJanuaryYear), shows "Your data files have been repaired" and
// ends the program, so the next launch reads the new start. When the
// conversion fails it says why and returns, leaving the data on its August
// start (no year-start file is written).
DateConversionResult ConvertDatesToJanuaryYear(Workspace& ws);

}  // namespace varsen
