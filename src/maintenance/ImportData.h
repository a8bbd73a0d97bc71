#pragma once
// Importing biographical data of existing students from a comma- or
// tab-separated file: each line's student is found by number or by name and
// the columns the user allowed to change are written into the record. No
// student is added or removed and no name changes. The whole import is one
// change of many records, the notes folders and exceptions lines of its
// number changes with it: a program stopped in it finishes it at the next
// start or leaves everything as it was, and a line is written whole or not
// at all. Lines that cannot be imported are skipped and listed in a file the
// closing message names.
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
inline constexpr std::string_view kImportNoData =
    "The import file holds no student data: no record was changed.";
inline constexpr std::string_view kImportStoppedCleared =
    "The import was stopped. The class lists had been cleared for it, so nothing was changed: every "
    "student's "
    "record is as it was before the import.";
inline constexpr std::string_view kImportingCaption = "Import Wizard - Importing Data";
// Where the lines an import skipped are listed, in the working folder.
inline constexpr std::string_view kImportSkippedFile = "ImportSkipped.txt";

// What the user told the wizard: the role of each field of a line, in field
// order, and which fields may overwrite the records.
struct ImportMapping {
    std::vector<ImportRole> roles;
    std::vector<bool> ticked;  // as many as roles; a field without a box is never ticked

    bool Maps(ImportRole role) const;
    bool Ticks(ImportRole role) const;
};

enum class ImportStatus {
    Done,            // every line worked; the user was told what was updated and skipped
    Stopped,         // the user stopped the import in the spelling dialog; the lines before stay imported,
                     // unless the class lists were cleared, when nothing changed; the user was told
    NothingTicked,   // no box ticked; the user was told, nothing changed
    NeedsNumberKey,  // staff columns without the student number first; the user was told, nothing changed
    LookUpStopped,   // the staff look-up was cancelled or failed; no record changed
    Refused,         // this workstation may not change the records; the user was told
    NotText,         // the file is not text the wizard reads (UTF-16, a spreadsheet); the user was told
    NoData,          // the file holds no student's line; the user was told, nothing changed
    FileError,       // the file could not be read or the records written; the user was told
};

struct ImportResult {
    ImportStatus status = ImportStatus::Done;
    long lines = 0;    // students' lines worked (not the header, not blank lines)
    long updated = 0;  // students found and written
    long skipped = 0;  // lines not imported: no student found, or a value the record cannot take
};

// "N students updated, M lines skipped (see <file>)", the file named only
// when a line was skipped and it is given.
std::string ImportClosingText(long updated, long skipped, const std::filesystem::path& skippedFile);

// Told after each line is worked: its number (from 1) and its fields.
using ImportLineShown = std::function<void(long line, const std::vector<std::string>& fields)>;

// "Next >>>": refuses a mapping with no box ticked, and a roll or advisor
// import whose first column is not the student number; refuses the import
// on a workstation whose changes are not kept here (the change route of a
// change no request carries); refuses a file that is not text or holds no
// student's line; asks whether the roll and advisor lists are to be cleared
// (when such a column is ticked), builds the staff look-up table (when such
// a column is ticked), then works the file's lines (not its header) one by
// one: the student found by number (the number column mapped and not ticked)
// or else by name through the spelling dialog in its import form, and each
// ticked field that is not empty written. A value the biographical editor
// would refuse (a control character in the phone, a phone or an ethnic code
// longer than its field, a grade that is not one of the school's), a
// character the records cannot hold, or a quote never closed skips its line. A changed student number goes
// through the biographical editor's number change, as a step of the import.
// The class lists are cleared only for the ticked roll and advisor columns,
// only once the look-up table is complete, as part of the same change, and a
// stop after a clearing drops the whole change. Ends with the closing
// message, the skipped lines written to kImportSkippedFile (in UTF-8, for
// the user to read).
ImportResult StartImport(Workspace& ws, const std::filesystem::path& file, const ImportMapping& mapping,
                         const ImportLineShown& shown = {});

}  // namespace varsen
