/*
 * Moves student records between installations through files. MergeData looks at what waits on the
 * removable medium and does one job per call: import a line, import a record or export one. A
 * finished import deletes its file, so the next call moves on to another job. MergeAll walks a
 * whole second student file, looks each record up in an index of the open one, and either fills in
 * missing entries or appends the student. Whole records coming in pass through WithoutLinkCells
 * before they are stored.
 */
#include "maintenance/RecordMerge.h"

#include <optional>
#include <string>
#include <vector>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/opening/NameOrder.h"
#include "store/opening/RecordLookup.h"
#include "store/records/StudentAppend.h"
#include "store/records/StudentIndex.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

constexpr std::string_view kRecordMergeLineEnd = "\r\n";

void TellMergeFileError(Workspace& ws, int error, const std::string& what) {
    Tell(ws.platform, what + " (" + FileErrorText(error) + ").", "MergeData", MsgIcon::Exclamation);
}

// An extension line from the medium: written as extension record n (2 up to
// the last used record), and the file on the medium deleted.
void ImportExtensionLine(Workspace& ws, const fs::path& lineFile) {
    const std::optional<std::string> typed =
        AskText(ws.platform, {"Enter extension number", "Exporting extension for merge", "Extension"});
    if (!typed)
        return;
    const long n = LeadingNumber(*typed);
    RecordFile& extensions = ws.store.extensions;
    // Record 1 holds the counter, not a line, so 2 is the lowest target. With a counter of 5, an
    // entry of 6 returns without a message and the file stays on the medium.
    if (n < 2 || n > ExtensionRecord(extensions.Read(1)).CounterValue())
        return;
    const std::optional<std::vector<std::string>> lines = ReadTextLines(lineFile);
    if (!lines) {
        TellMergeFileError(ws, kFileNotFound, "The extension line could not be read");
        return;
    }
    std::string text = lines->empty() ? std::string() : lines->front();
    // Padded with blanks or cut, so that the text and the two line end characters fill the record
    // exactly. An empty file therefore writes a blank record.
    text.resize(kExtensionRecordLength - kRecordMergeLineEnd.size(), ' ');
    if (int error = extensions.Write(n, text + std::string(kRecordMergeLineEnd)); error != kFileOk) {
        TellMergeFileError(ws, error, "The extension record could not be written");
        return;
    }
    // Flushed before the file on the medium is deleted, so that the line is not dropped while its
    // write is still pending.
    extensions.Flush();
    // Imported again, the line would write the same record.
    const WriteKindForTesting consumed(WriteKind::Housekeeping);
    RemoveFile(lineFile);
    ws.platform.prompter->Beep();
}

void ImportRecord(Workspace& ws, const fs::path& recordFile) {
    int error = kFileOk;
    const std::optional<std::string> bytes = ReadFileBytes(recordFile, error);
    // A file shorter than one record is told as a read past the end; one that could not be read at
    // all is told with its own error.
    if (!bytes || bytes->size() < kStudentRecordLength) {
        TellMergeFileError(ws, bytes ? kInputPastEnd : error, "The record on the disk could not be read");
        return;
    }
    const StudentRecord record = WithoutLinkCells(StudentRecord(std::string_view(*bytes)));
    // A record exported from this very file (MergeData pressed twice) would
    // make the same student twice.
    const std::string number = TrimBlanks(record.StudentNumber());
    // A record with a number is looked up by that number alone, and the name counts only when the
    // number is blank. A known name under a new number therefore goes on to the question below.
    if (const long present =
            number.empty() ? FindRecordByName(ws, record.StudentName()) : FindRecordByNumber(ws, number);
        present != 0) {
        RemoveFile(recordFile);
        Tell(ws.platform,
             TrimRight(StudentRecord(ws.store.students.Read(present)).StudentName()) +
                 (number.empty() ? "" : " [" + number + "]") +
                 " is in the student file already, so the record on the disk was not imported. It was "
                 "removed from the disk, and the next MergeData exports again.",
             "MergeData", MsgIcon::Exclamation);
        return;
    }
    if (Ask(ws.platform, {"Inport this student's record?", record.StudentName(), MsgButtons::OkCancel,
                          MsgIcon::Question}) != MsgAnswer::Ok)
        return;
    StoreState& store = ws.store;
    if (error = AppendStudentRecord(store, record); error != kFileOk) {
        TellMergeFileError(ws, error, "The student could not be added");
        return;
    }
    // The append has already raised RecordCount, so it is now the number of the new record.
    long n = store.RecordCount;
    store.CurrentRecordNumber = n;
    store.CurrentStudent = record;
    TestAlpha(ws, n);
    // Set a second time so that the new record is the current one whatever TestAlpha did to the
    // selection.
    store.CurrentRecordNumber = n;
    ws.DataChanged = true;
    // Removed only after the append worked: after Cancel or a write error the file stays for
    // another try.
    RemoveFile(recordFile);
}

void ExportRecord(Workspace& ws, const fs::path& recordFile) {
    const std::optional<std::string> typed =
        AskText(ws.platform, {"Enter Student Record Number", "Exporting record for merge", "Record"});
    if (!typed)
        return;
    const long n = LeadingNumber(*typed);
    // Zero beeps, while a negative number or one past RecordCount ends without any sign.
    if (n == 0) {
        ws.platform.prompter->Beep();
        return;
    }
    if (n < 1 || n > ws.store.RecordCount)
        return;
    const StudentRecord record(ws.store.students.Read(n));
    if (Ask(ws.platform, {"Export this student's record?", record.StudentName(), MsgButtons::OkCancel,
                          MsgIcon::Question}) != MsgAnswer::Ok)
        return;
    // Once this file exists, the next MergeData on this medium imports it instead of exporting
    // again.
    if (int error = WriteFileAtomic(recordFile, record.Bytes()); error != kFileOk)
        TellMergeFileError(ws, error, "The record could not be written to the disk");
}

}  // namespace

// The loop reads each cell at i and writes the ones it keeps at to, which never runs ahead of i.
// The history A, link, B becomes A, B and an empty cell.
StudentRecord WithoutLinkCells(const StudentRecord& record) {
    StudentRecord result = record;
    std::size_t to = 0;
    for (std::size_t i = 0; i < kHistoryCells; ++i) {
        const std::string cell = record.Cell(i);
        if (!HasExtensionLinkMark(cell))
            result.SetCell(to++, cell);
    }
    // The places freed at the end must be emptied, or old cells would stay behind: A, link, B
    // would end as A, B, B.
    for (; to < kHistoryCells; ++to)
        result.SetCell(to, kEmptyHistoryCell);
    return result;
}

void MergeData(Workspace& ws) {
    const fs::path media = ws.paths.RemovableFolder;
    // The line file is tested first, so when both files wait the record is left for the next call.
    if (FileExistsCi(media, kMergeLineFile)) {
        ImportExtensionLine(ws, ResolveFileName(media, kMergeLineFile));
    } else if (FileExistsCi(media, kMergeRecordFile)) {
        ImportRecord(ws, ResolveFileName(media, kMergeRecordFile));
    } else {
        ExportRecord(ws, ResolveFileName(media, kMergeRecordFile));
    }
}

MergeAllResult MergeAll(Workspace& ws) {
    MergeAllResult result;
    RecordFile other;
    // Opening makes a missing file: one merged already is not there to merge again.
    const int missing = ws.WorkFileExists(kMergeAllFile) ? kFileOk : kFileNotFound;
    if (int error =
            missing != kFileOk ? missing : other.Open(ws.WorkFile(kMergeAllFile), kStudentRecordLength);
        error != kFileOk) {
        result.fileError = error;
        Tell(ws.platform, "maindata.mrg could not be opened (" + FileErrorText(error) + ").", "Merge All",
             MsgIcon::Exclamation);
        return result;
    }
    // The bytes are needed later to write the kept copy. If this read fails, the records are still
    // walked, but the change is not committed.
    const std::optional<std::string> mergeBytes = ReadFileBytes(ws.WorkFile(kMergeAllFile));
    StoreState& store = ws.store;
    // The whole merge is one change, and the merge file is kept aside under
    // another name in it: a stop part way leaves the student file as it was
    // and maindata.mrg waiting, or the merge done and nothing left to merge
    // again (a student without a number would be added twice).
    JournalledChange change(ws, "Merge All: maindata.mrg merged into the student file");
    StudentIndex index;
    for (long n = 1; n <= store.RecordCount; ++n)
        index.Add(StudentRecord(store.students.Read(n)), n);

    const long count = other.Count();
    for (long i = 1; i <= count; ++i) {
        const StudentRecord incoming(other.Read(i));
        if (!IsStudentRecord(incoming)) {
            ++result.skipped;
            continue;
        }
        const StudentRecord record = WithoutLinkCells(incoming);
        if (const long at = index.Find(record); at > 0) {
            StudentRecord kept(store.students.Read(at));
            // Counted only when the call returns true, so the students found here can outnumber
            // those reported as merged.
            if (MergeMissingEntries(ws, kept, at, record))
                ++result.merged;
            continue;
        }
        if (int error = AppendStudentRecord(store, record); error != kFileOk) {
            result.fileError = error;
            break;
        }
        // Added students join the index at once, so a student who occurs twice in maindata.mrg is
        // appended once and matched the second time.
        index.Add(record, store.RecordCount);
        ++result.added;
    }
    // Closed before the change removes maindata.mrg, as Windows can refuse to delete a file that
    // is still open.
    other.Close();
    const std::string done =
        "students found here and given the entries they lacked: " + std::to_string(result.merged) +
        "; students added: " + std::to_string(result.added) + "; maindata.mrg was kept as " +
        std::string(kMergedFile) + ".";
    if (result.fileError == kFileOk && mergeBytes) {
        change.RewriteBytes(kMergedFile, *mergeBytes);
        change.Remove(kMergeAllFile);
        change.TellWhenFinished(
            "The program stopped while it was merging maindata.mrg into the student file. "
            "The merge was completed when the program started again: " +
            done + " There is no need to merge it again.");
        result.fileError = change.Commit();
    } else if (result.fileError == kFileOk) {
        // Without the bytes no copy could be kept aside, so this counts as a failure even though
        // the records went through.
        result.fileError = kFileIoError;
    }
    if (result.fileError != kFileOk) {
        // The counts are cleared because the work they describe was not committed; skipped keeps
        // its value.
        result.merged = result.added = 0;
        Tell(ws.platform,
             "The merge could not be written (" + FileErrorText(result.fileError) +
                 "); nothing was merged and maindata.mrg is still waiting.",
             "Merge All", MsgIcon::Exclamation);
        return result;
    }
    ws.DataChanged = true;
    Tell(ws.platform,
         "maindata.mrg was merged into the student file: " + done +
             " The program will now close; start it again to put the added students into name order.",
         "Merge All", MsgIcon::Information);
    return result;
}

}  // namespace varsen
