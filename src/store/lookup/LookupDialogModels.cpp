/*
 * Holds the decisions behind three lookup dialogs: one for a single word, one for a name not
 * found, one for a name several students share. Each model reads student records by number from
 * the workspace's store, keeps the texts and entries to show, and answers an action with an
 * outcome for the window to close with. Where an action returns an empty optional, the dialog
 * stays open. The models lean on the order of the student file: placeholders after the students,
 * and students of one name side by side. A corrected spelling is not stored here, only carried in
 * the outcome.
 */
#include "store/lookup/LookupDialogModels.h"

#include <algorithm>

#include "base/Cp1252.h"
#include "base/Text.h"
#include "store/Workspace.h"
#include "store/WorkspaceStaff.h"
#include "store/formats/Exceptions.h"
#include "store/records/CurrentStudent.h"
#include "store/records/History.h"
#include "store/records/Names.h"
#include "store/records/TextFiles.h"

namespace varsen {

namespace {

// Placeholder records and anything after them are not offered in the name
// dialog's scan.
constexpr std::string_view kPlaceholderMark = "yyy";
// ReEnter cuts the label by this length and counts on the blank at its end.
constexpr std::string_view kSpellingLabel = "Check the Spelling of ";
constexpr std::string_view kUpdateLabel = "Update the spelling to: ";
constexpr std::string_view kImportCaption = "The Wizard couldn't find this student:";
constexpr std::string_view kReEnterNameTitle = "Re-enter the name for  ";
constexpr std::string_view kNoRollStaff = "none";

// The name is the first field of a record, so cutting the record to the field's width leaves just
// the name, with its padding.
std::string NameFieldCopy(const Workspace& ws, long n) {
    std::string bytes = ws.store.students.Read(n);
    bytes.resize(kStudentNameWidth);
    return bytes;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace

// ---------------------------------------------------------------------------

NameDialogModel::NameDialogModel(std::string word) {
    Activate(std::move(word));
}

// Shared by the constructor and ReEnter. Resetting the whole view brings "First Name" back and
// hides the list, OK and photos left from an earlier scan.
void NameDialogModel::Activate(std::string word) {
    word_ = std::move(word);
    caption_ = "Tell me more about " + Quoted(word_);
    view_ = NameDialogView{};
    entries_.clear();
    records_.clear();
}

// The view is set before the loop so that the callback can already draw the searching state.
// Entries and records grow together, and entry i must stay the student at record i: Choose and
// FoundPhotosFor depend on it.
void NameDialogModel::FirstName(Workspace& ws, const std::function<void(long, long)>& progress) {
    // The lower-cased word replaces the typed one for good, so the caption and a later LastName()
    // carry it too.
    word_ = LowerCp1252(word_);
    caption_ = "Searching for " + Quoted(word_);
    entries_.clear();
    records_.clear();
    view_.listVisible = true;
    view_.progressVisible = true;
    const long count = ws.store.RecordCount;
    for (long n = 1; n <= count; ++n) {
        if (progress)
            progress(n, count);
        const std::string field = NameFieldCopy(ws, n);
        if (field.find(kPlaceholderMark) != std::string::npos)
            break;
        std::string display = LowerCp1252(NameToFirstLast(field));
        // A match may lie anywhere in the name: "ann" also finds "hannah lee".
        if (display.find(word_) != std::string::npos) {
            entries_.push_back(std::move(display));
            records_.push_back(n);
        }
    }
    view_.progressVisible = false;
    // Without a match "First Name" stays enabled and the empty list stays in view, while Re-Enter
    // becomes the default.
    if (entries_.empty()) {
        view_.defaultButton = NameDialogDefault::ReEnter;
        return;
    }
    view_.firstNameEnabled = false;
    view_.okVisible = true;
    view_.defaultButton = NameDialogDefault::Ok;
    view_.photosVisible = true;
    view_.photosEnabled = ws.settings.Photos;
}

// An index past the end, including a row of -1 cast to unsigned, gives Cancel. The name returned
// is the lower-case display form; the record number is what identifies the student.
NameDialogOutcome NameDialogModel::Choose(std::size_t index) const {
    if (index >= entries_.size())
        return Cancel();
    NameDialogOutcome outcome;
    outcome.action = NameDialogAction::Chosen;
    outcome.name = entries_[index];
    outcome.record = records_[index];
    return outcome;
}

NameDialogOutcome NameDialogModel::LastName() const {
    NameDialogOutcome outcome;
    outcome.action = NameDialogAction::LastName;
    outcome.name = word_;
    return outcome;
}

std::optional<NameDialogOutcome> NameDialogModel::ReEnter(Workspace& ws) {
    const std::optional<std::string> answer = AskStudentAnswer(ws, std::string(kReEnterStudentTitle));
    if (!answer)
        return std::nullopt;
    // Numbers are tested first, since a student number has no blank either and would otherwise be
    // taken for a new word.
    if (!IsStudentNumberAnswer(*answer)) {
        std::string typed = TrimBlanks(*answer);
        if (typed.find(' ') == std::string::npos) {
            // Another single word: this dialog, already open, takes it up.
            DoubleBeep(ws.platform);
            Activate(std::move(typed));
            return std::nullopt;
        }
    }
    StudentLookup found = LookUpAnswer(ws, *answer);
    // The word and entries are untouched here, so the dialog goes on showing the earlier search.
    if (!found.found)
        return std::nullopt;
    NameDialogOutcome outcome;
    outcome.action = NameDialogAction::Found;
    outcome.found = std::move(found);
    return outcome;
}

// The caption goes along because FoundPhotosFor builds the photos window's title from it.
NameDialogOutcome NameDialogModel::ShowPhotos() const {
    NameDialogOutcome outcome;
    outcome.action = NameDialogAction::ShowPhotos;
    outcome.entries = entries_;
    outcome.records = records_;
    outcome.caption = caption_;
    return outcome;
}

// Records are read again by number, so the file must not be reordered between the scan and this
// call. Two matches for "ann" give the caption: 2 Found While Searching for "ann".
FoundPhotos FoundPhotosFor(Workspace& ws, const NameDialogOutcome& outcome) {
    FoundPhotos photos;
    photos.caption = std::to_string(outcome.entries.size()) + " Found While " + outcome.caption;
    // The scan kept the record of each entry, so students who share a name
    // each bring their own record.
    for (long n : outcome.records) {
        const StudentRecord record(ws.store.students.Read(n));
        photos.rows.push_back({n, record.StudentName(), record.StudentNumber()});
    }
    return photos;
}

// ---------------------------------------------------------------------------

SpellingDialogModel::SpellingDialogModel(Workspace& ws, std::string_view nameNotFound)
    : importMode_(ws.lookup.ImportMode), listForm_(NameToLastCommaFirst(nameNotFound)) {
    if (importMode_)
        caption_ = std::string(kImportCaption);
    // The list form is computed once and serves the label, the update box, the confirmation and
    // the new spelling alike.
    ws.lookup.NameToCheck = listForm_;
    label_ = std::string(kSpellingLabel) + listForm_;
    update_ = std::string(kUpdateLabel) + listForm_;

    // The import form offers no name of its own: with OK the default, a
    // student the file does not name would take the line's data.
    if (!importMode_)
        comboText_ = NearestOffered(ws, ws.lookup.SavedRecordNumber);
    // Records not offered are skipped one by one; the name dialog's scan instead stops at the
    // first placeholder.
    for (long n = 1; n <= ws.store.RecordCount; ++n) {
        const std::string field = NameFieldCopy(ws, n);
        if (IsOffered(field))
            comboList_.push_back(NameToLastCommaFirst(field));
    }
}

bool SpellingDialogModel::IsOffered(std::string_view nameField) {
    return IsStudentName(nameField) && !nameField.starts_with(kPlaceholderPrefix);
}

// The start is capped at RecordCount + 1, the end marker's place. With 40 records, of which 39 and
// 40 are placeholders, a start of 41 passes over 41, 40 and 39 and yields student 38. A start
// below 1 yields an empty name.
std::string SpellingDialogModel::NearestOffered(Workspace& ws, long recordNumber) {
    // A name that sorts after every student stands at the end marker, or
    // behind the placeholders: the student before them is the nearest.
    for (long n = std::min(recordNumber, ws.store.RecordCount + 1); n >= 1; --n) {
        const std::string field = NameFieldCopy(ws, n);
        if (IsOffered(field))
            return NameToLastCommaFirst(field);
    }
    return {};
}

// Only builds the outcome, so a refusal has nothing to undo.
std::optional<SpellingDialogOutcome> SpellingDialogModel::Ok(Workspace& ws, std::string_view comboText,
                                                             bool update) const {
    const std::string oldSpelling = TrimRight(comboText);
    if (oldSpelling.empty())
        return std::nullopt;
    SpellingDialogOutcome outcome;
    outcome.action = SpellingAction::Ok;
    // A choice from the list, such as "Lain, Ruth", just loses its first comma; text typed without
    // a comma goes through NameToFirstLast.
    outcome.chosenName = oldSpelling.find(',') != std::string::npos ? RemoveFirstComma(oldSpelling)
                                                                    : NameToFirstLast(oldSpelling);
    if (update) {
        const MessageRequest confirm{"You are about to change the spelling of: " + oldSpelling + " to " +
                                         listForm_ + ". Are you sure this is what you want to do?",
                                     "ARE YOU SURE?", MsgButtons::OkCancel, MsgIcon::Question, 0};
        if (Ask(ws.platform, confirm) != MsgAnswer::Ok)
            return std::nullopt;
        // The name that was not found becomes the new spelling of the student chosen. It is filled
        // in only after the user confirms.
        outcome.newSpelling = RemoveFirstComma(listForm_);
    }
    return outcome;
}

// Asks nothing itself; it only supplies the title for the question that follows.
SpellingDialogOutcome SpellingDialogModel::ReEnter() const {
    SpellingDialogOutcome outcome;
    outcome.action = SpellingAction::ReEnter;
    // The label from its 22nd character: a blank, then the name in list form.
    outcome.reEnterTitle = std::string(kReEnterNameTitle) +
                           RemoveFirstComma(std::string_view(label_).substr(kSpellingLabel.size() - 1));
    return outcome;
}

SpellingDialogOutcome SpellingDialogModel::ImportCancel() const {
    SpellingDialogOutcome outcome;
    outcome.action = SpellingAction::ImportCancel;
    return outcome;
}

SpellingDialogOutcome SpellingDialogModel::TryHarder() const {
    SpellingDialogOutcome outcome;
    outcome.action = SpellingAction::TryHarder;
    return outcome;
}

// ---------------------------------------------------------------------------

DuplicateNamesModel::DuplicateNamesModel(Workspace& ws, long foundRecord) {
    StoreState& store = ws.store;
    const std::string groupName = NameFieldCopy(ws, foundRecord);
    first_ = foundRecord;
    // The record found may be anywhere in its group. If 7, 8 and 9 share the name and 8 was found,
    // this stops at 7. The test against 1 comes first so that record 0 is never read.
    while (first_ > 1 && SameStudentName(NameFieldCopy(ws, first_ - 1), groupName))
        --first_;

    // Walks forward until the name changes, the students end or twelve entries are listed: 15
    // namesakes from record 7 give records 7 to 18.
    for (std::size_t i = 0; i < kMaxDuplicateEntries; ++i) {
        const long n = first_ + static_cast<long>(i);
        if (n > store.RecordCount)
            break;
        const StudentRecord record(store.students.Read(n));
        if (!SameStudentName(record.StudentName(), groupName))
            break;
        // A student whose staff lookup answers "none" gets a caption that ends after the number.
        std::string staff = LookUpStaff(ws, record.RollStaffKey(), StaffLookup::KeyToCode);
        if (TrimBlanks(staff) == kNoRollStaff)
            staff.clear();
        // Each student's own spelling, so that names differing in letter case
        // can be told apart.
        entries_.push_back({n, NameToFirstLast(record.StudentName()) + " " +
                                   GradeCodeToText(record.GradeCode(), ws.dates.USA, ws.settings.CANADA) +
                                   "  [" + TrimRight(record.StudentNumber()) + "]   " + staff});
    }

    // Must come before the caption, which takes its name from the store's current student. It also
    // matches current_, which starts at 0.
    MakeCurrent(store, first_);
    label_ = "We have found  " + std::to_string(entries_.size()) + " students with the name you are seeking.";
    caption_ = "Duplicate Names - " + NameToFirstLast(store.CurrentStudent.StudentName());
}

// Moves the model's entry and the store's current student together; an index out of range changes
// neither.
void DuplicateNamesModel::Choose(Workspace& ws, std::size_t index) {
    if (index >= entries_.size())
        return;
    current_ = index;
    MakeCurrent(ws.store, entries_[index].recordNumber);
}

// The student is already current through the constructor or Choose, so this only reports. The
// check on current_ also covers a model without entries, which gives Cancel.
DuplicateNamesOutcome DuplicateNamesModel::Ok(Workspace& ws) const {
    if (current_ >= entries_.size())
        return Cancel();
    DuplicateNamesOutcome outcome;
    outcome.chosen = true;
    outcome.recordNumber = entries_[current_].recordNumber;
    const StudentRecord record(ws.store.students.Read(outcome.recordNumber));
    outcome.name = TrimBlanks(record.StudentName());
    // The entry window takes a student by number, which tells the students
    // of one name apart.
    if (ws.lookup.InfractionEntryShown)
        outcome.name = TaggedName(record.StudentNumber(), NameToFirstLast(outcome.name));
    return outcome;
}

DuplicateNamesOutcome DuplicateNamesModel::DoubleClick(Workspace& ws, std::size_t index) {
    // Checked here as well because Choose ignores a bad index silently, and Ok would then return
    // the entry chosen before.
    if (index >= entries_.size())
        return Cancel();
    Choose(ws, index);
    return Ok(ws);
}

}  // namespace varsen
