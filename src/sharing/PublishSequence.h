#pragma once
// The publish sequence, its file "pubseq.dat" (in the working folder and in
// the shared folder), and the names the published data set bears in the
// shared folder.
//
// A sequence is the day code of the day of publication and the count of that
// day's publications ("CK12": the twelfth on day CK). "0" marks a file that
// never saw a publication; "AA0" is the value a reader puts in the place of a
// stored sequence it cannot trust.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"

namespace varsen {

inline constexpr std::string_view kPublishSequenceFile = "pubseq.dat";
inline constexpr std::string_view kNeverPublished = "0";
inline constexpr std::string_view kResetSequence = "AA0";
// Line 2 of a new working-folder file, and of a shared file the copy had to
// make because it was missing.
inline constexpr std::string_view kNewLocalVersionDate = "07-01-01";
inline constexpr std::string_view kMissingSharedVersionDate = "01-01-01";

// The list of every student number the publisher holds.
inline constexpr std::string_view kFullHouseFile = "FullHouse.dat";
inline constexpr std::string_view kIdLinkFile = "IDlink.dat";
// The base name of the student file's published copy.
inline constexpr std::string_view kStudentFileBase = "maindata";

struct PublishSequence {
    std::string dayCode;  // empty: never published ("0")
    long number = 0;

    // "CK12", or "0" without a day code.
    std::string Text() const;
    bool operator==(const PublishSequence&) const = default;
};

// Ordering: day codes first, numbers second ("AJ9" before "AJ12", "AJ12"
// before "AK1"); "0" before every real sequence.
bool PublishedBefore(const PublishSequence& a, const PublishSequence& b);

// A stored line 1 as a reader takes it: "0" is never published; a day code
// and a number are that sequence; anything else (the older purely numeric
// form, a damaged line) is the reset value "AA0".
PublishSequence TrustedSequence(std::string_view line);

// The sequence the next publication gets after `last` on day `dj`: the
// number rises by one on the same day; a new day (or nothing published yet)
// starts again at dj + "1".
PublishSequence NextPublishSequence(const std::optional<PublishSequence>& last, std::string_view dj);

// The two lines of a pubseq.dat: the sequence as written and the version date.
struct PublishSequenceLines {
    std::string sequence;
    std::string versionDate;
};
// nullopt when the file cannot be read; a missing line reads as "".
std::optional<PublishSequenceLines> ReadPublishSequenceFile(const std::filesystem::path& path);
// Rewrites the file through a temporary file. Returns 0 or a file error.
int WritePublishSequenceFile(const std::filesystem::path& path, const PublishSequenceLines& lines,
                             Flush flush = Flush::ToDisk);

// The published names. Every file of a publication bears its sequence:
// "maindata.CK12.vrs26", "extend.CK12.vrs26", "FullHouse.CK12.vrs26", ...;
// pubseq.dat keeps its name. A publication is whole once its date file
// ("date.CK12.vrs26", its seal) stands: the publisher writes it last, after
// every other file of the set is on the disk, and removes it first when the
// set goes. An older version published every file but the student file
// under the year alone ("extend.vrs26"); such a set is still read.
std::string PublishedSetEnding(const PublishSequence& sequence, std::string_view vrsdir);
std::string PublishedStudentFileName(const PublishSequence& sequence, std::string_view vrsdir);
// The sequence a published student file's name carries ("maindata.CK12.vrs26"
// gives CK and 12); nullopt for a name that is no published student file of
// this year folder.
std::optional<PublishSequence> SequenceOfPublishedName(std::string_view fileName, std::string_view vrsdir);
// "extend.dat" gives "extend." + VRSDIR.
std::string PublishedName(std::string_view workingName, std::string_view vrsdir);
// The working folder's file name + ending: "vrs.dat" and ".vrs26" give "vrs.vrs26".
std::string WithEnding(std::string_view workingName, std::string_view ending);

// The line of publications. Each publication follows exactly one other,
// the one its data descends from: the line file of its predecessor,
// "next.CK11.vrs26" ("next.0.vrs26" for the first publication of a share),
// names it ("CK12"). That file is the last the publication writes, after
// its seal, and is made only where no file bears its name: of two
// workstations that publish after one publication, one wins the name and
// the other's set is set aside, so the line never forks.
inline constexpr std::string_view kLineFileBase = "next";
std::string LineFileName(const PublishSequence& predecessor, std::string_view vrsdir);

// The publication of `sharedFolder` for the year `vrsdir`: the latest whole
// set, or, where there is none, the latest set of the older version's
// names; nullopt when there is neither. A set is whole once its seal stands
// and a line file names it; in a folder an earlier version published into
// (no line file at all) a sealed set is whole. A set whose seal is not
// written yet, or that no line file names (its publisher stopped or lost
// the line before it named it), is never taken.
struct PublishedStudentFile {
    std::filesystem::path path;  // its student file
    PublishSequence sequence;
    // The ending of the set's other files: PublishedSetEnding, or "." +
    // VRSDIR for a set of the older names.
    std::string ending;
    // The file whose presence says the set is still there: the seal, or the
    // student file of a set of the older names.
    std::filesystem::path seal;
};
std::optional<PublishedStudentFile> FindPublishedStudentFile(const std::filesystem::path& sharedFolder,
                                                             std::string_view vrsdir);

// The highest sequence any set of `vrsdir` in `sharedFolder` bears, whole or
// not (a set a stopped publisher left); nullopt where none does. A new
// publication takes a sequence above it, so that no sequence ever names two
// data sets.
std::optional<PublishSequence> HighestSetSequence(const std::filesystem::path& sharedFolder,
                                                  std::string_view vrsdir);

// What became of a publication's claim of its place in the line.
enum class LineClaim {
    Claimed,  // the line file of its predecessor names it: it is the publication
    Taken,    // another publication follows that predecessor: this one is set aside
    Failed,   // the line file could not be written (`error` says why)
};
// Names `successor` in the line file of `predecessor` (nullopt: the first
// publication of the folder). A line file that names no set standing
// sealed in the folder (damage, or a set removed by hand) holds no place:
// it is set aside and the place claimed anew.
LineClaim ClaimPlaceInLine(const std::filesystem::path& sharedFolder, std::string_view vrsdir,
                           const std::optional<PublishSequence>& predecessor,
                           const PublishSequence& successor, int& error);
// Gives the place back: the line file of `predecessor` goes where it names
// `successor` (a publication that found, once it stood in the line, that it
// does not follow the latest publication).
void GiveUpPlaceInLine(const std::filesystem::path& sharedFolder, std::string_view vrsdir,
                       const std::optional<PublishSequence>& predecessor, const PublishSequence& successor);

// Removes from `sharedFolder` what earlier publications of `vrsdir` left:
// every file of this program's published names of a sequence before
// `current` that belongs not to `previous` (a download may still be reading
// that one), each set's seal first; the line files but those that name
// `current` and `previous`; and the temporary files of those names last
// written before `olderThan` that name no writer (sharing/SharedTemporaries.h
// removes those that do). A set after `current` is another publisher's
// at work, and stays. Returns how many went.
int RemoveEarlierPublications(const std::filesystem::path& sharedFolder, std::string_view vrsdir,
                              const PublishSequence& current,
                              const std::optional<PublishedStudentFile>& previous,
                              std::filesystem::file_time_type olderThan);

// Removes every file of the set `sequence` of `vrsdir` (its seal first):
// what a publication killed before its seal left under the name the next
// one takes.
void RemovePublishedSet(const std::filesystem::path& sharedFolder, std::string_view vrsdir,
                        const PublishSequence& sequence);

// The text files a data set carries besides the record files, in the order
// they are copied; each is copied only when the source folder holds it, but
// pubseq.dat, which keeps its name on both sides, always. The memory of the
// requests the data holds goes with it (sharing/requests/RequestsSeen.h), so that
// the next publisher applies none of them again.
inline constexpr std::array<std::string_view, 16> kSupportingDataFiles{
    kSettingsFile,       kSiteFile,
    kStaffFile,          kPublishSequenceFile,
    kFullHouseFile,      kFlagFile,
    kRatingTitlesFile,   kCallHomeFile,
    kMakerFile,          kIdLinkFile,
    kServeDatesFile,     kSlipListFile,
    kRequestsSeenFile,   kRequestsSeenCopyFile,
    kRequestsRecentFile, kRequestsRecentCopyFile};

}  // namespace varsen
