#include "maintenance/ImportData.h"

#include <algorithm>
#include <map>
#include <optional>

#include "base/Cp1252.h"
#include "base/FileSystem.h"
#include "base/NetworkTimers.h"
#include "base/Text.h"
#include "maintenance/StaffLookUp.h"
#include "platform/Platform.h"
#include "store/Workspace.h"
#include "store/WorkspaceStaff.h"
#include "store/changes/ChangeRoute.h"
#include "store/lookup/StudentLookup.h"
#include "store/opening/ChangeJournal.h"
#include "store/records/CurrentStudent.h"
#include "student/EditBio.h"

namespace varsen {

namespace {

constexpr std::string_view kNoStaffKey = "n1";
constexpr std::string_view kWizardTitle = "Import Wizard";
constexpr std::string_view kWizardSaysTitle = "The Wizard Says:";
// Lines of refusals told at the end of an import, at most.
constexpr std::size_t kImportDataProblemsShown = 10;

// Sets the spelling dialog's import form for as long as it lives.
class ScopedImportMode {
public:
    explicit ScopedImportMode(Workspace& ws) : ws_(ws), previous_(ws.lookup.ImportMode) {
        ws_.lookup.ImportMode = true;
    }
    ~ScopedImportMode() { ws_.lookup.ImportMode = previous_; }
    ScopedImportMode(const ScopedImportMode&) = delete;
    ScopedImportMode& operator=(const ScopedImportMode&) = delete;

private:
    Workspace& ws_;
    bool previous_;
};

std::optional<std::size_t> FieldOf(const ImportMapping& mapping, ImportRole role) {
    const auto it = std::find(mapping.roles.begin(), mapping.roles.end(), role);
    if (it == mapping.roles.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - mapping.roles.begin());
}

class Importer {
public:
    Importer(Workspace& ws, const ImportMapping& mapping, const LookUpTable& staff, char delimiter)
        : ws_(ws), mapping_(mapping), staff_(staff), delimiter_(delimiter) {
        numberField_ = FieldOf(mapping, ImportRole::StudentId);
        lastField_ = FieldOf(mapping, ImportRole::LastName);
        firstField_ = FieldOf(mapping, ImportRole::FirstName);
        numberKey_ = numberField_ && !mapping.ticked[*numberField_];
        if (numberKey_) {
            // The first record holding a number wins, as a scan from record 1 would.
            for (long n = ws_.store.RecordCount; n >= 1; --n) {
                const std::string key =
                    ImportNumberKey(StudentRecord(ws_.store.students.Read(n)).StudentNumber());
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
            if (const int error = ws_.store.students.WriteChanged(n, student.Bytes()); error != kFileOk)
                return error;
        }
        return kFileOk;
    }

    enum class Line { Written, Skipped, Stop, Error };

    Line Work(const std::string& line, std::vector<std::string>& fields) {
        fields = ImportFields(line, delimiter_);
        fields.resize(std::max(fields.size(), mapping_.roles.size()));
        const bool blank =
            std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); });
        if (blank)
            return Line::Skipped;
        long record = 0;
        if (numberKey_) {
            const std::string& number = fields[*numberField_];
            if (number.empty() || static_cast<unsigned char>(number.front()) < ' ')
                return Line::Skipped;
            const auto it = byNumber_.find(ImportNumberKey(number));
            record = it == byNumber_.end() ? 0 : it->second;
        }
        if (record == 0) {
            const std::optional<long> found = FindByName(fields);
            if (!found)
                return Line::Stop;
            record = *found;
        }
        if (record == 0)
            return Line::Skipped;
        return Apply(record, fields);
    }

    const std::vector<std::string>& Problems() const { return problems_; }

private:
    // The student of the line's names through the name search and its
    // dialogs: its record, 0 when none, nullopt when the user stopped.
    std::optional<long> FindByName(const std::vector<std::string>& fields) {
        if (!lastField_ || !firstField_)
            return 0;
        const std::string& last = fields[*lastField_];
        const std::string& first = fields[*firstField_];
        // The name search needs both names: a single word reads as a number.
        if (last.empty() || first.empty())
            return 0;
        ScopedImportMode importMode(ws_);
        const StudentLookup found = FindStudentByName(ws_, LowerCp1252(TrimRight(last + " " + first)));
        if (found.cancelled)
            return std::nullopt;
        return found.found ? found.recordNumber : 0;
    }

    // The key of a staff name's code, or nullopt when the name has none.
    std::optional<std::string> StaffKeyOf(const std::string& name) {
        const std::optional<std::string> code = LookUpCode(staff_, name);
        if (!code)
            return std::nullopt;
        const std::string key = LookUpStaff(ws_, *code, StaffLookup::CodeToKey);
        if (!ws_.staff.FindKey(key))
            return std::nullopt;
        return key;
    }

    Line Apply(long record, const std::vector<std::string>& fields) {
        StudentRecord student(ws_.store.students.Read(record));
        std::optional<std::string> number;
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
                case ImportRole::StudentId:
                    number = value;
                    break;
                default:
                    break;
            }
        }
        if (ws_.store.students.WriteChanged(record, student.Bytes()) != kFileOk)
            return Line::Error;
        if (number) {
            std::string warning;
            if (!ChangeStudentNumber(ws_, record, *number, warning) && !warning.empty())
                problems_.push_back(TrimBlanks(student.StudentName()) + ": " + warning);
        }
        return Line::Written;
    }

    Workspace& ws_;
    const ImportMapping& mapping_;
    const LookUpTable& staff_;
    char delimiter_;
    std::optional<std::size_t> numberField_, lastField_, firstField_;
    bool numberKey_ = false;
    std::map<std::string, long> byNumber_;
    std::vector<std::string> problems_;
};

void TellProblems(Workspace& ws, const std::vector<std::string>& problems) {
    if (problems.empty())
        return;
    std::string text = "These student numbers were not changed:";
    for (std::size_t i = 0; i < problems.size() && i < kImportDataProblemsShown; ++i)
        text += "\r\n" + problems[i];
    if (problems.size() > kImportDataProblemsShown)
        text += "\r\n... and " + std::to_string(problems.size() - kImportDataProblemsShown) + " more.";
    Tell(ws.platform, text, std::string(kWizardSaysTitle), MsgIcon::Exclamation);
}

}  // namespace

bool ImportMapping::Maps(ImportRole role) const {
    return FieldOf(*this, role).has_value();
}

bool ImportMapping::Ticks(ImportRole role) const {
    const std::optional<std::size_t> field = FieldOf(*this, role);
    return field && *field < ticked.size() && ticked[*field];
}

ImportResult StartImport(Workspace& ws, const std::filesystem::path& file, const ImportMapping& in,
                         const ImportLineShown& shown) {
    ImportResult result;
    ImportMapping mapping = in;
    mapping.ticked.resize(mapping.roles.size(), false);
    for (std::size_t i = 0; i < mapping.roles.size(); ++i)
        mapping.ticked[i] = mapping.ticked[i] && ImportRoleWrites(mapping.roles[i]);

    if (std::none_of(mapping.ticked.begin(), mapping.ticked.end(), [](bool t) { return t; })) {
        Tell(ws.platform, std::string(kImportNothingTicked));
        result.status = ImportStatus::NothingTicked;
        return result;
    }
    const bool staff = mapping.Ticks(ImportRole::Roll) || mapping.Ticks(ImportRole::Advisor);
    if (staff && mapping.roles.front() != ImportRole::StudentId) {
        Tell(ws.platform, std::string(kImportStaffNeedsNumber));
        result.status = ImportStatus::NeedsNumberKey;
        return result;
    }
    if (CheckChangeAllowed(ws) == ChangeRoute::Refused) {
        result.status = ImportStatus::Refused;
        return result;
    }
    int error = kFileOk;
    const std::optional<std::vector<std::string>> lines = ReadImportLines(file, error);
    if (!lines) {
        Tell(ws.platform, "Error: " + std::to_string(error) + " " + FileErrorText(error),
             std::string(kWizardTitle), MsgIcon::Exclamation);
        result.status = ImportStatus::FileError;
        return result;
    }
    const char delimiter = lines->empty() ? ',' : ImportDelimiter(lines->front());
    const bool clear =
        staff && Ask(ws.platform, {std::string(kImportClearQuestion), std::string(kWizardTitle),
                                   MsgButtons::YesNo, MsgIcon::Question, 0}) == MsgAnswer::Yes;
    LookUpBuild lookUp;
    if (staff) {
        // Only the staff names that will be imported are asked for.
        std::vector<ImportRole> asked = mapping.roles;
        for (std::size_t i = 0; i < asked.size(); ++i) {
            if (!mapping.ticked[i])
                asked[i] = ImportRole::Ignore;
        }
        lookUp = BuildLookUp(ws, *lines, asked, delimiter);
        if (lookUp.status != LookUpStatus::Complete) {
            result.status = ImportStatus::LookUpStopped;
            return result;
        }
    }

    TimerGuard timers(ws.Timers());
    JournalledChange change(ws, "Import of student data");
    Importer importer(ws, mapping, lookUp.table, delimiter);
    if (clear)
        error = importer.ClearClassLists();
    std::vector<std::string> fields;
    for (const std::string& line : *lines) {
        if (error != kFileOk)
            break;
        const Importer::Line worked = importer.Work(line, fields);
        if (worked == Importer::Line::Stop) {
            result.status = ImportStatus::Stopped;
            break;
        }
        if (worked == Importer::Line::Error) {
            error = kFileIoError;
            break;
        }
        ++result.lines;
        ++(worked == Importer::Line::Written ? result.updated : result.skipped);
        if (shown)
            shown(result.lines, fields);
    }
    if (error == kFileOk)
        error = change.Commit();
    ws.store.CurrentRecordNumber = 0;
    if (error != kFileOk) {
        Tell(ws.platform,
             "The student records could not be written (" + FileErrorText(error) + "); nothing was changed.",
             std::string(kWizardTitle), MsgIcon::Exclamation);
        result.status = ImportStatus::FileError;
        return result;
    }
    ws.DataChanged = true;
    TellProblems(ws, importer.Problems());
    if (result.status == ImportStatus::Done)
        Tell(ws.platform, std::string(kImportDone), std::string(kWizardSaysTitle));
    return result;
}

}  // namespace varsen
