#pragma once
// The edits of the groups window that change group data: adding a group
// flag, removing one (optionally freeing its letter in every record),
// merging one ethnic code into another, upper-casing the stored ethnic
// codes, and adding a staff code. Each asks the user through the
// workspace's prompter, follows the workstation's role (a change that goes
// to the publisher is sent as requests, a refused one changes nothing), and
// leaves the files unchanged when it stops early. The caller holds the
// network timers stopped around an edit.
#include <optional>
#include <string>
#include <vector>

namespace varsen {

struct Workspace;

// The "staff" profile may look at groups but change nothing.
bool IsStaffProfile(const Workspace& ws);

struct GroupEditResult {
    bool changed = false;
    std::vector<std::string> groups;  // the listed groups afterwards
    std::string selected;             // the line to select; empty for none
};

// Asks for the character and the caption of a new group and confirms them;
// refuses (with a message) a character that is not one character, reserved
// or registered, or a caption the file cannot hold. Rewrites the group file
// sorted, the locked group included; an editor or contributor also sends
// the new group to the publisher.
GroupEditResult AddGroupFlag(Workspace& ws, const std::vector<std::string>& listed);

// Confirms, then asks whether the members should lose the flag too: on Yes
// the first occurrence of the letter in every register becomes a free slot
// (each changed student sent to the publisher on the request route). The
// line leaves the group file. Not for the "!" and "?" groups.
GroupEditResult RemoveGroupFlag(Workspace& ws, const std::vector<std::string>& listed,
                                const std::string& line);

struct EthnicCodesResult {
    std::vector<std::string> codes;  // the distinct codes, upper case, sorted
    long recoded = 0;                // records whose code changed
    bool writeFailed = false;        // a record could not be written (the user was told)
};

// The ethnic code view: every record's two-character code, upper-cased in
// the record when it is stored in lower case (on a role that may change
// records), listed once each.
EthnicCodesResult EthnicCodeItems(Workspace& ws);

// Asks for the code to merge into `target` (two characters as listed) and
// recodes every record holding that code, compared padded to two
// characters and upper-cased. Sets DataChanged when a record changed.
EthnicCodesResult MergeEthnicCodes(Workspace& ws, const std::string& target);

struct NewStaffResult {
    bool added = false;
    std::string code;  // the stored code without trailing blanks, to select
};
// Asks for a new staff code, refuses an illegal character, a code longer
// than four characters, a code already listed or a reserved one, adds it to
// the staff table and rewrites the staff file.
NewStaffResult NewStaffMember(Workspace& ws, const std::vector<std::string>& listedCodes);

}  // namespace varsen
