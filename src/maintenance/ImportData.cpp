/*
 * Takes an import from its first checks to the closing message. StartImport tests the mapping, the
 * change route and the file, asks its questions, builds the staff table and then opens one
 * JournalledChange, under which an Importer works the lines. For each line, Work checks the ticked
 * values, finds the record by number or by name and passes it to Apply, which writes it. The order
 * matters: the number index is built before a record is altered, clearing comes before the first
 * line, and the writes last only if Commit succeeds. Skipped lines are gathered with their reasons
 * and listed after the commit.
 */
#include "maintenance/ImportData.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "base/ActionWrites.h"
#include "base/Cp1252.h"
#include "base/FileSystem.h"
#include "base/NetworkTimers.h"
#include "base/Text.h"
#include "maintenance/StaffLookUp.h"
#include "platform/Platform.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceStaff.h"
#include "store/changes/ChangeRoute.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/CurrentStudent.h"
#include "student/EditBio.h"

namespace varsen {

namespace {

constexpr std::string_view kNoStaffKey = "n1";
constexpr std::string_view kWizardTitle = "Import Wizard";
constexpr std::string_view kWizardSaysTitle = "The Wizard Says:";

// Sets the spelling dialog's import form for as long as it lives.
class ScopedImportMode {
public:
    // The earlier value is kept instead of assuming false, so a scope opened inside another one
    // hands back the outer setting.
    explicit ScopedImportMode(Workspace& ws) : ws_(ws), previous_(ws.lookup.ImportMode) {
        ws_.lookup.ImportMode = true;
    }
    ~ScopedImportMode() { ws_.lookup.ImportMode = previous_; }
    // A copy would restore the mode a second time, at the end of its own life.
    ScopedImportMode(const ScopedImportMode&) = delete;
    ScopedImportMode& operator=(const ScopedImportMode&) = delete;

private:
    Workspace& ws_;
    bool previous_;
};

// The position of the first field with the role: for the roles StudentId, Phone, Phone, asking for
// Phone gives 1. Nullopt means that no field has it.
std::optional<std::size_t> FieldOf(const ImportMapping& mapping, ImportRole role) {
    const auto it = std::find(mapping.roles.begin(), mapping.roles.end(), role);
    if (it == mapping.roles.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - mapping.roles.begin());
}

// The role's enum value is the index into the captions, so the enum and that table must keep the
// same order.
std::string Caption(ImportRole role) {
    return std::string(kImportRoleCaptions[static_cast<std::size_t>(role)]);
}

// Why a value of this role cannot be stored as the file holds it, by the
// rules the biographical editor applies to typed text; nullopt when it can.
// A grade is one of the school's grades.
std::optional<std::string> ValueProblem(ImportRole role, std::string_view value,
                                        const SettingsState& settings) {
    // This comes before the switch because some cases return at once. ReadImportFile puts the mark
    // wherever a character could not be decoded, so a marked value is refused whatever its role.
    if (value.find(kImportUnheld) != std::string_view::npos)
        return Caption(role) +
               " holds a character the student records cannot hold, or bytes that are not text.";
    switch (role) {
        case ImportRole::Phone:
            // Phone and number return their own verdict directly, so the control character test
            // after the switch is not reached for them.
            return PhoneRefusalText(value);
        case ImportRole::StudentId:
            return NumberRefusalText(value);
        case ImportRole::Ethnic:
            if (std::optional<std::string> why = EthnicRefusalText(value))
                return why;
            break;
        case ImportRole::Grade: {
            const std::optional<char> grade = ImportGradeCode(value);
            // ImportGradeCode gives nullopt for text that begins with no number and a blank for a
            // number out of range. "10" becomes 'A' and is looked for in the span; "13" becomes a
            // blank, which passes only if the span itself holds one.
            if (!grade || settings.GradeSpan.find(*grade) == std::string::npos)
                return "The grade " + std::string(value) + " is not one of the school's. " +
                       GradeSpanWarning(settings.SchoolName, settings.GradeSpan);
            break;
        }
        default:
            break;
    }
    if (HasControlCharacter(value))
        return Caption(role) + " cannot hold a tab, a line break or another control character.";
    return std::nullopt;
}

// A line that is not imported: where it stands in the file, why (cp1252),
// and its text as the file holds it (UTF-8).
struct SkippedLine {
    long number = 0;
    std::string why;
    std::string shown;
};

std::string Plural(long count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Works the lines of one import. It holds references to the workspace, the mapping and the staff
// table, which must outlive it. It never commits: its writes belong to the change its caller has
// open, and the caller decides whether they stay.
class Importer {
public:
    Importer(Workspace& ws, const ImportMapping& mapping, const LookUpTable& staff)
        : ws_(ws),
          mapping_(mapping),
          staff_(staff),
          updated_(static_cast<std::size_t>(ws.store.RecordCount) + 1, false) {
        numberField_ = FieldOf(mapping, ImportRole::StudentId);
        lastField_ = FieldOf(mapping, ImportRole::LastName);
        firstField_ = FieldOf(mapping, ImportRole::FirstName);
        // The number serves as the search key only while its column is not ticked. A ticked number
        // column holds the new value to be stored, so the student must then be found by name.
        numberKey_ = numberField_ && !mapping.ticked[*numberField_];
        if (numberKey_) {
            // The first record holding a number wins, as a scan from record 1 would.
            byNumber_.reserve(static_cast<std::size_t>(ws_.store.RecordCount));
            // Going down lets the lower record overwrite the higher: if records 5 and 2 share a
            // number, 5 is stored first and 2 then replaces it.
            for (long n = ws_.store.RecordCount; n >= 1; --n) {
                // Both the stored and the imported number go through ImportNumberKey, so "00123"
                // in one meets "123" in the other. A number that is not all digits, such as
                // "A012", keeps its zeros.
                const std::string key =
                    ImportNumberKey(StudentRecord(ws_.store.students.Read(n)).StudentNumber());
                // A record without a number stays out of the index, so it can never be matched
                // through an empty key.
                if (!key.empty())
                    byNumber_[key] = n;
            }
        }
    }

    // Clears the ticked roll and advisor fields of every record.
    int ClearClassLists() {
        const bool roll = mapping_.Ticks(ImportRole::Roll);
        const bool advisor = mapping_.Ticks(ImportRole::Advisor);
        for (long n = 1; n <= ws_.store.RecordCount; ++n) {
            StudentRecord student(ws_.store.students.Read(n));
            if (roll)
                student.SetRollStaffKey(kNoStaffKey);
            if (advisor)
                student.SetAdvisorStaffKey(kNoStaffKey);
            // The first failure ends the clearing. StartImport then works no line and does not
            // commit, so the records already cleared are not left that way.
            if (const int error = ws_.store.students.WriteChanged(n, student.Bytes()); error != kFileOk)
                return error;
        }
        return kFileOk;
    }

    // Skipped lets the import go on with the next line, Stop is the user's cancel and ends the
    // loop, and Error is a failed write that gives up the whole import.
    enum class Line { Written, Skipped, Stop, Error };

    // Works one line: its fields into `fields`, and why it was skipped into `why`.
    Line Work(const ImportLine& line, std::vector<std::string>& fields, std::string& why) {
        // The fields are filled before any test, so the caller can show them for a skipped line
        // too.
        fields = line.fields;
        // A short line is padded with empty fields, so each role's index is valid: with five roles
        // and three fields, fields 3 and 4 become empty and count as nothing to write. A longer
        // line keeps its extra fields.
        fields.resize(std::max(fields.size(), mapping_.roles.size()));
        if (!line.problem.empty()) {
            why = line.problem;
            return Line::Skipped;
        }
        // All ticked values are judged before a record is looked for, so one bad value skips the
        // line before anything is written. Unticked fields are passed over because they are not
        // stored.
        for (std::size_t i = 0; i < mapping_.roles.size(); ++i) {
            if (!mapping_.ticked[i] || fields[i].empty())
                continue;
            if (std::optional<std::string> problem =
                    ValueProblem(mapping_.roles[i], fields[i], ws_.settings)) {
                why = std::move(*problem);
                return Line::Skipped;
            }
        }
        long record = 0;
        if (numberKey_) {
            const std::string& number = fields[*numberField_];
            // A number that begins with a control character counts as missing. The cast keeps
            // cp1252 characters above 127 from comparing as negative and being taken for control
            // characters.
            if (number.empty() || static_cast<unsigned char>(number.front()) < ' ') {
                why = "The line has no student number.";
                return Line::Skipped;
            }
            const auto it = byNumber_.find(ImportNumberKey(number));
            record = it == byNumber_.end() ? 0 : it->second;
            // Set even when the number was found, where it goes unused. It remains the reason if
            // no name columns are mapped, because FindByName then returns 0 without touching it.
            why = "No student has the number " + number + ".";
        }
        if (why.empty())
            why = "No student can be found without the student number or the names.";
        // A number that no record holds does not end the search: the names on the line are tried
        // next.
        if (record == 0) {
            const std::optional<long> found = FindByName(fields, why);
            if (!found)
                return Line::Stop;
            record = *found;
        }
        if (record == 0)
            return Line::Skipped;
        return Apply(record, fields, why);
    }

    // Counts records, not lines: two lines for the same student make one. Updated and skipped
    // together can therefore be fewer than the lines worked.
    long Updated() const { return static_cast<long>(std::count(updated_.begin(), updated_.end(), true)); }

private:
    // The student of the line's names through the name search and its
    // dialogs: its record, 0 (with `why` set) when none, nullopt when the
    // user stopped.
    std::optional<long> FindByName(const std::vector<std::string>& fields, std::string& why) {
        if (!lastField_ || !firstField_)
            return 0;
        const std::string& last = fields[*lastField_];
        const std::string& first = fields[*firstField_];
        // The name search needs both names: a single word reads as a number.
        if (last.empty() || first.empty()) {
            why = "The line has no student number the school knows, and no whole name.";
            return 0;
        }
        // StartImport never leaves a name column ticked, so the check in Work passed these values
        // by. They are tested here before they reach the search.
        for (ImportRole role : {ImportRole::LastName, ImportRole::FirstName}) {
            if (std::optional<std::string> problem =
                    ValueProblem(role, role == ImportRole::LastName ? last : first, ws_.settings)) {
                why = std::move(*problem);
                return 0;
            }
        }
        ScopedImportMode importMode(ws_);
        // The search text is the last name, a blank and the first name in small letters: "Smith"
        // and "Ann" give "smith ann".
        const StudentLookup found = FindStudentByName(ws_, LowerCp1252(TrimRight(last + " " + first)));
        // Tested before the search result, so that a cancel ends the import instead of counting as
        // a student not found.
        if (found.cancelled)
            return std::nullopt;
        why = "No student was found by the name " + first + " " + last + ".";
        return found.found ? found.recordNumber : 0;
    }

    // The key of a staff name's code, or nullopt when the name has none.
    std::optional<std::string> StaffKeyOf(const std::string& name) {
        const std::optional<std::string> code = LookUpCode(staff_, name);
        if (!code)
            return std::nullopt;
        const std::string key = LookUpStaff(ws_, *code, StaffLookup::CodeToKey);
        // A key that the staff list does not hold is dropped. Apply then leaves the field as it
        // stands, which after a clearing means kNoStaffKey, and the line's other values are still
        // written.
        if (!ws_.staff.FindKey(key))
            return std::nullopt;
        return key;
    }

    // The ticked values into the student's record: the number first, as the
    // biographical editor changes it, so that a number it refuses leaves the
    // whole line unwritten.
    Line Apply(long record, const std::vector<std::string>& fields, std::string& why) {
        if (numberField_ && mapping_.ticked[*numberField_] && !fields[*numberField_].empty()) {
            std::string warning;
            if (!ChangeStudentNumber(ws_, record, fields[*numberField_], warning, NumberRefusal::Returned)) {
                why = warning.empty() ? std::string("The student number was not changed.") : warning;
                return Line::Skipped;
            }
        }
        // Read only after the number change, so this copy includes what that change stored. A copy
        // taken earlier would carry the old number into the write below.
        StudentRecord student(ws_.store.students.Read(record));
        for (std::size_t i = 0; i < mapping_.roles.size(); ++i) {
            const std::string& value = fields[i];
            // An empty cell says nothing about the student.
            if (!mapping_.ticked[i] || value.empty())
                continue;
            switch (mapping_.roles[i]) {
                case ImportRole::Phone:
                    student.SetPhone(value);
                    break;
                case ImportRole::Grade:
                    // The value already passed ValueProblem; it is converted again here because
                    // the record takes the one-letter code, "10" being stored as "A".
                    if (const std::optional<char> grade = ImportGradeCode(value))
                        student.SetGradeCode(std::string(1, *grade));
                    break;
                case ImportRole::Ethnic:
                    student.SetEthnicCode(value);
                    break;
                case ImportRole::Roll:
                    if (const std::optional<std::string> key = StaffKeyOf(value))
                        student.SetRollStaffKey(*key);
                    break;
                case ImportRole::Advisor:
                    if (const std::optional<std::string> key = StaffKeyOf(value))
                        student.SetAdvisorStaffKey(*key);
                    break;
                // The student number was dealt with above, and StartImport clears the ticks of
                // roles that are not written.
                default:
                    break;
            }
        }
        // A failure here gives up the whole import, including a number change made just above for
        // this line. The record is marked as updated only after its write succeeded.
        if (ws_.store.students.WriteChanged(record, student.Bytes()) != kFileOk)
            return Line::Error;
        updated_[static_cast<std::size_t>(record)] = true;
        return Line::Written;
    }

    Workspace& ws_;
    const ImportMapping& mapping_;
    const LookUpTable& staff_;
    std::optional<std::size_t> numberField_, lastField_, firstField_;
    bool numberKey_ = false;
    // Filled only when the number is the search key. Its column is then unticked, so no line
    // changes a number and the index stays right for the whole import.
    std::unordered_map<std::string, long> byNumber_;
    // One flag for each record number. Records count from 1, so the vector has one slot more than
    // RecordCount and slot 0 stays unused.
    std::vector<bool> updated_;
};

// The skipped lines, each with why and its text as the file holds it
// (control characters shown as "?"), in UTF-8: the list is for the user to
// read, not a file of the records.
int WriteSkippedLines(const std::filesystem::path& list, const std::filesystem::path& importFile,
                      const std::vector<SkippedLine>& skipped) {
    std::vector<std::string> lines = {"Lines of " + ReadableUtf8(importFile.string()) +
                                      " that were not imported:"};
    for (const SkippedLine& line : skipped) {
        // The two texts differ in encoding: the reason is cp1252 and is converted here, while the
        // line's text is UTF-8 already and would be garbled by a second conversion.
        lines.push_back("Line " + std::to_string(line.number) + ": " + Cp1252ToUtf8(line.why));
        lines.push_back("    " + PrintableText(line.shown));
    }
    return WriteTextFileAtomic(list, lines);
}

}  // namespace

bool ImportMapping::Maps(ImportRole role) const {
    return FieldOf(*this, role).has_value();
}

// The bound check covers a mapping with fewer ticks than roles; StartImport pads only its own
// copy.
bool ImportMapping::Ticks(ImportRole role) const {
    const std::optional<std::size_t> field = FieldOf(*this, role);
    return field && *field < ticked.size() && ticked[*field];
}

std::string ImportClosingText(long updated, long skipped, const std::filesystem::path& skippedFile) {
    std::string text =
        Plural(updated, "student", "students") + " updated, " + Plural(skipped, "line", "lines") + " skipped";
    if (skipped > 0 && !skippedFile.empty())
        text += " (see " + ShownName(skippedFile.string()) + ")";
    return text;
}

ImportResult StartImport(Workspace& ws, const std::filesystem::path& file, const ImportMapping& in,
                         const ImportLineShown& shown) {
    ImportResult result;
    ImportMapping mapping = in;
    // Missing ticks become false and surplus ones are cut off. The loop then clears ticks on roles
    // that cannot be written, so a mapping with only a name column ticked is refused below as
    // having nothing ticked.
    mapping.ticked.resize(mapping.roles.size(), false);
    for (std::size_t i = 0; i < mapping.roles.size(); ++i)
        mapping.ticked[i] = mapping.ticked[i] && ImportRoleWrites(mapping.roles[i]);

    if (std::none_of(mapping.ticked.begin(), mapping.ticked.end(), [](bool t) { return t; })) {
        Tell(ws.platform, std::string(kImportNothingTicked));
        result.status = ImportStatus::NothingTicked;
        return result;
    }
    const bool staff = mapping.Ticks(ImportRole::Roll) || mapping.Ticks(ImportRole::Advisor);
    // There is at least one role here, because an empty mapping has no tick and has already
    // returned; front() needs that.
    if (staff && mapping.roles.front() != ImportRole::StudentId) {
        Tell(ws.platform, std::string(kImportStaffNeedsNumber));
        result.status = ImportStatus::NeedsNumberKey;
        return result;
    }
    // The whole school changes at once, which no request carries: only a
    // workstation whose changes are kept here imports.
    if (CheckChangeAllowed(ws, ChangeKind::LocalOnly) == ChangeRoute::Refused) {
        result.status = ImportStatus::Refused;
        return result;
    }
    const ImportFileReading reading = ReadImportFile(file);
    if (!reading.refusal.empty()) {
        Tell(ws.platform, reading.refusal, std::string(kWizardTitle), MsgIcon::Exclamation);
        result.status = ImportStatus::NotText;
        return result;
    }
    if (reading.error != kFileOk) {
        Tell(ws.platform, "Error: " + std::to_string(reading.error) + " " + FileErrorText(reading.error),
             std::string(kWizardTitle), MsgIcon::Exclamation);
        result.status = ImportStatus::FileError;
        return result;
    }
    const ImportText& text = reading.text;
    // A file with nothing but a header also ends here, since ReadImportFile keeps the header apart
    // from the lines.
    if (text.lines.empty()) {
        Tell(ws.platform, std::string(kImportNoData), std::string(kWizardTitle));
        result.status = ImportStatus::NoData;
        return result;
    }
    // Only the answer is taken now. The clearing waits for the look-up, so a look-up that is
    // stopped leaves the old class lists in place.
    const bool clear =
        staff && Ask(ws.platform, {std::string(kImportClearQuestion), std::string(kWizardTitle),
                                   MsgButtons::YesNo, MsgIcon::Question, 0}) == MsgAnswer::Yes;
    LookUpBuild lookUp;
    if (staff) {
        // Only the staff names that will be imported are asked for.
        std::vector<ImportRole> asked = mapping.roles;
        // Unticked roles are replaced, not removed, because a role's position names its column.
        // StudentId, Roll, Advisor with only Roll ticked becomes Ignore, Roll, Ignore.
        for (std::size_t i = 0; i < asked.size(); ++i) {
            if (!mapping.ticked[i])
                asked[i] = ImportRole::Ignore;
        }
        std::vector<std::string> lines;
        lines.reserve(text.lines.size());
        for (const ImportLine& line : text.lines) {
            // A line that will be skipped asks for no staff code.
            if (line.problem.empty())
                lines.push_back(line.text);
        }
        lookUp = BuildLookUp(ws, lines, asked, text.delimiter);
        if (lookUp.status != LookUpStatus::Complete) {
            result.status = ImportStatus::LookUpStopped;
            return result;
        }
    }

    // Declared before the change and so destroyed after it: a change that is dropped on the way
    // out is dropped while this guard still stands.
    TimerGuard timers(ws.Timers());
    JournalledChange change(ws, "Import of student data");
    change.TellWhenFinished(
        "The program stopped while it was importing student data. The import was completed when the program "
        "started again.");
    Importer importer(ws, mapping, lookUp.table);
    // Clearing must come before the first line; done later, it would wipe the staff keys the lines
    // had just stored.
    int error = clear ? importer.ClearClassLists() : kFileOk;
    std::vector<SkippedLine> skipped;
    std::vector<std::string> fields;
    // File lines are numbered from 1, so 0 can mean that the user did not stop.
    long stoppedAt = 0;
    for (const ImportLine& line : text.lines) {
        if (error != kFileOk)
            break;
        // A fresh string for each line: Work takes an empty reason to mean that no search by
        // number was made.
        std::string why;
        const Importer::Line worked = importer.Work(line, fields, why);
        // Leaves before the count goes up, so the line at which the user stopped is neither
        // counted nor listed as skipped.
        if (worked == Importer::Line::Stop) {
            stoppedAt = line.number;
            break;
        }
        if (worked == Importer::Line::Error) {
            error = kFileIoError;
            break;
        }
        ++result.lines;
        if (worked == Importer::Line::Skipped)
            skipped.push_back({line.number, std::move(why), line.shown});
        if (shown)
            shown(result.lines, fields);
    }
    ws.store.CurrentRecordNumber = 0;
    // Only a stop after a clearing leaves without a commit. A stop without one goes on to Commit,
    // which keeps the lines worked so far.
    if (stoppedAt != 0 && clear && error == kFileOk) {
        // Dropped when `change` goes: the students after the stop would have lost their staff.
        Tell(ws.platform, std::string(kImportStoppedCleared), std::string(kWizardSaysTitle),
             MsgIcon::Exclamation);
        result.status = ImportStatus::Stopped;
        return result;
    }
    if (error == kFileOk)
        error = change.Commit();
    // Tested again because the error may come from the clearing, from a line or from Commit
    // itself; in each case the user gets the same message.
    if (error != kFileOk) {
        Tell(ws.platform,
             "The student records could not be written (" + change.ErrorText(error) +
                 "); nothing was changed.",
             std::string(kWizardTitle), MsgIcon::Exclamation);
        result.status = ImportStatus::FileError;
        return result;
    }
    ws.DataChanged = true;
    result.updated = importer.Updated();
    result.skipped = static_cast<long>(skipped.size());
    const std::filesystem::path list = ResolveFileName(ws.paths.WorkingDir, kImportSkippedFile);
    std::string closing = ImportClosingText(result.updated, result.skipped, list);
    // The list is written after the commit, so a failure here does not undo the import. The
    // closing text is then built again without the file name, so that it does not point to a list
    // that was not written.
    if (!skipped.empty()) {
        const WriteKindForTesting listed(WriteKind::Output);
        if (const int listError = WriteSkippedLines(list, file, skipped); listError != kFileOk)
            closing = ImportClosingText(result.updated, result.skipped, {}) +
                      " (the list of them could not be written: " + FileErrorText(listError) + ")";
    }
    // This number counts the header and blank lines of the file, so the user can find the place;
    // it can be higher than result.lines.
    if (stoppedAt != 0) {
        result.status = ImportStatus::Stopped;
        closing = "The import was stopped at line " + std::to_string(stoppedAt) + " of the file. " + closing;
    }
    Tell(ws.platform, closing, std::string(kWizardSaysTitle));
    return result;
}

}  // namespace varsen
