#pragma once
// Publishing the data set: the publisher applies the requests that wait in
// the shared folder, gives every student without a number one, lists its
// students for the other workstations, tickles every signed-on workstation
// and has the copy engine copy its files into the shared folder.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/SharingStartUp.h"
#include "base/WorkFiles.h"
#include "sharing/PublishSequence.h"

namespace varsen {

struct Workspace;

// The name a publisher without log-on and without myID.txt goes by.
inline constexpr std::string_view kUnnamedPublisher = "XXX";
// Waiting requests are applied before a publication only on a student file
// of more records than this; a smaller one is published as it stands.
inline constexpr long kFewestRecordsForRequests = 5;
// How often a publication lets the waiting requests be applied before it
// copies. Each pass removes the files it took; requests that keep arriving,
// or a file that cannot be taken, wait for the next publication.
inline constexpr int kRequestPassesBeforePublish = 3;

enum class PublishResult {
    // Not the publisher, an archive, a scan or the record window: nothing
    // done. Or this workstation's publisher marker is gone from the shared
    // folder, or the shared folder is out of reach
    // (sharing/SharedFolderReach.h): the user was told, and the data wait
    // (kNotPublishedFile).
    NotPublished,
    Published,  // handed to the copy engine
    Failed,     // stopped before the copy; the user was told and both folders are as they were
};

// PublishNow on the publisher. `applyRequests` applies the waiting requests
// once (CheckForRequests); it is called only while request files wait, at
// most kRequestPassesBeforePublish times, and no more once a pass removed
// none. Every publisher role publishes only while its own marker stands in
// the shared folder, which it looks for before the requests and again
// before the copy: a publisher bumped off by another workstation is told so
// and the program ends. The signed-on workstations are tickled once the
// copy has sealed the new set, never before. The working folder holds
// kNotPublishedFile from the moment the publication begins until the sealed
// set is published and the workstations are told of it.
PublishResult PublishDataSet(Workspace& ws, PublishMoment moment, const std::function<void()>& applyRequests);

// Gives each student whose number begins with a blank the number "VR" +
// record number + today's day code (written back record by record) and
// writes kFullHouseFile: the number of every student before the end marker,
// as stored. The student file must be open. Returns 0 or a file error.
int NumberAndListStudents(Workspace& ws);

// Where this workstation stands as publisher in `shared`: its marker (named
// PublisherMarkerName, and its own by the stamp it holds: StationMarkers.h)
// is there; it is gone, or another workstation's marker stands under its
// name, and a bump-off notice for it stands; or the same without a notice.
enum class PublisherStanding { Holds, BumpedOff, Gone };
PublisherStanding OwnPublisherStanding(const Workspace& ws, const std::filesystem::path& shared);
// A publisher whose marker went without a notice (removed by hand or by a
// set-up's bump, or lost with the shared folder) posts it again while no
// other publisher's marker stands: it is still the one publisher. nullopt
// when its marker stands again; else the name (without extension) of the
// other publisher's marker that stands, or "" when the marker could not be
// posted.
std::optional<std::string> PostOwnMarkerAgain(Workspace& ws, const std::filesystem::path& shared);
// The name the publisher's marker bears: the logged-on user's, else (and
// always for the publisher without log-on, role word "pub") this
// workstation's name (myID.txt), else kUnnamedPublisher.
std::string PublisherMarkerName(const Workspace& ws);

// Turns the sign-on marker of every workstation in `shared` into a tickle,
// replacing a tickle it had not taken yet. A tickle that has stood
// unanswered for UnansweredTickleAge on the shared folder's clock was left
// by a workstation that stopped without signing off, or under a name it no
// longer uses: it goes, and is neither tickled nor asked about recovery
// records again. A workstation that still runs signs on again at its next
// tick and fetches the data (sharing/StationNotices.h). Returns how many
// were tickled.
int TickleSignedOnWorkstations(const std::filesystem::path& shared);

// How long a tickle stands unanswered before it is taken for one a stopped
// workstation left: a running workstation answers at its next quiet tick,
// and one kept busy longer signs on again when it answers.
inline constexpr std::chrono::hours kUnansweredTickleAge{1};
std::chrono::milliseconds UnansweredTickleAge();
// Shortens UnansweredTickleAge while it lives, so that a test of the
// tickles left behind runs in a moment.
class UnansweredTickleAgeForTesting {
public:
    explicit UnansweredTickleAgeForTesting(std::chrono::milliseconds age);
    ~UnansweredTickleAgeForTesting();
    UnansweredTickleAgeForTesting(const UnansweredTickleAgeForTesting&) = delete;
    UnansweredTickleAgeForTesting& operator=(const UnansweredTickleAgeForTesting&) = delete;

private:
    std::chrono::milliseconds previous_;
};

}  // namespace varsen
