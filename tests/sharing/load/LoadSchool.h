#pragma once
// The school of the load test: its users, the students the editors add and
// change, the account each editor keeps of what it sent, and what the last
// publication must hold after it.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "store/records/StudentRecord.h"
#include "support/LaunchedWorkstation.h"

namespace varsen::test::load {

inline constexpr std::string_view kYearFolder = "vrs26";

// The publisher "pat" and the editors "ed1" and "ed2".
const std::vector<StationUser>& Users();
// The user table of those users.
std::string UserTableBytes();
// The verification code of the school's site file, asked for at each removal.
inline constexpr std::string_view kVerificationCode = "617";

// What an editor did, one kind a letter, each under the change that added
// the student it is about (a group or a staff code under its own count): a
// new student, its entry and phone; later a number change, a name change, a
// parent contact, a shared note, its entry's code changed or the student's
// removal; and a new group or a new staff code.
enum class Kind : char {
    Add = 'A',
    Entry = 'E',
    Phone = 'P',
    Number = 'R',
    Name = 'G',
    Contact = 'C',
    Note = 'T',
    EntryCode = 'D',
    Removal = 'X',
    Group = 'F',
    Staff = 'S',
};

// How the user was told a change went: sent, not sent ("could not be
// sent", or refused on the workstation), or not told at all (a kill came
// between the change and the telling).
enum class Told { Unknown, Sent, NotSent };

struct Step {
    Kind kind;
    std::string value;  // the new number, given name, note text or group; "-" for none
    Told told = Told::Unknown;
};

// The account an editor keeps in its program folder, one line each: before
// a change is made ("I"), and once the user was told how it went ("S" or
// "N"). Appended and read whole lines only, across the editor's restarts.
class SentLog {
public:
    explicit SentLog(const std::filesystem::path& file) : file_(file) {}
    void Note(char what, int subject, Kind kind, const std::string& value) const;
    // Each subject's steps in the order they were made.
    std::map<int, std::vector<Step>> Read() const;
    std::filesystem::path File() const { return file_; }

private:
    std::filesystem::path file_;
};
inline constexpr std::string_view kSentLog = "load-sent.txt";
// The subjects of the groups and of the staff codes, apart from the students'.
inline constexpr int kGroupSubjects = 1000000;
inline constexpr int kStaffSubjects = 2000000;

// The student an editor adds as its change `change`: a family name of
// letters no other student has, a given name, a number.
std::string FamilyName(int editor, int change);
inline constexpr std::string_view kFirstGivenName = "Ann";
std::string StudentNumber(int editor, int change);
std::string PhoneOf(int change);
// The entry each new student gets, before its day code: an infraction by "abc".
inline constexpr std::string_view kEntryHead = "Dab1 .";
// A parent contact: the staff "abc" (key "ab"), the first kind of contact.
inline constexpr std::string_view kContactHead = "Cab1..";
// The entry after its code was changed.
inline constexpr std::string_view kEditedEntryHead = "DabB .";

// What a workstation's changes hold besides the new students and their
// later changes: a new group every so many changes, an entry's code changed
// at the second visit, a new staff code every so many changes (0: none).
struct ChangeMix {
    int changesPerGroup = 60;
    bool entryCodes = false;
    int changesPerStaffCode = 0;
};

// Makes the editor's change `change` through the routines its windows
// call: a new student with an entry and a phone, then the later changes of
// students it added earlier, and now and then a new group; each noted in
// the log and in `steps`, which holds the log as read at the start. The
// number of changes it tried, each a request.
int MakeChange(LaunchedWorkstation& editor, const SentLog& log, std::map<int, std::vector<Step>>& steps,
               int editorNumber, int change, const ChangeMix& mix = {});

// The seed the environment variable `variable` names (a whole number), or
// one drawn now.
unsigned SeedWanted(const char* variable);

// Stores the site file's verification code as a hash of the least cost the
// program verifies, as the user table's passwords are: every removal asks
// for the code, and a hash at the cost the program writes spends most of
// the test's time on the hash, not on the sharing it checks.
int HashVerificationCodeCheaply(const std::filesystem::path& site);

// Whether requests wait in `shared` for the publisher under any of their
// names, or recovery records.
bool RequestsWait(const std::filesystem::path& shared);

// The records of a student file in order of their bytes, each with its edit
// mark set aside: a start may put the students in name order, and a start
// that checks the order marks a record another workstation created or
// changed ("C", "R", "E") with its own "W", which is no change of the data.
std::vector<std::string> Records(const std::filesystem::path& file);

// What the check of the last publication found.
struct Tally {
    int sent = 0, applied = 0, notSent = 0, unknown = 0;
    std::vector<std::string> faults;
};

// Each student, group and staff code of the editor's account against the
// last publication (its student file), the shared notes and the publisher's
// group and staff files: each student once, under its latest number and
// name, with each entry once; each new group and staff code once.
void CheckEditor(const std::filesystem::path& publishedStudents, const std::filesystem::path& notes,
                 const std::vector<std::string>& groups, const std::vector<std::string>& staff,
                 int editorNumber, const std::map<int, std::vector<Step>>& steps, Tally& tally);

}  // namespace varsen::test::load
