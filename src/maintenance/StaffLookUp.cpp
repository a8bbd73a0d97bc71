/*
 * Gathers a staff code for each staff name in the roll and advisor columns of an import, asking
 * the user about names that have no answer yet. BuildLookUp may start from the pairs of an earlier
 * run, then walks the lines and hands each new name to LookUpBuilder, where CodeFor repeats the
 * question, Consider judges the typed code and Store writes it. The look-up table and the
 * workspace's staff table change in memory first and are put back when the write fails. Accepted
 * pairs are on disk before the next name is asked, so a stop loses none of them.
 */
#include "maintenance/StaffLookUp.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "platform/Platform.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/formats/CsvFields.h"
#include "store/formats/StaffTable.h"

namespace varsen {

namespace {

constexpr std::string_view kPartialTable =
    "A partial staff look up table has been found. Would you like to continue to use it?";
// Small letters only: text must go through LowerAscii before it is compared with this set.
constexpr std::string_view kCodeCharacters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kOfferedCodeLength = 4;

// A file that cannot be read gives an empty table, and a line without both a name and a code is
// skipped. The name stays as it was read because LookUpCode compares exact text; the code is
// trimmed and lowered just as CodeFor treats a typed one.
LookUpTable ReadLookUpFile(const std::filesystem::path& path) {
    LookUpTable table;
    for (const std::string& line : ReadTextLines(path).value_or(std::vector<std::string>{})) {
        const std::vector<std::string> fields = ReadCsvLine(line);
        if (fields.size() < 2 || fields[0].empty() || fields[1].empty())
            continue;
        table.push_back({fields[0], LowerAscii(TrimBlanks(fields[1]))});
    }
    return table;
}

std::vector<std::string> LookUpLines(const LookUpTable& table) {
    std::vector<std::string> lines;
    lines.reserve(table.size());
    for (const LookUpRow& row : table)
        lines.push_back(CsvLine({row.name, row.code}));
    return lines;
}

int WriteLookUpFile(const std::filesystem::path& path, const LookUpTable& table) {
    return WriteTextFileAtomic(path, LookUpLines(table));
}

// The first row holding `code`, so a shared code is reported under the name that took it first.
// The pointer leads into `table` and is good only until rows are added or removed.
const LookUpRow* RowOfCode(const LookUpTable& table, std::string_view code) {
    const auto it =
        std::find_if(table.begin(), table.end(), [&](const LookUpRow& row) { return row.code == code; });
    return it == table.end() ? nullptr : &*it;
}

// What CodeFor does after a typed code: Taken ends it with true, AskAgain shows the box again,
// Stop ends it with false.
enum class Answer { Taken, AskAgain, Stop };

// The code offered for a staff name: its first four letters and digits, in
// small letters, so that the offer is always a code the table takes.
std::string OfferedCode(std::string_view name) {
    std::string code;
    for (char c : LowerAscii(name)) {
        // Other characters are passed over and do not count towards the four: "O'Brien, Pat"
        // offers "obri". A name without a usable character offers an empty text.
        if (code.size() < kOfferedCodeLength && kCodeCharacters.find(c) != std::string_view::npos)
            code += c;
    }
    return code;
}

class LookUpBuilder {
public:
    LookUpBuilder(Workspace& ws, LookUpTable table)
        : ws_(ws), path_(ResolveFileName(ws.paths.WorkingDir, kLookUpFile)), table_(std::move(table)) {}

    const std::filesystem::path& Path() const { return path_; }
    LookUpTable& Table() { return table_; }
    // Whether the name has been asked for already.
    bool Asked(std::string_view name) const {
        // Names left without a code count as asked too, or each further line with that name would
        // ask again. They are held in memory only, so a later import asks for them afresh.
        return LookUpCode(table_, name) ||
               std::find(withoutCode_.begin(), withoutCode_.end(), name) != withoutCode_.end();
    }

    // Asks until `name` has a code, or is given none; false when the user
    // stopped or a file could not be written.
    bool CodeFor(const std::string& name, LookUpStatus& status) {
        for (;;) {
            const std::optional<std::string> typed =
                AskText(ws_.platform,
                        {"Enter the code for " + name, std::string(kLookUpTitle), OfferedCode(name), false});
            if (!typed) {
                status = LookUpStatus::Cancelled;
                return false;
            }
            const std::string code = LowerAscii(TrimBlanks(*typed));
            if (code.empty()) {
                // No code: the import leaves this name's students' staff as it is.
                withoutCode_.push_back(name);
                return true;
            }
            switch (Consider(name, code, status)) {
                case Answer::Taken:
                    return true;
                case Answer::Stop:
                    return false;
                case Answer::AskAgain:
                    break;
            }
        }
    }

private:
    Answer Consider(const std::string& name, const std::string& code, LookUpStatus& status) {
        // A code already in the table is settled here, before the character check and the staff
        // table. With "Smith" at "smit", the offer for "Smithers" is also "smit": Yes notes a
        // second row with that code, any other answer asks again.
        if (const LookUpRow* other = RowOfCode(table_, code)) {
            const MsgAnswer share =
                Ask(ws_.platform, {"This code is already being used with " + other->name +
                                       ". Do you also want to use it with " + name + "?",
                                   "Code Conflict", MsgButtons::YesNo, MsgIcon::Question, 0});
            if (share != MsgAnswer::Yes)
                return Answer::AskAgain;
            return Store(name, code, status, false);
        }
        // The code is in small letters by now, so typed capitals pass, while a blank or hyphen
        // inside it is refused.
        if (code.find_first_not_of(kCodeCharacters) != std::string::npos) {
            const MsgAnswer again =
                Ask(ws_.platform,
                    {code + " contains an illegal character, please use only letters of the alphabet.",
                     "Please try again.", MsgButtons::OkCancel, MsgIcon::None, 0});
            return again == MsgAnswer::Ok ? Answer::AskAgain : Answer::Stop;
        }
        // Taken before AddStaffMember changes the table in memory; a failed Store puts this copy
        // back, so that memory and staff file agree.
        const StaffTable before = ws_.staff;
        if (!ws_.staff.FindCode(code)) {
            const StaffAddResult added = AddStaffMember(ws_.staff, code);
            if (!added.added) {
                Tell(ws_.platform, added.message, added.title, MsgIcon::Exclamation);
                return Answer::AskAgain;
            }
        }
        // One row more than in the copy means a new staff member, and only then does Store rewrite
        // the staff file.
        const Answer stored = Store(name, code, status, ws_.staff.rows.size() != before.rows.size());
        if (stored != Answer::Taken)
            ws_.staff = before;
        return stored;
    }

    // The pair noted, with the staff file when the code is a new staff
    // member, in one change: a new code is never kept without the name it
    // was given for.
    Answer Store(const std::string& name, const std::string& code, LookUpStatus& status, bool newStaff) {
        // Added before LookUpLines runs, so that the written lines include the new pair; a failed
        // commit takes it off again.
        table_.push_back({name, code});
        JournalledChange change(ws_, "Import: the staff code " + code + " given to " + name);
        if (newStaff)
            change.Rewrite(kStaffFile, StaffFileLines(ws_.staff));
        change.Rewrite(kLookUpFile, LookUpLines(table_));
        if (const int error = change.Commit(); error != kFileOk) {
            table_.pop_back();
            Tell(ws_.platform,
                 std::string(newStaff ? "The staff file" : kLookUpFile) + " could not be written (" +
                     change.ErrorText(error) + ").",
                 std::string(kLookUpTitle), MsgIcon::Exclamation);
            status = LookUpStatus::FileError;
            return Answer::Stop;
        }
        return Answer::Taken;
    }

    Workspace& ws_;
    std::filesystem::path path_;
    LookUpTable table_;
    std::vector<std::string> withoutCode_;
};

}  // namespace

std::optional<std::string> LookUpCode(const LookUpTable& table, std::string_view name) {
    const auto it =
        std::find_if(table.begin(), table.end(), [&](const LookUpRow& row) { return row.name == name; });
    return it == table.end() ? std::nullopt : std::optional<std::string>(it->code);
}

LookUpBuild BuildLookUp(Workspace& ws, const std::vector<std::string>& lines,
                        const std::vector<ImportRole>& roles, char delimiter) {
    LookUpBuild build;
    LookUpTable start;
    const std::filesystem::path path = ResolveFileName(ws.paths.WorkingDir, kLookUpFile);
    std::error_code ec;
    // When the user declines the kept table, `start` stays empty and the next write replaces the
    // old file. An error while looking for the file counts as no file.
    if (std::filesystem::is_regular_file(path, ec) &&
        Ask(ws.platform, {std::string(kPartialTable), "Good News!", MsgButtons::YesNo, MsgIcon::Question,
                          0}) == MsgAnswer::Yes)
        start = ReadLookUpFile(path);
    LookUpBuilder builder(ws, std::move(start));
    for (const std::string& line : lines) {
        const std::vector<std::string> fields = ImportFields(line, delimiter);
        // Bounded by both lists, as a line may have fewer fields than there are roles, or more.
        for (std::size_t i = 0; i < roles.size() && i < fields.size(); ++i) {
            if (roles[i] != ImportRole::Roll && roles[i] != ImportRole::Advisor)
                continue;
            const std::string& name = fields[i];
            // An empty cell names nobody: the import leaves that field as it is.
            if (name.empty() || builder.Asked(name))
                continue;
            if (!builder.CodeFor(name, build.status)) {
                // No write is needed on this way out: Store has already written each accepted
                // pair.
                build.table = std::move(builder.Table());
                return build;
            }
        }
    }
    // Also needed when no code was stored in this run: if the old table was declined and every
    // name left without a code, this empties the file of the old pairs.
    if (const int error = WriteLookUpFile(builder.Path(), builder.Table()); error != kFileOk) {
        Tell(ws.platform, std::string(kLookUpFile) + " could not be written (" + FileErrorText(error) + ").",
             std::string(kLookUpTitle), MsgIcon::Exclamation);
        build.status = LookUpStatus::FileError;
    }
    build.table = std::move(builder.Table());
    return build;
}

}  // namespace varsen
