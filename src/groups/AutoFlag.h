#pragma once
// Automatic flagging: one registered group flag put into the flag register
// of every student of a member list, without questions, with a question for
// each student, or by the "smart" rule on the age of each student's newest
// history entry; and Unflag Group, which takes a flag out of every record.
// Both follow the workstation's role: a refused change is not made, and on
// the request route each changed student goes to the publisher as "FLG".
// The window's handlers hold the network timers stopped around each step.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/NetRole.h"
#include "store/changes/ChangeRoute.h"

namespace varsen {

struct Workspace;
class StudentRecord;

// The number of days the smart rule starts with.
inline constexpr int kSmartDaysAtOpening = 14;

enum class FlagWay {
    NoPrompting,    // every member is flagged
    FullPrompting,  // the user is asked about every member
    Smart,          // members are flagged (or asked about) by the age of their newest entry
};

// The smart rule: `age` is the number of days since the student's newest
// entry, nullopt for an empty history. Without the reverse rule ("ONLY") a
// student qualifies with an entry made in the last `days` days, the day
// `days` ago included; with it ("NOT") a student qualifies without one, a
// student whose newest entry is exactly `days` old qualifying as well.
bool SmartRuleQualifies(std::optional<int> age, int days, bool reverse);

// The days from the newest history entry (whatever its kind) to today;
// nullopt when the history is empty.
std::optional<int> NewestEntryAge(const Workspace& ws, const StudentRecord& student);

enum class RegisterAdd {
    Added,        // the flag took the first free slot
    AlreadyHeld,  // the register holds the flag already (letter case counts)
    Full,         // the register holds no free slot "?"
};
struct RegisterChange {
    RegisterAdd outcome = RegisterAdd::Added;
    std::string flags;  // the new register when added, else the register as it was
};
// Puts `flag` into a register: trailing blanks dropped, the first "?"
// taken by the flag, filled up with "?" to six characters. A register with
// blanks but no "?" is full.
RegisterChange AddFlagToRegister(std::string_view flags, char flag);

// A member of the list as the run takes it: the record number kept with its
// row (0 when the list was filled without them) and the row's name and
// student-number cells.
struct AutoFlagMember {
    long recordNumber = 0;
    std::string name;    // "Lane, Ruth"
    std::string number;  // as the grid shows it
};

struct AutoFlagSettings {
    char flag = '\0';  // ChosenFlag
    FlagWay way = FlagWay::NoPrompting;
    int days = kSmartDaysAtOpening;
    bool reverse = false;      // the smart rule's "NOT"
    bool smartPrompt = false;  // the smart rule asks before flagging
};

// The student the run stopped to ask about, as the question panel shows it.
struct AutoFlagQuestion {
    std::string id;     // the student number, ten characters as stored
    std::string grade;  // "7th Grade", "Kindergarten"
    std::string roll;   // roll code " / " advisor code
};

// One run over the members.
class AutoFlagRun {
public:
    AutoFlagRun(Workspace& ws, AutoFlagSettings settings, std::vector<AutoFlagMember> members);

    // Asks whether this workstation may change records (CheckChangeAllowed);
    // false, with the privilege warning told, when it may not: the run does
    // not start and nothing changes.
    bool Begin();

    // Goes on through the members up to the next question or the end; true
    // when it stopped to ask about a student.
    bool KeepRolling();
    // Puts the flag into the current student's register and writes the
    // record (the "full" message when there is no free slot).
    void AddTheFlag();

    bool AtEnd() const;
    long RunRow() const { return runRow_; }
    long MemberCount() const { return static_cast<long>(members_.size()); }
    // The current student's name as the run shows it ("Lena, Baker" for the
    // stored Baker Lena).
    const std::string& StudentShown() const { return shown_; }
    // The current student's record; 0 when none.
    long CurrentRecord() const { return current_; }
    AutoFlagQuestion Question() const;
    // A record could not be written: the user was told and the run ended.
    bool WriteFailed() const { return writeFailed_; }

private:
    long FindMember(const AutoFlagMember& member);
    bool Qualifies(const StudentRecord& student) const;
    bool AsksAbout() const;

    Workspace& ws_;
    AutoFlagSettings settings_;
    std::vector<AutoFlagMember> members_;
    bool byName_ = false;  // the list has no student numbers: members are found by name
    ChangeRoute route_ = ChangeRoute::Local;
    long runRow_ = 0;
    long current_ = 0;
    std::string currentName_;  // the stored name of current_, to tell it is still that student
    std::string shown_;
    bool writeFailed_ = false;
};

// The message of a full register, for the student shown as `shown`.
std::string FullRegisterMessage(std::string_view shown);

// Unflag Group: after the user's Yes, takes the flag of the group titled
// `groupTitle` (its first character) out of every student record, each
// changed student sent as "FLG" on the request route, and tells how many
// changed. -1 when not confirmed or refused (the privilege warning told).
long UnflagGroup(Workspace& ws, const std::string& groupTitle);

}  // namespace varsen
