// The editors' side of the load test: the changes each makes through the
// routines its windows call, and the account it keeps of them.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "LoadSchool.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "entry/EditEntry.h"
#include "entry/NotesStore.h"
#include "groups/GroupEditing.h"
#include "groups/GroupsWindowModel.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/StudentWrites.h"
#include "store/formats/Secrets.h"
#include "store/opening/RecordLookup.h"
#include "store/records/CurrentStudent.h"
#include "store/records/Names.h"
#include "student/AddStudent.h"
#include "student/EditBio.h"
#include "student/ParentContacts.h"
#include "student/StudentNotes.h"
#include "student/VideoWindow.h"

namespace varsen::test::load {

namespace fs = std::filesystem;

const std::vector<StationUser>& Users() {
    static const std::vector<StationUser> users{
        {"office", "pat", "pat-secret", RoleOption::Publisher, "Publish"},
        {"desk1", "ed1", "ed1-secret", RoleOption::Editor, "Edit"},
        {"desk2", "ed2", "ed2-secret", RoleOption::Editor, "Edit"}};
    return users;
}

std::string UserTableBytes() {
    std::string table;
    for (const StationUser& user : Users()) {
        table += user.id + "," + UpperAscii(user.id) + ",\"" +
                 HashVerificationCode(user.password, HashCost::Minimum).value() + "\"," + user.roleWord +
                 "\r\n";
    }
    return table;
}

unsigned SeedWanted(const char* variable) {
    if (const char* wanted = std::getenv(variable)) {
        char* end = nullptr;
        const unsigned long long seed = std::strtoull(wanted, &end, 10);
        if (end != wanted && *end == '\0')
            return static_cast<unsigned>(seed);
    }
    return std::random_device{}();
}

int HashVerificationCodeCheaply(const fs::path& site) {
    const std::optional<std::string> bytes = ReadFileBytes(site);
    const std::optional<std::string> hash = HashVerificationCode(kVerificationCode, HashCost::Minimum);
    const std::string line = "\r\n" + std::string(kVerificationCode) + "\r\n";
    const std::size_t at = bytes ? bytes->find(line) : std::string::npos;
    if (!hash || at == std::string::npos)
        return kFileIoError;
    std::string hashed = *bytes;
    hashed.replace(at, line.size(), "\r\n" + *hash + "\r\n");
    return WriteFileAtomic(site, hashed);
}

void SentLog::Note(char what, int subject, Kind kind, const std::string& value) const {
    std::ofstream out(file_, std::ios::app);
    out << what << ' ' << subject << ' ' << static_cast<char>(kind) << ' ' << value << '\n';
}

std::map<int, std::vector<Step>> SentLog::Read() const {
    std::map<int, std::vector<Step>> steps;
    std::ifstream in(file_);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        char what = 0, kind = 0;
        int subject = 0;
        std::string value;
        if (!(fields >> what >> subject >> kind >> value))
            continue;  // a line a kill cut short
        std::vector<Step>& of = steps[subject];
        if (what == 'I') {
            of.push_back({static_cast<Kind>(kind), value, Told::Unknown});
            continue;
        }
        for (auto step = of.rbegin(); step != of.rend(); ++step) {
            if (step->kind == static_cast<Kind>(kind) && step->told == Told::Unknown) {
                step->told = what == 'S' ? Told::Sent : Told::NotSent;
                break;
            }
        }
    }
    return steps;
}

std::string FamilyName(int editor, int change) {
    std::string letters;
    for (int n = editor * 100000 + change; n > 0; n /= 26)
        letters += static_cast<char>('a' + n % 26);
    return "Ld" + letters;
}
std::string StudentNumber(int editor, int change) {
    return std::to_string(editor * 100000 + change);
}
std::string PhoneOf(int change) {
    return "555-" + std::to_string(change);
}

namespace {

// The later changes of a student: at the first visit (three changes after
// it was added) its number, its name, a parent contact and a shared note;
// at the second (six after) its number again and its removal, each for a
// share of the students.
constexpr int kFirstVisit = 3;
constexpr int kSecondVisit = 6;
// A new group now and then, each workstation from letters of its own.
constexpr std::string_view kGroupLetters[] = {"abcdefghijklmnopqrstuvwxyz0123456789",
                                              "ABCDEGHIJKLNPQRSTUVXYZ#$%&*;<=>@^_{|}~", "FKMO!()+-./:[]"};
// A new staff code, each workstation's beginning with a letter of its own.
constexpr std::string_view kStaffInitials = "xyz";

std::string RenumberedAt(int editor, int change, int visit) {
    return std::to_string(editor * 100000 + (visit == kFirstVisit ? 40000 : 70000) + change);
}

bool NotSentSince(const LaunchedWorkstation& launch, std::size_t from) {
    for (const std::string& text : launch.MessagesSince(from)) {
        if (text.find("could not be sent") != std::string::npos)
            return true;
    }
    return false;
}

// The account and the steps it holds, kept in step with the log as changes are made.
struct Account {
    const SentLog& log;
    std::map<int, std::vector<Step>>& steps;
    LaunchedWorkstation& editor;
    int tried = 0;

    // Makes one change: noted before, tried, and noted as told.
    bool Try(int subject, Kind kind, const std::string& value, const std::function<bool()>& change) {
        ++tried;
        log.Note('I', subject, kind, value);
        steps[subject].push_back({kind, value, Told::Unknown});
        const std::size_t shown = editor.prompter.texts.size();
        const bool sent = change() && !NotSentSince(editor, shown);
        log.Note(sent ? 'S' : 'N', subject, kind, value);
        steps[subject].back().told = sent ? Told::Sent : Told::NotSent;
        return sent;
    }
};

// The number a student of this editor bears after every change the editor
// sent; nullopt when one of its changes was not sent, is not known, or
// removed it: its later changes are not made.
std::optional<std::string> KnownNumber(const std::vector<Step>& steps, int editor, int change) {
    std::string number = StudentNumber(editor, change);
    for (const Step& step : steps) {
        if (step.told != Told::Sent || step.kind == Kind::Removal)
            return std::nullopt;
        if (step.kind == Kind::Number)
            number = step.value;
    }
    return number;
}

// The biographical editor's OK with one box changed.
bool EditBio(Workspace& ws, const std::function<void(BioForm&)>& change) {
    const EditBioView view = OpenEditBio(ws);
    BioForm form = view.form;
    change(form);
    return EditBioOk(ws, view.recordNumber, view.form, form).close;
}

bool AddStudent(LaunchedWorkstation& editor, int editorNumber, int change) {
    Workspace& ws = editor.ws;
    NewStudentForm form;
    form.name = std::string(kFirstGivenName) + " " + FamilyName(editorNumber, change);
    form.roll = "abc";
    form.advisor = "def";
    form.grade = std::string(1, ws.settings.GradeSpan.empty() ? '7' : ws.settings.GradeSpan[0]);
    form.number = StudentNumber(editorNumber, change);
    form.date = ws.dates.dt;
    return AddNewStudent(ws, form).added;
}

bool AddNote(Workspace& ws, const std::string& text) {
    StudentNoteRequest request;
    request.studentNumber = TrimRight(ws.store.CurrentStudent.StudentNumber());
    request.studentName = NameToFirstLast(TrimRight(ws.store.CurrentStudent.StudentName()));
    request.option = NoteOption::Shared;
    const StudentNoteOpened opened = OpenStudentNote(ws, request);
    if (opened.status != NoteOpenStatus::Opened)
        return false;
    return SaveStudentNote(ws, request.studentNumber, opened.place, text, opened.print).error == kFileOk;
}

bool AddContact(Workspace& ws) {
    const ParentContactsView view = OpenParentContacts(ws);
    ParentContactForm form;
    form.contact = 0;
    form.dateBox = view.date;
    form.staffBox = "abc";
    return ParentContactOk(ws, view.recordNumber, form).stored;
}

bool AddGroup(LaunchedWorkstation& editor, char letter, const std::string& caption) {
    Workspace& ws = editor.ws;
    std::vector<std::string> listed;
    for (const GroupItem& item : GroupsViewItems(ws, GroupsView::Flags).items)
        listed.push_back(item.text);
    editor.prompter.typed = {std::string(1, letter), caption};
    const bool added = AddGroupFlag(ws, listed).changed;
    editor.prompter.typed.clear();
    return added;
}

// The code of the student's entry changed in the history editor's dialog.
bool ChangeEntryCodeOf(Workspace& ws) {
    const StudentRecord& student = ws.store.CurrentStudent;
    for (std::size_t i = 0; i < kHistoryCells; ++i) {
        const std::string cell = student.Cell(i);
        if (!cell.starts_with(kEntryHead))
            continue;
        return ChangeEntryCode(ws, EntryEditor::Infraction, static_cast<int>(i) + 1, cell,
                               kEditedEntryHead[3])
                   .status == EditEntryStatus::Done;
    }
    return false;
}

bool AddStaffCode(LaunchedWorkstation& editor, const std::string& code) {
    editor.prompter.typed = {code};
    const bool added = NewStaffMember(editor.ws, StaffCodeItems(editor.ws)).added;
    editor.prompter.typed.clear();
    return added;
}

bool RemoveStudent(LaunchedWorkstation& editor) {
    editor.prompter.typed = {std::string(kVerificationCode)};
    const bool removed = RemoveFromEditor(editor.ws, editor.ws.store.CurrentRecordNumber, "Remove");
    editor.prompter.typed.clear();
    return removed;
}

// The later changes of the student added as change `added`, at `visit`:
// each made on the student as this workstation holds it then, found by the
// number it bears after the changes before (a download may have brought a
// publication from before them: then it is not found, and left alone).
void Visit(Account& account, int editorNumber, int added, int visit, const ChangeMix& mix) {
    Workspace& ws = account.editor.ws;
    const auto tryChange = [&](Kind kind, const std::string& value, const std::function<bool()>& change) {
        const std::optional<std::string> number = KnownNumber(account.steps[added], editorNumber, added);
        const long record = number ? FindRecordByNumber(ws, *number) : 0;
        if (record == 0)
            return;
        MakeCurrent(ws.store, record);
        account.Try(added, kind, value, change);
        RecordWindowUnloaded(ws);
    };
    const auto renumber = [&] {
        const std::string renumbered = RenumberedAt(editorNumber, added, visit);
        tryChange(Kind::Number, renumbered,
                  [&] { return EditBio(ws, [&](BioForm& form) { form.number = renumbered; }); });
    };
    if (visit == kFirstVisit) {
        if (added % 2 == 0)
            renumber();
        if (added % 3 == 0) {
            const std::string given = "Bea";
            tryChange(Kind::Name, given, [&] {
                return EditBio(
                    ws, [&](BioForm& form) { form.name = given + " " + FamilyName(editorNumber, added); });
            });
        }
        if (added % 4 == 1)
            tryChange(Kind::Contact, "-", [&] { return AddContact(ws); });
        if (added % 5 == 2) {
            const std::string text = "Note-" + std::to_string(editorNumber) + "-" + std::to_string(added);
            tryChange(Kind::Note, text, [&] { return AddNote(ws, text); });
        }
    } else {
        if (added % 4 == 0)
            renumber();
        if (mix.entryCodes && added % 3 == 1)
            tryChange(Kind::EntryCode, "-", [&] { return ChangeEntryCodeOf(ws); });
        if (added % 7 == 3)
            tryChange(Kind::Removal, "-", [&] { return RemoveStudent(account.editor); });
    }
}

}  // namespace

int MakeChange(LaunchedWorkstation& editor, const SentLog& log, std::map<int, std::vector<Step>>& steps,
               int editorNumber, int change, const ChangeMix& mix) {
    Workspace& ws = editor.ws;
    Account account{log, steps, editor};
    if (account.Try(change, Kind::Add, "-", [&] { return AddStudent(editor, editorNumber, change); })) {
        // The new student is the current one, as the record window shows it.
        if (account.Try(change, Kind::Entry, "-", [&] {
                const ChangeRoute route = CheckChangeAllowed(ws, ChangeKind::Discipline);
                return PutStudentEntry(ws, std::string(kEntryHead) + ws.dates.dj, route).added;
            }))
            account.Try(change, Kind::Phone, "-",
                        [&] { return EditBio(ws, [&](BioForm& form) { form.phone = PhoneOf(change); }); });
    }
    RecordWindowUnloaded(ws);
    for (const int visit : {kFirstVisit, kSecondVisit}) {
        if (change > visit)
            Visit(account, editorNumber, change - visit, visit, mix);
    }
    if (mix.changesPerStaffCode > 0 && change % mix.changesPerStaffCode == 0) {
        const int n = change / mix.changesPerStaffCode;
        const std::string code{kStaffInitials[static_cast<std::size_t>(editorNumber - 1)],
                               static_cast<char>('a' + n / 26 % 26), static_cast<char>('a' + n % 26)};
        account.Try(kStaffSubjects + change, Kind::Staff, code, [&] { return AddStaffCode(editor, code); });
    }
    if (change % mix.changesPerGroup == 0) {
        const std::string_view letters = kGroupLetters[editorNumber - 1];
        const std::size_t group = static_cast<std::size_t>(change / mix.changesPerGroup) - 1;
        if (group < letters.size()) {
            const char letter = letters[group];
            const std::string caption = "Club" + std::to_string(editorNumber) + "n" + std::to_string(group);
            account.Try(kGroupSubjects + change, Kind::Group, std::string(1, letter) + "-" + caption,
                        [&] { return AddGroup(editor, letter, caption); });
        }
    }
    return account.tried;
}

}  // namespace varsen::test::load
