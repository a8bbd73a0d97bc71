#pragma once
// The phone-dialer export: a list of students built from the member list,
// edited by the user and written as the file a telephone-messaging service
// reads, in one of three layouts chosen by the school's name. The list is
// kept in "LastList.txt" for the next time and can be printed in four
// columns.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "groups/MemberList.h"
#include "store/records/StudentRecord.h"

namespace varsen {

struct Workspace;
class PrintSurface;

inline constexpr std::string_view kPhoneDialerCaption = "Export to Phone Dialer";
inline constexpr std::string_view kLastListFile = "LastList.txt";
inline constexpr std::string_view kPhoneDialerFolder = "PhoneDialer";
// The folder the export is written to: "PhoneDialer" in the working folder's parent.
std::filesystem::path DialerFolder(const std::filesystem::path& workingDir);
inline constexpr std::string_view kLastListEnd = "---";
inline constexpr std::string_view kDefaultDialerHeader = "Referencecode";
inline constexpr std::string_view kDefaultDialerFile = "studentexport.txt";
inline constexpr std::string_view kFixedWidthDialerFile = "MSPHONE.TXT";
inline constexpr std::string_view kCommaDialerFile = "SchoolMessengerExport.txt";

inline constexpr std::string_view kNoNamesOnList = "There are no names on the list";
inline constexpr std::string_view kChooseFileName = "Please choose a file name.";
inline constexpr std::string_view kSelectNameFirst = "Please select a name first";
inline constexpr std::string_view kUnableToWrite = "Unable to write this file: ";
inline constexpr std::string_view kExportWritten = "Your export file has been written to ... ";
inline constexpr std::string_view kNumbersLeftOut =
    "No student holds the student number of these lines any more, so they were left out of the "
    "export:";

// A list line: the name padded with blanks or cut to this width, then the
// 10-character student number.
inline constexpr std::size_t kDialerNameWidth = 24;

enum class DialerLayout {
    Numbers,     // the student numbers alone (every other school)
    Comma,       // number, last name, first names and phone, comma-separated
    FixedWidth,  // 70 fixed characters and the date
};

// The layout of a school: "Quenby..." fixed width; "Ravund..." and
// "Felsk ..." comma-separated; any other the plain numbers.
DialerLayout LayoutForSchool(std::string_view schoolName);
// The export file name a layout always uses; nullopt for the plain numbers,
// whose name the user chooses.
std::optional<std::string> FixedFileName(DialerLayout layout);

// The list line of one member.
std::string PhoneListLine(std::string_view name, std::string_view number);
// The list lines of the member rows (name in column 1, number in column 3,
// status in column 10) up to the first row without a name; with `onlyOwes`
// only the rows whose status begins with "owes".
std::vector<std::string> PhoneListFromRows(const std::vector<MemberRow>& rows, bool onlyOwes);
// The student number part of a list line (characters 25 on).
std::string NumberOfLine(std::string_view line);
// The Remove button's caption for a selected line: "Remove " and the line's
// second word, the first name.
std::string RemoveCaption(std::string_view line);
// The lines in name order, letter case aside.
std::vector<std::string> SortPhoneList(std::vector<std::string> lines);

// What "LastList.txt" keeps.
struct LastList {
    bool noHeader = false;
    std::string header;
    std::string fileName;
    std::vector<std::string> lines;  // the list lines after the "---" line
};
// nullopt when the file is missing or empty.
std::optional<LastList> ReadLastList(const std::filesystem::path& workingDir);
// The file's lines: the no-header value as " 1 " or " 0 ", the header, the
// file name, "---" and the list lines.
std::vector<std::string> LastListLines(const LastList& list);

// The export lines of one list line. The comma-separated and fixed-width
// layouts take the student's record; `today` is the short date the fixed
// width ends with. nullopt (comma-separated) for a stored name without a
// blank between last and first name.
std::string NumbersLine(std::string_view line);
std::optional<std::string> CommaLine(std::string_view line, const StudentRecord& student);
std::string FixedWidthLine(std::string_view line, const StudentRecord& student, std::string_view today);

// The hard copy: a heading, then the names in columns 2750 twips apart that
// share the list out over four columns.
struct DialerHardCopy {
    std::string caption;  // the member list window's caption
    std::string exportPath;
    std::optional<std::string> header;  // when the export carries one
    std::string today;
    std::vector<std::string> lines;
};
// How many names one column of the hard copy holds for a list of n lines,
// while the page has room: Int((n - 1) / 4) + 1.
int NamesPerColumn(std::size_t n);
void PrintDialerHardCopy(PrintSurface& printer, SettingsState& settings, const DialerHardCopy& copy);

struct PhoneExportRequest {
    std::vector<std::string> lines;  // the list, in list order
    bool noHeader = false;
    std::string header;
    std::string fileName;
    bool hardCopy = true;
    std::string caption;  // the member list window's caption, for the hard copy
};

enum class PhoneExportOutcome {
    Written,
    EmptyList,   // "There are no names on the list"
    NoFileName,  // "Please choose a file name."
    BadName,     // a record's name without a blank; nothing written
    FileError,   // "Unable to write this file: ..."; nothing written
};

struct PhoneExportResult {
    PhoneExportOutcome outcome = PhoneExportOutcome::EmptyList;
    // The file name as used: ".txt" appended to a name without a point.
    std::string fileName;
    std::filesystem::path exportPath;
    // The list lines left out of the export because no record holds their
    // number (comma-separated and fixed-width layouts).
    std::vector<std::string> skipped;
};

// Writes the export into "PhoneDialer" beside the working folder (created
// when missing) and "LastList.txt" in the working folder, prints the hard
// copy when asked, and tells the user the outcome. Every line is made before
// anything is written, so a bad line leaves both files as they were. The
// caller holds the network timers stopped.
PhoneExportResult ExportPhoneList(Workspace& ws, const PhoneExportRequest& request);

}  // namespace varsen
