#pragma once
// The logic of the three lookup dialogs, which their windows drive: the
// texts and lists they show, the state of their buttons, and what each
// button does. A window builds nothing of its own; it shows the model, calls
// an action when a button is pressed, and closes with the outcome returned.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/LookupDialogs.h"
#include "store/lookup/StudentLookup.h"

namespace varsen {

struct Workspace;

// ---------------------------------------------------------------------------
// The name dialog, for a name typed as a single word.

enum class NameDialogDefault { FirstName, Ok, ReEnter };

struct NameDialogView {
    bool listVisible = false;
    bool progressVisible = false;  // only while the scan runs
    bool firstNameEnabled = true;
    bool okVisible = false;
    bool photosVisible = false;
    bool photosEnabled = false;  // student photos are linked
    NameDialogDefault defaultButton = NameDialogDefault::FirstName;
};

class NameDialogModel {
public:
    // The dialog as it opens for `word`: captioned "Tell me more about " +
    // the word between double quotes, the list hidden.
    explicit NameDialogModel(std::string word);

    const std::string& Caption() const { return caption_; }
    const std::string& Word() const { return word_; }
    const NameDialogView& View() const { return view_; }
    // The students found, in display form and lower case, in file order.
    const std::vector<std::string>& Entries() const { return entries_; }
    const std::vector<long>& EntryRecords() const { return records_; }
    // The entry selected when the list is filled: 0, or none (-1) for an empty list.
    int Selected() const { return entries_.empty() ? -1 : 0; }

    // "First Name": lists every student whose display name contains the word
    // (lower-cased) anywhere, reading the file in order and stopping at a name
    // holding "yyy" (placeholders sort last). `progress` gets each record
    // number and RecordCount, for the dialog's own progress bar.
    void FirstName(Workspace& ws, const std::function<void(long value, long maximum)>& progress = {});
    // "OK" on the selected entry, or a double-click on entry `index`.
    NameDialogOutcome Choose(std::size_t index) const;
    // "Last name": the spelling dialog is to list the family named by the word.
    NameDialogOutcome LastName() const;
    // "Re-Enter": asks again ("Re-enter the student name "). A student found
    // closes the dialog with that student; nullopt keeps it open, as after a
    // cancelled box or a name not found. A single word re-entered becomes the
    // dialog's word: it beeps twice and opens afresh for that word.
    std::optional<NameDialogOutcome> ReEnter(Workspace& ws);
    NameDialogOutcome Cancel() const { return {}; }
    // "Show Photos": the entries go to the photos window; no student.
    NameDialogOutcome ShowPhotos() const;

private:
    void Activate(std::string word);

    std::string word_;
    std::string caption_;
    NameDialogView view_;
    std::vector<std::string> entries_;
    std::vector<long> records_;
};

inline constexpr std::string_view kReEnterStudentTitle = "Re-enter the student name ";

// The photos window's caption and rows for the students a name dialog found.
FoundPhotos FoundPhotosFor(Workspace& ws, const NameDialogOutcome& outcome);

// ---------------------------------------------------------------------------
// The spelling dialog, for a name not found.

class SpellingDialogModel {
public:
    // The dialog as it loads for `nameNotFound` (stored order): its texts in
    // list form, the nearest name (record SavedRecordNumber) as the combo
    // box's text (none in import mode, where "Skip" is the default button;
    // never the end marker or a placeholder, for which the student before
    // them stands) and every student but the placeholders in its list. Sets NameToCheck
    // to the name not found, in list form.
    SpellingDialogModel(Workspace& ws, std::string_view nameNotFound);

    bool ImportMode() const { return importMode_; }
    // "The Wizard couldn't find this student:" in import mode; empty otherwise.
    const std::string& Caption() const { return caption_; }
    const std::string& LabelText() const { return label_; }       // "Check the Spelling of Lain, Ruth"
    const std::string& UpdateCaption() const { return update_; }  // "Update the spelling to: Lain, Ruth"
    const std::string& ComboText() const { return comboText_; }
    const std::vector<std::string>& ComboList() const { return comboList_; }
    // "Cancel", or "Skip" in import mode (where "Re-Enter" and the update box
    // are hidden and a second "Cancel" stops the import).
    std::string_view CancelCaption() const { return importMode_ ? "Skip" : "Cancel"; }

    // "OK" with the combo box's text and the update box. With the box ticked
    // the user confirms the new spelling first; nullopt when refused, or
    // when no name is chosen: the window unticks the box and stays open, and
    // nothing is written.
    std::optional<SpellingDialogOutcome> Ok(Workspace& ws, std::string_view comboText, bool update) const;
    SpellingDialogOutcome ReEnter() const;
    SpellingDialogOutcome Cancel() const { return {}; }
    SpellingDialogOutcome ImportCancel() const;
    SpellingDialogOutcome TryHarder() const;

private:
    // A student the dialog offers: neither the end marker, an empty record,
    // nor a placeholder.
    static bool IsOffered(std::string_view nameField);
    // The offered name nearest to record `recordNumber`, where the name not
    // found would stand, looking back from it; empty when there is none.
    static std::string NearestOffered(Workspace& ws, long recordNumber);

    bool importMode_ = false;
    std::string listForm_;  // the name not found, "Lain, Ruth"
    std::string caption_;
    std::string label_;
    std::string update_;
    std::string comboText_;
    std::vector<std::string> comboList_;
};

// ---------------------------------------------------------------------------
// The duplicate-names dialog, for a name several students share.

inline constexpr std::size_t kMaxDuplicateEntries = 12;
inline constexpr std::string_view kDuplicateFrameText = "Select the student you are looking for:";

struct DuplicateEntry {
    long recordNumber = 0;
    std::string caption;  // "Ann McDonald 9th  [1234]   abc"
};

class DuplicateNamesModel {
public:
    // Opens on the group of `foundRecord`: from the first record of the run
    // of students of that name, at most twelve entries. The first becomes the
    // current student.
    DuplicateNamesModel(Workspace& ws, long foundRecord);

    long FirstOfGroup() const { return first_; }
    const std::string& Caption() const { return caption_; }  // "Duplicate Names - Ann McDonald"
    const std::string& LabelText() const { return label_; }  // "We have found  2 students with ..."
    const std::vector<DuplicateEntry>& Entries() const { return entries_; }
    std::size_t Current() const { return current_; }

    // A click on entry `index`: that student becomes current.
    void Choose(Workspace& ws, std::size_t index);
    // "OK" (also the close box): the current entry.
    DuplicateNamesOutcome Ok(Workspace& ws) const;
    // A double-click on entry `index`: chosen and closed.
    DuplicateNamesOutcome DoubleClick(Workspace& ws, std::size_t index);
    DuplicateNamesOutcome Cancel() const { return {}; }

private:
    long first_ = 0;
    std::size_t current_ = 0;
    std::string caption_;
    std::string label_;
    std::vector<DuplicateEntry> entries_;
};

}  // namespace varsen
