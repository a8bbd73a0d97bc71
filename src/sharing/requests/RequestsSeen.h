#pragma once
// The memory beside a data set: the identities (base/PublisherRequests.h)
// of exactly the changes that data holds, those applied for other
// workstations and the workstation's own. The one rule every route keeps:
// - a change noted here is noted in the same journalled change that makes
//   it: a request line applied by the publisher's check, and a change made
//   by this workstation's user, whose requests go into the outbox with it
//   (PublisherRequests::NoteOwnChange), on any workstation of any role;
// - a publication carries the memory beside the records
//   (kSupportingDataFiles), and a download replaces data and memory
//   together;
// - so a check applies exactly the request lines whose identities this
//   data lacks, whatever route brought them (the outbox, a request file, a
//   kept applied file, a file left by an earlier check) and whoever
//   publishes, and skips the others: a workstation that takes the
//   publisher's role (set-up, bump, log-on, taking over from a publisher
//   that stopped) needs no guess about its own waiting requests.
// Nothing is trusted that this data does not descend from: an applied file
// goes only when this memory and a publication this data made or took hold
// its lines (sharing/requests/AppliedRequestFiles.h).
//
// It is kept in two files, each with a copy written with it: the runs of the
// school year (kRequestsSeenFile) and those noted since that was last
// written (kRequestsRecentFile), so that the change applying a request
// rewrites a few lines and not the year's; a request is seen when either
// holds it. Each file is:
//   kRequestsSeenHeader
//   "<run> <sender> <upto> [<number> ...]"  one line a run of a sender: every
//                                           number up to `upto` was seen, and
//                                           those listed above it
//   "End <lines> <fingerprint>"             the count of run lines and the
//                                           Fingerprint of their bytes
// A run's numbers reach the publisher in order but for a request that
// waited while a later one went; each is kept until the numbers below it
// are seen too, and then folded into `upto`. Nothing a sender may still send
// is ever forgotten: the file grows by one line a run of a sender for the
// school year, not by one a request.
//
// The two copies of a file are written together (in one journalled change),
// so they agree: one damaged or missing is taken up from the other, and two
// that each read whole but disagree are damage, since either may be the one
// changed. A file with neither copy was never written (nothing was folded
// into the year's file yet, or no request was noted at all), unless the
// latest publication holds it (sharing/requests/RequestsMemoryCheck.h).
//
// An earlier version kept "<run> <number> <sender>" lines, the highest of a
// run counting, appended without a header (kOldRequestsSeenFile): such a
// file is read as it meant (every number up to the highest seen), its last
// line passed over when it was cut (that line's request was not applied
// yet), an empty file as no memory; it is written in this form at the next
// write.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;
class JournalledChange;

inline constexpr std::string_view kRequestsSeenHeader = "VRS requests seen 2";

class RequestsSeen {
public:
    // The memory as the working folder holds it. A copy that is damaged (cut,
    // emptied, a folder in its place, a line joined or changed) is passed
    // over for the other; the next write puts the sound one in its place.
    static RequestsSeen Read(const Workspace& ws);
    // The same, of the files `pathOf` places (a publication's, say).
    using PathOf = std::function<std::filesystem::path(std::string_view)>;
    static RequestsSeen ReadAt(const PathOf& pathOf);
    // The memory of these bytes, as one copy of the file ("" with `why` for
    // damage). Public for the fuzz target and the tests.
    static RequestsSeen FromBytes(std::string_view bytes);
    // The same, of an earlier version's kOldRequestsSeenFile.
    static RequestsSeen FromEarlierVersionBytes(std::string_view bytes);

    // False when no copy could be read as sound: no request may be applied
    // on it, since one applied before could not be told from a new one.
    bool Sound() const { return !unsound_; }
    // What is wrong: of the copy passed over when the other was taken up, or
    // of both when the memory is not sound.
    const std::string& Damage() const { return damage_; }
    // A copy was passed over and the other taken up (Damage says why).
    bool TookUpCopy() const { return tookUpCopy_; }
    // The files found damaged or missing where the other copy could not
    // stand in: what the user is told to mend.
    const std::vector<std::string>& DamagedFiles() const { return damagedFiles_; }
    // The files (kRequestsSeenFile, kRequestsRecentFile) of which neither
    // copy stands where the memory was read, nor, for the year's, an
    // earlier version's file.
    const std::vector<std::string>& MissingFiles() const { return missingFiles_; }
    // Not sound from now on, because of `why`, which names `files`: nothing
    // is noted in it nor written.
    void SetDamaged(std::string why, std::vector<std::string> files);
    // The next write puts every file of this memory in place, over whatever
    // the working folder holds (a memory taken from a publication).
    void WriteWholeNext();

    // Whether the request of identity `id` from the request file of
    // `sender` (its stem) was seen; never one without an identity.
    bool Seen(std::string_view sender, std::string_view id) const;
    // That request is seen from now on (nothing for an empty or malformed
    // identity).
    void Note(std::string_view sender, std::string_view id);
    // Whether this memory holds every request `other` holds: the data it
    // describes holds every change of the data `other` describes.
    bool HoldsAllOf(const RequestsSeen& other) const;

    // What was noted since the memory was read or last written (or a copy to
    // be taken up) is rewritten whole in `change`, each file with its copy:
    // the recent runs, and the year's when the recent ones were folded in.
    void WriteInto(JournalledChange& change);
    // The same, in a journalled change of its own that is on the disk
    // before it returns (for a request applied outside a change, noted
    // before it is applied; inside another change it is written with that
    // one). Returns 0 or a file error (the memory is then written at the
    // next write).
    int WriteNow(Workspace& ws);

    // The whole memory as one file's lines (the year's runs and the recent
    // ones together).
    std::vector<std::string> Lines() const;

    // How many requests of each sender (by the name of its request file, in
    // lower case) this memory holds that `older` does not.
    std::map<std::string, long> CountBeyond(const RequestsSeen& older) const;
    // One request this memory holds: its sender (in lower case) and identity.
    struct Held {
        std::string sender;
        std::string run;
        long number = 0;
        std::string Id() const { return run + "-" + std::to_string(number); }
    };
    // The requests of the runs `ofRun` accepts that this memory holds and
    // `older` does not, by sender, run and number; at most `most` of them.
    std::vector<Held> HeldBeyond(const RequestsSeen& older,
                                 const std::function<bool(std::string_view)>& ofRun, std::size_t most) const;

    // Once the recent runs are more than this, the next write folds them
    // into the year's file.
    static constexpr std::size_t kRecentRunsBeforeFolding = 64;

private:
    struct Run {
        long upto = 0;
        std::set<long> above;  // seen numbers above upto + 1
        bool Has(long number) const { return number <= upto || above.contains(number); }
        bool operator==(const Run&) const = default;
    };
    // One file and its copy: the year's runs, or the recent ones.
    struct Part {
        std::map<std::string, Run, std::less<>> runs;  // by "<run> <sender>"
        bool dirty = false;  // to be written: noted since read or written, or a copy to take up
    };
    friend struct PartRead;
    static RequestsSeen Damaged(std::string why);
    static bool Noted(Run& run, long number);
    static std::vector<std::string> LinesOf(const Part& part);
    void Fold();

    Part year_;
    Part recent_;
    std::string damage_;
    std::vector<std::string> damagedFiles_;
    std::vector<std::string> missingFiles_;
    bool unsound_ = false;
    bool tookUpCopy_ = false;
    bool readOld_ = false;  // read from kOldRequestsSeenFile, which goes at the first write
};

}  // namespace varsen
