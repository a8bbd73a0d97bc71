#pragma once
// The staff look-up table of an import: the staff names of the file's roll
// and advisor columns, each with the staff code the user gave it. Codes the
// school does not have yet join the staff table and the staff file as they
// are given; the pairs are kept in "LookUp.tmp" of the working folder, so
// that a later import (or this one, started again) need not ask again.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/ImportFile.h"

namespace varsen {

struct Workspace;

inline constexpr std::string_view kLookUpFile = "LookUp.tmp";
inline constexpr std::string_view kLookUpTitle = "Building Look Up table";

struct LookUpRow {
    std::string name;  // the staff name as the import file holds it
    std::string code;  // its staff code, lower case
};
using LookUpTable = std::vector<LookUpRow>;

// The code of a staff name (exact text, first row), or nullopt.
std::optional<std::string> LookUpCode(const LookUpTable& table, std::string_view name);

enum class LookUpStatus {
    Complete,   // every staff name of the file has a code
    Cancelled,  // the user stopped; the pairs given so far are kept in the file
    FileError,  // the staff file or the pairs could not be written; the user was told
};

struct LookUpBuild {
    LookUpStatus status = LookUpStatus::Complete;
    LookUpTable table;
};

// Asks for the staff code of every staff name under a roll or advisor role
// of `lines` (split with `delimiter` as the import splits them) that the
// table lacks, offering the name's first four letters and digits. A code
// another name has already may be shared after a question; a new code must
// be letters and digits and becomes a staff member at once (AddStaffMember,
// the staff file rewritten). An empty answer gives the name no code (its
// students keep their staff); a cancelled box stops. An existing
// "LookUp.tmp" is offered first. The pairs are written to "LookUp.tmp"
// after each code and at the end.
LookUpBuild BuildLookUp(Workspace& ws, const std::vector<std::string>& lines,
                        const std::vector<ImportRole>& roles, char delimiter);

}  // namespace varsen
