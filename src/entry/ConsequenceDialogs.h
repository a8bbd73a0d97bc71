#pragma once
// What the per-student consequence windows (the direct assignment and the
// consequence-served windows) share: the consequence list, the date box read
// as a day code, which workstations may change a record and how the change
// reaches the publisher, putting one entry in front of the current student's
// history, the fresh-start changes, and re-reading the record after the
// record window was closed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/NetRole.h"

namespace varsen {

struct Workspace;
struct SiteState;
class StudentRecord;

// The change mark of a record whose change was sent to the publisher.
inline constexpr char kSentToPublisherMark = 'X';
// The request that asks the publisher to put an entry in front of a student's history.

inline constexpr std::string_view kNoConsequenceWarning =
    "Please highlight an item in the consequence list box";

// What a window's button did, for the window to show.
struct DialogResult {
    std::string warning;                // for the warning label (which beeps); empty when none
    bool close = false;                 // the action is finished and the window closes
    bool stored = false;                // an entry was put in front of the student's history
    std::vector<std::string> problems;  // what went wrong on the way, for a notice
};

// The titles of the stages 1 to 7, then the names of the special
// consequences A to I up to the first empty one.
std::vector<std::string> ConsequenceListItems(const SiteState& site);
// The consequence character of list position `index`; '\0' outside the list.
char ConsequenceCharacter(const SiteState& site, int index);

// What a window asks of a date typed into its date box, beyond being a date.
struct DateBoxRules {
    bool notAfterToday = false;   // a date later than today is refused
    bool insideOpenYear = false;  // a year typed with the date must put it in the open school year
};
// The rule of every box whose date is a day of the open school year up to
// today (the date of an entry of a history, the day a student's data are
// collected since): not later than today, and a year typed with the date
// must be the open school year's.
inline constexpr DateBoxRules kOpenYearUpToTodayRules{.notAfterToday = true, .insideOpenYear = true};
inline constexpr std::string_view kOutsideOpenYearWarning =
    "Please enter a date inside the current school year.";
enum class DateBoxProblem { None, NotADate, AfterToday, OutsideOpenYear };
struct DateBoxReading {
    std::optional<std::string> code;  // the day code; nullopt when refused
    DateBoxProblem problem = DateBoxProblem::None;
};
// Reads a date typed into a window's date box (through its month and day, as
// every typed date is read) and checks the window's rules. Every window that
// takes a typed date reads it here.
DateBoxReading ReadDateBox(const Workspace& ws, std::string dateBox, DateBoxRules rules = {});
// The day code of a date typed into a window's date box; nullopt when it is
// not a date or breaks the rules.
std::optional<std::string> DateBoxDayCode(const Workspace& ws, std::string dateBox, DateBoxRules rules = {});

// The current student's name as the windows show it (given names first).
std::string NameWorkOf(const Workspace& ws);

// How a change of `kind` to one student's record may be made on this
// workstation: its role's route (RouteOf). An editor or contributor without
// a user id could not send the request, so its change is refused rather than
// kept here alone.
ChangeRoute RouteOfChange(const Workspace& ws, ChangeKind kind = ChangeKind::Entry);
// The route; a refused change is told to the user (the privilege warning)
// and nothing is to be written. A change kept on a workstation whose role
// tells so (network down) is told the same way, and is written.
ChangeRoute CheckChangeAllowed(Workspace& ws, ChangeKind kind = ChangeKind::Entry);

struct EntryPut {
    bool added = false;                  // the entry is in front of CurrentStudent's history
    std::optional<std::string> problem;  // why it was not added, or not written
};
// Puts `entry` in front of the current student's history (spilling first
// when the history is full) and writes the record. On the Request route the
// record is marked "X" first and, once the entry is in, it goes to the
// publisher as "EVE" with the 28-character name (also when the write here
// failed: the publisher's data is what every workstation takes back). An
// entry that could not be added is not sent.
EntryPut PutStudentEntry(Workspace& ws, std::string_view entry, ChangeRoute route);

// Puts one entry of a consequence window in front of the current student's
// history (PutStudentEntry); why it did not go in, or was not written, goes
// into `result`. A record whose entry did not go in is given back as
// `before`, so that none of the other changes made for it is written later.
// True when the entry went in.
bool PutDialogEntry(Workspace& ws, std::string_view entry, ChangeRoute route, const StudentRecord& before,
                    DialogResult& result);

// Puts the history into date order when the entry just put in front, dated
// `dayCode`, is older than the one behind it; a problem goes into `result`.
void SynchIfOlder(Workspace& ws, std::string_view dayCode, DialogResult& result);

// A fresh start: the stage is no longer held ("." as the second stage mark)
// and no consequence is owed or reached.
void ApplyFreshStartChanges(StudentRecord& student);

// "FRESH-" + day code.
std::string FreshStartEntry(std::string_view dayCode);

// Closes the record window, keeping CurrentRecordNumber, and reads the
// record again into CurrentStudent.
void ReopenCurrentRecord(Workspace& ws);

// Brings the current student's derived fields into line with the new
// history, writes the record and shows it in the record window again.
// Returns a problem to report, if any.
std::optional<std::string> ShowStudentAgain(Workspace& ws);

}  // namespace varsen
