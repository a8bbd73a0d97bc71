/*
 * Changes the offence code inside one stored history entry and takes the entry's note and the
 * publisher's copy along. The kind letter chooses the editor, the editor chooses the code list,
 * and ChangeEntryCode then gets the entry's number together with its text as first opened. It
 * makes its checks before touching anything, writes the student or extension record holding the
 * cell, renames the note through UpdateComments and sends the requests. The record writes belong
 * to one JournalledChange, and CurrentStudent goes back to a saved copy when its own entry write
 * or the commit fails.
 */
#include "entry/EditEntry.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "entry/EncoderSteps.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentWrites.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"
#include "store/records/StudentRecord.h"
#include "store/records/TextFiles.h"
#include "store/rules/HistoryText.h"

namespace varsen {

namespace {

constexpr std::size_t kCodePosition = 3;  // the 4th character of an entry
constexpr std::string_view kChangedHereMark = "X";

// The codes a dialog offers, and the demerit digits parallel to them.
std::string_view OfferedCodes(const Workspace& ws, EntryEditor editor) {
    if (editor == EntryEditor::Minor)
        return ws.site.MinorCodes;
    // The minimum keeps substr in range for an empty list: "0AB" offers "AB", while "" offers ""
    // instead of throwing.
    return std::string_view(ws.site.InfractionCodes)
        .substr(std::min<std::size_t>(1, ws.site.InfractionCodes.size()));
}
std::string_view OfferedDemerits(const Workspace& ws, EntryEditor editor) {
    if (editor == EntryEditor::Minor)
        return ws.site.MinorDemerits;
    // Cut by the same one place as the codes, so digit i still belongs to code i. Changing one cut
    // without the other would show wrong demerits.
    return std::string_view(ws.site.InfractionDemerits)
        .substr(std::min<std::size_t>(1, ws.site.InfractionDemerits.size()));
}

}  // namespace

std::optional<EntryEditor> EditorForEntry(std::string_view entry) {
    if (entry.empty())
        return std::nullopt;
    switch (entry[0]) {
        case kKindDetention:
        case kKindFurtherInfraction:
            return EntryEditor::Infraction;
        case kKindMinor:
        case kKindFurtherMinor:
            return EntryEditor::Minor;
        default:
            return std::nullopt;
    }
}

std::string_view EditorCaption(EntryEditor editor) {
    return editor == EntryEditor::Minor ? kEditTimeOutCaption : kEditInfractionCaption;
}

// One kind letter serves for all descriptions of a dialog. A stored "M" or "m" entry still keeps
// its own letter, because ChangeEntryCode replaces the 4th character alone.
char EditorKind(EntryEditor editor) {
    return editor == EntryEditor::Minor ? kKindMinor : kKindDetention;
}

std::vector<std::string> EditEntryItems(const Workspace& ws, EntryEditor editor) {
    const std::string_view codes = OfferedCodes(ws, editor);
    const std::string_view demerits = OfferedDemerits(ws, editor);
    std::vector<std::string> items;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // A stub of an entry, with blanks for the two characters before the code, so that the code
        // stands at kCodePosition.
        const std::string described{EditorKind(editor), ' ', ' ', codes[i]};
        std::string item(1, codes[i]);
        item += ' ';
        // The demerit list may be shorter than the code list. Code B with digit 2 starts its line
        // "B 2 "; without a digit it starts "B  ", with both blanks kept.
        if (i < demerits.size())
            item += demerits[i];
        item += ' ';
        item += DescribeHistoryCode(ws.site, ws.paths.WorkingDir, described);
        items.push_back(std::move(item));
    }
    std::stable_sort(items.begin(), items.end(), SortTextLess);
    return items;
}

std::optional<HistoryEntryPlace> FindHistoryEntry(const Workspace& ws, int entryNumber) {
    if (entryNumber < 1)
        return std::nullopt;
    HistoryWalk walk(ws.store.CurrentStudent, ws.store.extensions);
    // k goes up once per entry the walk yields, so a number past the last entry ends the loop and
    // gives nullopt.
    for (int k = 1; walk.Next(); ++k) {
        if (k == entryNumber)
            return HistoryEntryPlace{walk.Record(), walk.Index(), std::string(walk.Cell())};
    }
    return std::nullopt;
}

NoteMove UpdateComments(Workspace& ws, std::string_view oldCode, std::string_view newCode) {
    const std::optional<std::filesystem::path> folder =
        StudentNotesFolder(ws, ws.store.CurrentStudent.StudentNumber());
    std::error_code ec;
    if (!folder || !std::filesystem::is_directory(*folder, ec) || !NotesFolderLinkFree(ws, *folder))
        return NoteMove::NoNote;
    const std::optional<std::filesystem::path> note = FindEntryNote(*folder, oldCode);
    if (!note)
        return NoteMove::NoNote;
    // Without this test, choosing the code the entry already has would make the next search find
    // this same note and report NotMoved.
    if (oldCode == newCode)
        return NoteMove::NoNote;
    // A note already kept for the new entry stays, and so does this one.
    if (FindEntryNote(*folder, newCode))
        return NoteMove::NotMoved;
    const std::string oldName = note->filename().string();
    // The ending is cut off by its length and reused as it stands, which carries the note's print
    // letter over to the new name.
    const std::string oldStem = oldName.substr(0, oldName.size() - kNoteNeverExtension.size());
    const std::string extension = oldName.substr(oldStem.size());
    const std::string newName = NoteFileStem(newCode) + extension;
    const std::optional<std::filesystem::path> target = JoinInside(*folder, newName);
    // The name can be taken between the search above and this step, so the rename itself must also
    // refuse to replace a file.
    if (!target || RenameNoReplace(*note, *target) != kFileOk)
        return NoteMove::NotMoved;

    if (!ws.paths.UserId.empty()) {
        const std::string number = TrimRight(ws.store.CurrentStudent.StudentNumber());
        // The removal names the old note by its stem without the ending; the request for the new
        // one gives the full file name.
        SendRequest(ws, kNoteRequestCode, ws.paths.UserId,
                    {number, "KILL" + RequestNoteName(number, oldStem)});
        SendRequest(ws, kNoteRequestCode, ws.paths.UserId, {number, RequestNoteName(number, newName)});
    }
    return NoteMove::Moved;
}

EditEntryResult ChangeEntryCode(Workspace& ws, EntryEditor editor, int entryNumber,
                                std::string_view openedEntry, char newCode) {
    EditEntryResult result;
    const ChangeRoute route = CheckChangeAllowed(ws, ChangeKind::HistoryEdit);
    if (route == ChangeRoute::Refused) {
        result.status = EditEntryStatus::Refused;
        return result;
    }
    if (OfferedCodes(ws, editor).find(newCode) == std::string_view::npos) {
        result.status = EditEntryStatus::NoCode;
        return result;
    }
    // The dialog does not block the history editor, so the history may have
    // changed under it since it opened.
    const std::optional<HistoryEntryPlace> place =
        ws.store.CurrentRecordNumber == 0 ? std::nullopt : FindHistoryEntry(ws, entryNumber);
    // Comparing the whole text catches an entry that has moved to another number as well as one
    // that was altered. The editor test keeps a code of one list out of an entry of the other
    // kind.
    if (!place || place->entry != openedEntry || EditorForEntry(place->entry) != editor) {
        result.status = EditEntryStatus::EntryChanged;
        return result;
    }

    result.oldEntry = place->entry;
    result.newEntry = place->entry;
    result.newEntry[kCodePosition] = newCode;

    StudentRecord& student = ws.store.CurrentStudent;
    const StudentRecord before = student;
    const bool send = SendsRequest(route);
    // The editor's mark of a change the publisher has not applied yet.
    const bool mark = route == ChangeRoute::Request;
    // The entry, the student's mark and the requests are one change.
    JournalledChange change(ws, "Entry edit: an entry of " + CurrentStudentLabel(ws));
    int error = kFileOk;
    if (place->record == HistoryWalk::kStudentRecord) {
        // The buffer is changed before the write, so a failed write has to put back both the cell
        // and the edit mark.
        student.SetCell(place->index, result.newEntry);
        if (mark)
            student.SetEditMark(kChangedHereMark);
        error = WriteCurrentRecord(ws);
        if (error != kFileOk)
            student = before;
        result.entryWritten = error == kFileOk;
    } else {
        ExtensionRecord extension(ws.store.extensions.Read(place->record));
        // Cells are counted from 0 but text positions from 1: cell 0 starts at 1 and cell 2 at 1 +
        // 2 * kHistoryCellLength.
        extension.SetText(1 + place->index * kHistoryCellLength, kHistoryCellLength, result.newEntry);
        error = ws.store.extensions.Write(place->record, extension.Bytes());
        if (error == kFileOk) {
            result.entryWritten = true;
            ws.store.CurrentExtension = extension;
            if (mark) {
                student.SetEditMark(kChangedHereMark);
                // The entry is already stored in the extension here, so a failure to write the
                // mark is only noted. The note and the request still follow, and the status
                // becomes FileError at the end.
                if (const int markError = WriteCurrentRecord(ws); markError != kFileOk)
                    result.fileError = markError;
            }
        }
    }
    if (error != kFileOk) {
        result.status = EditEntryStatus::FileError;
        result.fileError = error;
        return result;
    }

    result.note = UpdateComments(ws, result.oldEntry, result.newEntry);
    if (send) {
        SendRequest(ws, kEditRequestCode, ws.paths.UserId,
                    {StudentIdent(student), result.oldEntry, result.newEntry});
    }
    // Until the commit succeeds the entry does not count as stored. A commit error also takes the
    // place of an earlier error from writing the mark.
    if (const int committed = change.Commit(); committed != kFileOk) {
        student = before;
        result.entryWritten = false;
        result.fileError = committed;
    }
    if (result.fileError != kFileOk)
        result.status = EditEntryStatus::FileError;
    return result;
}

}  // namespace varsen
