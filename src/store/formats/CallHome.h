#pragma once
// The call-home list "callhome.dat": requests that a staff member contact a
// student's home, and counselor alerts. A request line is the staff key and
// the student's stored 28-character name; an alert line is ".." and the name;
// "zzzzz" is the end line. A cleared list is the end line alone, and new lines
// are appended behind it, so readers sort the lines before they read them.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

class RecordFile;
class StudentRecord;
struct SiteState;
struct StaffTable;

inline constexpr std::string_view kCallHomeEndLine = "zzzzz";
inline constexpr std::string_view kCounselorAlertKey = "..";

// The staff key (two characters) and the stored name, blank-padded or cut to 28.
std::string CallHomeRequestLine(std::string_view staffKey, std::string_view storedName);
// ".." and the stored name, blank-padded or cut to 28.
std::string CounselorAlertLine(std::string_view storedName);

// Each routine below works on callhome.dat of the working folder it is given.

// Appends the lines to callhome.dat. A missing file is created holding the
// end line first, so that the file always has the shape readers and the
// request count expect. Returns 0 or a file error number.
int AppendCallHome(const std::filesystem::path& workingDir, const std::vector<std::string>& lines);

// The requests and alerts to act on: the lines in sorted order (alerts first)
// up to the end line, each repeated line once. Empty when the file is missing.
std::vector<std::string> ReadCallHomeList(const std::filesystem::path& workingDir);

// The number the main window shows: the lines of the file less the end line,
// repeats included. 0 when the file is missing.
int CallHomeRequestCount(const std::filesystem::path& workingDir);

// Rewrites the list as the end line alone. Returns 0 or a file error number.
int ClearCallHomeList(const std::filesystem::path& workingDir);

struct CallHomeResult {
    // The staff key of the newest entry, which the encoders read back.
    std::string StaffLookupResult;
    std::vector<std::string> appended;  // lines added to the list, in order
    int fileError = 0;                  // the append failed
    bool chainDamaged = false;          // the walk ended at a damaged extension link
};

// What the check reads: the student whose history just took a new entry, the
// extension records its history goes on in, and the school's values.
struct CallHomeInputs {
    const StudentRecord& student;
    const RecordFile& extensions;
    const StaffTable& staff;
    const SiteState& site;
    std::string_view optionLetters;    // the settings' SpecialRequest
    std::string_view today;            // today's day code
    std::filesystem::path workingDir;  // where callhome.dat lies
    // Where the lines go instead of straight into the file (the change the
    // entry is written in); 0 or a file error.
    std::function<int(const std::vector<std::string>&)> append;
};

// Runs after a new entry was put in front of the student's history.
// Unless the entry's staff member is exempt, adds a request for them when its
// code is one of the site's call-home codes (minor codes for a minor entry),
// or when they wrote CallHomeEvents of the entries less than CallHomeDays
// old; with the "o" option, adds a counselor alert when three or more of
// those entries are detentions or minor infractions.
CallHomeResult CheckCallHome(const CallHomeInputs& in);

}  // namespace varsen
