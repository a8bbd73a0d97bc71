#pragma once
// The check a backup passes before it replaces anything: a backup cut short,
// emptied, or mixed from two days would otherwise become the school's data
// without a word. Each file is read as the program reads it when it opens the
// working folder, by the same routines.
#include <filesystem>
#include <optional>
#include <string>

namespace varsen {

class RecordFile;
struct Workspace;

// The files of one backup set; an empty path is a file the set does not hold.
struct BackupSetFiles {
    std::filesystem::path students;
    std::filesystem::path extensions;
    std::filesystem::path staff;
    std::filesystem::path settings;
    std::filesystem::path site;
    std::filesystem::path ratingTitles;
    // The extension file the restored students' histories lead into when
    // the set does not restore one: the working folder's, when the student
    // file alone is put back. Empty: every link must lead into `extensions`.
    std::filesystem::path extensionsBeside;
};

// Why the set cannot be used, naming the file; nullopt when it can. The
// student file must hold whole records, at least one student, no blank record
// among its students and the end marker behind them; every link of a
// student's history must lead into a written record of the extension file it
// will stand beside (the set's own, or `extensionsBeside`); the extension
// file must hold whole records and a counter the opening accepts; the staff
// file must reach its end line, the settings file hold every line the
// settings loader reads, the site file close its last section, the rating
// titles file hold its five titles.
std::optional<std::string> BackupSetProblem(const BackupSetFiles& set);

// What is wrong with the open student file as the opening finds it and
// mends it ("ends part-way through a record", "holds a blank record among
// its students", "has no end marker after its students"); nullopt when it is
// whole. No copy is taken of such a file: it waits until the opening has
// mended it.
std::optional<std::string> StudentFileDamage(const RecordFile& studentFile);

// The newest copy of the student file a new copy is held against: the
// spare the last start took, else the newest daily backup. Empty when there
// is none.
std::filesystem::path NewestStudentFileCopy(const Workspace& ws);

// Why a copy of the student file `studentFile` (open, with the changes the
// copier made to it) must not replace the copy in `oldCopy` (safeNet.bkp, a
// daily backup): students who are in that copy, and whom no user removed
// (the exceptions file of `workingDir`), are missing from it, and it holds
// no student at all or is damaged as the opening would find it (cut short,
// blank records among its students). nullopt when it may, or when there is
// no old copy: a whole file from which students were removed on purpose
// replaces the copies as it always did.
std::optional<std::string> CopyWouldLoseStudents(const RecordFile& studentFile,
                                                 const std::filesystem::path& oldCopy,
                                                 const std::filesystem::path& workingDir);

}  // namespace varsen
