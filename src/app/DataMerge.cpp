#include "app/DataMerge.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/WorkspaceRules.h"
#include "store/WorkspaceStaff.h"
#include "store/opening/NameOrder.h"
#include "store/records/StudentIndex.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr char kFreeGroupSlot = '?';
constexpr char kNoHistoryMark = '/';

int RenameOver(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec ? FileErrorFromErrno(ec.value()) : kFileOk;
}

// The keys of the converted file, turned into this installation's keys
// through the converter's table, each key once: the answer for a key never
// changes within a merge, and a staff code the user declined to add is not
// asked about again for every student who has it.
class StaffKeyTranslator {
public:
    explicit StaffKeyTranslator(Workspace& ws) : ws_(ws) {
        table_ = ReadTextLines(ws.WorkFile(kStaffTranslationFile));
        if (ws_.staff.rows.empty())
            LoadStaffTable(ws_.staff, ws_.paths.WorkingDir);
    }

    // The field's new value; an untranslated key keeps its value and is
    // counted for the event log.
    std::string Translate(const std::string& key, DataMergeResult& result) {
        auto [it, fresh] = answers_.try_emplace(key);
        if (fresh)
            it->second = Look(key);
        const Answer& answer = it->second;
        if (answer.key) {
            ++result.keysTranslated;
            return *answer.key;
        }
        if (!IsBlankField(key)) {
            auto listed = std::find_if(result.untranslated.begin(), result.untranslated.end(),
                                       [&](const UntranslatedStaffKey& u) { return u.key == key; });
            if (listed == result.untranslated.end())
                listed = result.untranslated.insert(listed, {key, answer.reason, 0});
            ++listed->fields;
        }
        return key;
    }

private:
    struct Answer {
        std::optional<std::string> key;
        std::string reason;
    };

    Answer Look(const std::string& key) {
        if (!table_)
            return {std::nullopt, "newteacher.dat is missing"};
        auto entry = std::find_if(table_->begin(), table_->end(), [&](const std::string& line) {
            return line.size() >= kStaffKeyLength && line.compare(0, kStaffKeyLength, key) == 0;
        });
        if (entry == table_->end())
            return {std::nullopt, "it is not in newteacher.dat"};
        const std::string code = TrimBlanks(std::string_view(*entry).substr(kStaffKeyLength));
        const std::string found = LookUpStaff(ws_, code, StaffLookup::CodeToKey);
        // LookUpStaff hands back the code itself when nobody gave a key for it;
        // only a key of the staff table may go into a record.
        if (ws_.staff.FindKey(found))
            return {found, {}};
        return {std::nullopt, "its staff code \"" + code + "\" is not in the staff table"};
    }

    Workspace& ws_;
    std::optional<std::vector<std::string>> table_;
    std::map<std::string, Answer> answers_;
};

bool HasHistory(const StudentRecord& record) {
    const std::string history = record.History();
    return !history.empty() && history[0] != kNoHistoryMark;
}

// A record of the old file that stands for a student: end markers carry a
// copy of the last student's history and must never bring it back.
bool IsOldStudent(const StudentRecord& record) {
    return IsStudentRecord(record) && record.StudentName().find(kEndMarkerName) == std::string::npos;
}

void MarkCarriedOver(StudentRecord& record) {
    std::string flags = record.Flags();
    if (std::size_t free = flags.find(kFreeGroupSlot); free != std::string::npos) {
        flags[free] = kCarriedOverGroup;
        record.SetFlags(flags);
    }
}

void TellMergeWaits(Workspace& ws, int error) {
    Tell(ws.platform,
         "Your student files were merged, but the merged files could not be put in place (" +
             FileErrorText(error) + "). They will be put in place when you relaunch VRS.",
         std::string(kFileErrorTitle), MsgIcon::Critical);
}

void LogUntranslated(Workspace& ws, const DataMergeResult& result) {
    for (const UntranslatedStaffKey& u : result.untranslated) {
        AppendEvent(ws, "Data merge: staff key \"" + u.key + "\" was kept as it was, " + u.reason + ";" +
                            NumberText(u.fields) + " roll or advisor fields hold it");
    }
}

}  // namespace

SwapResult SwapInNewDataFile(Workspace& ws) {
    const WriteKindForTesting staged(WriteKind::CopySwitch);
    SwapResult result;
    if (!ws.WorkFileExists(kNewDataFile))
        return result;
    ws.store.students.Flush();
    ws.store.students.Close();
    const fs::path newData = ws.WorkFile(kNewDataFile);

    if (ws.WorkFileExists(kMergeSourceFile)) {
        // The student file is the converted file of a merge that never ran;
        // nothing was entered into it. The waiting source keeps the history.
        result.fileError = RenameOver(newData, ws.WorkFile(kStudentFile));
        result.outcome = result.fileError == kFileOk ? SwapOutcome::ReplacedUnmerged : SwapOutcome::Failed;
        return result;
    }
    if (!ws.WorkFileExists(kStudentFile)) {
        result.fileError = RenameNoReplace(newData, ws.WorkFile(kStudentFile));
        result.outcome = result.fileError == kFileOk ? SwapOutcome::NoOldFile : SwapOutcome::Failed;
        return result;
    }
    const fs::path mergeSource = ws.WorkFile(kMergeSourceFile);
    if (int error = RenameNoReplace(ws.WorkFile(kStudentFile), mergeSource); error != kFileOk) {
        result.fileError = error;
        result.outcome = SwapOutcome::Failed;
        return result;
    }
    if (int error = RenameNoReplace(newData, ws.WorkFile(kStudentFile)); error != kFileOk) {
        // Without a student file the start-up would take the school for a new
        // one: the old file goes back to its name.
        RenameNoReplace(mergeSource, ws.WorkFile(kStudentFile));
        result.fileError = error;
        result.outcome = SwapOutcome::Failed;
        return result;
    }
    result.outcome = SwapOutcome::Swapped;
    return result;
}

DataMergeResult MergeStudentFiles(Workspace& ws) {
    const WriteKindForTesting staged(WriteKind::CopySwitch);
    DataMergeResult result;
    StoreState& store = ws.store;
    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show(std::string(kMergeWaitLine), 0);
    const fs::path extensionDraft = ws.WorkFile(kMergedExtensionFile);
    bool draftOpen = false;
    auto fail = [&](int error) {
        if (draftOpen) {
            // Nothing the merge wrote is kept: the next launch merges afresh.
            CloseAllFiles(ws);
            std::error_code ec;
            fs::remove(extensionDraft, ec);
        }
        if (progress)
            progress->Hide();
        result.fileError = error;
        return result;
    };

    // The swap renames files; whatever bears the names now is what is merged.
    store.students.Refresh();
    store.extensions.Refresh();
    if (!store.students.IsOpen() && ws.openFiles)
        ws.openFiles(ws, OpenMode::SkipCheck);
    if (!store.students.IsOpen() || !store.extensions.IsOpen())
        return fail(kFileNotFound);

    // The merged file is built here and written whole, and the histories are
    // merged into a copy of the extension file, so that a start-up that stops
    // half-way leaves both files as they were and merges again.
    const long total = store.students.Count();
    const long students = std::min(store.RecordCount, total);
    std::vector<StudentRecord> merged;
    merged.reserve(static_cast<std::size_t>(total) + 1);
    StaffKeyTranslator translator(ws);
    for (long n = 1; n <= students; ++n) {
        if (progress)
            progress->SetCaption(std::to_string(n));
        StudentRecord record(store.students.Read(n));
        if (IsStudentRecord(record)) {
            record.SetRollStaffKey(translator.Translate(record.RollStaffKey(), result));
            record.SetAdvisorStaffKey(translator.Translate(record.AdvisorStaffKey(), result));
        }
        merged.push_back(std::move(record));
    }
    // The end marker, and whatever stood behind it, follow the students.
    StudentRecord marker(store.students.Read(students + 1));
    if (!marker.IsEndMarker()) {
        marker = merged.empty() ? StudentRecord() : merged.back();
        marker.MakeEndMarker();
    }
    std::vector<StudentRecord> behind;
    for (long n = students + 2; n <= total; ++n)
        behind.emplace_back(store.students.Read(n));

    StudentIndex index;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        if (IsStudentRecord(merged[i]))
            index.Add(merged[i], static_cast<long>(i));
    }

    RecordFile old;
    if (int error = old.Open(ws.WorkFile(kMergeSourceFile), kStudentRecordLength); error != kFileOk)
        return fail(error);
    // Merging a history rewrites the extension records of the student's chain
    // in place: they go to the copy, and extend.dat keeps the chains that the
    // unmerged maindata.dat names until the merged files take their names.
    {
        int error = kFileOk;
        const std::optional<std::string> extensions = ReadFileBytes(ws.WorkFile(kExtensionFile), error);
        if (!extensions)
            return fail(error);
        if (error = WriteFileAtomic(extensionDraft, *extensions); error != kFileOk)
            return fail(error);
        draftOpen = true;
        if (error = store.extensions.Open(extensionDraft, kExtensionRecordLength); error != kFileOk)
            return fail(error);
    }
    const long oldCount = old.Count();
    for (long i = 1; i <= oldCount; ++i) {
        if (progress)
            progress->SetCaption(std::to_string(i));
        StudentRecord record(old.Read(i));
        if (!HasHistory(record) || !IsOldStudent(record))
            continue;
        if (const long at = index.Find(record); at >= 0) {
            ++result.foundInBoth;
            StudentRecord& kept = merged[static_cast<std::size_t>(at)];
            const StudentRecord before = kept;
            if (MergeMissingEntries(ws, kept, 0, record)) {
                if (kept != before)
                    ++result.entriesMerged;
                continue;
            }
            // Neither history is given up: the old record stands beside the
            // new one, and the name-order check merges or keeps the twins.
            ++result.keptBeside;
            AppendEvent(ws, record.StudentName() +
                                " - Data merge: history could not be merged, the old record was added too");
        } else {
            ++result.carriedOver;
            MarkCarriedOver(record);
        }
        index.Add(record, static_cast<long>(merged.size()));
        merged.push_back(std::move(record));
    }
    old.Close();
    if (int error = store.extensions.Flush(); error != kFileOk)
        return fail(error);

    // The merged file is written in name order, as the opening's order check
    // would leave it: the carried-over students take their places among the
    // others, and nothing is left for record-by-record moves to do.
    const auto firstNonStudent = std::stable_partition(
        merged.begin(), merged.end(), [](const StudentRecord& r) { return IsOldStudent(r); });
    std::stable_sort(merged.begin(), firstNonStudent, [](const StudentRecord& a, const StudentRecord& b) {
        return CompareNameOrder(a.StudentName(), b.StudentName()) < 0;
    });
    std::string bytes;
    bytes.reserve((merged.size() + behind.size() + 1) * kStudentRecordLength);
    for (const StudentRecord& r : merged)
        bytes += r.Bytes();
    bytes += marker.Bytes();
    for (const StudentRecord& r : behind)
        bytes += r.Bytes();

    LogUntranslated(ws, result);
    CloseAllFiles(ws);
    // The merged file complete under its own name is the point of no return:
    // from here the merge is done, and what is left is putting it in place.
    if (int error = WriteFileAtomic(ws.WorkFile(kMergedStudentFile), bytes); error != kFileOk)
        return fail(error);
    draftOpen = false;
    if (int error = FinishDataMerge(ws); error != kFileOk) {
        result.mergeWaits = true;
        return fail(error);
    }
    if (progress)
        progress->Hide();

    store.CurrentRecordNumber = 0;
    store.RecordCount = static_cast<long>(merged.size());
    if (ws.openFiles)
        ws.openFiles(ws, OpenMode::Normal);
    return result;
}

int FinishDataMerge(Workspace& ws) {
    const WriteKindForTesting staged(WriteKind::CopySwitch);
    const fs::path merged = ws.WorkFile(kMergedStudentFile);
    const fs::path extensionDraft = ws.WorkFile(kMergedExtensionFile);
    std::error_code ec;
    if (!ws.WorkFileExists(kMergedStudentFile)) {
        // A merge that stopped before its merged file was complete; it is done again.
        if (ws.WorkFileExists(kMergedExtensionFile))
            fs::remove(extensionDraft, ec);
        return kFileOk;
    }
    CloseAllFiles(ws);
    // The merged student file goes last: while it is there, the rest is still to do.
    if (ws.WorkFileExists(kMergedExtensionFile)) {
        if (int error = RenameOver(extensionDraft, ws.WorkFile(kExtensionFile)); error != kFileOk)
            return error;
    }
    for (std::string_view done : {kMergeSourceFile, kStaffTranslationFile}) {
        fs::remove(ws.WorkFile(done), ec);
        if (ec)
            return FileErrorFromErrno(ec.value());
    }
    return RenameOver(merged, ws.WorkFile(kStudentFile));
}

void FinishWaitingDataMerge(Workspace& ws) {
    const bool mergeDone = ws.WorkFileExists(kMergedStudentFile);
    if (!mergeDone && !ws.WorkFileExists(kMergedExtensionFile))
        return;
    const int error = FinishDataMerge(ws);
    if (error == kFileOk) {
        if (mergeDone)
            AppendEvent(ws, "Data merge: the merged files a stopped launch left were put in place");
        return;
    }
    Trace(ws, "--- ERROR TRAP - FinishDataMerge/" + std::to_string(error));
    TellMergeWaits(ws, error);
    EndProgram(ws);
}

void SwapInNewData(Workspace& ws) {
    const SwapResult swap = SwapInNewDataFile(ws);
    if (swap.outcome == SwapOutcome::ReplacedUnmerged)
        AppendEvent(
            ws, "NewData.dat replaced a student file not yet merged; maindata.merge is kept for the merge");
    if (swap.outcome != SwapOutcome::Failed)
        return;
    Trace(ws, "--- ERROR TRAP - SwapInNewData/" + std::to_string(swap.fileError));
    AppendEvent(ws,
                "NewData.dat could not be put in place (file error " + std::to_string(swap.fileError) + ")");
    Tell(ws.platform,
         "The new student file NewData.dat could not be put in place (" + FileErrorText(swap.fileError) +
             "). VRS goes on with your current student file and will try again at the next launch.",
         std::string(kFileErrorTitle), MsgIcon::Exclamation);
}

void MergeOldStudentFile(Workspace& ws) {
    const DataMergeResult merged = MergeStudentFiles(ws);
    if (merged.fileError == kFileOk)
        return;
    Trace(ws, "--- ERROR TRAP - MergeOldStudentFile/" + std::to_string(merged.fileError));
    if (merged.mergeWaits) {
        TellMergeWaits(ws, merged.fileError);
    } else {
        Tell(ws.platform,
             "Your old student file maindata.merge could not be merged into the new one (" +
                 FileErrorText(merged.fileError) + "). Nothing was changed. Please relaunch VRS.",
             std::string(kFileErrorTitle), MsgIcon::Critical);
    }
    EndProgram(ws);
}

}  // namespace varsen
