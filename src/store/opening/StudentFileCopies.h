#pragma once
// The copies of the student file that a damaged one takes students back
// from: the spare taken at the last start (safeNet.bkp), then the daily
// backups, newest first. From the spare a student comes back without a
// question, as every vanished student does; from a daily backup only when
// the user says so, since the roll back to that backup is the other way.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;

struct StudentsCopy {
    std::string file;   // its name in the working folder
    std::string shown;  // as the user is told of it: "safeNet.bkp", "the Thursday backup of 10/15/2026"
    std::string bytes;  // its records
    bool IsSpare() const;
    // "safeNet.bkp, the copy of the student file taken when the program
    // last started", or `shown`.
    std::string Described() const;
};

// The first copy, newest first, for which `serves` is true; nullopt when
// none is, or none can be read.
std::optional<StudentsCopy> FirstCopyThat(const Workspace& ws,
                                          const std::function<bool(const StudentsCopy&)>& serves);

// Whether what the damaged student file lost is to be taken from `copy`:
// yes from the spare; from a daily backup, the user's answer to `question`.
bool TakeFromCopyWanted(Workspace& ws, const StudentsCopy& copy, const std::string& question);

}  // namespace varsen
