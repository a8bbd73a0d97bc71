#pragma once
// The staff codes page's operations on the staff file and the record files:
// the list it shows, the call-home exempt mark, the reassignment of every
// entry of one staff key to another, and the removal of a code. Each one
// rewrites teacher.dat from the staff table, so the file and the table never
// part; a refused or failed one leaves both as they were.
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;
struct StaffTable;
class Progress;
class PagePrinter;

struct StaffListEntry {
    std::string text;  // the code with its "*", as the list shows it
    std::string key;
};
// The staff members as the sorted list shows them: the text of each line from
// its third character, right-trimmed except for the exempt mark, in text order.
std::vector<StaffListEntry> StaffListEntries(const StaffTable& table);

// The code of a list entry: cut before its "*" and right-trimmed.
std::string StaffEntryCode(std::string_view entry);

struct StaffFileChange {
    bool done = false;
    std::string message;  // why nothing changed, ready to show
};

// Marks the member of `key` exempt from call-home requests, or clears the
// mark, writes teacher.dat and reads it back into the workspace.
StaffFileChange ToggleStaffExempt(Workspace& ws, std::string_view key);

// Drops the member of `key` from the table and teacher.dat. A reserved code
// is refused with the message the page shows.
StaffFileChange RemoveStaffMember(Workspace& ws, std::string_view key);
// The refusal to remove a reserved code.
std::string ReservedStaffCodeMessage(std::string_view code);

struct StaffReassignResult {
    bool done = false;
    std::string message;         // why nothing (or not everything) was written
    long studentsWritten = 0;    // student records that held the old key
    long extensionsWritten = 0;  // extension record writes, walk and sweep together
    long damagedChains = 0;      // histories whose chain ended on a bad link
};

// Gives every entry of `oldKey` the key `newKey`: the roll and advisor keys of
// every student record, every history cell and every cell of the extension
// records the histories link to, then every extension record from 2 to the
// last used one, linked or not. The 13 characters of an extension record's
// owner name are never touched. Refused, with nothing written, unless both
// keys are in the staff table and differ, and unless this workstation keeps
// its own record changes (no request could carry so many). The network
// timers stay stopped while it runs; `progress`, when given, shows the walk.
StaffReassignResult ReassignStaffKey(Workspace& ws, std::string_view oldKey, std::string_view newKey,
                                     Progress* progress);

// Prints the list's entries in three columns of 47 rows under the heading
// " Current Active Teacher Codes" and the count, "printed on " `today` and a
// rule. Past the 141st entry the page is ended (unnumbered footer) and the
// heading and columns go on on the next; the caller begins the first page
// and ends the last.
void PrintStaffCodes(PagePrinter& page, const std::vector<std::string>& entries, std::string_view today);

}  // namespace varsen
