#pragma once
// The site data file "site.dat": the school's level thresholds and options,
// its infraction and minor-infraction lists, the consequence stages and
// special consequences, the direct-assignment offences and the tail of
// minor-infraction options. Read into ws.site; written back in the same
// layout by the site editor and by the repairs here.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;
struct SiteState;

inline constexpr const char* kSiteDataFileName = "site.dat";
inline constexpr const char* kSiteSpareFileName = "site.prv";
inline constexpr const char* kSiteBackupFileName = "site.bak";
inline constexpr const char* kDataPathFileName = "vrspath";

// What the lists hold at most.
inline constexpr std::size_t kMaxInfractions = 49;  // besides the absence entry
inline constexpr std::size_t kMaxMinors = 49;
inline constexpr std::size_t kMaxDirectOffences = 26;
inline constexpr std::size_t kMaxStages = 7;
inline constexpr std::size_t kSpecialConsequences = 9;
inline constexpr std::size_t kFirstSpecialRow = 8;
// Titles and slip texts of the consequence rows are cut to this width.
inline constexpr std::size_t kConsequenceTextWidth = 35;

// The code of the absence, first in the infraction list.
inline constexpr char kAbsenceCode = '0';
inline constexpr const char* kAbsenceName = "Absent/Excused-Reprint the Slip";

// Characters that may not be codes because other files of the program use
// them as markers or separators (history fillers, list separators, paths).
inline constexpr std::string_view kReservedCodeChars = ".,@/\\:";

// True when `code` cannot be an infraction, minor or direct code: one of the
// reserved characters, or a character that makes its line read as a comment.
bool IsReservedSiteCode(char code);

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
};

// Reads the lines of a site file into `site`, which is replaced only when the
// result is Loaded. Needs no files and shows nothing.
SiteLoadResult ParseSiteLines(const std::vector<std::string>& lines, SiteState& site);

// The site values that a file of default settings holds (with the code "617").
SiteState DefaultSiteState();

// Loads site.dat of the working folder into ws.site, first copying the shared
// folder's file when the working folder has none and the workstation shares.
// Tells the user, in one message, of lines that were not loaded. Never ends
// the program; SITEdata decides what follows a failure.
SiteLoadResult LoadSiteData(Workspace& ws);

// The loader the start-up and the site editor call: loads, and on a file of
// an older release or a file that cannot be read, repairs or redirects as
// needed and ends the program.
void SITEdata(Workspace& ws);

// Writes a file of default settings as site.prv (which the next start puts in
// place of the missing site.dat), tells the user, and ends the program.
[[noreturn]] void WriteDefaultSiteData(Workspace& ws);

// Returned by WriteSiteData when the values would not read back as they are.
inline constexpr int kSiteNotWritable = -1;

// Describes the first line of the file that would not read back as written
// (a text that reads as a comment or ends a section, a ':' in a stage title,
// a reserved code, numbers the packed lines cannot hold); nullopt when the
// values can be written.
std::optional<std::string> SiteDataWriteProblem(const SiteState& site);

// Writes ws.site in the site file's layout to `path` (through a temporary
// file), with the verification code stored as a hash. Returns 0, a file error
// number, or kSiteNotWritable (nothing is written then).
int WriteSiteData(const Workspace& ws, const std::filesystem::path& path);

}  // namespace varsen
