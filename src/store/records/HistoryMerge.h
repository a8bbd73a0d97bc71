#pragma once
// Bringing two copies of one student's history together: the entries one
// record lacks are taken from the other, counted as a multiset of 8-character
// cells, so that an entry both hold counts once and nothing either holds is
// lost. The name-order check merges twin records with it, and the start-up's
// data merge a student found in both the old and the new student file.

namespace varsen {

struct Workspace;
class StudentRecord;

// Puts into `kept` every entry of `other` (student record and extension
// chain, both read from the open extension file) that `kept` does not hold
// yet, oldest first, then puts the history back in date order. With keptAt
// above 0 the record is written there after each entry, as the history
// writers do; with 0 only `kept` and the extension file change. The record
// buffers are put back afterwards. False, with `kept` as it was (entries
// already written at keptAt stay there), when either chain cannot be read
// whole or an entry cannot be written.
bool MergeMissingEntries(Workspace& ws, StudentRecord& kept, long keptAt, const StudentRecord& other);

}  // namespace varsen
