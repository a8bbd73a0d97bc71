#pragma once
// Finding one student by a typed name or student number: the input box, the
// halving search of the name-sorted student file with its fallbacks, and the
// dialogs that step in for a single word, a name not found, or a name that
// several students share (LookupDialogs.h). A lookup that finds a student
// leaves it in CurrentStudent and CurrentRecordNumber.
#include <optional>
#include <string>
#include <string_view>

#include "base/LookupDialogs.h"
#include "store/opening/SafeNet.h"

namespace varsen {

struct Workspace;

inline constexpr std::string_view kStudentPrompt = "Student's name or id number: ";
// A name beginning so makes a placeholder record when no student has it.
inline constexpr std::string_view kPlaceholderPrefix = "Zyyy";

// Looks up `text`: a student number when it holds no blank, otherwise a name
// in stored order ("Lane Ruth", "lane, ruth"). Stops the network timers and
// does not restart them. On success sets NameToCheck to the display name; a
// number no student has sets it to "xxx". An empty text is refused with a
// message.
StudentLookup FindStudentByName(Workspace& ws, std::string_view text, const LookupOptions& options = {});

// Asks "Student's name or id number: " in an input box captioned `title`,
// offering NameToCheck, and looks the answer up: "vrs..." or a text whose
// leading number is not 0 as a student number, a single word through the
// name dialog, anything else as a name typed "Ruth Lane" or "Lane, Ruth".
StudentLookup AskForStudent(Workspace& ws, const std::string& title);

// AskForStudent's input box: stops the network timers, asks, and gives the
// answer; nullopt when the box was cancelled or left blank.
std::optional<std::string> AskStudentAnswer(Workspace& ws, const std::string& title);

// Looks up an answer as AskForStudent does after its input box. A single
// word opens the name dialog.
StudentLookup LookUpAnswer(Workspace& ws, std::string_view answer);

// The answer names a student number: it begins with "vrs" (lower case), or
// its leading numeric value, rounded to a whole number, is not 0 ("12345",
// "0045", "7b"; not "0", "000" or "VRS12").
bool IsStudentNumberAnswer(std::string_view answer);

// Where the halving search ended: the record it found (0 when it missed) and
// its last probe.
struct NameProbe {
    long found = 0;
    long lastProbe = 0;
};

// The halving search over records 1 to RecordCount for a student whose
// trimmed name equals `searchText` without regard to letter case, comparing
// lower-cased names. Its first step is the smallest power of two not below
// RecordCount, so every record can be reached. Names with one of "[", "\",
// "]", "^", "_", "`" sort differently in lower case than in the file's order
// and may be missed; the linear pass of FindStudentNameQuietly finds them.
NameProbe HalvingNameSearch(Workspace& ws, std::string_view searchText);

// The record of a student whose trimmed name equals `name` without regard to
// letter case: the halving search, then a pass over every record. 0 when
// none. Asks nothing and opens no dialog.
long FindStudentNameQuietly(Workspace& ws, std::string_view name);

// The order check and the silent lookups for the recovery of vanished
// students: CheckOrder, FindRecordByNumber and FindStudentNameQuietly.
RecordSearch StoreRecordSearch();

// The current student's name as the windows show it (given names first).
std::string NameWorkOf(const Workspace& ws);

// Renames the current student to `newName` (stored order) and puts it in
// its place in name order; CurrentRecordNumber and CurrentStudent follow it.
// The old spelling goes to the exceptions file first, so that the recovery
// of vanished students does not bring the old name back; without that line
// nothing is renamed. False (the user told why) when nothing was renamed.
bool RenameCurrentStudent(Workspace& ws, const std::string& newName);

// Beeps twice and shows the name dialog for the single word `word`,
// captioned "Tell me more about " + word between double quotes, then acts on
// what the user did there: a chosen entry is looked up as a name; "Last name"
// lets the spelling dialog list the family; the photos of the students found
// are handed to the photos window.
StudentLookup AskAboutUnknownName(Workspace& ws, const std::string& word);

}  // namespace varsen
