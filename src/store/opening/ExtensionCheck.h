#pragma once
// Checking the extension file at every opening against "RX.dat", the last
// known good copy of each extension record: a damaged record is offered its
// clean copy back, every finding is logged in the event log, and the copy is
// refreshed from every record that is not damaged.
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;
class ExtensionRecord;

enum class ExtensionCheckOutcome { Checked, RebuildNextTime, Cancelled };

// Requires the extension file open. Checked: every record was seen.
// RebuildNextTime: an error stopped the check and RX.dat was deleted, so the
// next opening copies every record afresh. Cancelled: the user chose Cancel
// at the repair question; the caller ends the program.
ExtensionCheckOutcome VerifyExtensions(Workspace& ws);

// The damage fingerprint. Only the cells (positions 1-113) are looked at, so
// an owner's name such as "Loadholt" is no damage: a record is damaged when
// "Load" or "SoundUtils" begins within them, or when a cell that readers take
// (before the first cell beginning with "/" or a character of code 32 or
// less) holds a character of code below 32.
bool IsDamagedExtension(const ExtensionRecord& record);
// The same of a record's bytes read in place.
bool IsDamagedExtension(std::string_view bytes);

// Whether the record lost bytes: it holds a byte of code 0, which no writer
// of an extension record puts there (a record never written, zeroed, or cut
// part-way by a failing disk reads so). Such a record is not checked for the
// fingerprint nor copied into RX.dat: the mend of the extension chains
// (OpeningRepairs.h), which knows whose history leads into it, puts it back
// from a copy.
bool IsLostExtension(std::string_view bytes);

// The text after the record's first "/" (the owner's name characters and the
// line end), or "Extend.dat Error" when it has none.
std::string ExtensionOwnerLabel(const ExtensionRecord& record);

}  // namespace varsen
