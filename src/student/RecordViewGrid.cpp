// The history grid of the record window: one row per entry of the history
// and its extension chain, newest first, with the note icons, the roll-over
// marker and the selected block; and the tidying of the notes folder that
// precedes it.
#include <algorithm>
#include <chrono>
#include <optional>
#include <system_error>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/EntryNotes.h"
#include "platform/Platform.h"
#include "store/Workspace.h"
#include "store/formats/StaffTable.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"
#include "store/rules/HistoryText.h"
#include "store/rules/VarsenRules.h"
#include "student/PhotoLink.h"
#include "student/RecordViewFill.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// A note's file name is its entry's 8 characters and a 4-character
// extension; a longer one is shortened to that.
constexpr std::size_t kNoteEntryLength = kHistoryCellLength;
constexpr std::size_t kNoteExtensionLength = 4;
// A pending entry note this old belongs to no entry window still open on
// another workstation.
constexpr auto kPendingNoteLife = std::chrono::hours(24);
// The drafts WriteEntryNote writes beside a pending note's name before it
// takes it.
constexpr std::string_view kNoteDraftSuffix = ".part";
constexpr std::string_view kRosswell = "Rosswell";

bool EndsWithNoCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && LowerAscii(text.substr(text.size() - end.size())) == LowerAscii(end);
}

// Two letters as EncodeDayNumber writes them.
bool IsDayCode(std::string_view code) {
    return code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Y';
}

// The shortened name of a note file whose name is longer than a note's:
// its entry's first 8 characters (the escapes of unsafe characters counted
// as the one character each stands for) and its last 4. nullopt when the
// name is a note's already.
std::optional<std::string> ShortNoteName(const std::string& name) {
    if (name.size() <= kNoteEntryLength + kNoteExtensionLength)
        return std::nullopt;
    const std::string extension = name.substr(name.size() - kNoteExtensionLength);
    // An entry's key longer than its entry is a whole note name already.
    const std::optional<std::string> keyed =
        EntryOfNoteStem(name.substr(0, name.size() - kNoteExtensionLength));
    if (keyed && keyed->size() == kNoteEntryLength)
        return std::nullopt;
    const std::string entry = NameFromSafeName(name.substr(0, name.size() - kNoteExtensionLength));
    if (entry.size() <= kNoteEntryLength)
        return std::nullopt;
    const std::optional<std::string> stem = SafeName(entry.substr(0, kNoteEntryLength));
    if (!stem)
        return std::nullopt;
    return *stem + extension;
}

bool NamedByEntryWindow(const std::string& name, const std::vector<std::string>& openEntryNotes) {
    return std::any_of(openEntryNotes.begin(), openEntryNotes.end(), [&](const std::string& note) {
        return fs::path(TrimBlanks(note)).filename().string() == name;
    });
}

// The student's notes folder when it and the notes root both exist.
std::optional<fs::path> ExistingNotesFolder(const Workspace& ws, const StudentRecord& student) {
    std::error_code ec;
    const std::optional<fs::path> folder = StudentNotesFolder(ws, student.StudentNumber());
    if (!folder || !fs::is_directory(folder->parent_path(), ec) || !fs::is_directory(*folder, ec))
        return std::nullopt;
    return folder;
}

std::vector<std::string> NoteNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec))
            names.push_back(it->path().filename().string());
    }
    return names;
}

std::string PaddedStaff(const Workspace& ws, std::string_view cell) {
    std::string code = LookUpStaff(ws.staff, cell.substr(1, 2), StaffLookup::KeyToCode);
    code.resize(4, ' ');
    return code;
}

// The entry's demerits as the grid shows them, and whether they count
// towards the total.
struct RowDemerits {
    std::string text;
    int points = 0;
    bool counted = false;
};

RowDemerits DemeritsOf(const Workspace& ws, std::string_view cell) {
    const CellDemerits counted = DemeritsOfCell(ws.site, ws.settings, cell);
    RowDemerits result;
    if (counted.carries) {
        result.points = counted.demerits;
        result.counted = true;
        result.text = std::to_string(counted.demerits);
    } else if (!cell.empty() && cell[0] == kKindBravo) {
        result.text = "-" + std::to_string(counted.bravo);
    }
    return result;
}

std::string ContactText(const Workspace& ws, char code) {
    if (code < '1' || code > '9')
        return {};
    return ws.settings.ContactTypes[static_cast<std::size_t>(code - '0')];
}

// Columns 1 to 7 of an entry's row (column 0 is the window's marker).
void FillColumns(const Workspace& ws, std::string_view cell, VideoRow& row) {
    auto& c = row.cells;
    const char kind = cell[0];
    const char stage = cell[4];
    const char extra = cell[5];
    const std::string describe = DescribeHistoryCode(ws.site, ws.paths.WorkingDir, cell);
    const std::string date = ConvertDateCode(ws.dates, cell.substr(6, 2), Today(ws));

    c[kVideoColDate] = date.substr(0, 5);
    c[kVideoColStaff] = PaddedStaff(ws, cell);
    c[kVideoColCons] = extra == 'x' ? "(" + std::string(1, stage) + ") " : " " + std::string(1, stage) + "  ";
    c[kVideoColCode] = std::string(1, cell[3]);
    c[kVideoColDescription] = describe;
    c[kVideoColDemerits] = DemeritsOf(ws, cell).text;

    switch (kind) {
        case kKindDetention:
            c[kVideoColType] = "Infraction   ";
            break;
        case kKindMinor:
            c[kVideoColType] = ws.site.MinorTypeText;
            break;
        case kKindAssignment: {
            const std::size_t place = kConsequenceCharacters.find(stage);
            const int number = place == std::string_view::npos ? 0 : static_cast<int>(place) + 1;
            c[kVideoColType] = "Admin. Assgn.";
            c[kVideoColCons] = ".";
            c[kVideoColDescription] =
                GetConsequenceName(ws.site, number) + "/" + describe + "/VR" + std::string(1, extra);
            break;
        }
        case kKindBravo:
            c[kVideoColType] = "Bravo";
            c[kVideoColDescription] = std::string(1, extra) + " points subracted from total demerits";
            break;
        case kKindServed:
            c[kVideoColType] = "Served Cons. ";
            break;
        case kKindContact:
            c[kVideoColType] = "Contact";
            c[kVideoColDescription] = ContactText(ws, cell[3]);
            break;
        case kKindFreshStart:
            c[kVideoColType] = "Admin. Act.";
            c[kVideoColStaff] = cell.find("FRESH") != std::string_view::npos ? "...." : "****";
            c[kVideoColCons] = " . ";
            c[kVideoColCode] = ".";
            c[kVideoColDescription] =
                cell.find("FORCE") != std::string_view::npos
                    ? "Placed on " + ws.settings.VarsenTerm + " " + std::string(1, extra)
                    : "Fresh Start";
            break;
        case kKindFurtherInfraction:
        case kKindFurtherMinor:
            // Further codes of the event in the row above: its date and
            // staff member stand there.
            c[kVideoColDate].clear();
            c[kVideoColType].clear();
            c[kVideoColStaff].clear();
            break;
        case kKindRestart:
            c[kVideoColType] = "Restart";
            c[kVideoColCons] = " . ";
            c[kVideoColCode] = ".";
            break;
        default:
            c[kVideoColType] = std::string(cell);
            break;
    }
}

// The roll-over window of an entry in days, and whether it is the
// non-progressive window.
struct EntryWindow {
    int days = kRollOverDays;
    bool nonProgressive = false;
};

EntryWindow WindowOf(const Workspace& ws, const StudentRecord& student, std::string_view cell) {
    EntryWindow window;
    if (Contains(cell, kNonProgressiveMark)) {
        window.days = ClampWindowDays(ws.site.NonProgDays);
        window.nonProgressive = true;
    }
    const int shortDays = ClampWindowDays(ws.site.ShortWindowDays);
    if (Contains(student.Flags(), kFlagShortWindow) && shortDays < window.days) {
        window.days = shortDays;
        window.nonProgressive = false;
    }
    if (window.days == 0)
        window.days = kRollOverDays;
    return window;
}

// Whether the first names of the listing hold the note of `key`, by its
// whole name: the key and a print extension.
bool HasNote(const std::vector<std::string>& names, const std::string& key) {
    const std::size_t searched = std::min(names.size(), kVideoNoteNames);
    return std::any_of(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(searched),
                       [&](const std::string& name) {
                           return name.size() == key.size() + kNoteExtensionLength && name.starts_with(key) &&
                                  NotePrintOfExtension(std::string_view(name).substr(key.size()));
                       });
}

// The key of a cell's note: the one it is kept under, when only the key
// notes had before keys became distinct holds it, otherwise its own.
std::string ListedNoteKey(const std::vector<std::string>& names, std::string_view cell) {
    const std::string key = VideoNoteKey(cell);
    if (HasNote(names, key))
        return key;
    const std::string legacy = LegacyNoteFileStem(cell);
    return HasNote(names, legacy) ? legacy : key;
}

void TellCorrupted(const Workspace& ws, const StudentRecord& student) {
    Tell(ws.platform,
         "VRS has detected data that may be corrupted. Please call " + ws.support.Phone + " for assistance.",
         student.StudentName(), MsgIcon::Critical);
}

}  // namespace

std::string VideoNoteKey(std::string_view cell) {
    return NoteFileStem(cell);
}

std::vector<std::string> TidyNotesFolder(const fs::path& folder,
                                         const std::vector<std::string>& openEntryNotes,
                                         fs::file_time_type now) {
    std::vector<std::string> kept;
    std::error_code ec;
    for (const std::string& name : NoteNames(folder)) {
        const fs::path path = folder / name;
        if (EndsWithNoCase(name, kNoteDraftExtension)) {
            // A pending note of an entry not yet in the history: it goes
            // only when no entry window can still be holding it.
            const fs::file_time_type written = fs::last_write_time(path, ec);
            const bool stale = !ec && written < now - kPendingNoteLife;
            if (stale && !NamedByEntryWindow(name, openEntryNotes) && fs::remove(path, ec))
                continue;
            kept.push_back(name);
            continue;
        }
        // A draft or a rewrite in progress keeps the name its writer expects,
        // and a note set aside keeps the name that says so.
        if (EndsWithNoCase(name, kNoteDraftSuffix) || IsAtomicWriteTempName(name) ||
            IsSetAsideNoteName(name)) {
            kept.push_back(name);
            continue;
        }
        if (const std::optional<std::string> shorter = ShortNoteName(name)) {
            const std::optional<fs::path> target = JoinInside(folder, *shorter);
            // A note of the shorter name keeps it; this one keeps its own.
            if (target && RenameNoReplace(path, *target) == kFileOk) {
                kept.push_back(*shorter);
                continue;
            }
        }
        kept.push_back(name);
    }
    return kept;
}

std::string DamagedChainNote(HistoryWalkEnd end, long badRecord) {
    const std::string record = std::to_string(badRecord);
    std::string why;
    switch (end) {
        case HistoryWalkEnd::LinkLoop:
            why = "its extension chain returns to extension record " + record;
            break;
        case HistoryWalkEnd::LinkTooLow:
            why = "its history links to extension record " + record + ", which holds no history";
            break;
        case HistoryWalkEnd::LinkPastEnd:
            why = "its history links to extension record " + record + ", past the end of the extension file";
            break;
        default:
            return {};
    }
    return "This record is damaged: " + why + ". The entries behind that link are not shown.";
}

VideoHistory FillHistory(Workspace& ws, const ViewSource& source, bool showAll) {
    StudentRecord& student = source.student;
    VideoHistory history;

    std::vector<std::string> noteNames;
    if (const std::optional<fs::path> folder = ExistingNotesFolder(ws, student)) {
        noteNames = source.Writes()
                        ? TidyNotesFolder(*folder, ws.EntryWindowNotes, fs::file_time_type::clock::now())
                        : NoteNames(*folder);
    }

    const int gridRows =
        ws.settings.SchoolName.find(kRosswell) != std::string::npos ? kVideoGridRowsLong : kVideoGridRows;
    const std::size_t maxRows = static_cast<std::size_t>(gridRows - 1);
    const bool current = ws.dates.Archive == "current";
    const int today = DecodeDayNumber(ws.dates.dj);

    // The walk reads a copy: moving DataSinceCode back writes the record.
    const StudentRecord walked = student;
    HistoryWalk walk(walked, source.extensions, {.stop = HistoryStop::Never});
    bool stoppedEarly = false;
    while (history.rows.size() < maxRows && walk.Next()) {
        const std::string_view cell = walk.Cell();
        const unsigned char first = cell.empty() ? ' ' : static_cast<unsigned char>(cell[0]);
        if (first == ' ' || first == '/') {
            stoppedEarly = true;
            break;
        }
        if (first < 32) {
            history.corrupted = true;
            TellCorrupted(ws, student);
            stoppedEarly = true;
            break;
        }
        if (first == kKindRestart && !showAll) {
            history.showAllShown = true;
            history.dataCollectedDate =
                "History Restarted: " + ConvertDateCode(ws.dates, cell.substr(6, 2), Today(ws));
            stoppedEarly = true;
            break;
        }

        VideoRow row;
        row.noteKey = ListedNoteKey(noteNames, cell);
        row.hasNote = HasNote(noteNames, row.noteKey);

        const std::string day(cell.substr(6, 2));
        // Only a day code moves the date back: a damaged cell's filler would
        // sort before every date and stick there.
        if (IsDayCode(day) && day < student.DataSinceCode()) {
            student.SetDataSinceCode(day);
            WriteShownRecord(ws, source);
            if (const std::optional<std::string> date = TryConvertDateCode(ws.dates, day, Today(ws)))
                history.dataCollectedDate = "Data Collected Since:" + *date;
        }

        FillColumns(ws, cell, row);
        const RowDemerits demerits = DemeritsOf(ws, cell);
        if (ws.settings.ShowTotalDemerits && demerits.counted)
            history.StudentTotalDemerits += demerits.points;

        const EntryWindow window = WindowOf(ws, student, cell);
        row.inWindow = current && today - DecodeDayNumber(day) < window.days;
        if (row.inWindow) {
            row.cells[kVideoColMarker] = std::string(kWindowMarker);
            history.selectedLastRow = static_cast<int>(history.rows.size()) + 1;
            if (Contains(cell, kNonProgressiveMark) && window.nonProgressive)
                history.chkowesNonProgShown = true;
            if (cell[0] == kKindDetention)
                history.chkowesShown = true;
        } else {
            row.cells[kVideoColDemerits].clear();
        }
        history.rows.push_back(std::move(row));
    }
    if (!stoppedEarly && walk.ChainDamaged()) {
        history.damaged = true;
        history.damageNote = DamagedChainNote(walk.End(), walk.BadRecord());
    }

    const int filled = static_cast<int>(history.rows.size());
    history.rowCount = filled > kVideoGridMinRows ? filled + 1 : kVideoGridMinRows;
    history.chkowesTicked = (student.ConsequenceByte() & kOwedBit) != 0;
    if (ws.settings.Photos)
        history.photo = FindPhotoFile(ws.settings, student.StudentNumber());
    return history;
}

}  // namespace varsen
