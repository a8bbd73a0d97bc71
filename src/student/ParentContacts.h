#pragma once
// The parent-contact window's rules: one contact with a student's parents,
// recorded as a "C" entry in front of the history of the record window's
// student.
#include <string>
#include <string_view>
#include <vector>

#include "store/changes/StudentWrites.h"
#include "store/records/History.h"

namespace varsen {

struct Workspace;

inline constexpr std::string_view kParentContactCaption = " - Record Parent Contact";
inline constexpr std::string_view kNoContactWarning = "Please highlight an item in the parent contact list.";
inline constexpr std::string_view kContactAfterTodayWarning = "A parent contact cannot be dated after today.";

// What the window shows when it opens for the current student.
struct ParentContactsView {
    long recordNumber = 0;  // the record the contact is for, whatever becomes current meanwhile
    std::string caption;    // NameWork + " - Record Parent Contact"
    std::string date;       // today's date text
    std::vector<std::string> contactTypes;  // the nine kinds
    std::vector<std::string> staffCodes;    // as stored, an exempt mark kept
};
ParentContactsView OpenParentContacts(const Workspace& ws);

// The window's controls as OK reads them.
struct ParentContactForm {
    int contact = -1;  // the highlighted kind, 0 to 8; -1 when none
    std::string dateBox;
    std::string staffBox;
};

// "C", the staff key, the kind digit ("1" to "9"), "..", the day code.
std::string ContactEntry(std::string_view staffKey, int kind, std::string_view dayCode);

// OK: checks the form, then puts the entry in front of the history of
// record `recordNumber`, read again first; the history goes back into date
// order when the contact is older than the entry behind it, and the record
// window shows the student again.
DialogResult ParentContactOk(Workspace& ws, long recordNumber, const ParentContactForm& form);

}  // namespace varsen
