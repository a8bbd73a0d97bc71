#pragma once
// Finding a student's record number by student number or by stored name,
// without dialogs. Both look at records 1 to RecordCount and pass over end
// markers and empty records.
#include <string_view>

namespace varsen {

struct Workspace;

// The first record whose student number, trimmed of blanks at both ends,
// equals `number` trimmed; 0 when none does or `number` is blank.
long FindRecordByNumber(Workspace& ws, std::string_view number);

// The first record whose 28-character name field equals `storedName`
// (blank-padded, or cut, to 28 characters) exactly. A binary search in the
// file's name order finds it in a sorted file; a linear pass finds it in a
// file that is not. 0 when no record holds the name.
long FindRecordByName(Workspace& ws, std::string_view storedName);

}  // namespace varsen
