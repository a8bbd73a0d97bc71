/*
 * Checks what is typed into the entry window, holds the entries in a grid and turns the grid into
 * a batch. The student, staff and date checks turn box texts into the values that AddEntry puts on
 * top. An entry's first row carries its date and student, its continuation rows carry neither, and
 * the first row without a code ends the entries for Batch and ChangeAllDates. Entries taken from
 * the not-entered file are also held unchanged in NotEnteredInGrid, so that ReturnNotEntered can
 * put them back.
 */
#include "entry/EntryWindow.h"

#include <chrono>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/NetworkTimers.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/EncoderSteps.h"
#include "entry/FinishBatch.h"
#include "entry/SharedBatches.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/WorkspaceStaff.h"
#include "store/opening/RecordLookup.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "store/records/Names.h"

namespace varsen {

namespace {

constexpr std::string_view kInfractionsCaption = "Enter Infractions";
constexpr std::string_view kMinorCaption = "Enter Minor Infractions";
// Begins with a blank because EntryTexts appends it to the caption of either mode.
constexpr std::string_view kEditorCaption = " [Entries will be Exported to Publisher's Computer]";
constexpr std::string_view kMinorCodeLabel = "Time Out Code(s)";
constexpr std::string_view kDoneCaption = "Done";
constexpr std::string_view kExportCaption = "Export";
// What the staff box holds when it holds nothing.
constexpr std::string_view kUnknownStaffCode = "error";
// A continuation row's note cell: the entry's note path behind these.
constexpr std::string_view kContinuationNoteIndent = "    ";

// The current student's stored name, given names first.
std::string CurrentDisplayName(const Workspace& ws) {
    return NameToFirstLast(TrimBlanks(ws.store.CurrentStudent.StudentName()));
}

std::string CurrentTaggedName(const Workspace& ws) {
    return TaggedName(TrimBlanks(ws.store.CurrentStudent.StudentNumber()), CurrentDisplayName(ws));
}

// A tagged name is the student of its number; a student whose number has
// changed since is looked up by the name that follows it.
StudentLookup FindTaggedStudent(Workspace& ws, const TaggedNameParts& tagged) {
    // Record number 0 means that no student has this number. A record that is found is made
    // current first, because the name and the tag below are read from the current student.
    if (const long n = FindRecordByNumber(ws, tagged.number); n != 0) {
        MakeCurrent(ws.store, n);
        StudentLookup found;
        found.found = true;
        found.recordNumber = n;
        found.NameChoice = TrimBlanks(ws.store.CurrentStudent.StudentName());
        found.displayName = CurrentTaggedName(ws);
        return found;
    }
    return LookUpDisplayName(ws, tagged.displayName);
}

}  // namespace

EntryWindowTexts EntryTexts(const Workspace& ws, bool minorMode) {
    EntryWindowTexts texts;
    texts.caption = minorMode ? kMinorCaption : kInfractionsCaption;
    texts.codeLabel = minorMode ? kMinorCodeLabel : kInfractionCodeCaption;
    texts.done = kDoneCaption;
    if (RightsOf(ws.paths.NetUserStatus).marksForPublisher) {
        texts.caption += kEditorCaption;
        texts.done = kExportCaption;
    }
    return texts;
}

EntryStudentCheck CheckEntryStudent(Workspace& ws, std::string_view typed) {
    EntryStudentCheck check;
    // The check finds the student; it leaves none current behind it.
    ScopedCurrentStudent borrowed(ws.store);
    const std::string text = TrimBlanks(typed);
    // The blank decides the kind of text: "1234" is taken as a number, while "Ruth Lane" and
    // "[1234] Ruth Lane" both go to FindEntryStudent, which tells a tagged name from a plain one.
    // Trimming comes first, so a blank around a number does not make it a name.
    if (text.find(' ') != std::string::npos) {
        const StudentLookup found = FindEntryStudent(ws, text);
        if (!found.found) {
            check.result = EntryCheck::Silent;
            return check;
        }
        check.result = EntryCheck::Ok;
        // A student chosen among several of one name comes back tagged, so
        // that "Done" finds that one by number.
        check.shown = ParseTaggedName(found.displayName) ? found.displayName : CurrentDisplayName(ws);
        return check;
    }
    if (text.empty()) {
        check.message = kMissingStudentName;
        return check;
    }
    const long n = FindRecordByNumber(ws, text);
    if (n == 0) {
        check.message = kNameNeedsSpace;
        return check;
    }
    // Made current through the guard, since CurrentTaggedName reads the current student.
    borrowed.MakeCurrent(n);
    check.result = EntryCheck::Ok;
    check.shown = CurrentTaggedName(ws);
    return check;
}

StudentLookup FindEntryStudent(Workspace& ws, std::string_view cell) {
    const std::string text = TrimBlanks(cell);
    // The tag is tried first because its number picks out one student where several share a name.
    if (const std::optional<TaggedNameParts> tagged = ParseTaggedName(text))
        return FindTaggedStudent(ws, *tagged);
    return LookUpDisplayName(ws, text);
}

EntryStaffCheck CheckEntryStaff(Workspace& ws, std::string_view typed) {
    EntryStaffCheck check;
    // Leading blanks go before the cut and trailing ones after it, so "  ABCDE" gives "ABCD" and
    // "AB   " gives "AB".
    std::string code = TrimRight(TrimLeft(typed).substr(0, kStaffCodeLength));
    if (code.empty())
        code = kUnknownStaffCode;
    if (code == kUnknownStaffCode) {
        check.message = kInvalidStaffCode;
        return check;
    }
    // The verdict comes back in the code itself, which is why it is compared with kBadStaffCode
    // next.
    ValidateStaffCode(code);
    if (code == kBadStaffCode) {
        check.message = kStaffLettersOnly;
        return check;
    }
    // The code is turned into its key and the key back into a code, so the grid gets the table's
    // own form of it rather than the typed one. FindKey stands between the two because the lookup
    // may end without a key that the table holds.
    const std::string key = LookUpStaff(ws, code, StaffLookup::CodeToKey);
    if (!ws.staff.FindKey(key)) {
        check.message = kInvalidStaffCode;
        return check;
    }
    check.code = LookUpStaff(ws, key, StaffLookup::KeyToCode);
    return check;
}

std::optional<std::string> GridDate(const Workspace& ws, std::string_view dateBox) {
    DateBoxReading reading = ReadDateBox(ws, DateBox::Entry, std::string(dateBox));
    if (!reading.code)
        return std::nullopt;
    return std::move(reading.monthDay);
}

std::string TodayDateBox(const Workspace& ws) {
    std::string today = ws.dates.dt;
    // Where no month and day can be made of it, the box shows the workspace's date text.
    return FormatMonthDay(today, ws.dates.USA).value_or(today);
}

std::string GridDateWarning(const Workspace& ws, std::string_view dateBox) {
    return DateBoxWarning(ReadDateBox(ws, DateBox::Entry, std::string(dateBox)), kInvalidDateMessage);
}

DateBoxStep ShiftDateBox(const Workspace& ws, std::string_view dateBox, int days) {
    return StepDateBox(ws, DateBox::Entry, dateBox, days);
}

EntryGrid::EntryGrid() : rows_(kEntryGridMinRows) {}

// Any position outside the grid reads as an empty cell, so callers need no range check. The result
// refers into the grid: copy it before adding or deleting rows.
const std::string& EntryGrid::Cell(int row, int col) const {
    static const std::string kEmpty;
    if (row < 0 || row >= RowCount() || col < 0 || col >= kEntryGridCols)
        return kEmpty;
    return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(col)];
}

// Row 0 is enough to look at, because entries are added on top and blank rows lie below them.
bool EntryGrid::HasEntry() const {
    return !Cell(0, kColDate).empty();
}

// The codes "ABC" make three rows, of which only the first gets date, student, staff code and
// picture. They are built apart and inserted as one block, which keeps the typed order. The rows
// already there move down by three, so a row number or EntryRange found earlier no longer fits.
void EntryGrid::AddEntry(const Workspace& ws, bool minorMode, const std::string& date,
                         const std::string& student, const std::string& staffCode, std::string_view codes) {
    std::vector<EntryGridRow> added;
    for (char code : codes) {
        EntryGridRow row;
        row.cells[kColCode] = std::string(1, code);
        row.cells[kColDescription] = CodeDescription(ws, code, minorMode);
        added.push_back(std::move(row));
    }
    // Without a code there is no first row to fill, and front() on an empty vector is undefined.
    if (added.empty())
        return;
    added.front().cells[kColDate] = date;
    added.front().cells[kColStudent] = student;
    added.front().cells[kColStaff] = staffCode;
    added.front().picture = NotePicture::NoNote;
    rows_.insert(rows_.begin(), added.begin(), added.end());
}

namespace {

// The grid rows of batch file lines, as "Next" would have made them.
std::vector<EntryGridRow> RowsOfLines(const Workspace& ws, bool minorMode,
                                      const std::vector<std::string>& lines) {
    std::vector<EntryGridRow> rows;
    for (const BatchEntry& entry : EntriesFromBatchLines(lines).entries) {
        const std::size_t first = rows.size();
        for (char code : entry.codes) {
            EntryGridRow row;
            row.cells[kColCode] = std::string(1, code);
            row.cells[kColDescription] = CodeDescription(ws, code, minorMode);
            rows.push_back(std::move(row));
        }
        // An entry without codes has added no row, so rows[first] would lie past the end.
        if (rows.size() == first)
            continue;
        rows[first].cells[kColDate] = entry.date;
        rows[first].cells[kColStudent] = entry.student;
        rows[first].cells[kColStaff] = entry.staffCode;
        rows[first].picture = NotePicture::NoNote;
    }
    return rows;
}

}  // namespace

void EntryGrid::PutLinesOnTop(const Workspace& ws, bool minorMode, const std::vector<std::string>& lines) {
    const std::vector<EntryGridRow> added = RowsOfLines(ws, minorMode, lines);
    rows_.insert(rows_.begin(), added.begin(), added.end());
    KeepMinimumRows();
}

void EntryGrid::ReplaceWithLines(const Workspace& ws, bool minorMode, const std::vector<std::string>& lines) {
    rows_ = RowsOfLines(ws, minorMode, lines);
    // A blank row always ends the entries, even in a full grid.
    rows_.emplace_back();
    KeepMinimumRows();
}

// With dates in rows 0 and 2 and a continuation in row 1, row 1 gives the range 0 to 1 and row 2
// gives 2 to 2. A blank row below them also walks up to the nearest date and gives 2 to 2. In an
// empty grid the walk ends at row 0 without a date, and the result is nullopt.
std::optional<EntryRange> EntryGrid::EntryAt(int row) const {
    if (row < 0 || row >= RowCount())
        return std::nullopt;
    int first = row;
    while (first > 0 && Cell(first, kColDate).empty())
        --first;
    if (Cell(first, kColDate).empty() || rows_[static_cast<std::size_t>(first)].Blank())
        return std::nullopt;
    int last = first;
    // Both tests are needed: a date starts the next entry, and a row without a code ends the
    // entries.
    while (last + 1 < RowCount() && Cell(last + 1, kColDate).empty() &&
           !rows_[static_cast<std::size_t>(last) + 1].Blank())
        ++last;
    return EntryRange{first, last};
}

DeletedEntry EntryGrid::Delete(const EntryRange& range) {
    DeletedEntry deleted;
    if (range.first < 0 || range.last < range.first || range.last >= RowCount())
        return deleted;
    // The cells are copied out before the rows are erased. Rows with the codes A, B and C give
    // back "ABC", ready to be typed over and added again.
    deleted.student = Cell(range.first, kColStudent);
    deleted.staffCode = Cell(range.first, kColStaff);
    for (int row = range.first; row <= range.last; ++row)
        deleted.codes += Cell(row, kColCode);
    // The end of erase is exclusive, so the + 1 takes in the last row.
    rows_.erase(rows_.begin() + range.first, rows_.begin() + range.last + 1);
    KeepMinimumRows();
    return deleted;
}

void EntryGrid::SetDate(int row, const std::string& date) {
    if (row >= 0 && row < RowCount())
        rows_[static_cast<std::size_t>(row)].cells[kColDate] = date;
}

void EntryGrid::ChangeAllDates(const std::string& date) {
    for (EntryGridRow& row : rows_) {
        // Dates below the first blank row are not reached, just as Batch does not hand on rows
        // there.
        if (row.Blank())
            break;
        if (!row.cells[kColDate].empty())
            row.cells[kColDate] = date;
    }
}

// The range should come fresh from EntryAt, since adding or deleting entries shifts the rows.
// Batch takes the path from the first row only; the indented copies are not handed on.
void EntryGrid::SetNote(const EntryRange& range, const std::string& path) {
    if (range.first < 0 || range.last >= RowCount())
        return;
    rows_[static_cast<std::size_t>(range.first)].cells[kColNote] = path;
    rows_[static_cast<std::size_t>(range.first)].picture = NotePicture::Note;
    for (int row = range.first + 1; row <= range.last; ++row)
        rows_[static_cast<std::size_t>(row)].cells[kColNote] = std::string(kContinuationNoteIndent) + path;
}

void EntryGrid::ClearNote(const EntryRange& range) {
    if (range.first < 0 || range.last >= RowCount())
        return;
    for (int row = range.first; row <= range.last; ++row)
        rows_[static_cast<std::size_t>(row)].cells[kColNote].clear();
    rows_[static_cast<std::size_t>(range.first)].picture = NotePicture::NoNote;
}

// Rows with a student open an entry, and rows without one add their code to it: "Ruth Lane" with
// A, then a row with only B, become one entry with the codes "AB". The grid is left as it is.
EntryBatch EntryGrid::Batch() const {
    EntryBatch batch;
    for (const EntryGridRow& row : rows_) {
        if (row.Blank())
            break;
        if (row.cells[kColStudent].empty()) {
            // A continuation row adds its code to the entry above it.
            if (!batch.entries.empty())
                batch.entries.back().codes += row.cells[kColCode];
            continue;
        }
        BatchEntry entry;
        // An entry is dated by its own first row, never by an entry above it.
        entry.date = row.cells[kColDate];
        entry.student = row.cells[kColStudent];
        entry.staffCode = row.cells[kColStaff];
        entry.codes = row.cells[kColCode];
        entry.noteFile = TrimLeft(row.cells[kColNote]);
        batch.entries.push_back(std::move(entry));
    }
    return batch;
}

void EntryGrid::KeepMinimumRows() {
    // Only ever adds blank rows at the bottom: deleting three of 14 rows leaves 11, and two are
    // added to make 13.
    if (RowCount() < kEntryGridMinRows)
        rows_.resize(kEntryGridMinRows);
}

std::string NotEnteredQuestion(std::size_t count) {
    const std::string what = count == 1 ? "1 entry" : std::to_string(count) + " entries";
    return what + " from an earlier batch could not be entered. Put " + (count == 1 ? "it" : "them") +
           " in the grid now so " + (count == 1 ? "it" : "they") + " can be corrected and entered?";
}

namespace {

// A row of the grid needs a date, a student and a code: an entry without
// them could be neither selected nor handed on by "Done".
bool FitsGrid(const NotEnteredEntry& kept) {
    return !TrimBlanks(kept.entry.date).empty() && !TrimBlanks(kept.entry.student).empty() &&
           !kept.entry.codes.empty();
}

}  // namespace

// The entries are counted with the same test, FitsGrid, that later takes them, so entries the grid
// cannot hold are neither offered nor removed from the file.
NotEnteredInGrid OfferNotEntered(Workspace& ws, bool minorMode, EntryGrid& grid) {
    NotEnteredInGrid offered;
    const std::size_t waiting = ReadNotEntered(ws, minorMode, FitsGrid).size();
    if (waiting == 0)
        return offered;
    const MsgAnswer answer = Ask(ws.platform, {NotEnteredQuestion(waiting), std::string(kNotEnteredTitle),
                                               MsgButtons::YesNo, MsgIcon::Question, 0});
    if (answer != MsgAnswer::Yes)
        return offered;
    // Taken out of the file before they reach the grid, so that a file that cannot be changed
    // leaves the grid untouched and no entry stands in both places.
    TakenEntries taken = TakeNotEntered(ws, minorMode, FitsGrid);
    if (taken.fileError != kFileOk) {
        offered.message = "The entries could not be taken out of \"" + std::string(kNotEnteredFile) + "\" (" +
                          FileErrorText(taken.fileError) + "). They stay there.";
        return offered;
    }
    EntryBatch batch;
    for (const NotEnteredEntry& kept : taken.entries)
        batch.entries.push_back(kept.entry);
    // The entries go through batch file lines so that they become rows in the same way as another
    // user's batch. The originals are kept in offered.entries, because the rows may be edited
    // afterwards.
    grid.PutLinesOnTop(ws, minorMode, BatchFileLines(ws, batch, minorMode));
    offered.entries = std::move(taken.entries);
    return offered;
}

std::string ReturnNotEntered(Workspace& ws, bool minorMode, NotEnteredInGrid& taken) {
    if (taken.entries.empty())
        return {};
    // The list is emptied before the file is written, so a second call does nothing and cannot put
    // the entries back twice. What is written back are the entries as they were taken, without
    // changes made in the grid.
    const std::vector<NotEnteredEntry> entries = std::move(taken.entries);
    taken.entries.clear();
    const int error = KeepNotEntered(ws, entries, minorMode);
    if (error == kFileOk)
        return {};
    std::string message = "These entries could not be put back in \"" + std::string(kNotEnteredFile) +
                          "\" (" + FileErrorText(error) + "). Please write them down:\n";
    // The caller's list is already empty here, so the message must name each entry in full for the
    // user to write down.
    for (const NotEnteredEntry& kept : entries) {
        message += "    " + kept.entry.date + "  " + kept.entry.student + "  " +
                   TrimBlanks(kept.entry.staffCode) + "  " + kept.entry.codes + "\n";
    }
    return message;
}

void EntryWindowClosing(Workspace& ws) {
    // The batch, the request check and the publication stop the timers; on
    // every way out of the window they run again.
    TimerGuard timers(ws.Timers());
    SharingStartUp& sharing = ws.Sharing();
    // Requests are handled before publishing, so that what they change is in the data published
    // next. The guard above lives to the end of the function and so covers both steps.
    sharing.CheckForRequests(ws);
    sharing.PublishNow(ws, PublishMoment::Running);
}

}  // namespace varsen
