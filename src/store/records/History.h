#pragma once
// The 8-character history entries: their kind letters and deleted twins, the
// two routines that grow a student's history (putting entries in front and
// moving the oldest cells to the extension file), and the text of a grade
// code. The writers work on the record they are handed (StudentTarget).
#include <optional>
#include <string>
#include <string_view>

#include "base/NetworkTimers.h"
#include "store/records/StudentFlags.h"
#include "store/records/StudentTarget.h"

namespace varsen {

// Kind letters (character 1 of an entry).
inline constexpr char kKindDetention = 'D';
inline constexpr char kKindFurtherInfraction = 'M';
inline constexpr char kKindMinor = 'T';
inline constexpr char kKindFurtherMinor = 'm';
inline constexpr char kKindAssignment = 'A';
inline constexpr char kKindBravo = 'B';
inline constexpr char kKindContact = 'C';
inline constexpr char kKindServed = 'S';
inline constexpr char kKindRestart = 'R';
inline constexpr char kKindFreshStart = 'F';
inline constexpr char kKindLink = 'E';  // "EXTE" + four digits; has no deleted twin

// Each live kind followed by its deleted twin.
inline constexpr std::string_view kKindTwins = "AWFwDXMxTYmySZCzBVRv";
// The staff key of entries the system makes itself.
inline constexpr std::string_view kSystemStaffKey = "o1";
// The most codes one call of AddHistoryEntries takes.
inline constexpr std::size_t kMaxEntryCodes = 7;
// A link cell names the record in four digits.
inline constexpr long kMaxLinkedExtension = 9999;
// Why extension record `recordNumber` (past kMaxLinkedExtension) cannot be
// used; the caller adds what was left undone.
std::string ExtensionFileFullText(long recordNumber);

// The other member of the kind's twin pair, or '\0' for a kind without one.
char TwinOfKind(char kind);
bool IsDeletedKind(char kind);
bool IsLiveKind(char kind);

// Whether a cell holds an entry: a byte of it is above a blank and is not
// the "/" of the empty fill. A cell of blanks, or one whose every byte was
// lost to damage (code below 32) or is fill, holds none. Those that collect a
// history as entries (the date order, the merge of twins) pass over such a
// cell; one that holds an entry is taken, however many of its bytes were lost.
bool HoldsEntry(std::string_view cell);

// Whether two cells are copies of one entry, either of which may have lost
// bytes to damage: at every place the two bytes are the same, or one of them
// was perhaps lost: it is below 32, or a blank, which a lost byte is written
// as once the cell is written again. Both must hold an entry (HoldsEntry).
bool SameEntry(std::string_view a, std::string_view b);

// The entry two copies of it (SameEntry) make together: each byte from the
// copy that holds it, a blank where neither does.
std::string JoinedEntry(std::string_view a, std::string_view b);

// The day code of an entry (its last two characters), or nothing when
// damage took a byte of it: a byte below 32, or the blank such a byte is
// written as (a day code is two letters, or the fill of old data).
std::optional<std::string_view> WholeDayCode(std::string_view cell);

// Whether putting an entry in front would push a cell out of the history:
// its last cell holds an entry or a link (HoldsEntry). Every writer asks this
// one question before it spills the oldest cells to an extension record.
bool HistoryIsFull(const StudentRecord& student);

enum class HistoryStatus {
    Done,
    Refused,    // a spill could not be linked; nothing was written for it
    FileError,  // a record could not be written; fileError holds the number
};

struct HistoryResult {
    HistoryStatus status = HistoryStatus::Done;
    int fileError = 0;
    std::string message;       // why a spill was refused, for the caller to show
    int added = 0;             // AddHistoryEntries: entries put in front
    long extensionRecord = 0;  // the last extension record a spill wrote
    bool Ok() const { return status == HistoryStatus::Done; }
};

// Puts one entry per code of `codes` in front of the target's history:
// kind + staffKey + code + " ." + date. At most the first 7 codes count; "."
// ends the list and "0" is skipped, so the last code ends up in front. A full
// history is spilled before and after each entry; the record is written at
// the target's record number after each entry unless that is 0. When a spill
// is refused or a write fails, the routine stops there and says so; entries
// already added stay. Before each entry the counselor marker is updated
// (UpdateFlagMarker with `marker` and flagKind).
HistoryResult AddHistoryEntries(const StudentTarget& target, NetworkTimers& timers,
                                const CounselorMarkerRule& marker, std::string_view codes,
                                std::string_view date, std::string_view flagKind, std::string_view staffKey,
                                char kind);

// Puts one 8-character cell (cut or blank-padded to 8) in front of the
// target's history, spilling the oldest cells to a new extension record
// before and after when the history is full, and writes the record at the
// target's record number unless that is 0. `added` is 1 once the cell is in.
// A refused spill or a failed write stops it and says so.
HistoryResult PutHistoryCell(const StudentTarget& target, NetworkTimers& timers, std::string_view cell);

// The number the next new extension record takes: one past the counter held
// in record 1, or, when the counter reads empty or 0 (a lost counter), past
// every record the file holds, so no record that exists is reused.
long NextExtensionRecordNumber(const RecordFile& extensions);

// Moves the oldest 14 cells of the target's history into a new extension
// record and puts the link to it in cell 9, followed by 13 empty cells. Stops
// the network timers first. Writes the counter (record 1), then the new
// record, then the student record (when the target's record number is not
// 0), so an interruption leaves at worst an extension record that nothing
// links to. Refuses, writing nothing, when the new record number cannot be
// held by a link.
HistoryResult SpillHistoryToExtension(const StudentTarget& target, NetworkTimers& timers);

// "Kindergarten" (or "13th" outside the USA and Canada), "1st" ... "12th",
// "#th", or "grade unknown".
std::string GradeCodeToText(std::string_view code, bool usa, bool canada);

}  // namespace varsen
