#pragma once
// The biographical editor's rules: what it shows for the student of the
// record window, the OK that writes each changed field at once (and tells
// the publisher of it), and removing the student after the verification
// code.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "student/AddStudent.h"

namespace varsen {

struct Workspace;

inline constexpr std::string_view kEditBioCaption = " - Edit Biographical Data";
inline constexpr std::string_view kNameNoBlankWarning = "Student name must have one space in it.";
inline constexpr std::string_view kNameTwoBlanksWarning =
    "Student name may not have more than one space in it.";
// An ethnic code: at most two of these characters ("??" for no code).
inline constexpr std::size_t kEthnicLength = 2;
inline constexpr std::string_view kEthnicCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789?";
inline constexpr std::string_view kEthnicTooLongWarning = "Ethnic code may only be two characters";
inline constexpr std::string_view kEthnicCharactersWarning =
    "Ethnic code may only hold letters and digits (?? for no code)";
// The "Data Collected Since" box reads as the add-student window's.
inline constexpr std::string_view kDataSinceDateWarning = kDataSinceWarning;
inline constexpr std::string_view kPhoneControlWarning =
    "A phone number cannot hold a tab, a line break or another control character.";
inline constexpr std::string_view kPhoneTooLongWarning = "A phone number may be at most 14 characters long.";
inline constexpr std::string_view kNumberControlWarning =
    "A student number cannot hold a tab, a line break or another control character.";
inline constexpr std::string_view kNumberTooLongWarning =
    "A student number may be at most 10 characters long.";
inline constexpr std::string_view kNumberUsedText =
    "Please choose another student ID number, this one is used by ";
inline constexpr std::string_view kRemovePrompt = "Enter verification code to remove student record";
// The group the list always offers: the lock on level Four.
inline constexpr std::string_view kLockedOnFourGroup = "+-Locked on VR4";

// The boxes of the window, for the box the window starts in or puts the
// focus back into.
enum class BioBox { Name, Phone, Roll, Advisor, Grade, Ethnic, Flags, Number, Date };

// The box a field key of the record window starts the editor in: "phone",
// "roll", "adv", "grade", "flag", "eth", "date", "id"; any other the name.
BioBox BioBoxOfFieldKey(std::string_view fieldKey);

// The boxes' texts, as the window shows them and OK reads them.
struct BioForm {
    std::string name;  // given names first
    std::string phone;
    std::string roll;
    std::string advisor;
    std::string grade;
    std::string ethnic;
    std::string flags;
    std::string number;
    std::string date;
};

// What the window shows when it opens for the current student.
struct EditBioView {
    long recordNumber = 0;  // the record the window edits, whatever becomes current meanwhile
    std::string caption;    // the name, first names first, + " - Edit Biographical Data"
    BioForm form;
    std::vector<std::string> groups;  // the group lines of the flag file, "+-Locked on VR4" added
};
EditBioView OpenEditBio(Workspace& ws);

// The group lines of the working folder's flag file (its count line, then
// that many lines "letter-caption"); when the file is missing, the default
// groups. A line "+-Locked on VR4" is added when no line begins with "+".
std::vector<std::string> FlagListLines(const Workspace& ws);

// A double click on a group line: its letter is taken out of the register
// (its first occurrence becomes "?") or, when absent, put into the first "?".
std::string ToggleFlag(std::string_view flags, std::string_view groupLine);

// The grade box's text for a grade code.
std::string GradeBoxText(std::string_view gradeCode);

struct EditBioResult {
    std::string warning;          // for the warning label (which beeps)
    bool beep = false;            // a refusal told by a beep alone
    std::optional<BioBox> focus;  // the box the focus goes back to
    bool close = false;           // the window closes
    long recordNumber = 0;        // the record the window edits now (a rename moves it)
    std::string nameShown;        // the name as the window now shows it
};

// OK: reads the window's record again and writes each changed field in
// order (name, phone, roll, advisor, grade, ethnic code, flags, date,
// number), each at once; a refusal ends there and keeps the fields written
// before it. `shown` is what the window opened with: a staff or grade box
// left as it was is not read again. Typed text the record or a request
// could not hold as typed is refused: a control character in the phone or
// the number, a phone longer than its 14 characters, a number longer than
// its 10 characters, an ethnic code of
// other characters than letters, digits and "?", and a changed date that
// is later than today or whose typed year is not the open school year's.
EditBioResult EditBioOk(Workspace& ws, long recordNumber, const BioForm& shown, BioForm form);

// The rules OK applies to typed text the record or a request could not hold
// as typed, for the other routines that store such text (the import): the
// warning, or nullopt when the text is taken. A phone holds no control
// character and fits its 14 characters; a student number neither holds one,
// and fits its 10 characters; an ethnic code fits its 2.
std::optional<std::string> PhoneRefusalText(std::string_view phone);
std::optional<std::string> NumberRefusalText(std::string_view number);
std::optional<std::string> EthnicRefusalText(std::string_view ethnic);

// How a refused number change reaches the user: told in a message box, as
// the editor does, or returned in the warning alone.
enum class NumberRefusal { Told, Returned };

// The number change of OK on its own, for the student of `recordNumber`:
// the trimmed number must fit the field, hold no control character, be no
// other student's and leave the notes of another number alone; then, as one
// journalled change (or as steps of the change it runs inside), the
// exceptions line, the notes folder renamed, "CID" (when the folder moved)
// and "BIO i" sent by a workstation that sends, the record written. True
// when the record holds the number (also when it held it already); false
// when it was refused: `warning` holds the warning, or the user was told.
bool ChangeStudentNumber(Workspace& ws, long recordNumber, std::string_view number, std::string& warning,
                         NumberRefusal refusal = NumberRefusal::Told);

// Makes the window's record current again, read from the student file, for
// a button that works on the current student.
void ReadEditorRecord(Workspace& ws, long recordNumber);

// "Delete student record": asks the verification code (captioned `title`)
// and removes the student of the window's record. True when it was removed.
bool RemoveFromEditor(Workspace& ws, long recordNumber, const std::string& title);

}  // namespace varsen
