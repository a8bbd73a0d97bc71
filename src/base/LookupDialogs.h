#pragma once
// The three dialogs of the student lookup, as the lookup sees them: the name
// dialog for a single word, the spelling dialog for a name not found, and
// the duplicate-names dialog for a name several students share. Each call
// shows its dialog modally over a model (LookupDialogModels.h) that holds
// the dialog's texts and does its work; the window only shows the model,
// calls its actions, and returns the outcome the action gave. The lookup acts
// on the outcome after the dialog has closed.
#include <string>
#include <vector>

namespace varsen {

struct Workspace;
class NameDialogModel;
class SpellingDialogModel;
class DuplicateNamesModel;

struct LookupOptions {
    // The program is closing: the order check and the duplicate check are
    // left out.
    bool shutDown = false;
    // The data files are being verified: a name not found ends the lookup
    // without a student and without the spelling dialog.
    bool dataCheck = false;
};

struct StudentLookup {
    bool found = false;      // the student is current (CurrentStudent, CurrentRecordNumber)
    bool cancelled = false;  // the user stopped an import from the spelling dialog
    long recordNumber = 0;   // the student's record when found
    // The name in stored order (after a search by number: the 28-character
    // field; after AskForStudent by number: the number typed, in upper case).
    std::string NameChoice;
    // The display form ("Ruth Lane"), or the tagged form ("[1234] Ruth Lane")
    // when the duplicate-names dialog chose the student while the infraction
    // entry window is open.
    std::string displayName;
};

enum class NameDialogAction {
    Cancel,      // "Cancel", or the dialog closed: no student
    Chosen,      // "OK" or a double-click on an entry: look the entry up
    LastName,    // "Last name": list the family of `name` in the spelling dialog
    Found,       // "Re-Enter" found a student, who is current
    ShowPhotos,  // "Show Photos": no student; the photos of the entries are shown
};

struct NameDialogOutcome {
    NameDialogAction action = NameDialogAction::Cancel;
    // Chosen: the entry (display form, lower case). LastName: the word.
    std::string name;
    long record = 0;      // Chosen: the record the entry was read from
    StudentLookup found;  // Found: the lookup the re-entered answer made
    // ShowPhotos: the entries, the records they were found in (in file
    // order), and the dialog's caption at the time.
    std::vector<std::string> entries;
    std::vector<long> records;
    std::string caption;
};

enum class SpellingAction {
    Cancel,        // "Cancel" ("Skip" in import mode): no student, record number 0
    ImportCancel,  // the second "Cancel" of import mode: the import stops
    Ok,            // look up `chosenName`; rename it to `newSpelling` when that is set
    ReEnter,       // ask again, with the input box captioned `reEnterTitle`
    TryHarder,     // no student; the lost-record search opens
};

struct SpellingDialogOutcome {
    SpellingAction action = SpellingAction::Cancel;
    std::string chosenName;    // Ok: stored order ("Lane Ruth")
    std::string newSpelling;   // Ok with the update box ticked: stored order; empty otherwise
    std::string reEnterTitle;  // ReEnter
};

struct DuplicateNamesOutcome {
    bool chosen = false;    // false: Cancel
    long recordNumber = 0;  // the student chosen
    // The chosen student's name in stored order, or its tagged form while the
    // infraction entry window is open.
    std::string name;
};

// One student handed to the photos window: its 28-character name field and
// 10-character number field, as the group list grid holds them.
struct PhotoRow {
    long recordNumber = 0;
    std::string studentName;
    std::string studentNumber;
};

struct FoundPhotos {
    std::string caption;  // e.g. "3 Found While Searching for \"ann\""
    std::vector<PhotoRow> rows;
};

class LookupDialogs {
public:
    virtual ~LookupDialogs() = default;
    virtual NameDialogOutcome ShowNameDialog(Workspace& ws, NameDialogModel& model) = 0;
    virtual SpellingDialogOutcome ShowSpellCheck(Workspace& ws, SpellingDialogModel& model) = 0;
    virtual DuplicateNamesOutcome ShowDuplicateNames(Workspace& ws, DuplicateNamesModel& model) = 0;

    // Hand-overs to windows of other subsystems, made after the dialog that
    // asked for them has closed. Without those windows nothing opens.
    virtual void ShowFoundPhotos(Workspace&, const FoundPhotos&) {}
    virtual void ShowLostRecordSearch(Workspace&) {}
};

// Without windows nobody can answer a dialog: each is given up, as its
// Cancel button would.
class NoLookupDialogs final : public LookupDialogs {
public:
    NameDialogOutcome ShowNameDialog(Workspace&, NameDialogModel&) override { return {}; }
    SpellingDialogOutcome ShowSpellCheck(Workspace&, SpellingDialogModel&) override { return {}; }
    DuplicateNamesOutcome ShowDuplicateNames(Workspace&, DuplicateNamesModel&) override { return {}; }
};

}  // namespace varsen
