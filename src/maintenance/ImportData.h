#pragma once
// Importing biographical data of existing students from a comma- or
// tab-separated file: each line's student is found by number or by name and
// the columns the user allowed to change are written into the record. No
// student is added or removed and no name changes. The whole import is one
// change of many records: a program stopped in it finishes it at the next
// start or leaves the records as they were, and a line is never written half.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/ImportFile.h"

namespace varsen {

struct Workspace;

inline constexpr std::string_view kImportNothingTicked =
    "Please check the box above for the data you are trying to import.";
inline constexpr std::string_view kImportStaffNeedsNumber =
    "We're sorry we cannot import staff codes unless the first column of your import file is the student ID "
    "number.";
inline constexpr std::string_view kImportClearQuestion =
    "Shall clear the old class lists before updating the new ones?";
inline constexpr std::string_view kImportDone =
    "Your student records have been updated with the imported data.";
inline constexpr std::string_view kImportingCaption = "Import Wizard - Importing Data";

// What the user told the wizard: the role of each field of a line, in field
// order, and which fields may overwrite the records.
struct ImportMapping {
    std::vector<ImportRole> roles;
    std::vector<bool> ticked;  // as many as roles; a field without a box is never ticked

    bool Maps(ImportRole role) const;
    bool Ticks(ImportRole role) const;
};

enum class ImportStatus {
    Done,            // every line worked; the user was told
    Stopped,         // the user stopped the import in the spelling dialog; the lines before stay imported
    NothingTicked,   // no box ticked; the user was told, nothing changed
    NeedsNumberKey,  // staff columns without the student number first; the user was told, nothing changed
    LookUpStopped,   // the staff look-up was cancelled or failed; no record changed
    Refused,         // this workstation may not change the records; the user was told
    FileError,       // the file could not be read or the records written; the user was told
};

struct ImportResult {
    ImportStatus status = ImportStatus::Done;
    long lines = 0;    // lines worked
    long updated = 0;  // lines whose student was found and written
    long skipped = 0;  // lines that found no student
};

// Told after each line is worked: its number (from 1) and its fields.
using ImportLineShown = std::function<void(long line, const std::vector<std::string>& fields)>;

// "Next >>>": refuses a mapping with no box ticked, and a roll or advisor
// import whose first column is not the student number; asks whether the
// roll and advisor lists are to be cleared (when such a column is mapped),
// builds the staff look-up table (when such a column is ticked), then works
// the file line by line: the student found by number (the number column
// mapped and not ticked) or else by name through the spelling dialog in its
// import form, and each ticked field that is not empty written. A changed
// student number goes through the biographical editor's number change. The
// class lists are cleared only for the ticked roll and advisor columns, only
// once the look-up table is complete, as part of the same change.
ImportResult StartImport(Workspace& ws, const std::filesystem::path& file, const ImportMapping& mapping,
                         const ImportLineShown& shown = {});

}  // namespace varsen
