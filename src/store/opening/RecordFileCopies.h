#pragma once
// The copies of a record file that a damaged one takes records back from:
// its spare, renewed at every start from the records that were whole
// (safeNet.bkp of the student file, the clean copy RX.dat of the extension
// file), then the daily backups, newest first. From the spare a record comes
// back without a question, as every vanished student does; from a daily
// backup only when the user says so, since the roll back to that backup is
// the other way.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/WorkFiles.h"

namespace varsen {

struct Workspace;

// Which record file the copies are of.
struct CopiesOf {
    std::string_view spare;         // its name in the working folder
    std::string_view spareIs;       // what the spare is, as the user is told of it
    std::string_view backupSuffix;  // of the file in each daily backup set
};
inline constexpr CopiesOf kStudentFileCopies{
    kSafeNetFile, "the copy of the student file taken when the program last started",
    kDailyStudentBackupSuffix};
inline constexpr CopiesOf kExtensionFileCopies{kCleanExtensionFile, "the clean copy of the extension file",
                                               kDailyExtensionBackupSuffix};

struct RecordFileCopy {
    std::string file;   // its name in the working folder
    std::string shown;  // as the user is told of it: "safeNet.bkp", "the Thursday backup of 10/15/2026"
    std::string bytes;  // its records, once read
    std::string_view spareIs;  // empty for a daily backup
    bool IsSpare() const { return !spareIs.empty(); }
    // "safeNet.bkp, the copy of the student file taken when the program
    // last started", or `shown`.
    std::string Described() const;
    // `shown` as a sentence begins with it: "The Thursday backup of 10/15/2026".
    std::string ShownFirst() const;
};

// The copies of one file, newest first, as they stand in the working folder
// (not read yet): the spare, then the daily backups. A copy listed may still
// turn out missing or unreadable.
std::vector<RecordFileCopy> CopiesNewestFirst(const Workspace& ws, const CopiesOf& of);
// Reads the copy's records into `bytes`; false when it is not there or cannot be read.
bool ReadCopy(const Workspace& ws, RecordFileCopy& copy);

// The first copy, newest first, for which `serves` is true; nullopt when
// none is, or none can be read.
std::optional<RecordFileCopy> FirstCopyThat(const Workspace& ws, const CopiesOf& of,
                                            const std::function<bool(const RecordFileCopy&)>& serves);

// Whether what the damaged file lost is to be taken from `copy`: yes from
// the spare; from a daily backup, the user's answer to `question`.
bool TakeFromCopyWanted(Workspace& ws, const RecordFileCopy& copy, const std::string& question);

}  // namespace varsen
