#pragma once
// The check a backup passes before it replaces anything: a backup cut short,
// emptied, or mixed from two days would otherwise become the school's data
// without a word.
#include <filesystem>
#include <optional>
#include <string>

namespace varsen {

// The files of one backup set; an empty path is a file the set does not hold.
struct BackupSetFiles {
    std::filesystem::path students;
    std::filesystem::path extensions;
    std::filesystem::path settings;
    std::filesystem::path site;
};

// Why the set cannot be used, naming the file; nullopt when it can. The
// student file must hold whole records, at least one student and the end
// marker behind them; the extension file whole records, and a counter that
// reaches every extension a student links to; the settings and site files
// lines.
std::optional<std::string> BackupSetProblem(const BackupSetFiles& set);

// The students of a student file's bytes: the records before its first end
// marker that hold a student.
long StudentsIn(std::string_view studentFile);

// Why a copy of the student file `studentFile` must not replace the copy in
// `oldCopy`: it holds no student where that copy holds some (a student file
// emptied). nullopt when it may, or when there is no old copy.
std::optional<std::string> CopyWouldLoseStudents(std::string_view studentFile,
                                                 const std::filesystem::path& oldCopy);

}  // namespace varsen
