#include "sharing/Publish.h"

#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "maintenance/UtilitiesLoad.h"
#include "sharing/FolderClock.h"
#include "sharing/LineOfDescent.h"
#include "sharing/PublisherBump.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/SharedFolderReach.h"
#include "sharing/SharedTemporaries.h"
#include "sharing/SimpleNetworking.h"
#include "sharing/StationMarkers.h"
#include "sharing/requests/RequestFile.h"
#include "sharing/requests/StudentRequestHandlers.h"
#include "sharing/requests/UnpublishedChanges.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/SharingFile.h"
#include "store/opening/OpenFiles.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// The role word a publisher without log-on goes by: the sharing set-up, the
// site editor's sharing option and the sign-off give it.
constexpr std::string_view kPublisherWithoutLogOn = "pub";

// The shared folder the sharing file names (store/formats/SharingFile.h).
std::optional<fs::path> SharingFileFolder(const Workspace& ws) {
    const SharingFileContents sharing = ReadSharingFile(ws.paths.WorkingDir);
    if (sharing.error != kFileOk || sharing.sharedPath.empty())
        return std::nullopt;
    return fs::path(sharing.sharedPath);
}

// Whether this workstation may publish: the shared folder is in reach
// (sharing/SharedFolderReach.h) and its marker stands. A publisher whose
// marker another workstation removed with a bump-off notice is told who and
// the program ends; one whose marker is gone without a notice posts it again
// where no other publisher's stands, and is otherwise told that its work was
// not published.
bool StillThePublisher(Workspace& ws, const fs::path& shared) {
    if (PublicationWaitsForSharedFolder(ws, shared))
        return false;
    switch (OwnPublisherStanding(ws, shared)) {
        case PublisherStanding::Holds:
            return true;
        case PublisherStanding::BumpedOff:
            EndBumpedOff(ws, shared, kBumpedNotPublished);
        case PublisherStanding::Gone:
            break;
    }
    if (!PostOwnMarkerAgain(ws, shared))
        return true;
    AppendEvent(ws, "Not published: " + PublisherMarkerName(ws) + std::string(kPublisherMarkerExtension) +
                        " is no longer in the shared folder");
    Tell(ws.platform,
         "This workstation is no longer signed on as Publisher in the shared folder, so your work was not "
         "published. Relaunch VRS to find out who publishes now.",
         "VRS", MsgIcon::Exclamation);
    return false;
}

void TellPublishFailed(Workspace& ws, const std::string& why) {
    AppendEvent(ws, "Publishing stopped: " + why);
    Tell(ws.platform, "An attempt to publish your data to a shared directory has failed. " + why,
         "Sharing Error", MsgIcon::Exclamation);
}

// Whether the copy just made sealed a publication of this working folder's
// data: the shared folder's sealed set is newer than `before` and is the one
// the working folder now names.
bool SealedNewPublication(const Workspace& ws, const fs::path& shared,
                          const std::optional<PublishedStudentFile>& before) {
    const std::optional<PublishedStudentFile> after = FindPublishedStudentFile(shared, ws.dates.VRSDIR);
    if (!after || (before && !PublishedBefore(before->sequence, after->sequence)))
        return false;
    const std::optional<PublishSequenceLines> local =
        ReadPublishSequenceFile(ws.WorkFile(kPublishSequenceFile));
    return local && TrustedSequence(local->sequence) == after->sequence;
}

std::set<fs::path> WaitingRequests(const fs::path& shared) {
    const std::vector<fs::path> files = FilesWithExtension(shared, kRequestExtension);
    return {files.begin(), files.end()};
}

// The requests that wait, applied a bounded number of times. A pass that
// takes no file (one that cannot be renamed, a user table that cannot be
// read) ends the passes: that file waits for the next publication.
void ApplyWaitingRequests(Workspace& ws, const fs::path& shared, const std::function<void()>& applyRequests) {
    std::set<fs::path> waiting = WaitingRequests(shared);
    for (int pass = 0; pass < kRequestPassesBeforePublish && !waiting.empty(); ++pass) {
        if (ws.store.students.Count() <= kFewestRecordsForRequests)
            return;
        applyRequests();
        std::set<fs::path> left = WaitingRequests(shared);
        bool removedOne = false;
        for (const fs::path& file : waiting)
            removedOne = removedOne || !left.contains(file);
        if (!removedOne) {
            AppendEvent(
                ws, "Published with request files still waiting: " + waiting.begin()->filename().string());
            return;
        }
        waiting = std::move(left);
    }
}

// Takes the latest publication in place of this data, which does not
// follow it, and applies once what the data held that the publication
// lacks: the requests of this workstation and of others it had applied,
// which wait in the shared folder until a publication holds them. False
// when the publication could not be taken: nothing is published.
bool TakeLatest(Workspace& ws, const fs::path& shared, const std::function<void()>& applyRequests) {
    if (!TakeLatestPublication(ws, shared)) {
        AppendEvent(ws, "Not published: the latest publication could not be taken");
        return false;
    }
    if (ws.store.students.IsOpen() && ws.store.students.Count() > kFewestRecordsForRequests)
        applyRequests();
    return true;
}

}  // namespace

std::string PublisherMarkerName(const Workspace& ws) {
    if (!ws.paths.UserId.empty() && ws.paths.NetUserStatus != kPublisherWithoutLogOn)
        return ws.paths.UserId;
    const std::string name = ReadPublisherId(ws.paths.WorkingDir);
    return name.empty() ? std::string(kUnnamedPublisher) : name;
}

std::optional<std::string> PostOwnMarkerAgain(Workspace& ws, const fs::path& shared) {
    const std::string name = PublisherMarkerName(ws);
    if (std::optional<std::string> other = OtherPublisher(ws, shared, name))
        return other;
    const std::optional<fs::path> marker = UserFile(shared, name, kPublisherMarkerExtension);
    if (!marker || PostPublisherMarker(ws, *marker) != kFileOk)
        return std::string();
    AppendEvent(ws, "The publisher marker " + marker->filename().string() + " was missing; posted again");
    return std::nullopt;
}

PublisherStanding OwnPublisherStanding(const Workspace& ws, const fs::path& shared) {
    const std::string name = PublisherMarkerName(ws);
    const std::optional<fs::path> marker = UserFile(shared, name, kPublisherMarkerExtension);
    if (marker && IsFile(*marker) && OwnPublisherMarker(ws, *marker))
        return PublisherStanding::Holds;
    const std::optional<fs::path> notice = UserFile(shared, name, kBumpOffExtension);
    return notice && IsFile(*notice) ? PublisherStanding::BumpedOff : PublisherStanding::Gone;
}

int NumberAndListStudents(Workspace& ws) {
    RecordFile& students = ws.store.students;
    std::vector<std::string> numbers;
    const long count = students.Count();
    // Each number is the student's own, made from its record and the day:
    // a stop part-way leaves the others to the next publication.
    const WriteKindForTesting numbered(WriteKind::RecordState);
    for (long n = 1; n <= count; ++n) {
        StudentRecord record(students.Read(n));
        if (IsEndMarkerName(record.StudentName()))
            break;
        if (record.IsEmptySlot())
            continue;
        if (record.StudentNumber().front() == ' ') {
            record.SetStudentNumber("VR" + std::to_string(n) + ws.dates.dj);
            if (const int error = students.Write(n, record.Bytes()); error != kFileOk)
                return error;
        }
        numbers.push_back(record.StudentNumber());
    }
    // Read by the copy that follows, which waits for the disk once for the set.
    return WriteTextFileAtomic(ws.WorkFile(kFullHouseFile), numbers, Flush::Later);
}

namespace {

std::chrono::milliseconds unansweredTickleAge = kUnansweredTickleAge;

}  // namespace

std::chrono::milliseconds UnansweredTickleAge() {
    return unansweredTickleAge;
}

UnansweredTickleAgeForTesting::UnansweredTickleAgeForTesting(std::chrono::milliseconds age)
    : previous_(unansweredTickleAge) {
    unansweredTickleAge = age;
}

UnansweredTickleAgeForTesting::~UnansweredTickleAgeForTesting() {
    unansweredTickleAge = previous_;
}

int TickleSignedOnWorkstations(const fs::path& shared) {
    // Aged from its rename: the moment it was tickled.
    for (const fs::path& tickle : FilesWithExtension(shared, kTickleExtension)) {
        const std::optional<std::chrono::milliseconds> age = AgeOnFolderClock(tickle, FileStamp::Changed);
        if (age && *age >= UnansweredTickleAge())
            RemoveFile(tickle);
    }
    int tickled = 0;
    // A marker whose rename fails stays signed on; the listing is taken
    // again only while a pass renamed something, so the loop ends.
    for (bool renamed = true; renamed;) {
        renamed = false;
        for (const fs::path& marker : FilesWithExtension(shared, kSignedOnExtension)) {
            const std::string name = marker.filename().string();
            const std::string stem = name.substr(0, name.size() - kSignedOnExtension.size());
            const fs::path tickle = ResolveFileName(shared, stem + std::string(kTickleExtension));
            RemoveFile(tickle);
            if (RenameNoReplace(marker, shared / (stem + std::string(kTickleExtension))) == kFileOk) {
                renamed = true;
                ++tickled;
            }
        }
    }
    return tickled;
}

namespace {

// One publication. `takeLatestAgain`: where another publication took this
// one's place in the line while it copied, the data takes that publication
// and is published once more after it.
PublishResult PublishOnce(Workspace& ws, PublishMoment moment, const std::function<void()>& applyRequests,
                          bool takeLatestAgain) {
    if (ws.dates.Archive != "current" || NetRoleOf(ws.paths.NetUserStatus) != NetRole::Publisher ||
        ws.store.CurrentRecordNumber > 0 || ws.StudentWindow().RecordWindowShown())
        return PublishResult::NotPublished;
    ws.DataChanged = false;

    const std::optional<fs::path> shared = SharingFileFolder(ws);
    if (!shared) {
        TellPublishFailed(ws, "The sharing file " + std::string(kSharingFile) + " names no shared folder.");
        return PublishResult::Failed;
    }
    if (PublicationWaitsForSharedFolder(ws, *shared))
        return PublishResult::NotPublished;
    // Activating networking publishes before the shared folder was ever
    // opened: the copy tells the shared side by it.
    if (ws.paths.SharingPath.empty()) {
        ws.paths.SharedPath = FolderText(*shared);
        ws.paths.SharingPath = ws.paths.SharedPath + "/";
    }

    if (!StillThePublisher(ws, *shared))
        return PublishResult::NotPublished;
    // What stopped writes of this station's earlier runs left there goes.
    RemoveOwnLeftTemporaries(ws, *shared);
    // From here on the data may hold what is not published yet (the requests
    // about to be applied): the next start publishes while this stands.
    WriteFileAtomic(ws.WorkFile(kNotPublishedFile), "", Flush::Later);
    // Data that missed publications is never published over them.
    if (!DataFollowsLatestPublication(ws, *shared) && !TakeLatest(ws, *shared, applyRequests))
        return PublishResult::NotPublished;

    if (ws.paths.NetUserStatus != kPublisherWithoutLogOn) {
        // A publisher that logged on goes by its user id from now on; the
        // workstation's name stays where it is still the marker's name.
        if (!ws.paths.UserId.empty())
            RemoveFile(ws.WorkFile(kPublisherIdFile));
        // Closed when the program is about to end, or lost by an earlier failure.
        if (!ws.store.students.IsOpen()) {
            // Opening would make an empty student file where none is.
            if (!ws.WorkFileExists(kStudentFile)) {
                TellPublishFailed(ws, "The student file " + std::string(kStudentFile) + " is missing.");
                return PublishResult::Failed;
            }
            if (const int error = ws.store.students.Open(ws.WorkFile(kStudentFile), kStudentRecordLength);
                error != kFileOk) {
                TellPublishFailed(ws, "The student file could not be opened (" + FileErrorText(error) + ").");
                return PublishResult::Failed;
            }
        }
        ApplyWaitingRequests(ws, *shared, applyRequests);
        const int error = NumberAndListStudents(ws);
        ws.store.CurrentRecordNumber = 0;
        if (error != kFileOk) {
            TellPublishFailed(ws, "The student list " + std::string(kFullHouseFile) +
                                      " could not be written (" + FileErrorText(error) + ").");
            if (moment != PublishMoment::ShutDown)
                OpenFiles(ws, OpenMode::SkipCheck);
            return PublishResult::Failed;
        }
    }
    // The students the publication no longer lists under a number (renamed,
    // renumbered or removed here, by the publisher's own changes too) are in
    // the shared exceptions file before it: a workstation that compares its
    // students with the list never posts one of them as lost.
    HandOnExceptions(ws);
    // The role may have been taken while the requests were applied.
    if (!StillThePublisher(ws, *shared)) {
        if (moment != PublishMoment::ShutDown && !ws.store.students.IsOpen())
            OpenFiles(ws, OpenMode::SkipCheck);
        return PublishResult::NotPublished;
    }

    // The copy puts the files it reads on the disk with the set it stages
    // (CopyEngine.h), so they are closed without a wait of their own.
    ws.store.students.Close();
    ws.store.extensions.Close();
    const std::optional<PublishedStudentFile> before = FindPublishedStudentFile(*shared, ws.dates.VRSDIR);
    ws.Fetch().CopyDataFiles(ws, ws.paths.WorkingDir, *shared);
    // The stations hear of new data only once the set is sealed, so that
    // none fetches the old set in its place; and only then is the
    // publication done: a publisher stopped before it tells them publishes
    // again at its next start.
    if (SealedNewPublication(ws, *shared, before)) {
        if (ws.paths.NetUserStatus != kPublisherWithoutLogOn)
            TickleSignedOnWorkstations(*shared);
        if (ws.WorkFileExists(kStartOfLineFile))
            RemoveFile(ws.WorkFile(kStartOfLineFile));
        RemoveFile(ws.WorkFile(kNotPublishedFile));
        ForgetUnpublishedChanges(ws);
    } else if (!StillThePublisher(ws, *shared)) {
        // Bumped off while it copied: the copy sealed nothing.
        if (moment != PublishMoment::ShutDown)
            OpenFiles(ws, OpenMode::SkipCheck);
        return PublishResult::NotPublished;
    } else if (!DataFollowsLatestPublication(ws, *shared)) {
        // Another publication took this one's place in the line meanwhile (a
        // copy of this folder, or a workstation that took the role while
        // this one was stopped): this one was set aside. The data takes that
        // publication, and what it held comes back on it.
        if (!TakeLatest(ws, *shared, applyRequests) || !takeLatestAgain) {
            ws.DataChanged = true;
            return PublishResult::NotPublished;
        }
        return PublishOnce(ws, moment, applyRequests, false);
    }
    if (moment == PublishMoment::ShutDown)
        return PublishResult::Published;
    // Opening starts the timers again that the request check and the copy stopped.
    OpenFiles(ws, OpenMode::SkipCheck);
    ws.Sharing().PublishWeb(ws);
    return PublishResult::Published;
}

}  // namespace

PublishResult PublishDataSet(Workspace& ws, PublishMoment moment,
                             const std::function<void()>& applyRequests) {
    return PublishOnce(ws, moment, applyRequests, true);
}

}  // namespace varsen
