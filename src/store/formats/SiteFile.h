#pragma once
// The site data file "site.dat": the school's level thresholds and options,
// its infraction and minor-infraction lists, the consequence stages and
// special consequences, the direct-assignment offences and the tail of
// minor-infraction options. Read into a SiteState; written back in the same
// layout by the site editor and by the repairs here. Loading it into the
// workspace at start-up, with what follows a failure, is SITEdata's
// (store/opening/SiteData.h).
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/WorkFiles.h"

namespace varsen {

struct PathState;
struct SiteState;

// What the lists hold at most.
inline constexpr std::size_t kMaxInfractions = 49;  // besides the absence entry
inline constexpr std::size_t kMaxMinors = 49;
inline constexpr std::size_t kMaxDirectOffences = 26;
inline constexpr std::size_t kSpecialConsequences = 9;
// Row 0 is the free consequence, the stages follow it, then the specials.
inline constexpr std::size_t kFirstSpecialRow = kStageCount + 1;
// Titles and slip texts of the consequence rows are cut to this width.
inline constexpr std::size_t kConsequenceTextWidth = 35;
// The line of an empty special consequence. The loader passes over an empty
// line, so an empty one would shift every later line of the file; this one is
// read back as empty (as ":" is an empty stage in the section before).
inline constexpr std::string_view kEmptySpecialLine = ":";

// Characters that may not be codes because other files of the program use
// them as markers or separators (history fillers, list separators, paths).
inline constexpr std::string_view kReservedCodeChars = ".,@/\\:";

// True when `code` cannot be a direct-assignment code: one of the reserved
// characters, or a character (a blank, a control character) that makes its
// line read as a comment.
bool IsReservedSiteCode(char code);
// The same for an infraction or minor infraction code, which may also be
// the triggered detention's code.
bool IsReservedItemCode(char code);

// A line of site.dat that was not loaded, and why.
struct RefusedSiteLine {
    int lineNumber = 0;  // 1-based, counting every line of the file
    std::string text;
    std::string reason;
};

enum class SiteLoadStatus {
    Loaded,
    NeedsFirstRunUpdate,  // a file of an older release: no special-consequence section
    OpenError,            // the file is missing or cannot be read
    ReadError,            // the file ends before its last section is closed
};

struct SiteLoadResult {
    SiteLoadStatus status = SiteLoadStatus::Loaded;
    int error = 0;  // file error number for OpenError and ReadError
    std::vector<RefusedSiteLine> refused;
    // A file error when a plain verification code could not be replaced by its
    // hash in the file (the code loaded still serves).
    int codeRewriteError = 0;
};

// Reads the lines of a site file into `site`, which is replaced only when the
// result is Loaded. Needs no files and shows nothing.
SiteLoadResult ParseSiteLines(const std::vector<std::string>& lines, SiteState& site);

// The site values that a file of default settings holds (with the code "617").
SiteState DefaultSiteState();

// Loads site.dat of the working folder into `site`, first copying the shared
// folder's file when the working folder has none and the workstation shares.
// A plain verification code is replaced at once by its hash, in the file (its
// one line, every other byte kept) and in `site`.
// Shows nothing: the caller tells of refused lines (RefusedSiteLinesText).
SiteLoadResult LoadSiteFile(const PathState& paths, SiteState& site);

// The one message that tells the user of the lines that were not loaded.
std::string RefusedSiteLinesText(const std::vector<RefusedSiteLine>& refused);

// Brings site.dat of a file of an older release up to date: writes site.bak
// (the old lines, comments included) and the new site.dat with the special
// consequence section added. Both get the verification code as a hash, so
// that the update leaves no clear copy behind. Returns 0 or a file error.
int WriteFirstRunUpdate(const std::filesystem::path& workingDir);

// Writes a file of default settings as site.prv of the working folder (which
// the next start puts in place of a missing site.dat). Returns 0 or a file
// error number.
int WriteDefaultSiteFile(const std::filesystem::path& workingDir);

// Returned by WriteSiteData when the values would not read back as they are.
inline constexpr int kSiteNotWritable = -1;

// Describes the first line of the file that would not read back as written
// (a text that reads as a comment or ends a section, a ':' in a stage title,
// a reserved code, numbers the packed lines cannot hold); nullopt when the
// values can be written.
std::optional<std::string> SiteDataWriteProblem(const SiteState& site);

// The 13 header lines and the tail lines of the file for the values, as
// WriteSiteData writes them; line 12 holds the code as the values hold it
// (the rewrite stores a plain code as its hash).
std::vector<std::string> SiteHeaderLines(const SiteState& site);
std::vector<std::string> SiteTailLines(const SiteState& site);

// The lines WriteSiteData writes for the values, the verification code as
// its hash; nullopt when the values would not read back as they are or the
// code cannot be hashed.
std::optional<std::vector<std::string>> SiteDataLines(const SiteState& site);

// Writes the values in the site file's layout to `path` (through a temporary
// file), with the verification code stored as a hash. Returns 0, a file error
// number, or kSiteNotWritable (nothing is written then).
int WriteSiteData(const SiteState& site, const std::filesystem::path& path);

// Stores the verification code of the site file `file` as its hash where the
// file holds it in clear (an older release's file, the shipped default),
// every other byte kept: a site file leaves its folder only so. An empty
// code, which matches no answer, stays as it is. Returns 0 (also when there
// is nothing to hash) or a file error.
int HashStoredVerificationCode(const std::filesystem::path& file);

}  // namespace varsen
