#include "sharing/CopyEngine.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/NetRole.h"
#include "base/RenameOver.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "maintenance/UtilitiesLoad.h"
#include "platform/Platform.h"
#include "sharing/DataFileCopy.h"
#include "sharing/FolderClock.h"
#include "sharing/LineOfDescent.h"
#include "sharing/Publish.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/SharedFolderReach.h"
#include "sharing/SharedTemporaries.h"
#include "sharing/requests/RecoveryRecords.h"
#include "sharing/requests/RequestsSeen.h"
#include "sharing/requests/UnpublishedChanges.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/SiteFile.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// The progress shown once each supporting file is copied, in the order of
// kSupportingDataFiles.
constexpr std::array<int, kSupportingDataFiles.size()> kSupportingProgress{7,  8,  9,  9,  10, 11, 11, 12,
                                                                           13, 14, 15, 16, 16, 16, 16, 16};
constexpr int kMainDataProgress = 3;
constexpr int kExtendedDataProgress = 6;
// Between the staged and the final name on a line of kCopySwitchFile.
constexpr std::string_view kSwitchSeparator = "|";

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

// Files staged under temporary names beside their final names, all in one
// folder, each complete before it takes its name.
class Staging {
public:
    explicit Staging(TempWriter writer) : writer_(std::move(writer)) {}
    // The staging name of `final`, named for this station and run; one
    // added `last` takes its name after every other.
    fs::path Add(const fs::path& final, bool last = false) {
        entries_.push_back({AtomicWriteTempPath(final, writer_), final, last});
        return entries_.back().staged;
    }

    void Discard() {
        std::error_code ec;
        for (const Entry& entry : entries_)
            fs::remove(entry.staged, ec);
        entries_.clear();
    }
    // The staged files stay where they are, for the next start to put in place.
    void Keep() { entries_.clear(); }

    // The staged and final names, in the order the files take their names.
    std::vector<std::pair<fs::path, fs::path>> Renames() const {
        std::vector<std::pair<fs::path, fs::path>> renames;
        for (const bool last : {false, true}) {
            for (const Entry& entry : entries_) {
                if (entry.last == last)
                    renames.emplace_back(entry.staged, entry.final);
            }
        }
        return renames;
    }

    // Gives every staged file its final name, replacing the file there.
    // Returns 0 or the error of the rename that failed (those before it are done).
    int RenameAll() {
        for (const auto& [staged, final] : Renames()) {
            if (int rc = RenameOver(staged, final); rc != kFileOk)
                return rc;
        }
        entries_.clear();
        return kFileOk;
    }

    // The same for names no file bears yet (a publication's, which bear its
    // sequence): a name another copy took meanwhile fails with
    // kFileAlreadyExists, and its file stays whole. The names given are put
    // into `placed`.
    int RenameAllNew(std::vector<fs::path>& placed) {
        for (const auto& [staged, final] : Renames()) {
            if (int rc = RenameNoReplace(staged, final); rc != kFileOk)
                return rc;
            placed.push_back(final);
        }
        entries_.clear();
        return kFileOk;
    }

    std::vector<fs::path> Finals() const {
        std::vector<fs::path> finals;
        for (const Entry& entry : entries_)
            finals.push_back(entry.final);
        return finals;
    }

private:
    struct Entry {
        fs::path staged, final;
        bool last = false;
    };
    TempWriter writer_;
    std::vector<Entry> entries_;
};

// Puts the files staged in the local folder `folder` in place: once they are
// on the disk, the list of renames is written, the renames made, and once
// they are on the disk the list goes. `begun` tells whether the list stood
// when it failed (the next start then finishes the switch).
int SwitchIntoPlace(const fs::path& folder, Staging& staging, bool& begun) {
    const WriteKindForTesting switched(WriteKind::CopySwitch);
    begun = false;
    if (int rc = FlushFileSystem(folder); rc != kFileOk)
        return rc;
    std::vector<std::string> lines;
    for (const auto& [staged, final] : staging.Renames())
        lines.push_back(staged.filename().string() + std::string(kSwitchSeparator) +
                        final.filename().string());
    const fs::path list = ResolveFileName(folder, kCopySwitchFile);
    if (int rc = WriteTextFileAtomic(list, lines, Flush::Later); rc != kFileOk)
        return rc;
    begun = true;
    if (int rc = staging.RenameAll(); rc != kFileOk)
        return rc;
    FlushFileSystem(folder);
    RemoveFile(list);
    return kFileOk;
}

// Where the copy takes its files from and puts them.
struct CopyPlan {
    fs::path from, to;
    bool download = false;     // from the shared folder
    bool publication = false;  // into the shared folder
    bool intoWorkingFolder = false;
    // A download: the set it copies. A publication: the one it follows.
    std::optional<PublishedStudentFile> published;
    PublishSequence sequence;                     // of the set copied, or of the new publication
    std::string sourceMain, destinationMain;      // the student file's names
    std::string sourceEnding, destinationEnding;  // every other file's endings
};

CopyPlan PlanFolders(const Workspace& ws, fs::path from, fs::path to) {
    CopyPlan plan;
    plan.from = std::move(from);
    plan.to = std::move(to);
    const std::string& sharing = ws.paths.SharingPath;
    plan.download = InsideFolder(plan.from, sharing);
    plan.publication = !plan.download && InsideFolder(plan.to, sharing);
    plan.intoWorkingFolder = SameFolder(plan.to, ws.paths.WorkingDir);
    plan.sourceMain = plan.destinationMain = std::string(kStudentFile);
    plan.sourceEnding = plan.destinationEnding = ".dat";
    return plan;
}

// The names of the copy, from what the shared folder holds now.
void ChooseSets(const Workspace& ws, CopyPlan& plan) {
    const std::string& vrsdir = ws.dates.VRSDIR;
    if (!plan.download && !plan.publication)
        return;
    plan.published = FindPublishedStudentFile(plan.download ? plan.from : plan.to, vrsdir);
    if (plan.download) {
        // Without a publication the copy fails on the student file's name.
        plan.sequence = plan.published ? plan.published->sequence : PublishSequence{};
        plan.sourceMain =
            plan.published ? plan.published->path.filename().string() : PublishedName(kStudentFile, vrsdir);
        plan.sourceEnding = plan.published ? plan.published->ending : "." + vrsdir;
        return;
    }
    // Above every set the shared folder holds (a set a stopped publisher
    // left) and the publication this data made last: no sequence names two
    // data sets, and the sequence never goes back.
    std::optional<PublishSequence> last = HighestSetSequence(plan.to, vrsdir);
    if (plan.published && (!last || PublishedBefore(*last, plan.published->sequence)))
        last = plan.published->sequence;
    if (const auto local = ReadPublishSequenceFile(ResolveFileName(plan.from, kPublishSequenceFile))) {
        const PublishSequence made = TrustedSequence(local->sequence);
        if (!made.dayCode.empty() && (!last || PublishedBefore(*last, made)))
            last = made;
    }
    plan.sequence = NextPublishSequence(last, ws.dates.dj);
    plan.destinationEnding = PublishedSetEnding(plan.sequence, vrsdir);
    plan.destinationMain = PublishedStudentFileName(plan.sequence, vrsdir);
}

// The download would throw away newer local entries: one of the local
// students (up to the count of the copy's records) has a newest entry later
// than every entry of the copied data. The local record, when so.
std::optional<StudentRecord> NewerLocalRecord(const std::string& local, long records,
                                              const std::string& newestCopied) {
    const long count = std::min(records, static_cast<long>(local.size() / kStudentRecordLength));
    for (long n = 1; n <= count; ++n) {
        const std::string_view record = std::string_view(local).substr(
            static_cast<std::size_t>(n - 1) * kStudentRecordLength, kStudentRecordLength);
        if (NewestEntryDay(record) > newestCopied)
            return StudentRecord(record);
    }
    return std::nullopt;
}

void LogRefusal(Workspace& ws, const std::string& previousSequence, const std::string& newestCopied,
                const StudentRecord& local) {
    LocalDateTime now;
    bool monthFirst = true;
    if (const Clock* clock = ws.platform.clock) {
        now = clock->Now();
        monthFirst = clock->MonthFirst();
    }
    AppendEventLines(
        ws, {PrintZoneLine({ShortDateText(now.date, monthFirst), LongTimeText(now.time, monthFirst),
                            ws.paths.UserId + " is rejecting data download as " + ws.paths.NetUserStatus}),
             PrintZoneLine({"", previousSequence + "." + ws.dates.VRSDIR}),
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
    // An earlier copy of this run failed: kNoPublishFile stops this one.
    bool StoppedByEarlierFailure();
    bool TakeHolds();
    CopyResult Fetch();
    CopyResult Publish();
    // Reads the set into the staging names; nullopt when all of it is staged.
    std::optional<CopyResult> StageSet();
    std::optional<CopyResult> StageStudentFile();
    bool StageSupportingFiles(int& error);
    bool StageRequestsSeenOfData(const std::set<std::string>& present, int& error);
    void StageDateAndSequence(int& error);
    // The copy stops: the staged files (and a publication's unsealed set)
    // go, the user is told, and kNoPublishFile stops the copies of this run
    // that would meet the same failure.
    CopyResult Fail(int error);
    // A publication that does not take its place: what it staged and placed
    // goes, and `why` is traced.
    CopyResult SetAside(const std::string& why);
    void RemovePlaced();
    CopyResult Finish(CopyOutcome outcome);
    bool Required(const fs::path& source, int& error) const;
    // A workstation that does not publish keeps its data while it holds
    // changes (by their identities) the publication does not hold yet: made
    // here and not applied by the publisher yet, or applied by a publisher
    // whose data it took before that one was bumped. Its later changes are
    // made on data that holds its earlier ones, and reach a publisher, or
    // its own check once it takes the role, in the order they were made.
    bool PublicationLacksChangesHeldHere() const;

    Workspace& ws_;
    CopyView& view_;
    CopyOptions options_;
    CopyPlan plan_;
    Staging staging_{TempWriterOf(ws_)};
    // A publication's files placed under their names, its seal last: what a
    // publication set aside or failed removes, and only that.
    std::vector<fs::path> placed_;
    // A publication's working-folder pubseq.dat as it stood, put back where
    // the publication does not take its place.
    std::optional<std::string> localSequenceBefore_;
    bool localSequenceWritten_ = false;
    std::optional<fs::path> ownHold_;
    std::string current_;   // the source file being copied, for the failure message
    bool checked_ = false;  // the download is checked against newer local entries
    bool forced_ = false;   // ... and the user asked to skip the check once
    CopyResult result_;
};

bool DataSetCopy::PublicationLacksChangesHeldHere() const {
    // The publisher takes the published data whatever its own holds: its
    // own changes then come to its check again (sharing/requests/RequestsSeen.h).
    if (RightsOf(ws_.paths.NetUserStatus).publishes)
        return false;
    const auto published = [&](std::string_view name) {
        return ResolveFileName(plan_.from, WithEnding(name, plan_.sourceEnding));
    };
    // A set an earlier version published carries no memory to compare with.
    bool carried = false;
    for (const std::string_view name :
         {kRequestsSeenFile, kRequestsSeenCopyFile, kRequestsRecentFile, kRequestsRecentCopyFile})
        carried = carried || PathExists(published(name));
    if (!carried)
        return false;
    const RequestsSeen here = RequestsSeen::Read(ws_);
    const RequestsSeen there = RequestsSeen::ReadAt(published);
    return here.Sound() && there.Sound() && !there.HoldsAllOf(here);
}

bool DataSetCopy::StoppedByEarlierFailure() {
    const fs::path work = ws_.paths.WorkingDir;
    if (!FileExistsCi(work, kNoPublishFile))
        return false;
    const fs::path marker = ws_.WorkFile(kNoPublishFile);
    const auto lines = ReadTextLines(marker);
    if (!plan_.download || !lines || lines->size() < 2)
        return true;
    // A failed download waits only for a newer publication.
    const auto published = FindPublishedStudentFile(plan_.from, ws_.dates.VRSDIR);
    const std::string now = published ? published->sequence.Text() : std::string(kNeverPublished);
    if (now == (*lines)[1])
        return true;
    RemoveFile(marker);
    return false;
}

CopyResult DataSetCopy::Run(fs::path from, fs::path to) {
    if (ws_.store.CurrentRecordNumber > 0)
        return result_;
    if (FileExistsCi(ws_.paths.WorkingDir, kRebuildMarkerFile))
        std::swap(from, to);
    plan_ = PlanFolders(ws_, std::move(from), std::move(to));
    if (plan_.publication && PublicationWaitsForSharedFolder(ws_, plan_.to))
        return result_;
    if (StoppedByEarlierFailure())
        return result_;
    RemoveFile(ws_.WorkFile(kDataRefusedFile));
    RemoveFile(ws_.WorkFile(kSameDataFile));
    ws_.Timers().StopNetworkTimers();
    StampLastActivity(ws_);
    if (SameFolder(plan_.from, plan_.to)) {
        Trace(ws_, "Source and Destination are same place we are bailing out now");
        result_.outcome = CopyOutcome::SamePlace;
        return result_;
    }
    view_.Open(FolderWithSeparator(plan_.from), FolderWithSeparator(plan_.to));
    if (!TakeHolds())
        return result_.outcome == CopyOutcome::Failed ? result_ : Finish(CopyOutcome::Cancelled);
    Trace(ws_, "SourcePath=" + FolderWithSeparator(plan_.from));
    Trace(ws_, "DestinationPath =" + FolderWithSeparator(plan_.to));
    CloseAllFiles(ws_);
    view_.ShowProgress(0);
    return plan_.publication ? Publish() : Fetch();
}

// Waits for the other users' holds and posts this user's own. False when
// the user stopped the wait, or the hold could not be posted (reported).
bool DataSetCopy::TakeHolds() {
    const std::string& sharing = ws_.paths.SharingPath;
    if (sharing.empty())
        return true;
    if (!ws_.paths.UserId.empty())
        ownHold_ = HoldOf(sharing, ws_.paths.UserId);
    if (WaitForOtherHolds(ws_, sharing, ownHold_, view_) == HoldWait::Cancelled) {
        ownHold_.reset();
        return false;
    }
    if (!ownHold_)
        return true;
    current_ = ownHold_->filename().string();
    const int rc = PostOwnHold(*ownHold_, TempWriterOf(ws_));
    if (rc == kFileAlreadyExists) {
        // A file of that name that is no hold: the copy goes on without one.
        ownHold_.reset();
        return true;
    }
    if (rc != kFileOk) {
        ownHold_.reset();
        Fail(rc);
        return false;
    }
    return true;
}

bool DataSetCopy::Required(const fs::path& source, int& error) const {
    std::error_code ec;
    if (fs::is_regular_file(source, ec))
        return true;
    error = kFileNotFound;
    return false;
}

std::optional<CopyResult> DataSetCopy::StageStudentFile() {
    view_.ShowStage(CopyStage::MainData, StageState::Running);
    current_ = plan_.sourceMain;
    const fs::path source = ResolveFileName(plan_.from, plan_.sourceMain);
    int error = kFileOk;
    if (!Required(source, error))
        return Fail(error);
    const fs::path destination = ResolveFileName(plan_.to, plan_.destinationMain);
    // A publication's student file takes its name last of the set's files.
    const StudentFileCopy students = LoadStudentFile(source, staging_.Add(destination, plan_.publication),
                                                     StudentCopyEnd::NewFile, 0, nullptr, Flush::Later);
    if (students.result.outcome == LoadOutcome::Empty)
        return Fail(kInputPastEnd);
    if (students.result.outcome != LoadOutcome::Copied)
        return Fail(students.result.error);
    view_.ShowProgress(kMainDataProgress);
    view_.ShowStage(CopyStage::MainData, StageState::Done);
    if (!checked_)
        return std::nullopt;

    // A download must not throw away entries made here since the data set
    // was published; a forced download skips the check once. The
    // workstation's own student file is kept as samedata.dat.
    const std::optional<std::string> local = ReadFileBytes(ws_.WorkFile(kStudentFile));
    if (!local)
        return std::nullopt;
    // A publisher takes the latest publication whatever its data holds: it
    // publishes only data that descends from it (sharing/LineOfDescent.h),
    // and its check applies again what its own data held.
    if (!forced_ && !RightsOf(ws_.paths.NetUserStatus).publishes) {
        if (auto newer = NewerLocalRecord(*local, students.sourceRecords, students.newestEntryDay)) {
            std::string previous(kResetSequence);
            if (auto lines = ReadPublishSequenceFile(ws_.WorkFile(kPublishSequenceFile)))
                previous = lines->sequence;
            staging_.Discard();
            LogRefusal(ws_, previous, students.newestEntryDay, *newer);
            WriteFileAtomic(ws_.WorkFile(kDataRefusedFile), "");
            return Finish(CopyOutcome::Refused);
        }
        if (PublicationLacksChangesHeldHere()) {
            staging_.Discard();
            AppendEvent(ws_, ws_.paths.UserId + " is rejecting data download as " + ws_.paths.NetUserStatus +
                                 ": the publication " + plan_.sequence.Text() +
                                 " does not hold every change this workstation's data holds yet");
            WriteFileAtomic(ws_.WorkFile(kDataRefusedFile), "");
            return Finish(CopyOutcome::Refused);
        }
    }
    if (int rc = WriteFileAtomic(staging_.Add(ws_.WorkFile(kSameDataFile)), *local, Flush::Later);
        rc != kFileOk)
        return Fail(rc);
    return std::nullopt;
}

std::optional<CopyResult> DataSetCopy::StageSet() {
    if (auto stopped = StageStudentFile())
        return stopped;

    view_.ShowStage(CopyStage::ExtendedData, StageState::Running);
    current_ = WithEnding(kExtensionFile, plan_.sourceEnding);
    const fs::path extensions = ResolveFileName(plan_.from, current_);
    int error = kFileOk;
    if (!Required(extensions, error))
        return Fail(error);
    const LoadResult extended = LoadExtensionFile(
        extensions,
        staging_.Add(ResolveFileName(plan_.to, WithEnding(kExtensionFile, plan_.destinationEnding))), nullptr,
        Flush::Later);
    if (extended.outcome == LoadOutcome::Empty)
        return Fail(kInputPastEnd);
    if (extended.outcome != LoadOutcome::Copied)
        return Fail(extended.error);
    view_.ShowProgress(kExtendedDataProgress);
    view_.ShowStage(CopyStage::ExtendedData, StageState::Done);

    view_.ShowStage(CopyStage::SupportingData, StageState::Running);
    if (!StageSupportingFiles(error))
        return Fail(error);
    if (!plan_.publication) {
        StageDateAndSequence(error);
        if (error != kFileOk)
            return Fail(error);
    }
    return std::nullopt;
}

bool DataSetCopy::StageSupportingFiles(int& error) {
    // Most of these files are often not there: one listing of the source
    // folder tells which are, rather than a search of it for each name.
    std::set<std::string> present;
    std::error_code listed;
    for (fs::directory_iterator it(plan_.from, listed), end; !listed && it != end; it.increment(listed))
        present.insert(LowerAscii(it->path().filename().string()));
    for (std::size_t i = 0; i < kSupportingDataFiles.size(); ++i) {
        const std::string_view name = kSupportingDataFiles[i];
        if (name == kPublishSequenceFile)
            continue;  // written last
        current_ = WithEnding(name, plan_.sourceEnding);
        if (!listed && !present.contains(LowerAscii(current_))) {
            view_.ShowProgress(kSupportingProgress[i]);
            continue;
        }
        const fs::path source = ResolveFileName(plan_.from, current_);
        std::error_code ec;
        // The verification code leaves a working folder only as its hash.
        if (name == kSiteFile && !plan_.download && !plan_.intoWorkingFolder &&
            fs::is_regular_file(source, ec)) {
            if ((error = HashStoredVerificationCode(source)) != kFileOk)
                return false;
        }
        if (fs::is_regular_file(source, ec)) {
            const fs::path target = ResolveFileName(plan_.to, WithEnding(name, plan_.destinationEnding));
            const LoadResult copied = LoadTextFile(ws_.store, std::string(name), source, staging_.Add(target),
                                                   nullptr, Flush::Later);
            if (copied.outcome != LoadOutcome::Copied) {
                error = copied.error;
                return false;
            }
        }
        view_.ShowProgress(kSupportingProgress[i]);
    }
    return listed || StageRequestsSeenOfData(present, error);
}

// The memory of applied requests describes the data it came with: a copy
// into the working folder from a set that carries none (no request was ever
// applied to it, or an earlier version published it) leaves an empty memory
// in place of the one the destination held for its old data.
bool DataSetCopy::StageRequestsSeenOfData(const std::set<std::string>& present, int& error) {
    if (!plan_.intoWorkingFolder)
        return true;
    constexpr std::string_view kMemory[] = {kRequestsSeenFile, kRequestsSeenCopyFile, kRequestsRecentFile,
                                            kRequestsRecentCopyFile};
    for (std::string_view name : kMemory) {
        if (present.contains(LowerAscii(WithEnding(name, plan_.sourceEnding))))
            return true;
    }
    bool held = false;
    for (std::string_view name : kMemory)
        held = held || PathExists(ResolveFileName(plan_.to, name));
    held = held || PathExists(ResolveFileName(plan_.to, kOldRequestsSeenFile));
    if (!held)
        return true;
    const std::vector<std::string> empty = RequestsSeen().Lines();
    for (std::string_view name : kMemory) {
        const fs::path target = ResolveFileName(plan_.to, WithEnding(name, plan_.destinationEnding));
        if ((error = WriteTextFileAtomic(staging_.Add(target), empty, Flush::Later)) != kFileOk)
            return false;
    }
    return true;
}

// A download's or a local copy's date file and pubseq.dat, the last files
// to take their names.
void DataSetCopy::StageDateAndSequence(int& error) {
    error = kFileOk;
    // The date file: the day of the copy. Its later lines (the caption of the
    // last launch that noted a version) stay the destination's own.
    current_ = WithEnding(kDateFile, plan_.sourceEnding);
    const std::string today = TodayText(ws_);
    const fs::path dateFile = ResolveFileName(plan_.to, kDateFile);
    std::vector<std::string> dateLines{today, today};
    if (const auto kept = ReadTextLines(dateFile); kept && kept->size() > 2)
        dateLines.insert(dateLines.end(), kept->begin() + 2, kept->end());
    if ((error = WriteTextFileAtomic(staging_.Add(dateFile), dateLines, Flush::Later)) != kFileOk)
        return;

    current_ = std::string(kPublishSequenceFile);
    const fs::path destination = ResolveFileName(plan_.to, kPublishSequenceFile);
    const fs::path source = ResolveFileName(plan_.from, kPublishSequenceFile);
    if (plan_.download) {
        // The sequence of the set copied, and the network's version date.
        const auto shared = ReadPublishSequenceFile(source);
        const std::string version =
            shared && !shared->versionDate.empty() ? shared->versionDate : std::string(kVersionDate);
        error = WritePublishSequenceFile(staging_.Add(destination, true), {plan_.sequence.Text(), version},
                                         Flush::Later);
        return;
    }
    // A copy between local folders takes the source's when it has one.
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        return;
    const LoadResult copied = LoadTextFile(ws_.store, std::string(kPublishSequenceFile), source,
                                           staging_.Add(destination, true), nullptr, Flush::Later);
    if (copied.outcome != LoadOutcome::Copied)
        error = copied.error;
}

CopyResult DataSetCopy::Fetch() {
    checked_ = plan_.download && plan_.intoWorkingFolder && !options_.archive;
    forced_ = checked_ && FileExistsCi(ws_.paths.WorkingDir, kDownloadAnywayFile);
    for (int attempt = 1;; ++attempt) {
        ChooseSets(ws_, plan_);
        result_.sequence = plan_.sequence;
        if (auto stopped = StageSet())
            return *stopped;
        // The publisher removes a set's seal before its other files: while
        // the seal stands, everything read was the set's.
        if (!plan_.download || IsFile(plan_.published->seal))
            break;
        staging_.Discard();
        Trace(ws_, "The publication " + plan_.sequence.Text() + " was replaced while it was read");
        if (attempt == kDownloadAttempts) {
            current_ = plan_.sourceMain;
            return Fail(kFileNotFound);
        }
    }
    view_.ShowProgress(kCopyProgressEnd);
    bool begun = false;
    if (int rc = SwitchIntoPlace(plan_.to, staging_, begun); rc != kFileOk) {
        if (!begun)
            return Fail(rc);
        // Part of the set is in place: the next start finishes the switch
        // from the staged files before anything reads the files.
        staging_.Keep();
        Fail(rc);
        EndProgram(ws_);
    }
    if (forced_)
        RemoveFile(ws_.WorkFile(kDownloadAnywayFile));
    view_.ShowStage(CopyStage::SupportingData, StageState::Done);
    const CopyResult copied = Finish(CopyOutcome::Copied);
    // The data this workstation held as publisher is replaced: what it had
    // not published is not in the data it now holds.
    if (plan_.download && plan_.intoWorkingFolder && !options_.archive) {
        if (ws_.WorkFileExists(kStartOfLineFile))
            RemoveFile(ws_.WorkFile(kStartOfLineFile));
        TellUnpublishedChangesLost(ws_);
    }
    return copied;
}

CopyResult DataSetCopy::Publish() {
    const fs::path& shared = plan_.to;
    const std::string& vrsdir = ws_.dates.VRSDIR;
    // A publisher acts only while it holds the role: one bumped off while it
    // copied (stopped, or slow) seals nothing after the bump, since the next
    // publisher took the role from the last sealed publication, and this
    // set may hold what that one's data lacks. What it staged is set aside.
    const bool holdsTheRole = OwnPublisherStanding(ws_, shared) == PublisherStanding::Holds;
    const auto roleLost = [&] {
        return holdsTheRole && OwnPublisherStanding(ws_, shared) != PublisherStanding::Holds;
    };
    ChooseSets(ws_, plan_);
    result_.sequence = plan_.sequence;
    // Only data that descends from the latest publication follows it in the
    // line (sharing/LineOfDescent.h); the caller takes that publication first.
    if (!options_.archive && !DataFollows(ws_, plan_.published)) {
        Trace(ws_, "The publication was set aside: this data does not follow the latest publication " +
                       plan_.published->sequence.Text());
        return Finish(CopyOutcome::Cancelled);
    }
    if (auto stopped = StageSet())
        return *stopped;
    const std::vector<fs::path> files = staging_.Finals();
    if (roleLost()) {
        staging_.Discard();
        Trace(ws_,
              "The publication " + plan_.sequence.Text() + " was set aside: the role was taken meanwhile");
        return Finish(CopyOutcome::Cancelled);
    }
    // The set's names are this publication's alone: a publication another
    // publisher made meanwhile under the same sequence is never written over
    // (this one is set aside), and what is set aside is this one's only.
    if (int rc = staging_.RenameAllNew(placed_); rc != kFileOk) {
        if (rc != kFileAlreadyExists)
            return Fail(rc);
        return SetAside("another publication took its name meanwhile");
    }
    // The files the set was read from go on the disk with it: a sealed
    // publication never holds records that the publisher's own folder could
    // still lose.
    if (int rc = FlushFileSystems({shared, plan_.from}); rc != kFileOk)
        return Fail(rc);
    // Every file of the set stands before its seal does.
    for (const fs::path& file : files) {
        if (!IsFile(file)) {
            current_ = file.filename().string();
            return Fail(kFileNotFound);
        }
    }
    if (roleLost())
        return SetAside("the role was taken meanwhile");
    current_ = WithEnding(kDateFile, plan_.sourceEnding);
    const fs::path seal = ResolveFileName(shared, WithEnding(kDateFile, plan_.destinationEnding));
    const std::string today = TodayText(ws_);
    if (int rc = WriteTextFileAtomic(seal, {today, today}, Flush::Later); rc != kFileOk)
        return Fail(rc);
    placed_.push_back(seal);
    // The working folder names the new publication before the line does: a
    // publisher stopped between the two does not take its own publication
    // for a newer one at its next start, and its data, newer than every
    // publication there, follows the latest one (sharing/LineOfDescent.h).
    const PublishSequenceLines lines{plan_.sequence.Text(), std::string(kVersionDate)};
    if (!options_.archive) {
        current_ = std::string(kPublishSequenceFile);
        const fs::path local = ResolveFileName(plan_.from, kPublishSequenceFile);
        localSequenceBefore_ = ReadFileBytes(local);
        if (int rc = WritePublishSequenceFile(local, lines, Flush::Later); rc != kFileOk)
            return Fail(rc);
        localSequenceWritten_ = true;
    }
    // The set takes its place in the line, after the publication its data
    // descends from; that is the moment it becomes the publication.
    const std::optional<PublishSequence> predecessor =
        plan_.published ? std::optional(plan_.published->sequence) : std::nullopt;
    int claimError = kFileOk;
    switch (ClaimPlaceInLine(shared, vrsdir, predecessor, plan_.sequence, claimError)) {
        case LineClaim::Claimed:
            break;
        case LineClaim::Taken:
            return SetAside("another publication follows " +
                            (predecessor ? predecessor->Text() : std::string(kNeverPublished)));
        case LineClaim::Failed:
            current_ = LineFileName(predecessor.value_or(PublishSequence{}), vrsdir);
            return Fail(claimError);
    }
    // A place claimed after a line file another publisher's cleaning removed
    // (this publisher stopped for long between its look and its claim) is no
    // place: the latest publication is then another.
    const std::optional<PublishedStudentFile> latest = FindPublishedStudentFile(shared, vrsdir);
    if (!latest || latest->sequence != plan_.sequence) {
        GiveUpPlaceInLine(shared, vrsdir, predecessor, plan_.sequence);
        return SetAside("a later publication stands in the line");
    }
    localSequenceWritten_ = false;
    view_.ShowProgress(kCopyProgressEnd);

    // The publication is made. pubseq.dat tells the network's version date.
    // The publisher takes its data for published (kNotPublishedFile) once it
    // has told the stations of the set (sharing/Publish.h).
    if (WritePublishSequenceFile(ResolveFileName(shared, kPublishSequenceFile), lines, Flush::Later) !=
        kFileOk)
        Trace(ws_, "The shared pubseq.dat could not be written");
    FlushFileSystem(shared);
    placed_.clear();
    std::error_code ec;
    const fs::file_time_type sealed = fs::last_write_time(seal, ec);
    const int removed = RemoveEarlierPublications(shared, vrsdir, plan_.sequence, plan_.published,
                                                  ec ? fs::file_time_type::min() : sealed - kStaleHold);
    if (removed > 0)
        Trace(ws_, "Removed " + std::to_string(removed) + " files of earlier publications");
    view_.ShowStage(CopyStage::SupportingData, StageState::Done);
    return Finish(CopyOutcome::Copied);
}

CopyResult DataSetCopy::SetAside(const std::string& why) {
    staging_.Discard();
    RemovePlaced();
    Trace(ws_, "The publication " + plan_.sequence.Text() + " was set aside: " + why);
    return Finish(CopyOutcome::Cancelled);
}

void DataSetCopy::RemovePlaced() {
    // The seal goes first: a set whose seal is gone is no publication.
    for (auto it = placed_.rbegin(); it != placed_.rend(); ++it)
        RemoveFile(*it);
    placed_.clear();
    // The working folder names again the publication its data descends from.
    if (localSequenceWritten_) {
        const fs::path local = ResolveFileName(plan_.from, kPublishSequenceFile);
        localSequenceBefore_ ? WriteFileAtomic(local, *localSequenceBefore_, Flush::Later)
                             : RemoveFile(local);
        localSequenceWritten_ = false;
    }
}

CopyResult DataSetCopy::Fail(int error) {
    staging_.Discard();
    RemovePlaced();
    result_.error = error;
    result_.failedFile = current_;
    Trace(ws_, "--- ERROR TRAP - frmCopyDataFiles/Timer1/Timer/" + FileErrorText(error));
    Tell(ws_.platform,
         "An attempt to copy " + FolderWithSeparator(plan_.from) + current_ + " to " +
             FolderWithSeparator(plan_.to) +
             " has failed.  The data you view may be stale [not updated.]\n\n" +
             "If this problem persists, try relaunching your computer.",
         "Sharing Error: " + FileErrorText(error), MsgIcon::Exclamation);
    std::vector<std::string> marker{TodayText(ws_)};
    if (plan_.download)
        marker.push_back(plan_.sequence.Text());
    WriteTextFileAtomic(ws_.WorkFile(kNoPublishFile), marker);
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

int FinishInterruptedCopy(const fs::path& folder) {
    const WriteKindForTesting switched(WriteKind::CopySwitch);
    if (!FileExistsCi(folder, kCopySwitchFile))
        return 0;
    const fs::path list = ResolveFileName(folder, kCopySwitchFile);
    const std::optional<std::vector<std::string>> lines = ReadTextLines(list);
    if (!lines)
        return -1;
    int finished = 0;
    for (const std::string& line : *lines) {
        const std::size_t at = line.find(kSwitchSeparator);
        const std::optional<fs::path> staged =
            at == std::string::npos ? std::nullopt : JoinInside(folder, line.substr(0, at));
        const std::optional<fs::path> final =
            at == std::string::npos ? std::nullopt : JoinInside(folder, line.substr(at + 1));
        // A file renamed before the program stopped is in place already. A
        // line whose staged file is no staging of its final name was not
        // written by a switch: it moves nothing.
        if (!staged || !final || staged->parent_path() != final->parent_path() || !IsFile(*staged) ||
            !IsAtomicWriteTempName(staged->filename().string()) ||
            AtomicWriteTargetName(staged->filename().string()) != final->filename().string())
            continue;
        if (RenameOver(*staged, *final) != kFileOk)
            return -1;
        ++finished;
    }
    FlushFileSystem(folder);
    RemoveFile(list);
    return finished;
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
