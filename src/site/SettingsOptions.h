#pragma once
// The site editor's third and fourth option groups without their windows:
// the settings lines they rewrite, the marker files their boxes switch, the
// short-day flags, the student number import, the networking switch, the
// printout of the third group and the help texts of both.
#include <optional>
#include <string>
#include <string_view>

#include "printing/PagePrinter.h"
#include "site/SiteRoll.h"
#include "store/changes/ChangeRoute.h"

namespace varsen {

struct Workspace;

// The grade letters in their order: K, grades 1 to 9, then A to C for 10 to 12.
inline constexpr std::string_view kGradeLetters = "K123456789ABC";

// Marker files whose presence is the setting; the boxes switch them at the
// click (the comments marker, kAlwaysPrintCommentsMarker, is the student
// report's).
inline constexpr std::string_view kIncludeIdMarker = "includeID.txt";
bool MarkerPresent(const Workspace& ws, std::string_view marker);
// Creates the empty marker (emptying one that is there) or deletes it.
// 0 or a file error number.
int SetMarker(const Workspace& ws, std::string_view marker, bool present);

// ---- Options #3 ----

struct Options3Values {
    std::string gradeSpan;         // the ticked grades' letters, in kGradeLetters order
    std::optional<int> signature;  // 1 all, -1 30-day reports only, 0 none; nullopt: none chosen
    bool legend = false;           // the letter "e" among the report options
    bool printDemerits = false;    // demerits next to infractions
    bool totalDemerits = false;    // total demerits on reports
    bool freshStart = false;       // fresh start at the highest consequence
    bool includeMinors = false;    // minors on report-to-detention slips
};

// The values the page shows for the loaded settings.
Options3Values LoadedOptions3(const Workspace& ws);

// Line 2 with the legend letter "e" among its option letters (after the
// first ':') put in or taken out: the first "e" goes, and a ':' it leaves at
// the end goes with it; an "e" put in follows a ':' added when the line has
// none. A line that would be left empty reads back as "x", no options.
std::string LegendLine(std::string_view line2, bool legend);
// Line 20: the grade letters followed by the old line's part from its first
// ':' on (the short-window grades). A line that would be left empty is ":",
// which reads back as no grades and no short-window grades.
std::string GradeSpanLine(std::string_view oldLine20, std::string_view gradeSpan,
                          std::optional<std::string_view> shortGrades = std::nullopt);

// Rewrites lines 2, 20, 22, 23, 24 and 26 of vrs.dat (26 only when a
// signature choice is made), every other line kept where it stands, and
// reloads.
SiteSaveResult SaveOptions3(Workspace& ws, const Options3Values& values, const SiteReload& reload);

// The printout of the group: a line a setting with its value in front.
void PrintOptions3(PagePrinter& page, const Options3Values& values);

// ---- Options #4 ----

struct Options4Values {
    std::string schoolName;  // empty: the stored name stays
    bool photos = false;
    std::string photoLinkFile;  // the X-reference file
    std::string photoFolder;
    std::string compressedCode;  // the stored printer code
    std::string postalCode;      // empty: "No Zip Code"
    bool singleSheet = false;
    // The short-window grades' letters; nullopt when "none" is ticked.
    std::optional<std::string> shortGrades;
};

// The default photo paths: the "photos" folder of the working folder and its link file.
std::string DefaultPhotoLinkFile(const Workspace& ws);
std::string DefaultPhotoFolder(const Workspace& ws);

// The values the page shows: from vrs.dat as it stands (line 15 to 18 are
// not held in the loaded settings) and the loaded settings.
Options4Values LoadedOptions4(const Workspace& ws);

// Writes lines 1, 12 to 15, 17, 18 and 20 and reloads. A value that would be
// an empty line is written as what the loader reads back for it: the old
// school name, "No Zip Code", and the starter texts of a fresh settings file
// ("no photos2" to "no photos4") for an empty photo path or printer code.
SiteSaveResult SaveOptions4(Workspace& ws, const Options4Values& values, const SiteReload& reload);

// The printer type the stored compressed code names: "HP", "IBM", "ImageWriter" or "other".
std::string PrinterTypeOf(std::string_view compressedCode);
struct PrinterCodes {
    const char* expanded;
    const char* normal;
    const char* compressed;
};
// The codes a printer type button fills in; nullopt for "other".
std::optional<PrinterCodes> PrinterCodesOf(std::string_view type);

// A new school year's photo link: when the link path holds last year's
// folder name, the path moved to this year's folder (MoveYearFolderIn), with
// a ".dat" link file named ".txt"; a path outside any "photos" folder
// becomes the default link file. nullopt when the path holds no last-year
// folder name.
std::optional<std::string> NewYearPhotoLink(const Workspace& ws, std::string_view linkPath);

// Turns the short-day flag "!" of every student into a free slot "?". Each
// change follows CheckChangeAllowed; on the Request route each changed
// student goes to the publisher as "FLG". Returns how many were changed;
// a record that could not be written stops it, and `problem` says which.
long RemoveShortDayFlags(Workspace& ws, std::string& problem);

// ---- The student number import ----

inline constexpr std::string_view kStudentIdImportFile = "StuIDs.csv";

struct StudentIdImport {
    bool fileMissing = false;
    bool refused = false;  // this workstation may not change records
    int updated = 0;       // numbers written
    int notFound = 0;      // names the lookup did not resolve
    int emptyNumbers = 0;  // lines without a number
    int duplicates = 0;    // numbers another student already holds
    int writeErrors = 0;
};
// Imports "StuIDs.csv" (last name, first name, number; each field may be in
// double quotes): each name is looked up (FindStudentByName, with its
// dialogs) and the student takes the number, cut to ten characters.
StudentIdImport ImportStudentNumbers(Workspace& ws);
// What the import tells the user at its end.
std::string StudentIdImportReport(const StudentIdImport& result);

// ---- Activate Networking ----

bool SharingSwitchedOn(const Workspace& ws);
// On: "OldSharing.txt" takes the name "sharing.txt" when only it exists.
// Off: "sharing.txt" takes the name "OldSharing.txt" (an older one deleted).
// 0 or a file error number.
int SwitchSharingFile(const Workspace& ws, bool on);

// ---- Help ----

inline constexpr std::string_view kOptions3RestingHelp =
    "Move mouse pointer over objects in this frame to view help.";
inline constexpr std::string_view kOptions4RestingHelp =
    "Move your mouse pointer over objects on this screen to view help.";
// The text of a topic, compared exactly; nullopt for a topic not listed
// (and for "network" while the networking box is clear).
std::optional<std::string> Option3HelpText(std::string_view topic);
std::optional<std::string> Option4HelpText(std::string_view topic, bool networkTicked);

}  // namespace varsen
