#include "sharing/CopyEngine.h"

#include <ctime>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "maintenance/UtilitiesLoad.h"
#include "platform/Platform.h"
#include "sharing/DataFileCopy.h"
#include "sharing/FolderClock.h"
#include "sharing/RecoveryRecords.h"
#include "sharing/SharedFolderFiles.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// The progress shown once each supporting file is copied, in the order of
// kSupportingDataFiles.
constexpr std::array<int, kSupportingDataFiles.size()> kSupportingProgress{7,  8,  9,  9,  10, 11,
                                                                           11, 12, 13, 14, 15, 16};
constexpr int kMainDataProgress = 3;
constexpr int kExtendedDataProgress = 6;
// A hold is given up on after this many looks even where the clock stands still.
constexpr long kMaxHoldPolls = std::chrono::seconds(kStaleHold) / kHoldPoll;

std::string FolderWithSeparator(const fs::path& folder) {
    return FolderText(folder) + "/";
}

// True when `path` is `folder` or lies inside it.
bool InsideFolder(const fs::path& path, const std::string& folder) {
    if (folder.empty())
        return false;
    if (SameFolder(path, folder))
        return true;
    std::error_code ec;
    const fs::path inner = fs::weakly_canonical(fs::path(FolderText(path)), ec);
    const fs::path outer = fs::weakly_canonical(fs::path(FolderText(folder)), ec);
    const fs::path relative = inner.lexically_relative(outer);
    return !relative.empty() && *relative.begin() != "..";
}

// Waits for every hold of another user: until its owner removes it, or it is
// stale (written longer ago than kStaleHold by the shared folder's clock, or
// waited for that long), when it is broken.
void WaitForOtherHolds(Workspace& ws, const fs::path& shared, const std::optional<fs::path>& ownHold,
                       CopyView& view) {
    std::vector<fs::path> holds;
    for (const fs::path& hold : FilesWithExtension(shared, kHoldExtension)) {
        if (!ownHold || LowerAscii(hold.filename().string()) != LowerAscii(ownHold->filename().string()))
            holds.push_back(hold);
    }
    std::error_code ec;
    if (holds.empty())
        return;
    view.ShowStatus(kWaitingStatus, true);
    Trace(ws, "HoldItBuster says another user is loading data at this time.");
    for (const fs::path& hold : holds) {
        const std::chrono::local_seconds since = LocalNow(ws);
        for (long polls = 0;; ++polls) {
            if (!fs::exists(hold, ec))
                break;
            const std::optional<std::chrono::milliseconds> age = AgeOnFolderClock(hold);
            if ((age && *age > kStaleHold) || LocalNow(ws) - since > kStaleHold || polls >= kMaxHoldPolls) {
                RemoveFile(hold);
                break;
            }
            view.Pause(kHoldPoll);
        }
    }
    view.ShowStatus(kThanksStatus, false);
}

// Posts this user's hold: written under a temporary name and given the hold's
// name without replacing a file; a hold of this user's own that a copy left
// behind is taken over.
int PostOwnHold(const fs::path& hold) {
    const fs::path draft = AtomicWriteTempPath(hold);
    if (int rc = WriteFileAtomic(draft, "", Flush::Later); rc != kFileOk)
        return rc;
    int rc = RenameNoReplace(draft, hold);
    if (rc == kFileAlreadyExists) {
        RemoveFile(hold);
        rc = RenameNoReplace(draft, hold);
    }
    if (rc != kFileOk) {
        std::error_code ec;
        fs::remove(draft, ec);
    }
    return rc;
}

// The files of a copy, each complete under a staging name beside its final
// name until Switch puts them all in place, in the order they were staged.
class Staging {
public:
    fs::path Add(const fs::path& final) {
        entries_.push_back({AtomicWriteTempPath(final), final, std::nullopt, false});
        return entries_.back().staged;
    }
    // The switch removes `final` (the previous published student file).
    void Remove(const fs::path& final) { entries_.push_back({{}, final, std::nullopt, false}); }

    void Discard() {
        std::error_code ec;
        for (const Entry& entry : entries_) {
            if (!entry.staged.empty())
                fs::remove(entry.staged, ec);
        }
    }

    // Puts every staged file in place (and removes what is to go). On a
    // failure every file switched so far gets its old bytes back and the
    // rest is discarded: the destination is as it was. The files replaced
    // stay available through Old() after a switch that succeeded.
    int Switch() {
        for (Entry& entry : entries_) {
            std::error_code ec;
            if (fs::exists(entry.final, ec)) {
                int error = kFileOk;
                entry.old = ReadFileBytes(entry.final, error);
                if (!entry.old)
                    return Undo(error);
            }
            if (WriteStoppedForTesting())
                return Undo(kDiskFull);
            if (entry.staged.empty())
                fs::remove(entry.final, ec);
            else
                fs::rename(entry.staged, entry.final, ec);
            if (ec)
                return Undo(FileErrorFromErrno(ec.value()));
            entry.switched = true;
        }
        for (const Entry& entry : entries_)
            SyncFolder(entry.final.parent_path());
        return kFileOk;
    }

    const std::optional<std::string>* Old(const fs::path& final) const {
        for (const Entry& entry : entries_) {
            if (entry.final == final)
                return &entry.old;
        }
        return nullptr;
    }

private:
    struct Entry {
        fs::path staged;  // empty: the final file is removed
        fs::path final;
        std::optional<std::string> old;
        bool switched = false;
    };

    int Undo(int error) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (!it->switched)
                continue;
            if (it->old)
                WriteFileAtomic(it->final, *it->old);
            else
                RemoveFile(it->final);
        }
        Discard();
        return error;
    }

    std::vector<Entry> entries_;
};

// Where the copy takes its files from and puts them.
struct CopyPlan {
    fs::path from, to;
    bool download = false;     // from the shared folder
    bool publication = false;  // into the shared folder
    bool intoWorkingFolder = false;
    std::optional<PublishedStudentFile> published;
    PublishSequence sequence;
    std::string sourceMain, destinationMain;      // the student file's names
    std::string sourceEnding, destinationEnding;  // every other file's endings
};

CopyPlan PlanCopy(const Workspace& ws, fs::path from, fs::path to) {
    CopyPlan plan;
    plan.from = std::move(from);
    plan.to = std::move(to);
    const std::string& sharing = ws.paths.SharingPath;
    const std::string& vrsdir = ws.dates.VRSDIR;
    plan.download = InsideFolder(plan.from, sharing);
    plan.publication = !plan.download && InsideFolder(plan.to, sharing);
    plan.intoWorkingFolder = SameFolder(plan.to, ws.paths.WorkingDir);
    if (!sharing.empty())
        plan.published = FindPublishedStudentFile(sharing, vrsdir);
    const std::string sharedEnding = "." + vrsdir;
    plan.sourceMain = std::string(kStudentFile);
    plan.destinationMain = std::string(kStudentFile);
    plan.sourceEnding = plan.destinationEnding = ".dat";
    if (plan.published)
        plan.sequence = plan.published->sequence;
    if (plan.download) {
        plan.sourceEnding = sharedEnding;
        // Without a published student file the copy fails on its name.
        plan.sourceMain =
            plan.published ? plan.published->path.filename().string() : PublishedName(kStudentFile, vrsdir);
    }
    if (plan.publication) {
        plan.sequence = NextPublishSequence(
            plan.published ? std::optional(plan.published->sequence) : std::nullopt, ws.dates.dj);
        plan.destinationEnding = sharedEnding;
        plan.destinationMain = PublishedStudentFileName(plan.sequence, vrsdir);
    }
    return plan;
}

// The download would throw away newer local entries: one of the local
// students (up to the count of the copy's records) has a newest entry later
// than every entry of the copied data. The local record, when so.
std::optional<StudentRecord> NewerLocalRecord(const fs::path& localStudents, long records,
                                              const std::string& newestCopied) {
    const auto local = ReadFileBytes(localStudents);
    if (!local)
        return std::nullopt;
    const long count = std::min(records, static_cast<long>(local->size() / kStudentRecordLength));
    for (long n = 1; n <= count; ++n) {
        const std::string_view record = std::string_view(*local).substr(
            static_cast<std::size_t>(n - 1) * kStudentRecordLength, kStudentRecordLength);
        if (NewestEntryDay(record) > newestCopied)
            return StudentRecord(record);
    }
    return std::nullopt;
}

void LogRefusal(Workspace& ws, const CopyPlan& plan, const std::string& previousSequence,
                const std::string& newestCopied, const StudentRecord& local) {
    LocalDateTime now;
    bool monthFirst = true;
    if (const Clock* clock = ws.platform.clock) {
        now = clock->Now();
        monthFirst = clock->MonthFirst();
    }
    AppendEventLines(
        ws, {PrintZoneLine({ShortDateText(now.date, monthFirst), LongTimeText(now.time, monthFirst),
                            ws.paths.UserId + " is rejecting data download as " + ws.paths.NetUserStatus}),
             PrintZoneLine({"", previousSequence + plan.sourceEnding}),
             PrintZoneLine({"", "Most Recent = " + newestCopied + " <> " + local.History().substr(0, 8) +
                                    " - " + local.StudentName()}),
             RuleLine(40)});
}

std::string TodayText(const Workspace& ws) {
    const bool monthFirst = ws.platform.clock ? ws.platform.clock->MonthFirst() : true;
    return ShortDateText(Today(ws), monthFirst);
}

// One run of the copy, from the guard to the switch.
class DataSetCopy {
public:
    DataSetCopy(Workspace& ws, CopyView& view, const CopyOptions& options)
        : ws_(ws), view_(view), options_(options) {}

    CopyResult Run(fs::path from, fs::path to);

private:
    CopyResult Copy();
    // The copy stops: the staged files go, the user is told, and no copy
    // runs again until the program is started anew.
    CopyResult Fail(int error);
    CopyResult Finish(CopyOutcome outcome);
    bool Required(const fs::path& source, int& error) const;
    bool StageSupportingFiles(int& error);
    void StagePublishSequence(int& error);

    Workspace& ws_;
    CopyView& view_;
    CopyOptions options_;
    CopyPlan plan_;
    Staging staging_;
    std::optional<fs::path> ownHold_;
    std::string current_;  // the source file being copied, for the failure message
    CopyResult result_;
};

CopyResult DataSetCopy::Run(fs::path from, fs::path to) {
    const fs::path& work = ws_.paths.WorkingDir;
    if (ws_.store.CurrentRecordNumber > 0 || FileExistsCi(work, kNoPublishFile))
        return result_;
    RemoveFile(ws_.WorkFile(kDataRefusedFile));
    RemoveFile(ws_.WorkFile(kSameDataFile));
    if (FileExistsCi(work, kRebuildMarkerFile))
        std::swap(from, to);
    ws_.Timers().StopNetworkTimers();
    StampLastActivity(ws_);
    plan_ = PlanCopy(ws_, std::move(from), std::move(to));
    if (SameFolder(plan_.from, plan_.to)) {
        Trace(ws_, "Source and Destination are same place we are bailing out now");
        result_.outcome = CopyOutcome::SamePlace;
        return result_;
    }
    view_.Open(FolderWithSeparator(plan_.from), FolderWithSeparator(plan_.to));
    const std::string& sharing = ws_.paths.SharingPath;
    if (!sharing.empty()) {
        if (!ws_.paths.UserId.empty())
            ownHold_ = UserFile(sharing, ws_.paths.UserId, kHoldExtension);
        WaitForOtherHolds(ws_, sharing, ownHold_, view_);
        if (ownHold_) {
            current_ = ownHold_->filename().string();
            if (int rc = PostOwnHold(*ownHold_); rc != kFileOk) {
                ownHold_.reset();
                return Fail(rc);
            }
        }
    }
    Trace(ws_, "SourcePath=" + FolderWithSeparator(plan_.from));
    Trace(ws_, "DestinationPath =" + FolderWithSeparator(plan_.to));
    CloseAllFiles(ws_);
    return Copy();
}

bool DataSetCopy::Required(const fs::path& source, int& error) const {
    std::error_code ec;
    if (fs::is_regular_file(source, ec))
        return true;
    error = kFileNotFound;
    return false;
}

CopyResult DataSetCopy::Copy() {
    result_.sequence = plan_.sequence;
    view_.ShowProgress(0);
    view_.ShowStage(CopyStage::MainData, StageState::Running);

    // The student file.
    current_ = plan_.sourceMain;
    const fs::path source = ResolveFileName(plan_.from, plan_.sourceMain);
    int error = kFileOk;
    if (!Required(source, error))
        return Fail(error);
    const fs::path destination = ResolveFileName(plan_.to, plan_.destinationMain);
    const StudentFileCopy students =
        LoadStudentFile(source, staging_.Add(destination), StudentCopyEnd::NewFile);
    if (students.result.outcome == LoadOutcome::Empty)
        return Fail(kInputPastEnd);
    if (students.result.outcome != LoadOutcome::Copied)
        return Fail(students.result.error);
    view_.ShowProgress(kMainDataProgress);
    view_.ShowStage(CopyStage::MainData, StageState::Done);

    // A download must not throw away entries made here since the data set
    // was published; a forced download skips the check once.
    const bool checked = plan_.download && plan_.intoWorkingFolder && !options_.archive;
    const bool forced = checked && FileExistsCi(ws_.paths.WorkingDir, kDownloadAnywayFile);
    if (checked && !forced) {
        const fs::path local = ws_.WorkFile(kStudentFile);
        if (auto newer = NewerLocalRecord(local, students.sourceRecords, students.newestEntryDay)) {
            std::string previous(kResetSequence);
            if (auto lines = ReadPublishSequenceFile(ws_.WorkFile(kPublishSequenceFile)))
                previous = lines->sequence;
            staging_.Discard();
            LogRefusal(ws_, plan_, previous, students.newestEntryDay, *newer);
            WriteFileAtomic(ws_.WorkFile(kDataRefusedFile), "");
            return Finish(CopyOutcome::Refused);
        }
    }

    // The extension file.
    view_.ShowStage(CopyStage::ExtendedData, StageState::Running);
    current_ = WithEnding(kExtensionFile, plan_.sourceEnding);
    const fs::path extensions = ResolveFileName(plan_.from, current_);
    if (!Required(extensions, error))
        return Fail(error);
    const LoadResult extended = LoadExtensionFile(
        extensions,
        staging_.Add(ResolveFileName(plan_.to, WithEnding(kExtensionFile, plan_.destinationEnding))));
    if (extended.outcome == LoadOutcome::Empty)
        return Fail(kInputPastEnd);
    if (extended.outcome != LoadOutcome::Copied)
        return Fail(extended.error);
    view_.ShowProgress(kExtendedDataProgress);
    view_.ShowStage(CopyStage::ExtendedData, StageState::Done);

    view_.ShowStage(CopyStage::SupportingData, StageState::Running);
    if (!StageSupportingFiles(error))
        return Fail(error);
    // The date file: the day of the copy.
    current_ = WithEnding(kDateFile, plan_.sourceEnding);
    const std::string today = TodayText(ws_);
    const fs::path dateFile = ResolveFileName(plan_.to, WithEnding(kDateFile, plan_.destinationEnding));
    if (int rc = WriteTextFileAtomic(staging_.Add(dateFile), {today, today}); rc != kFileOk)
        return Fail(rc);
    // A new published student file is in place before the previous one goes;
    // the shared pubseq.dat, which names the publication, comes last.
    if (plan_.publication && plan_.published)
        staging_.Remove(plan_.published->path);
    current_ = std::string(kPublishSequenceFile);
    StagePublishSequence(error);
    if (error != kFileOk)
        return Fail(error);
    view_.ShowProgress(kCopyProgressEnd);

    if (int rc = staging_.Switch(); rc != kFileOk)
        return Fail(rc);
    if (checked) {
        // The workstation's own student file from before the download.
        const auto* old = staging_.Old(destination);
        if (old && *old)
            WriteFileAtomic(ws_.WorkFile(kSameDataFile), **old, Flush::Later);
    }
    if (forced)
        RemoveFile(ws_.WorkFile(kDownloadAnywayFile));
    view_.ShowStage(CopyStage::SupportingData, StageState::Done);
    return Finish(CopyOutcome::Copied);
}

bool DataSetCopy::StageSupportingFiles(int& error) {
    for (std::size_t i = 0; i < kSupportingDataFiles.size(); ++i) {
        const std::string_view name = kSupportingDataFiles[i];
        if (name == kPublishSequenceFile)
            continue;  // staged last
        current_ = WithEnding(name, plan_.sourceEnding);
        const fs::path source = ResolveFileName(plan_.from, current_);
        std::error_code ec;
        if (fs::is_regular_file(source, ec)) {
            const fs::path target = ResolveFileName(plan_.to, WithEnding(name, plan_.destinationEnding));
            const LoadResult copied =
                LoadTextFile(ws_.store, std::string(name), source, staging_.Add(target));
            if (copied.outcome != LoadOutcome::Copied) {
                error = copied.error;
                return false;
            }
        }
        view_.ShowProgress(kSupportingProgress[i]);
    }
    return true;
}

void DataSetCopy::StagePublishSequence(int& error) {
    error = kFileOk;
    const fs::path destination = ResolveFileName(plan_.to, kPublishSequenceFile);
    if (plan_.publication) {
        // Both sides name the new publication: the working folder's first,
        // the shared one last of all.
        const PublishSequenceLines lines{plan_.sequence.Text(), std::string(kVersionDate)};
        if (!options_.archive) {
            const fs::path local = ResolveFileName(plan_.from, kPublishSequenceFile);
            if ((error = WritePublishSequenceFile(staging_.Add(local), lines)) != kFileOk)
                return;
        }
        error = WritePublishSequenceFile(staging_.Add(destination), lines);
        return;
    }
    // A download takes the published sequence; a copy between local folders
    // takes the source's when it has one.
    const fs::path source = ResolveFileName(plan_.from, kPublishSequenceFile);
    std::error_code ec;
    if (!plan_.download && !fs::is_regular_file(source, ec))
        return;
    if (!Required(source, error))
        return;
    const LoadResult copied =
        LoadTextFile(ws_.store, std::string(kPublishSequenceFile), source, staging_.Add(destination));
    if (copied.outcome != LoadOutcome::Copied)
        error = copied.error;
}

CopyResult DataSetCopy::Fail(int error) {
    staging_.Discard();
    result_.error = error;
    result_.failedFile = current_;
    Trace(ws_, "--- ERROR TRAP - frmCopyDataFiles/Timer1/Timer/" + FileErrorText(error));
    Tell(ws_.platform,
         "An attempt to copy " + FolderWithSeparator(plan_.from) + current_ + " to " +
             FolderWithSeparator(plan_.to) +
             " has failed.  The data you view may be stale [not updated.]\n\n" +
             "If this problem persists, try relaunching your computer.",
         "Sharing Error: " + FileErrorText(error), MsgIcon::Exclamation);
    WriteTextFileAtomic(ws_.WorkFile(kNoPublishFile), {TodayText(ws_)});
    ws_.store.CurrentRecordNumber = 0;
    return Finish(CopyOutcome::Failed);
}

CopyResult DataSetCopy::Finish(CopyOutcome outcome) {
    if (ownHold_)
        RemoveFile(*ownHold_);
    CloseAllFiles(ws_);
    view_.Close();
    result_.outcome = outcome;
    return result_;
}

}  // namespace

void CopyView::Pause(std::chrono::milliseconds span) {
    std::this_thread::sleep_for(span);
}

CopyResult CopyDataSet(Workspace& ws, fs::path from, fs::path to, CopyView& view,
                       const CopyOptions& options) {
    DataSetCopy copy(ws, view, options);
    return copy.Run(std::move(from), std::move(to));
}

void CopyEngine::DDRS(Workspace& ws) {
    varsen::DDRS(ws);
}

void CopyEngine::CopyDataFiles(Workspace& ws, const fs::path& from, const fs::path& to) {
    CopyDataSet(ws, from, to, view_ ? *view_ : unseen_);
}

void CopyEngine::CopyArchiveDataFiles(Workspace& ws, const fs::path& from, const fs::path& to) {
    CopyDataSet(ws, from, to, view_ ? *view_ : unseen_, CopyOptions{.archive = true});
}

}  // namespace varsen
